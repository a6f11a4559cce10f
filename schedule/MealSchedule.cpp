/*
 * Runs the meal-schedule commands the main menu calls. Each command reads and writes through the
 * schedule:: functions of MealRegistration.h, reports a database error with showDbError and a
 * refusal with MsgCritical, and shows its completion notice only after its write succeeded. The
 * planned registration checks the plan row, refuses while any meal is "保留", holds the period's
 * "予定" meals and then purges old meals through KoteiDataSeiri. The served registration turns "実施"
 * meals into "固定". CmdKurikosi_Click counts, asks and purges under a busy window, and
 * registerScheduleProcedures binds these commands and the schedule's screens to their names.
 */
#include "schedule/MealSchedule.h"

#include "schedule/FormKondateItiran.h"
#include "schedule/FormKondateMokuji.h"
#include "schedule/FormKondateSousu.h"
#include "schedule/FormKondateSyokubetuExec.h"
#include "schedule/FormKondateSyokusyuCopy.h"
#include "schedule/FormSyokuBetuCopy.h"
#include "schedule/MealRegistration.h"

#include "db/PlanPeriod.h"
#include "ui/BusyWindow.h"
#include "ui/LongWork.h"
#include "ui/ScreenArgs.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/StatusLine.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QLabel>

namespace {

// The one refusal box for a plan row that is missing or unusable, shared by readUsablePlanRow and
// YoteiTukiNext.
void showPlanRowRefusal()
{
    MsgCritical(planperiod::planRowMissingText(), planperiod::planRowMissingTitle());
}

// Reads the plan row for a change; reports and returns false when it cannot
// be used.
bool readUsablePlanRow(planperiod::PlanRow *row)
{
    // Error is reported with the engine's message; Missing and Invalid fall out of the switch to
    // the common refusal box below it.
    DbError err;
    switch (planperiod::readCheckedPlanRow(row, &err)) {
    case planperiod::ReadStatus::Ok:
        return true;
    case planperiod::ReadStatus::Error:
        showDbError(QStringLiteral("処理月を読めませんでした．"), err);
        return false;
    case planperiod::ReadStatus::Missing:
    case planperiod::ReadStatus::Invalid:
        break;
    }
    showPlanRowRefusal();
    return false;
}

// A failed refresh is reported, but it neither stops nor undoes the write that came before it.
void refreshStatusLine()
{
    DbError err;
    if (!ShowSyoriTuki(&err))
        showDbError(QStringLiteral("処理月の表示を更新できませんでした．"), err);
}

void registerPlanned()
{
    planperiod::PlanRow row;
    if (!readUsablePlanRow(&row))
        return;
    // The 旬 that starts at the plan row's start gives the inclusive bounds first and last of the
    // "予定" meals that holdPlannedMeals moves.
    const QList<QDate> days = planperiod::daysOfPeriod(row.start());
    const QDate first = days.first();
    const QDate last = days.last();

    DbError err;
    const int held = schedule::countMealsInState(QStringLiteral("保留"), &err);
    if (held < 0) {
        showDbError(QStringLiteral("保留中の献立を読めませんでした．"), err);
        return;
    }
    // Any "保留" meal blocks the registration, so a new hold is never mixed with an earlier one that
    // is still waiting.
    if (held > 0) {
        MsgCritical(QStringLiteral("保留中のデータがあるため登録できません．"), QStringLiteral("登録エラー"));
        return;
    }

    const int registered = schedule::holdPlannedMeals(first, last, &err);
    if (registered < 0) {
        showDbError(QStringLiteral("予定献立の登録中にエラーが発生しました．"), err);
        return;
    }

    // Only a registration that held at least one meal refreshes the status line and purges;
    // KoteiDataSeiri has already reported its own failure, so the completion notice is skipped
    // then.
    if (registered > 0) {
        refreshStatusLine();
        if (!KoteiDataSeiri())
            return;
        MsgCritical(QStringLiteral("予定献立の登録が完了しました．"), QStringLiteral("献立登録"));
        return;
    }

    // Nothing planned in the plan period: held meals were refused above, so
    // only served meals can be in work.
    const int served = schedule::countMealsInState(QStringLiteral("実施"), &err);
    if (served < 0) {
        showDbError(QStringLiteral("実施献立を読めませんでした．"), err);
        return;
    }
    // Served meals still in work mean there is nothing to register, and the period is not offered
    // for advancing.
    if (served > 0) {
        MsgCritical(QStringLiteral("登録するデータがありません．"), QStringLiteral("登録エラー"));
        return;
    }
    // With no meal in any of the three states, the user may advance the period straight away;
    // YoteiTukiNext reports its own errors.
    if (MsgYesNo(QStringLiteral("〔予定〕〔保留〕〔実施〕がありません．処理月を更新しますか？"),
                 QStringLiteral("予定献立登録"))
        == vbYes)
        YoteiTukiNext();
}

void registerServed()
{
    DbError err;
    const int served = schedule::fixServedMeals(&err);
    if (served < 0) {
        showDbError(QStringLiteral("実施献立の登録中にエラーが発生しました．"), err);
        return;
    }
    if (served == 0) {
        MsgCritical(QStringLiteral("実施献立のデータが見つかりません．"), QStringLiteral("献立エラー"));
        return;
    }
    refreshStatusLine();
    MsgCritical(QStringLiteral("実施献立の登録が完了しました．"), QStringLiteral("献立登録"));
}

} // namespace

