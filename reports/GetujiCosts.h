#pragma once
// The data of the monthly print screen, without widgets: the months with
// closed meals, the diet kinds served in a month with their stored meal
// costs (給食費), the check of a typed cost, and the writes of 給食費.

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace getuji {

struct ClosedMonth {
    int year = 0;
    int month = 0;
};

// Months with closed meals (区 "固定"), newest first.
std::optional<QList<ClosedMonth>> closedMonths(DbError *err = nullptr);

// The month in the era, full width: 2003/4 gives "平成１５年４月".
QString eraMonthText(int year, int month);

struct CostRow {
    qint32 bumonId = 0;
    qint32 kindId = 0;
    QString bumonName;
    QString kindName;
    QVariant cost;   // the stored 給食費, Null when there is no row
};

// Every department's diet kinds (of 食種) with a closed meal in the month,
// once each, by department and diet kind, with the month's stored costs.
std::optional<QList<CostRow>> monthCostRows(int year, int month, DbError *err = nullptr);

// A stored cost as the grid shows it after a refill: "#,###" (0 and Null empty).
QString storedCostText(const QVariant &cost);

// A typed cost: a blank text is accepted as it is and saved as 0; a whole
// number of at most 5 digits (thousands separators allowed) is shown with
// "#,##0"; anything else is refused.
struct CostEntry {
    bool accepted = false;
    QString display;  // the cell text after the edit
    qint32 value = 0; // what is saved
};
CostEntry checkCostText(const QString &text);
inline constexpr int kCostMaxLength = 5;

// Saves one cost: the triple's rows are deleted and one row inserted, in one
// transaction (an upgraded file may lack the unique index). On failure the
// stored value stays and err says why.
bool saveCost(qint32 bumonId, qint32 kindId, qint32 monthKey, qint32 cost, DbError *err = nullptr);

// Adds a cost row of 0 for every (department, diet kind) of the list that
// has none for the month, in one transaction.
bool addMissingCosts(const QList<CostRow> &rows, qint32 monthKey, DbError *err = nullptr);

} // namespace getuji
