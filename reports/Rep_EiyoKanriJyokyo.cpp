/*
 * Lays out and fills the monthly nutrition status report. initialize builds the bands once from
 * the kNutrients table, and query reads one row per status header and food group. The report run
 * then calls fetchData for each row and beforePrint for each band. fetchData keeps running
 * nutrient totals of the current department and diet kind in m_totals and writes them into the
 * total fields, so those fields hold the kind's sums when the outer footer prints. beforePrint
 * turns those sums into percentages of the standards and into the three ratios. setArguments has
 * to run before the report runs, because query and fetchData use the month and title it stores.
 */
#include "reports/Rep_EiyoKanriJyokyo.h"

#include "base/Format.h"
#include "base/Nutrition.h"
#include "report/ReportRun.h"
#include "reports/GetujiBuilder.h"

namespace {

// The fixed-pitch face is used for figures and titles, and the proportional face below it for
// labels and headings.
const QString kMincho = QStringLiteral("BIZ UDMincho");
const QString kPMincho = QStringLiteral("BIZ UDPMincho");

// One nutrient column. left is its left edge in sheet units, field names its detail box, and
// column is the query column it reads. name is the stem of its three footer field names, and
// format is its number format in the detail and total rows.
struct Nutrient {
    int left;
    const char *heading;
    const char *unit;
    const char *field;    // detail field
    const char *column;   // column of 栄養管理状況 and 基準栄養量
    const char *name;     // F<name>計, F<name>基準, F<name>過不足
    const char *format;
};

// Left edges of the nutrient columns, in print order.
const Nutrient kNutrients[16] = {
    {2665, "ｴﾈﾙｷﾞｰ", "ｋｃａｌ", "Field10", "熱量", "エネルギー", "0"},
    {3288, "水分", "ｇ", "Field11", "水分", "水分", "0.0"},
    {3912, "動蛋白", "ｇ", "Field12", "動物性蛋白", "動蛋白", "0.0"},
    {4535, "植蛋白", "ｇ", "Field13", "植物性蛋白", "植蛋白", "0.0"},
    {5159, "脂質", "ｇ", "Field14", "脂質", "脂質", "0.0"},
    {5783, "炭水化物", "ｇ", "Field15", "糖質", "糖質", "0.0"},
    {6406, "ﾅﾄﾘｳﾑ", "ｍｇ", "Field19", "ﾅﾄﾘｳﾑ", "ナトリウム", "0"},
    {7030, "ｶﾘｳﾑ", "ｍｇ", "Field75", "ｶﾘｳﾑ", "カリウム", "0"},
    {7654, "ｶﾙｼｳﾑ", "ｍｇ", "Field17", "ｶﾙｼｳﾑ", "カルシウム", "0"},
    {8277, "鉄", "ｍｇ", "Field18", "鉄", "鉄", "0.0"},
    {8901, "VA", "μｇ", "Field20", "VA効力", "レチノール当量", "0"},
    {9524, "VD", "μｇ", "Field74", "VD", "VD", "0"},
    {10155, "VB1", "ｍｇ", "Field21", "VB1", "VB1", "0.00"},
    {10785, "VB2", "ｍｇ", "Field22", "VB2", "VB2", "0.00"},
    {11400, "VC", "ｍｇ", "Field23", "VC", "VC", "0"},
    {12025, "繊維", "ｇ", "Field16", "繊維", "繊維", "0.0"},
};
// The four amount columns follow the last nutrient. Each is as wide as the next left edge minus
// its own, and kTableRight closes the last one: the rate column is 15143 − 14520 = 623 wide.
constexpr int kUsageLeft = 12649, kPerPersonLeft = 13273, kStandardLeft = 13896, kRateLeft = 14520, kTableRight = 15143;

QString u(const char *s) { return QString::fromUtf8(s); }
// A nutrient column runs up to the next one's left edge, and the last runs up to the usage column.
// Column 0 is 3288 − 2665 = 623 wide, and column 15 is 12649 − 12025 = 624.
int nutrientWidth(int i) { return (i + 1 < 16 ? kNutrients[i + 1].left : kUsageLeft) - kNutrients[i].left; }
// Index 0 gives "Fエネルギー計". The standard and rate names follow the same pattern with 基準 and 過不足 in
// place of 計.
QString totalName(int i) { return QStringLiteral("F%1計").arg(u(kNutrients[i].name)); }
QString standardName(int i) { return QStringLiteral("F%1基準").arg(u(kNutrients[i].name)); }
QString rateName(int i) { return QStringLiteral("F%1過不足").arg(u(kNutrients[i].name)); }
// This is the alias under which the query returns the 基準栄養量 value of the nutrient, e.g. "基準熱量".
// The footer's standard row binds to it directly rather than to a field.
QString standardColumn(int i) { return QStringLiteral("基準") + u(kNutrients[i].column); }

// A Null counts as 0 in sums and divisors. A header with no 栄養管理状況 rows, for example, comes
// through the left join with Null nutrients.
double num(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }

// The names each record and footer looks up, made once.
struct NutrientNames {
    QString column[16], total[16], standard[16], rate[16];
};
const NutrientNames &names()
{
    // The names are built on the first call only, so the per-row callbacks don't rebuild
    // sixty-four strings on every row.
    static const NutrientNames made = [] {
        NutrientNames n;
        for (int i = 0; i < 16; ++i) {
            n.column[i] = u(kNutrients[i].column);
            n.total[i] = totalName(i);
            n.standard[i] = standardColumn(i);
            n.rate[i] = rateName(i);
        }
        return n;
    }();
    return made;
}

} // namespace

