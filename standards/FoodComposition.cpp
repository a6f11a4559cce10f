#include "standards/FoodComposition.h"

#include "db/DatabasePrepared.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "standards/RowWriter.h"
#include "standards/TargetTables.h"

#include "base/Format.h"
#include "base/Nutrition.h"

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace standards::composition {

namespace {

const QString kTable = QStringLiteral("食品群別食料構成");
const QString kInputError = QStringLiteral("入力エラー");

// "(?, ?, ?)" for a list of class IDs, the IDs appended to params.
QString inList(const QList<int> &ids, QVariantList *params)
{
    QStringList marks;
    for (int id : ids) {
        marks << QStringLiteral("?");
        *params << id;
    }
    return QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

double numberOr0(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

QString formatted(double v, const QString &format)
{
    return Format(QVariant(v), format);
}

// The profile: each g当 column with the value of a line's food it
// averages.
struct ProfileColumn {
    const char *column;
    const char *value;
};
const ProfileColumn kProfile[] = {
    {"g当熱量", "f.熱量"},
    {"g当蛋白", "f.動物性蛋白 + f.植物性蛋白"},
    {"g当脂肪", "f.脂質"},
    {"g当糖質", "f.糖質"},
    {"g当繊維", "f.繊維"},
    {"g当ｶﾙｼｳﾑ", "f.ｶﾙｼｳﾑ"},
    {"g当ｶﾘｳﾑ", "f.ｶﾘｳﾑ"},
    {"g当鉄", "f.鉄"},
    {"g当ﾅﾄﾘｳﾑ", "f.ﾅﾄﾘｳﾑ"},
    {"g当VA効力", "f.VA効力"},
    {"g当VB1", "f.VB1"},
    {"g当VB2", "f.VB2"},
    {"g当VC", "f.VC"},
    {"g当VD", "f.VD"},
    {"g当水分", "f.水分"},
};

// The grid's columns of the query, ordered by the groups' print order.
const QString kRowColumns = QStringLiteral("q.群コード, q.食品群名, q.使用量, q.熱量, q.蛋白, q.脂肪");
const QString kRowOrder = QStringLiteral(" ORDER BY (SELECT g.順 FROM 食品群 g WHERE g.群コード = q.群コード), q.群コード");

GroupRow rowOf(const db::Query &q)
{
    GroupRow r;
    r.groupCode = q.value(0).toLongLong();
    r.name = q.value(1).toString();
    r.usage = q.value(2);
    r.energy = q.value(3);
    r.protein = q.value(4);
    r.fat = q.value(5);
    return r;
}

bool sumOf(const QString &sql, const QVariantList &params, double *sum, DbError *err)
{
    auto q = db::select(sql, params, err);
    if (!q)
        return false;
    *sum = q->next() ? numberOr0(q->value(0)) : 0;
    return true;
}

} // namespace

const QList<ClassGroup> &classGroups()
{
    static const QList<ClassGroup> groups{
        {QStringLiteral("穀類"), {1}},
        {QStringLiteral("動物性食品"), {8, 9, 10, 11}},
        {QStringLiteral("豆類"), {7}},
        {QStringLiteral("油脂類"), {5}},
        {QStringLiteral("野菜類"), {12, 14}},
        {QStringLiteral("藻・いも・果実類"), {15, 2, 6, 13}},
        {QStringLiteral("砂糖・調味料"), {3, 17, 18, 4, 16, 19}},
    };
    return groups;
}

// ---------------------------------------------------------------------------

namespace {

// What addGunRows's two statements would change, read first: most loads
// find every row in place, and the statements would look every row and
// every pair up to change nothing. The rows are read once through the
// table's key. Whole numbers are compared as the statements compare them;
// any other value leaves the decision to the statements (both say true).
struct GunRowsWork {
    bool moves = false; // a row whose group is now in another class
    bool adds = false;  // a pair without a row of a group that has a class
};

bool gunRowsWork(GunRowsWork *work, DbError *err)
{
    *work = GunRowsWork{true, true};
    DbError e;
    const auto failed = [&] {
        if (err)
            *err = e;
        return false;
    };
    const auto whole = [](const db::Prepared &q, int c) { return q.type(c) == db::Prepared::Type::Integer; };
    std::map<qint64, qint64> classOf; // the groups with a class
    db::Prepared groups(QStringLiteral("SELECT 群コード, 分類ID FROM 食品群 WHERE 分類ID IS NOT NULL"));
    if (!groups.open({}, &e) && e.isError())
        return failed();
    while (groups.next(&e)) {
        if (!whole(groups, 0) || !whole(groups, 1))
            return true;
        classOf[groups.integer(0)] = groups.integer(1);
    }
    if (e.isError())
        return failed();
    std::set<std::tuple<qint64, qint64, qint64>> rows;
    bool moves = false;
    db::Prepared table(QStringLiteral("SELECT 部門ID, 食種ID, 分類ID, 食品群ID FROM 食品群別食料構成"));
    if (!table.open({}, &e) && e.isError())
        return failed();
    while (table.next(&e)) {
        for (int c = 0; c < 4; ++c)
            if (!whole(table, c))
                return true;
        const auto group = classOf.find(table.integer(3));
        moves = moves || (group != classOf.end() && group->second != table.integer(2));
        rows.emplace(table.integer(0), table.integer(1), table.integer(3));
    }
    if (e.isError())
        return failed();
    bool adds = false;
    db::Prepared pairs(QStringLiteral("SELECT 部門ID, 種ID FROM 食種"));
    if (!pairs.open({}, &e) && e.isError())
        return failed();
    while (!adds && pairs.next(&e)) {
        if (!whole(pairs, 0) || !whole(pairs, 1))
            return true;
        for (const auto &entry : classOf)
            if (!rows.count({pairs.integer(0), pairs.integer(1), entry.first})) {
                adds = true;
                break;
            }
    }
    pairs.finish();
    if (e.isError())
        return failed();
    *work = GunRowsWork{moves, adds};
    return true;
}

} // namespace

bool addGunRows(DbError *err)
{
    // The look first, before the transaction: it only tells whether to run
    // the statements, which decide row by row themselves. They run under
    // the write lock taken as the transaction begins: after a read of its
    // own, the transaction's first write would fail at once ("database is
    // locked") while another copy of the program writes, instead of
    // waiting for it as a statement waits.
    GunRowsWork work;
    if (!gunRowsWork(&work, err))
        return false;
    if (!work.moves && !work.adds)
        return true;
    Transaction tx(g_DB(), Transaction::Lock::Write);
    if (!tx.isActive()) {
        if (err)
            *err = tx.error();
        return false;
    }
    // A group moved to another class takes its rows along.
    if (work.moves && !db::exec(QStringLiteral("UPDATE 食品群別食料構成 SET 分類ID = (SELECT g.分類ID FROM 食品群 g "
                                 "WHERE g.群コード = 食品群別食料構成.食品群ID) "
                                 "WHERE EXISTS (SELECT 1 FROM 食品群 g WHERE g.群コード = 食品群別食料構成.食品群ID "
                                 "AND g.分類ID IS NOT NULL AND g.分類ID <> 食品群別食料構成.分類ID)"),
                  {}, err))
        return false;
    // Every real pair gets a row for every group it lacks.
    if (work.adds && !db::exec(QStringLiteral("INSERT INTO 食品群別食料構成 (部門ID, 食種ID, 分類ID, 食品群ID) "
                                 "SELECT s.部門ID, s.種ID, g.分類ID, g.群コード FROM 食種 s CROSS JOIN 食品群 g "
                                 "WHERE g.分類ID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM 食品群別食料構成 c "
                                 "WHERE c.部門ID = s.部門ID AND c.食種ID = s.種ID AND c.食品群ID = g.群コード) "
                                 "ORDER BY s.部門ID, s.種ID, g.分類ID, g.群コード"),
                  {}, err))
        return false;
    return tx.commit(err);
}

bool loadKijunRyo(const Pair &pair, KijunRyo *out, DbError *err)
{
    std::optional<QVariantMap> row;
    if (!readTargetRow(pair, &row, err))
        return false;
    *out = KijunRyo{};
    if (!row) {
        return upsertColumns(QStringLiteral("基準栄養量"),
                             {{QStringLiteral("部門ID"), pair.bumonId}, {QStringLiteral("食種ID"), pair.syokusyuId}},
                             {}, {}, err);
    }
    const QVariantMap &r = *row;
    out->energy = roundToFormat(numberOr0(r.value(QStringLiteral("熱量"))), QStringLiteral("##0"));
    out->protein = roundToFormat(numberOr0(r.value(QStringLiteral("動物性蛋白")))
                                     + numberOr0(r.value(QStringLiteral("植物性蛋白"))),
                                 QStringLiteral("##0.0"));
    out->fat = roundToFormat(numberOr0(r.value(QStringLiteral("脂質"))), QStringLiteral("##0.0"));
    out->kokuruiEne = r.value(ratioColumn(0));
    out->dobutuTanpaku = r.value(ratioColumn(1));
    out->fukusyoku = r.value(ratioColumn(2));
    out->siboEne = r.value(ratioColumn(3));
    return true;
}

QString ratioColumn(int classGroup)
{
    switch (classGroup) {
    case 0:
        return QStringLiteral("穀類エネルギー比");
    case 1:
        return QStringLiteral("動物性蛋白比");
    case 2:
        return QStringLiteral("副食蛋白構成比");
    case 3:
        return QStringLiteral("脂肪エネルギー比");
    default:
        return {};
    }
}

bool readGroupRows(const Pair &pair, int classGroup, QList<GroupRow> *rows, DbError *err)
{
    rows->clear();
    if (classGroup < 0 || classGroup >= kClassGroupCount)
        return true;
    QVariantList params{pair.bumonId, pair.syokusyuId};
    const QString in = inList(classGroups()[classGroup].classIds, &params);
    auto q = db::select(QStringLiteral("SELECT %1 FROM Q_食品群別食料構成 q WHERE q.部門ID = ? AND q.食種ID = ? "
                                       "AND q.分類ID IN %2")
                                .arg(kRowColumns, in)
                            + kRowOrder,
                        params, err);
    if (!q)
        return false;
    while (q->next())
        *rows << rowOf(*q);
    return true;
}

bool readGroupRow(const Pair &pair, qint64 groupCode, GroupRow *row, DbError *err)
{
    auto q = db::select(QStringLiteral("SELECT %1 FROM Q_食品群別食料構成 q WHERE q.部門ID = ? AND q.食種ID = ? "
                                       "AND q.群コード = ?")
                            .arg(kRowColumns),
                        {pair.bumonId, pair.syokusyuId, groupCode}, err);
    if (!q || !q->next())
        return false;
    *row = rowOf(*q);
    return true;
}

bool writeUsage(const Pair &pair, qint64 groupCode, double usage, DbError *err)
{
    return db::exec(QStringLiteral("UPDATE Q_食品群別食料構成 SET 使用量 = ? WHERE 部門ID = ? AND 食種ID = ? AND 群コード = ?"),
                    {usage, pair.bumonId, pair.syokusyuId, groupCode}, err);
}

Sums subtotal(const QList<GroupRow> &rows)
{
    Sums s;
    for (const GroupRow &r : rows) {
        s.usage += numberOr0(r.usage);
        s.energy += numberOr0(r.energy);
        s.protein += numberOr0(r.protein);
        s.fat += numberOr0(r.fat);
    }
    return s;
}

bool totals(const Pair &pair, Sums *sums, DbError *err)
{
    auto q = db::select(QStringLiteral("SELECT SUM(使用量), SUM(熱量), SUM(蛋白), SUM(脂肪) FROM Q_食品群別食料構成 "
                                       "WHERE 部門ID = ? AND 食種ID = ?"),
                        {pair.bumonId, pair.syokusyuId}, err);
    if (!q)
        return false;
    *sums = Sums{};
    if (q->next()) {
        sums->usage = numberOr0(q->value(0));
        sums->energy = numberOr0(q->value(1));
        sums->protein = numberOr0(q->value(2));
        sums->fat = numberOr0(q->value(3));
    }
    return true;
}

QStringList sumTexts(const Sums &s)
{
    return {formatted(s.usage, QStringLiteral("##0")), formatted(s.energy, QStringLiteral("##0")),
            formatted(s.protein, QStringLiteral("##0.0")), formatted(s.fat, QStringLiteral("##0.0"))};
}

// ---------------------------------------------------------------------------

bool newestMealDate(QDate *date, DbError *err)
{
    DbError local;
    DbError *e = err ? err : &local;
    const QVariant v = db::scalar(QStringLiteral("SELECT MAX(月日) FROM 給食"), {}, e);
    if (e->isError())
        return false;
    *date = fromDbDate(v);
    return true;
}

QDate windowStart(const QDate &newest)
{
    return newest.addDays(-90);
}

bool makeGunHeikin(const Pair &source, const Pair &target, ProfileResult *result, DbError *err)
{
    *result = ProfileResult::NoMeals;
    QDate newest;
    if (!newestMealDate(&newest, err))
        return false;
    if (!newest.isValid())
        return true;
    *result = ProfileResult::Written;

    // The averages are worked out here, not by AVG in a grouped statement:
    // SQLite groups the lines by sorting them, and that sort of every line
    // with its food's 15 values was most of the screen's open. Each average
    // stays the one the grouped statement gave, to the last bit: the lines
    // come in the order it added them (meals by date, then in the order of
    // the index 給食_枠, dishes by 順番, lines by 行), and an average is
    // formed as its AVG formed it (the SQLite the program is built with,
    // 3.40; docs/speed.md): every value that is not Null, read as a double
    // as AVG read it (an integer, a real or a text alike), added one after
    // another as doubles, the sum divided by their count.
    Transaction tx(g_DB(), Transaction::Lock::Write); // reads the meals it then writes from
    if (!tx.isActive()) {
        if (err)
            *err = tx.error();
        return false;
    }
    DbError e;
    const auto failed = [&] {
        if (err)
            *err = e;
        return false;
    };
    // A group counts with its present class when both are registered. The
    // groups in the order the grouped statement gave its rows (class, then
    // group code): each line finds its group by a CASE of their codes.
    struct Group {
        QVariant code;
        QVariant classId;
        bool met = false;
        double sums[std::size(kProfile)] = {};
        qint64 counts[std::size(kProfile)] = {};
    };
    QList<Group> groups;
    QVariantList params{toDbDate(windowStart(newest)), toDbDate(newest)};
    QString groupOf;
    {
        auto q = db::select(QStringLiteral("SELECT g.群コード, b.分類ID FROM 食品群 g "
                                           "INNER JOIN 食品分類 b ON b.分類ID = g.分類ID ORDER BY b.分類ID, g.群コード"),
                            {}, &e);
        if (!q)
            return failed();
        while (q->next()) {
            groupOf += QStringLiteral(" WHEN ? THEN ?");
            params << q->value(0) << qint64(groups.size());
            groups.append(Group{q->value(0), q->value(1)});
        }
    }
    if (groups.isEmpty()) // no group has a class: no line counts
        return tx.commit(err);
    params << source.bumonId << source.syokusyuId;
    QStringList values;
    for (const ProfileColumn &p : kProfile)
        values << QString::fromUtf8(p.value);
    // The meals are found day by day, each day one seek of the index 給食_枠
    // (date, department, diet kind): the source's own, not every
    // department's meals of the window. The ORDER BY is the order of the
    // indexes the joins walk (no sort): it keeps that order whatever plan
    // a later SQLite would choose.
    db::Prepared lines(
        QStringLiteral("WITH RECURSIVE days(d) AS (SELECT date(?) UNION ALL "
                       "  SELECT date(d, '+1 day') FROM days WHERE d < ?) "
                       "SELECT CASE f.群コード%1 END, %2 "
                       "FROM 給食 k INNER JOIN 給食内訳 u ON u.給食ID = k.ID "
                       "INNER JOIN 献立内訳 n ON n.献立ID = u.献立ID "
                       "INNER JOIN 食品 f ON f.食品ID = n.食品ID "
                       "WHERE f.熱量 <> 0 AND k.月日 IN (SELECT d FROM days) AND k.部門ID = ? AND k.種ID = ? "
                       "ORDER BY k.月日, k.食ID, k.ID, u.順番, u.献立ID, n.行, n.rowid")
            .arg(groupOf, values.join(QStringLiteral(", "))));
    if (!lines.open(params, &e) && e.isError())
        return failed();
    while (lines.next(&e)) {
        if (lines.isNull(0))
            continue; // a food of no group with a class
        Group &group = groups[lines.integer(0)];
        group.met = true;
        for (size_t c = 0; c < std::size(kProfile); ++c) {
            if (lines.isNull(int(c) + 1))
                continue;
            group.sums[c] += lines.real(int(c) + 1);
            ++group.counts[c];
        }
    }
    if (e.isError())
        return failed();

    // Each group met in the window: its row found by its code, taking the
    // group's present class, added when missing.
    QStringList columns, marks, updates;
    for (const ProfileColumn &p : kProfile) {
        const QString c = db::quoteIdentifier(QString::fromUtf8(p.column));
        columns << c;
        marks << QStringLiteral("?");
        updates << c + QStringLiteral(" = excluded.") + c;
    }
    db::Prepared write(QStringLiteral("INSERT INTO 食品群別食料構成 (部門ID, 食種ID, 分類ID, 食品群ID, %1) "
                                      "VALUES (?, ?, ?, ?, %2) "
                                      "ON CONFLICT (部門ID, 食種ID, 食品群ID) DO UPDATE SET 分類ID = excluded.分類ID, %3")
                           .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                                updates.join(QStringLiteral(", "))));
    for (const Group &group : std::as_const(groups)) {
        if (!group.met)
            continue;
        QVariantList row{target.bumonId, target.syokusyuId, group.classId, group.code};
        for (size_t c = 0; c < std::size(kProfile); ++c)
            row << (group.counts[c] ? QVariant(group.sums[c] / double(group.counts[c])) : QVariant());
        if (!write.exec(row, err))
            return false;
    }
    return tx.commit(err);
}

bool hasMeals(const Pair &pair, bool *has, DbError *err)
{
    DbError local;
    DbError *e = err ? err : &local;
    const QVariant v = db::scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM 給食 k INNER JOIN 給食内訳 u "
                                                 "ON u.給食ID = k.ID WHERE k.部門ID = ? AND k.種ID = ?)"),
                                  {pair.bumonId, pair.syokusyuId}, e);
    if (e->isError())
        return false;
    *has = v.toInt() != 0;
    return true;
}

