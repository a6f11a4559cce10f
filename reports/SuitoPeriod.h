#pragma once
// The ten-day periods the ledger screen offers: in planned mode the current
// plan period of 現在予定処理月 and the next two, in served mode the period
// that holds the newest served day. No widgets.

#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

namespace suito {

struct PeriodOption {
    QString caption;  // "４月上旬", "１２月下旬"
    QDate start;
    QDate end;
};

enum class OfferStatus {
    Ok,
    NoPlanRow,     // no row ID 1 in 現在予定処理月
    NoServedMeal,  // served mode and no "実施" meal at all
    Error          // the statement failed or the plan row is unusable (error filled)
};

struct PeriodOffer {
    OfferStatus status = OfferStatus::Error;
    QList<PeriodOption> options;  // three in planned mode, one in served mode
    DbError error;
};

// kondateMode 1 = planned offer, any other value = served offer.
PeriodOffer suitoPeriodOffer(qint16 kondateMode);

// The period text of the screen's label: "4月1日 - 4月10日".
QString periodLabel(const PeriodOption &option);

} // namespace suito
