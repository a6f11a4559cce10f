#include "app/MenuData.h"

#include "db/DatabaseTransaction.h"

QString kondateModeState(qint16 mode)
{
    return mode == 2 ? QStringLiteral("実施") : QStringLiteral("予定");
}

bool RefillInsatuKyusyoku(qint16 mode, DbError *err)
{
    Transaction tx;
    if (!tx.isActive()) {
        if (err)
            *err = tx.error();
        return false;
    }
    if (!db::exec(QStringLiteral("DELETE FROM 印刷用給食;"), {}, err))
        return false;
    // 日付 as Format([月日],'m月 d日') gives it.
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
    if (!db::exec(sql, {kondateModeState(mode)}, err))
        return false;
    return tx.commit(err);
}

bool HasHoryuOrJissi(bool *found, DbError *err)
{
    DbError e;
    const QVariant v = db::scalar(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM 給食 WHERE ((区 = ?) OR (区 = ?)));"),
        {QStringLiteral("保留"), QStringLiteral("実施")}, &e);
    if (e.isError()) {
        if (err)
            *err = e;
        return false;
    }
    *found = v.toInt() != 0;
    return true;
}

QStringList barcodeArguments(const QString &barcodeDatabase)
{
    return {barcodeDatabase, QStringLiteral("/cmd"), barcodeDatabase, db::filePath()};
}
