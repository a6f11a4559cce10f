/*
 * Serves the food grid's rows to a Qt view as text. setRows takes the raw 食品 values of each row.
 * cell() turns a value into text through foodgrid::cellText only when first asked, and caches it,
 * with one bit per column in m_done marking the columns already done. setText replaces a cached
 * text after an edit and signals the view. The column table decides the background, editability
 * and header caption of each column.
 */
#include "masters/FoodGridModel.h"

#include "masters/FoodGridColumns.h"

#include <QBrush>

FoodGridModel::FoodGridModel(QObject *parent) : QAbstractTableModel(parent) {}

int FoodGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_texts.size());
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
    if (!index.isValid() || index.row() >= m_texts.size())
        return {};
    const QString &t = cell(index.row(), index.column());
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
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_texts.size())
        return false;
    // Returns true even when the text was unchanged and no signal went out.
    setText(index.row(), index.column(), value.toString());
    return true;
}

Qt::ItemFlags FoodGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Every column whose rule is not Never is editable, which includes the code column and the
    // hidden column 43.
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
    // Only the middle one of the three header rows serves as the model's caption.
    return h[1];
}

void FoodGridModel::clear()
{
    beginResetModel();
    m_values.clear();
    m_texts.clear();
    m_done.clear();
    endResetModel();
}

void FoodGridModel::setRows(QList<QVariantList> values)
{
    beginResetModel();
    m_values = std::move(values);
    m_texts = QList<QStringList>(m_values.size());
    // Row texts start empty and every bit starts clear, so nothing is formatted until cell() asks.
    m_done = QList<quint64>(m_values.size(), 0);
    endResetModel();
}

const QString &FoodGridModel::cell(int row, int column) const
{
    QStringList &texts = m_texts[row];
    // A row's list of 45 texts is made on first use.
    if (texts.isEmpty())
        texts = QStringList(foodgrid::kColumnCount);
    // kColumnCount is 45, so one bit per column fits in the 64-bit mask.
    const quint64 bit = quint64(1) << column;
    if (!(m_done[row] & bit)) {
        if (row < m_values.size())
            texts[column] = foodgrid::cellText(column, m_values.at(row).value(column));
        m_done[row] |= bit;
    }
    return texts.at(column);
}

QString FoodGridModel::text(int row, int column) const
{
    if (row < 0 || row >= m_texts.size() || column < 0 || column >= foodgrid::kColumnCount)
        return {};
    return cell(row, column);
}

void FoodGridModel::setText(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_texts.size() || column < 0 || column >= foodgrid::kColumnCount)
        return;
    // Calling cell() first builds the row and sets the column's bit, so the lazy formatting never
    // overwrites the new text later.
    if (cell(row, column) == text)
        return;
    m_texts[row][column] = text;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}
