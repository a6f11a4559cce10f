/*
 * Prepares the data of the menu prints: the period choices of the print screen, the days and title
 * of the ten-day grid, the 旬間献立表 and 献立表 work tables, message and title texts, and the loading and
 * sizing of pictures. Each table builder empties its table and refills it inside one Transaction.
 * It reads 給食クエリー joined with 給食内訳 in a fixed order, passes each dish through printed with the
 * print choice, and reports progress through ProgressCounter. Mode 1 selects the planned meals
 * (予定) within a period; other modes select the served ones (実施).
 */
#include "printing/MenuPrintData.h"

#include "db/DatabasePrepared.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "db/PlanPeriod.h"
#include "db/WorkTables.h"
#include "printing/OrderPrintSteps.h"
#include "rules/PrintRules.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>
#include <map>
#include <tuple>

namespace menuprint {

namespace {

QString kubunOf(qint16 mode)
{
    return mode == 1 ? QStringLiteral("予定") : QStringLiteral("実施");
}

void setErr(DbError *err, const DbError &e)
{
    if (err)
        *err = e;
}

// The period starting on start, its days written as the screen keeps them:
// year, month without leading zero (two digits when leadingZeroMonth), day in
// two digits.
PrintPeriod makePeriod(const QString &caption, const QDate &start, bool leadingZeroMonth)
{
    PrintPeriod p;
    p.caption = caption;
    p.start = start;
    p.end = planperiod::periodEnd(start);
    auto text = [&](const QDate &d) {
        // Example: the 5th of March in year Y gives "Y/03/05" with leadingZeroMonth and "Y/3/05"
        // without it.
        const QString month = leadingZeroMonth ? QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'))
                                               : QString::number(d.month());
        return QStringLiteral("%1/%2/%3").arg(d.year()).arg(month).arg(d.day(), 2, 10, QLatin1Char('0'));
    };
    p.startText = text(p.start);
    p.endText = text(p.end);
    return p;
}

// Whether the print choice prints a dish whose 献立印刷 flag is flag.
bool printed(qint16 printChoice, const QVariant &flag)
{
    if (printChoice == 0)
        return true;
    // fromDbBool decides whether the dish is ticked. Choice 1 keeps the unticked dishes, and any
    // other nonzero choice keeps the ticked ones.
    const bool ticked = fromDbBool(flag);
    return printChoice == 1 ? !ticked : ticked;
}

struct ProgressCounter {
    // Held by reference, so the Progress passed in must outlive the counter.
    const Progress &progress;
    qint64 total = 0;
    qint64 examined = 0;
    int last = -1;
    void step()
    {
        ++examined;
        // examined is counted even when there is no callback or no total, so callers can call step
        // unconditionally.
        if (!progress || total <= 0)
            return;
        // Clamped to 0..100. Example: 7 examined of 40 gives 17.
        const int percent = int(qBound<qint64>(qint64(0), examined * 100 / total, qint64(100)));
        if (percent != last) {
            last = percent;
            progress(percent);
        }
    }
};

QVariantList dayParams(const QList<QDate> &days)
{
    QVariantList out;
    for (const QDate &d : days)
        out << toDbDate(d);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------

PeriodSetup setPrintPeriod(qint16 mode)
{
    PeriodSetup setup;
    planperiod::PlanRow row;
    DbError err;
    // Each read status maps to a setup status, and only Ok goes on.
    switch (planperiod::readPlanRow(&row, &err)) {
    case planperiod::ReadStatus::Ok:
        break;
    case planperiod::ReadStatus::Missing:
        setup.status = PeriodSetup::Status::NoPlanRow;
        return setup;
    case planperiod::ReadStatus::Invalid:
        setup.status = PeriodSetup::Status::Error;
        // An invalid year or month becomes an error built here, with its own text, rather than a
        // database error.
        setup.error = DbError{94, QStringLiteral("処理月の年または月が正しくありません。")};
        return setup;
    case planperiod::ReadStatus::Error:
        setup.status = PeriodSetup::Status::Error;
        setup.error = err;
        return setup;
    }

    if (mode == 1) {
        // Mode 1 shows three buttons, one for each period that planperiod::offeredPeriods offers.
        setup.visibleButtons = 3;
        const auto offered = planperiod::offeredPeriods(row);
        for (int i = 0; i < 3; ++i) {
            // A January after December is written with its month in two digits.
            const bool nextYear = offered[i].start.year() > row.year;
            setup.periods[i] = makePeriod(offered[i].caption, offered[i].start, nextYear);
        }
        return setup;
    }

    // Other modes show one button: the period that holds the latest served day.
    setup.visibleButtons = 1;
    const QVariant latest = db::scalar(
        QStringLiteral("SELECT MAX(月日) FROM 給食 WHERE 区 = ?"), {QStringLiteral("実施")}, &err);
    // The error is checked first, because a failed query would also yield no valid date.
    if (err.isError()) {
        setup.status = PeriodSetup::Status::Error;
        setup.error = err;
        return setup;
    }
    const QDate d = fromDbDate(latest);
    // With no served meal, MAX gives Null, which reads as an invalid date and maps to
    // NoServedMeals.
    if (!d.isValid()) {
        setup.status = PeriodSetup::Status::NoServedMeals;
        return setup;
    }
    const QDate start = planperiod::periodStart(d);
    setup.periods[0] = makePeriod(planperiod::periodTextOfDate(d), start, false);
    return setup;
}

QString periodLabel(const PrintPeriod &period)
{
    // An unset period gives an empty label. Example: a period from 1 April to 10 April gives "4月1日
    // - 4月10日".
    if (!period.isSet())
        return {};
    auto md = [](const QDate &d) { return QStringLiteral("%1月%2日").arg(d.month()).arg(d.day()); };
    return md(period.start) + QStringLiteral(" - ") + md(period.end);
}

// ---------------------------------------------------------------------------

std::optional<QList<QDate>> gridDays(qint16 mode, const QDate &first, const QDate &last, DbError *err)
{
    QString sql = QStringLiteral("SELECT 月日 FROM 給食 WHERE 区 = ? ");
    QVariantList params{kubunOf(mode)};
    if (mode == 1) {
        sql += QStringLiteral("AND 月日 BETWEEN ? AND ? ");
        params << toDbDate(first) << toDbDate(last);
    }
    // LIMIT 11 matches the eleven day columns of 旬間献立表. In served mode there is no date bound, so
    // these are the first eleven served days overall.
    sql += QStringLiteral("GROUP BY 月日 ORDER BY 月日 LIMIT 11");
    auto q = db::select(sql, params, err);
    if (!q)
        return std::nullopt;
    QList<QDate> days;
    while (q->next())
        days << fromDbDate(q->value(0));
    return days;
}

QString gridTitle(qint16 mode, const QDate &first)
{
    // The 旬 spaced out as the grid's title writes it: "月 上 旬".
    const QString jun = planperiod::junText(planperiod::junOfDay(first.day()));
    // Example: month 4 in mode 1 gives the full-width ４, "月 ", the two 旬 characters with a blank
    // between them, then " 予 定 献 立 表".
    return fullWidthNumber(first.month()) + QStringLiteral("月 ") + jun.at(0) + QLatin1Char(' ') + jun.at(1)
        + (mode == 1 ? QStringLiteral(" 予 定 献 立 表") : QStringLiteral(" 実 施 献 立 表"));
}

bool MakeSyunkanKondateHyo(const QList<QDate> &daysIn, qint16 printChoice, qint16 mode,
                           const Progress &progress, DbError *err)
{
    // At most eleven days are used, one per 日付毎献立名 column; a day's position in this list decides
    // its column.
    const QList<QDate> days = daysIn.mid(0, 11);
    const QString kubun = kubunOf(mode);
    Transaction t;
    if (!t.isActive()) {
        setErr(err, t.error());
        return false;
    }
    if (!worktables::ensureWorkTable(QStringLiteral("旬間献立表"), err))
        return false;
    if (!db::exec(QStringLiteral("DELETE FROM 旬間献立表"), {}, err))
        return false;

    ProgressCounter counter{progress};
    // Every dish of the mode counts, on any date, as the bar has always shown.
    const QVariant total = db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食クエリー WHERE 区 = ?"), {kubun}, err);
    if (!total.isValid())
        return false;
    counter.total = total.toLongLong();

    // With no days, the emptied table is still committed.
    if (!days.isEmpty()) {
        QStringList marks;
        // One placeholder per day for the IN list.
        for (int i = 0; i < days.size(); ++i)
            marks << QStringLiteral("?");
        QVariantList params{kubun};
        params << dayParams(days);
        auto q = db::select(
            QStringLiteral("SELECT q.部門ID, q.種ID, q.食ID, q.月日, q.献立名, u.献立印刷 "
                           "FROM 給食クエリー AS q INNER JOIN 給食内訳 AS u ON q.献立ID = u.献立ID "
                           "WHERE q.区 = ? AND q.月日 IN (%1) "
                           "ORDER BY q.部門ID, q.種ID, q.食ID, q.月日, q.順番, q.献立ID")
                .arg(marks.join(QLatin1Char(','))),
            params, err);
        if (!q)
            return false;

        // Group (department, diet kind, meal) → per day column the printed dishes.
        using Key = std::tuple<qint64, qint64, qint64>;
        // std::map keeps the groups sorted by department, diet kind and meal, so 順番 follows that
        // key order. Each day's QStringList keeps the dishes in the query's 順番 order.
        std::map<Key, std::array<QStringList, 11>> groups;
        while (q->next()) {
            counter.step();
            if (!printed(printChoice, q->value(5)))
                continue;
            // A dish whose day is not among days is skipped.
            const int column = int(days.indexOf(fromDbDate(q->value(3))));
            if (column < 0)
                continue;
            const Key key{q->value(0).toLongLong(), q->value(1).toLongLong(), q->value(2).toLongLong()};
            groups[key][column] << q->value(4).toString();
        }

        const QString insert = QStringLiteral(
            "INSERT INTO 旬間献立表 (部門ID, 食種ID, 食ID, 日付毎献立名1, 日付毎献立名2, 日付毎献立名3, "
            "日付毎献立名4, 日付毎献立名5, 日付毎献立名6, 日付毎献立名7, 日付毎献立名8, 日付毎献立名9, "
            "日付毎献立名10, 日付毎献立名11, 順番) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        db::Prepared ins(insert);
        qint64 order = 0;
        for (const auto &[key, columns] : groups) {
            // A group gets as many rows as its busiest day has dishes, and shorter days get Null
            // in the extra rows. Example: 3, 1 and 2 dishes over three days give three rows, with
            // the second day filled only in the first row.
            qsizetype rows = 0;
            for (const QStringList &c : columns)
                rows = qMax(rows, c.size());
            for (qsizetype k = 0; k < rows; ++k) {
                QVariantList values{std::get<0>(key), std::get<1>(key), std::get<2>(key)};
                for (const QStringList &c : columns)
                    values << (k < c.size() ? QVariant(c.at(k)) : QVariant());
                // 順番 starts at 0 and runs across all groups in insert order.
                values << order++;
                if (!ins.exec(values, err))
                    return false;
            }
        }
    }
    if (!t.commit()) {
        setErr(err, t.error());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

BuildResult MakeKondateHyo(qint16 mode, const QDate &first, const QDate &last, qint16 printChoice,
                           const Progress &progress, DbError *err)
{
    const QString kubun = kubunOf(mode);
    Transaction t;
    if (!t.isActive()) {
        setErr(err, t.error());
        return BuildResult::Error;
    }
    if (!worktables::ensureWorkTable(QStringLiteral("献立表"), err))
        return BuildResult::Error;
    if (!db::exec(QStringLiteral("DELETE FROM 献立表"), {}, err))
        return BuildResult::Error;

    QString where = QStringLiteral("WHERE q.区 = ? ");
    QVariantList params{kubun};
    if (mode == 1) {
        where += QStringLiteral("AND q.月日 BETWEEN ? AND ? ");
        params << toDbDate(first) << toDbDate(last);
    }
    // The count spans every meal of the mode, not only meals 1 to 5, and serves only to decide
    // NoMeals.
    const QVariant groupCount = db::scalar(
        QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM 給食クエリー AS q %1 GROUP BY q.月日, q.部門ID, q.種ID)")
            .arg(where),
        params, err);
    if (!groupCount.isValid())
        return BuildResult::Error;
    if (groupCount.toLongLong() == 0) {
        // The commit keeps the DELETE, so NoMeals leaves 献立表 empty.
        if (!t.commit()) {
            setErr(err, t.error());
            return BuildResult::Error;
        }
        return BuildResult::NoMeals;
    }

    // The dishes of meals 1 to 5, by day, department, diet kind, meal and
    // their order within the meal.
    auto q = db::select(
        QStringLiteral("SELECT q.月日, q.日付, q.部門ID, q.種ID, q.食ID, q.献立名, u.献立印刷 "
                       "FROM 給食クエリー AS q INNER JOIN 給食内訳 AS u ON q.献立ID = u.献立ID %1"
                       "AND q.食ID BETWEEN 1 AND 5 "
                       "ORDER BY q.月日, q.部門ID, q.種ID, q.食ID, q.順番, q.献立ID")
            .arg(where),
        params, err);
    if (!q)
        return BuildResult::Error;

    struct Group {
        QVariant day;
        QString dayText;
        qint64 bumon = 0, syokusyu = 0;
        std::array<QStringList, 5> meals;
    };
    QList<Group> groups;
    QList<std::array<QVariant, 7>> dishes;
    // All rows are read before grouping, so the progress total is the number of dishes read.
    while (q->next()) {
        std::array<QVariant, 7> d;
        for (int i = 0; i < 7; ++i)
            d[i] = q->value(i);
        dishes << d;
    }
    ProgressCounter counter{progress};
    counter.total = dishes.size();
    for (const auto &d : dishes) {
        counter.step();
        const QDate day = fromDbDate(d[0]);
        const qint64 bumon = d[2].toLongLong(), syokusyu = d[3].toLongLong();
        // Rows arrive sorted by day, department and diet kind, so a new group starts whenever any
        // of these differs from the last group's.
        if (groups.isEmpty() || fromDbDate(groups.last().day) != day || groups.last().bumon != bumon
            || groups.last().syokusyu != syokusyu) {
            Group g;
            g.day = toDbDate(day);
            // The row's 日付 text, a blank, then GetYoubi's weekday text.
            g.dayText = d[1].toString() + QLatin1Char(' ') + GetYoubi(day);
            g.bumon = bumon;
            g.syokusyu = syokusyu;
            groups << g;
        }
        // A group is made even when none of its dishes is printed, and it then writes no row. 食ID
        // 1 to 5 selects meal column 0 to 4.
        if (printed(printChoice, d[6]))
            groups.last().meals[d[4].toInt() - 1] << d[5].toString();
    }

    const QString insert = QStringLiteral(
        "INSERT INTO 献立表 (月日, 日付, 部門ID, 食種ID, 献立名1, 献立名2, 献立名3, 献立名4, 献立名5, 順番) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    db::Prepared ins(insert);
    // Here 順番 starts at 1, unlike in 旬間献立表.
    qint64 order = 1;
    for (const Group &g : std::as_const(groups)) {
        qsizetype rows = 0;
        for (const QStringList &m : g.meals)
            rows = qMax(rows, m.size());
        for (qsizetype k = 0; k < rows; ++k) {
            QVariantList values{g.day, g.dayText, g.bumon, g.syokusyu};
            for (const QStringList &m : g.meals)
                values << (k < m.size() ? QVariant(m.at(k)) : QVariant());
            values << order++;
            if (!ins.exec(values, err))
                return BuildResult::Error;
        }
    }
    if (!t.commit()) {
        setErr(err, t.error());
        return BuildResult::Error;
    }
    return BuildResult::Ok;
}

Notice kondateNotFoundNotice(qint16 mode)
{
    return {Notice::Icon::Critical,
            mode == 1 ? QStringLiteral("予定献立が見つかりません．") : QStringLiteral("実施献立が見つかりません．"),
            QStringLiteral("献立エラー")};
}

QString listTitle(qint16 mode)
{
    return mode == 1 ? QStringLiteral("予　定　・　献　立　表") : QStringLiteral("実　施　・　献　立　表");
}

std::optional<QStringList> mealNames(DbError *err)
{
    // After the meal names from orderprint, an empty name is appended; an error returns nullopt
    // with err set.
    auto names = orderprint::mealNames(err);
    if (names)
        names->append(QString());
    return names;
}

// ---------------------------------------------------------------------------

QImage loadPicture(const QString &path, bool *ok)
{
    *ok = true;
    // An empty path is not a failure: ok stays true and the image is null.
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    // A path that is missing, is not a file or cannot be read sets ok to false without any attempt
    // to read it.
    if (!info.isFile() || !info.isReadable()) {
        *ok = false;
        return {};
    }
    QImageReader reader(path);
    // The format is decided from the file's content, not from its suffix.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        *ok = false;
    return image;
}

qint64 roundHalfEven(double value)
{
    // Under the default round-to-nearest mode, 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(value)); // the default rounding mode: halves to even
}

PictureSize pictureSize(const QImage &image)
{
    if (image.isNull())
        return {};
    // HIMETRIC: hundredths of a millimetre at the picture's own resolution
    // (96 dpi when the file names none).
    auto units = [](int pixels, int dotsPerMeter) {
        // A dotsPerMeter of 0 or less falls back to 96 dpi, about 3779.5 dots per metre.
        const double dpm = dotsPerMeter > 0 ? dotsPerMeter : 96.0 / 0.0254;
        // Example at 96 dpi: 100 pixels give 100 × 100000 / 3779.53 ≈ 2645.8, which rounds to 2646
        // and is then divided by kHimetricPerUnit with halves rounded to even.
        const double himetric = std::round(pixels * 100000.0 / dpm);
        return qint32(roundHalfEven(himetric / kHimetricPerUnit));
    };
    return {units(image.width(), image.dotsPerMeterX()), units(image.height(), image.dotsPerMeterY())};
}

std::optional<double> readNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // The trimmed text must parse as a whole number; a parse failure or a non-finite value such as
    // infinity gives nullopt.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace menuprint
