// The command bar's commands of the menu editor's session: the dish steps,
// 献立追加, カード表示, and the dish and meal commands with their questions
// and the windows they open (asked of the session's KondateUser).

#include "menu/KondateSession.h"

#include "ui/ScreenNames.h"

namespace {
Notice critical(const QString &text, const QString &title)
{
    return Notice{Notice::Icon::Critical, text, title};
}
} // namespace

void KondateSession::run(KondateCommand::Command command)
{
    using C = KondateCommand;
    switch (command) {
    case C::First:
    case C::Previous:
    case C::Next:
    case C::Last: step(command); return;
    case C::Tuika: toggleTuika(); return;
    case C::KondateSel: showCards(); return;
    case C::KondateDel: deleteDishAsked(); return;
    case C::KondateList: openDishList(); return;
    case C::Mokuji: openMokuji(); return;
    case C::SyokubetuDel: deleteMealsAsked(); return;
    case C::Syokubetu:
        if (m_user)
            m_user->openScreen(screens::FormKondateItiran, {qint16(m_mode)});
        ShowKyusyoku();
        return;
    case C::Input:
        if (m_user)
            m_user->openScreen(screens::FormKondateInput, {qint16(m_mode)});
        return;
    case C::OutPut:
        if (m_user)
            m_user->openScreen(screens::FormKondateOut, {});
        return;
    case C::EiyoKeisan: showEiyoKeisan(); return;
    case C::SosuHenko: changeHeadCountAsked(); return;
    case C::SyokubetuCopy:
        if (m_user)
            m_user->runProcedure(procs::FormKondateSyokusyuCopy_SyokubetuCopyShow);
        return;
    case C::Sousu:
        if (m_user)
            m_user->openScreen(screens::FormKondateSousu, {});
        return;
    case C::CardCopy: registerCard(); return;
    case C::CommandCount: return;
    }
}

// The stepping buttons: in add mode the dish typed so far becomes a new
// dish and the fields clear for the next; otherwise the shown dish is saved
// and the step's dish shown.
void KondateSession::step(KondateCommand::Command command)
{
    if (m_tuikaMode == 1) {
        if (SaveKyusyoku())
            clear();
        return;
    }
    if (!SaveKyusyoku() || m_meal.rows().isEmpty())
        return;
    using Step = kondate::MealCursor::Step;
    using C = KondateCommand;
    stepDish(command == C::First ? Step::First
             : command == C::Previous ? Step::Previous
             : command == C::Next ? Step::Next
                                  : Step::Last);
    LoadKyusyoku();
}

// 献立追加: on, the fields clear for a new dish; off, a named dish typed in
// add mode is stored.
void KondateSession::toggleTuika()
{
    if (!CheckDate())
        return;
    if (m_tuikaMode != 1) {
        setTuikaMode(1);
        clear();
        focus(KondateUser::Focus::DishName);
    } else {
        setTuikaMode(0);
        if (!kondateId() && !m_dish.name.isEmpty())
            SaveKyusyoku();
    }
}

// カード表示: the card tab of the pickers, for a shown dish or in add mode.
void KondateSession::showCards()
{
    if (!CheckDate())
        return;
    if (kondateId() || m_tuikaMode == 1) {
        if (m_user)
            m_user->showCardPicker();
    } else {
        tell({critical(QStringLiteral("〔追加〕の場合は献立追加、〔修正〕の場合は修正する献立を表示させてください．"),
                       QStringLiteral("操作エラー"))});
        if (m_user)
            m_user->unmark(KondateCommand::KondateSel);
    }
}

// 献立削除: the shown dish, after asking; refused in add mode.
void KondateSession::deleteDishAsked()
{
    if (m_tuikaMode == 1) {
        tell({critical(QStringLiteral("追加モードを解除してください．"), QStringLiteral("操作エラー"))});
    } else if (kondateId()) {
        if (m_user)
            m_user->hidePickers();
        if (ask(QStringLiteral("〔") + m_dish.name + QStringLiteral("〕を削除してもよろしいですか？"),
                QStringLiteral("給食の削除"))) {
            Notices notices;
            deleteShownDish(&notices);
            tell(notices);
        }
    }
    if (m_user)
        m_user->unmark(KondateCommand::KondateDel);
}

