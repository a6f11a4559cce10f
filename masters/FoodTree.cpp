/*
 * Builds the class-and-group outline from two database reads and turns group node keys back into
 * codes. loadOutline reads 食品分類 first and keeps the keys of the class nodes it made. The later
 * read of 食品群 places a group only under a key from that set, so the order of the two reads
 * matters. Errors never stop the load: they become messages, and the nodes built so far are
 * returned.
 */
#include "masters/FoodTree.h"

#include "db/Database.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace foodtree {

int classImageNo(int classId)
{
    // A 分類ID of 1 reads images[0] and 20 reads images[19]; the values are passed on as they stand.
    static const int images[20] = {1, 2, 3, 15, 14, 5, 4, 10, 11, 12, 13, 6, 7, 8, 9, 16, 17, 18, 19, 1};
    if (classId < 1 || classId > 20)
        return 0;
    return images[classId - 1];
}

bool groupOfKey(const QString &key, int *group)
{
    if (!key.startsWith(QLatin1Char('G')))
        return false;
    bool ok = false;
    const QString digits = key.mid(1).trimmed();
    const double value = digits.toDouble(&ok);
    // The text after "G" must read as a whole number in the signed 16-bit range. "G12" and "G 12"
    // give 12, while "G1.5", "G40000" and a bare "G" return false and leave *group untouched.
    if (!ok || digits.isEmpty() || value != std::floor(value) || value < -32768 || value > 32767)
        return false;
    if (group)
        *group = static_cast<int>(value);
    return true;
}

Outline loadOutline()
{
    Outline out;
    DbError err;
    QSet<QString> classKeys;

    auto classes = db::select(
        QStringLiteral("SELECT \"分類ID\", \"分類名\" FROM \"食品分類\" ORDER BY \"表示コード\", \"分類ID\""),
        {}, &err);
    // A failed class read still goes on to the groups. With no class keys kept, every group then
    // lands in the orphan message, and no node at all is returned.
    if (!classes) {
        out.messages << QStringLiteral("分類名表示中にエラーが発生しました。\r") + err.text();
    } else {
        QList<Node> classNodes;
        while (classes->next()) {
            const int id = classes->value(0).toInt();
            Node n;
            n.key = QStringLiteral("S") + QString::number(id);
            n.text = classes->value(1).toString();
            n.parentKey = QStringLiteral("R");
            n.imageNo = classImageNo(id);
            classNodes << n;
        }
        if (classNodes.isEmpty()) {
            out.messages << QStringLiteral(
                "食品分類の登録がされていません。食品分類の登録を行ってください。");
        } else {
            out.classesLoaded = true;
            out.nodes << Node{QStringLiteral("R"), QStringLiteral("食品群一覧"), QString(), 0};
            for (const Node &n : classNodes) {
                out.nodes << n;
                classKeys.insert(n.key);
            }
        }
    }

    auto groups = db::select(
        QStringLiteral("SELECT \"分類ID\", \"群コード\", \"食品群名\" FROM \"食品群\" ORDER BY \"順\", \"群コード\""),
        {}, &err);
    if (!groups) {
        out.messages << QStringLiteral("食品群表示中にエラーが発生しました。\r") + err.text();
        return out;
    }
    QStringList orphans;
    bool any = false;
    while (groups->next()) {
        any = true;
        const QVariant classId = groups->value(0);
        const QString parent = QStringLiteral("S") + QString::number(classId.toInt());
        const QString name = groups->value(2).toString();
        const int code = groups->value(1).toInt();
        // A null 分類ID would still become "S0" through toInt(), so the null test keeps such a group
        // from sitting under a class whose ID is 0.
        if (classId.isNull() || !classKeys.contains(parent)) {
            orphans << QStringLiteral("「%1」(群コード %2)").arg(name).arg(code);
            continue;
        }
        out.nodes << Node{QStringLiteral("G") + QString::number(code), name, parent, 0};
    }
    if (!any) {
        out.messages << QStringLiteral("食品群の登録がされていません。食品群の登録を行ってください。");
    } else if (!orphans.isEmpty()) {
        out.messages << QStringLiteral("食品群表示中にエラーが発生しました。\r"
                                       "次の食品群は分類が登録されていないため表示できません。\r")
                + orphans.join(QStringLiteral("、"));
    }
    return out;
}

} // namespace foodtree
