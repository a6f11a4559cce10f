#pragma once
// The rows of the ingredient grid (GridSyokuhinMeisai) over an
// IngredientLineSet: one row per line in the set's order and one empty input
// row at the end, in nine columns. 項 and 数量 of a line take typing; the
// input row takes none. A typed cell goes to the set at once (editCell):
// stored, the cell shows what the set says (a blank 項 stays blank until the
// lines are read again); refused or failed, the set's notices come out of
// noticesRaised for the view to show. The rows are laid anew whenever the
// set reads or clears its lines.

#include "menu/IngredientLineSet.h"

#include <QAbstractTableModel>
#include <QHash>

class IngredientLineModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColBlank, ColKondateId, ColGyo, ColKou, ColSyokuhinId, ColName, ColSouryo, ColSuryo, ColUnit };
    static constexpr int kColumnCount = ColUnit + 1;

    explicit IngredientLineModel(IngredientLineSet *lines, QObject *parent = nullptr);

    IngredientLineSet *lineSet() const { return m_set; }
    // The row painted as being dragged (-1: none).
    void setDraggedRow(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The end of a typed 項 or 数量: false when nothing was stored.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // What an edit brought up: a refused entry or a failed write.
    void noticesRaised(const Notices &notices);

private:
    QString text(int row, int column) const;
    void relaid();

    IngredientLineSet *m_set;
    QHash<int, QString> m_edited; // row * kColumnCount + column -> the text shown since its edit
    int m_dragged = -1;
};
