/*
 * Builds the food list grid on FoodGridModel with a line-edit delegate, and routes every edit,
 * key, cursor move, mouse press and focus change through the screen's hooks. The delegate asks the
 * view to run validateEdit when an editor closes. On acceptance it records the cell, and
 * closeEditor then runs afterEdit once the editor is gone. The moves that moveCursor,
 * mousePressEvent and mouseMoveEvent would make are first put to beforeRowColChange or rowLocked,
 * and a refusal leaves the current cell where it was. m_filling silences every hook during a fill,
 * and m_inHook keeps validateEdit and lostFocus from running inside one another.
 */
#include "masters/FoodGridView.h"

#include "masters/FoodGridColumns.h"
#include "masters/FoodGridHeader.h"
#include "masters/FoodGridModel.h"
#include "ui/CellEditing.h"
#include "ui/FormBuilder.h"
#include "ui/ImeSwitch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>


namespace {

// The cell editor: a line edit with the column's length limit and a key
// filter. Its edit ends as every grid's does (celledit::EditDelegate), the
// entry checked once (validateEdit) as it is stored; Tab and Shift+Tab go on
// to the next cell without opening it, as the arrows do.
class FoodCellDelegate : public celledit::EditDelegate {
public:
    explicit FoodCellDelegate(FoodGridView *view) : celledit::EditDelegate(view), m_view(view) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Has no frame, so the editor fills the cell rectangle that updateEditorGeometry hands it.
        auto *e = new QLineEdit(parent);
        e->setFrame(false);
        const auto &c = foodgrid::columns()[static_cast<size_t>(index.column())];
        if (c.editorLength > 0)
            e->setMaxLength(c.editorLength);
        // Only the name column takes input-method text; the others see keys
        // only (refuseComposedText, below).
        e->setAttribute(Qt::WA_InputMethodEnabled, c.edit == foodgrid::EditRule::Name);
        // The cell is stored on the editor so that eventFilter, which sees only the widget, can
        // tell keyPressEdit which row and column the key belongs to.
        e->setProperty("row", index.row());
        e->setProperty("column", index.column());
        return e;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *e = static_cast<QLineEdit *>(editor);
        QString text = e->text();
        // Created before the check, so the refusal set on it below is recorded whichever way this
        // function returns.
        celledit::CellSave save(m_view, index, text);
        // The hook may rewrite text in place. The editor then shows the rewritten form, even when
        // the entry is refused and the editor stays open.
        const bool refused = m_view->runValidate(index.row(), index.column(), text);
        if (text != e->text()) {
            // The check's form of the entry may be longer than typing allows.
            if (text.size() > e->maxLength())
                e->setMaxLength(static_cast<int>(text.size()));
            e->setText(text);
        }
        if (refused) {
            save.setRefused(true);
            // On a refused entry the model is not touched and noteAccepted is not called, so
            // afterEdit does not run for this edit.
            return;
        }
        // The editor's text is stored, and at this point it already holds any form the check
        // rewrote.
        model->setData(index, e->text(), Qt::EditRole);
        m_view->noteAccepted(index.row(), index.column());
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
    }

protected:
    bool passesOn(const QKeyEvent *key) const override
    {
        // Shift is masked out so that Shift+Tab counts as plain. Tab with Ctrl or Alt still goes
        // to the base rule.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && mods == Qt::NoModifier)
            return true;
        return celledit::EditDelegate::passesOn(key);
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *e = qobject_cast<QLineEdit *>(object);
        if (!e || event->type() != QEvent::KeyPress)
            return celledit::EditDelegate::eventFilter(object, event);
        const int row = e->property("row").toInt();
        const int column = e->property("column").toInt();
        auto *k = static_cast<QKeyEvent *>(event);
        switch (k->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
            // Enter is offered to the hook as carriage return (13) and Backspace as backspace (8).
            // Returning true swallows the key before the editor sees it.
            if (!filterKey(row, column, QChar(13)))
                return true;
            break;
        case Qt::Key_Backspace:
            if (!filterKey(row, column, QChar(8)))
                return true;
            break;
        default:
            // Only a key whose first character is printable is offered. Arrows, function keys and
            // other keys with empty or control text pass through unchecked.
            if (const QString t = k->text(); !t.isEmpty() && t.at(0).isPrint() && !filterKey(row, column, t.at(0)))
                return true;
            break;
        }
        return celledit::EditDelegate::eventFilter(object, event);
    }

private:
    bool filterKey(int row, int column, QChar key) const
    {
        // With no keyPressEdit hook set, every key is let through.
        return !m_view->hooks.keyPressEdit || m_view->hooks.keyPressEdit(row, column, key);
    }

