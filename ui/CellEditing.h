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
// whose entry may be refused with a box:
//
//     void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
//     {
//         const QString text = static_cast<QLineEdit *>(editor)->text();
//         const celledit::CellSave save(m_view, index, text);
//         m_form->cellEdited(index.row(), index.column(), text); // may refuse with a box
//     }
//
// A box shown while the editor is being saved takes the focus from the
// editor as it closes, and when the box closes the focus falls to the
// window's first control; the key or click that ended the edit (Enter, an
// arrow, Tab, a click on another row) takes effect all the same, so the next
// keys go into another cell, field or button. Instead, the
// boxes that only tell (OK) wait while the cell is saved (MessageHold,
// ui/WinLib.h); the rest of the gesture that ended the edit is dropped (the
// keys and clicks that reach the program until the boxes show); once the
// edit has ended the boxes are shown, and then the refused cell is the
// current cell again, the grid has the focus and the cell's editor is open
// on the text that was refused, all of it selected: the next keys replace
// it, Esc leaves the cell as it was stored. A box during the save means the
// entry was not taken as typed. A grid not on screen, or the program's end,
// shows the boxes at once.
//
// A text box checked as it is left (its focus-out handler) does the same
// with a FieldSave around its check: the boxes come once the focus has
// moved on, then the refused box has the focus again, its text all
// selected.

#include <QAbstractItemView>
#include <QPersistentModelIndex>
#include <QPointer>

#include <memory>

class MessageHold;
class QLineEdit;

namespace celledit {

void setEditTriggers(QAbstractItemView *view, QAbstractItemView::EditTriggers triggers);

class CellSave {
public:
    CellSave(QAbstractItemView *view, const QModelIndex &index, const QString &typed);
    ~CellSave();
    CellSave(const CellSave &) = delete;
    CellSave &operator=(const CellSave &) = delete;

private:
    QPointer<QAbstractItemView> m_view;
    QPersistentModelIndex m_index;
    QString m_typed;
    std::unique_ptr<MessageHold> m_hold;
};

class FieldSave {
public:
    explicit FieldSave(QLineEdit *box);
    ~FieldSave();
    FieldSave(const FieldSave &) = delete;
    FieldSave &operator=(const FieldSave &) = delete;

private:
    QPointer<QLineEdit> m_box;
    std::unique_ptr<MessageHold> m_hold;
};

} // namespace celledit