bool initializePair(const Pair &pair, ProfileResult *result, DbError *err)
{
    Transaction tx;
    if (!tx.isActive()) {
        if (err)
            *err = tx.error();
        return false;
    }
    const QVariantList key{pair.bumonId, pair.syokusyuId};
    if (!db::exec(QStringLiteral("DELETE FROM 食品群別食料構成 WHERE 部門ID = ? AND 食種ID = ?"), key, err)
        || !db::exec(QStringLiteral("DELETE FROM 群別標準量 WHERE 部門ID = ? AND 食種ID = ?"), key, err)
        || !makeGunHeikin(pair, pair, result, err) || !addGunRows(err))
        return false;
    return tx.commit(err);
}

// ---------------------------------------------------------------------------

bool classSum(const Pair &pair, const QString &column, const QList<int> &classIds, double *sum, DbError *err)
{
    QVariantList params{pair.bumonId, pair.syokusyuId};
    const QString in = inList(classIds, &params);
    return sumOf(QStringLiteral("SELECT SUM(%1) FROM Q_食品群別食料構成 WHERE 部門ID = ? AND 食種ID = ? AND 分類ID IN %2")
                     .arg(db::quoteIdentifier(column), in),
                 params, sum, err);
}

bool calcYasaiMokuhyo(const Pair &pair, TargetResult *out, DbError *err)
{
    *out = TargetResult{};
    double meat = 0;
    if (!classSum(pair, QStringLiteral("使用量"), {8, 9, 10}, &meat, err))
        return false;
    out->value = meat + meat;
    return true;
}