    FoodGridView *m_view;
};

} // namespace

FoodGridView::FoodGridView(QWidget *parent) : QTableView(parent)
{
    m_model = new FoodGridModel(this);
    setModel(m_model);
    m_header = new foodgrid::FoodGridHeader(this);
    setHorizontalHeader(m_header);
    setItemDelegate(new FoodCellDelegate(this));
    // Composed (input-method) text is refused in every column except the name column, matching the
    // attribute that createEditor sets.
    refuseComposedText(this, [](const QModelIndex &cell) {
        return cell.isValid() && foodgrid::columns()[static_cast<size_t>(cell.column())].edit != foodgrid::EditRule::Name;
    });

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    celledit::setEditTriggers(this, QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                        | QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Per-item vertical scrolling makes the scroll bar's value a row number, which topRow and
    // setTopRow rely on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(true);

    // Every row has the same fixed height, for example a 16-pixel font line gives 20-pixel rows,
    // and the header rows use the same height.
    const int rowHeight = fontMetrics().height() + 4;
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setMinimumSectionSize(rowHeight);
    // The blank fixed column 1 of the grid: it stays put while the rest scrolls.
    verticalHeader()->setFixedWidth(form::px(foodgrid::columns()[1].widthTwips));
    verticalHeader()->setSectionsClickable(false);
    m_header->setRowHeight(rowHeight);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setMinimumSectionSize(0);
    m_header->setStretchLastSection(false);

    QList<std::array<QString, 3>> texts;
    for (const auto &c : foodgrid::columns())
        texts << c.header;
    m_header->setHeaderTexts(texts);
    // Clears the model and sizes the columns only after the header has its texts, because
    // headingWidth measures the header's blocks.
    resetLayout();

    connect(qApp, &QApplication::focusChanged, this, &FoodGridView::onFocusChanged);
}

void FoodGridView::resetLayout()
{
    m_model->clear();
    for (int c = 0; c < foodgrid::kColumnCount; ++c) {
        const int w = form::px(foodgrid::columns()[static_cast<size_t>(c)].widthTwips);
        // Columns 0 and 43 have no width; column 1 is drawn by the row header.
        const bool hidden = w == 0 || c == foodgrid::kColBlank;
        setColumnHidden(c, hidden);
        if (hidden)
            continue;
        // The design's widths were set for a narrower font: a column is as
        // wide as its own heading needs at this one, and the code column
        // keeps six digits readable.
        int width = std::max(w, headingWidth(c));
        if (c == foodgrid::kColCode)
            width = std::max(width, fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 10);
        setColumnWidth(c, width);
    }
}

int FoodGridView::headingWidth(int column) const
{
    const QFontMetrics fm(m_header->font());
    const int margin = 2 * m_header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_header);
    int width = 0;
    // Only blocks covering exactly this column count. A heading merged over several columns does
    // not widen any of them, and with no such block the result is 0.
    for (const foodgrid::HeaderBlock &b : m_header->blocks())
        if (b.col0 == column && b.col1 == column)
            width = std::max(width, fm.horizontalAdvance(b.text) + margin);
    return width;
}

int FoodGridView::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

int FoodGridView::currentColumn() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

void FoodGridView::setCurrentCell(int row, int column)
{
    const QModelIndex i = m_model->index(row, column);
    if (!i.isValid())
        return;
    // Auto-scroll is turned off for the move so that making the cell current does not scroll to
    // it, and the caller's setting is restored afterwards.
    const bool scroll = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(
        i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setAutoScroll(scroll);
}

int FoodGridView::topRow() const
{
    return verticalScrollBar()->value();
}

void FoodGridView::setTopRow(int row)
{
    verticalScrollBar()->setValue(row);
}

QList<int> FoodGridView::selectedRowsInOrder() const
{
    QList<int> rows;
    for (const QModelIndex &i : selectionModel()->selectedRows())
        rows << i.row();
    return rows;
}

bool FoodGridView::runValidate(int row, int column, QString &text)
{
    // Returning false means "not refused", so during a fill, with no hook, or while another hook
    // is running, every entry is accepted.
    if (m_filling || !hooks.validateEdit || m_inHook)
        return false;
    // Set while the hook runs: a hook that opens a message box moves the focus, and onFocusChanged
    // must not report that as a lost focus.
    m_inHook = true;
    const bool refused = hooks.validateEdit(row, column, text);
    m_inHook = false;
    return refused;
}

bool FoodGridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Repeats the base class's own conditions, so beforeEdit is asked only when an edit would
    // really start, and not on clicks that open nothing.
    const bool wouldEdit = index.isValid() && state() != EditingState && !m_filling
        && (editTriggers() & trigger) && (m_model->flags(index) & Qt::ItemIsEditable);
    if (wouldEdit && hooks.beforeEdit && hooks.beforeEdit(index.row(), index.column()))
        return false;
    return QTableView::edit(index, trigger, event);
}

