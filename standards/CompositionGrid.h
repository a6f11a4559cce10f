#pragma once
// The grid of the food-group composition screen: the groups of one class
// group of a department and diet kind with their planned grams (使用量, the
// only column that takes input) and the energy, protein and fat these supply.
// A changed amount is written, as a number, when the row is left; the
// cursor always rests in the usage column.

#include "standards/FoodComposition.h"

#include "ui/MasterGrid.h"

#include <QHash>

#include <optional>

namespace standards {

class CompositionGridModel : public MasterGridModel {
    Q_OBJECT
public:
    using MasterGridModel::MasterGridModel;

    // The rows shown by the next load: none while there is no pair or no
    // class group.
    void setSource(const std::optional<Pair> &pair, int classGroup);
    void setEditable(bool on) { m_editable = on; }
    const QList<composition::GroupRow> &rows() const { return m_rows; }

    QString title() const override { return QStringLiteral("使用量の登録"); }
    int storedRowCount() const override { return int(m_rows.size()); }
    bool hasNewRowLine() const override { return false; }
    bool isDirty(int row) const override { return m_pending.contains(row); }
    bool isStored(int) const override { return true; }
    bool load(const QStringList &orderBy, QString *message) override;
    bool commitRow(int row, QString *message) override;
    void revertRow(int row) override;
    bool deleteGridRow(int row, QString *message) override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

signals:
    // A typed amount has been stored (HenkouFlag, 小計 and 総量 follow).
    void usageWritten();

private:
    std::optional<Pair> m_pair;
    int m_classGroup = -1;
    bool m_editable = false;
    QList<composition::GroupRow> m_rows;
    QHash<int, QString> m_pending; // row -> typed text
};

class CompositionGrid : public MasterGrid {
    Q_OBJECT
public:
    static constexpr int kUsageColumn = 1;

    CompositionGrid(CompositionGridModel *model, QWidget *form, QWidget *parent = nullptr);

    // Reloads the rows and puts the cursor on the first row's usage cell.
    void refresh();
    // Enter: down one row; in the last visible row the row is stored and
    // the first visible row becomes current.
    void enterPressed();
    int firstVisibleRow() const;
    int lastVisibleRow() const;

signals:
    // The focus came into the grid from another control of the screen, or
    // left it for one.
    void entered();
    void left();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The keys a usage cell takes: digits, the point and Backspace; other
    // characters are dropped. True when the key is dropped.
    static bool dropKey(const QKeyEvent *event);
    bool inGrid(const QWidget *w) const;
    CompositionGridModel *m_composition;
};

} // namespace standards