// The arguments are set on the loaded report before the preview starts, so the run reads them. The
// method returns 0 in every case.
qint16 Rep_EiyoKanriJyokyo::MeShow(qint16 year, qint16 month, qint16 allMenus)
{
    auto *rep = report::loaded<Rep_EiyoKanriJyokyo>();
    rep->setArguments(year, month, allMenus);
    report::showPreview(*rep);
    return 0;
}

QString Rep_EiyoKanriJyokyo::titleText(int month, qint16 allMenus)
{
    // Only allMenus == 1 adds the suffix; any other value leaves the plain title.
    return QStringLiteral("（") + toFullWidth(QString::number(month)) + QStringLiteral("月分）給食管理状況報告書")
           + (allMenus == 1 ? QStringLiteral("（全献立）") : QString());
}

void Rep_EiyoKanriJyokyo::setArguments(qint16 year, qint16 month, qint16 allMenus)
{
    m_year = year;
    m_month = month;
    // The title is built once here and written into FldTitle on every fetched row.
    m_title = titleText(month, allMenus);
}

void Rep_EiyoKanriJyokyo::initialize()
{
    setCaption(QStringLiteral("栄養管理状況報告書印刷"));
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Landscape, 15366, 566, 0, 737, 0);
    addField(QStringLiteral("FldTitle"));
    // Only the totals and rates are fields this code fills. The standard row reads its query
    // columns, so no standard field is declared.
    for (int i = 0; i < 16; ++i) {
        addField(totalName(i));
        addField(rateName(i));
    }
    for (const char *f : {"F過不足", "F穀類エネルギー比実績", "F動物性蛋白比実績", "F脂肪エネルギー比実績"})
        addField(u(f));

    // Outer group: one department and diet kind, a page of its own; a diet
    // kind that goes on over a page heads the next page again.
    report::Group &kind = addGroup(QStringLiteral("GroupHeader1"));
    kind.keyColumns({QStringLiteral("部門ID"), QStringLiteral("食種ID")}).repeatHeader();
    report::Band &h1 = kind.header();
    h1.setHeight(1965);
    h1.addTextBox(QStringLiteral("FTitle"), {0, 0, 15307, 567}).bind(QStringLiteral("FldTitle")).font(kMincho, 14.5).center();
    h1.addLabel(QStringLiteral("Label1"), {0, 170, 880, 227}, QStringLiteral("部門名：")).font(kMincho, 10);
    h1.addTextBox(QStringLiteral("FBumonMei"), {880, 170, 3372, 284}).bind(QStringLiteral("部門名")).font(kMincho, 10);
    h1.addTextBox(QStringLiteral("FPrintDate"), {13748, 0, 1559, 283})
        .bind(report::kPrintDateField).format(report::kPrintDateFormat).font(kMincho, 9).right();
    h1.addTextBox(QStringLiteral("FPage"), {13748, 283, 1559, 284})
        .bind(report::kPageNumberField).format(report::kPageNumberFormat).font(kMincho, 9).right();
    h1.addShape(QStringLiteral("Shape1"), {3572, 704, 9127, 737});
    h1.addTextBox(QStringLiteral("Field1"), {0, 1157, 3288, 284})
        .bind(QStringLiteral("食種名")).format(QStringLiteral("\"【\"&&&&&&&&&&&\"】\"")).font(kMincho, 10);
    struct Figure { int left, top; const char *label, *column, *unit; };
    // Each figure is a label 1588 wide, then a value box 907 wide, then a unit label at left +
    // 2495, so the three sit edge to edge. The value binds to the named query column; ヘッダ給食費 is
    // the alias of h.給食費.
    const Figure figures[6] = {
        {3628, 760, "月間給食日数", "月間給食日数", "日"},        {6690, 760, "月間給食延食数", "月間給食延食数", "食"},
        {9751, 760, "月間給食延人員", "月間給食延人員", "人"},    {3628, 1101, "１日平均給食人員", "１日平均給食人員", "人"},
        {6690, 1101, "１日の給食回数", "１日給食回数", "回"},    {9751, 1101, "１日１人当給食費", "ヘッダ給食費", "円"},
    };
    for (const Figure &f : figures) {
        h1.addLabel(QStringLiteral("L") + u(f.column), {f.left, f.top, 1588, 284}, u(f.label)).font(kPMincho, 10);
        h1.addTextBox(QStringLiteral("F") + u(f.column), {f.left + 1588, f.top, 907, 284})
            .bind(u(f.column)).format(QStringLiteral("#,###")).font(kMincho, 10).right();
        h1.addLabel(QStringLiteral("U") + u(f.column), {f.left + 2495, f.top, 340, 284}, u(f.unit)).font(kPMincho, 10);
    }
    // Column headings, the unit under each name.
    // Two lines of 8.5 point under a thick rule: the name keeps clear of the
    // rule, the unit of the cell's bottom line.
    constexpr int top = 1560, height = 400;
    // Each heading is three labels. An empty frame carries the borders, with a heavy top rule. The
    // name is centered 25 below the top and the unit right-aligned 205 below it. The "#0" and "#1"
    // suffixes keep the control names unique.
    auto heading = [&](const QString &name, int left, int width, const QString &upper, const QString &lower, double size) {
        h1.addLabel(name, {left, top, width, height}, QString()).border(Qt::LeftEdge | Qt::BottomEdge).border(Qt::TopEdge, 2);
        h1.addLabel(name + QStringLiteral("#0"), {left, top + 25, width, 180}, upper).font(kPMincho, size).center();
        h1.addLabel(name + QStringLiteral("#1"), {left, top + 205, width, 180}, lower).font(kPMincho, size).right();
    };
    // This covers the class and food group columns left of the first nutrient and carries the
    // table's heavy left edge.
    h1.addLabel(QStringLiteral("HBlank"), {0, top, 2665, height}, QString()).border(Qt::TopEdge | Qt::LeftEdge, 2).border(Qt::BottomEdge);
    // Every heading holds its text whole: "炭水化物" takes 7 point in its
    // column, the amounts' headings are set to fit theirs.
    for (int i = 0; i < 16; ++i)
        heading(QStringLiteral("H%1").arg(i), kNutrients[i].left, nutrientWidth(i), u(kNutrients[i].heading),
                u(kNutrients[i].unit), qstrcmp(kNutrients[i].heading, "炭水化物") == 0 ? 7 : 8.5);
    heading(QStringLiteral("HUsage"), kUsageLeft, kPerPersonLeft - kUsageLeft, QStringLiteral("一ヶ月"), QStringLiteral("使用量ｋｇ"), 6.5);
    heading(QStringLiteral("HPerPerson"), kPerPersonLeft, kStandardLeft - kPerPersonLeft, QStringLiteral("１人１日"), QStringLiteral("純使用ｇ"), 7);
    heading(QStringLiteral("HStandard"), kStandardLeft, kRateLeft - kStandardLeft, QString(), QStringLiteral("標準量ｇ"), 7);
    heading(QStringLiteral("HRate"), kRateLeft, kTableRight - kRateLeft, QStringLiteral("過不足"), QStringLiteral("％"), 8.5);
    // The two heavy right rules close the table and mark the nutrients off from the amount
    // columns.
    h1.control(QStringLiteral("HRate")).border(Qt::RightEdge, 2);
    h1.control(QStringLiteral("H15")).border(Qt::RightEdge, 2);

    // Inner group: the food class.
    report::Group &cls = addGroup(QStringLiteral("GroupHeader2"));
    // A new class header starts when 分類名 changes from row to row. Rows come in 食品群.順 order, so a
    // class shows once only if that order keeps its food groups together.
    cls.keyColumns({QStringLiteral("分類名")});
    cls.header().setHeight(240);
    cls.header().addTextBox(QStringLiteral("Field8"), {0, 0, 1410, 227})
        .bind(QStringLiteral("分類名")).format(QStringLiteral("\"　【\"&&&&&&&&&&&\"】\"")).font(kPMincho, 8.5)
        .border(Qt::TopEdge).border(Qt::LeftEdge, 2);
    cls.header().addLabel(QStringLiteral("Field8Rule"), {1410, 0, kTableRight - 1410, 240}, QString()).border(Qt::RightEdge, 2);
    // The zero-height footer closes the class group without taking space on the page.
    cls.footer().setHeight(0);

    detail().setHeight(225);
    // The class column stays empty on detail rows and keeps only the heavy left edge that runs
    // down from the class header.
    detail().addLabel(QStringLiteral("DClass"), {0, 0, 1410, 225}, QString()).border(Qt::LeftEdge, 2);
    detail().addTextBox(QStringLiteral("Field9"), {1417, 0, 1248, 225}).bind(QStringLiteral("食品群名")).font(kPMincho, 8.5)
        .border(Qt::TopEdge | Qt::LeftEdge);
    // Each box reads its nutrient's query column directly. Only the last one, 繊維, gets the heavy
    // right rule.
    for (int i = 0; i < 16; ++i)
        detail().addTextBox(u(kNutrients[i].field), {kNutrients[i].left, 0, nutrientWidth(i), 225})
            .bind(u(kNutrients[i].column)).format(u(kNutrients[i].format)).font(kMincho, 8.5).right()
            .border(Qt::TopEdge | Qt::LeftEdge).border(Qt::RightEdge, i == 15 ? 2 : 0);
    detail().addTextBox(QStringLiteral("F使用量"), {kUsageLeft, 0, kPerPersonLeft - kUsageLeft, 225}).bind(QStringLiteral("使用量"));
    detail().addTextBox(QStringLiteral("F純使用"), {kPerPersonLeft, 0, kStandardLeft - kPerPersonLeft, 225}).bind(QStringLiteral("純使用"));
    detail().addTextBox(QStringLiteral("F群別標準量"), {kStandardLeft, 0, kRateLeft - kStandardLeft, 225}).bind(QStringLiteral("群別標準量"));
    // The rate box reads the field that fetchData sets, not a query column.
    detail().addTextBox(QStringLiteral("F過不足"), {kRateLeft, 0, kTableRight - kRateLeft, 225}).bind(QStringLiteral("F過不足"))
        .border(Qt::RightEdge, 2);
    // This sets the shared look of the four amount boxes by control name, so each name here must
    // match one added just above.
    for (const char *f : {"F使用量", "F純使用", "F群別標準量", "F過不足"})
        detail().control(u(f)).format(QStringLiteral("0.0")).font(kMincho, 8.5).right().border(Qt::TopEdge | Qt::LeftEdge);

    // The diet kind's totals, standards, percentages and ratios.
    report::Band &f1 = kind.footer();
    f1.setHeight(1440);
    // Each diet kind's page ends after its footer, so the next kind starts on a new page.
    f1.setNewPageAfter(true);
    const char *rowLabels[3] = {"栄養量　計", "基準量", "過不足　％"};
    for (int r = 0; r < 3; ++r) {
        f1.addLabel(QStringLiteral("FootLabel%1").arg(r), {0, r * 227, 2665, 227}, u(rowLabels[r])).font(kPMincho, 8.5).center()
            .border(Qt::LeftEdge, 2).border(Qt::TopEdge, 1).border(Qt::BottomEdge, r == 2 ? 2 : 0);
        for (int i = 0; i < 16; ++i) {
            // Row 0 shows the running totals, row 1 the standards and row 2 the percentages. Every
            // box is named after its field, but the standard row binds to the query's 基準 column
            // instead.
            const QString name = r == 0 ? totalName(i) : r == 1 ? standardName(i) : rateName(i);
            auto &box = f1.addTextBox(name, {kNutrients[i].left, r * 227, nutrientWidth(i), 227})
                            .bind(r == 1 ? standardColumn(i) : name)
                            .format(r == 2 ? QStringLiteral("0.0") : u(kNutrients[i].format))
                            .font(kMincho, 8.5).right().border(Qt::LeftEdge | Qt::TopEdge);
            if (i == 15)
                box.border(Qt::RightEdge, 2);
            if (r == 2)
                box.border(Qt::BottomEdge, 2);
        }
    }
    // This frames the empty amount columns beside the totals row and carries the table's heavy
    // right edge.
    f1.addLabel(QStringLiteral("FootBox"), {kUsageLeft, 0, kTableRight - kUsageLeft, 227}, QString())
        .border(Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge).border(Qt::RightEdge, 2);
    struct Ratio { int top; const char *label, *standard, *field, *column; };
    // Each ratio row shows the standard, bound to its 基準栄養量 column, beside the actual value that
    // beforePrint writes into the F…実績 field.
    const Ratio ratios[3] = {
        {740, "穀類エネルギー比", "Field71", "F穀類エネルギー比実績", "穀類エネルギー比"},
        {940, "動物性蛋白比", "Field72", "F動物性蛋白比実績", "動物性蛋白比"},
        {1140, "脂肪エネルギー比", "Field73", "F脂肪エネルギー比実績", "脂肪エネルギー比"},
    };
    for (const Ratio &r : ratios) {
        f1.addLabel(QStringLiteral("RL") + u(r.field), {0, r.top, 2041, 200}, u(r.label)).font(kPMincho, 8.5);
        f1.addLabel(QStringLiteral("RB") + u(r.field), {2041, r.top, 509, 200}, QStringLiteral("基準")).font(kPMincho, 8.5);
        f1.addTextBox(u(r.standard), {2550, r.top, 678, 200}).bind(u(r.column)).format(QStringLiteral("0.0")).font(kMincho, 9).right();
        f1.addLabel(QStringLiteral("RU") + u(r.field), {3228, r.top, 340, 200}, QStringLiteral("％")).font(kPMincho, 8.5);
        f1.addLabel(QStringLiteral("RJ") + u(r.field), {3912, r.top, 538, 200}, QStringLiteral("実績")).font(kPMincho, 8.5);
        f1.addTextBox(u(r.field), {4450, r.top, 694, 200}).bind(u(r.field)).format(QStringLiteral("0.0")).font(kMincho, 9).right();
        f1.addLabel(QStringLiteral("RV") + u(r.field), {5144, r.top, 340, 200}, QStringLiteral("％")).font(kPMincho, 8.5);
    }
}

