/*
 * Fills an open, newly created database with synthetic facility data. generateFacility writes
 * every table in one transaction through Inserter objects, each preparing its INSERT once and
 * binding one row per add. Ids and values come from loop counters and modulo arithmetic, so the
 * same sizes always give the same rows. createGenerated creates and opens the file first,
 * generateOrReport prints a failure, and the presets supply the sizes.
 */
#include "bench/FacilityGenerator.h"

#include "app/StartRefusalText.h"
#include "db/DatabaseJournal.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "db/PlanPeriod.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>

namespace bench {

namespace {

// A statement prepared once and run with many rows.
class Inserter {
public:
    // A failed prepare leaves m_ok false, so every add fails at once with that error.
    Inserter(const QString &table, const QStringList &columns)
        : m_query(g_DB())
    {
        QStringList names, marks;
        for (const QString &c : columns) {
            names << db::quoteIdentifier(c);
            marks << QStringLiteral("?");
        }
        m_ok = m_query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(db::quoteIdentifier(table), names.join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", "))));
    }
    // Values bind by position and must follow the constructor's column order. After the first
    // failure the inserter stays failed: later adds skip exec and report the query's last error
    // again.
    bool add(const QVariantList &values, DbError *err)
    {
        if (m_ok) {
            for (int i = 0; i < values.size(); ++i)
                m_query.bindValue(i, values.at(i));
            m_ok = m_query.exec();
        }
        if (!m_ok && err)
            *err = db::errorOf(m_query.lastError());
        return m_ok;
    }

private:
    QSqlQuery m_query;
    bool m_ok = false;
};

const char *const kMealNames[] = {"朝食", "昼食", "夕食", "間食", "夜食", "補食", "特食"};

} // namespace

