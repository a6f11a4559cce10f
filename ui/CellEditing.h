#pragma once
// How a grid's cells open their editor, for every grid edited in place:
//
//     celledit::setEditTriggers(grid, QAbstractItemView::DoubleClicked
//                                         | QAbstractItemView::SelectedClicked
//                                         | QAbstractItemView::AnyKeyPressed);
//
// in place of QAbstractItemView::setEditTriggers. A click on the current cell
// (SelectedClicked) opens its editor once the double-click time has passed,
// as Qt does, but a key typed before then opens the editor at once with that
// key, replacing the cell's text as typing over a cell does. Qt holds every
// edit back until the time has passed and takes such a key for a search of
// the rows, so the key is lost without a word. The other triggers are Qt's.
// The grid's keys also keep their order when they come faster than the grid
// answers them (keysinorder::follow, ui/KeysInOrder.h): "45", Enter, "33",
// Enter arriving together store 45 and 33 as typed at a user's pace would.
//
// A cell checked and stored as its edit ends (the delegate's setModelData),
// whose entry may be refused:
//
//     void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
//     {
//         const QString text = static_cast<QLineEdit *>(editor)->text();
//         celledit::CellSave save(m_view, index, text);
//         save.setRefused(!m_form->cellEdited(index.row(), index.column(), text)); // may show a box
//     }
//
// A box shown while the editor is being saved takes the focus from the
// editor as it closes, and when the box closes the focus falls to the
// window's first control; the key or click that ended the edit (Enter, an
// arrow, Tab, a click on another row) takes effect all the same, so the next
// keys go into another cell, field or button. Instead, the boxes that only
// tell (OK) wait while the cell is saved (MessageHold, ui/WinLib.h); once
// the edit has ended they are shown. The check's own answer (setRefused)
// says whether the entry was refused, with a box or only a beep: then the
// rest of the gesture that ended the edit is dropped (the keys and clicks
// that reach the program until the boxes show), and after the boxes the
// refused cell is the current cell again, the grid has the focus and the
// cell's editor is open on the text that was refused, all of it selected:
// the next keys replace it, Esc leaves the cell as it was stored. An entry
// taken (a box that tells of something else) leaves the focus where the
// gesture put it. A grid not on screen, or the program's end, shows the
// boxes at once and puts nothing back: the close that asked keeps the
// editor open itself (finishEdit, below).
//
// A control checked as it is left (a text box's focus-out handler, or a
// grid that holds the focus until a row is complete) does the same with a
// FieldSave around its check: the boxes come once the focus has moved on,
// then a refused control has the focus again, a text box's text all
// selected. The put-back after an edit or a departure is theirs alone: no
// caller queues one of its own. (A check that a command's click or a
// screen's close runs shows its boxes at once and may set the focus
// itself: nothing moves it meanwhile.) While a refusal waits for its boxes
// and its put-back (refusalPending), a control the focus passes through on
// its way back was not left by the user: its focus-out check does nothing.

#include <QAbstractItemView>
#include <QPersistentModelIndex>
#include <QPointer>

#include <memory>

class MessageHold;

namespace celledit {

void setEditTriggers(QAbstractItemView *view, QAbstractItemView::EditTriggers triggers);

// True from a refusal's check until its boxes have shown and its entry has
// been put back.
bool refusalPending();

// Ends the edit of a cell still in its editor as Enter ends it, for a close
// that comes with no change of focus (the main window's ×, the end of the
// session): the delegate stores it through its CellSave. False when the
// entry was refused: its boxes shown, the cell's editor open again on the
// text typed, all of it selected.
bool finishEdit(QAbstractItemView *view);

class CellSave {
public:
    CellSave(QAbstractItemView *view, const QModelIndex &index, const QString &typed);
    ~CellSave();
    CellSave(const CellSave &) = delete;
    CellSave &operator=(const CellSave &) = delete;
    // The check's answer: the entry was refused.
    void setRefused(bool refused) { m_refused = refused; }

private:
    QPointer<QAbstractItemView> m_view;
    QPersistentModelIndex m_index;
    QString m_typed;
    std::unique_ptr<MessageHold> m_hold;
    bool m_refused = false;
};

class FieldSave {
public:
    explicit FieldSave(QWidget *field);
    ~FieldSave();
    FieldSave(const FieldSave &) = delete;
    FieldSave &operator=(const FieldSave &) = delete;
    // The check's answer: the field's entry was refused.
    void setRefused(bool refused) { m_refused = refused; }

private:
    QPointer<QWidget> m_field;
    std::unique_ptr<MessageHold> m_hold;
    bool m_refused = false;
};

} // namespace celledit