bool calcSiboMokuhyo(const Pair &pair, const QString &siboText, double energyStandard, TargetResult *out,
                     DbError *err)
{
    *out = TargetResult{};
    const std::optional<double> ratio = parseNumber(siboText);
    if (!ratio) {
        out->message = QStringLiteral("脂肪ｴﾈﾙｷﾞ比を入力してください．");
        return true;
    }
    double cereal = 0, animal = 0, bean = 0;
    if (!classSum(pair, QStringLiteral("脂肪"), {1}, &cereal, err)
        || !classSum(pair, QStringLiteral("脂肪"), {8, 9, 10, 11}, &animal, err)
        || !classSum(pair, QStringLiteral("脂肪"), {7}, &bean, err))
        return false;
    const double t = nutrition::fatOfEnergyRatio(*ratio, energyStandard);
    out->value = t - ((cereal + animal) + bean);
    return true;
}

bool calcTanpakuMokuhyo(const Pair &pair, const QString &fukusyokuText, double proteinStandard,
                        TargetResult *out, DbError *err)
{
    *out = TargetResult{};
    double cereal = 0, animal = 0;
    if (!classSum(pair, QStringLiteral("蛋白"), {1}, &cereal, err)
        || !classSum(pair, QStringLiteral("蛋白"), {8, 9, 10, 11}, &animal, err))
        return false;
    if (fukusyokuText.isEmpty()) {
        out->message = QStringLiteral("蛋白の副食摂取比を入力してください．");
        return true;
    }
    const std::optional<double> ratio = parseNumber(fukusyokuText);
    if (ratio && *ratio != 0)
        out->value = ((proteinStandard - cereal) * *ratio) / 100 - animal;
    return true;
}

