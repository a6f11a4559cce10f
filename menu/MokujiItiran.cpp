#include "menu/MokujiItiran.h"

#include "base/Format.h"
#include "db/Database.h"
#include "db/DatabasePrepared.h"
#include "db/DatabaseValues.h"

#include <QSet>

#include <functional>

namespace mokuji {

namespace {
void fail(DbError *err, const DbError &e)
{
    if (err)
        *err = e;
}

bool readList(const QString &sql, const QVariantList &params, QList<PickEntry> *out, DbError *err)
{
    DbError e;
    auto q = db::select(sql, params, &e);
    if (!q) {
        fail(err, e);
        return false;
    }
    QList<PickEntry> list;
    while (q->next())
        list << PickEntry{q->value(0).toInt(), q->value(1)};
    *out = list;
    return true;
}

constexpr int kCellWidth = 12;
} // namespace

namespace {

// The lists below follow what they list, not the meals of the state: no
// index begins with the department or the meal, so a statement joining 給食
// would read every meal of the state (a year's worth of served meals, or a
// month's planned ones times every department) to find the few it lists.
// They walk the state's days instead (one seek a day on 給食_区月日部門種, the
// Null day first) and look each candidate up on them: a department or diet
// kind that has meals is found on its first day in one seek.

// The days on which the state has meals, the Null day first when there is one.
bool readStateDays(const QString &state, QVariantList *days, DbError *err)
{
    db::Prepared q(QStringLiteral("WITH RECURSIVE day(d) AS (SELECT (SELECT MIN(月日) FROM 給食 WHERE 区 = ?1) "
                                  "  UNION ALL SELECT (SELECT MIN(月日) FROM 給食 WHERE 区 = ?1 AND 月日 > day.d) "
                                  "  FROM day WHERE day.d IS NOT NULL) "
                                  "SELECT NULL WHERE EXISTS (SELECT 1 FROM 給食 WHERE 区 = ?1 AND 月日 IS NULL) "
                                  "UNION ALL SELECT d FROM day WHERE d IS NOT NULL"));
    DbError e;
    if (!q.open({state}, &e) && e.isError()) {
        fail(err, e);
        return false;
    }
    QVariantList list;
    while (q.next(&e))
        list << q.value(0);
    if (e.isError()) {
        fail(err, e);
        return false;
    }
    *days = std::move(list);
    return true;
}

// The entries whose id `has` finds among the state's meals, in the order read.
bool readListWhere(const QString &sql, const QVariantList &params, const std::function<bool(int, DbError *)> &has,
                   QList<PickEntry> *out, DbError *err)
{
    QList<PickEntry> candidates;
    if (!readList(sql, params, &candidates, err))
        return false;
    QList<PickEntry> list;
    for (const PickEntry &entry : std::as_const(candidates)) {
        DbError e;
        const bool found = has(entry.id, &e);
        if (e.isError()) {
            fail(err, e);
            return false;
        }
        if (found)
            list << entry;
    }
    *out = std::move(list);
    return true;
}

} // namespace

bool readBumonList(int mode, QList<PickEntry> *out, DbError *err)
{
    const QString state = kondate::stateOfMode(mode);
    QVariantList days;
    if (!readStateDays(state, &days, err))
        return false;
    if (days.isEmpty()) {
        out->clear();
        return true;
    }
    // Every department is looked up on the state's first day in one
    // statement (a seek each); the few without a meal that day on the next
    // days, one by one.
    db::Prepared list(QStringLiteral("SELECT 部門ID, 部門名, EXISTS (SELECT 1 FROM 給食 WHERE 区 = ? AND 月日 IS ? "
                                     "AND 給食.部門ID = 部門マスター.部門ID) FROM 部門マスター "
                                     "GROUP BY 部門ID, 部門名 ORDER BY 部門ID"));
    db::Prepared meal(QStringLiteral("SELECT 1 FROM 給食 WHERE 区 = ? AND 月日 IS ? AND 部門ID = ? LIMIT 1"));
    DbError e;
    if (!list.open({state, days.first()}, &e) && e.isError()) {
        fail(err, e);
        return false;
    }
    QList<PickEntry> found;
    while (list.next(&e)) {
        const PickEntry entry{int(list.value(0).toInt()), list.value(1)};
        bool has = list.integer(2) != 0;
        for (qsizetype i = 1; !has && i < days.size(); ++i) {
            has = meal.first({state, days.at(i), entry.id}, &e);
            meal.finish();
            if (e.isError())
                break;
        }
        if (e.isError())
            break;
        if (has)
            found << entry;
    }
    if (e.isError()) {
        fail(err, e);
        return false;
    }
    *out = std::move(found);
    return true;
}

bool readSyokusyuList(int mode, int bumonId, QList<PickEntry> *out, DbError *err)
{
    const QString state = kondate::stateOfMode(mode);
    QVariantList days;
    if (!readStateDays(state, &days, err))
        return false;
    // The department's diet kinds of each day, read from the index.
    QSet<qint64> kinds;
    db::Prepared q(QStringLiteral("SELECT DISTINCT 種ID FROM 給食 WHERE 区 = ? AND 月日 IS ? AND 部門ID = ?"));
    for (const QVariant &day : std::as_const(days)) {
        DbError e;
        if (!q.open({state, day, bumonId}, &e) && e.isError()) {
            fail(err, e);
            return false;
        }
        while (q.next(&e))
            if (!q.isNull(0))
                kinds.insert(q.integer(0));
        if (e.isError()) {
            fail(err, e);
            return false;
        }
    }
    return readListWhere(QStringLiteral("SELECT 種ID, 食種名 FROM 食種 WHERE 部門ID = ? "
                                        "GROUP BY 種ID, 食種名 ORDER BY 種ID"),
                         {bumonId}, [&](int syuId, DbError *) { return kinds.contains(syuId); }, out, err);
}

bool readSyokujiList(int mode, QList<PickEntry> *out, DbError *err)
{
    // A meal the state has is met among its first meals; one it lacks is
    // looked for through them all (no index has 食ID).
    const QString state = kondate::stateOfMode(mode);
    db::Prepared meal(QStringLiteral("SELECT 1 FROM 給食 WHERE 区 = ? AND 食ID = ? LIMIT 1"));
    const auto hasMeals = [&](int syokuId, DbError *e) {
        const bool found = meal.first({state, syokuId}, e);
        meal.finish();
        return found;
    };
    return readListWhere(QStringLiteral("SELECT 食ID, 食事名 FROM 食事名 GROUP BY 食ID, 食事名 ORDER BY 食ID"), {},
                         hasMeals, out, err);
}

bool readDates(int mode, int bumonId, QList<QDate> *out, DbError *err)
{
    DbError e;
    auto q = db::select(QStringLiteral("SELECT 月日 FROM 給食 WHERE 部門ID = ? AND 区 = ? "
                                       "GROUP BY 月日 ORDER BY 月日"),
                        {bumonId, kondate::stateOfMode(mode)}, &e);
    if (!q) {
        fail(err, e);
        return false;
    }
    QList<QDate> dates;
    while (q->next()) {
        const QDate d = fromDbDate(q->value(0));
        if (d.isValid())
            dates << d;
    }
    *out = dates;
    return true;
}

bool readDishCounts(int mode, int bumonId, int syuId, DishCounts *out, DbError *err)
{
    DbError e;
    auto q = db::select(QStringLiteral("SELECT 給食.月日, 給食.食ID, Count(給食内訳.献立ID) AS 献立数 "
                                       "FROM 給食 INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID "
                                       "WHERE 給食.区 = ? AND 給食.部門ID = ? AND 給食.種ID = ? "
                                       "GROUP BY 給食.月日, 給食.食ID"),
                        {kondate::stateOfMode(mode), bumonId, syuId}, &e);
    if (!q) {
        fail(err, e);
        return false;
    }
    DishCounts counts;
    while (q->next()) {
        const QDate d = fromDbDate(q->value(0));
        const int n = q->value(2).toInt();
        if (d.isValid() && n > 0)
            counts[d][q->value(1).toInt()] = n;
    }
    *out = counts;
    return true;
}

QString CenterText(int width, const QString &text)
{
    const int room = width - 2 * int(text.size());
    if (room <= 0)
        return text;
    int k = room / 2;
    // An odd room is a half blank on each side: the half goes to the even side.
    if (room % 2 != 0 && k % 2 != 0)
        ++k;
    const QString blanks(k, QLatin1Char(' '));
    return blanks + text + blanks;
}

QString headingText(const QStringList &mealNames)
{
    QString heading = CenterText(8, QStringLiteral("月 日")) + QLatin1Char(' ');
    for (const QString &name : mealNames)
        heading += CenterText(kCellWidth, name);
    return heading;
}

QString lineText(const QDate &day, const QList<int> &syokuIds, const QHash<int, int> &counts)
{
    QString line = day.toString(QStringLiteral("MM月dd日"));
    for (int id : syokuIds) {
        const int n = counts.value(id, 0);
        line += n > 0 ? CenterText(kCellWidth, toFullWidth(QString::number(n))) : QString(kCellWidth, QLatin1Char(' '));
    }
    return line;
}

} // namespace mokuji
