#pragma once
// How an edit ends, in every grid edited in place and every text box checked
// as it is left: one path, the same on every screen.
//
// Opening a cell. In place of QAbstractItemView::setEditTriggers:
//
//     celledit::setEditTriggers(grid, QAbstractItemView::DoubleClicked
//                                         | QAbstractItemView::SelectedClicked
//                                         | QAbstractItemView::AnyKeyPressed);
//
// A click on the current cell (SelectedClicked) opens its editor once the
// double-click time has passed, as Qt does, but a key typed before then
// opens the editor at once with that key, replacing the cell's text as
// typing over a cell does. (Qt holds every edit back until the time has
// passed and takes such a key for a search of the rows.)
//
// Ending it. Every grid's delegate derives from celledit::EditDelegate. Its
// editor ends the edit at once, in the key's own handling, on every key that
// ends it: Enter, Tab, Shift+Tab, ↑, ↓, PageUp, PageDown, Ctrl+Home and
// Ctrl+End (Qt would store Enter's entry in a later pass of the event loop,
// after the keys typed ahead had gone into the open editor, and leaves the
// others to the grid's cursor). The entry is checked and stored once, by the
// delegate's setModelData:
//
//     void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
//     {
//         const QString text = static_cast<QLineEdit *>(editor)->text();
//         celledit::CellSave save(view, index, text);
//         save.setRefused(!m_form->cellEdited(index.row(), index.column(), text)); // may show a box
//     }
//
// Taken, the editor closes and the key goes on (Tab to the next cell, ↓ to
// the row below). Refused, the key goes no further: the editor stays open on
// the text, all of it selected, so the correction typed replaces it; Esc
// leaves the cell as it was stored. A click on another cell or control, or
// the focus moved by the screen, or another window taking the keys, ends
// the edit as the focus goes: the entry is checked the same way, and a
// refused one stops the click (the press and its release go nowhere,
// inputgate::dropMouseGesture) and has its cell's editor open again before
// the next key. A box or a menu taking the focus leaves the edit as it is.
//
// Kana typed into a closed cell: Qt opens its editor for the input
// method's composition and leaves the focus on the grid until the kana are
// committed, the cell's old text already gone. A click on the grid, a key
// the input method hands the grid that would move its cursor or end an
// edit (ibus: Ctrl+Home, Ctrl+End ...), a close, and another window of the
// program taking the keys commit the kana shown into the editor first,
// then end the edit as above. A composition given up (Esc) leaves the cell
// its text, in an editor Qt opened for it as in one open before, whose
// selected text the composition replaced (docs/input-method.md, "Kana
// composed in a closed cell").
//
// Refusing it. The check's own answer (setRefused) alone says whether the
// entry was refused, with a box or only a beep. Its boxes never show from
// inside setModelData or a focus-out handler: a box that only tells (OK) is
// put off (DeferredMessages, ui/WinLib.h) and shown once the gesture is
// over, and every key and click that reaches the program until then is
// dropped (inputgate::hold): it was typed before the user could see the box,
// and the box itself takes only what was made once it could be read
// (inputgate::guard). After the boxes the
// refused cell is current, its editor open on the refused text, selected.
// A refusal with a beep only drops nothing: the refused cell has the focus
// again before the next key reaches the program, which then goes there, as
// it would have at a user's pace. An entry taken with a box that tells of
// something else (a write put right) leaves the focus where the gesture put
// it. A grid not on screen, or the program's end, shows the boxes at once
// and puts nothing back: the close that asked keeps the editor open itself
// (finishEdit, below).
//
// Closing. A widget asked to close (a screen's close button, its ×, Alt+F4,
// the main window's × closing every screen, the end of the session) has the
// kana composed in its text box with the focus committed, and ends the open
// cell of each of its grids with an EditDelegate through
// finishEdit, before its own close steps run (one application filter,
// installCloseWatch, installed with the desktop habits behind the input
// gate, ui/DesktopHabits.h): taken, the close goes on;
// refused, the close is refused, the cell's box comes and its editor is
// open on the text. A screen does nothing of its own for it.
//
// A text box checked as it is left (celledit::FieldCheck) goes the same
// way: Tab and Shift+Tab (and a screen's own key that goes on, through
// leave()) check it before the focus moves, a click elsewhere as the focus
// goes; a refused box keeps, or gets back, the focus with its text all
// selected. A check run some other way as a control is left (a grid that
// holds the focus until a row is complete) puts a FieldSave around it, and
// a row written as the grid's cursor leaves it (ui/MasterGrid.h) a CellSave
// for the cell left.
//
// The put-back after an edit or a departure is theirs alone: no caller
// queues one of its own. While a refusal waits for its boxes and its
// put-back (refusalPending), a control the focus passes through on its way
// back was not left by the user: its check does nothing. A command that
// refuses what a box or the row being edited holds shows its box at once
// and gives the refused box the focus itself (refuseEntry, ui/WinLib.h).

