#pragma once
// Moving foods to another food group: the outline of classes and groups that
// the move dialog offers, the check of the chosen node and the move itself.
// Plain functions on g_DB; FormSyokuhinListMove calls them.

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace foodmove {

// Title of every message box of the move dialog.
inline const QString kCaption = QStringLiteral("他群へ移動");

struct Node {
    QString key;        // "R", "S" + 分類ID, "G" + 群コード
    QString text;
    QString parentKey;  // empty for the root
    int imageNo = 0;    // class icon number, 0 for none
};

struct Outline {
    QList<Node> nodes;     // in tree order, each parent before its children
    QStringList messages;  // to show, in order, after the load
};

// The class icon of a 分類ID. Classes beyond the 20 of the picture table
// get icon 1, so every class is listed and usable.
int classImageNo(int classId);

// The root "食品群一覧", the classes of 食品分類 by 表示コード and, under
// each, its groups of 食品群 by 分類ID, 群コード. A class (group) whose name
// equals the text of the node added just before it is left out. A group
// whose class is not in the tree is left out and named in a message.
Outline loadOutline();

// The check of "OK": selectedKey is the chosen node's key, givenKey the key
// of the group the food list shows. Returns the message that refuses the
// choice, or an empty text and the target 群コード in group.
QString checkTarget(const QString &selectedKey, const QString &givenKey, int *group);

struct MoveResult {
    bool ok = false;           // false: nothing was moved (error says why)
    bool emptyTable = false;   // 食品 holds no food at all: nothing moved
    int moved = 0;
    QList<qint32> notFound;    // codes of the list that no food has
    DbError error;
};

// Sets 群コード of the first food (by 食品ID) of every code in the list to
// group, in one transaction: either every found food is moved or none is.
// A code that no food has is skipped and reported in notFound.
MoveResult moveFoods(const QList<qint32> &codes, int group);

// The message for a code that no food has.
QString notFoundMessage(qint32 code);

} // namespace foodmove
