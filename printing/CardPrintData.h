#pragma once
// Data side of the recipe-card prints: the card pages offered by the list
// print dialog, the count of cards it checks before printing, and the
// queries of the two card lists and of the recipe card. No widgets here.
//
// Every value (page, card number) is bound; the order flag only picks one of
// two fixed ORDER BY texts. Readings sort with the Japanese collation the
// food list uses, then by card number, so equal readings keep a fixed order.

#include "db/Database.h"
#include "report/Report.h"

#include <QList>
#include <QString>

#include <optional>

namespace cardprint {

// All card pages (the page argument of the lists).
inline constexpr qint16 kAllPages = -1;

// Titles the dialog hands to the list with ingredients.
inline const QString kTitleByNumber = QStringLiteral("献立名一覧表（入力順）");
inline const QString kTitleByReading = QStringLiteral("献立名一覧表（献立カナ順）");

struct CardPage {
    qint32 pg = 0;
    QString name;   // a page without a name (Null) has an empty text
};

// The pages of 献立ｾﾚｸﾀ in page-number order; no value after a database error.
std::optional<QList<CardPage>> loadCardPages(DbError *err);

// Number of cards on the page (kAllPages: every card); no value after a
// database error.
std::optional<int> countCards(qint16 page, DbError *err);

// The list with ingredients: one row per ingredient line, by page, then by
// reading (order flag not 0) or card number, then line.
report::Query cardListWithFoodsQuery(qint16 page, qint16 order);
// The registered-card list: one row per card, by page, then by reading
// (order flag not 0) or card number.
report::Query registeredCardsQuery(qint16 page, qint16 order);
// The recipe card: one row per line of the card (one row without line
// values for a card without lines), in line order.
report::Query recipeQuery(qint32 kondateId);

} // namespace cardprint
