/*
 * Describes the small master tables (食品分類, 食品群, 商店マスター and 単位マスター) as MasterTableSpec values built
 * once on first use. Food groups also get queries: id and name lists for pickers, the count of
 * foods in a group, refusal texts for deleting a group or changing its code, the shop pair its
 * foods share, and a transaction that moves all of a group's foods to new shops.
 */
#include "masters/SmallMasterData.h"

#include "db/Database.h"
#include "db/DatabaseTransaction.h"

namespace {

MasterColumn col(const char *name, const char *caption, MasterColumn::Kind kind, int maxChars = 255)
{
    // maxChars defaults to 255 when a column gives no limit.
    return MasterColumn{QString::fromUtf8(name), QString::fromUtf8(caption), kind, maxChars};
}

void setErr(DbError *err, const DbError &e)
{
    // A null err means the caller takes no error detail.
    if (err)
        *err = e;
}

QList<QPair<int, QString>> pairs(const QString &sql, DbError *err)
{
    QList<QPair<int, QString>> out;
    auto q = db::select(sql, {}, err);
    // An empty list stands both for no rows and for a failed select.
    if (!q)
        return out;
    while (q->next())
        out.append({q->value(0).toInt(), q->value(1).toString()});
    return out;
}

} // namespace

namespace foodclass {

const MasterTableSpec &spec()
{
    static const MasterTableSpec s{
        QStringLiteral("食品分類"), QStringLiteral("食品分類の登録"), QStringLiteral("食品分類"),
        {col("分類ID", "分類ID", MasterColumn::Int32), col("表示コード", "順番", MasterColumn::Int32),
         col("分類名", "分類名", MasterColumn::Text, 20)},
        0};
    return s;
}

} // namespace foodclass

