#include "masters/FoodGridModel.h"

#include "masters/FoodGridColumns.h"

#include <QBrush>

FoodGridModel::FoodGridModel(QObject *parent) : QAbstractTableModel(parent) {}

int FoodGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int FoodGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : foodgrid::kColumnCount;
}

static bool looksNumeric(const QString &s)
{
    if (s.isEmpty())
        return false;
    bool ok = false;
    s.toDouble(&ok);
    return ok;
}

QVariant FoodGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QString &t = m_rows.at(index.row()).at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return t;
    case Qt::BackgroundRole:
        if (foodgrid::columns()[static_cast<size_t>(index.column())].highlighted)
            return QBrush(foodgrid::legendColour());
        return {};
    case Qt::TextAlignmentRole:
        // General alignment: numbers to the right, text to the left.
        return QVariant::fromValue(Qt::Alignment(
            (looksNumeric(t) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    default:
        return {};
    }
}

bool FoodGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_rows.size())
        return false;
    setText(index.row(), index.column(), value.toString());
    return true;
}

Qt::ItemFlags FoodGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (foodgrid::columns()[static_cast<size_t>(index.column())].edit != foodgrid::EditRule::Never)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant FoodGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString(); // the blank fixed column
    if (section < 0 || section >= foodgrid::kColumnCount)
        return {};
    const auto &h = foodgrid::columns()[static_cast<size_t>(section)].header;
    return h[1];
}

void FoodGridModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void FoodGridModel::setRows(QList<QStringList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString FoodGridModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= foodgrid::kColumnCount)
        return {};
    return m_rows.at(row).at(column);
}

void FoodGridModel::setText(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= foodgrid::kColumnCount)
        return;
    if (m_rows[row][column] == text)
        return;
    m_rows[row][column] = text;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}
