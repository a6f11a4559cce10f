#pragma once
// GridSyokuhinMeisai: the ingredient grid of the menu editor and of the
// recipe-card editor. One header row, the lines in rows 1..n (as the table
// widget's rows 0..n-1) and one empty input row at the end. The current
// cell stands only on 項 (3) or 数量 (7); only a row holding a food takes
// typing, and the cell editor takes digits, "." and "/" only (pasted text
// too). The grid shows an IngredientLineSet (the shown dish's or card's
// lines) and hands it every edit; what the set says back is shown in
// message boxes.

#include "menu/IngredientLineSet.h"

#include <QTableWidget>

class IngredientGrid : public QTableWidget {
    Q_OBJECT
public:
    enum Column { ColBlank, ColKondateId, ColGyo, ColKou, ColSyokuhinId, ColName, ColSouryo, ColSuryo, ColUnit };

    IngredientGrid(IngredientLineSet *lines, QWidget *parent = nullptr);

    // Reloads the lines of the shown dish; nothing happens without one.
    void LoadKondateUtiwake();
    // Header and one empty row.
    void ClearKondateUtiwake();
    IngredientLineSet *lineSet() const { return m_set; }
    // Places a food on the current row (new line on the input row, replaced
    // food on a line), stores it, reloads and puts the cursor on 数量.
    void placeFood(int syokuhinId);
    // 食品削除: asks, deletes the current line and renumbers the rest.
    void deleteCurrentLine();
    // A row drag ended: the line at from now stands at to.
    void moveLine(int from, int to);
    // The end of a cell edit, as the cell editor reports it; false when the
    // entry was refused.
    bool cellEdited(int row, int column, const QString &text);

    bool isEditing() const { return state() == EditingState; }
    // A typed key edits the current cell or does nothing: it never searches
    // the rows.
    void keyboardSearch(const QString &) override {}
    const QList<utiwake::Line> &lines() const { return m_set->lines(); }
    bool rowHasFood(int row) const { return m_set->rowHasFood(row); }
    // The 食品ID of a row's line (0 for the input row or none).
    int foodOfRow(int row) const { return m_set->foodOfRow(row); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fill();

    IngredientLineSet *m_set;
    int m_dragRow = -1;
};
