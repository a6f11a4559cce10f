/*
 * Carries out the dish editor's command-bar buttons: run maps each DishCommandBar command to one
 * handler and returns false for the commands it does not handle. Handlers ask the KondateSession
 * for questions and changes, show its notices with showNotices, put Yes/No questions to the user
 * before deleting or changing counts, and open other screens through openScreenOrPlaceholder.
 * Several handlers call the editor's SaveKyusyoku first and stop when it returns false, and
 * several end by clearing their button's mark with unmark.
 */
#include "menu/KondateCommands.h"

#include "menu/DishCommandBar.h"
#include "menu/FormEiyoKeisan.h"
#include "menu/FormKondate.h"
#include "menu/FormKondateCopy.h"
#include "menu/KondateSession.h"
#include "menu/MealSlotBar.h"
#include "menu/PickerPanel.h"
#include "platform/NoticeBox.h"
#include "platform/ScreenNames.h"
#include "platform/Screens.h"
#include "platform/WinLib.h"

KondateCommands::KondateCommands(FormKondate *editor, KondateSession *session, DishCommandBar *bar,
                                 MealSlotBar *slotBar, PickerPanel *pickers)
    : m_editor(editor), m_session(session), m_bar(bar), m_slotBar(slotBar), m_pickers(pickers)
{
}

bool KondateCommands::run(DishCommandBar::Command command)
{
    using C = DishCommandBar;
    switch (command) {
    case C::KondateDel: onCommandKondateDelClick(); return true;
    case C::KondateList: onCommandKondateListClick(); return true;
    case C::Mokuji: onCommandMokujiClick(); return true;
    case C::SyokubetuDel: onCommandSyokubetuDelClick(); return true;
    case C::Syokubetu: onCmdSyokubetuClick(); return true;
    case C::Input: onCmdInputClick(); return true;
    case C::OutPut: onCmdOutPutClick(); return true;
    case C::EiyoKeisan: onCommandEiyoKeisanClick(); return true;
    case C::SosuHenko: onCommandSosuHenkoClick(); return true;
    case C::SyokubetuCopy: onCommandSyokubetuCopyClick(); return true;
    case C::Sousu: onCmdSousuClick(); return true;
    case C::CardCopy: onCommandCardCopyClick(); return true;
    default: return false;
    }
}

// Refused while 追加 mode is on; with no dish shown nothing is asked. The pickers are hidden before
// the question, and the mark is cleared in every case.
void KondateCommands::onCommandKondateDelClick()
{
    if (m_session->tuikaMode() == 1) {
        MsgCritical(QStringLiteral("追加モードを解除してください．"), QStringLiteral("操作エラー"));
    } else if (m_session->kondateId()) {
        m_pickers->hide();
        if (MsgYesNo(QStringLiteral("〔") + m_session->dish().name + QStringLiteral("〕を削除してもよろしいですか？"),
                     QStringLiteral("給食の削除"))
            == vbYes) {
            Notices notices;
            m_session->deleteShownDish(&notices);
            showNotices(notices);
        }
    }
    m_bar->unmark(DishCommandBar::KondateDel);
}

// A date is required. A listed dish is saved first, but the list opens whatever the save returned.
void KondateCommands::onCommandKondateListClick()
{
    if (!m_session->slot().date.isValid()) {
        MsgCritical(QStringLiteral("日付を入力して下さい"), QStringLiteral("献立リストエラー"));
        return;
    }
    if (m_session->dishCount() != 0)
        m_editor->SaveKyusyoku();
    openScreenOrPlaceholder(screens::FormKondateList);
}

// Nothing happens unless the save succeeds. When the question reports headCountRefused the
// head-count field gets focus instead of asking; with no question nothing more is done.
void KondateCommands::onCommandSosuHenkoClick()
{
    if (m_editor->SaveKyusyoku()) {
        const KondateEditorLink::SlotTexts t = m_editor->slotTexts();
        Notices notices;
        const auto question = m_session->headCountQuestion(t.day, t.bumon, t.syokusyu, t.syokuji, &notices);
        showNotices(notices);
        if (question && question->headCountRefused) {
            m_slotBar->focusHeadCount();
        } else if (question && MsgYesNo(question->text, question->title) == vbYes) {
            m_session->changeHeadCount(&notices);
            showNotices(notices);
        }
    }
    m_bar->unmark(DishCommandBar::SosuHenko);
}

