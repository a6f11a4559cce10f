#include "ui/MasterGrid.h"

#include "ui/MasterTableModel.h"

#include "ui/CellEditing.h"
#include "ui/ImeSwitch.h"
#include "ui/InputGate.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

MasterGridModel::MasterGridModel(QObject *parent) : QAbstractTableModel(parent)
{
    // A row's selector shows whether it holds changes: it follows the cells.
    connect(this, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        emit selectorsChanged(from.row(), to.row());
    });
    // The current row follows rows inserted or removed above it.
    connect(this, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        if (m_currentRow >= first)
            m_currentRow += last - first + 1;
    });
    connect(this, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        if (m_currentRow > last)
            m_currentRow -= last - first + 1;
    });
}

QVariant MasterGridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Vertical || role != Qt::DisplayRole)
        return {};
    if (section == m_currentRow)
        return isDirty(section) || m_typing ? QStringLiteral("✎") : QStringLiteral("▶");
    return isNewRowLine(section) ? QStringLiteral("*") : QString();
}

void MasterGridModel::setTypingInEditor(bool on)
{
    if (m_typing == on)
        return;
    m_typing = on;
    if (m_currentRow >= 0 && m_currentRow < rowCount())
        emit selectorsChanged(m_currentRow, m_currentRow);
}

void MasterGridModel::setCurrentRow(int row)
{
    const int old = m_currentRow;
    m_currentRow = row;
    if (old >= 0 && old < rowCount())
        emit selectorsChanged(old, old);
    if (row >= 0 && row < rowCount())
        emit selectorsChanged(row, row);
}

// ---------------------------------------------------------------------------

MasterGrid::MasterGrid(MasterGridModel *model, QWidget *parent) : QTableView(parent), m_model(model)
{
    setModel(model);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setFixedWidth(kSelectorWidth);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    celledit::setEditTriggers(this, QAbstractItemView::AllEditTriggers);
    setItemDelegate(new celledit::EditDelegate(this));
    refuseComposedText(this, [this](const QModelIndex &cell) {
        return cell.isValid() && cell.column() < m_inputModes.size() && m_inputModes.at(cell.column()) == InputMode::Number;
    });
    setWordWrap(false);
    // A record selector clicked selects its row (then Delete deletes it). The
    // press has given the grid the focus, so an editor that was open has
    // put its cell into the row, as Enter does, and closed.
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, &MasterGrid::selectRowBySelector);
    // A mark that changes repaints its selector alone: the selectors are
    // all one width and height, so nothing is laid out again.
    connect(model, &MasterGridModel::selectorsChanged, verticalHeader(),
            [header = verticalHeader()](int first, int last) { header->headerDataChanged(Qt::Vertical, first, last); });
}

void MasterGrid::selectRowBySelector(int row)
{
    if (m_listMode || row < 0 || row >= m_model->rowCount())
        return;
    m_quietRow = row;
    const bool moved = moveToRow(row);
    m_quietRow = -1;
    if (!moved)
        return; // the row left was refused: it stays current, with its box shown
    selectionModel()->select(QItemSelection(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1)),
                             QItemSelectionModel::ClearAndSelect);
}

void MasterGrid::setColumnWidthsTwips(const QList<int> &twips)
{
    for (int c = 0; c < twips.size(); ++c) {
        setColumnHidden(c, twips.at(c) == 0);
        if (twips.at(c) > 0)
            setColumnWidth(c, form::px(twips.at(c)));
    }
}

int MasterGrid::placeWithCaptions(int x, int y, int height, const QList<int> &widthsTwips,
                                  const QStringList &captions)
{
    setColumnWidthsTwips(widthsTwips);
    int columnsTwips = 0;
    for (int w : widthsTwips)
        columnsTwips += w;
    const int width = kSelectorWidth + form::px(columnsTwips) + 2 + 18;
    setGeometry(x, y, width, height);

    int left = x + kSelectorWidth + 1;
    for (int c = 0; c < widthsTwips.size() && c < captions.size(); ++c) {
        if (widthsTwips.at(c) == 0)
            continue;
        auto *label = new QLabel(captions.at(c), parentWidget());
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(left, y - 22, form::px(widthsTwips.at(c)), 20);
        left += form::px(widthsTwips.at(c));
    }
    return width;
}

void MasterGrid::reload(const QStringList &orderBy)
{
    m_filling = true;
    m_refusedRow = -1;
    QString message;
    if (!m_model->load(orderBy, &message))
        MsgCritical(message, m_model->title());
    int first = 0;
    while (first < m_model->columnCount() && isColumnHidden(first))
        ++first;
    setCurrentIndex(m_model->index(0, first));
    scrollToTop();
    m_model->setCurrentRow(0);
    m_filling = false;
    emit rowChanged(0);
}

