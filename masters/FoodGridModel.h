#pragma once
// The food rows of the food list's grid: 45 texts per food, as the fill
// wrote them (the grid holds text; the database holds the values). Model row
// k is the k-th food row; the three header rows belong to the header view.

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class FoodGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FoodGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Empties the grid down to its header rows.
    void clear();
    // Replaces every food row at once.
    void setRows(QList<QStringList> rows);

    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text);

private:
    QList<QStringList> m_rows;
};