bool generateFacility(const FacilitySizes &s, FacilityCounts *counts, DbError *err)
{
    DbError localErr;
    // Lets the rest of the function write *e without checking err for null.
    DbError *e = err ? err : &localErr;
    Transaction tx;
    if (!tx.isActive()) {
        *e = tx.error();
        return false;
    }

    Inserter dept(QStringLiteral("部門マスター"), {QStringLiteral("部門ID"), QStringLiteral("部門名"),
                                                  QStringLiteral("一括発注")});
    Inserter kind(QStringLiteral("食種"), {QStringLiteral("部門ID"), QStringLiteral("種ID"),
                                          QStringLiteral("食種名"), QStringLiteral("食数")});
    for (int d = 1; d <= s.departments; ++d) {
        // Odd department ids get the first value and even ids the second, so department 3 gets
        // いいえ.
        if (!dept.add({d, QStringLiteral("部門%1").arg(d),
                       d % 2 ? QStringLiteral("いいえ") : QStringLiteral("はい")}, e))
            return false;
        for (int k = 1; k <= s.dietKinds; ++k)
            if (!kind.add({d, k, QStringLiteral("食種%1").arg(k), s.headCount}, e))
                return false;
    }

    Inserter meal(QStringLiteral("食事名"), {QStringLiteral("食ID"), QStringLiteral("食事名")});
    // Meals 1 to 7 take their names from kMealNames, which has exactly seven entries; meal 8 and
    // later get numbered names.
    for (int m = 1; m <= s.meals; ++m)
        if (!meal.add({m, m <= 7 ? QString::fromUtf8(kMealNames[m - 1]) : QStringLiteral("食事%1").arg(m)}, e))
            return false;

    Inserter shop(QStringLiteral("商店マスター"), {QStringLiteral("商店ID"), QStringLiteral("商店名"),
                                                  QStringLiteral("商店よみ")});
    for (int p = 1; p <= s.shops; ++p)
        if (!shop.add({p, QStringLiteral("商店%1").arg(p), QStringLiteral("ｼｮｳﾃﾝ")}, e))
            return false;

    const int groups = s.foodGroups;
    // Codes 10, 20, ...; from the 20th group on 5 more, clear of the seeded 200.
    auto groupCode = [](int g) { return g < 20 ? g * 10 : g * 10 + 5; };
    Inserter group(QStringLiteral("食品群"), {QStringLiteral("分類ID"), QStringLiteral("群コード"),
                                             QStringLiteral("食品群名"), QStringLiteral("順"),
                                             QStringLiteral("商店1ID"), QStringLiteral("商店2ID")});
    for (int g = 1; g <= groups; ++g)
        if (!group.add({1 + g / 4, groupCode(g), QStringLiteral("食品群%1").arg(g), g,
                        s.shops ? 1 + g % s.shops : 0, s.shops ? 1 + (g + 1) % s.shops : 0}, e))
            return false;

    // Foods: every 5th is entered as a total, every 7th weighed by the piece
    // (factor 60, typed as fractions), every 4th has a cooking factor.
    Inserter food(QStringLiteral("食品"),
                  {QStringLiteral("食品番号"), QStringLiteral("食品ID"), QStringLiteral("食品名"),
                   QStringLiteral("食品よみ"), QStringLiteral("群コード"), QStringLiteral("商店1ID"),
                   QStringLiteral("商店2ID"), QStringLiteral("単総区分"), QStringLiteral("発在区分"),
                   QStringLiteral("実括区分"), QStringLiteral("使用単位"), QStringLiteral("使用係数"),
                   QStringLiteral("調理単位"), QStringLiteral("調理係数"), QStringLiteral("発注単位"),
                   QStringLiteral("発注係数"), QStringLiteral("廃棄率"), QStringLiteral("熱量"),
                   QStringLiteral("水分"), QStringLiteral("動物性蛋白"), QStringLiteral("植物性蛋白"),
                   QStringLiteral("脂質"), QStringLiteral("糖質"), QStringLiteral("繊維"),
                   QStringLiteral("ｶﾙｼｳﾑ"), QStringLiteral("鉄"), QStringLiteral("ﾅﾄﾘｳﾑ"),
                   QStringLiteral("VA効力"), QStringLiteral("VB1"), QStringLiteral("VB2"),
                   QStringLiteral("VC"), QStringLiteral("VD")});
    for (int f = 1; f <= s.foods; ++f) {
        const bool total = f % 5 == 0;
        const bool piece = f % 7 == 0;
        const int g = 1 + f % groups;
        // Food 35 is both a total and a piece food. With 10 groups it falls in group 1 + 35 % 10 =
        // 6, group code 60, and its 食品ID is 1035, the form the ingredient lines below use.
        if (!food.add({f, 1000 + f, QStringLiteral("食品%1").arg(f), QStringLiteral("ｼｮｸﾋﾝ"), groupCode(g),
                       s.shops ? 1 + f % s.shops : 0, 0, total ? 0 : 1, 1, f % 3 == 0 ? 1 : 0,
                       piece ? QStringLiteral("個") : QStringLiteral("g"), piece ? 60.0 : 1.0,
                       QStringLiteral("g"), f % 4 == 0 ? 0.9 : 1.0, QStringLiteral("kg"), 1000.0,
                       f % 10, 50 + f % 300, 70.5, 3.2, 1.1, 2.5, 10.4, 1.2, 20 + f % 50, 0.7,
                       100 + f % 400, 15, 0.05, 0.07, 12, 1}, e))
            return false;
    }

    Inserter meals(QStringLiteral("給食"), {QStringLiteral("ID"), QStringLiteral("月日"),
                                           QStringLiteral("部門ID"), QStringLiteral("種ID"),
                                           QStringLiteral("食ID"), QStringLiteral("総数"),
                                           QStringLiteral("区")});
    Inserter dishes(QStringLiteral("給食内訳"),
                    {QStringLiteral("献立ID"), QStringLiteral("給食ID"), QStringLiteral("献立名"),
                     QStringLiteral("献立よみ"), QStringLiteral("食数"), QStringLiteral("順番"),
                     QStringLiteral("献立印刷")});
    Inserter lines(QStringLiteral("献立内訳"), {QStringLiteral("献立ID"), QStringLiteral("行"),
                                               QStringLiteral("項"), QStringLiteral("食品ID"),
                                               QStringLiteral("数量")});
    FacilityCounts c;
    int dishId = 0;
    for (int day = 0; day < s.days; ++day) {
        const QVariant date = toDbDate(s.firstDay.addDays(day));
        for (int d = 1; d <= s.departments; ++d)
            for (int k = 1; k <= s.dietKinds; ++k)
                for (int m = 1; m <= s.meals; ++m) {
                    // mealId counts from 1 across all days, departments and diet kinds, and dishId
                    // counts the same way across all meals.
                    const int mealId = ++c.mealRows;
                    if (!meals.add({mealId, date, d, k, m, s.headCount, s.state}, e))
                        return false;
                    for (int n = 1; n <= s.dishes; ++n) {
                        ++dishId;
                        ++c.dishRows;
                        // Dishes repeat across diet kinds of a day, as menus do.
                        const int menu = (day * s.meals + m) * s.dishes + n;
                        // The second dish of each meal serves two fewer than the head count.
                        if (!dishes.add({dishId, mealId, QStringLiteral("献立%1").arg(menu),
                                         QStringLiteral("ｺﾝﾀﾞﾃ"), s.headCount - (n == 2 ? 2 : 0), n, 0}, e))
                            return false;
                        for (int l = 1; l <= s.lines; ++l) {
                            const int f = s.foods ? 1 + (menu * 7 + l * 13) % s.foods : 0;
                            QString qty;
                            // The multiple of 7 is checked first, so food 35, both a piece and a
                            // total food, gets the fraction.
                            if (f % 7 == 0)
                                qty = QStringLiteral("1/2");
                            else if (f % 5 == 0)
                                qty = QString::number(s.headCount * (10 + l));
                            else
                                qty = QString::number(5 + (menu + l) % 80) + (l % 3 == 0 ? QStringLiteral(".5") : QString());
                            ++c.lineRows;
                            if (!lines.add({dishId, l, 1, 1000 + f, qty}, e))
                                return false;
                        }
                    }
                }
    }

    // The table is emptied first so that it holds exactly the one row with ID 1 for firstDay.
    if (!db::exec(QStringLiteral("DELETE FROM 現在予定処理月"), {}, e)
        || !db::exec(QStringLiteral("INSERT INTO 現在予定処理月 (ID, 現在予定処理年, 現在予定処理月, 現在予定処理旬) "
                                    "VALUES (1, ?, ?, ?)"),
                     {s.firstDay.year(), s.firstDay.month(), planperiod::junText(planperiod::junOfDay(s.firstDay.day()))}, e))
        return false;
    if (!tx.commit()) {
        *e = tx.error();
        return false;
    }
    // counts is written only after a successful commit, so on any failure the caller's counts keep
    // their old values.
    if (counts)
        *counts = c;
    return true;
}

