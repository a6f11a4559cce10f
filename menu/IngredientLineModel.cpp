/*
 * Serves the grid's cells from the IngredientLineSet it is given, adding one empty input row after
 * the lines. Cell texts come from the set's lines, except for cells edited since the last reset:
 * for those, the text the set returned is kept in m_edited. Edits go through setData to
 * IngredientLineSet::editCell. The set's linesChanged and cleared signals both trigger a full
 * reset through relaid, which drops those edited texts and the drag mark.
 */
#include "menu/IngredientLineModel.h"

#include <QBrush>
#include <QColor>

namespace {
const QColor kDragColour(0x00, 0xFF, 0x00);
} // namespace

IngredientLineModel::IngredientLineModel(IngredientLineSet *lines, QObject *parent)
    : QAbstractTableModel(parent), m_set(lines)
{
    connect(m_set, &IngredientLineSet::linesChanged, this, &IngredientLineModel::relaid);
    connect(m_set, &IngredientLineSet::cleared, this, &IngredientLineModel::relaid);
}

void IngredientLineModel::relaid()
{
    beginResetModel();
    // Edited texts are keyed by row and column, so after a reload they could land on other lines;
    // they are dropped.
    m_edited.clear();
    m_dragged = -1;
    endResetModel();
}

void IngredientLineModel::setDraggedRow(int row)
{
    const int before = m_dragged;
    m_dragged = row;
    // Repaints both the row losing the mark and the row gaining it, skipping -1 and rows past the
    // end. For example, going from 2 to -1 repaints row 2 only.
    for (int r : {before, row})
        if (r >= 0 && r < rowCount())
            emit dataChanged(index(r, 0), index(r, kColumnCount - 1), {Qt::BackgroundRole});
}

int IngredientLineModel::rowCount(const QModelIndex &parent) const
{
    // One more than the number of lines: with 3 lines, rows 0–2 are lines and row 3 is the input
    // row.
    return parent.isValid() ? 0 : int(m_set->lines().size()) + 1;
}

int IngredientLineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QString IngredientLineModel::text(int row, int column) const
{
    // The input row, and any row past it, is blank in every column.
    if (!m_set->rowHasFood(row))
        return QString();
    // Key example: row 2, 数量 (column 7) is 2 * 9 + 7 = 25.
    if (const auto edited = m_edited.constFind(row * kColumnCount + column); edited != m_edited.cend())
        return *edited;
    const utiwake::Line &l = m_set->lines().at(row);
    switch (column) {
    case ColKondateId:
        return QString::number(l.kondateId);
    case ColGyo:
        return QString::number(l.gyo);
    case ColKou:
        return l.kou.isNull() ? QString() : QString::number(l.kou.toInt());
    case ColSyokuhinId:
        return QString::number(l.syokuhinId);
    case ColName:
        return l.name;
    case ColSouryo:
        // "*" where the quantity is the dish's total, as the food list marks
        // such a food under "総".
        return l.souryo.toInt() == 1 ? QStringLiteral("*") : QString();
    case ColSuryo:
        return l.suryo.isNull() ? QString() : l.suryo.toString();
    case ColUnit:
        return l.unit;
    default:
        return QString();
    }
}

QVariant IngredientLineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        if (index.column() == ColKou || index.column() == ColSuryo)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        if (index.column() == ColSouryo)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::BackgroundRole:
        return index.row() == m_dragged ? QVariant(QBrush(kDragColour)) : QVariant();
    default:
        return {};
    }
}

QVariant IngredientLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList captions{QString(),         QStringLiteral("献立ID"), QStringLiteral("行"),
                                      QStringLiteral("項"), QStringLiteral("食品ID"), QStringLiteral("食　　品　　名"),
                                      QStringLiteral("総量"), QStringLiteral("数量"),  QStringLiteral("単位")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumnCount)
        return captions.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags IngredientLineModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The input row takes no typing; a food gets there through placeFood instead.
    if (m_set->rowHasFood(index.row()) && (index.column() == ColKou || index.column() == ColSuryo))
        f |= Qt::ItemIsEditable;
    return f;
}

bool IngredientLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const IngredientLineSet::CellEdit edit = m_set->editCell(
        index.row(), index.column() == ColKou ? IngredientLineSet::Cell::Kou : IngredientLineSet::Cell::Suryo,
        value.toString());
    // Raised before the false return, so the view gets the message even when the edit fails.
    if (!edit.notices.isEmpty())
        emit noticesRaised(edit.notices);
    if (!edit.stored)
        return false;
    // Stores what the set says to show, not what was typed: a blank 項 stays blank here even though
    // 1 was stored.
    m_edited.insert(index.row() * kColumnCount + index.column(), edit.shown);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}
