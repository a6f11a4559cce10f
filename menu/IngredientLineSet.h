#pragma once
// The ingredient lines of the shown dish (or recipe card) as an editor holds
// them: the key of the dish (card), its lines as last read, and the edits the
// ingredient grid hands in. Each edit is written at once through the menu
// store (menu/MenuStore.h); a refused entry leaves the stored value; a
// database failure comes back as a notice titled after the operation and
// the lines are read again. Lines of its key that another screen wrote are
// read again too. The grid shows the lines and follows the signals; the
// menu editor's session and the card editor each hold one.

#include "base/Notice.h"
#include "menu/IngredientLines.h"

#include <QList>
#include <QObject>
#include <QVariant>

#include <optional>

// The notice of a failed database step, as the database error box shows it:
// the sentence, a carriage return and the engine's error; the stop icon and
// the title "データベースエラー" unless another is given.
inline Notice dbErrorNotice(const QString &sentence, const DbError &err,
                            const QString &title = QStringLiteral("データベースエラー"))
{
    return Notice{Notice::Icon::Critical, sentence + QLatin1Char('\r') + err.text(), title};
}

class IngredientLineSet : public QObject {
    Q_OBJECT
public:
    explicit IngredientLineSet(utiwake::Table table, QObject *parent = nullptr);

    utiwake::Table table() const { return m_table; }
    // The 献立ID of the shown dish (card); none when none is shown. Setting
    // it reads nothing.
    std::optional<int> key() const { return m_key; }
    void setKey(std::optional<int> key) { m_key = key; }

    const QList<utiwake::Line> &lines() const { return m_lines; }
    bool rowHasFood(int row) const { return row >= 0 && row < m_lines.size(); }
    // The 食品ID of a row's line (0 for the input row or none).
    int foodOfRow(int row) const { return rowHasFood(row) ? m_lines[row].syokuhinId : 0; }

    // Reads the lines of the key again (linesChanged); nothing happens
    // without a key, and a failed read keeps the lines as they were.
    Notices load();
    // No lines (cleared).
    void clear();

    // Places a food on row `at` (the input row starts a new line, a line
    // has its food replaced) and reads the lines again. False without a key
    // or when it was not stored.
    bool placeFood(int at, int syokuhinId, Notices *notices);

    enum class Cell { Kou, Suryo };
    struct CellEdit {
        bool stored = false;
        // The cell's text once stored (a blank 項 shows blank until the
        // next read, a 数量 shows the value stored).
        QString shown;
        Notices notices;
    };
    // The end of a typed 項 or 数量 on a line: checked, written, and kept in
    // the line without a new read (no signal).
    CellEdit editCell(int row, Cell cell, const QString &text);

    // Deletes the line of a row and numbers the rest 1..n; the caller has
    // asked first. False when nothing was deleted.
    bool deleteLine(int row, Notices *notices);
    // A row move: the line at from now stands at to (clamped to the lines).
    // False when nothing moved.
    bool moveLine(int from, int to, Notices *notices);

signals:
    // The lines were read again.
    void linesChanged();
    // The lines were cleared.
    void cleared();
    // Notices of a read the set made on its own, after another screen
    // changed the lines of its key (menu/MenuStore.h).
    void noticesRaised(const Notices &notices);

private:
    void failed(const QString &operation, const DbError &err, Notices *notices);

    utiwake::Table m_table;
    std::optional<int> m_key;
    QList<utiwake::Line> m_lines;
};
