/*
 * Implements the food-group composition grid and its model. The model holds the rows that
 * composition::readGroupRows gives for one pair and class group. It keeps typed usage text per row
 * in m_pending until commitRow writes it with writeUsage and reads the row back. The grid checks
 * keys with dropKey, both its own and, through the filter it installs on every editor, the
 * editors' keys. Enter from either path ends in enterPressed, and a focusChanged watch turns moves
 * of focus within the window into entered and left.
 */
#include "standards/CompositionGrid.h"

#include "base/Format.h"
#include "ui/CellEditing.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace standards {

namespace {

// Indexed by column: the name column (0) has no format, usage (1) and energy (2) show whole
// numbers, protein (3) and fat (4) one decimal; data() only indexes it for columns 1 to 4.
const QString kFormats[] = {QString(), QStringLiteral("##0"), QStringLiteral("##0"), QStringLiteral("##0.0"),
                            QStringLiteral("##0.0")};

// The editor of a usage cell reports its keys to the grid, which drops
// what a usage cannot hold. Enter is the grid's own move (the row below, or
// back to the top of the window): the delegate hands it over.
class UsageDelegate : public celledit::EditDelegate {
public:
    UsageDelegate(CompositionGrid *grid) : celledit::EditDelegate(grid), m_grid(grid) {}
    // The grid becomes the editor's event filter so dropKey sees what is typed; with the input
    // method off, text reaches the filters as plain key presses.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = celledit::EditDelegate::createEditor(parent, option, index);
        editor->setContextMenuPolicy(Qt::NoContextMenu);
        editor->setAttribute(Qt::WA_InputMethodEnabled, false);
        editor->installEventFilter(m_grid);
        return editor;
    }

protected:
    // Enter is consumed here, so the editor never commits or moves on its own; enterPressed
    // commits, closes and moves the cursor.
    bool eventFilter(QObject *editor, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_grid->enterPressed();
                return true;
            }
        }
        return celledit::EditDelegate::eventFilter(editor, event);
    }

private:
    CompositionGrid *m_grid;
};

} // namespace

// Only stores the source; the rows change at the next load().
void CompositionGridModel::setSource(const std::optional<Pair> &pair, int classGroup)
{
    m_pair = pair;
    m_classGroup = classGroup;
}

// The reset wraps the clearing so views drop the old rows; typed but unstored amounts are
// discarded too. With no pair or a class group below 0 the grid is empty and load reports success.
bool CompositionGridModel::load(const QStringList &, QString *message)
{
    beginResetModel();
    m_rows.clear();
    m_pending.clear();
    DbError err;
    bool ok = true;
    if (m_pair && m_classGroup >= 0)
        ok = composition::readGroupRows(*m_pair, m_classGroup, &m_rows, &err);
    endResetModel();
    if (!ok)
        *message = QStringLiteral("食品群の読み込み中にエラーが発生しました。\r") + err.text();
    return ok;
}

// With nothing pending, or no pair, nothing is written and the row counts as stored. For example,
// "12.5" writes 12.5, while "" or "1.2.3" writes 0.
bool CompositionGridModel::commitRow(int row, QString *message)
{
    if (!m_pending.contains(row) || !m_pair)
        return true;
    // A cell that holds no number (emptied, or "1.2.3") is stored as 0.
    const double usage = parseNumber(m_pending.value(row)).value_or(0);
    DbError err;
    composition::GroupRow fresh;
    // On failure the text stays in m_pending, so the row stays dirty.
    if (!composition::writeUsage(*m_pair, m_rows[row].groupCode, usage, &err)) {
        *message = QStringLiteral("使用量を保存できませんでした。\r") + err.text();
        return false;
    }
    m_pending.remove(row);
    // What the new amount supplies, read back through the query.
    if (composition::readGroupRow(*m_pair, m_rows[row].groupCode, &fresh, &err))
        m_rows[row] = fresh;
    else
        m_rows[row].usage = usage;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit usageWritten();
    return true;
}

void CompositionGridModel::revertRow(int row)
{
    // Dropping the text makes data() show the stored usage again.
    if (m_pending.remove(row))
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool CompositionGridModel::deleteGridRow(int, QString *)
{
    return false; // rows cannot be deleted here
}

int CompositionGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CompositionGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 5;
}

QVariant CompositionGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const composition::GroupRow &r = m_rows[index.row()];
    const int c = index.column();
    if (role == Qt::TextAlignmentRole)
        return c == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (c == 0)
        return r.name;
    // Typed text is shown as typed, unformatted, in both display and edit roles.
    if (c == CompositionGrid::kUsageColumn && m_pending.contains(index.row()))
        return m_pending.value(index.row());
    const QVariant v = c == 1 ? r.usage : c == 2 ? r.energy : c == 3 ? r.protein : r.fat;
    if (v.isNull())
        return QString();
    // The edit text keeps 15 significant digits, so the editor starts from the stored number
    // rather than its rounded display.
    if (role == Qt::EditRole)
        return QString::number(v.toDouble(), 'g', 15);
    return Format(v, kFormats[c]);
}

