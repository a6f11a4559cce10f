/*
 * Reads the current plan period and the newest 保留 and 実施 meal periods into StatusLineTexts.
 * ShowSyoriTuki then copies the plan into g_YoteiNen and g_YoteiTuki and hands the texts to the
 * view set by setStatusLineView. readStatusLine does all the database work and stops at the first
 * failing query. ShowSyoriTuki acts only after it succeeds, so a failure leaves the globals and
 * the view untouched.
 */
#include "platform/StatusLine.h"

#include "platform/Format.h"
#include "platform/Globals.h"

namespace {
StatusLineView &view()
{
    // Empty until setStatusLineView assigns one; ShowSyoriTuki skips the call while it tests
    // false.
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
    // Max() over no rows gives NULL, so a state with no meals yields nullopt, not an error.
    if (newest.isNull() || !date.isValid())
        *out = std::nullopt;
    else
        *out = periodTextOfDate(date);
    return true;
}
} // namespace

QString fullWidthNumber(int number)
{
    return toFullWidth(QString::number(number));
}

QString periodTextOfDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    const int day = date.day();
    // Days 1–10 give 上旬, 11–20 give 中旬 and 21 onward give 下旬; month 3, day 15 yields
    // fullWidthNumber(3) + "月中旬".
    const QString part = day <= 10 ? QStringLiteral("月上旬")
                         : day <= 20 ? QStringLiteral("月中旬")
                                     : QStringLiteral("月下旬");
    return fullWidthNumber(date.month()) + part;
}

bool readStatusLine(StatusLineTexts *out, DbError *err)
{
    StatusLineTexts t;
    DbError e;
    auto q = db::select(QStringLiteral("SELECT * From 現在予定処理月 WHERE ID = 1;"), {}, &e);
    if (!q) {
        if (err)
            *err = e;
        return false;
    }
    if (q->next()) {
        const QVariant monthValue = q->value(QStringLiteral("現在予定処理月"));
        bool ok = false;
        // A null, non-numeric or out-of-range month such as 13 ends as BadMonth; with no row at
        // all, t.plan keeps the value StatusLineTexts starts with.
        const int month = monthValue.isNull() ? 0 : monthValue.toInt(&ok);
        if (ok && month >= 1 && month <= 12) {
            t.plan = StatusLineTexts::Plan::Valid;
            t.planYear = qint16(q->value(QStringLiteral("現在予定処理年")).toInt());
            t.planMonth = qint16(month);
            const QVariant jun = q->value(QStringLiteral("現在予定処理旬"));
            const QString junText = jun.isNull() ? QString() : jun.toString();
            // Any other 旬 text leaves planText empty while the plan stays Valid.
            if (junText == QStringLiteral("上旬") || junText == QStringLiteral("中旬")
                || junText == QStringLiteral("下旬"))
                t.planText = fullWidthNumber(month) + QStringLiteral("月") + junText;
        } else {
            t.plan = StatusLineTexts::Plan::BadMonth;
        }
    }
    // Releases the select before the two further queries run.
    q.reset();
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
    // No row leaves the globals as they were, unlike BadMonth, which clears them.
    case StatusLineTexts::Plan::NoRow:
        break;
    }
    if (view())
        view()(t);
    return true;
}
