/*
 * Reads and writes the ingredient lines of one dish or card in the 献立内訳 or 献立明細 table, chosen by
 * Table. Each line is addressed by its rowid, and 行 numbers 1..n give the order. deleteLine,
 * renumber and saveLine run their statements under a Transaction, and each function reports a
 * database error through the optional err. acceptKou and acceptSuryo turn typed text into the
 * values saveLine writes.
 */
#include "menu/IngredientLines.h"

#include "base/Quantity.h"
#include "db/DatabaseTransaction.h"
#include "rules/PrintRules.h"

#include <QRegularExpression>

namespace utiwake {

namespace {
void fail(DbError *err, const DbError &e)
{
    // err may be null when the caller does not want the error.
    if (err)
        *err = e;
}

QString q(Table table)
{
    return db::quoteIdentifier(tableName(table));
}

// Numbers the lines 1..n by rowid: first out of the way (negative), then to
// their places, so no two lines ever share a number that an update matches.
bool numberByRowId(Table table, const QList<qint64> &rowIds, DbError *err)
{
    DbError e;
    for (int i = 0; i < rowIds.size(); ++i) {
        if (!db::exec(QStringLiteral("UPDATE %1 SET 行 = ? WHERE rowid = ?").arg(q(table)), {-(i + 1), rowIds[i]},
                      &e)) {
            fail(err, e);
            return false;
        }
    }
    // For example, rowids [7, 5] first get 行 -1 and -2, then 1 and 2, so rowid 7 comes first.
    for (int i = 0; i < rowIds.size(); ++i) {
        if (!db::exec(QStringLiteral("UPDATE %1 SET 行 = ? WHERE rowid = ?").arg(q(table)), {i + 1, rowIds[i]},
                      &e)) {
            fail(err, e);
            return false;
        }
    }
    return true;
}
} // namespace

QString tableName(Table table)
{
    return table == Table::Kondate ? QStringLiteral("献立内訳") : QStringLiteral("献立明細");
}

bool loadLines(Table table, int kondateId, QList<Line> *out, DbError *err)
{
    // The columns of the saved lines query, with each line's rowid; 総量 as
    // the rule reads the food's flag.
    DbError e;
    // The LEFT JOIN keeps a line whose food no longer exists; its name, 総量 and unit come back
    // null.
    auto query = db::select(
        QStringLiteral("SELECT t.rowid, t.献立ID, t.行, t.項, t.食品ID, 食品.食品名, 食品.食品ID, 食品.単総区分, "
                       "t.数量, 食品.使用単位 FROM %1 AS t LEFT JOIN 食品 ON t.食品ID = 食品.食品ID "
                       "WHERE t.献立ID = ? ORDER BY t.行, t.項, t.rowid")
            .arg(q(table)),
        {kondateId}, &e);
    if (!query) {
        fail(err, e);
        return false;
    }
    QList<Line> lines;
    while (query->next()) {
        Line l;
        l.rowId = query->value(0).toLongLong();
        l.kondateId = query->value(1).toInt();
        l.gyo = query->value(2).toInt();
        l.kou = query->value(3);
        l.syokuhinId = query->value(4).toInt();
        l.name = query->value(5).isNull() ? QString() : query->value(5).toString();
        // The food's own 食品ID (column 6) shows whether the join found the food. Only then is 単総区分
        // read, giving 1 or 0.
        l.souryo = query->value(6).isNull() ? QVariant() : QVariant(isTotalQuantity(query->value(7)) ? 1 : 0);
        l.suryo = query->value(8);
        l.unit = query->value(9).isNull() ? QString() : query->value(9).toString();
        lines << l;
    }
    *out = lines;
    return true;
}

std::optional<int> acceptKou(const QString &typed)
{
    const QString t = quantity::narrow(typed).trimmed();
    // Blank means 1, matching editCell, which writes 1 for a null 項.
    if (t.isEmpty())
        return 1;
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    const int v = t.toInt();
    // The pattern lets up to five digits through, so 40000 gets here and is refused, as is 0.
    // Full-width "１２" narrows to 12 and passes.
    if (v < 1 || v > 32767)
        return std::nullopt;
    return v;
}

std::optional<QVariant> acceptSuryo(const QString &typed)
{
    const std::optional<QString> t = quantity::readTyped(typed);
    if (!t)
        return std::nullopt;
    // A blank 数量 becomes a null value and is stored as NULL; otherwise the text readTyped returned
    // is stored.
    return t->isEmpty() ? QVariant() : QVariant(*t);
}

bool placeFood(Table table, int kondateId, const QList<Line> &lines, int at, int syokuhinId, DbError *err)
{
    DbError e;
    // An out-of-range position writes nothing and still counts as success.
    if (at < 0 || at > lines.size())
        return true;
    // On an existing line only the food changes; 行, 項 and 数量 stay.
    if (at < lines.size()) {
        if (!db::exec(QStringLiteral("UPDATE %1 SET 食品ID = ? WHERE rowid = ?").arg(q(table)),
                      {syokuhinId, lines[at].rowId}, &e)) {
            fail(err, e);
            return false;
        }
        return true;
    }
    int gyo = 1;
    QVariant kou = 1;
    if (!lines.isEmpty()) {
        // A new line goes after the last one. For example, last 行 4 with 項 2 gives 行 5, 項 2; with
        // no lines it is 行 1, 項 1.
        gyo = lines.last().gyo + 1;
        kou = lines.last().kou.isNull() ? QVariant(1) : lines.last().kou;
    }
    if (!db::exec(QStringLiteral("INSERT INTO %1 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, ?, ?, NULL)").arg(q(table)),
                  {kondateId, gyo, kou, syokuhinId}, &e)) {
        fail(err, e);
        return false;
    }
    return true;
}

bool saveLine(Table table, const Line &line, int kou, const QVariant &suryo, DbError *err)
{
    Transaction tx;
    DbError e;
    // The row must still hold this dish and this food. If it was deleted or its food replaced, the
    // values go in as a new line with the old 行.
    const QVariant found = db::scalar(QStringLiteral("SELECT rowid FROM %1 WHERE rowid = ? AND 献立ID = ? AND 食品ID = ?")
                                          .arg(q(table)),
                                      {line.rowId, line.kondateId, line.syokuhinId}, &e);
    if (e.isError()) {
        fail(err, e);
        return false;
    }
    const bool ok = found.isNull()
                        ? db::exec(QStringLiteral("INSERT INTO %1 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, ?, ?, ?)")
                                       .arg(q(table)),
                                   {line.kondateId, line.gyo, kou, line.syokuhinId, suryo}, &e)
                        : db::exec(QStringLiteral("UPDATE %1 SET 項 = ?, 数量 = ? WHERE rowid = ?").arg(q(table)),
                                   {kou, suryo, line.rowId}, &e);
    // The error reported is the statement's when it failed, and the commit's otherwise.
    if (!ok || !tx.commit()) {
        fail(err, ok ? tx.error() : e);
        return false;
    }
    return true;
}

bool deleteLine(Table table, const Line &line, DbError *err)
{
    Transaction tx;
    DbError e;
    if (!db::exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ? AND 献立ID = ? AND 食品ID = ?").arg(q(table)),
                  {line.rowId, line.kondateId, line.syokuhinId}, &e)) {
        fail(err, e);
        return false;
    }
    // The remaining lines keep their order by 行, with ties broken by rowid, and are numbered 1..n.
    // For example, deleting 行 2 of 3 leaves 1 and 2.
    auto rows = db::select(QStringLiteral("SELECT rowid FROM %1 WHERE 献立ID = ? ORDER BY 行, rowid").arg(q(table)),
                           {line.kondateId}, &e);
    if (!rows) {
        fail(err, e);
        return false;
    }
    QList<qint64> ids;
    while (rows->next())
        ids << rows->value(0).toLongLong();
    // The read is released before the updates run on the same table.
    rows.reset();
    if (!numberByRowId(table, ids, err))
        return false;
    if (!tx.commit()) {
        fail(err, tx.error());
        return false;
    }
    return true;
}

bool renumber(Table table, const QList<Line> &ordered, DbError *err)
{
    Transaction tx;
    QList<qint64> ids;
    // The list order becomes the new 行 order; only the rowids are used.
    for (const Line &l : ordered)
        ids << l.rowId;
    if (!numberByRowId(table, ids, err))
        return false;
    if (!tx.commit()) {
        fail(err, tx.error());
        return false;
    }
    return true;
}

} // namespace utiwake