int MasterGrid::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : m_model->storedRowCount();
}

bool MasterGrid::moveToRow(int row)
{
    // The cell being typed ends first as Enter ends it, with the kana the
    // input method shows in it (celledit::finishEdit): the data control's
    // buttons take no focus, so nothing commits the composition as they are
    // clicked, and the row was left with the cell's editor text alone (its
    // old text already replaced as the composition began).
    if (!celledit::finishEdit(this))
        return false;
    row = qBound(0, row, m_model->rowCount() - 1);
    const QModelIndex cur = currentIndex();
    int column = cur.isValid() ? cur.column() : 0;
    while (column < m_model->columnCount() - 1 && isColumnHidden(column))
        ++column;
    setCurrentIndex(m_model->index(row, column));
    return currentRow() == row;
}

bool MasterGrid::leaveCurrentRow()
{
    if (state() == QAbstractItemView::EditingState) {
        // The cell being typed goes into the row first.
        if (QWidget *editor = indexWidget(currentIndex()))
            commitData(editor);
        else if (QWidget *focus = focusWidget(); focus && focus != this && isAncestorOf(focus))
            commitData(focus);
    }
    const int row = currentRow();
    if (!m_model->isDirty(row))
        return true;
    QString message;
    if (m_model->commitRow(row, &message)) {
        m_refusedRow = -1;
        return true;
    }
    // A command (or a close) the row refuses: its box, then the cell the box
    // names (the row's current cell when it names none) open again on what
    // it holds, all of it selected, so the correction typed replaces it. The
    // command's button keeps no focus: its Enter would raise the same box
    // again.
    refused(row, message);
    if (isVisible() && isEnabled() && currentRow() == row) {
        focusRefusedEntry(this);
        const QModelIndex cell = refusedCell(currentIndex());
        if (cell != currentIndex()) {
            // The cell that was current gives way, its text already in the row.
            if (QWidget *open = indexWidget(currentIndex()))
                closeEditor(open, QAbstractItemDelegate::NoHint);
            setCurrentIndex(cell);
        }
        if (cell.isValid() && (cell.flags() & Qt::ItemIsEditable) && !indexWidget(cell))
            edit(cell);
        if (auto *editor = qobject_cast<QLineEdit *>(indexWidget(cell))) {
            editor->setFocus(Qt::OtherFocusReason);
            editor->selectAll();
        }
    }
    return false;
}

QModelIndex MasterGrid::refusedCell(const QModelIndex &left) const
{
    const int column = m_model->refusedColumn();
    if (!left.isValid() || column < 0 || column >= m_model->columnCount() || isColumnHidden(column))
        return left;
    return left.siblingAtColumn(column);
}

void MasterGrid::refused(int row, const QString &message)
{
    m_refusedRow = row;
    ++m_refusals;
    MsgCritical(message, m_model->title());
}

void MasterGrid::highlightCurrentCellAfterRefusal(int refusalsBefore)
{
    if (m_refusals != refusalsBefore && currentIndex().isValid())
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
}

bool MasterGrid::viewportEvent(QEvent *event)
{
    // A cell editor that opens (or grows with its text) asks its parent,
    // the viewport, to lay out its children. The viewport has none to lay
    // out, and what the grid would lay out again for it, its scroll bars,
    // does not follow the editors: at every row change the bars would be
    // placed where they are and painted again.
    if (event->type() == QEvent::LayoutRequest)
        return true;
    const int refusals = m_refusals;
    const bool handled = QTableView::viewportEvent(event);
    // A click on another row that the row left refused goes no further:
    // its release, and what it would have opened, are dropped.
    const QEvent::Type type = event->type();
    if (m_refusals != refusals && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick))
        inputgate::dropMouseGesture();
    highlightCurrentCellAfterRefusal(refusals);
    return handled;
}

void MasterGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click may not have moved the cursor there (the row it left
    // was refused, its box answered before this click): Qt's view would open
    // the cell clicked in another row than the current one, the row left
    // neither written nor refused.
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && at != currentIndex()) {
        QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(),
                          event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                          event->pointingDevice());
        mousePressEvent(&press);
        event->setAccepted(press.isAccepted());
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