#include <QAbstractItemView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

class DeferredMessages;
class QInputMethodEvent;
class QKeyEvent;
class QFocusEvent;
class QLineEdit;

namespace celledit {

void setEditTriggers(QAbstractItemView *view, QAbstractItemView::EditTriggers triggers);

// True from a refusal's check until its boxes have shown and its entry has
// been put back.
bool refusalPending();

// Ends the edit of a cell still in its editor as Enter ends it, for a close
// that comes with no change of focus (a screen's ×, Alt+F4, the main
// window's ×, the end of the session; every close calls it, see "Closing"
// above): the delegate stores it through its CellSave, with the kana the
// input method composes in it committed first where Qt opened the editor
// for them without the focus. False when the entry was refused, or when a
// check of it is under way: its boxes shown (or on their way), the cell's
// editor open on the text typed, all of it selected.
bool finishEdit(QAbstractItemView *view);
// The application filter that commits the kana composed in the text box
// with the focus and ends the open cell of every grid of a widget asked to
// close ("Closing", above); installed once.
void installCloseWatch();

// A text box whose whole text is selected as it is entered, so the keys
// typed next replace it: at once, or, entered by a click, once the press
// has placed the cursor and before the next key or click reaches the
// program (inputgate::beforeNextInput), so keys typed ahead of the
// program's answer replace the text as keys typed at a pace do. Not when
// the focus comes back from a menu or a popup, or during a press elsewhere.
void selectAllOnEntry(QLineEdit *box);

// Gives `next` the focus as Tab gives it: a screen's own key that goes on
// from a control (Enter along a chain of boxes) enters the next one so. A
// text box (an editable list's too) is then entered with its whole text
// selected, so the keys typed next replace it, at any pace; a memo field
// keeps its cursor, as with Tab.
void moveOnTo(QWidget *next);

// The delegate of every grid edited in place.
class EditDelegate : public QStyledItemDelegate {
public:
    explicit EditDelegate(QObject *parent = nullptr);

    // Ends the edit of the current cell's editor now, as `key` ends it
    // (null: as Enter does): checked and stored through setModelData;
    // taken, the editor closes and a key that moves the cursor goes on to
    // the grid. False when the entry was refused: the editor stays open on
    // the text, all of it selected.
    bool endEdit(QWidget *editor, const QKeyEvent *key);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    // A key that ends an edit in this grid (the ones above); a delegate
    // may take more, or fewer.
    virtual bool endsEdit(const QKeyEvent *key) const;
    // A key the grid itself answers once the entry is taken (the ones that
    // move its cursor): it goes on to the grid. Tab and Shift+Tab otherwise
    // go on to the next cell with its editor open, as in Qt.
    virtual bool passesOn(const QKeyEvent *key) const;

private:
    bool focusLeft(QWidget *editor, const QFocusEvent *event);
    // The current cell's editor when Qt opened it for the input method's
    // composition and left it without the focus (null otherwise).
    QWidget *composingEditor(const QAbstractItemView *view) const;
    // The composition an editor shows (with the focus or such an editor),
    // committed into it: every end of its edit (finishEdit, and a key that
    // ends it in the editor) stores the kana the user sees.
    void commitShown(QWidget *editor);
    friend bool finishEdit(QAbstractItemView *view);
    // An input-method event for a line editor of a cell: true when it gave
    // up the composition and the editor has its text back (handled here).
    static bool givenUp(QLineEdit *editor, QInputMethodEvent *event);
    // A press on the grid, or a key that reaches it and moves its cursor or
    // ends an edit, while the input method composes in such an editor: true
    // when it stops there (its entry refused).
    bool pressWhileComposing(QAbstractItemView *view);
    bool keyWhileComposing(QAbstractItemView *view, const QKeyEvent *key);
    QPointer<QWidget> m_ending;
    bool m_checking = false; // an entry's check is under way
};

// A control checked as it is left:
//
//     new celledit::FieldCheck(box, [this, box] { return acceptBox(box); });
//
// The check stores what the control holds and answers true, or refuses it
// and answers false; its boxes go through showMessage, and a refusal
// without a box beeps itself. It runs once for each departure.
class FieldCheck : public QObject {
public:
    FieldCheck(QWidget *field, std::function<bool()> check);
    static FieldCheck *of(const QWidget *field);

    // Runs the check now, before a screen's own key goes on from the
    // control (Enter to the next box): false when refused (its box on its
    // way, the focus kept, the text all selected).
    bool leave();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The check under a FieldSave: its boxes put off, a refusal put back.
    bool run();

    QWidget *m_field;
    std::function<bool()> m_check;
    bool m_checking = false;
    bool m_passed = false; // checked and taken for the departure under way
};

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
    std::unique_ptr<DeferredMessages> m_deferred;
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
    std::unique_ptr<DeferredMessages> m_deferred;
    bool m_refused = false;
};

} // namespace celledit
