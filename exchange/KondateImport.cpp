/*
 * Loads a menu file into the three work tables and then serves the steps that build on them. Those
 * steps are a check of the lines' food IDs against 食品 with its log, the choice of loaded meals by
 * date, checks of their meal-of-day IDs and of planned dishes already present, and the copy of
 * chosen meals into 給食, 給食内訳 and 献立内訳. loadFile must have filled the work tables before the others
 * read them. The work tables keep the file's own IDs, which tie a line to its dish by 献立ID and a
 * dish to its meal by 給食ID. appendMeals follows those ties and gives each copied row a new key.
 */
#include "exchange/KondateImport.h"

#include "exchange/KondateLimits.h"
#include "menu/KondateData.h"

#include "base/Globals.h"
#include "base/Logger.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "db/WorkTables.h"

#include <QFile>

namespace kondateimport {

namespace {

// Names of the work tables. workTableNames() hands them out in this order, and the SQL texts below
// spell the same names out, so a rename has to change both.
const QString kLines = QStringLiteral("Temp_献立内訳");
const QString kDishes = QStringLiteral("Temp_給食内訳");
const QString kMeals = QStringLiteral("Temp_給食");

// A key of the database as a number: Null (no row) gives fallback.
qint64 keyOr(const QVariant &v, qint64 fallback)
{
    return v.isNull() || !v.isValid() ? fallback : v.toLongLong();
}

// The first text of the meal (the position-th of the file) longer than its
// column, as the message naming meal, dish and line; empty when all fit.
QString textTooLong(const kondatefile::KyusyokuRec &m, int position, const kondatelimits::TextWidths &widths)
{
    // firstTooLong reports dish and line as positions in the meal's lists, so they index m.Utiwake
    // and the dish's Utiwake directly.
    const auto t = kondatelimits::firstTooLong(m, widths);
    if (!t)
        return {};
    const auto &d = m.Utiwake[t->dish];
    // The message counts from one: position is the record's number among the kept records, and the
    // dish is t->dish + 1. A 数量 too long in the second dish's third line reads 2品目 and 3行目.
    QString where = QStringLiteral("献立ファイルの%1件目の献立（ID %2）、%3品目の料理（献立ID %4）")
                        .arg(position)
                        .arg(m.ID)
                        .arg(t->dish + 1)
                        .arg(d.KondateID);
    // A line of -1 marks a 献立名 or 献立よみ of the dish itself, so no line part is added.
    if (t->line >= 0)
        where += QStringLiteral("、%1行目（食品ID %2）").arg(t->line + 1).arg(d.Utiwake[t->line].SyokuhinID);
    return where + QStringLiteral("の%1が%2取込を中止します。").arg(t->member, t->problem());
}

} // namespace

QStringList workTableNames()
{
    return {kLines, kDishes, kMeals};
}

QDate fileDate(const QString &text)
{
    // A one-digit month or day fails the two-digit format and is then read by the second one. Any
    // other text leaves an invalid QDate, which loadFile turns into BadDate.
    QDate d = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
    if (!d.isValid())
        d = QDate::fromString(text, QStringLiteral("yyyy/M/d"));
    return d;
}

FileLoad loadFile(const QString &path)
{
    FileLoad out;
    QFile file(path);
    // A file that cannot be opened returns before the transaction starts, so the work tables are
    // not touched.
    if (!file.open(QIODevice::ReadOnly)) {
        out.outcome = FileLoad::CannotOpen;
        out.message = QStringLiteral("献立ファイルを開けませんでした。\r%1").arg(file.errorString());
        return out;
    }
    // Each later failure goes through here. meals goes back to 0 because some meals may already
    // have been counted, and returning before tx.commit() leaves the rows written so far
    // uncommitted.
    auto failed = [&out](FileLoad::Outcome outcome) {
        out.outcome = outcome;
        out.meals = 0;
        return out;
    };
    // One transaction covers making, emptying and filling the tables.
    Transaction tx;
    if (!tx.isActive()) {
        out.error = tx.error();
        return failed(FileLoad::WriteFailed);
    }
    // Each table is made when missing and emptied before any insert, so rows of an earlier import
    // never mix with this file's.
    for (const QString &table : workTableNames()) {
        if (!worktables::ensureWorkTable(table, &out.error))
            return failed(FileLoad::WriteFailed);
        if (!db::exec(QStringLiteral("DELETE FROM ") + db::quoteIdentifier(table), {}, &out.error))
            return failed(FileLoad::EmptyFailed);
    }
    const QString insertLine =
        QStringLiteral("INSERT INTO Temp_献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, ?, ?, ?)");
    const QString insertDish = QStringLiteral(
        "INSERT INTO Temp_給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 料理の説明, 調理方法, 備考, 順番, 献立印刷) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString insertMeal = QStringLiteral("INSERT INTO Temp_給食 (ID, 月日, 種ID, 食ID) VALUES (?, ?, ?, ?)");

    // A meal whose 月日 is no date, or with a text too long for its column,
    // stops the import, unless the file turns out not to be a menu file at
    // all: that is told first.
    QString fault;
    // The outcome that belongs to fault, given out only once the whole file has been read.
    FileLoad::Outcome faultOutcome = FileLoad::Ok;
    // Read once from the open database's schema; a width of 0 leaves that text unchecked.
    const kondatelimits::TextWidths widths = kondatelimits::textWidths();
    kondatefile::RecordReader reader(&file);
    kondatefile::KyusyokuRec m;
    int kept = 0;
    // next() is false both at the end of the file and on a read failure; reader.failed() after the
    // loop tells the two apart.
    while (reader.next(&m)) {
        // A record the reading rules drop is neither stored nor counted, so kept numbers the meals
        // the same way the messages number them.
        if (!kondatefile::applyReadingRules(&m))
            continue;
        ++kept;
        // After the first fault, the rest of the file is only read through, with nothing checked
        // or stored. A broken file therefore still ends as Malformed or CannotOpen.
        if (!fault.isEmpty())
            continue;
        const QDate date = fileDate(m.Tukihi);
        // The date is checked before the text widths, so a meal with both faults is reported for
        // its date.
        if (!date.isValid()) {
            fault = QStringLiteral("献立ファイルの%1件目の献立（ID %2）の月日「%3」は日付ではありません。"
                                   "取込を中止します。")
                        .arg(kept)
                        .arg(m.ID)
                        .arg(m.Tukihi);
            faultOutcome = FileLoad::BadDate;
            continue;
        }
        fault = textTooLong(m, kept, widths);
        if (!fault.isEmpty()) {
            faultOutcome = FileLoad::TooLong;
            continue;
        }
        // Rows keep the file's IDs. A dish's lines go in before the dish, and all dishes go in
        // before their meal.
        for (const auto &d : m.Utiwake) {
            for (const auto &l : d.Utiwake) {
                if (!db::exec(insertLine, {l.KondateID, l.Gyo, l.Ko, l.SyokuhinID, l.Suryo}, &out.error))
                    return failed(FileLoad::WriteFailed);
            }
            // Any nonzero 献立印刷 of the file is stored as true.
            if (!db::exec(insertDish,
                          {d.KondateID, d.KyusyokuID, d.KondateMei, d.KondateYomi, d.Setumei, d.Chouri, d.Bikou,
                           d.Junban, toDbBool(d.KondateInsatu != 0)},
                          &out.error))
                return failed(FileLoad::WriteFailed);
        }
        // The parsed date is stored, so both spellings that fileDate accepts end in the one form
        // that mealsInRange compares.
        if (!db::exec(insertMeal, {m.ID, toDbDate(date), m.SyuID, m.SyokuID}, &out.error))
            return failed(FileLoad::WriteFailed);
        ++out.meals;
    }
    // A read failure outranks a held fault. unreadable() separates bytes that could not be read
    // (CannotOpen) from bytes that are not a menu file (Malformed).
    if (reader.failed()) {
        if (reader.unreadable()) {
            out.message = QStringLiteral("献立ファイルを読み込めませんでした。\r%1").arg(reader.error().problem);
            return failed(FileLoad::CannotOpen);
        }
        out.message = QStringLiteral("献立ファイルの内容が正しくありません。取込を中止します。\r%1")
                          .arg(reader.error().text());
        return failed(FileLoad::Malformed);
    }
    if (!fault.isEmpty()) {
        out.message = fault;
        return failed(faultOutcome);
    }
    // Only here does the file's content replace what the work tables held; out then carries Ok and
    // the meal count.
    if (!tx.commit()) {
        out.error = tx.error();
        return failed(FileLoad::WriteFailed);
    }
    return out;
}

FoodCheck checkFoods()
{
    FoodCheck out;
    QList<qint64> used;
    {
        // A Null 食品ID becomes 0 through keyOr and so counts as missing. DISTINCT means each ID is
        // looked up once.
        auto q = db::select(QStringLiteral("SELECT DISTINCT 食品ID FROM Temp_献立内訳 ORDER BY 食品ID"), {},
                            &out.error);
        if (!q) {
            out.outcome = FoodCheck::DbFailed;
            return out;
        }
        while (q->next())
            used << keyOr(q->value(0), 0);
    }
    // Reported before 食品 is consulted at all.
    if (used.isEmpty()) {
        out.outcome = FoodCheck::NoLines;
        return out;
    }
    // An invalid value is read as no row, meaning 食品 is empty; this is reported apart from single
    // missing foods.
    const QVariant anyFood = db::scalar(QStringLiteral("SELECT 食品ID FROM 食品 LIMIT 1"), {}, &out.error);
    if (out.error.isError()) {
        out.outcome = FoodCheck::DbFailed;
        return out;
    }
    if (!anyFood.isValid()) {
        out.outcome = FoodCheck::NoFoods;
        return out;
    }
    // IDs of 0 or less are missing without a query. Only Null and 0 can both give 0, so the
    // contains() check keeps a single 0 when the lines hold both.
    for (qint64 id : used) {
        if (id <= 0) {
            if (!out.missing.contains(id))
                out.missing << id;
            continue;
        }
        const QVariant found =
            db::scalar(QStringLiteral("SELECT 1 FROM 食品 WHERE 食品ID = ? LIMIT 1"), {id}, &out.error);
        if (out.error.isError()) {
            out.outcome = FoodCheck::DbFailed;
            return out;
        }
        if (!found.isValid())
            out.missing << id;
    }
    // Ascending for the caller, whatever order the IDs were found in.
    std::sort(out.missing.begin(), out.missing.end());
    out.outcome = out.missing.isEmpty() ? FoodCheck::Ok : FoodCheck::Missing;
    return out;
}

QString foodLogPath()
{
    // No separator is put between g_AppPath and the file name.
    return g_AppPath + QStringLiteral("InputErrLog1.txt");
}

void writeFoodLog(const QString &path, const QList<qint64> &missing)
{
    // With an empty list, the log still gets the date and time and the header line.
    LogInit(path);
    LogDateTime(path);
    LogWrite(path, QStringLiteral("以下の食品IDが見つかりませんでした。"));
    for (qint64 id : missing)
        LogWrite(path, QStringLiteral("食品ID     ") + QString::number(id));
}

std::optional<QList<FileMeal>> mealsInRange(const QDate &from, const QDate &to, DbError *err)
{
    // Both bounds are inclusive, and rowid as the last key gives rows with equal keys a fixed
    // order.
    auto q = db::select(QStringLiteral("SELECT ID, 月日, 食ID FROM Temp_給食 WHERE 月日 >= ? AND 月日 <= ? "
                                       "ORDER BY 月日, 部門ID, 種ID, 食ID, rowid"),
                        {toDbDate(from), toDbDate(to)}, err);
    if (!q)
        return std::nullopt;
    QList<FileMeal> out;
    while (q->next())
        out << FileMeal{q->value(0).toInt(), fromDbDate(q->value(1)), q->value(2).toInt()};
    return out;
}

std::optional<int> unknownMealOfDay(const QList<FileMeal> &meals, DbError *err)
{
    for (qsizetype i = 0; i < meals.size(); ++i) {
        // A local error lets a failure be caught even when err is null; only then is it copied
        // out.
        DbError e;
        const QVariant found =
            db::scalar(QStringLiteral("SELECT 1 FROM 食事名 WHERE 食ID = ? LIMIT 1"), {meals[i].syokuId}, &e);
        if (e.isError()) {
            if (err)
                *err = e;
            return std::nullopt;
        }
        if (!found.isValid())
            return int(i);
    }
    // An empty list, or one whose meals all have a 食事名 row, gives -1.
    return -1;
}

std::optional<bool> hasPlannedDishes(qint32 bumonId, qint32 syuId, const QDate &from, const QDate &to,
                                     DbError *err)
{
    DbError e;
    // The INNER JOIN counts only planned meals with at least one 給食内訳 row, so a planned meal
    // without dishes gives false.
    const QVariant found = db::scalar(
        QStringLiteral("SELECT 給食.ID FROM 給食 INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID "
                       "WHERE 月日 >= ? AND 月日 <= ? AND 部門ID = ? AND 種ID = ? AND 区 = '予定' LIMIT 1"),
        {toDbDate(from), toDbDate(to), bumonId, syuId}, &e);
    if (e.isError()) {
        if (err)
            *err = e;
        return std::nullopt;
    }
    return found.isValid();
}

qint32 GetSyokusu(qint32 bumonId, qint32 syuId, DbError *err)
{
    std::optional<QVariant> v;
    // A failed read returns 0 with err filled by readDietHeadCount. An empty result or a Null 食数
    // also ends as 0 through keyOr.
    if (!kondate::readDietHeadCount(bumonId, syuId, &v, err))
        return 0;
    return qint32(keyOr(v.value_or(QVariant()), 0));
}

AppendResult appendMeals(qint32 bumonId, qint32 syuId, qint32 sousu, const QList<FileMeal> &meals)
{
    AppendResult out;
    // Key maxima are read inside the transaction and then counted up in memory. A failure returns
    // before commit with ok still false.
    Transaction tx;
    if (!tx.isActive()) {
        out.error = tx.error();
        return out;
    }
    // Each db call reports straight into the result through this alias.
    DbError &err = out.error;
    const QVariant maxMeal = db::scalar(QStringLiteral("SELECT MAX(ID) FROM 給食"), {}, &err);
    if (err.isError())
        return out;
    const QVariant maxDish = db::scalar(QStringLiteral("SELECT MAX(献立ID) FROM 給食内訳"), {}, &err);
    if (err.isError())
        return out;
    // An empty 給食 gives a Null MAX and a first key of 1; a MAX of 40 gives 41.
    qint64 nextMeal = keyOr(maxMeal, 0) + 1;
    qint64 nextDish = keyOr(maxDish, 0) + 1;

    // id is the dish's 献立ID in the work tables and is used to find its lines. 順番 is not carried
    // over; a new one is given on insert.
    struct Dish {
        qint32 id;
        QVariantList values; // 献立名, 献立よみ, 料理の説明, 調理方法, 備考, 献立印刷
    };
    for (const FileMeal &m : meals) {
        // The slot is the date, department, diet kind and meal of day; of several planned meals
        // there, the lowest ID is taken.
        const QVariant slot = db::scalar(
            QStringLiteral("SELECT ID FROM 給食 WHERE 月日 = ? AND 部門ID = ? AND 種ID = ? AND 食ID = ? "
                           "AND 区 = '予定' ORDER BY ID LIMIT 1"),
            {toDbDate(m.date), bumonId, syuId, m.syokuId}, &err);
        if (err.isError())
            return out;
        qint64 target;
        if (slot.isValid()) {
            target = slot.toLongLong();
        } else {
            // Only a new meal raises mealsCreated, and it takes sousu as 総数.
            target = nextMeal++;
            if (!db::exec(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                         "VALUES (?, ?, ?, ?, ?, ?, '予定')"),
                          {target, toDbDate(m.date), bumonId, syuId, m.syokuId, sousu}, &err))
                return out;
            ++out.mealsCreated;
        }

        QList<Dish> dishes;
        {
            // The file meal's dishes are found by its own work-table ID, m.id.
            auto q = db::select(QStringLiteral("SELECT 献立ID, 献立名, 献立よみ, 料理の説明, 調理方法, 備考, 献立印刷 "
                                               "FROM Temp_給食内訳 WHERE 給食ID = ? ORDER BY 献立ID, 順番, rowid"),
                                {m.id}, &err);
            if (!q)
                return out;
            while (q->next()) {
                Dish d{q->value(0).toInt(), {}};
                for (int c = 1; c <= 6; ++c)
                    d.values << q->value(c);
                dishes << d;
            }
        }
        // A meal with no dishes in the file still keeps its planned 給食 row, made above if it was
        // missing, but nothing else is added.
        if (dishes.isEmpty())
            continue;
        // New dishes follow the slot's last dish: with 順番 up to 3 they get 4, 5 and so on. An
        // empty slot gives Null and starts at 1.
        const QVariant lastOrder =
            db::scalar(QStringLiteral("SELECT MAX(順番) FROM 給食内訳 WHERE 給食ID = ?"), {target}, &err);
        if (err.isError())
            return out;
        qint64 order = keyOr(lastOrder, 0) + 1;

        for (const Dish &d : dishes) {
            QList<QVariantList> lines;
            {
                auto q = db::select(QStringLiteral("SELECT 行, 項, 食品ID, 数量 FROM Temp_献立内訳 "
                                                   "WHERE 献立ID = ? ORDER BY 行, rowid"),
                                    {d.id}, &err);
                if (!q)
                    return out;
                while (q->next())
                    lines << QVariantList{q->value(0), q->value(1), q->value(2), q->value(3)};
            }
            // Each line is stored under the new 献立ID, put in front of 行, 項, 食品ID and 数量 from the
            // work table.
            for (const QVariantList &l : lines) {
                if (!db::exec(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) "
                                             "VALUES (?, ?, ?, ?, ?)"),
                              QVariantList{nextDish} + l, &err))
                    return out;
            }
            // Laid out in the insert's column order: the new 献立ID and the meal, the first five
            // copied values (献立名 to 備考), the new 順番, then 献立印刷 from index 5.
            QVariantList values{nextDish, target};
            values += d.values.mid(0, 5);
            values << order << d.values.at(5);
            if (!db::exec(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 料理の説明, "
                                         "調理方法, 備考, 順番, 献立印刷) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          values, &err))
                return out;
            // Both counters move on per dish, so the next dish gets the following 順番 and 献立ID.
            ++order;
            ++nextDish;
            ++out.dishesAdded;
        }
    }
    if (!tx.commit()) {
        out.error = tx.error();
        return out;
    }
    // ok is set only after the commit succeeded.
    out.ok = true;
    return out;
}

} // namespace kondateimport
