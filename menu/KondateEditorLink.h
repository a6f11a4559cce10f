#pragma once
// What other screens may ask of the loaded menu editor (the dish list, the
// date index, the calendar picker, the menu index, the copy tools): its
// editing session (mode, slot, shown meal and dish), its window (the owner
// of their dialogs, disabled while one of its tools is open) and the few
// moves of its slot bar. The editor registers itself while it is loaded; no
// other screen includes the editor's class. What another screen stores it
// stores through the menu store (menu/MenuStore.h), which tells the
// editor: no screen asks the editor to show a change.
//
//     if (KondateEditorLink *editor = KondateEditorLink::loaded())
//         editor->moveTo(date, bumonId, syuId, syokuId, kondateId);

#include <QDate>
#include <QList>
#include <QString>

class KondateSession;
class QWidget;

class KondateEditorLink {
public:
    // The loaded editor; null when none is loaded.
    static KondateEditorLink *loaded();

    virtual KondateSession *session() = 0;
    virtual QWidget *editorWindow() = 0;

    // The captions of the chosen day, department, diet kind and meal.
    struct SlotTexts {
        QString day, bumon, syokusyu, syokuji;
    };
    virtual SlotTexts slotTexts() const = 0;
    // The days the day list offers, in order, and the year they are read in.
    virtual QList<QDate> listedDays() const = 0;
    virtual int year() const = 0;
    // The menu index's jump: the slot of that day, department, diet kind and
    // meal, stepping on to the dish with that 献立ID.
    virtual bool moveTo(const QDate &date, int bumonId, int syuId, int syokuId, int kondateId) = 0;
    // The calendar's choice of a day: false (nothing changed) when the shown
    // dish could not be saved first.
    virtual bool takePickedDay(const QDate &date) = 0;
    // Saves the shown dish as the editor does (its boxes shown); false when
    // a check or the database refused it.
    virtual bool save() = 0;
    // The date index's move: chooses the listed day of that date, which
    // shows its slot; false when the list does not hold the day.
    virtual bool chooseListedDay(const QDate &date) = 0;
    // The dish list's move: the meal's dish with that 献立ID is shown.
    virtual void showDish(int kondateId) = 0;
    virtual void focusDayList() = 0;

protected:
    ~KondateEditorLink() = default;
    static void setLoaded(KondateEditorLink *editor);
};
