#include "menu/MokujiItiran.h"

#include "base/Format.h"
#include "db/Database.h"
#include "db/DatabaseValues.h"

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

bool readBumonList(int mode, QList<PickEntry> *out, DbError *err)
{
    return readList(QStringLiteral("SELECT 部門マスター.部門ID, 部門マスター.部門名 FROM 部門マスター "
                                   "INNER JOIN 給食 ON 部門マスター.部門ID = 給食.部門ID WHERE 給食.区 = ? "
                                   "GROUP BY 部門マスター.部門ID, 部門マスター.部門名 ORDER BY 部門マスター.部門ID"),
                    {kondate::stateOfMode(mode)}, out, err);
}

bool readSyokusyuList(int mode, int bumonId, QList<PickEntry> *out, DbError *err)
{
    return readList(QStringLiteral("SELECT 食種.種ID, 食種.食種名 FROM 食種 INNER JOIN 給食 "
                                   "ON 食種.部門ID = 給食.部門ID AND 食種.種ID = 給食.種ID "
                                   "WHERE 給食.区 = ? AND 給食.部門ID = ? "
                                   "GROUP BY 食種.種ID, 食種.食種名 ORDER BY 食種.種ID"),
                    {kondate::stateOfMode(mode), bumonId}, out, err);
}

bool readSyokujiList(int mode, QList<PickEntry> *out, DbError *err)
{
    return readList(QStringLiteral("SELECT 食事名.食ID, 食事名.食事名 FROM 食事名 "
                                   "INNER JOIN 給食 ON 食事名.食ID = 給食.食ID WHERE 給食.区 = ? "
                                   "GROUP BY 食事名.食ID, 食事名.食事名 ORDER BY 食事名.食ID"),
                    {kondate::stateOfMode(mode)}, out, err);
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
