#pragma once
// The outline of food classes and food groups that the food list (and the
// move dialog) shows: the root "食品群一覧", one node per class ("S" + 分類ID)
// under it and one node per group ("G" + 群コード) under its class.

#include <QList>
#include <QString>
#include <QStringList>

namespace foodtree {

struct Node {
    QString key;       // "R", "S" + 分類ID, "G" + 群コード
    QString text;
    QString parentKey; // empty for the root
    int imageNo = 0;   // class icon (1..19), 0 for none
};

struct Outline {
    bool classesLoaded = false; // false: the tree keeps what it shows
    QList<Node> nodes;          // in tree order, each parent before its children
    QStringList messages;       // to show, in order, after the load
};

// The class icon of a 分類ID (the image number, 1..19), 0 outside 1..20.
int classImageNo(int classId);

// Reads 食品分類 by 表示コード and 食品群 by 順. A group whose class is
// missing is left out and named in a message; the other groups are added.
Outline loadOutline();

// The group code of a node key "G" + number; false for any other key.
bool groupOfKey(const QString &key, int *group);

} // namespace foodtree
