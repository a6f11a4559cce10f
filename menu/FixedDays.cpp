/*
 * Counts the 給食 rows marked 固定 on one day with a bound COUNT query. On a database error the count
 * is left untouched and the error is passed back.
 */
#include "menu/FixedDays.h"

#include "db/DatabaseValues.h"

namespace fixeddays {

bool countFixedMeals(const QDate &day, int *count, DbError *err)
{
    DbError e;
    const QVariant n = db::scalar(QStringLiteral("SELECT Count(ID) AS 給食数 FROM 給食 WHERE 月日 = ? AND 区 = ?"),
                                  {toDbDate(day), QStringLiteral("固定")}, &e);
    if (e.isError()) {
        if (err)
            *err = e;
        return false;
    }
    *count = n.toInt();
    return true;
}

} // namespace fixeddays