bool MasterGrid::deleteCurrentRow()
{
    const int row = currentRow();
    if (row < 0 || m_model->isNewRowLine(row))
        return false;
    if (m_beforeDelete && m_model->isStored(row) && !m_beforeDelete(row))
        return false;
    // While the row goes, the cell made current in its place neither writes
    // the row (it is being deleted) nor opens its editor, so that a second
    // Delete does not go into a cell of the next row.
    const int column = qMax(0, currentIndex().column());
    QString message;
    m_reverting = true;
    m_deleting = true;
    const bool deleted = m_model->deleteGridRow(row, &message);
    const int now = qMin(row, m_model->rowCount() - 1);
    if (deleted)
        setCurrentIndex(m_model->index(now, column));
    m_deleting = false;
    m_reverting = false;
    if (!deleted) {
        MsgCritical(message, m_model->title());
        return false;
    }
    m_refusedRow = -1;
    m_model->setCurrentRow(now);
    if (!m_filling)
        emit rowChanged(now);
    return true;
}

void MasterGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_reverting || m_filling)
        return;
    if (previous.isValid() && current.row() != previous.row() && m_model->isDirty(previous.row())) {
        QString message;
        if (!m_model->commitRow(previous.row(), &message)) {
            // Refused as a cell's entry is: the row's box waits until the
            // key or the click is over, the input that comes meanwhile is
            // dropped, and then the cell the box names (the cell left when
            // it names none) is current again, its editor open on what it
            // holds, all of it selected.
            const QModelIndex cell = refusedCell(previous);
            celledit::CellSave save(this, cell, cell.data(Qt::EditRole).toString());
            save.setRefused(true);
            m_reverting = true;
            setCurrentIndex(cell);
            m_reverting = false;
            refused(previous.row(), message);
            return;
        }
    }
    if (previous.isValid() && current.row() != previous.row())
        m_refusedRow = -1;
    if (!current.isValid())
        return;
    if (!previous.isValid() || current.row() != previous.row()) {
        m_model->setCurrentRow(current.row());
        emit rowChanged(current.row());
    }
    emit columnEntered(current.column());
    switchInputMethod(current.column());
}

void MasterGrid::switchInputMethod(int column)
{
    if (!m_imeForm || column < 0 || column >= m_inputModes.size())
        return;
    switch (m_inputModes.at(column)) {
    case InputMode::Off:
    case InputMode::Number:
        ImeOff(m_imeForm);
        break;
    case InputMode::Hiragana:
    case InputMode::HalfKatakana:
        ImeOn(m_imeForm, kImeModeHiragana);
        break;
    case InputMode::Keep:
        break;
    }
}

void MasterGrid::focusInEvent(QFocusEvent *event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        // What the view's own handler does but its repaint.
        setAttribute(Qt::WA_InputMethodEnabled, current.flags().testFlag(Qt::ItemIsEditable));
        followFocusLook();
    } else {
        QTableView::focusInEvent(event); // makes a cell current
        m_drawnFocused = true;
    }
    // The cell made current while the grid was filled switched nothing, and a
    // click on it moves nothing: entering the grid switches for its column.
    if (!m_filling)
        switchInputMethod(currentIndex().column());
}

void MasterGrid::focusOutEvent(QFocusEvent *)
{
    // The view's own handler only repaints.
    followFocusLook();
}

void MasterGrid::followFocusLook()
{
    if (m_focusLookDue)
        return;
    m_focusLookDue = true;
    // Once the gesture is over: the editor left gives the focus to the grid,
    // and the next one takes it at once.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_focusLookDue = false;
            if (hasFocus() == m_drawnFocused)
                return;
            m_drawnFocused = hasFocus();
            update();
            viewport()->update();
        },
        Qt::QueuedConnection);
}

MasterTableModel *MasterGrid::masterModel() const
{
    return qobject_cast<MasterTableModel *>(m_model);
}

void MasterGrid::setCurrentCell(int row, int column)
{
    setCurrentIndex(m_model->index(row, column));
}

bool MasterGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if ((m_filling || m_deleting || index.row() == m_quietRow) && trigger == QAbstractItemView::CurrentChanged)
        return false;
    if (!QTableView::edit(index, trigger, event))
        return false;
    // A row selected through its record selector gives way to the cell edited.
    if (selectionModel()->isRowSelected(index.row(), {}))
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    // The record selector shows ✎ from the first change typed (the cells'
    // editors are line edits): the key that opened the editor is already in it.
    if (auto *editor = qobject_cast<QLineEdit *>(indexWidget(index))) {
        if (editor->text() != index.data(Qt::EditRole).toString())
            m_model->setTypingInEditor(true);
        connect(editor, &QLineEdit::textEdited, this, [this] { m_model->setTypingInEditor(true); });
    }
    return true;
}