report::Query Rep_EiyoKanriJyokyo::query()
{
    QString nutrients, standards;
    for (const Nutrient &n : kNutrients) {
        // Each nutrient adds its detail column from g and its standard from k under a 基準 alias.
        // The names are quoted because they hold Japanese and half-width kana characters.
        const QString c = db::quoteIdentifier(u(n.column));
        nutrients += QStringLiteral(", g.%1 AS %1").arg(c);
        standards += QStringLiteral(", k.%1 AS %2").arg(c, db::quoteIdentifier(QStringLiteral("基準") + u(n.column)));
    }
    // Header rows meet their food group rows on 管理状況ID, and the left joins keep a header that has
    // no groups, masters or standards as a row of Nulls. Only diet kinds with a 給食費 row for the
    // month's key are read. Sorting by department and diet kind keeps each kind's rows together
    // for the outer group.
    return {QStringLiteral(
                "SELECT h.部門ID AS 部門ID, h.食種ID AS 食種ID, h.月間給食日数, h.月間給食延食数, h.月間給食延人員,"
                " h.１日平均給食人員, h.１日給食回数, h.穀類ｴﾈﾙｷﾞ実績, h.動物性蛋白実績, h.脂肪ｴﾈﾙｷﾞ実績,"
                " h.給食費 AS ヘッダ給食費, 食種.食種名, 部門マスター.部門名, 食品群.食品群名, 食品分類.分類名,"
                " g.使用量, g.純使用, g.群別標準量")
                + nutrients + standards
                + QStringLiteral(
                    ", k.穀類エネルギー比, k.動物性蛋白比, k.脂肪エネルギー比"
                    " FROM 栄養管理状況ヘッダ h"
                    " LEFT JOIN 栄養管理状況 g ON h.管理状況ID = g.管理状況ID"
                    " LEFT JOIN 部門マスター ON h.部門ID = 部門マスター.部門ID"
                    " LEFT JOIN 基準栄養量 k ON h.部門ID = k.部門ID AND h.食種ID = k.食種ID"
                    " LEFT JOIN 食種 ON h.食種ID = 食種.種ID AND h.部門ID = 食種.部門ID"
                    " LEFT JOIN 食品群 ON g.群ID = 食品群.群コード"
                    " LEFT JOIN 食品分類 ON 食品群.分類ID = 食品分類.分類ID"
                    " WHERE EXISTS (SELECT 1 FROM 給食費 c WHERE c.食種ID = h.食種ID AND c.部門ID = h.部門ID AND c.年月 = ?)"
                    " ORDER BY h.部門ID, h.食種ID, 食品群.順"),
            {getuji::monthKey(m_year, m_month)}};
}