Qt::ItemFlags CompositionGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editable && index.column() == CompositionGrid::kUsageColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

bool CompositionGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !m_editable || index.column() != CompositionGrid::kUsageColumn
        || index.row() >= m_rows.size())
        return false;
    const QString text = value.toString();
    // Opening and closing an editor without a change leaves the row clean. Once a row is pending,
    // any text replaces the pending text.
    if (!m_pending.contains(index.row()) && text == data(index, Qt::EditRole).toString())
        return true; // left as it was
    m_pending.insert(index.row(), text);
    emit dataChanged(index, index);
    return true;
}

// ---------------------------------------------------------------------------

CompositionGrid::CompositionGrid(CompositionGridModel *model, QWidget *form, QWidget *parent)
    : MasterGrid(model, parent), m_composition(model)
{
    setObjectName(QStringLiteral("DBGridSyokuhinGun"));
    verticalHeader()->hide(); // no record selectors
    setItemDelegate(new UsageDelegate(this));
    // Any key press starts an edit, so typing on a cell replaces its amount directly.
    celledit::setEditTriggers(this, QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                        | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setColumnInputModes(form, {InputMode::Number, InputMode::Number, InputMode::Number, InputMode::Number, InputMode::Number});
    // Gives the focus change a meaning for the screen: entered fires when focus moves from outside
    // the grid to inside it (the grid or its editor), and left for the reverse.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Only moves between the controls of the screen count; a message box
        // or another window taking the focus does not leave the grid.
        if (!now || now->window() != window())
            return;
        const bool wasIn = old && inGrid(old);
        const bool isIn = inGrid(now);
        if (!wasIn && isIn)
            emit entered();
        else if (wasIn && !isIn)
            emit left();
    });
}

bool CompositionGrid::inGrid(const QWidget *w) const
{
    return w == this || isAncestorOf(w);
}

void CompositionGrid::refresh()
{
    reload();
    if (rowCount() > 0)
        setCurrentCell(0, kUsageColumn);
}

int CompositionGrid::firstVisibleRow() const
{
    // rowAt gives -1 when there are no rows; this clamps it to 0.
    return qMax(0, rowAt(0));
}

// For example, with a viewport 100 high and rows 30 high starting at 0, row 3 spans 90 to 120 and
// is cut, so the result is 2. When rows end above the bottom, the result is the last row (-1 with
// no rows).
int CompositionGrid::lastVisibleRow() const
{
    const int h = viewport()->height();
    int last = rowAt(h - 1);
    if (last < 0)
        return rowCount() - 1;
    // A row cut by the bottom edge is not one of the visible rows.
    if (rowViewportPosition(last) + rowHeight(last) > h && last > firstVisibleRow())
        --last;
    return last;
}

void CompositionGrid::enterPressed()
{
    if (rowCount() == 0)
        return;
    // Committing pushes the editor's text through setData into m_pending before the move, so the
    // move below sees a dirty row.
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    } else if (state() == QAbstractItemView::EditingState) {
        if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) {
            commitData(focus);
            closeEditor(focus, QAbstractItemDelegate::NoHint);
        }
    }
    const int row = currentRow();
    // When leaveCurrentRow reports false, the cursor stays on the row.
    if (row >= lastVisibleRow()) {
        // The row is stored before the cursor wraps to the top of the window.
        if (!leaveCurrentRow())
            return;
        setCurrentIndex(model()->index(firstVisibleRow(), kUsageColumn));
    } else {
        moveToRow(row + 1);
    }
}

bool CompositionGrid::dropKey(const QKeyEvent *event)
{
    // Backspace and Tab pass. A key with no text passes unless it is Delete. Otherwise every
    // character must be an ASCII digit or '.', so full-width digits are dropped, while several
    // points pass and store as 0.
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        return false;
    const QString text = event->text();
    if (text.isEmpty())
        return event->key() == Qt::Key_Delete; // navigation keys pass
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 0x80) && c != QLatin1Char('.'))
            return true;
    return false;
}

void CompositionGrid::keyPressEvent(QKeyEvent *event)
{
    // Enter on the grid itself, with no editor open, takes the same path as Enter in an editor.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enterPressed();
        return;
    }
    if (dropKey(event))
        return;
    MasterGrid::keyPressEvent(event);
}

bool CompositionGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Keys typed into a cell editor (Enter comes through the delegate).
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isAncestorOf(static_cast<QWidget *>(watched))
        && dropKey(static_cast<QKeyEvent *>(event)))
        return true;
    return MasterGrid::eventFilter(watched, event);
}

void CompositionGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    MasterGrid::currentChanged(current, previous);
    // The cursor rests in the usage column.
    if (!filling() && current.isValid() && current.column() != kUsageColumn && currentIndex() == current)
        setCurrentIndex(model()->index(current.row(), kUsageColumn));
}

} // namespace standards