// Whatever the answer, the mark is cleared and the meal reopened, with those notices shown after
// the deletion's.
void KondateCommands::onCommandSyokubetuDelClick()
{
    const KondateEditorLink::SlotTexts t = m_editor->slotTexts();
    Notices notices;
    const auto question = m_session->deleteMealsQuestion(t.day, t.bumon, t.syokusyu, t.syokuji, &notices);
    showNotices(notices);
    if (question && MsgYesNo(question->text, question->title) == vbYes) {
        Notices deleted;
        m_session->deleteMeals(&deleted);
        showNotices(deleted);
    }
    m_bar->unmark(DishCommandBar::SyokubetuDel);
    Notices reopened;
    m_session->reopenMeal(&reopened);
    showNotices(reopened);
}

// The editor's 追加 handler runs before the save; the contents screen opens with the session's mode
// only when the save succeeds.
void KondateCommands::onCommandMokujiClick()
{
    if (m_session->tuikaMode() == 1)
        m_editor->onCommandTuikaClick();
    if (!m_editor->SaveKyusyoku())
        return;
    openScreenOrPlaceholder(screens::FormKondateMokuji, {qint16(m_session->mode())});
}

// The list screen opens first, then the editor redraws with ShowKyusyoku.
void KondateCommands::onCmdSyokubetuClick()
{
    openScreenOrPlaceholder(screens::FormKondateItiran, {qint16(m_session->mode())});
    m_editor->ShowKyusyoku();
}

// found tells whether the procedure exists; only when it does not is the placeholder shown.
void KondateCommands::onCommandSyokubetuCopyClick()
{
    bool found = false;
    callProcedure(procs::FormKondateSyokusyuCopy_SyokubetuCopyShow, {}, &found);
    if (!found)
        showPlaceholderScreen(procs::FormKondateSyokusyuCopy_SyokubetuCopyShow);
}

void KondateCommands::onCmdSousuClick()
{
    openScreenOrPlaceholder(screens::FormKondateSousu);
}

void KondateCommands::onCmdInputClick()
{
    openScreenOrPlaceholder(screens::FormKondateInput, {qint16(m_session->mode())});
}

// The session is asked first, then the dish is saved, then both counts must be whole numbers
// within wholeNumber's 0..9999 and not 0. Example: 食数 "0" or a head count "abc" → the 食数 message
// and no window. The mark is cleared only when makeEiyoKeisan refuses.
void KondateCommands::onCommandEiyoKeisanClick()
{
    Notices notices;
    const bool made = m_session->makeEiyoKeisan(&notices);
    showNotices(notices);
    if (!made) {
        m_bar->unmark(DishCommandBar::EiyoKeisan);
        return;
    }
    if (!m_editor->SaveKyusyoku())
        return;
    const kondate::DishInput &dish = m_session->dish();
    const auto syokusu = kondate::wholeNumber(dish.syokusuText, 0, 9999);
    const auto sosu = kondate::wholeNumber(m_session->headCount(), 0, 9999);
    if (!syokusu || !sosu || *syokusu == 0 || *sosu == 0) {
        MsgCritical(QStringLiteral("食数を入力して下さい．"), QStringLiteral("栄養計算エラー"));
        return;
    }
    // A modal window on the stack, alive until showModal returns; the header carries the texts as
    // shown.
    FormEiyoKeisan window(m_editor);
    FormEiyoKeisan::Header h;
    h.sosu = m_session->headCount();
    h.syokusu = dish.syokusuText;
    const KondateEditorLink::SlotTexts t = m_editor->slotTexts();
    h.hiduke = t.day;
    h.syokusyu = t.syokusyu;
    h.syokuji = t.syokuji;
    h.kondateMei = dish.name;
    window.setHeader(h);
    window.showModal();
}

void KondateCommands::onCmdOutPutClick()
{
    openScreenOrPlaceholder(screens::FormKondateOut);
}

void KondateCommands::onCommandCardCopyClick()
{
    // Needs a dish name and at least one line; the mark is cleared only when the copy window
    // opens.
    if (!m_session->dish().name.isEmpty() && !m_session->lines().isEmpty()) {
        m_bar->unmark(DishCommandBar::CardCopy);
        FormKondateCopy::Show(m_editor);
    } else {
        MsgCritical(QStringLiteral("献立名と食品名を入力して下さい．"), QStringLiteral("ｶｰﾄﾞ複写エラー"));
    }
}