void Rep_EiyoKanriJyokyo::fetchData()
{
    setField(QStringLiteral("FldTitle"), m_title);
    // Totals of the diet kind: restart at its first row (the footer prints
    // with the fields of the group's last row).
    const QVariantList key{value(QStringLiteral("部門ID")), value(QStringLiteral("食種ID"))};
    // The currentRow() == 0 test resets on the run's first row even when its key equals the last
    // group of an earlier run. It is needed because m_groupKey and m_totals stay on the object
    // between runs.
    if (key != m_groupKey || currentRow() == 0) {
        m_groupKey = key;
        m_totals.fill(0.0);
    }
    const NutrientNames &n = names();
    for (int i = 0; i < 16; ++i) {
        // Each row adds its nutrient and writes the sum so far, and the footer shows what the last
        // row wrote. Rows of 600, 700 and 500 kcal leave Fエネルギー計 at 1800.
        m_totals[i] += num(value(n.column[i]));
        setField(n.total[i], m_totals[i]);
    }
    const double standard = num(value(QStringLiteral("群別標準量")));
    // This is the row's net usage against its group standard. 45 g used of a 50 g standard gives
    // 90.0, and a zero or missing standard gives 0 instead of dividing by zero.
    setField(QStringLiteral("F過不足"), standard != 0 ? num(value(QStringLiteral("純使用"))) / standard * 100.0 : 0.0);
}

