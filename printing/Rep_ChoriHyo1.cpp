/*
 * Prints the cooking sheet 調理表 in one of two modes, chosen in loadData from the all-department
 * setting. Per department it reads perDepartmentSql as it is and prints each cooking line as
 * stored. For all departments, loadAllDepartments merges every department's lines into an
 * in-memory recordset: one record per food and per-person amount within a dish name of a day and
 * meal, with summed totals, head counts and servings. The group keys, reportStart's format,
 * fetchData's amounts and beforePrint's widths all read m_allBumon as loadData leaves it.
 */
#include "printing/Rep_ChoriHyo1.h"

#include "base/Quantity.h"
#include "db/Database.h"
#include "db/DatabaseValues.h"
#include "printing/BuilderSupport.h"
#include "printing/Rep_ChoriHyo.h"
#include "report/ReportRun.h"
#include "rules/PrintRules.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

using report::Band;

namespace {

// The name column and its widened form over the empty amount column.
constexpr int kNameWidth = 5244;
// The wide form is used when the per-person amount is empty; both widths are reduced by 200 where
// they are applied.
constexpr int kWideNameWidth = 6803;
// Foods of 群コード 190 get no summed total in the all-department mode.
constexpr int kGroupWithoutTotals = 190;

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// A key part that keeps Null apart and never runs parts together.
QString part(const QVariant &v)
{
    // Each part is "N", or "T" followed by the text's length, a colon and the text. So "a" then
    // "bc" gives "T1:aT2:bc", while "ab" then "c" gives "T2:abT1:c", and Null ("N") stays apart
    // from an empty string ("T0:").
    if (v.isNull())
        return QStringLiteral("N");
    const QString t = v.toString();
    return QStringLiteral("T%1:%2").arg(t.size()).arg(t);
}

} // namespace

void Rep_ChoriHyo1::MeShow()
{
    report::showPreview(*report::loaded<Rep_ChoriHyo1>());
}

