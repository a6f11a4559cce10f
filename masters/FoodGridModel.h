#pragma once
// The food rows of the food list's grid: 45 texts per food (the grid holds
// text; the database holds the values). A fill hands over the stored values
// and each cell is formatted when it is first shown or read, so a large group
// fills at once. Model row k is the k-th food row; the three header rows
// belong to the header view.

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
    // Replaces every food row at once: the stored values of each row's 45
    // columns, formatted by foodgrid::cellText on demand.
    void setRows(QList<QVariantList> values);

    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text);

private:
    const QString &cell(int row, int column) const;

    QList<QVariantList> m_values;
    mutable QList<QStringList> m_texts;
    mutable QList<quint64> m_done; // bit c: column c of the row is formatted
};