void Rep_EiyoKanriJyokyo::beforePrint(report::Band &band)
{
    report::Group &kind = group(QStringLiteral("GroupHeader1"));
    if (&band != &kind.footer())
        return;
    // The fields are those of the diet kind's last row (the next kind's
    // first row has already been fetched).
    const NutrientNames &n = names();
    double totals[16];
    for (int i = 0; i < 16; ++i) {
        // The totals are read back from the fields fetchData wrote on the kind's last row.
        totals[i] = num(field(n.total[i]));
        const double standard = num(value(n.standard[i]));
        // A total of 1800 kcal against a standard of 2000 gives 90.0 %. A zero or missing standard
        // gives 0.
        setField(n.rate[i], standard != 0 ? totals[i] / standard * 100.0 : 0.0);
    }
    const double energy = totals[0];
    const double days = num(value(QStringLiteral("月間給食日数")));
    const double animal = totals[2], plant = totals[3], fat = totals[4];
    // A ratio whose divisor is missing keeps the header's own value. The
    // grain energy is the month's: its divisor is a day's energy times the
    // days.
    const QVariant grain = value(QStringLiteral("穀類ｴﾈﾙｷﾞ実績"));
    setField(QStringLiteral("F穀類エネルギー比実績"),
             energy != 0 && days > 0 ? QVariant(nutrition::grainEnergyRatio(num(grain), energy * days)) : grain);
    // The animal protein ratio is worked from the animal protein total and the sum of animal and
    // plant protein. With no animal protein, the header's 動物性蛋白実績 is shown unchanged.
    setField(QStringLiteral("F動物性蛋白比実績"), animal != 0
                                                     ? QVariant(nutrition::animalProteinRatio(animal, animal + plant))
                                                     : value(QStringLiteral("動物性蛋白実績")));
    // The fat ratio is worked from the fat and energy totals. When the energy total is 0, the
    // header's 脂肪ｴﾈﾙｷﾞ実績 is shown instead.
    setField(QStringLiteral("F脂肪エネルギー比実績"),
             energy != 0 ? QVariant(nutrition::fatEnergyRatio(fat, energy)) : value(QStringLiteral("脂肪ｴﾈﾙｷﾞ実績")));
}
