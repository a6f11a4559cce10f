#include "exchange/FoodDataImport.h"

#include <QSqlError>

namespace fooddataimport {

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

QDate dayOf(const QVariant &v)
{
    return v.isNull() ? QDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

Outcome apply(const QList<fooddatareader::Row> &rows, Mode mode, const std::function<void()> &progress)
{
    Outcome out;
    auto failed = [&out](const DbError &e) {
        out.ok = false;
        out.error = e;
        out.added = out.replaced = out.passedOver = out.refused = 0;
        out.refusedLog.clear();
        return out;
    };

    Transaction tx;
    if (!tx.isActive())
        return failed(tx.error());

    // The numbers are read inside the transaction.
    DbError err;
    const QVariant max = db::scalar(QStringLiteral("SELECT Max(食品番号) AS 食品番号の最大 FROM 食品"), {}, &err);
    if (err.isError())
        return failed(err);
    qint64 next = max.isNull() ? 1 : max.toLongLong() + 1;

    const QStringList &cols = copiedColumns();
    QStringList sets, quoted;
    for (const QString &c : cols) {
        sets << db::quoteIdentifier(c) + QStringLiteral(" = ?");
        quoted << db::quoteIdentifier(c);
    }
    const QString updateSql =
        QStringLiteral("UPDATE 食品 SET 食品番号 = ?, %1 WHERE rowid = ?").arg(sets.join(QStringLiteral(", ")));
    const QString insertSql = QStringLiteral("INSERT INTO 食品 (食品ID, 食品番号, %1) VALUES (?, ?%2)")
                                  .arg(quoted.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(cols.size()));

    QSqlQuery find(g_DB());
    find.prepare(QStringLiteral("SELECT rowid, 登録年月日 FROM 食品 WHERE 食品ID = ? ORDER BY rowid LIMIT 1"));
    QSqlQuery update(g_DB());
    update.prepare(updateSql);
    QSqlQuery insert(g_DB());
    insert.prepare(insertSql);

    for (const fooddatareader::Row &row : rows) {
        if (progress)
            progress();
        const QVariant code = row.values.value(QStringLiteral("食品ID"));
        if (db::injectedFailure(find.lastQuery(), &err))
            return failed(err);
        find.bindValue(0, code);
        if (!find.exec())
            return failed(db::errorOf(find.lastError()));
        const bool found = find.next();
        const QVariant rowid = found ? find.value(0) : QVariant();
        const QVariant storedDate = found ? find.value(1) : QVariant();
        find.finish();

        bool store = !found;
        if (found) {
            if (mode == ReplaceAll) {
                store = true;
            } else if (mode == AddNewer) {
                const QDate fileDay = dayOf(row.values.value(QStringLiteral("登録年月日")));
                const QDate storedDay = dayOf(storedDate);
                store = fileDay.isValid() && (!storedDay.isValid() || storedDay.daysTo(fileDay) > 0);
            }
        }
        if (!store) {
            ++out.passedOver;
            continue;
        }
        if (row.values.value(QStringLiteral("Pg")).isNull()) {
            ++out.refused;
            out.refusedLog << QStringLiteral("%1 %2のデータが異常です。")
                                  .arg(next)
                                  .arg(row.values.value(QStringLiteral("食品名")).toString());
            continue;
        }
        QSqlQuery &q = found ? update : insert;
        if (db::injectedFailure(q.lastQuery(), &err))
            return failed(err);
        int i = 0;
        if (!found)
            q.bindValue(i++, code);
        q.bindValue(i++, next);
        for (const QString &c : cols)
            q.bindValue(i++, row.values.value(c));
        if (found)
            q.bindValue(i++, rowid);
        if (!q.exec())
            return failed(db::errorOf(q.lastError()));
        ++next;
        if (found)
            ++out.replaced;
        else
            ++out.added;
    }
    if (!tx.commit())
        return failed(tx.error());
    out.ok = true;
    return out;
}

} // namespace fooddataimport
