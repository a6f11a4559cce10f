#pragma once
// The menu editor's answer to its session's KondateUser (menu/KondateUser.h):
// message boxes for what the session tells and asks, the focus on the
// editor's controls, the picker panel, the command bar's focus marks, and
// the windows the commands open (the registry's screens, the quick
// nutrition window, the card registration), owned by the editor's window.

#include "menu/KondateUser.h"

class DishCommandBar;
class DishFields;
class KondateEditorLink;
class MealSlotBar;
class PickerPanel;
class QWidget;

class KondateScreenUser : public KondateUser {
public:
    // window: the editor's, the owner of the windows the commands open.
    KondateScreenUser(KondateEditorLink *editor, QWidget *window, MealSlotBar *slotBar, DishFields *dish,
                      DishCommandBar *bar, PickerPanel *pickers);

    void tell(const Notices &notices) override;
    bool ask(const Notice &question) override;
    void focus(Focus where) override;
    void hidePickers() override;
    void showCardPicker() override;
    void unmark(KondateCommand::Command command) override;
    void openScreen(QLatin1StringView name, const QVariantList &args) override;
    void runProcedure(QLatin1StringView name) override;
    void showEiyoKeisan(const kondate::EiyoHeading &heading) override;
    void showCardRegistration() override;

private:
    KondateEditorLink *m_editor;
    QWidget *m_window;
    MealSlotBar *m_slotBar;
    DishFields *m_dish;
    DishCommandBar *m_bar;
    PickerPanel *m_pickers;
};