void Rep_ChoriHyo1::initialize()
{
    setCaption(QStringLiteral("調理表１印刷"));
    pageSetup() = report::PageSetup::a4Portrait();
    // Several fields, such as FldGunCode and FldSyokuhinID, are set only in the all-department
    // mode.
    for (const char *f : {"FldTukiSyun", "FldSyokusyuMei", "FldHitoriSiyouTani", "FldSouSiyouTani", "FldGunCode",
                          "FldTanSouKubun", "FldSyokuhinSU", "FldSouSiyouRyouSUM", "FldGunNasiSouSiyouRyou",
                          "FldGunNasiHitoriSiyouRyo", "FldTukihi", "FldSyokuID", "FldSyokuhinID",
                          "FldHitoriSiyouRyouText", "FldSouSiyouRyouText", "FldMark"})
        addField(QString::fromLatin1(f));

    Band &ph = pageHeader(1200);
    ph.addLabel(QStringLiteral("LTitle"), {0, 0, 3000, 420}, QStringLiteral("調理表")).size(16).mincho();
    ph.addLabel(QStringLiteral("Label5"), {3200, 80, 900, 240}, QStringLiteral("部門名：")).size(9).mincho();
    ph.addTextBox(QStringLiteral("FBumonMei"), {4100, 60, 3000, 260}).bind(QStringLiteral("部門名")).mincho();
    ph.addTextBox(QStringLiteral("FTukiSyun"), {0, 440, 3000, 420}).bind(QStringLiteral("FldTukiSyun")).size(16).mincho();
    addPrintDateAndPage(ph, 9167);
    ph.addTextBox(QStringLiteral("FHiduke"), {3200, 380, 2600, 520}).bind(QStringLiteral("日付")).size(20.5).mincho();
    ph.addTextBox(QStringLiteral("FieldDate"), {5800, 380, 1400, 520})
        .bind(QStringLiteral("月日")).format(QStringLiteral("(aaa)")).size(20.5).mincho();
    ph.addLabel(QStringLiteral("Label1"), {5300, 880, 2200, 300}, QStringLiteral("一人分使用量")).size(16).bold().mincho().center();
    ph.addLabel(QStringLiteral("Label2"), {7700, 880, 2300, 300}, QStringLiteral("総使用量")).size(16).bold().mincho().center();

    report::Group &page = addGroup(QStringLiteral("PageGroup"));
    // Per department the page breaks on (部門ID, 種ID, 月日, 食ID). The merged records have no
    // department or diet kind columns, so for all departments it breaks on (月日, 食ID) only.
    page.keyFunction([this] {
        if (m_allBumon)
            return QVariantList{value(QStringLiteral("月日")), value(QStringLiteral("食ID"))};
        return QVariantList{value(QStringLiteral("部門ID")), value(QStringLiteral("種ID")), value(QStringLiteral("月日")),
                            value(QStringLiteral("食ID"))};
    });
    page.header().setHeight(0);
    page.footer().setHeight(105);
    page.footer().addLine(QStringLiteral("Label4"), {0, 50}, {10667, 50}, 1);
    page.footer().setNewPageAfter(true);

    // The meal names its diet kind, again on a page the meal goes on over.
    report::Group &meal = addGroup(QStringLiteral("食ID"));
    meal.keyColumns({QStringLiteral("食ID")}).repeatHeader();
    meal.header().setHeight(495);
    meal.header().addTextBox(QStringLiteral("FSyokusyuMei"), {0, 0, 4500, 495}).bind(QStringLiteral("FldSyokusyuMei")).size(20.5).mincho().vcenter();
    meal.header().addTextBox(QStringLiteral("FSyokusu"), {4600, 0, 5000, 495})
        .bind(QStringLiteral("総数")).format(QStringLiteral("\"(食数　\"#,###\"食)\"")).size(22).mincho().vcenter();
    meal.footer().setHeight(0);

    report::Group &dish = addGroup(QStringLiteral("献立ID"));
    // The merged recordset has no 献立ID column, so for all departments dishes group by 献立名, which
    // is also part of the merge key.
    dish.keyFunction([this] { return QVariantList{m_allBumon ? value(QStringLiteral("献立名")) : value(QStringLiteral("献立ID"))}; });
    dish.header().setHeight(424);
    dish.header().addShape(QStringLiteral("Shape1"), {0, 20, 6000, 400}, 1);
    dish.header().addShape(QStringLiteral("Shape2"), {6000, 20, 3000, 400}, 1);
    dish.header().addTextBox(QStringLiteral("FKondateMei"), {60, 20, 5900, 400}).bind(QStringLiteral("献立名")).size(16).bold().mincho().vcenter();
    dish.header().addTextBox(QStringLiteral("FKyuusyokuSyokusu"), {6060, 20, 2900, 400})
        .bind(QStringLiteral("食数")).format(QStringLiteral("\" (\"#,###\"人分)\"")).size(16).bold().mincho().vcenter();
    dish.footer().setHeight(0);

    Band &d = detail();
    d.setHeight(425);
    // FldMark holds "・", or the department and diet kind initials for a merged food made from one
    // cooking line; beforePrint sets its size.
    d.addTextBox(QStringLiteral("LabelSyokuhinHeader"), {0, 0, 500, 425}).bind(QStringLiteral("FldMark")).size(20.5).mincho().vcenter();
    d.addTextBox(QStringLiteral("FSyokuhimMei"), {500, 0, kNameWidth - 200, 425}).bind(QStringLiteral("食品名")).size(20.5).mincho().vcenter();
    d.addTextBox(QStringLiteral("FHitoriSiyouRyou"), {5600, 0, 1250, 425})
        .bind(QStringLiteral("FldHitoriSiyouRyouText")).size(18).mincho().right().vcenter();
    d.addTextBox(QStringLiteral("FHitoriSiyouTani"), {6900, 0, 650, 425}).bind(QStringLiteral("FldHitoriSiyouTani")).size(14.5).mincho().vcenter();
    d.addTextBox(QStringLiteral("FSouSiyouRyou"), {7600, 0, 1800, 425})
        .bind(QStringLiteral("FldSouSiyouRyouText")).size(18).mincho().right().vcenter();
    d.addTextBox(QStringLiteral("FSouSiyouTani"), {9450, 0, 1200, 425}).bind(QStringLiteral("FldSouSiyouTani")).size(18).mincho().vcenter();
}

bool Rep_ChoriHyo1::loadData(report::Recordset &data, DbError *err)
{
    // The setting is read on every load, and any non-zero value means all departments.
    m_allBumon = printing::allBumonSetting() != 0;
    if (m_allBumon)
        return loadAllDepartments(data, err);
    // The default LEFT join lets a dish without lines still print its header in the per-department
    // mode.
    auto rs = report::Recordset::open(cookingsheets::perDepartmentSql(), {}, err);
    if (!rs)
        return false;
    data = std::move(*rs);
    return true;
}

