/*
 * Keeps a master table's rows as cell texts for a grid. load fills them through rowFromValues.
 * setData and setText change texts and mark a row dirty. commitRow checks and writes a dirty row,
 * then rebuilds it from the written values. Each row keeps the key it is stored under, Null until
 * first written. That key decides whether revertRow reads the row back or drops it, and whether
 * deleteRow touches the table. rowCount counts the new-row line past the last row, and that line
 * becomes a real row on its first non-empty text.
 */
#include "ui/MasterTableModel.h"


MasterTableModel::MasterTableModel(MasterTableSpec spec, QObject *parent)
    : MasterGridModel(parent), m_spec(std::move(spec))
{
}

// Builds one text per spec column; a value missing from a short list shows as an invalid QVariant.
// The key column's value becomes the stored key, and dirty starts false.
MasterTableModel::Row MasterTableModel::rowFromValues(const QVariantList &values) const
{
    Row r;
    for (int c = 0; c < m_spec.columns.size(); ++c)
        r.texts << mastertable::displayText(m_spec.columns.at(c), values.value(c));
    r.stored = values.value(m_spec.keyColumn);
    return r;
}

// Keeps the order even when loading fails, so orderBy() names the order last asked for.
bool MasterTableModel::load(const QStringList &orderBy, QString *message)
{
    m_orderBy = orderBy;
    DbError err;
    const QList<QVariantList> rows = mastertable::load(m_spec, orderBy, &err);
    // The model is reset with whatever rows came back before any error is reported.
    beginResetModel();
    m_rows.clear();
    for (const QVariantList &values : rows)
        m_rows << rowFromValues(values);
    endResetModel();
    if (!err.isError())
        return true;
    if (message)
        *message = QStringLiteral("%1の読み込み中にエラーが発生しました。\r%2").arg(m_spec.subject, err.text());
    return false;
}

// Adds the table's subject and the database text to deleteRow's failure for the grid to show.
bool MasterTableModel::deleteGridRow(int row, QString *message)
{
    DbError err;
    if (deleteRow(row, &err))
        return true;
    if (message)
        *message = QStringLiteral("%1を削除できませんでした。\r%2").arg(m_spec.subject, err.text());
    return false;
}

int MasterTableModel::rowCount(const QModelIndex &parent) const
{
    // For example, 3 rows give 4 when editable and 3 when read-only.
    return parent.isValid() ? 0 : int(m_rows.size()) + (hasNewRowLine() ? 1 : 0);
}

int MasterTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_spec.columns.size());
}

QVariant MasterTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole) {
        // Every column kind other than Text is treated as a number and right-aligned.
        const bool number = m_spec.columns.at(index.column()).kind != MasterColumn::Text;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    // Display and edit both show the typed text; the new-row line has no row and gives an empty
    // text.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return text(index.row(), index.column());
}

bool MasterTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    return setText(index.row(), index.column(), value.toString());
}

Qt::ItemFlags MasterTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Read-only cells stay selectable so the grid can still serve as a pick list.
    if (m_readOnly)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant MasterTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Sections past the end of the header list give an empty text.
    if (o == Qt::Horizontal)
        return m_headers.value(section);
    return MasterGridModel::headerData(section, o, role);
}

bool MasterTableModel::isDirty(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).dirty;
}

QString MasterTableModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).texts.value(column);
}

QVariant MasterTableModel::storedKey(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).stored;
}

bool MasterTableModel::setText(int row, int column, const QString &text)
{
    // Allows row == m_rows.size() so that text can land on the new-row line.
    if (row < 0 || row > m_rows.size() || column < 0 || column >= m_spec.columns.size())
        return false;
    if (isNewRowLine(row)) {
        if (text.isEmpty())
            return false;
        // Typing on the new-row line starts a row; the line moves down.
        beginInsertRows({}, row + 1, row + 1);
        Row r;
        for (int c = 0; c < m_spec.columns.size(); ++c)
            r.texts << QString();
        m_rows << r;
        endInsertRows();
    }
    Row &r = m_rows[row];
    // An unchanged text leaves the row clean and still counts as set.
    if (r.texts.at(column) == text)
        return true;
    r.texts[column] = text;
    r.dirty = true;
    emit dataChanged(index(row, column), index(row, column));
    return true;
}

bool MasterTableModel::commitRow(int row, QString *message)
{
    // Clears the marked column before every attempt, so only the latest refusal stays marked.
    setRefusedColumn(-1);
    // Clean rows and out-of-range rows pass without a write.
    if (!isDirty(row))
        return true;
    Row &r = m_rows[row];
    if (r.stored.isNull()) {
        bool blank = true;
        for (const QString &t : r.texts)
            blank = blank && t.trimmed().isEmpty();
        if (blank) {
            // A new row emptied again is simply not added.
            revertRow(row);
            return true;
        }
    }
    QVariantList values;
    int column = -1;
    // Turns the texts into typed values; on refusal, column names the cell to mark.
    const QString refusal = mastertable::check(m_spec, r.texts, &values, &column);
    if (!refusal.isEmpty()) {
        if (message)
            *message = refusal;
        setRefusedColumn(column);
        return false;
    }
    // Runs only for a stored row whose key number changes, e.g. stored 12 typed as 15.
    if (m_keyChangeCheck && !r.stored.isNull()
        && r.stored.toLongLong() != values.value(m_spec.keyColumn).toLongLong()) {
        const QString keyRefusal = m_keyChangeCheck(r.stored);
        if (!keyRefusal.isEmpty()) {
            if (message)
                *message = keyRefusal;
            setRefusedColumn(m_spec.keyColumn);
            return false;
        }
    }
    bool keyTaken = false;
    // r.stored is passed as the old key; keyTaken reports a clash with another row's key.
    if (!mastertable::write(m_spec, values, r.stored, message, &keyTaken)) {
        if (keyTaken)
            setRefusedColumn(m_spec.keyColumn);
        return false;
    }
    // Rebuilding from the written values stores the new key, clears dirty and normalises the
    // texts.
    r = rowFromValues(values);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

void MasterTableModel::revertRow(int row)
{
    // A clean row has nothing to drop, and the same test makes an out-of-range row a no-op.
    if (!isDirty(row))
        return;
    Row &r = m_rows[row];
    if (r.stored.isNull()) {
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
        return;
    }
    // Read the stored row back.
    QVariantList values;
    // If the read fails, the typed texts stay but the row no longer counts as changed.
    if (mastertable::readRow(m_spec, r.stored, &values)) {
        r = rowFromValues(values);
    } else {
        r.dirty = false;
    }
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool MasterTableModel::deleteRow(int row, DbError *err)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    const QVariant stored = m_rows.at(row).stored;
    // A row never written is only taken out of the grid; a stored one only after the table delete
    // succeeds.
    if (!stored.isNull() && !mastertable::remove(m_spec, stored, err))
        return false;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    return true;
}