bool generateOrReport(const FacilitySizes &sizes, FacilityCounts *counts)
{
    DbError err;
    if (generateFacility(sizes, counts, &err))
        return true;
    std::fprintf(stderr, "generator failed: %s\n", qPrintable(err.text()));
    return false;
}

bool createGenerated(const QString &path, const FacilitySizes &sizes, FacilityCounts *counts)
{
    DbError err;
    // Both steps report into the same err, which is printed on stderr.
    if (!schema::createDatabase(path, &err) || !db::open(path, &err)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(err.text()));
        return false;
    }
    return generateOrReport(sizes, counts);
}

bool journalAsTheStartKeepsIt()
{
    db::StartRefusal why;
    if (db::settleJournal(&why))
        return true;
    std::fprintf(stderr, "journal: %s\n", qPrintable(startup::startRefusalText(why)));
    return false;
}

QString cacheFolder()
{
    const QString set = qEnvironmentVariable("ZENBAKO_BENCH_CACHE");
    // An empty ZENBAKO_BENCH_CACHE counts as unset.
    return set.isEmpty() ? QDir::tempPath() + QStringLiteral("/zenbako-bench") : set;
}

FacilitySizes foodsOnly(int foods)
{
    FacilitySizes sizes;
    // The other sizes keep their defaults, so one day of meals is still generated: 3 meals, 15
    // dishes and 90 ingredient lines.
    sizes.foods = foods;
    sizes.departments = 1;
    sizes.dietKinds = 1;
    sizes.days = 1;
    return sizes;
}

FacilitySizes yearOf400Beds()
{
    FacilitySizes sizes;
    // Food groups, shops and head count keep their defaults, giving 10 × 5 × 3 × 365 = 54,750
    // meals, 219,000 dishes and 1,314,000 ingredient lines.
    sizes.departments = 10;
    sizes.dietKinds = 5;
    sizes.meals = 3;
    sizes.dishes = 4;
    sizes.lines = 6;
    sizes.days = 365;
    sizes.foods = 2000;
    sizes.firstDay = QDate(2026, 4, 1);
    return sizes;
}

void prepareApplication()
{
    // A platform already named in the environment wins; only an unset or empty one becomes
    // offscreen.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setOrganizationName(QStringLiteral("ZenbakoMain"));
    QCoreApplication::setApplicationName(QStringLiteral("ZenbakoMain"));
}

} // namespace bench