// Missing leaves advanced false but still refreshes the status line; Invalid and Error return
// before the refresh.
bool YoteiTukiNext()
{
    DbError err;
    bool advanced = false;
    switch (schedule::advancePlanPeriod(&err)) {
    case planperiod::ReadStatus::Ok:
        advanced = true;
        break;
    case planperiod::ReadStatus::Missing:
        break;
    case planperiod::ReadStatus::Invalid:
        showPlanRowRefusal();
        return false;
    case planperiod::ReadStatus::Error:
        showDbError(QStringLiteral("処理月を更新できませんでした．"), err);
        return false;
    }
    refreshStatusLine();
    return advanced;
}

bool KoteiDataSeiri()
{
    QDate newest;
    DbError err;
    // The purge runs only after newestFixedDate succeeded, because of the short-circuit; both
    // steps share err, so the message carries whichever step failed.
    if (!schedule::newestFixedDate(&newest, &err) || !schedule::purgeMealsBefore(schedule::koteiCutoff(newest), &err)) {
        showDbError(QStringLiteral("古い給食データの整理中にエラーが発生しました．"), err);
        return false;
    }
    return true;
}

// The kind is compared as exact text: only "予定" and "実施" lead anywhere.
void KondateTouroku(const QString &kind)
{
    if (kind == QStringLiteral("予定"))
        registerPlanned();
    else if (kind == QStringLiteral("実施"))
        registerServed();
}

// Each check stops with its own message: a read error, no "固定" meal, a count error, nothing older
// than the cutoff, or the user's No.
void CmdKurikosi_Click()
{
    const QString title = QStringLiteral("更新エラー");
    QDate newest;
    DbError err;
    if (!schedule::newestFixedDate(&newest, &err)) {
        showDbError(QStringLiteral("固定になっている給食データを読めませんでした．"), err);
        return;
    }
    if (!newest.isValid()) {
        MsgCritical(QStringLiteral("固定になっている給食データが見つかりませんでした．"), title);
        return;
    }
    // The first of the newest fixed meal's month, one year back: a newest meal in March of year Y
    // gives 1 March of Y-1.
    const QDate cutoff = schedule::kurikosiCutoff(newest);
    const int old = schedule::countMealsBefore(cutoff, &err);
    if (old < 0) {
        showDbError(QStringLiteral("給食データを読めませんでした．"), err);
        return;
    }
    if (old == 0) {
        MsgCritical(QStringLiteral("１年前の給食データが見つかりませんでした．"), title);
        return;
    }
    // The cutoff itself survives (only meals before it go), so the question names the day before
    // it; a 1 March cutoff names the last day of February.
    const QString lastDeleted = cutoff.addDays(-1).toString(QStringLiteral("yyyy年M月d日"));
    if (MsgYesNo(QStringLiteral("実施した献立を") + lastDeleted
                     + QStringLiteral("以前（１年以前の固定データ）のデータを消去します．\n\rよろしいですか？"),
                 QStringLiteral("更新処理"))
        != vbYes)
        return;

    // The purge lets window events run: the program's end waits for it.
    const LongWork work(QStringLiteral("給食データ更新"));
    // processEvents lets the busy window paint before the purge starts; the window is unloaded
    // whatever the outcome, and only then is an error reported.
    formAbout *busy = formAbout::instance();
    busy->LabelMsg->setText(QStringLiteral("データの整理・更新中です．．．\n\r\n\rしばらくお待ち下さい．"));
    busy->showBusy();
    QApplication::processEvents();
    const bool ok = schedule::purgeMealsBefore(cutoff, &err);
    formAbout::unload();
    if (!ok)
        showDbError(QStringLiteral("給食データの整理中にエラーが発生しました．"), err);
}

void registerScheduleProcedures()
{
    // A call without arguments passes an empty kind, which KondateTouroku ignores.
    registerProcedure(procs::KondateTouroku, [](const QVariantList &args) {
        KondateTouroku(args.isEmpty() ? QString() : args.first().toString());
        return QVariant();
    });
    registerProcedure(procs::CmdKurikosi_Click, [](const QVariantList &) {
        CmdKurikosi_Click();
        return QVariant();
    });
    registerKondateMokuji();
    registerKondateSyokusyuCopy();
    registerKondateSyokubetuExec();
    registerScreen(screens::FormKondateItiran, [](const QVariantList &list) {
        // The list screen takes the first argument, read as a 16-bit integer through ScreenArgs.
        FormKondateItiran::showModal(ScreenArgs(screens::FormKondateItiran, list).int16(0));
    });
    registerScreen(screens::FormKondateSousu, [](const QVariantList &) { FormKondateSousu::KondateSousu(); });
    registerScreen(screens::FormSyokuBetuCopy, [](const QVariantList &) { FormSyokuBetuCopy::Open(); });
}