namespace foodgroup {

const MasterTableSpec &spec()
{
    static const MasterTableSpec s{
        QStringLiteral("食品群"), QStringLiteral("食品群の登録"), QStringLiteral("食品群"),
        {col("分類ID", "食品分類", MasterColumn::Int32), col("群コード", "群コード", MasterColumn::Int16),
         col("食品群名", "食品群名", MasterColumn::Text), col("順", "印刷順", MasterColumn::Int32),
         col("商店1ID", "商店１", MasterColumn::Int32), col("商店2ID", "商店２", MasterColumn::Int32),
         col("検収", "検収表示", MasterColumn::Int32)},
        ColGun};
    return s;
}

QStringList orderByGun()
{
    return {QStringLiteral("群コード")};
}

QStringList orderByJun()
{
    return {QStringLiteral("順")};
}

QList<QPair<int, QString>> classes(DbError *err)
{
    return pairs(QStringLiteral("SELECT \"分類ID\", \"分類名\" FROM \"食品分類\" ORDER BY \"分類ID\""), err);
}

QList<QPair<int, QString>> namedShops(DbError *err)
{
    return pairs(QStringLiteral("SELECT \"商店ID\", \"商店名\" FROM \"商店マスター\" "
                                "WHERE \"商店名\" IS NOT NULL ORDER BY \"商店ID\""),
                 err);
}

QList<QPair<int, QString>> groups(DbError *err)
{
    return pairs(QStringLiteral("SELECT \"群コード\", \"食品群名\" FROM \"食品群\" ORDER BY \"群コード\""), err);
}

int foodCount(int gunCode, DbError *err)
{
    const QVariant n = db::scalar(QStringLiteral("SELECT count(*) FROM \"食品\" WHERE \"群コード\" = ?"), {gunCode}, err);
    // -1 marks a count that could not be read, so callers can tell it from zero.
    return n.isValid() ? n.toInt() : -1;
}

QString deleteRefusal(int gunCode, const QString &groupName)
{
    // No err is passed here, so a failed count refuses with a general text. An empty return means
    // the group may be deleted.
    const int n = foodCount(gunCode);
    if (n < 0)
        return QStringLiteral("食品群の食品を確認できませんでした。削除は行われていません。");
    if (n > 0)
        return QStringLiteral("%1には食品が%2件登録されています。食品を他の食品群へ移動してから削除してください。")
            .arg(groupName)
            .arg(n);
    return {};
}

QString keyChangeRefusal(int storedGunCode)
{
    // The count uses the stored code, because the foods still carry the old one.
    const int n = foodCount(storedGunCode);
    if (n < 0)
        return QStringLiteral("食品群の食品を確認できませんでした。登録は行われていません。");
    if (n > 0)
        return QStringLiteral("群コード %1 には食品が%2件登録されているため、群コードは変更できません。")
            .arg(storedGunCode)
            .arg(n);
    return {};
}

CurrentShops currentShops(int gunCode, DbError *err)
{
    CurrentShops out;
    auto q = db::select(QStringLiteral("SELECT DISTINCT \"商店1ID\", \"商店2ID\" FROM \"食品\" WHERE \"群コード\" = ?"),
                        {gunCode}, err);
    if (!q)
        return out;
    int pairsFound = 0;
    while (q->next()) {
        // Only the first distinct pair is kept, but counting continues to find out whether any
        // others exist.
        if (++pairsFound == 1) {
            out.shop1 = q->value(0);
            out.shop2 = q->value(1);
        }
    }
    // With no foods in the group, out is returned as it was built, with its default kind.
    if (pairsFound == 0)
        return out;
    if (pairsFound > 1) {
        out.kind = CurrentShops::SeveralPairs;
        // Several pairs mean no single current shop, so the ids are cleared.
        out.shop1 = out.shop2 = QVariant();
        return out;
    }
    out.kind = CurrentShops::OnePair;
    auto nameOf = [err](const QVariant &id) -> QVariant {
        if (id.isNull())
            return {};
        auto n = db::select(QStringLiteral("SELECT \"商店名\" FROM \"商店マスター\" WHERE \"商店ID\" = ?"), {id}, err);
        if (n && n->next())
            return n->value(0).isNull() ? QVariant(QString()) : n->value(0);
        return {};
    };
    out.name1 = nameOf(out.shop1);
    out.name2 = nameOf(out.shop2);
    return out;
}

bool changeShops(int gunCode, std::optional<int> shop1, std::optional<int> shop2, int *foods, DbError *err)
{
    // Zeroed first, so any failure reports no foods changed.
    if (foods)
        *foods = 0;
    Transaction tx;
    if (!tx.isActive()) {
        setErr(err, tx.error());
        return false;
    }
    // The count is read inside the transaction, so the number reported matches the rows the
    // updates touch.
    const int count = foodCount(gunCode, err);
    if (count < 0)
        return false;
    if (count == 0)
        return true;
    // An empty optional leaves that shop column as it is.
    if (shop1 && !db::exec(QStringLiteral("UPDATE \"食品\" SET \"商店1ID\" = ? WHERE \"群コード\" = ?"), {*shop1, gunCode}, err))
        return false;
    if (shop2 && !db::exec(QStringLiteral("UPDATE \"食品\" SET \"商店2ID\" = ? WHERE \"群コード\" = ?"), {*shop2, gunCode}, err))
        return false;
    if (!tx.commit()) {
        setErr(err, tx.error());
        return false;
    }
    if (foods)
        *foods = count;
    return true;
}

} // namespace foodgroup

namespace shop {

const MasterTableSpec &spec()
{
    static const MasterTableSpec s{
        QStringLiteral("商店マスター"), QStringLiteral("商店の登録"), QStringLiteral("商店"),
        {col("商店ID", "商店ID", MasterColumn::Int32), col("商店名", "商店名", MasterColumn::Text),
         col("商店よみ", "ﾌﾘｶﾞﾅ", MasterColumn::Text), col("振込銀行名", "振込先銀行名", MasterColumn::Text),
         col("振込支店名", "支店名", MasterColumn::Text), col("口座種別", "口座種別", MasterColumn::Text),
         col("口座番号", "口座番号", MasterColumn::Text), col("振込名義", "振込先名義", MasterColumn::Text)},
        ColId};
    return s;
}

} // namespace shop

namespace unit {

const MasterTableSpec &spec()
{
    static const MasterTableSpec s{
        QStringLiteral("単位マスター"), QStringLiteral("単位の登録"), QStringLiteral("単位"),
        {col("単位ID", "単位ID", MasterColumn::Int32), col("単位名", "単位名", MasterColumn::Text),
         col("係数", "係数", MasterColumn::Number)},
        0};
    return s;
}

} // namespace unit
