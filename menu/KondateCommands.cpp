#include "menu/KondateCommands.h"

#include "menu/DishCommandBar.h"
#include "menu/DishFields.h"
#include "menu/EiyoKeisan.h"
#include "menu/FormEiyoKeisan.h"
#include "menu/FormKondate.h"
#include "menu/FormKondateCopy.h"
#include "menu/IngredientGrid.h"
#include "menu/KondateData.h"
#include "menu/MealSlotBar.h"
#include "platform/Globals.h"
#include "platform/ScreenNames.h"
#include "platform/Screens.h"
#include "platform/WinLib.h"

#include <QLabel>

KondateCommands::KondateCommands(FormKondate *editor, const Panels &panels) : m_editor(editor), m_p(panels) {}

void KondateCommands::onCommandKondateDelClick()
{
    if (m_editor->TuikaMode() == 1) {
        MsgCritical(QStringLiteral("追加モードを解除してください．"), QStringLiteral("操作エラー"));
    } else if (!m_p.kondateId->text().isEmpty()) {
        m_editor->HideTabList();
        if (MsgYesNo(QStringLiteral("〔") + m_p.dish->name() + QStringLiteral("〕を削除してもよろしいですか？"),
                     QStringLiteral("給食の削除"))
            == vbYes) {
            bool found = false;
            DbError err;
            if (!kondate::deleteDish(m_p.kondateId->text().toInt(), &found, &err)) {
                showDbError(QStringLiteral("献立を削除できませんでした。"), err);
            } else if (!found) {
                // Deleted meanwhile by another screen: show the slot as it is.
                m_editor->ShowKyusyoku();
            } else {
                m_editor->ClearKondate();
                m_editor->reopenMeal();
                m_p.kondateId->clear();
            }
        }
    }
    m_p.commands->unmark(DishCommandBar::KondateDel);
}

void KondateCommands::onCommandKondateListClick()
{
    if (!m_editor->slotDate().isValid()) {
        MsgCritical(QStringLiteral("日付を入力して下さい"), QStringLiteral("献立リストエラー"));
        return;
    }
    if (!m_p.slotBar->dishCount().isEmpty() && m_p.slotBar->dishCount().toInt() != 0)
        m_editor->SaveKyusyoku();
    openScreenOrPlaceholder(screens::FormKondateList);
}

void KondateCommands::onCommandSosuHenkoClick()
{
    const kondate::Slot s = m_editor->slot();
    if (m_editor->SaveKyusyoku() && s.complete) {
        const FormKondate::SlotTexts t = m_editor->slotTexts();
        // The head count is checked before anything is written.
        const auto sosu = kondate::wholeNumber(m_p.slotBar->headCount(), 0, 9999);
        DbError err;
        const int meals = kondate::countSlotMeals(s, g_KondateMode, &err);
        if (err.isError()) {
            showDbError(QStringLiteral("献立を読めませんでした。"), err);
        } else if (meals == 0) {
            MsgCritical(kondate::stateOfMode(g_KondateMode) + QStringLiteral("献立がないため変更できませんでした．"),
                        QStringLiteral("変更エラー"));
        } else if (!sosu) {
            MsgCritical(QStringLiteral("総数を入力して下さい．"), QStringLiteral("総数エラー"));
            m_p.slotBar->focusHeadCount();
        } else if (MsgYesNo(QStringLiteral("〔%1〕〔%2〕〔%3〕〔%4〕の食数を〔%5〕に変更します\n\rよろしいですか？")
                                .arg(t.day, t.bumon, t.syokusyu, t.syokuji, m_p.slotBar->headCount()),
                            QStringLiteral("食数の変更"))
                   == vbYes) {
            if (!kondate::changeHeadCount(s, g_KondateMode, *sosu, &err))
                showDbError(QStringLiteral("食数を変更できませんでした。"), err);
            m_editor->LoadKyusyoku();
        }
    }
    m_p.commands->unmark(DishCommandBar::SosuHenko);
}

void KondateCommands::onCommandSyokubetuDelClick()
{
    const kondate::Slot s = m_editor->slot();
    if (s.complete) {
        const FormKondate::SlotTexts t = m_editor->slotTexts();
        DbError err;
        const int meals = kondate::countSlotMeals(s, g_KondateMode, &err);
        if (err.isError()) {
            showDbError(QStringLiteral("献立を読めませんでした。"), err);
        } else if (meals > 0
                   && MsgYesNo(QStringLiteral("〔%1〕〔%2〕〔%3〕〔%4〕を削除します\n\rよろしいですか？")
                                   .arg(t.day, t.bumon, t.syokusyu, t.syokuji),
                               kondate::stateOfMode(g_KondateMode) + QStringLiteral("献立の食別削除"))
                          == vbYes) {
            if (!kondate::deleteMeals(s, g_KondateMode, &err))
                showDbError(QStringLiteral("食別削除できませんでした。"), err);
            else
                m_editor->ClearKondate();
        }
    }
    m_p.commands->unmark(DishCommandBar::SyokubetuDel);
    m_editor->reopenMeal();
}

void KondateCommands::onCommandMokujiClick()
{
    if (m_editor->TuikaMode() == 1)
        m_editor->onCommandTuikaClick();
    if (!m_editor->SaveKyusyoku())
        return;
    openScreenOrPlaceholder(screens::FormKondateMokuji);
}

void KondateCommands::onCmdSyokubetuClick()
{
    openScreenOrPlaceholder(screens::FormKondateItiran);
    m_editor->Redraw();
}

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
    openScreenOrPlaceholder(screens::FormKondateInput);
}

bool KondateCommands::MakeEiyoKeisan()
{
    bool written = false;
    DbError err;
    if (!eiyo::EiyoTableSet(m_p.lines->lines(), &written, &err)) {
        showDbError(QStringLiteral("栄養計算の表を作れませんでした。"), err);
        return false;
    }
    return written;
}

void KondateCommands::onCommandEiyoKeisanClick()
{
    if (!MakeEiyoKeisan()) {
        m_p.commands->unmark(DishCommandBar::EiyoKeisan);
        return;
    }
    if (!m_editor->SaveKyusyoku())
        return;
    const auto syokusu = kondate::wholeNumber(m_p.dish->servings(), 0, 9999);
    const auto sosu = kondate::wholeNumber(m_p.slotBar->headCount(), 0, 9999);
    if (!syokusu || !sosu || *syokusu == 0 || *sosu == 0) {
        MsgCritical(QStringLiteral("食数を入力して下さい．"), QStringLiteral("栄養計算エラー"));
        return;
    }
    FormEiyoKeisan window(m_editor);
    FormEiyoKeisan::Header h;
    h.sosu = m_p.slotBar->headCount();
    h.syokusu = m_p.dish->servings();
    const FormKondate::SlotTexts t = m_editor->slotTexts();
    h.hiduke = t.day;
    h.syokusyu = t.syokusyu;
    h.syokuji = t.syokuji;
    h.kondateMei = m_p.dish->name();
    window.setHeader(h);
    window.showModal();
}

void KondateCommands::onCmdOutPutClick()
{
    openScreenOrPlaceholder(screens::FormKondateOut);
}

void KondateCommands::onCommandCardCopyClick()
{
    if (!m_p.dish->name().isEmpty() && !m_p.lines->lines().isEmpty()) {
        m_p.commands->unmark(DishCommandBar::CardCopy);
        FormKondateCopy::Show(m_editor);
    } else {
        MsgCritical(QStringLiteral("献立名と食品名を入力して下さい．"), QStringLiteral("ｶｰﾄﾞ複写エラー"));
    }
}
