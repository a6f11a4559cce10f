#include "db/PrintTable.h"

#include "db/DatabaseInternal.h"
#include "db/DatabaseTransaction.h"
#include "db/Schema.h"

#include <QCryptographicHash>

#include <sqlite3.h>

namespace printtable {

namespace {

QString stampTable()
{
    return db::quoteIdentifier(schema::kPrintTableStamp);
}

// What the refill writes into the table, in order: every statement that
// shapes its rows, the INSERT's one value the state. The stamp names the
// refill by a digest of them (refillIdentity), so the rows of a build whose
// statements differ from this one's in any way are never taken for this
// build's: a step that changes the rows goes into this list, never beside
// it, and changes the digest by being there.
//
// 日付 as Format([月日],'m月 d日') gives it. The order is the statement's
// own, whatever plan reads the meals: by 順番, then as the meals' state and
// date index read them before it carried the department (the day, the meal
// in the order it was entered, its dishes in theirs). The rowids, which the
// cooking sheets read, follow it.
const char *const kRefillStatements[] = {
    "DELETE FROM 印刷用給食;",
    "INSERT INTO 印刷用給食 ( ID, 献立ID, 月日, 日付, 部門ID, 種ID, 食ID, 総数, 区, 献立名, "
    "献立よみ, 食数, 料理の説明, 調理方法, 備考, 順番 ) "
    "SELECT 給食.ID, 給食内訳.献立ID, 給食.月日, "
    "CAST(strftime('%m', 給食.月日) AS INTEGER) || '月 ' || "
    "CAST(strftime('%d', 給食.月日) AS INTEGER) || '日' AS 日付, "
    "給食.部門ID, 給食.種ID, 給食.食ID, 給食.総数, 給食.区, 給食内訳.献立名, 給食内訳.献立よみ, "
    "給食内訳.食数, 給食内訳.料理の説明, 給食内訳.調理方法, 給食内訳.備考, 給食内訳.順番 "
    "FROM 給食 INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID "
    "WHERE 給食.区 = ? "
    "ORDER BY 給食内訳.順番, 給食.月日, 給食.rowid, 給食内訳.rowid;",
};

// The refill of this build: sixteen hex digits of the SHA-256 of its
// statements.
const QString &refillIdentity()
{
    static const QString identity = [] {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const char *statement : kRefillStatements) {
            hash.addData(QByteArrayView(statement));
            hash.addData(QByteArrayView("\n", 1));
        }
        return QString::fromLatin1(hash.result().toHex().left(16));
    }();
    return identity;
}

} // namespace

QString stampOf(const QString &state)
{
    return state + QLatin1Char(' ') + refillIdentity();
}

TriggersOff::TriggersOff()
    : m_handle(db::detail::handleOf(g_DB()))
{
    int now = 1;
    if (m_handle
        && (sqlite3_db_config(m_handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &m_was) != SQLITE_OK
            || sqlite3_db_config(m_handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &now) != SQLITE_OK))
        m_handle = nullptr;
}

TriggersOff::~TriggersOff()
{
    if (m_handle)
        sqlite3_db_config(m_handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, m_was, nullptr);
}

bool clearStamp(DbError *err)
{
    return !db::tableExists(schema::kPrintTableStamp)
           || db::exec(QStringLiteral("UPDATE %1 SET \"区\" = NULL, \"行数\" = NULL WHERE \"ID\" = 1").arg(stampTable()), {},
                       err);
}

bool refill(const QString &state, DbError *err)
{
    Transaction tx;
    if (!tx.isActive()) {
        if (err)
            *err = tx.error();
        return false;
    }
    // The stamp cleared first: the trigger on the table's inserts then
    // leaves the refill's own rows be, and clears the stamp for any other
    // writer's. A file without the stamp (restored from an older version)
    // is refilled every time, until the next start gives it one.
    const bool stamped = db::tableExists(schema::kPrintTableStamp);
    if (stamped && !clearStamp(err))
        return false;
    {
        // The stamp is clear: the trigger on the table's inserts would
        // leave each row be, at a cost of its own for each; it is not run.
        const TriggersOff off;
        for (const char *statement : kRefillStatements) {
            const QString sql = QString::fromUtf8(statement);
            if (!db::exec(sql, sql.contains(QLatin1Char('?')) ? QVariantList{state} : QVariantList{}, err))
                return false;
        }
    }
    if (stamped
        && !db::exec(QStringLiteral("INSERT OR REPLACE INTO %1 (\"ID\", \"区\", \"行数\") "
                                    "VALUES (1, ?, (SELECT count(*) FROM 印刷用給食))")
                         .arg(stampTable()),
                     {stampOf(state)}, err))
        return false;
    return tx.commit(err);
}

bool isCurrent(const QString &state, bool *current, DbError *err)
{
    *current = false;
    if (!db::tableExists(schema::kPrintTableStamp))
        return true;
    const QStringList triggers = schema::printTableStampTriggers();
    QStringList marks;
    QVariantList values{stampOf(state)};
    for (const QString &t : triggers) {
        marks << QStringLiteral("?");
        values << t;
    }
    // Each count its own statement, so that each reads no more than it
    // needs: the row count the table's pages, the last rowid one seek.
    DbError e;
    const QVariant v = db::scalar(
        QStringLiteral("SELECT s.\"区\" = ? "
                       "AND s.\"行数\" = (SELECT count(*) FROM 印刷用給食) "
                       "AND s.\"行数\" = coalesce((SELECT max(rowid) FROM 印刷用給食), 0) "
                       "AND (SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (%1)) = %2 "
                       "FROM %3 AS s WHERE s.\"ID\" = 1")
            .arg(marks.join(QStringLiteral(", ")))
            .arg(triggers.size())
            .arg(stampTable()),
        values, &e);
    if (e.isError()) {
        if (err)
            *err = e;
        return false;
    }
    *current = v.toInt() == 1;
    return true;
}

bool makeCurrent(const QString &state, DbError *err)
{
    bool current = false;
    if (!isCurrent(state, &current, err))
        return false;
    return current || refill(state, err);
}

} // namespace printtable
