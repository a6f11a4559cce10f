#pragma once
// The food pages (ｾﾚｸﾀ品) without a screen: the pages, the food groups and
// the foods of one page in either order, for the food list by page; the
// food groups for the card editor's food tab.

#include "menu/KondateData.h"

#include <QList>

namespace syokuhinpage {

// The pages by Pg: text ページ名, key Pg.
bool readPages(QList<kondate::ListEntry> *out, DbError *err = nullptr);
// The food groups by 群コード: text 食品群名, key 群コード.
bool readGroups(QList<kondate::ListEntry> *out, DbError *err = nullptr);
// The food groups in their print order 順, as the card editor lists them:
// text 食品群名, key 群コード.
bool readGroupsInPrintOrder(QList<kondate::ListEntry> *out, DbError *err = nullptr);

enum class Order {
    Yomi, // 食品よみ in the Japanese collation, then 食品ID
    Id    // 食品ID
};
// The foods of page pg: text 食品名, key 食品ID. A food without a 食品ID is
// left out: it cannot be marked apart from the others nor opened by its code.
bool readFoods(int pg, Order order, QList<kondate::ListEntry> *out, DbError *err = nullptr);

} // namespace syokuhinpage
