/*
 * Reads the card pages and card counts, and builds the SQL with bound parameters for the card
 * list, registered-card list and recipe reports. Each query function returns the SQL and its
 * parameters for the caller to run.
 */
#include "printing/CardPrintData.h"


namespace cardprint {

std::optional<QList<CardPage>> loadCardPages(DbError *err)
{
    auto q = db::select(QStringLiteral("SELECT Pg, ページ名 FROM 献立ｾﾚｸﾀ ORDER BY Pg"), {}, err);
    if (!q)
        return std::nullopt;
    // An empty 献立ｾﾚｸﾀ gives an empty list, distinct from nullopt on error.
    QList<CardPage> pages;
    while (q->next())
        pages.append({q->value(0).toInt(), q->value(1).toString()});
    return pages;
}

std::optional<int> countCards(qint16 page, DbError *err)
{
    const QVariant n = page == kAllPages
        ? db::scalar(QStringLiteral("SELECT COUNT(*) FROM 献立カード"), {}, err)
        : db::scalar(QStringLiteral("SELECT COUNT(*) FROM 献立カード WHERE Pg = ?"), {page}, err);
    // An invalid value means the query failed; a count of 0 still comes back as 0.
    if (!n.isValid())
        return std::nullopt;
    return n.toInt();
}

report::Query cardListWithFoodsQuery(qint16 page, qint16 order)
{
    // Columns that two sources share keep their qualified names, which the
    // layout binds; a line whose food is missing still comes (outer joins).
    QString sql = QStringLiteral(
        "SELECT 献立カード.Pg AS \"献立カード.Pg\", 献立カード.献立ID AS \"献立カード.献立ID\", "
        "q.行 AS 行, q.項 AS 項, q.食品ID AS 食品ID, q.食品名 AS \"献立明細クエリー.食品名\", "
        "q.数量 AS 数量, q.使用単位 AS \"献立明細クエリー.使用単位\", "
        "献立カード.献立名 AS 献立名, 献立カード.献立よみ AS 献立よみ, 献立カード.料理の説明 AS 料理の説明, "
        "食品.単総区分 AS 単総区分, 献立ｾﾚｸﾀ.ページ名 AS ページ名 "
        "FROM ((献立明細クエリー AS q "
        "INNER JOIN 献立カード ON q.献立ID = 献立カード.献立ID) "
        "LEFT JOIN 食品 ON q.食品ID = 食品.食品ID) "
        "LEFT JOIN 献立ｾﾚｸﾀ ON 献立カード.Pg = 献立ｾﾚｸﾀ.Pg "
        "WHERE (? = -1 OR 献立カード.Pg = ?) "
        "ORDER BY 献立カード.Pg, ");
    // A nonzero order sorts each page by reading before ID; 0 sorts by ID alone, and each card's
    // rows by line.
    if (order != 0)
        sql += QStringLiteral("献立カード.献立よみ COLLATE JAPANESE, ");
    sql += QStringLiteral("献立カード.献立ID, q.行");
    // The page is bound twice: -1 matches every card, any other value only that page. The inner
    // join drops cards with no row in 献立明細クエリー.
    return {sql, {page, page}};
}

report::Query registeredCardsQuery(qint16 page, qint16 order)
{
    QString sql = QStringLiteral(
        "SELECT 献立カード.Pg AS \"献立カード.Pg\", 献立カード.献立ID AS \"献立カード.献立ID\", "
        "献立カード.献立名 AS 献立名, 献立カード.献立よみ AS 献立よみ, 献立ｾﾚｸﾀ.ページ名 AS ページ名 "
        "FROM 献立カード LEFT JOIN 献立ｾﾚｸﾀ ON 献立カード.Pg = 献立ｾﾚｸﾀ.Pg "
        "WHERE (? = -1 OR 献立カード.Pg = ?) "
        "ORDER BY 献立カード.Pg, ");
    if (order != 0)
        sql += QStringLiteral("献立カード.献立よみ COLLATE JAPANESE, ");
    sql += QStringLiteral("献立カード.献立ID");
    // Same page filter and order as the list with foods, one row per card.
    return {sql, {page, page}};
}

report::Query recipeQuery(qint32 kondateId)
{
    // The card is the left side, so a card without lines still gives one row with null line
    // columns; an unknown ID gives none.
    return {QStringLiteral(
                "SELECT 献立カード.献立ID AS 献立ID, 献立カード.献立名 AS 献立名, "
                "献立カード.献立よみ AS 献立よみ, 献立カード.料理の説明 AS 料理の説明, "
                "献立カード.調理方法 AS 調理方法, 献立カード.備考 AS 備考, 献立ｾﾚｸﾀ.ページ名 AS ページ名, "
                "献立明細.行 AS 行, 献立明細.項 AS 項, 献立明細.数量 AS 数量, "
                "食品.食品ID AS 食品ID, 食品.食品名 AS 食品名, 食品.使用単位 AS 使用単位 "
                "FROM ((献立カード LEFT JOIN 献立明細 ON 献立カード.献立ID = 献立明細.献立ID) "
                "LEFT JOIN 食品 ON 献立明細.食品ID = 食品.食品ID) "
                "LEFT JOIN 献立ｾﾚｸﾀ ON 献立カード.Pg = 献立ｾﾚｸﾀ.Pg "
                "WHERE 献立カード.献立ID = ? "
                "ORDER BY 献立カード.献立ID, 献立明細.行"),
            {kondateId}};
}

} // namespace cardprint
