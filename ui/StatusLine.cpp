/*
 * Builds the main window's status line from the plan row and the newest meal date of the "保留" and
 * "実施" states, then hands the texts to a registered view. readStatusLine collects everything into
 * a StatusLineTexts. ShowSyoriTuki uses it to update g_YoteiNen and g_YoteiTuki and then calls the
 * view. The view is a function-local static that setStatusLineView replaces. A failed statement
 * returns false before any global or the view is touched.
 */
#include "ui/StatusLine.h"

#include "base/Globals.h"
#include "db/DatabaseValues.h"
#include "db/PlanPeriod.h"

namespace {
StatusLineView &view()
{
    static StatusLineView v;
    return v;
}

// The newest 月日 of the meals in one state, as a period text.
bool newestPeriod(const QString &state, std::optional<QString> *out, DbError *err)
{
    DbError e;
    const QVariant newest = db::scalar(
        QStringLiteral("SELECT Max(給食.月日) AS 月日の最大 FROM 給食 WHERE 区 = ?;"), {state}, &e);
    if (e.isError()) {
        if (err)
            *err = e;
        return false;
    }
    const QDate date = fromDbDate(newest);
    // A Null maximum (no meals in that state) gives no value, which hides that pair, and still
    // counts as success.
    if (newest.isNull() || !date.isValid())
        *out = std::nullopt;
    else
        *out = periodTextOfDate(date);
    return true;
}
} // namespace

bool readStatusLine(StatusLineTexts *out, DbError *err)
{
    StatusLineTexts t;
    DbError e;
    planperiod::PlanRow row;
    switch (planperiod::readPlanRow(&row, &e)) {
    case planperiod::ReadStatus::Error:
        if (err)
            *err = e;
        return false;
    case planperiod::ReadStatus::Missing:
        break;
    case planperiod::ReadStatus::Ok:
    // Invalid is handled like Ok, so a stored month of 1 to 12 is still shown.
    case planperiod::ReadStatus::Invalid:
        // Only the month decides; the year is shown as stored.
        if (row.month >= 1 && row.month <= 12) {
            t.plan = StatusLineTexts::Plan::Valid;
            t.planYear = qint16(row.year);
            t.planMonth = qint16(row.month);
            if (planperiod::isJunText(row.junText))
                t.planText = planperiod::periodCaption(row.month, planperiod::junOfText(row.junText));
        } else {
            t.plan = StatusLineTexts::Plan::BadMonth;
        }
        break;
    }
    if (!newestPeriod(QStringLiteral("保留"), &t.horyuText, err))
        return false;
    if (!newestPeriod(QStringLiteral("実施"), &t.jissiText, err))
        return false;
    *out = t;
    return true;
}

void setStatusLineView(StatusLineView v)
{
    view() = std::move(v);
}

bool ShowSyoriTuki(DbError *err)
{
    StatusLineTexts t;
    if (!readStatusLine(&t, err))
        return false;
    switch (t.plan) {
    case StatusLineTexts::Plan::Valid:
        g_YoteiNen = t.planYear;
        g_YoteiTuki = t.planMonth;
        break;
    case StatusLineTexts::Plan::BadMonth:
        g_YoteiNen = 0;
        g_YoteiTuki = 0;
        break;
    case StatusLineTexts::Plan::NoRow:
        break;
    }
    // An empty function means no view is registered, but the globals are already updated.
    if (view())
        view()(t);
    return true;
}
