#include "reports/GetujiCosts.h"

#include "base/Format.h"
#include "db/DatabasePrepared.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "reports/GetujiBuilder.h"

#include <QDate>
#include <QRegularExpression>

namespace getuji {

// The months are walked newest first on the index of state and date
// (給食_区月日部門種): each step seeks the latest closed meal dated before the
// first day of the month found last, so the list costs one seek a month
// however many meals the file keeps. A date that names no month (which this
// program never writes) is stepped over on its own and listed as a reading
// of every meal listed it (year and month Null); each step's bound is below
// the date it found, so no date holds the walk up.
std::optional<QList<ClosedMonth>> closedMonths(DbError *err)
{
    const QString closed = QStringLiteral("固定");
    auto q = db::select(QStringLiteral(
                            "WITH RECURSIVE months(latest) AS ("
                            " SELECT MAX(月日) FROM 給食 WHERE 区 = ?"
                            " UNION ALL"
                            " SELECT (SELECT MAX(月日) FROM 給食 WHERE 区 = ?"
                            " AND 月日 < min(coalesce(strftime('%Y-%m-01', latest), latest), latest))"
                            " FROM months WHERE latest IS NOT NULL)"
                            " SELECT DISTINCT CAST(strftime('%Y', latest) AS INTEGER) AS 年,"
                            " CAST(strftime('%m', latest) AS INTEGER) AS 月"
                            " FROM months WHERE latest IS NOT NULL ORDER BY 年 DESC, 月 DESC"),
                        {closed, closed}, err);
    if (!q)
        return std::nullopt;
    QList<ClosedMonth> months;
    while (q->next())
        months << ClosedMonth{q->value(0).toInt(), q->value(1).toInt()};
    return months;
}

QString eraMonthText(int year, int month)
{
    return toFullWidth(Format(QDate(year, month, 1), QStringLiteral("ggge年m月")));
}

std::optional<QList<CostRow>> monthCostRows(int year, int month, DbError *err)
{
    const QDate first(year, month, 1);
    // The department and diet kind of every closed meal of the month, read
    // once from the index of state and date, then their diet kinds: a
    // question per diet kind would read the month up to its first meal,
    // over and over.
    auto q = db::select(QStringLiteral(
                            "SELECT 食種.部門ID, 食種.種ID, 部門マスター.部門名, 食種.食種名, 給食費.給食費"
                            " FROM (SELECT DISTINCT 部門ID, 種ID FROM 給食 WHERE 区 = ? AND 月日 >= ? AND 月日 < ?) AS served"
                            " INNER JOIN 食種 ON 食種.部門ID = served.部門ID AND 食種.種ID = served.種ID"
                            " LEFT JOIN 部門マスター ON 食種.部門ID = 部門マスター.部門ID"
                            " LEFT JOIN 給食費 ON 給食費.部門ID = 食種.部門ID AND 給食費.食種ID = 食種.種ID AND 給食費.年月 = ?"
                            " GROUP BY 食種.部門ID, 食種.種ID ORDER BY 食種.部門ID, 食種.種ID"),
                        {QStringLiteral("固定"), toDbDate(first), toDbDate(first.addMonths(1)), monthKey(year, month)}, err);
    if (!q)
        return std::nullopt;
    QList<CostRow> rows;
    while (q->next())
        rows << CostRow{q->value(0).toInt(), q->value(1).toInt(), q->value(2).toString(), q->value(3).toString(),
                        q->value(4)};
    return rows;
}

QString storedCostText(const QVariant &cost)
{
    return Format(cost, QStringLiteral("#,###"));
}

CostEntry checkCostText(const QString &text)
{
    CostEntry e;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        e.accepted = true;
        e.display = text;
        return e;
    }
    static const QRegularExpression number(QStringLiteral("^\\d{1,3}(,\\d{3})*$|^\\d+$"));
    QString digits = t;
    digits.remove(QLatin1Char(','));
    if (!number.match(t).hasMatch() || digits.size() > kCostMaxLength)
        return e;
    e.accepted = true;
    e.value = digits.toInt();
    e.display = Format(e.value, QStringLiteral("#,##0"));
    return e;
}

bool saveCost(qint32 bumonId, qint32 kindId, qint32 key, qint32 cost, DbError *err)
{
    Transaction tx;
    if (!tx.isActive()) {
        if (err)
            *err = tx.error();
        return false;
    }
    if (!db::exec(QStringLiteral("DELETE FROM 給食費 WHERE 部門ID = ? AND 食種ID = ? AND 年月 = ?"), {bumonId, kindId, key}, err)
        || !db::exec(QStringLiteral("INSERT INTO 給食費 (部門ID, 食種ID, 年月, 給食費) VALUES (?, ?, ?, ?)"),
                     {bumonId, kindId, key, cost}, err))
        return false;
    return tx.commit(err);
}

bool addMissingCosts(const QList<CostRow> &rows, qint32 key, DbError *err)
{
    Transaction tx;
    if (!tx.isActive()) {
        if (err)
            *err = tx.error();
        return false;
    }
    // One look-up a row, prepared once: the grid has a row for each diet
    // kind of every department.
    db::Prepared lookUp(QStringLiteral("SELECT 1 FROM 給食費 WHERE 部門ID = ? AND 食種ID = ? AND 年月 = ?"));
    for (const CostRow &r : rows) {
        DbError e;
        const bool found = lookUp.first({r.bumonId, r.kindId, key}, &e);
        lookUp.finish();
        if (e.isError()) {
            if (err)
                *err = e;
            return false;
        }
        if (!found
            && !db::exec(QStringLiteral("INSERT INTO 給食費 (部門ID, 食種ID, 年月, 給食費) VALUES (?, ?, ?, 0)"),
                         {r.bumonId, r.kindId, key}, err))
            return false;
    }
    return tx.commit(err);
}

} // namespace getuji