void MasterGrid::setColumnInputModes(QWidget *form, const QList<InputMode> &modes)
{
    m_imeForm = form;
    m_inputModes = modes;
}

void MasterGrid::setListMode(bool on)
{
    m_listMode = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    celledit::setEditTriggers(this, on ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
    verticalHeader()->setVisible(!on);
    horizontalHeader()->setVisible(on);
}

void MasterGrid::keyPressEvent(QKeyEvent *event)
{
    const int row = currentRow();
    if (event->key() == Qt::Key_Delete && selectionModel()->isRowSelected(row, {})) {
        deleteCurrentRow();
        return;
    }
    if (event->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState && m_model->isDirty(row)) {
        revertCurrentRow();
        return;
    }
    const int refusals = m_refusals;
    QTableView::keyPressEvent(event);
    highlightCurrentCellAfterRefusal(refusals);
}

void MasterGrid::keyboardSearch(const QString &search)
{
    if (m_listMode)
        QTableView::keyboardSearch(search);
}

void MasterGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab (Shift+Tab) in a cell editor: the cell is in its row by now, as
    // after Enter; the focus goes on to the next (previous) control, not to
    // another cell.
    const bool tab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, tab ? QAbstractItemDelegate::NoHint : hint);
    m_model->setTypingInEditor(false);
    if (tab && hasFocus())
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
    // Esc in the cell editor of a row whose write was refused drops the row.
    const int row = currentRow();
    if (hint == QAbstractItemDelegate::RevertModelCache && row == m_refusedRow && m_model->isDirty(row))
        revertCurrentRow();
}

void MasterGrid::revertCurrentRow()
{
    const int row = currentRow();
    const QModelIndex cur = currentIndex();
    const int column = cur.isValid() ? cur.column() : 0;
    // The row is being dropped: moving off it must not try to write it.
    m_reverting = true;
    m_model->revertRow(row);
    const int now = qMin(row, m_model->rowCount() - 1);
    setCurrentIndex(m_model->index(now, column));
    m_reverting = false;
    m_refusedRow = -1;
    m_model->setCurrentRow(now);
    emit rowChanged(now);
}

// ---------------------------------------------------------------------------

DataControlBar::DataControlBar(const QString &caption, MasterGrid *grid, QWidget *parent)
    : QWidget(parent), m_grid(grid)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto button = [this, layout](const QString &text, void (DataControlBar::*slot)()) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(24);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        connect(b, &QToolButton::clicked, this, slot);
        layout->addWidget(b);
        return b;
    };
    button(QStringLiteral("|◀"), &DataControlBar::moveFirst);
    button(QStringLiteral("◀"), &DataControlBar::movePrevious);
    m_caption = new QLabel(caption, this);
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setFrameShadow(QFrame::Sunken);
    m_caption->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_caption, 1);
    button(QStringLiteral("▶"), &DataControlBar::moveNext);
    button(QStringLiteral("▶|"), &DataControlBar::moveLast);
    setToolTip(QStringLiteral("レコードを移動します"));
}

void DataControlBar::moveFirst()
{
    m_grid->moveToRow(0);
}

void DataControlBar::movePrevious()
{
    m_grid->moveToRow(qMax(0, m_grid->currentRow() - 1));
}

void DataControlBar::moveNext()
{
    // The data control stops at the last record; the new-row line is the grid's.
    const int last = qMax(0, m_grid->gridModel()->storedRowCount() - 1);
    m_grid->moveToRow(qMin(last, m_grid->currentRow() + 1));
}

void DataControlBar::moveLast()
{
    m_grid->moveToRow(qMax(0, m_grid->gridModel()->storedRowCount() - 1));
}

void unloadMasterScreen(QWidget *screen)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
        sub->close();
    else
        screen->close();
}

void leaveRowsOnClose(QCloseEvent *event, std::initializer_list<MasterGrid *> grids)
{
    for (MasterGrid *grid : grids)
        if (!grid->leaveCurrentRow()) {
            event->ignore();
            return;
        }
    event->accept();
}

// ---------------------------------------------------------------------------

MasterDialog::MasterDialog(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
}

void MasterDialog::finish()
{
    m_closing = true;
    if (isModal() || testAttribute(Qt::WA_ShowModal))
        done(QDialog::Accepted);
    else
        close();
}

void MasterDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the screen; Enter presses no button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MasterDialog::closeEvent(QCloseEvent *event)
{
    // The program's end closes the screen through its close button's steps.
    if (!m_closing && !(programEnding() && prepareClose())) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