QModelIndex FoodGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex cur = currentIndex();
    // The base computes the target first. Only a move to another row is put to beforeRowColChange,
    // and moves within a row are never questioned.
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    if (!m_filling && cur.isValid() && next.isValid() && next.row() != cur.row()
        && hooks.beforeRowColChange
        && hooks.beforeRowColChange(cur.row(), cur.column(), next.row(), next.column())) {
        m_moveRefused = true;
        // Returning the current index leaves the cursor in place. The flag tells keyPressEvent
        // that the key was used up.
        return cur;
    }
    return next;
}

void FoodGridView::keyPressEvent(QKeyEvent *event)
{
    // Cleared before and after the key, so a flag left by one key can never mark the next key as
    // refused.
    m_moveRefused = false;
    QTableView::keyPressEvent(event);
    // A move the screen refused is the key's whole effect: Tab and Shift+Tab
    // do not go on to the next control, which Qt does with a key the grid
    // leaves unused.
    if (m_moveRefused)
        event->accept();
    m_moveRefused = false;
}

void FoodGridView::mousePressEvent(QMouseEvent *event)
{
    if (isEditing()) {
        // The editor kept the focus: its entry was refused.
        event->accept();
        return;
    }
    const QModelIndex cur = currentIndex();
    const QModelIndex next = indexAt(event->position().toPoint());
    // Only a press on a different row is put to the hook. A press in the current row always goes
    // to the base class.
    if (!m_filling && cur.isValid() && next.isValid() && next.row() != cur.row()
        && hooks.beforeRowColChange
        && hooks.beforeRowColChange(cur.row(), cur.column(), next.row(), next.column())) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void FoodGridView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton && !m_filling && hooks.rowLocked) {
        const QModelIndex cur = currentIndex();
        const QModelIndex next = indexAt(event->position().toPoint());
        // Swallows a drag while the button is held, but only when the pointer crosses into another
        // row and rowLocked says the row is locked; the selection then stays where it was.
        if (cur.isValid() && next.isValid() && next.row() != cur.row() && hooks.rowLocked()) {
            event->accept();
            return;
        }
    }
    QTableView::mouseMoveEvent(event);
}

void FoodGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The editor is closed first, so afterEdit runs with the grid no longer in editing state.
    QTableView::closeEditor(editor, hint);
    if (m_pendingAfterEdit) {
        // The point is stored as (column, row), so y is the row and x the column.
        const QPoint p = *m_pendingAfterEdit;
        // Cleared before the hook runs, so each accepted entry fires afterEdit at most once, even
        // if the hook opens another editor.
        m_pendingAfterEdit.reset();
        if (!m_filling && hooks.afterEdit)
            hooks.afterEdit(p.y(), p.x());
    }
}

void FoodGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (!m_filling && hooks.rowColChange)
        hooks.rowColChange();
}

void FoodGridView::onFocusChanged(QWidget *old, QWidget *now)
{
    if (m_filling || !hooks.lostFocus || m_inHook)
        return;
    auto inside = [this](QWidget *w) { return w && (w == this || isAncestorOf(w)); };
    // Only a move from the grid or its editor to some other widget counts. A move within the grid,
    // or losing focus to no widget, is ignored.
    if (!inside(old) || inside(now) || !now)
        return;
    // Without a scope set, the grid's own top-level window is the screen.
    QWidget *scope = m_scope ? m_scope.data() : window();
    if (!(now == scope || scope->isAncestorOf(now)))
        return; // another window or screen: not a move inside this screen
    m_inHook = true;
    hooks.lostFocus(now);
    m_inHook = false;
}