bool classTarget(const Pair &pair, int classGroup, const TargetInputs &in, ClassTarget *out, DbError *err)
{
    *out = ClassTarget{};
    TargetResult r;
    switch (classGroup) {
    case 0:
    case 1: {
        const bool cereal = classGroup == 0;
        // A text that is not a number is treated as an empty box.
        const std::optional<double> ratio = parseNumber(cereal ? in.kokuruiText : in.dobutuText);
        if (!ratio) {
            out->message = cereal ? QStringLiteral("穀類ｴﾈﾙｷﾞ比を入力してください．")
                                  : QStringLiteral("動物性蛋白比を入力してください．");
            out->focusBox = classGroup;
            return true;
        }
        if (cereal)
            out->line = QStringLiteral("熱量--->") + formatted(in.energyStandard * *ratio / 100, QStringLiteral("##0"));
        else
            out->line = QStringLiteral("蛋白--->") + formatted(in.proteinStandard * *ratio / 100, QStringLiteral("##0.0"));
        return true;
    }
    case 2:
        if (!calcTanpakuMokuhyo(pair, in.fukusyokuText, in.proteinStandard, &r, err))
            return false;
        out->line = QStringLiteral("蛋白--->") + formatted(r.value, QStringLiteral("##0.0"));
        out->message = r.message;
        if (!r.message.isEmpty())
            out->focusBox = classGroup;
        return true;
    case 3:
        if (!calcSiboMokuhyo(pair, in.siboText, in.energyStandard, &r, err))
            return false;
        out->line = QStringLiteral("脂肪--->") + formatted(r.value, QStringLiteral("##0.0"));
        out->message = r.message;
        if (!r.message.isEmpty())
            out->focusBox = classGroup;
        return true;
    case 4:
        if (!calcYasaiMokuhyo(pair, &r, err))
            return false;
        out->line = QStringLiteral("肉×２ --->") + formatted(r.value, QStringLiteral("##0.0"));
        out->comment = QStringLiteral("※うち１／３が緑黄色野菜");
        return true;
    default:
        out->visible = false;
        return true;
    }
}

