/*
 * Fills the 検食簿 work table for one department and diet kind inside one transaction. MakeKensyokubo
 * first counts the mode's dishes to pace the progress bar, then lists the days on which this
 * department and diet kind have dishes. For each day it reads up to twelve dishes for each of
 * meals 1 to 3 and builds the meal texts in a DayRow, which is inserted once per day. printed
 * applies the print choice to each dish's flag. Any database error returns Error before the commit
 * is reached.
 */
#include "printing/KensyokuboBuilder.h"

#include "base/Format.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "db/WorkTables.h"
#include "rules/PrintRules.h"


#include <array>
#include <optional>

using menuprint::BuildResult;

namespace kensyokubo {

namespace {

// Used both as the LIMIT of the dish query and as the number of slots a meal text is padded to.
constexpr int kMaxDishes = 12;
// Line separator of the meal texts: a carriage return with no line feed.
const QChar kCr(u'\r');

// A null err drops the error; the result code still reports it.
void setErr(DbError *err, const DbError &e)
{
    if (err)
        *err = e;
}

bool printed(qint16 printChoice, const QVariant &flag)
{
    // Example: choice 1 with a ticked flag gives false, and choice 2 with a Null flag, read as not
    // ticked, also gives false.
    if (printChoice == 0)
        return true;
    const bool ticked = fromDbBool(flag);
    return printChoice == 1 ? !ticked : ticked;
}

struct Dish {
    QString name;
    QVariant flag;
};

// The day's row as it builds up: nullopt until its first written dish.
struct DayRow {
    // Set by the day's first written dish in any meal; from then on, every later meal with dishes
    // is padded.
    bool exists = false;
    std::array<std::optional<QString>, 3> meals;
};

} // namespace

QString dayText(const QDate &day)
{
    return toFullWidth(Format(day, QStringLiteral("gggee年m月d日"))) + QLatin1Char(' ') + GetYoubi(day);
}

BuildResult MakeKensyokubo(qint16 bumon, qint16 syokusyu, const QDate &first, const QDate &last, qint16 printChoice,
                           qint16 mode, const menuprint::Progress &progress, DbError *err)
{
    const QString kubun = mode == 1 ? QStringLiteral("予定") : QStringLiteral("実施");
    Transaction t;
    if (!t.isActive()) {
        setErr(err, t.error());
        return BuildResult::Error;
    }
    if (!worktables::ensureWorkTable(QStringLiteral("検食簿"), err))
        return BuildResult::Error;
    if (!db::exec(QStringLiteral("DELETE FROM 検食簿"), {}, err))
        return BuildResult::Error;

    QString where = QStringLiteral("WHERE 区 = ? ");
    QVariantList params{kubun};
    if (mode == 1) {
        where += QStringLiteral("AND 月日 BETWEEN ? AND ? ");
        params << toDbDate(first) << toDbDate(last);
    }
    // The bar's pace: every dish of the mode (and period), all departments.
    const QVariant total = db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食クエリー %1").arg(where), params, err);
    if (!total.isValid())
        return BuildResult::Error;

    QList<QDate> days;
    {
        // where ends in a blank, so the extra AND clauses attach to it. Department and diet kind
        // are appended after the mode and period parameters, matching the placeholder order.
        auto q = db::select(QStringLiteral("SELECT 月日 FROM 給食クエリー %1AND 部門ID = ? AND 種ID = ? "
                                           "GROUP BY 月日 ORDER BY 月日")
                                .arg(where),
                            params + QVariantList{bumon, syokusyu}, err);
        if (!q)
            return BuildResult::Error;
        while (q->next())
            days << fromDbDate(q->value(0));
    }
    // The commit keeps the DELETE, so NoMeals leaves the table empty rather than rolled back.
    if (days.isEmpty()) {
        if (!t.commit()) {
            setErr(err, t.error());
            return BuildResult::Error;
        }
        return BuildResult::NoMeals;
    }

    const QString insert = QStringLiteral(
        "INSERT INTO 検食簿 (月日, 日付, 部門ID, 食種ID, 朝食, 昼食, 夕食) VALUES (?, ?, ?, ?, ?, ?, ?)");
    qint64 written = 0;
    int lastPercent = -1;
    // Calls progress only when the whole percent changes, and a zero total gives 0 instead of
    // dividing. Example: 37 written of 150 gives 24.
    auto report = [&] {
        if (!progress)
            return;
        const qint64 n = total.toLongLong();
        const int percent = n > 0 ? int(qBound<qint64>(qint64(0), written * 100 / n, qint64(100))) : 0;
        if (percent != lastPercent) {
            lastPercent = percent;
            progress(percent);
        }
    };

    for (const QDate &day : std::as_const(days)) {
        DayRow row;
        for (int k = 1; k <= 3; ++k) {
            QList<Dish> dishes;
            {
                auto q = db::select(
                    QStringLiteral("SELECT q.献立名, u.献立印刷 FROM 給食クエリー AS q "
                                   "INNER JOIN 給食内訳 AS u ON q.献立ID = u.献立ID "
                                   "WHERE q.月日 = ? AND q.部門ID = ? AND q.種ID = ? AND q.食ID = ? AND q.区 = ? "
                                   "ORDER BY q.順番, q.献立ID LIMIT ?"),
                    {toDbDate(day), bumon, syokusyu, k, kubun, kMaxDishes}, err);
                if (!q)
                    return BuildResult::Error;
                while (q->next())
                    dishes << Dish{q->value(0).toString(), q->value(1)};
            }
            if (dishes.isEmpty())
                continue;
            // meals[k - 1] fills the 朝食, 昼食 and 夕食 columns in turn.
            std::optional<QString> &text = row.meals[k - 1];
            for (int p = 0; p < kMaxDishes; ++p) {
                // Runs on every one of the twelve slots, but the percent moves only when written
                // grows.
                report();
                if (p < dishes.size()) {
                    const Dish &d = dishes.at(p);
                    if (!printed(printChoice, d.flag))
                        continue;
                    // The day's first written dish always gets a trailing return, even in the
                    // twelfth slot.
                    if (!row.exists) {
                        row.exists = true;
                        text = d.name + kCr;
                    } else {
                        // Example: dishes A and B in slots 0 and 1 give "A\rB\r", then ten bare
                        // returns follow; a name in slot 11 gets none.
                        text = text.value_or(QString()) + d.name + (p == kMaxDishes - 1 ? QString() : QString(kCr));
                    }
                    ++written;
                } else if (row.exists) {
                    text = text.value_or(QString()) + kCr;
                }
            }
        }
        // A day whose dishes were all excluded by the print choice writes no row.
        if (!row.exists)
            continue;
        QVariantList values{toDbDate(day), dayText(day), bumon, syokusyu};
        for (const auto &m : row.meals)
            values << (m ? QVariant(*m) : QVariant(QMetaType(QMetaType::QString)));
        if (!db::exec(insert, values, err))
            return BuildResult::Error;
    }
    if (!t.commit()) {
        setErr(err, t.error());
        return BuildResult::Error;
    }
    return BuildResult::Ok;
}

} // namespace kensyokubo
