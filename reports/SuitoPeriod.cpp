/*
 * Works out the periods the ledger screen offers. In served mode it reads the newest 実施 date of 給食
 * and offers the one period that holds it. In planned mode it reads the plan row and offers each
 * period planperiod::offeredPeriods gives. Each option's end comes from planperiod::periodEnd of
 * its start. A failed statement returns at once with the default status Error and the error
 * filled.
 */
#include "reports/SuitoPeriod.h"

#include "base/Format.h"
#include "db/DatabaseValues.h"
#include "db/PlanPeriod.h"

namespace suito {

namespace {

PeriodOption optionOf(const QString &caption, const QDate &start)
{
    return {caption, start, planperiod::periodEnd(start)};
}

} // namespace

PeriodOffer suitoPeriodOffer(qint16 kondateMode)
{
    PeriodOffer offer;
    if (kondateMode != 1) {
        // Served: the period of the newest served day.
        const QVariant newest = db::scalar(QStringLiteral("SELECT MAX(月日) FROM 給食 WHERE 区 = ?"),
                                           {QStringLiteral("実施")}, &offer.error);
        if (offer.error.isError())
            return offer;
        const QDate d = fromDbDate(newest);
        // A newest value that gives no valid date is not an error: it reports NoServedMeal with no
        // options.
        if (!d.isValid()) {
            offer.status = OfferStatus::NoServedMeal;
            return offer;
        }
        const QDate start = planperiod::periodStart(d);
        offer.options << optionOf(planperiod::periodCaption(d.month(), planperiod::junOfDay(d.day())), start);
        offer.status = OfferStatus::Ok;
        return offer;
    }

    planperiod::PlanRow row;
    switch (planperiod::readPlanRow(&row, &offer.error)) {
    case planperiod::ReadStatus::Missing:
        offer.status = OfferStatus::NoPlanRow;
        return offer;
    case planperiod::ReadStatus::Invalid:
        // The status stays Error; the message built here, with code 0, names the year and month
        // read from the plan row.
        offer.error = DbError{0, QStringLiteral("処理年月が正しくありません（%1年%2月）。").arg(row.year).arg(row.month)};
        return offer;
    // readPlanRow has already filled offer.error, and the status keeps its default Error.
    case planperiod::ReadStatus::Error:
        return offer;
    case planperiod::ReadStatus::Ok:
        break;
    }
    for (const planperiod::OfferedPeriod &p : planperiod::offeredPeriods(row))
        offer.options << optionOf(p.caption, p.start);
    offer.status = OfferStatus::Ok;
    return offer;
}

QString periodLabel(const PeriodOption &option)
{
    return Format(option.start, QStringLiteral("m月d日")) + QStringLiteral(" - ")
           + Format(option.end, QStringLiteral("m月d日"));
}

} // namespace suito
