#pragma once
// The food-group and food pickers of the menu editor without a screen: the
// groups of the known classes, a group's foods in reading order narrowed by
// the kana row, and the texts the food grid shows.

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace pickers {

struct Group {
    QString name;
    int code = 0;
};
// The groups whose class exists, by 順 then 群コード.
bool readFoodGroups(QList<Group> *out, DbError *err = nullptr);

struct Food {
    int id = 0;         // 食品ID
    QString name;       // 食品名
    QString mark;       // 総: "*" when the quantity is a total (isTotalQuantity), " " otherwise
    QString unitText;   // "g (1)" or ""
};

// The kana row filter (KanaJyoken): one of the kana buttons' conditions
// ("Like '[ｱ-ｵ]*'" ... "Like 'ﾜ*'") or "" for all. Read as the first and
// last kana of the row; an empty or unknown text filters nothing.
struct KanaRange {
    QString first, last;
    bool isEmpty() const { return first.isEmpty(); }
};
KanaRange kanaRange(const QString &kanaJyoken);

// The SQL condition of a kana row on a reading column, shared by the card
// lists and the food lists: "column GLOB ?" with the row's half-width range
// ("[ｱ-ｵ]*", "ﾜ*") appended to params, or "" (and nothing appended) for no
// row. The first character decides: a voiced letter (base letter + mark)
// stays in its row; small letters, ｦ, ﾝ, full-width text and an empty or
// Null reading are in no row.
QString kanaCondition(const QString &column, const QString &kanaJyoken, QVariantList *params);

// The foods of a group whose reading begins in the kana row, ordered by
// reading (COLLATE JAPANESE).
bool readGroupFoods(int groupCode, const QString &kanaJyoken, QList<Food> *out, DbError *err = nullptr);

// The food grid's unit text: 使用単位 + " (" + 使用係数 + ")" when the factor
// is neither 0 nor Null, else "".
QString unitText(const QVariant &unit, const QVariant &factor);

// The group of a food (0 when the food or its group is unknown).
bool groupOfFood(int syokuhinId, int *group, DbError *err = nullptr);

} // namespace pickers