bool ratioBoxLine(const Pair &pair, int box, double ratio, const TargetInputs &in, QString *line, DbError *err)
{
    TargetResult r;
    switch (box) {
    case 0:
        // Two hyphens here, three in the class view.
        *line = QStringLiteral("熱量-->") + formatted(in.energyStandard * ratio / 100, QStringLiteral("##0"));
        return true;
    case 1:
        *line = QStringLiteral("蛋白--->") + formatted(in.proteinStandard * ratio / 100, QStringLiteral("##0.0"));
        return true;
    case 2:
        if (!calcTanpakuMokuhyo(pair, in.fukusyokuText, in.proteinStandard, &r, err))
            return false;
        *line = QStringLiteral("蛋白--->") + formatted(r.value, QStringLiteral("##0.0"));
        return true;
    case 3:
        if (!calcSiboMokuhyo(pair, in.siboText, in.energyStandard, &r, err))
            return false;
        *line = QStringLiteral("脂肪--->") + formatted(r.value, QStringLiteral("##0.0"));
        return true;
    default:
        return true;
    }
}

// ---------------------------------------------------------------------------

namespace {
// The nutrient sums of the plan: each sum's name with the profile column it
// multiplies the usage by.
struct SumTerm {
    const char *name;
    const char *profile;
};
const SumTerm kSums[] = {
    {"熱量", "g当熱量"}, {"水分", "g当水分"}, {"蛋白", "g当蛋白"}, {"脂肪", "g当脂肪"},
    {"糖質", "g当糖質"}, {"繊維", "g当繊維"}, {"ｶﾙｼｳﾑ", "g当ｶﾙｼｳﾑ"}, {"ｶﾘｳﾑ", "g当ｶﾘｳﾑ"},
    {"鉄", "g当鉄"},     {"ﾅﾄﾘｳﾑ", "g当ﾅﾄﾘｳﾑ"}, {"VA効力", "g当VA効力"}, {"VB1", "g当VB1"},
    {"VB2", "g当VB2"},   {"VC", "g当VC"},     {"VD", "g当VD"},
};
} // namespace

