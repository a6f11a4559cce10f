#pragma once
// Food classes (食品分類), food groups (食品群), shops (商店マスター) and units
// (単位マスター): the columns their screens edit in place, the lists the
// food-group screen offers, and the food-group screen's bulk change of the
// order shops of a group's foods. Plain functions on g_DB; the screens
// FormSyokuhinBunrui, FormSyokuhinGun, FormSyoten and FormTani call them.

#include "db/MasterTable.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

namespace foodclass {
// 分類ID, 表示コード ("順番"), 分類名.
const MasterTableSpec &spec();
}

namespace foodgroup {

// The grid's data columns: 分類ID, 群コード, 食品群名, 順, 商店1ID, 商店2ID, 検収.
enum Column { ColBunrui, ColGun, ColName, ColJun, ColSyoten1, ColSyoten2, ColKensyu, ColumnCount };
const MasterTableSpec &spec();

// The two sorts of the list: by 群コード (sort button 0) and by 順 (button 1).
QStringList orderByGun();
QStringList orderByJun();

// Classes for the class list: (分類ID, 分類名) by 分類ID.
QList<QPair<int, QString>> classes(DbError *err = nullptr);
// Shops for the shop lists: (商店ID, 商店名) by 商店ID; shops without a name
// are left out.
QList<QPair<int, QString>> namedShops(DbError *err = nullptr);
// Groups for the bulk change: (群コード, 食品群名) by 群コード.
QList<QPair<int, QString>> groups(DbError *err = nullptr);

// Number of foods of the group (-1 when it could not be read).
int foodCount(int gunCode, DbError *err = nullptr);

// A group that foods still belong to stays (or its foods would fall out of
// every list), and so does its number: the message that refuses deleting the
// group or changing its stored number, or an empty text to let it go.
QString deleteRefusal(int gunCode, const QString &groupName);
QString keyChangeRefusal(int storedGunCode);

// The shops that a group's foods name, for the bulk-change tab.
struct CurrentShops {
    enum Kind { NoFoods, OnePair, SeveralPairs };
    Kind kind = NoFoods;
    QVariant shop1, shop2;  // OnePair: the pair (each may be Null)
    QVariant name1, name2;  // OnePair: the shops' names; Null when not found
};
CurrentShops currentShops(int gunCode, DbError *err = nullptr);

// Sets 商店1ID (when shop1 is given) and 商店2ID (when shop2 is given) of
// every food of the group, in one transaction; the group's own shops stay.
// foods is the number of foods of the group (0: nothing was changed).
bool changeShops(int gunCode, std::optional<int> shop1, std::optional<int> shop2, int *foods = nullptr,
                 DbError *err = nullptr);

} // namespace foodgroup

namespace shop {
// The shop's columns in card order: 商店ID, 商店名, 商店よみ, 振込銀行名,
// 振込支店名, 口座種別, 口座番号, 振込名義 (敬称 is neither shown nor written).
enum Column { ColId, ColName, ColYomi, ColBank, ColBranch, ColKind, ColNo, ColHolder, ColumnCount };
const MasterTableSpec &spec();
}

namespace unit {
// 単位ID, 単位名, 係数.
const MasterTableSpec &spec();
}
