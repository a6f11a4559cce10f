#include "db/PrintTable.h"

#include "db/DatabaseTransaction.h"
#include "db/Schema.h"

namespace printtable {

namespace {

QString stampTable()
{
    return db::quoteIdentifier(schema::kPrintTableStamp);
}

} // namespace

bool refill(const QString &state, DbError *err)
{
    Transaction tx;
    if (!tx.isActive()) {
        if (err)
            *err = tx.error();
        return false;
    }
    if (!db::exec(QStringLiteral("DELETE FROM 印刷用給食;"), {}, err))
        return false;
    // 日付 as Format([月日],'m月 d日') gives it. The statement and its plan
    // decide the rows' order among equal 順番, and so their rowids, which
    // the cooking sheets read: it stays word for word.
    const QString sql = QStringLiteral(
        "INSERT INTO 印刷用給食 ( ID, 献立ID, 月日, 日付, 部門ID, 種ID, 食ID, 総数, 区, 献立名, "
        "献立よみ, 食数, 料理の説明, 調理方法, 備考, 順番 ) "
        "SELECT 給食.ID, 給食内訳.献立ID, 給食.月日, "
        "CAST(strftime('%m', 給食.月日) AS INTEGER) || '月 ' || "
        "CAST(strftime('%d', 給食.月日) AS INTEGER) || '日' AS 日付, "
        "給食.部門ID, 給食.種ID, 給食.食ID, 給食.総数, 給食.区, 給食内訳.献立名, 給食内訳.献立よみ, "
        "給食内訳.食数, 給食内訳.料理の説明, 給食内訳.調理方法, 給食内訳.備考, 給食内訳.順番 "
        "FROM 給食 INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID "
        "WHERE 給食.区 = ? "
        "ORDER BY 給食内訳.順番;");
    if (!db::exec(sql, {state}, err))
        return false;
    // A file without the stamp (restored from an older version) is
    // refilled every time, until the next start gives it one.
    if (db::tableExists(schema::kPrintTableStamp)
        && !db::exec(QStringLiteral("INSERT OR REPLACE INTO %1 (\"ID\", \"区\", \"行数\") "
                                    "VALUES (1, ?, (SELECT count(*) FROM 印刷用給食))")
                         .arg(stampTable()),
                     {state}, err))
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
    QVariantList values{state};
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
