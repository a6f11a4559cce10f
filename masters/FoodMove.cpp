/*
 * Holds the data side of the move dialog: the tree of classes and groups, the check of the picked
 * node, and the move itself. loadOutline links its nodes by key, "R" for the root, "S" plus the
 * class ID and "G" plus the group code. checkTarget turns a "G" key into the code that moveFoods
 * writes into each listed food.
 */
#include "masters/FoodMove.h"

#include "db/DatabaseTransaction.h"

#include <QHash>
#include <QSet>

namespace foodmove {

int classImageNo(int classId)
{
    // Class IDs 1 to 20 index this table directly, so entry 0 is never read.
    static const int images[21] = {0, 1, 2, 3, 15, 14, 5, 4, 10, 11, 12, 13, 6, 7, 8, 9, 16, 17, 18, 19, 1};
    if (classId >= 1 && classId <= 20)
        return images[classId];
    return 1;
}

Outline loadOutline()
{
    Outline out;
    QString lastText;
    QSet<QString> keys;

    DbError err;
    auto classes = db::select(QStringLiteral("SELECT \"分類ID\", \"分類名\" FROM \"食品分類\" ORDER BY \"表示コード\""),
                              {}, &err);
    if (!classes) {
        out.messages << QStringLiteral("分類名表示中にエラーが発生しました。\r") + err.text();
    } else {
        QList<Node> rows;
        while (classes->next()) {
            const int id = classes->value(0).toInt();
            // Every class is a child of the root "R".
            rows.append({QStringLiteral("S") + QString::number(id), classes->value(1).toString(),
                         QStringLiteral("R"), classImageNo(id)});
        }
        if (rows.isEmpty()) {
            out.messages << QStringLiteral("食品分類の登録がされていません。食品分類の登録を行ってください。");
        } else {
            out.nodes.append({QStringLiteral("R"), QStringLiteral("食品群一覧"), QString(), 0});
            keys.insert(QStringLiteral("R"));
            // Starts from the root's text, so a class named like the root is skipped too.
            lastText = out.nodes.constLast().text;
            for (const Node &n : rows) {
                // A node is skipped when its name equals that of the node added just before it, or
                // when its key was already added.
                if (n.text == lastText || keys.contains(n.key))
                    continue;
                out.nodes.append(n);
                keys.insert(n.key);
                lastText = n.text;
            }
        }
    }

    auto groups = db::select(QStringLiteral("SELECT \"分類ID\", \"群コード\", \"食品群名\" FROM \"食品群\""
                                            " ORDER BY \"分類ID\", \"群コード\""),
                             {}, &err);
    if (!groups) {
        out.messages << QStringLiteral("食品群表示中にエラーが発生しました。\r") + err.text();
        return out;
    }
    bool any = false;
    QStringList orphans;
    while (groups->next()) {
        any = true;
        const QString parent = QStringLiteral("S") + QString::number(groups->value(0).toInt());
        const Node n{QStringLiteral("G") + QString::number(groups->value(1).toInt()),
                     groups->value(2).toString(), parent, 0};
        if (n.text == lastText)
            continue;
        // Groups are matched by their class's key. If the class query failed or returned nothing,
        // keys holds only "R", and every group ends up in the orphan message.
        if (!keys.contains(parent)) {
            orphans << n.text;
            continue;
        }
        out.nodes.append(n);
        keys.insert(n.key);
        lastText = n.text;
    }
    // any tells an empty group table apart from one whose groups were all skipped.
    if (!any)
        out.messages << QStringLiteral("食品群の登録がされていません。食品群の登録を行ってください。");
    else if (!orphans.isEmpty())
        out.messages << QStringLiteral("食品群表示中にエラーが発生しました。\r食品分類が見つからない食品群があります：")
                            + orphans.join(QStringLiteral("、"));
    return out;
}

QString checkTarget(const QString &selectedKey, const QString &givenKey, int *group)
{
    // The checks run in a fixed order: same group first, then not a group, then a bad code.
    // Choosing the shown group is refused before its key is even looked at.
    if (selectedKey == givenKey)
        return QStringLiteral("移動先が同じ食品群です。食品群を選択しなおしてください。");
    if (!selectedKey.startsWith(QLatin1Char('G')))
        return QStringLiteral("食品群が選択されていません。食品群を選択してください。");
    bool ok = false;
    const int code = selectedKey.mid(1).toInt(&ok);
    // The code must fit a signed 16-bit value: "G40000" is refused, "G12" gives 12.
    if (!ok || code < -32768 || code > 32767)
        return QStringLiteral("群IDの値が不正です。再度、移動先の食品群を選択してください。");
    // group may be null when only the check is wanted.
    if (group)
        *group = code;
    return {};
}

MoveResult moveFoods(const QList<qint32> &codes, int group)
{
    MoveResult r;
    Transaction t;
    if (!t.isActive()) {
        r.error = t.error();
        return r;
    }
    const QVariant count = db::scalar(QStringLiteral("SELECT count(*) FROM \"食品\""), {}, &r.error);
    if (r.error.isError())
        return r;
    // An empty food table is reported apart from the per-code misses, with ok left false.
    if (count.toInt() == 0) {
        r.emptyTable = true;
        return r;
    }
    for (qint32 code : codes) {
        // A code shared by several foods moves only the one with the lowest rowid.
        const QVariant rowid = db::scalar(
            QStringLiteral("SELECT rowid FROM \"食品\" WHERE \"食品ID\" = ? ORDER BY rowid LIMIT 1"), {code},
            &r.error);
        if (r.error.isError())
            return r;
        if (!rowid.isValid() || rowid.isNull()) {
            r.notFound << code;
            continue;
        }
        if (!db::exec(QStringLiteral("UPDATE \"食品\" SET \"群コード\" = ? WHERE rowid = ?"), {group, rowid},
                      &r.error))
            return r;
        ++r.moved;
    }
    if (!t.commit()) {
        r.error = t.error();
        // A failed commit reports no food moved, even though updates ran.
        r.moved = 0;
        return r;
    }
    // ok is set only after the commit, so every earlier return leaves it false.
    r.ok = true;
    return r;
}

QString notFoundMessage(qint32 code)
{
    return QStringLiteral("予期せぬエラーが発生しました。食品ID - ") + QString::number(code)
        + QStringLiteral(" がみつかりませんでした。");
}

} // namespace foodmove
