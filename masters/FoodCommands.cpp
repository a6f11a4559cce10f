/*
 * Runs the food-list commands against the 食品 table through db::select and db::exec. Adding and
 * copying both build a column list and a matching value list, turn them into one parameterised
 * INSERT, and read the next 食品番号 inside the same Transaction just before that insert, committing
 * only after it succeeds. Deleting is split: firstUse reports whether an ingredient line still
 * uses a 食品ID, and deleteFood removes by 食品番号 without checking use. Error texts come from the
 * failed statement's DbError or, when that holds no error, from the transaction.
 */
#include "masters/FoodCommands.h"

#include "base/Format.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "rules/PrintRules.h"

#include <QSqlRecord>

namespace foodcmd {

namespace {

// addFood writes 0 into each of these columns; the list is built on the first call and shared
// afterwards.
const QStringList &zeroColumns()
{
    // 廃棄率 and every composition value the list keeps.
    static const QStringList c{
        "廃棄率", "熱量", "熱量kJ", "水分", "蛋白質", "動物性蛋白", "植物性蛋白", "脂質", "糖質", "灰分",
        "繊維", "繊維水溶性", "繊維不溶性", "ﾅﾄﾘｳﾑ", "ｶﾘｳﾑ", "ｶﾙｼｳﾑ", "マグネシウム", "リン", "鉄", "亜鉛",
        "銅", "VAレチノール", "VAカロテン", "VA効力", "VD", "VE", "VK", "VB1", "VB2", "Vナイアシン",
        "VB6", "VB12", "V葉酸", "Vパントテン酸", "VC", "飽和", "一価不飽和", "多価不飽和",
        "コレステロール", "食塩相当量"};
    return c;
}

// Each column is quoted and given one ? placeholder, so the values must come in the same order and
// number; two columns give INSERT INTO "食品" ("a", "b") VALUES (?, ?).
QString insertStatement(const QStringList &columns)
{
    QStringList quoted;
    QStringList marks;
    for (const QString &c : columns) {
        quoted << db::quoteIdentifier(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO \"食品\" (") + quoted.join(QStringLiteral(", "))
        + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// A null QVariant that still carries the LongLong type, used where a reference column should be
// stored as Null.
QVariant nullInt()
{
    return QVariant(QMetaType(QMetaType::LongLong));
}

} // namespace

bool nextRecordNo(qlonglong *recordNo, DbError *err)
{
    auto q = db::select(QStringLiteral("SELECT Max(\"食品番号\") AS \"食品番号の最大\" FROM \"食品\""), {}, err);
    if (!q)
        return false;
    *recordNo = 1;
    // Max returns one row even on an empty table, holding Null, which leaves 1; a largest 食品番号 of
    // 57 gives 58.
    if (q->next() && !q->value(0).isNull())
        *recordNo = q->value(0).toLongLong() + 1;
    return true;
}

AddResult addFood(int groupCode, const QDate &today)
{
    AddResult out;
    DbError err;
    Transaction tx;
    // The number is read only after the transaction is open, so the number and the insert belong
    // together; on either failure nothing has been inserted and ok stays false.
    if (!tx.isActive() || !nextRecordNo(&out.recordNo, &err)) {
        // The statement's own error is shown when it has one, otherwise the transaction's, such as
        // a failure to begin.
        out.message = QStringLiteral("新しい食品番号取得中にエラーが発生しました。\r")
            + (err.isError() ? err : tx.error()).text();
        return out;
    }
    QStringList columns{"食品番号", "食品名", "群コード", "Pg", "登録年月日"};
    QVariantList values{out.recordNo, QStringLiteral("新しい食品"), groupCode, 1, toDbDate(today)};
    for (const QString &c : zeroColumns()) {
        columns << c;
        values << 0;
    }
    // out.ok becomes true only once the commit has succeeded.
    if (!db::exec(insertStatement(columns), values, &err) || !tx.commit()) {
        out.message = QStringLiteral("新しいレコードの追加中にエラーが発生しました。\r")
            + (err.isError() ? err : tx.error()).text();
        return out;
    }
    out.ok = true;
    return out;
}

bool groupOfFood(qlonglong code, bool *found, int *group, DbError *err)
{
    *found = false;
    *group = 0;
    // The outputs are reset first, so a read error leaves found false and group 0.
    auto q = db::select(QStringLiteral("SELECT \"群コード\" FROM \"食品\" WHERE \"食品ID\" = ?"), {code}, err);
    if (!q)
        return false;
    if (q->next()) {
        *found = true;
        *group = q->value(0).toInt();
    }
    return true;
}

bool firstUse(qlonglong code, QString *description, DbError *err)
{
    description->clear();
    // The joins walk from the ingredient line to its dish, meal and department; 食事名 is a LEFT
    // JOIN, so a meal without a matching name still counts and adds an empty name to the text.
    auto q = db::select(QStringLiteral(
        "SELECT \"献立内訳\".\"食品ID\", \"給食\".\"月日\", \"部門マスター\".\"部門名\", \"食事名\".\"食事名\", "
        "\"給食内訳\".\"献立名\" "
        "FROM \"献立内訳\" INNER JOIN \"給食内訳\" ON \"献立内訳\".\"献立ID\" = \"給食内訳\".\"献立ID\" "
        "INNER JOIN \"給食\" ON \"給食内訳\".\"給食ID\" = \"給食\".\"ID\" "
        "INNER JOIN \"部門マスター\" ON \"部門マスター\".\"部門ID\" = \"給食\".\"部門ID\" "
        "LEFT JOIN \"食事名\" ON \"食事名\".\"食ID\" = \"給食\".\"食ID\" "
        "WHERE \"献立内訳\".\"食品ID\" = ? LIMIT 1"),
                        {code}, err);
    if (!q)
        return false;
    if (q->next()) {
        const QDate day = fromDbDate(q->value(1));
        *description = (day.isValid() ? Format(QVariant(day), QStringLiteral("yyyy/mm/dd")) : QString())
            + QLatin1Char(' ') + q->value(2).toString() + QLatin1Char(' ') + q->value(3).toString()
            + QLatin1Char(' ') + q->value(4).toString();
    }
    return true;
}

QString msgUsedCannotDelete(const QString &use)
{
    return QStringLiteral("この食品の削除はできません。すでに献立で使用されています。\r") + use;
}

QString msgDeleteFailed(const DbError &e)
{
    return QStringLiteral("食品の削除中にエラーが発生しました。\rError number: ") + QString::number(e.number)
        + QStringLiteral("\r") + e.description;
}

// Deletes by 食品番号, the record number, not by the 食品ID that firstUse checks.
bool deleteFood(qlonglong recordNo, DbError *err)
{
    return db::exec(QStringLiteral("DELETE FROM \"食品\" WHERE \"食品番号\" = ?"), {recordNo}, err);
}

CopyResult copyFood(qlonglong code, const QDate &today)
{
    CopyResult out;
    DbError err;
    // The source is selected by 食品ID, but the copy gets a fresh 食品番号 and no 食品ID column at all.
    auto src = db::select(QStringLiteral("SELECT * FROM \"食品\" WHERE \"食品ID\" = ?"), {code}, &err);
    if (!src) {
        out.message = QStringLiteral("コピー元の情報取得中にエラーが発生しました。\r") + err.text();
        return out;
    }
    if (!src->next()) {
        out.status = CopyResult::SourceNotFound;
        out.message = QStringLiteral("コピー元の情報が取得できませんでした。食品ID = ") + QString::number(code)
            + QStringLiteral("がみつかりませんでした。");
        return out;
    }
    const QSqlRecord r = src->record();
    // number reads Null as 0.0, so the checks below treat Null and 0 alike.
    auto text = [&](const char *c) { return r.value(QString::fromUtf8(c)).toString(); };
    auto number = [&](const QString &c) { return r.value(c).isNull() ? 0.0 : r.value(c).toDouble(); };
    QStringList columns;
    QVariantList values;
    auto put = [&](const QString &c, const QVariant &v) {
        columns << c;
        values << v;
    };
    // The suffix is added before the cut to 40 characters, so a long name loses its end, suffix
    // included; the reading is not cut.
    put(QStringLiteral("食品名"), (text("食品名") + QStringLiteral("のコピー")).left(40));
    put(QStringLiteral("食品よみ"), text("食品よみ") + QStringLiteral("ﾉｺﾋﾟｰ"));
    // References and factors: 0 or empty stays empty.
    for (const char *c : {"Pg", "群コード", "商店1ID", "商店2ID"}) {
        const qlonglong v = static_cast<qlonglong>(number(QString::fromUtf8(c)));
        // A Pg of 3.0 is stored as 3, while 0 or Null becomes an integer-typed Null.
        put(QString::fromUtf8(c), v == 0 ? nullInt() : QVariant(v));
    }
    // The flags as they read (単総区分 by its rule): an empty one copies as False.
    put(QStringLiteral("単総区分"), toDbBool(isPerPersonQuantity(r.value(QStringLiteral("単総区分")))));
    for (const char *c : {"発在区分", "実括区分"})
        put(QString::fromUtf8(c), toDbBool(fromDbBool(r.value(QString::fromUtf8(c)))));
    for (const char *c : {"使用単位", "調理単位", "発注単位"}) {
        const QString v = text(c);
        put(QString::fromUtf8(c), v.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v));
    }
    for (const char *c : {"使用係数", "調理係数", "発注係数"}) {
        const double v = number(QString::fromUtf8(c));
        put(QString::fromUtf8(c), v == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(v));
    }
    // Every value of the list: an empty one becomes 0.
    static const QStringList wholes{"廃棄率", "熱量", "熱量kJ", "ｶﾙｼｳﾑ", "ﾅﾄﾘｳﾑ", "ｶﾘｳﾑ", "VC", "VD",
                                    "マグネシウム", "リン", "VAレチノール", "VAカロテン", "VA効力", "VK", "V葉酸"};
    static const QStringList singles{"脂質", "糖質", "繊維", "鉄", "VB1", "VB2", "水分", "蛋白質",
                                     "動物性蛋白", "植物性蛋白", "灰分", "亜鉛", "銅", "VE", "Vナイアシン",
                                     "VB6", "VB12", "Vパントテン酸", "飽和", "一価不飽和", "多価不飽和",
                                     "コレステロール", "繊維水溶性", "繊維不溶性", "食塩相当量"};
    for (const QString &c : wholes)
        put(c, static_cast<qlonglong>(std::llround(number(c))));
    for (const QString &c : singles)
        put(c, static_cast<double>(static_cast<float>(number(c))));
    put(QStringLiteral("登録年月日"), toDbDate(today));
    // Releases the source query before the transaction opens, so only the number lookup and the
    // insert run inside it.
    src.reset();

    Transaction tx;
    if (!tx.isActive() || !nextRecordNo(&out.recordNo, &err)) {
        out.message = QStringLiteral("新しい食品番号取得中にエラーが発生しました。\r")
            + (err.isError() ? err : tx.error()).text();
        return out;
    }
    // The record number is appended last; its placeholder follows the same order, so its position
    // does not matter.
    put(QStringLiteral("食品番号"), out.recordNo);
    if (!db::exec(insertStatement(columns), values, &err) || !tx.commit()) {
        out.message = QStringLiteral("新しいレコードの追加中にエラーが発生しました。\r")
            + (err.isError() ? err : tx.error()).text();
        return out;
    }
    // status stays Failed on every error path except the missing source.
    out.status = CopyResult::Copied;
    return out;
}

} // namespace foodcmd