// 献立リスト: the meal is saved when it has dishes, then the dish list opens.
void KondateSession::openDishList()
{
    if (!slot().date.isValid()) {
        tell({critical(QStringLiteral("日付を入力して下さい"), QStringLiteral("献立リストエラー"))});
        return;
    }
    if (m_dishCount != 0)
        SaveKyusyoku();
    if (m_user)
        m_user->openScreen(screens::FormKondateList, {});
}

// 総数変更: every dish of the slot gets the head count typed, after asking.
void KondateSession::changeHeadCountAsked()
{
    if (SaveKyusyoku()) {
        const SlotChoices::Texts t = m_slotChoices.texts();
        Notices notices;
        const auto question = headCountQuestion(t.day, t.bumon, t.syokusyu, t.syokuji, &notices);
        tell(notices);
        if (question && question->headCountRefused) {
            focus(KondateUser::Focus::HeadCount);
        } else if (question && ask(question->text, question->title)) {
            Notices changed;
            changeHeadCount(&changed);
            tell(changed);
        }
    }
    if (m_user)
        m_user->unmark(KondateCommand::SosuHenko);
}

// 食別削除: the slot's meals, after asking; the meal is read again.
void KondateSession::deleteMealsAsked()
{
    const SlotChoices::Texts t = m_slotChoices.texts();
    Notices notices;
    const auto question = deleteMealsQuestion(t.day, t.bumon, t.syokusyu, t.syokuji, &notices);
    tell(notices);
    if (question && ask(question->text, question->title)) {
        Notices deleted;
        deleteMeals(&deleted);
        tell(deleted);
    }
    if (m_user)
        m_user->unmark(KondateCommand::SyokubetuDel);
    Notices reopened;
    reopenMeal(&reopened);
    tell(reopened);
}

// 献立一覧: add mode ends and the dish is saved before the index opens.
void KondateSession::openMokuji()
{
    if (m_tuikaMode == 1)
        toggleTuika();
    if (!SaveKyusyoku())
        return;
    if (m_user)
        m_user->openScreen(screens::FormKondateMokuji, {qint16(m_mode)});
}

// 栄養計算: the 栄養計算 table from the lines, then the window of the saved
// dish (its servings and the head count needed).
void KondateSession::showEiyoKeisan()
{
    Notices notices;
    const bool made = makeEiyoKeisan(&notices);
    tell(notices);
    if (!made) {
        if (m_user)
            m_user->unmark(KondateCommand::EiyoKeisan);
        return;
    }
    if (!SaveKyusyoku())
        return;
    const auto syokusu = kondate::wholeNumber(m_dish.syokusuText, 0, 9999);
    const auto sosu = kondate::wholeNumber(m_headCount, 0, 9999);
    if (!syokusu || !sosu || *syokusu == 0 || *sosu == 0) {
        tell({critical(QStringLiteral("食数を入力して下さい．"), QStringLiteral("栄養計算エラー"))});
        return;
    }
    const SlotChoices::Texts t = m_slotChoices.texts();
    if (m_user)
        m_user->showEiyoKeisan({t.day, t.syokusyu, t.syokuji, m_dish.syokusuText, m_headCount, m_dish.name});
}

// カード登録: the dialog that registers the shown dish as a card, for a dish
// with a name and lines.
void KondateSession::registerCard()
{
    if (!m_dish.name.isEmpty() && !lines().isEmpty()) {
        if (m_user) {
            m_user->unmark(KondateCommand::CardCopy);
            m_user->showCardRegistration();
        }
    } else {
        tell({critical(QStringLiteral("献立名と食品名を入力して下さい．"), QStringLiteral("ｶｰﾄﾞ複写エラー"))});
    }
}
