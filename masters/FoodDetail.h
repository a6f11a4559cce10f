#pragma once
// The purchasing and cooking data of one food (食品): reading, the three units
// with their factors, the three flags and the two order shops. Plain
// functions on g_DB; the detail editor FormSyokuhin calls them, and tests
// call them without a screen.

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace fooddetail {

// Title of every message box of the detail editor.
inline const QString kCaption = QStringLiteral("食品の詳細登録");
inline const QString kFoodNotFound =
    QStringLiteral("予期せぬエラーが発生しました。指定された食品がみつかりませんでした。");
inline const QString kNoUnits =
    QStringLiteral("単位が未登録です。［単位登録ボタン］で単位を登録してください。");
inline const QString kNoShops =
    QStringLiteral("商店が未登録です。［商店登録ボタン］で商店を登録してください。");

// One entry of a unit or shop list: its text and its key (0 for the empty
// entry that heads every list).
struct ComboEntry {
    QString text;
    qint32 key = 0;
};

enum class ListLoad {
    Filled,  // the master has rows: the empty entry, then one entry per row
    Empty,   // the master has no rows: no entries at all
    Failed,  // the statement failed (err says why): no entries
};

// Units of 単位マスター in 単位ID order (rows without a name left out), each
// with its trimmed name; preceded by the empty entry.
ListLoad loadUnitEntries(QList<ComboEntry> *entries, DbError *err = nullptr);
// Shops of 商店マスター in 商店ID order, each with its trimmed name (a shop
// without a name gives an empty text); preceded by the empty entry.
ListLoad loadShopEntries(QList<ComboEntry> *entries, DbError *err = nullptr);

// The columns the editor shows, as stored (Null stays an invalid QVariant).
struct FoodDetail {
    qint32 id = 0;
    QVariant code;      // 食品ID
    QVariant name;      // 食品名
    QVariant yomi;      // 食品よみ
    QVariant siyoTani, choriTani, hachuTani;
    QVariant siyoKeisu, choriKeisu, hachuKeisu;
    QVariant tandoku, hachu, jituryo;  // 単総区分, 発在区分, 実括区分
    QVariant shop1, shop2;             // 商店1ID, 商店2ID
};

// The food whose 食品ID is id; nothing when there is none (err is set when
// the statement failed).
std::optional<FoodDetail> loadFood(qint32 id, DbError *err = nullptr);

// A single-precision value in its plain decimal form, as the factor boxes
// show it: 1, 0.5, 2.35 (shortest text that reads back as the same single);
// "" for Null.
QString factorText(const QVariant &value);

// The half-width (narrow) form of a text: full-width letters, digits, signs
// and the ideographic blank become ASCII, full-width katakana become
// half-width katakana (voiced ones as two characters). Other characters stay.
QString toNarrow(const QString &text);

// The entry that a stored unit selects: the first whose text, narrowed and
// trimmed, equals the stored text narrowed and trimmed; -1 when none does.
int findUnitEntry(const QList<ComboEntry> &entries, const QString &stored);
// The entry whose key is the stored shop number; -1 when none carries it.
int findShopEntry(const QList<ComboEntry> &entries, qint64 key);

// The message for a stored unit that no entry matches (target = the stored
// text, trimmed) and for a stored shop that no entry carries.
QString unitNotRegisteredMessage(const QString &target);
QString shopNotRegisteredMessage(qint64 shopId);

// Which factor box: 使用係数, 調理係数, 発注係数.
enum class Factor { Siyo = 0, Chori = 1, Hachu = 2 };

// A factor box "counts as missing" (so choosing a unit fills it) when its
// text is empty, is not a number or is a number equal to zero.
bool factorMissing(const QString &text);

// The 係数 of the unit with exactly this name (the first one when several
// share it), as the factor box shows it; nothing when no unit has the name or
// its 係数 is Null. The name is bound, never pasted into the statement.
std::optional<QString> unitFactor(const QString &unitName, DbError *err = nullptr);

// The factor check: the text, trimmed, must be empty or a plain decimal
// number ("2", "0.5", "100", an optional sign) that a single-precision column
// can hold. Returns the box's message when it fails, else an empty text and
// the value to store (Null for an empty box) in value.
QString checkFactor(Factor which, const QString &text, QVariant *value = nullptr);

// What the editor writes back (the texts as the boxes hold them).
struct FoodEdit {
    QString yomi;
    QString siyoKeisu, choriKeisu, hachuKeisu;
    bool tandoku = false, hachu = false, jituryo = false;
    QString siyoTani, choriTani, hachuTani;
    qint32 shop1 = 0, shop2 = 0;
    bool operator==(const FoodEdit &) const = default;
};

enum class SaveResult { Saved, NotFound, Failed, BadFactor };

// Writes the twelve columns of the food whose 食品ID is id: the reading
// trimmed (Null when blank), the factors as numbers (Null when empty), the
// flags as 0/1, the unit texts as typed (Null when empty) and the two shop
// keys. Nothing else of the row changes. One statement: on failure nothing
// is written (err says why).
SaveResult saveFood(qint32 id, const FoodEdit &edit, DbError *err = nullptr);

} // namespace fooddetail