// The merged lines of all departments: one record per food at one amount
// per person within the dishes of one name of a day and meal.
bool Rep_ChoriHyo1::loadAllDepartments(report::Recordset &data, DbError *err)
{
    // Every cooking line with a food, in the fixed order that decides the
    // first merged line: department, diet kind, line.
    auto lines = db::select(QStringLiteral(
        "SELECT 印刷用給食.月日, 印刷用給食.日付, 印刷用給食.食ID, 食事名.食事名, 印刷用給食.献立名, 印刷用給食.順番, "
        "印刷用給食.部門ID, 印刷用給食.種ID, 印刷用予定・調理表.食品ID, 印刷用予定・調理表.行, "
        "印刷用予定・調理表.一人分使用量, 印刷用予定・調理表.総使用量, 食品.食品名, 食品.単総区分, 食品.使用単位, "
        "食品.調理単位, 食品.群コード, 部門マスター.部門名, 食種.食種名, 印刷用給食.食数 "
        "FROM 印刷用給食 INNER JOIN 印刷用予定・調理表 ON 印刷用給食.献立ID = 印刷用予定・調理表.献立ID "
        "INNER JOIN 食品 ON 印刷用予定・調理表.食品ID = 食品.食品ID "
        "INNER JOIN 食種 ON 印刷用給食.部門ID = 食種.部門ID AND 印刷用給食.種ID = 食種.種ID "
        "INNER JOIN 食事名 ON 印刷用給食.食ID = 食事名.食ID "
        "LEFT JOIN 部門マスター ON 印刷用給食.部門ID = 部門マスター.部門ID "
        "ORDER BY 印刷用給食.部門ID, 印刷用給食.種ID, 印刷用予定・調理表.行, 印刷用給食.献立ID"), {}, err);
    if (!lines)
        return false;
    // One merged line. first holds the columns of the first row met in the query's order
    // (department, diet kind, line, dish), which supply its names and its 群なし amounts. dishes
    // counts the rows merged and foods the rows with a 食品ID. firstOrder and firstLine are the
    // least 順番 and 行 seen, with Null counting as the largest. total sums 総使用量, servings sums 食数,
    // and seen is the line's place of first appearance.
    struct Merged {
        QVariantList first;      // the first merged line's columns
        int dishes = 0;
        qint64 firstOrder = 0;
        qint64 firstLine = 0;
        int foods = 0;
        double total = 0;
        qint64 servings = 0;
        int seen = 0;
    };
    std::vector<Merged> merged;
    QHash<QString, int> index;
    while (lines->next()) {
        QVariantList row;
        // The 20 columns in select order: 0 月日, 1 日付, 2 食ID, 3 食事名, 4 献立名, 5 順番, 6 部門ID, 7 種ID, 8
        // 食品ID, 9 行, 10 一人分使用量, 11 総使用量, 12 食品名, 13 単総区分, 14 使用単位, 15 調理単位, 16 群コード, 17 部門名, 18
        // 食種名, 19 食数.
        for (int i = 0; i < 20; ++i)
            row << lines->value(i);
        // 月日, 日付, 食ID, 食事名, 献立名, 食品ID, 食品名, 単総区分, 使用単位,
        // 調理単位, 一人分使用量, 群コード
        QString key;
        // Department, diet kind, line, 順番 and 総使用量 stay out of the key. The same food at the same
        // per-person amount in same-named dishes of one day and meal therefore merges across
        // departments, while a different per-person amount makes a line of its own.
        for (int i : {0, 1, 2, 3, 4, 8, 12, 13, 14, 15, 10, 16})
            key += part(row.at(i));
        auto it = index.find(key);
        if (it == index.end()) {
            Merged m;
            m.first = row;
            // A Null 順番 or 行 starts at the largest qint64, so it sorts after any number until a
            // real value lowers it.
            m.firstOrder = row.at(5).isNull() ? std::numeric_limits<qint64>::max() : row.at(5).toLongLong();
            m.firstLine = row.at(9).isNull() ? std::numeric_limits<qint64>::max() : row.at(9).toLongLong();
            m.seen = int(merged.size());
            it = index.insert(key, int(merged.size()));
            merged.push_back(m);
        }
        Merged &m = merged[size_t(*it)];
        ++m.dishes;
        if (!row.at(8).isNull())
            ++m.foods;
        if (!row.at(5).isNull())
            m.firstOrder = std::min(m.firstOrder, row.at(5).toLongLong());
        if (!row.at(9).isNull())
            m.firstLine = std::min(m.firstLine, row.at(9).toLongLong());
        // An amount for which quantity::valueOf gives no number adds 0 to the total.
        m.total += quantity::valueOf(row.at(11)).value_or(0);
        m.servings += row.at(19).toLongLong();
    }

    // Head counts once per day, department, diet kind and meal; servings of
    // a dish name summed over every row of that day and meal.
    auto meals = db::select(QStringLiteral("SELECT 月日, 部門ID, 種ID, 食ID, 総数, 献立名, 食数 FROM 印刷用給食"), {}, err);
    if (!meals)
        return false;
    QHash<QString, qint64> heads, servings;
    QSet<QString> countedSlots;
    while (meals->next()) {
        // slot is the day and meal; mealKey adds department and diet kind, so each department's 総数
        // counts once per meal however many dish rows it has. For example, departments with 30 and
        // 50 give 80 for that slot.
        const QString slot = part(meals->value(0)) + part(meals->value(3));
        const QString mealKey = slot + part(meals->value(1)) + part(meals->value(2));
        if (!countedSlots.contains(mealKey)) {
            countedSlots.insert(mealKey);
            heads[slot] += meals->value(4).toLongLong();
        }
        // Servings are keyed by slot and dish name, and every row adds to them.
        servings[slot + part(meals->value(5))] += meals->value(6).toLongLong();
    }

    std::vector<int> order(merged.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // The sort goes by 月日 as text, then 食ID as a number, the least 順番, the least 行, more servings
    // first, and finally first appearance, which is unique and so settles every tie.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const Merged &x = merged[size_t(a)], &y = merged[size_t(b)];
        const QString dx = x.first.at(0).toString(), dy = y.first.at(0).toString();
        if (dx != dy)
            return dx < dy;
        if (x.first.at(2).toLongLong() != y.first.at(2).toLongLong())
            return x.first.at(2).toLongLong() < y.first.at(2).toLongLong();
        if (x.firstOrder != y.firstOrder)
            return x.firstOrder < y.firstOrder;
        if (x.firstLine != y.firstLine)
            return x.firstLine < y.firstLine;
        if (x.servings != y.servings)
            return x.servings > y.servings;
        return x.seen < y.seen;
    });

    // The merged recordset's 21 columns. 一人分使用量 and 群なし一人分使用量 both carry the first line's
    // per-person amount, and 群なし総使用量 carries its 総使用量.
    const QStringList columns{QStringLiteral("月日"), QStringLiteral("日付"), QStringLiteral("食ID"), QStringLiteral("食事名"),
                              QStringLiteral("献立名"), QStringLiteral("食品ID"), QStringLiteral("食品名"),
                              QStringLiteral("単総区分"), QStringLiteral("使用単位"), QStringLiteral("調理単位"),
                              QStringLiteral("一人分使用量"), QStringLiteral("群コード"), QStringLiteral("献立数"),
                              QStringLiteral("食品数"), QStringLiteral("総数"), QStringLiteral("食数"),
                              QStringLiteral("総使用量の合計"), QStringLiteral("群なし一人分使用量"),
                              QStringLiteral("群なし総使用量"), QStringLiteral("部門名"), QStringLiteral("単独部門")};
    QList<QVariantList> rows;
    for (int i : order) {
        const Merged &m = merged[size_t(i)];
        const QVariantList &f = m.first;
        const QString slot = part(f.at(0)) + part(f.at(2));
        // A line made of one cooking line names its department and diet kind.
        const QString single = m.foods <= 1 ? text(f.at(17)).left(1) + QStringLiteral(":") + text(f.at(18)).left(1) : QString();
        // The total is rounded to three decimals, so 0.1 + 0.2 stored in binary comes out as 0.3;
        // 部門名 reads 総部門 on every page.
        rows << QVariantList{f.at(0), f.at(1), f.at(2), f.at(3), f.at(4), f.at(8), f.at(12), f.at(13), f.at(14), f.at(15),
                             f.at(10), f.at(16), m.dishes, m.foods, heads.value(slot),
                             servings.value(slot + part(f.at(4))), std::round(m.total * 1000) / 1000, f.at(10), f.at(11),
                             QStringLiteral("総部門"), single};
    }
    data = report::Recordset(columns, rows);
    return true;
}