const QList<StandardColumn> &registrationColumns()
{
    static const QList<StandardColumn> columns{
        {QStringLiteral("標準熱量"), QStringLiteral("##0")},
        {QStringLiteral("標準水分"), QStringLiteral("##0.0")},
        {QStringLiteral("標準動物性蛋白"), QStringLiteral("##0.0")},
        {QStringLiteral("標準植物性蛋白"), QStringLiteral("##0.0")},
        {QStringLiteral("標準脂質"), QStringLiteral("##0.0")},
        {QStringLiteral("標準糖質"), QStringLiteral("##0.0")},
        {QStringLiteral("標準繊維"), QStringLiteral("##0.0")},
        {QStringLiteral("標準ｶﾙｼｳﾑ"), QStringLiteral("##0")},
        {QStringLiteral("標準ｶﾘｳﾑ"), QStringLiteral("##0")},
        {QStringLiteral("標準鉄"), QStringLiteral("##0.0")},
        {QStringLiteral("標準ﾅﾄﾘｳﾑ"), QStringLiteral("##0")},
        {QStringLiteral("標準VA効力"), QStringLiteral("##0")},
        {QStringLiteral("標準VB1"), QStringLiteral("##0.00")},
        {QStringLiteral("標準VB2"), QStringLiteral("##0.00")},
        {QStringLiteral("標準VC"), QStringLiteral("##0")},
        {QStringLiteral("標準VD"), QStringLiteral("##0")},
    };
    return columns;
}

