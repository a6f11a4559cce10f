/*
 * Writes the rows of a food data file into 食品 inside a single transaction. Store begins the
 * transaction and prepares a lookup by 食品ID, an update by rowid and an insert. Each row then goes
 * through store(), which decides by the mode whether to write it, and finish() commits or drops
 * everything. apply feeds Store from rows already read; importFile feeds it line by line from a
 * LineReader and commits only when every line read without a problem. A database failure clears
 * the counts, leaving only the error in the outcome.
 */
#include "exchange/FoodDataImport.h"

#include "db/DatabasePrepared.h"
#include "db/DatabaseTransaction.h"

#include <QDate>

#include <memory>
#include <optional>

namespace fooddataimport {

// Built once, on the first call. The order fixes the order of the bound values in the update and
// insert that Store prepares, so a name added here lands in both statements. 食品ID and 食品番号 are
// bound separately.
const QStringList &copiedColumns()
{
    static const QStringList columns = [] {
        QStringList c;
        for (const char *name :
             {"食品名", "食品よみ", "Pg", "群コード", "単総区分", "発在区分", "実括区分", "使用単位", "調理単位",
              "発注単位", "廃棄率", "熱量", "動物性蛋白", "植物性蛋白", "脂質", "糖質", "繊維", "ｶﾙｼｳﾑ", "鉄",
              "ﾅﾄﾘｳﾑ", "ｶﾘｳﾑ", "VA効力", "VB1", "VB2", "VC", "VD", "熱量kJ", "水分", "蛋白質", "灰分",
              "マグネシウム", "リン", "亜鉛", "銅", "マンガン", "VAレチノール", "VAカロテン", "VE", "VK",
              "Vナイアシン", "VB6", "VB12", "V葉酸", "Vパントテン酸", "飽和", "一価不飽和", "多価不飽和",
              "コレステロール", "繊維水溶性", "繊維不溶性", "食塩相当量", "登録年月日"})
            c << QString::fromUtf8(name);
        return c;
    }();
    return columns;
}

namespace {

// The day of a stored or converted date text, whose first ten characters are the ISO date. Null or
// unreadable text gives an invalid date.
QDate dayOf(const QVariant &v)
{
    return v.isNull() ? QDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

namespace {

// The rows stored one at a time inside one transaction.
class Store {
public:
    explicit Store(Mode mode) : m_mode(mode) {}

    // Begins the transaction, reads the numbers inside it and prepares the
    // statements.
    bool begin()
    {
        m_tx.emplace();
        if (!m_tx->isActive())
            return failed(m_tx->error());
        DbError err;
        const QVariant max =
            db::scalar(QStringLiteral("SELECT Max(食品番号) AS 食品番号の最大 FROM 食品"), {}, &err);
        if (err.isError())
            return failed(err);
        // Numbering continues after the largest 食品番号: a maximum of 120 makes the first stored row
        // 121, and an empty table starts at 1.
        m_next = max.isNull() ? 1 : max.toLongLong() + 1;

        const QStringList &cols = copiedColumns();
        QStringList sets, quoted;
        for (const QString &c : cols) {
            sets << db::quoteIdentifier(c) + QStringLiteral(" = ?");
            quoted << db::quoteIdentifier(c);
        }
        // When several rows share a 食品ID, only the one with the lowest rowid is matched and
        // replaced.
        m_find = std::make_unique<db::Prepared>(
            QStringLiteral("SELECT rowid, 登録年月日 FROM 食品 WHERE 食品ID = ? ORDER BY rowid LIMIT 1"));
        m_update = std::make_unique<db::Prepared>(
            QStringLiteral("UPDATE 食品 SET 食品番号 = ?, %1 WHERE rowid = ?").arg(sets.join(QStringLiteral(", "))));
        // The insert binds the code and the number, then one placeholder per copied column.
        m_insert = std::make_unique<db::Prepared>(
            QStringLiteral("INSERT INTO 食品 (食品ID, 食品番号, %1) VALUES (?, ?%2)")
                .arg(quoted.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(cols.size())));
        return true;
    }

    // Stores one row by the mode; false on a failure of the database.
    bool store(const fooddatareader::Row &row)
    {
        DbError err;
        const QVariant code = row.values.value(QStringLiteral("食品ID"));
        const bool found = m_find->first({code}, &err);
        if (err.isError())
            return failed(err);
        const QVariant rowid = found ? m_find->value(0) : QVariant();
        const QVariant storedDate = found ? m_find->value(1) : QVariant();
        // The lookup's values are copied out before it is closed and before the row is written.
        m_find->finish();

        // AddOnly leaves store false for any row that is found, so only new codes are written.
        bool store = !found;
        if (found) {
            if (m_mode == ReplaceAll) {
                store = true;
            } else if (m_mode == AddNewer) {
                const QDate fileDay = dayOf(row.values.value(QStringLiteral("登録年月日")));
                const QDate storedDay = dayOf(storedDate);
                // AddNewer needs a readable file day. A file day equal to the stored day gives
                // daysTo 0, so the stored row stays; an empty stored day gives way to any readable
                // file day.
                store = fileDay.isValid() && (!storedDay.isValid() || storedDay.daysTo(fileDay) > 0);
            }
        }
        if (!store) {
            ++m_out.passedOver;
            return true;
        }
        // This check comes after the mode, so a row the mode passes over is never counted as
        // refused. The log shows the number the row would have got; m_next is not advanced, so the
        // next stored row takes that number.
        if (row.values.value(QStringLiteral("Pg")).isNull()) {
            ++m_out.refused;
            m_out.refusedLog << QStringLiteral("%1 %2のデータが異常です。")
                                    .arg(m_next)
                                    .arg(row.values.value(QStringLiteral("食品名")).toString());
            return true;
        }
        QVariantList values;
        values.reserve(copiedColumns().size() + 3);
        // The values follow the statement's placeholders: the insert takes code, number and then
        // the columns, while the update takes number, the columns and lastly the rowid.
        if (!found)
            values << code;
        values << m_next;
        for (const QString &c : copiedColumns())
            values << row.values.value(c);
        if (found)
            values << rowid;
        if (!(found ? m_update : m_insert)->exec(values, &err))
            return failed(err);
        ++m_next;
        if (found)
            ++m_out.replaced;
        else
            ++m_out.added;
        return true;
    }

    // Commits, or (drop) rolls back; the outcome.
    Outcome finish(bool keep)
    {
        // After a failure nothing is committed. With keep false, the transaction is ended without
        // a commit.
        if (!m_failed) {
            if (keep && m_tx->commit())
                m_out.ok = true;
            else if (keep)
                failed(m_tx->error());
        }
        m_tx.reset();
        return m_out;
    }

private:
    bool failed(const DbError &e)
    {
        m_failed = true;
        // Counts gathered so far are dropped, so a failed outcome reports only the error.
        m_out = Outcome{};
        m_out.error = e;
        return false;
    }

    Mode m_mode;
    std::optional<Transaction> m_tx;
    // Made in begin(), inside the transaction.
    std::unique_ptr<db::Prepared> m_find, m_update, m_insert;
    qint64 m_next = 1;
    Outcome m_out;
    bool m_failed = false;
};

} // namespace

Outcome apply(const QList<fooddatareader::Row> &rows, Mode mode, const std::function<void()> &progress)
{
    Store store(mode);
    if (!store.begin())
        return store.finish(false);
    for (const fooddatareader::Row &row : rows) {
        // progress runs before each row is stored.
        if (progress)
            progress();
        // The first database failure ends the loop, and the remaining rows are not tried.
        if (!store.store(row))
            return store.finish(false);
    }
    return store.finish(true);
}

FileOutcome importFile(QIODevice *file, const QList<fooddatareader::SchemaColumn> &columns, Mode mode,
                       const std::function<void(qint64 done, qint64 total)> &progress)
{
    FileOutcome out;
    fooddatareader::LineReader reader(file, columns);
    // An empty file or a bad header stores nothing and begins no transaction.
    if (!reader.readHeader()) {
        out.empty = reader.empty();
        out.headerProblem = reader.headerProblem();
        return out;
    }
    Store store(mode);
    // After a failure of the database the lines are still read, so that a
    // fault of the file is told first, as the whole-file reader tells it.
    bool storing = store.begin();
    fooddatareader::Row row;
    // total is taken once, and progress reports the device's position against it.
    const qint64 total = file->size();
    while (true) {
        const auto next = reader.next(&row, &out.problems);
        if (next == fooddatareader::LineReader::End)
            break;
        if (next == fooddatareader::LineReader::PassedOver)
            ++out.passedOver;
        else if (next == fooddatareader::LineReader::Bad)
            storing = false;
        else if (storing && !store.store(row))
            storing = false;
        if (progress)
            progress(file->pos(), total);
    }
    // The store commits only when no line had a problem. Otherwise its outcome is cleared as well,
    // so a faulty file reports neither counts nor a database error.
    out.stored = store.finish(out.problems.isEmpty());
    if (!out.problems.isEmpty())
        out.stored = Outcome{};
    return out;
}

} // namespace fooddataimport
