/*
 * Carries out the editor session's screen requests on the widgets it is handed: notices, yes/no
 * questions, focus moves, the picker panel, the command bar's marks and the other screens. Each
 * request goes to exactly one helper or widget.
 */
#include "menu/KondateScreenUser.h"

#include "menu/CardPicker.h"
#include "menu/DishCommandBar.h"
#include "menu/DishFields.h"
#include "menu/FormEiyoKeisan.h"
#include "menu/FormKondateCopy.h"
#include "menu/KondateEditorLink.h"
#include "menu/MealSlotBar.h"
#include "menu/PickerPanel.h"
#include "ui/NoticeBox.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

KondateScreenUser::KondateScreenUser(KondateEditorLink *editor, QWidget *window, MealSlotBar *slotBar,
                                     DishFields *dish, DishCommandBar *bar, PickerPanel *pickers)
    : m_editor(editor), m_window(window), m_slotBar(slotBar), m_dish(dish), m_bar(bar), m_pickers(pickers)
{
}

void KondateScreenUser::tell(const Notices &notices)
{
    showNotices(notices);
}

bool KondateScreenUser::ask(const Notice &question)
{
    // Only a 「はい」 answer counts as yes; any other result of the dialog is a no.
    return MsgYesNo(question.text, question.title) == vbYes;
}

void KondateScreenUser::focus(Focus where)
{
    switch (where) {
    case Focus::Days: m_slotBar->focusDays(); return;
    case Focus::Syokusyu: m_slotBar->focusSyokusyu(); return;
    case Focus::HeadCount: m_slotBar->focusHeadCount(); return;
    case Focus::DishName: m_dish->focusName(); return;
    case Focus::Servings: m_dish->focusServings(); return;
    }
}

void KondateScreenUser::hidePickers()
{
    m_pickers->hide();
}

void KondateScreenUser::showCardPicker()
{
    // The panel is shown before its first tab is picked and the card list's pages take focus.
    m_pickers->show();
    m_pickers->showTab(0);
    m_pickers->cards()->focusPages();
}

void KondateScreenUser::unmark(KondateCommand::Command command)
{
    m_bar->unmark(command);
}

void KondateScreenUser::openScreen(QLatin1StringView name, const QVariantList &args)
{
    openScreenOrPlaceholder(name, args);
}

void KondateScreenUser::runProcedure(QLatin1StringView name)
{
    // When no procedure has that name, the placeholder screen is shown in its place.
    bool found = false;
    callProcedure(name, {}, &found);
    if (!found)
        showPlaceholderScreen(name);
}

void KondateScreenUser::showEiyoKeisan(const kondate::EiyoHeading &heading)
{
    // The window lives on the stack and showModal blocks until it is closed, so heading stays
    // valid while it is shown.
    FormEiyoKeisan window(m_window);
    window.setHeader({heading});
    window.showModal();
}

void KondateScreenUser::showCardRegistration()
{
    FormKondateCopy::Show(m_editor);
}