bool registerComposition(const Pair &pair, DbError *err)
{
    Transaction tx;
    if (!tx.isActive()) {
        if (err)
            *err = tx.error();
        return false;
    }
    const QVariantList key{pair.bumonId, pair.syokusyuId};
    // Each group of the plan: its usage becomes the group's standard amount.
    if (!db::exec(QStringLiteral("INSERT INTO 群別標準量 (部門ID, 食種ID, 群ID, 標準量) "
                                 "SELECT 部門ID, 食種ID, 群コード, 使用量 FROM Q_食品群別食料構成 "
                                 "WHERE 部門ID = ? AND 食種ID = ? "
                                 "ON CONFLICT (部門ID, 食種ID, 群ID) DO UPDATE SET 標準量 = excluded.標準量"),
                  key, err))
        return false;

    // The plan's nutrient sums: the pair's rows whose group and class exist,
    // counted only when the pair has its 基準栄養量 row.
    QStringList terms;
    for (const SumTerm &t : kSums)
        terms << QStringLiteral("SUM(%1)").arg(nutrition::perHundredGramsSql(
            QStringLiteral("c.使用量"), QStringLiteral("c.") + db::quoteIdentifier(QString::fromUtf8(t.profile))));
    auto q = db::select(QStringLiteral("SELECT k.動物性蛋白比, %1 FROM 食品群別食料構成 c "
                                       "INNER JOIN 食品群 g ON g.群コード = c.食品群ID "
                                       "INNER JOIN 食品分類 b ON b.分類ID = g.分類ID "
                                       "INNER JOIN 基準栄養量 k ON k.部門ID = c.部門ID AND k.食種ID = c.食種ID "
                                       "WHERE k.部門ID = ? AND k.食種ID = ? "
                                       "GROUP BY c.部門ID, c.食種ID, k.動物性蛋白比")
                            .arg(terms.join(QStringLiteral(", "))),
                        key, err);
    if (!q)
        return false;
    QList<ColumnValue> values;
    if (q->next()) {
        const double ratio = numberOr0(q->value(0));
        auto sum = [&q](int i) { return numberOr0(q->value(1 + i)); };
        const double protein = sum(2);
        const QList<StandardColumn> &cols = registrationColumns();
        const double ordered[16] = {sum(0),  sum(1),  (protein * ratio) / 100, (protein * (100 - ratio)) / 100,
                                    sum(3),  sum(4),  sum(5),  sum(6),  sum(7),  sum(8),  sum(9),  sum(10),
                                    sum(11), sum(12), sum(13), sum(14)};
        for (int i = 0; i < cols.size(); ++i)
            values << ColumnValue{cols[i].column, roundToFormat(ordered[i], cols[i].format)};
    }
    q.reset();
    if (!upsertColumns(QStringLiteral("基準栄養量"),
                       {{QStringLiteral("部門ID"), pair.bumonId}, {QStringLiteral("食種ID"), pair.syokusyuId}}, {},
                       values, err))
        return false;
    return tx.commit(err);
}

} // namespace standards::composition
