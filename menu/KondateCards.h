#pragma once
// Recipe cards (献立カード with their lines in 献立明細) without a screen: the
// kana-row buttons, card lists by page and kana row, the card search by
// food, saving and deleting a card, copying a card's lines into a dish and
// registering a dish as a card. Every value is bound; every command that
// writes more than one row runs in one transaction.

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace kondatecard {

// The eleven kana buttons (CommandKana 0..10): caption, tool tip and the
// condition they set (KanaJyoken; "" for すべて).
struct KanaButton {
    QString caption, toolTip, condition;
};
const QList<KanaButton> &kanaButtons();

struct Card {
    int id = 0;         // 献立ID
    QString name;       // 献立名
    QString yomi;       // 献立よみ
    QString setumei;    // 料理の説明
    QString ryori;      // 調理方法
    QString biko;       // 備考
    int pg = 0;         // Pg
};

// The cards of a page whose reading begins in the kana row, by reading
// (COLLATE JAPANESE) then 献立ID. skipUnnamed leaves out cards without a
// name (the menu editor's list).
bool readCards(int pg, const QString &kanaJyoken, QList<Card> *out, DbError *err = nullptr,
               bool skipUnnamed = false);
bool readCard(int id, Card *out, bool *found, DbError *err = nullptr);
// The next card number: the largest 献立ID + 1, or 1.
int nextCardId(DbError *err = nullptr);
// Stores the card: updated when its 献立ID exists (Pg kept), else inserted
// with its Pg.
bool saveCard(const Card &card, DbError *err = nullptr);
// Deletes a card's lines and the card in one transaction.
bool deleteCard(int id, DbError *err = nullptr);

// The cards whose lines use a food whose name or reading holds the trimmed
// text as a literal substring (quotes and wildcards are plain characters),
// one entry per matching line, by the card's reading. Empty text: nothing.
bool searchCards(const QString &text, QList<Card> *out, DbError *err = nullptr);

// Replaces the lines of the dish kondateId with the card's lines (行 1..n in
// the card's line order; 項, 食品ID, 数量 copied) in one transaction. A card
// without lines leaves the dish's lines. *copied gets the number of lines.
bool copyCardLinesToDish(int cardId, int kondateId, int *copied = nullptr, DbError *err = nullptr);

// The refusal of a name or reading too long for the card ("" when both fit);
// *readingRefused tells whether it is the reading's.
QString checkCardTexts(const QString &name, const QString &yomi, bool *readingRefused = nullptr);
// The first card of that name (0 when none).
bool findCardByName(const QString &name, int *id, DbError *err = nullptr);
// Registers the dish kondateId as a new card in one transaction: when
// replaceId is not 0 that card and its lines go first; the new card gets the
// next number (after the delete) and the dish's stored lines.
bool registerDish(const Card &texts, int kondateId, int replaceId, int *newId, DbError *err = nullptr);

} // namespace kondatecard