bool Rep_ChoriHyo1::reportStart()
{
    control(QStringLiteral("LTitle")).text(QStringLiteral("予定調理表"));
    if (m_allBumon)
        control(QStringLiteral("FSyokusu")).format(QStringLiteral("\"(食数　\"#,##0\"食)\""));
    return true;
}

void Rep_ChoriHyo1::fetchData()
{
    setField(QStringLiteral("FldTukiSyun"), cookingsheets::monthPeriod(value(QStringLiteral("月日"))));
    const bool perPerson = isPerPersonQuantity(value(QStringLiteral("単総区分")));
    setField(QStringLiteral("FldHitoriSiyouTani"), perPerson ? text(value(QStringLiteral("使用単位"))) : QString());
    QString hitori = text(value(QStringLiteral("一人分使用量")));
    // Per department the amounts print as stored, as on 調理表２, and the mark is always "・".
    if (!m_allBumon) {
        const QString sou = text(value(QStringLiteral("総使用量")));
        setField(QStringLiteral("FldSyokusyuMei"), text(value(QStringLiteral("食種名"))) + QStringLiteral("・") + text(value(QStringLiteral("食事名"))));
        setField(QStringLiteral("FldSouSiyouTani"), sou != quantity::kTrace ? text(value(QStringLiteral("調理単位"))) : QString());
        setField(QStringLiteral("FldHitoriSiyouRyouText"), hitori);
        setField(QStringLiteral("FldSouSiyouRyouText"), sou);
        setField(QStringLiteral("FldMark"), QStringLiteral("・"));
        return;
    }
    const double sum = value(QStringLiteral("総使用量の合計")).toDouble();
    const qint64 group = value(QStringLiteral("群コード")).toLongLong();
    setField(QStringLiteral("FldGunCode"), value(QStringLiteral("群コード")));
    setField(QStringLiteral("FldTanSouKubun"), toDbBool(perPerson));
    setField(QStringLiteral("FldSyokuhinSU"), value(QStringLiteral("食品数")));
    setField(QStringLiteral("FldSouSiyouRyouSUM"), sum);
    setField(QStringLiteral("FldGunNasiSouSiyouRyou"), value(QStringLiteral("群なし総使用量")));
    setField(QStringLiteral("FldGunNasiHitoriSiyouRyo"), value(QStringLiteral("群なし一人分使用量")));
    setField(QStringLiteral("FldTukihi"), value(QStringLiteral("月日")));
    setField(QStringLiteral("FldSyokuID"), value(QStringLiteral("食ID")));
    setField(QStringLiteral("FldSyokuhinID"), value(QStringLiteral("食品ID")));
    setField(QStringLiteral("FldSyokusyuMei"), value(QStringLiteral("食事名")));
    setField(QStringLiteral("FldSouSiyouTani"), sum > 0 ? text(value(QStringLiteral("調理単位"))) : QString());

    // The summed total prints rounded to a tenth: 12.345 gives round(123.45) = 123, so 12.3.
    QString sou = FormatSuryo(std::round(sum * 10) / 10).toString();
    if (group == kGroupWithoutTotals && !perPerson) {
        // A group-190 food entered as a total: the first merged line's amounts.
        hitori = text(value(QStringLiteral("群なし一人分使用量")));
        sou = text(value(QStringLiteral("群なし総使用量")));
    }
    // A zero sum prints blank for group 190 and the trace mark for any other group.
    if (sum == 0)
        sou = group == kGroupWithoutTotals ? QString() : quantity::kTrace;
    setField(QStringLiteral("FldHitoriSiyouRyouText"), hitori);
    setField(QStringLiteral("FldSouSiyouRyouText"), sou);
    const QString single = text(value(QStringLiteral("単独部門")));
    // Lines made from several rows keep "・"; a line made from one row shows its department and
    // diet kind initials.
    setField(QStringLiteral("FldMark"), single.isEmpty() ? QStringLiteral("・") : single);
}

void Rep_ChoriHyo1::beforePrint(Band &band)
{
    // Only the detail band is adjusted: the name box becomes 6603 wide when the per-person text is
    // empty, else 5044.
    if (band.name() != detail().name())
        return;
    // An empty amount per person lets the name run over its column.
    band.control(QStringLiteral("FSyokuhimMei"))
        .setWidth((text(field(QStringLiteral("FldHitoriSiyouRyouText"))).isEmpty() ? kWideNameWidth : kNameWidth) - 200);
    // A mark other than "・" is the longer initials text, so it drops to size 8 to fit its 500-wide
    // box, while "・" prints at size 20.
    const bool marked = field(QStringLiteral("FldMark")).toString() != QStringLiteral("・");
    band.control(QStringLiteral("LabelSyokuhinHeader")).size(marked ? 8 : 20);
}
