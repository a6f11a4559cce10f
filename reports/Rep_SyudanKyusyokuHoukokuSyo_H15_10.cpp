/*
 * Lays out and fills the 特定給食施設栄養管理状況報告 form on A4 portrait, with one detail band for each
 * department and diet kind that has a 給食費 row for the month. MeShow passes the era month, year,
 * month and the department flag through setArguments and opens the preview. initialize declares
 * the computed Fld fields and draws the header, the month figures, a 14-row nutrient table and 20
 * food-group rows from kNutrientLines, kFoodRows and foodLines(). reportStart caches the
 * food-group rows by 管理状況ID and the nutrient sums by department and diet kind. fetchData runs for
 * each record and reads both caches, so it depends on reportStart having run first.
 */
#include "reports/Rep_SyudanKyusyokuHoukokuSyo_H15_10.h"

#include "base/Format.h"
#include "base/Nutrition.h"
#include "db/Database.h"
#include "report/ReportRun.h"
#include "reports/GetujiBuilder.h"

#include <cmath>

namespace {

const QString kMincho = QStringLiteral("BIZ UDMincho");
const QString kPMincho = QStringLiteral("BIZ UDPMincho");
const QString kGothic = QStringLiteral("BIZ UDGothic");
const QString kPGothic = QStringLiteral("BIZ UDPGothic");
// Line break inside multiLine captions and inside the two-line department text.
const QString kCR = QStringLiteral("\r");

QString u(const char *s) { return QString::fromUtf8(s); }

// Cell lines as the form gives them: top, left, right, bottom; B thick, T thin, 0 none.
report::Control &lines(report::Control &c, const char *spec)
{
    const Qt::Edge sides[4] = {Qt::TopEdge, Qt::LeftEdge, Qt::RightEdge, Qt::BottomEdge};
    for (int i = 0; i < 4; ++i)
        c.setBorderWeight(sides[i], spec[i] == 'B' ? 2 : spec[i] == 'T' ? 1 : 0);
    return c;
}

// A Null amount counts as 0 in a sum.
double num(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Null when either part is Null, as the sums of the tables add.
QVariant add(const QVariant &a, const QVariant &b)
{
    // For example, add(12.5, 3) gives 15.5, while add(12.5, Null) gives Null, so the field prints
    // empty rather than a partial total.
    return a.isNull() || b.isNull() ? QVariant() : QVariant(a.toDouble() + b.toDouble());
}

QVariant toSalt(const QVariant &sodium)
{
    // Converts a sodium amount to salt. For example, 1200 becomes 1200 × 2.54 / 1000 = 3.048. Null
    // stays Null.
    return sodium.isNull() ? QVariant() : QVariant(sodium.toDouble() * 2.54 / 1000.0);
}

// Rows of the nutrient table: caption, unit, target column, standard
// column, supplied field, format, top.
struct NutrientLine {
    // Row top; rows are 455 apart, so 5555 + 455 gives 6010.
    int top;
    const char *label, *caption, *unitLabel, *unit;
    const char *target, *targetField;
    const char *standard, *standardField;
    // Suffix of the 実給与 column: the box is F<supplied> and is bound to Fld<supplied>, which
    // fetchData fills from m_sums.
    const char *supplied;
    const char *format;
};
// The last three rows are the ratios, which are indented under the side caption. The target column
// is bound to query aliases, or to Fld基準蛋白質 and Fld塩分基準. The standard column of the salt row and
// the ratio rows is bound to Fld fields that fetchData computes.
const NutrientLine kNutrientLines[] = {
    {5555, "Label20", "エネルギー", "Label40", "(kcal)", "Field16", "基準熱量", "F熱量", "標準熱量", "熱量計", "###0\" \""},
    {6010, "Label21", "たんぱく質", "Label41", "(g)", "F植物性たんぱく質基準", "Fld基準蛋白質", "F蛋白質", "蛋白質", "蛋白質計", "###0.0\" \""},
    {6465, "Label22", "（うち動物性）", nullptr, nullptr, "F動物性たんぱく質基準", "基準動物性蛋白", "F動物性蛋白", "標準動物性蛋白", "動物性蛋白計", "(###0.0)"},
    {6920, "Label23", "脂肪", "Label42", "(g)", "Field19", "基準脂質", "F脂質", "標準脂質", "脂質計", "###0.0\" \""},
    {7375, "Label24", "カルシウム", "Label97", "(mg)", "Field20", "基準ｶﾙｼｳﾑ", "Fカルシウム", "標準ｶﾙｼｳﾑ", "カルシウム計", "###0\" \""},
    {7830, "Label25", "鉄", "Label44", "(mg)", "Field21", "基準鉄", "F鉄", "標準鉄", "鉄計", "###0.0\" \""},
    {8285, "Label26", "ビタミンA", "Label45", "(μgRE)", "Field22", "基準VA効力", "FVA効力", "標準VA効力", "VA効力計", "###0\" \""},
    {8740, "Label27", "ビタミンB１", "Label46", "(mg)", "Field23", "基準VB1", "FVB1", "標準VB1", "VB1計", "###0.00\" \""},
    {9195, "Label28", "ビタミンB２", "Label47", "(mg)", "Field24", "基準VB2", "FVB2", "標準VB2", "VB2計", "###0.00\" \""},
    {9650, "Label29", "ビタミンC", "Label48", "(mg)", "Field25", "基準VC", "FVC", "標準VC", "VC計", "###0\" \""},
    {10105, "Label103", "塩分", "Label104", "(食塩相当量) (g)", "F塩分基準", "Fld塩分基準", "F塩分", "Fld塩分", "塩分計", "###0.0\" \""},
    {10560, "Label30", "穀物エネルギー比", nullptr, nullptr, "F穀類エネルギ比", "穀類エネルギー比", "F穀類エネルギ比実績", "Fld穀類エネルギ比実績", "穀類エネルギ比実績計", "#0.0\" \""},
    {11015, "Label32", "動物性たんぱく質比", nullptr, nullptr, "F動物性蛋白比", "動物性蛋白比", "F動物性蛋白実績", "Fld動物性蛋白実績", "動物性蛋白実績計", "#0.0\" \""},
    {11470, "Label34", "脂肪エネルギー比", nullptr, nullptr, "F脂肪エネルギ比", "脂肪エネルギー比", "F脂肪エネルギ比実績", "Fld脂肪エネルギ比実績", "脂肪エネルギ比実績計", "#0.0\" \""},
};

struct FoodRow {
    int top;
    const char *label;
    int key;   // index into foodLines(); 19 = 合計
};
// Rows in form order. Each foodLines() index appears exactly once, but not in sequence: 調味料 (16)
// sits at 9650, above 調理加工品 (17) at 10105 and 菓子嗜好飲料 (15) at 10560.
const FoodRow kFoodRows[] = {
    {2825, "Label60", 0},   {3280, "Label56", 1},   {3735, "Label57", 2},   {4190, "Label64", 3},
    {4645, "Label59", 4},   {5100, "Label71", 5},   {5555, "Label72", 6},   {6010, "Label77", 7},
    {6465, "Label78", 8},   {6920, "Label102", 9},  {7375, "Label65", 10},  {7830, "Label66", 11},
    {8285, "Label67", 12},  {8740, "Label70", 13},  {9195, "Label58", 14},  {9650, "Label79", 16},
    {10105, "Label80", 17}, {10560, "Label81", 15}, {11015, "Label94", 18}, {11470, "Label82", 19},
};

} // namespace

const QList<Rep_SyudanKyusyokuHoukokuSyo_H15_10::FoodLine> &Rep_SyudanKyusyokuHoukokuSyo_H15_10::foodLines()
{
    // The 20 lines in field order, each with its key, the caption printed on the form, and its
    // groups. Index 0 also drives the grain energy sum, and 合計 lists no groups, so fetchData fills
    // it only through its explicit add.
    static const QList<FoodLine> list{
        {u("米"), u("穀　　類"), {10, 11, 12}},
        {u("いも及びでん粉類"), u("いも及びでん粉類"), {20, 21, 22}},
        {u("砂糖及び甘味類"), u("砂糖及び甘味類"), {30}},
        {u("大豆大豆製品"), u("豆　　類"), {70, 71, 72}},
        {u("種実類"), u("種　実　類"), {60}},
        {u("緑黄色野菜"), u("緑黄色野菜"), {120}},
        {u("その他の野菜"), u("その他の野菜"), {121, 122, 123}},
        {u("かんきつ類"), u("果　実　類"), {130, 131}},
        {u("海藻類"), u("藻　　　類"), {150}},
        {u("きのこ類"), u("きのこ　類"), {140}},
        {u("魚介類"), u("魚　介　類"), {80, 81}},
        {u("獣鳥鯨肉類"), u("肉　　　類"), {90}},
        {u("卵類"), u("卵　　　類"), {100}},
        {u("牛乳"), u("乳　　　類"), {110, 111}},
        {u("油脂類"), u("油　脂　類"), {50}},
        {u("菓子嗜好飲料"), u("菓子、嗜好飲料"), {40, 160}},
        {u("調味料"), u("調　味　料"), {170, 171}},
        {u("調理加工品"), u("調理加工品"), {180}},
        {u("栄養補助食品"), u("栄養補助食品"), {200}},
        {u("合計"), u("合　　　計"), {}},
    };
    return list;
}

// Returns the first line whose list holds the ID. For example, 131 gives かんきつ類 at index 7, printed
// as 果実類. A Null ID, or an ID in no list, gives -1.
int Rep_SyudanKyusyokuHoukokuSyo_H15_10::lineOfGroup(const QVariant &groupId)
{
    if (groupId.isNull())
        return -1;
    const int g = groupId.toInt();
    const auto &list = foodLines();
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).groups.contains(g))
            return i;
    return -1;
}

void Rep_SyudanKyusyokuHoukokuSyo_H15_10::MeShow(const QString &eraMonth, qint16 year, qint16 month, qint16 printBumon)
{
    auto *rep = report::loaded<Rep_SyudanKyusyokuHoukokuSyo_H15_10>();
    // The arguments, including the department flag, are stored before the preview so that
    // reportStart and fetchData see them.
    rep->setArguments(eraMonth, year, month, printBumon);
    report::showPreview(*rep);
}

void Rep_SyudanKyusyokuHoukokuSyo_H15_10::setArguments(const QString &eraMonth, qint16 year, qint16 month, qint16 printBumon)
{
    m_nenGetu = eraMonth + QStringLiteral("分");
    m_year = year;
    m_month = month;
    m_printBumon = printBumon;
    setSheetName(QStringLiteral("集団給食施設栄養管理状況報告書"));
}

void Rep_SyudanKyusyokuHoukokuSyo_H15_10::initialize()
{
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Portrait, 9300, 1100, 737, 1498, 0);
    // Declares 13 fixed fields, one Fld<supplied> per nutrient row (14), and 20 lines × 2 columns
    // of food sums.
    for (const char *f : {"FldNenGetu", "FldBumonMei", "Fld基準蛋白質", "Fld塩分基準", "Fld塩分", "Fld穀類エネルギ比実績",
                          "Fld動物性蛋白実績", "Fld脂肪エネルギ比実績", "Fld月間給食日数", "Fld月間給食延人員",
                          "Fld1日平均給食人員", "Fld1日給食回数", "Fld給食費"})
        addField(u(f));
    for (const NutrientLine &n : kNutrientLines)
        addField(QStringLiteral("Fld") + u(n.supplied));
    // Only column digits 2 and 3 exist here: net use and standard amount per person and day.
    for (int digit = 2; digit <= 3; ++digit)
        for (const FoodLine &l : foodLines())
            addField(QStringLiteral("Fld%1%2").arg(l.key).arg(digit));

    // Header and footer are zeroed, so the 13980-high detail band is the whole form for each
    // record.
    pageHeader(0);
    pageFooter(0);
    report::Band &d = detail();
    d.setHeight(13980);

    // Header block.
    d.addLabel(QStringLiteral("FTitle"), {0, 0, 9900, 570}, QStringLiteral("特 定 給 食 施 設 栄 養 管 理 状 況 報 告"))
        .font(kGothic, 11.5).center();
    // Two lines, department and diet kind, separated by \r in fetchData. reportStart decides
    // whether the box prints.
    d.addTextBox(QStringLiteral("FBumonMei"), {0, 615, 4245, 510}).bind(QStringLiteral("FldBumonMei")).font(kMincho, 10).multiLine();
    d.addLabel(QStringLiteral("Label1"), {4230, 615, 1440, 300}, QStringLiteral("給食施設の名称")).font(kPMincho, 9);
    d.addTextBox(QStringLiteral("Field1"), {5790, 570, 4350, 375}).bind(QStringLiteral("施設名称")).font(kPGothic, 11.5);
    d.addLabel(QStringLiteral("Label2"), {4230, 1035, 1515, 315}, QStringLiteral("給食施設の所在地")).font(kPMincho, 9);
    d.addTextBox(QStringLiteral("Field2"), {5790, 1005, 4305, 420}).bind(QStringLiteral("施設所在地")).font(kPGothic, 9);
    d.addLabel(QStringLiteral("Label3"), {4230, 1470, 1455, 285}, QStringLiteral("設置者氏名")).font(kPMincho, 9);
    d.addTextBox(QStringLiteral("Field110"), {5790, 1425, 1155, 345}).bind(QStringLiteral("役職名")).font(kPGothic, 10);
    d.addTextBox(QStringLiteral("Field106"), {7080, 1425, 3015, 345}).bind(QStringLiteral("管理者氏名")).font(kPGothic, 11.5);
    d.addTextBox(QStringLiteral("FNenGetu"), {60, 1695, 2535, 285}).bind(QStringLiteral("FldNenGetu")).font(kMincho, 9).right();
    d.addLabel(QStringLiteral("Label87"), {390, 12060, 8820, 285}, QStringLiteral("専保医071   15.10改   A4   再生55   1年保存"))
        .font(kPMincho, 8.5);

    // Month figures: caption, value in full width, unit after it.
    struct Figure { int top; const char *label, *caption, *capLines, *field, *unitLabel, *unit, *unitLines; };
    // Five 525-high rows. The border specs give the first row a thick top and the last a thick
    // bottom; the captions carry the thick left edge and the units the thick right edge.
    const Figure figures[5] = {
        {1965, "Label4", "月 間 給 食 日 数", "BB0T", "F月間給食日数", "Label10", "日 ", "BTBT"},
        {2490, "Label6", "月 間 給 食 延 人 員", "0B0T", "F月間給食延人員", "Label12", "人 ", "0TBT"},
        {3015, "Label7", "１日平 均 給 食 人 員", "0B0T", "F1日平均給食人員", "Label13", "人 ", "0TBT"},
        {3540, "Label8", "１ 日 の 給 食 回 数", "0B0T", "F1日給食回数", "Label14", "回 ", "0TBT"},
        {4065, "Label9", "１人１日当たり給食費", "0B0B", "F給食費", "Label15", "円 ", "0TBB"},
    };
    for (const Figure &f : figures) {
        lines(d.addLabel(u(f.label), {0, f.top, 2746, 525}, u(f.caption)).font(kMincho, 9).center().vcenter(), f.capLines);
        lines(d.addLabel(u(f.unitLabel), {2746, f.top, 2300, 525}, u(f.unit)).font(kMincho, 9).right().vcenter(), f.unitLines);
        // Dropping the leading F gives the bound field: F給食費 is bound to Fld給食費. The box overlaps
        // the unit label and ends before its right-aligned unit text.
        d.addTextBox(u(f.field), {2745, f.top, 1800, 525}).bind(QStringLiteral("Fld") + u(f.field).mid(1)).font(kGothic, 9).right().vcenter();
    }

    // Nutrient table.
    lines(d.addLabel(QStringLiteral("LabelEiyoTitle1"), {0, 4955, 1596, 600}, QStringLiteral("栄養素等")).font(kMincho, 9).center().vcenter(), "BB0T");
    lines(d.addLabel(QStringLiteral("LabelEiyoTitle2"), {1596, 4955, 1150, 600}, QStringLiteral("給与目標") + kCR + QStringLiteral("栄養量"))
              .font(kMincho, 9).center().vcenter().multiLine(), "BT0T");
    lines(d.addLabel(QStringLiteral("LabelEiyoTitle3"), {2746, 4955, 1150, 600}, QStringLiteral("標準食品") + kCR + QStringLiteral("構成栄養量"))
              .font(kMincho, 9).center().vcenter().multiLine(), "BTTT");
    lines(d.addLabel(QStringLiteral("LabelEiyoTitle4"), {3876, 4955, 1150, 600}, QStringLiteral("実給与") + kCR + QStringLiteral("栄養量"))
              .font(kMincho, 9).center().vcenter().multiLine(), "B0BT");
    const int count = int(std::size(kNutrientLines));
    for (int i = 0; i < count; ++i) {
        const NutrientLine &n = kNutrientLines[i];
        // Row 1 (protein) is drawn without a bottom line so it joins (うち動物性) below it. The last
        // three rows are ratios, and the last row closes the table with thick bottoms.
        const bool protein = i == 1, last = i == count - 1, ratio = i >= count - 3;
        // Ratio rows start at 339, right of the vertical 栄養比率 caption, and are narrowed to keep
        // the same right edge at 1596.
        const int left = ratio ? 339 : 0, width = ratio ? 1257 : 1596;
        // The ratio captions are longer than their cells at 9 point; at 6.5
        // the longest ("動物性たんぱく質比") holds whole.
        auto &cap = d.addLabel(u(n.label), {left, n.top, width, 455}, u(n.caption)).font(kMincho, ratio ? 6.5 : 9).vcenter();
        if (i == 2)
            cap.center();
        // Caption borders: protein gets only a thick left edge; ratios get thin lines and, on the
        // last row, a thick bottom; the others get a thick left edge and a thin bottom.
        lines(cap, protein ? "0B00" : ratio ? (last ? "0T0B" : "0T0T") : "0B0T");
        if (n.unitLabel) {
            const bool salt = i == 10;
            // Unit geometry differs by row. Salt starts at 390 and is 1200 wide in 7 point to hold
            // its longer text. VA starts at 885 and is 705 wide. The others start at 990 and are
            // 600 wide.
            auto &unit = d.addLabel(u(n.unitLabel), {salt ? 390 : (i == 6 ? 885 : 990), n.top, salt ? 1200 : (i == 6 ? 705 : 600), 455}, u(n.unit))
                             .font(kMincho, salt ? 7 : 9).right().vcenter();
            if (salt)
                lines(unit, "000T");
            // The salt caption is cut to 420 wide, so 塩分 ends just past where its unit label
            // starts at 390.
            if (salt)
                d.control(u(n.label)).setWidth(420);
        }
        const QString format = u(n.format);
        // Draws one 1150-wide value box of this row at x, using the row's format and the given
        // border spec.
        auto value = [&](const char *name, const char *bound, int x, const char *spec) {
            lines(d.addTextBox(u(name), {x, n.top, 1150, 455}).bind(u(bound)).format(format).font(kGothic, 9).right().vcenter(), spec);
        };
        // The target box of the protein row draws only a thin left edge; that of the last row gets
        // a thick bottom.
        value(n.target, n.targetField, 1596, protein ? "0T00" : last ? "0T0B" : "0T0T");
        value(n.standard, n.standardField, 2746, protein ? "0TT0" : last ? "0TTB" : "0TTT");
        const QString supplied = u(n.supplied);
        // The 実給与 column carries the thick right edge of the nutrient table.
        lines(d.addTextBox(QStringLiteral("F") + supplied, {3876, n.top, 1150, 455}).bind(QStringLiteral("Fld") + supplied)
                  .format(format).font(kGothic, 9).right().vcenter(),
              protein ? "00B0" : last ? "00BB" : "00BT");
    }
    // Set after the loop, so the energy target alone uses "####" instead of the row format "###0";
    // a zero prints as blank space rather than 0.
    d.control(QStringLiteral("Field16")).format(QStringLiteral("####\" \""));
    // One character per line. The caption is 1365 high, three rows of 455, from 10560.
    lines(d.addLabel(QStringLiteral("LabelTitleEiyoHiritu"), {0, 10560, 339, 1365},
                     QStringList{"栄", "養", "比", "率", "(%)"}.join(kCR)).font(kMincho, 9).center().vcenter().multiLine(), "0B0B");

    // Food-group table.
    lines(d.addLabel(QStringLiteral("Label52"), {5601, 1965, 2376, 860}, QStringLiteral("食　　品　　群")).font(kMincho, 9).center().vcenter(), "BB0T");
    lines(d.addLabel(QStringLiteral("Label86"), {7974, 1965, 2000, 382}, QStringLiteral("１人１日当たり(g)")).font(kMincho, 9).center().vcenter(), "BTBT");
    lines(d.addLabel(QStringLiteral("LabelTitleJunsiyoRyo"), {7974, 2347, 1000, 477}, QStringLiteral("純使用量")).font(kMincho, 9).center().vcenter(), "0T0T");
    lines(d.addLabel(QStringLiteral("LabelTitleHyojunSyokuryo"), {8974, 2347, 1000, 477}, QStringLiteral("標準食品") + kCR + QStringLiteral("構成"))
              .font(kMincho, 9).center().vcenter().multiLine(), "0TBT");
    // Vertical caption over the two vegetable rows, 2 × 455 = 910 high, from 5100.
    lines(d.addLabel(QStringLiteral("LabelYasaiTitle"), {5601, 5100, 339, 910}, QStringList{"野", "菜", "類"}.join(kCR))
              .font(kMincho, 9).center().vcenter().multiLine(), "0B0T");
    for (const FoodRow &r : kFoodRows) {
        const FoodLine &l = foodLines().at(r.key);
        const bool total = r.key == 19, vegetable = r.key == 5 || r.key == 6;
        lines(d.addLabel(u(r.label), {vegetable ? 5940 : 5601, r.top, vegetable ? 2037 : 2376, 455}, l.caption)
                  .font(kMincho, 9).center().vcenter(), total ? "0B0B" : vegetable ? "0T0T" : "0B0T");
        for (int digit = 2; digit <= 3; ++digit) {
            const QString name = QStringLiteral("%1%2").arg(l.key).arg(digit);
            // Column 2 at 7974 shows net use and column 3 at 8974 the standard amount; column 3
            // carries the thick right edge.
            lines(d.addTextBox(QStringLiteral("F") + name, {digit == 2 ? 7974 : 8974, r.top, 1000, 455})
                      .bind(QStringLiteral("Fld") + name).format(QStringLiteral("###0.0\" \"")).font(kGothic, 9).right().vcenter(),
                  digit == 2 ? (total ? "0T0B" : "0T0T") : (total ? "0TBB" : "0TBT"));
        }
    }
}

report::Query Rep_SyudanKyusyokuHoukokuSyo_H15_10::query()
{
    return {QStringLiteral(
                "SELECT h.管理状況ID, h.部門ID, h.食種ID, h.月間給食日数, h.月間給食延人員, h.１日平均給食人員, h.１日給食回数,"
                " h.給食費, b.部門名, b.役職名, b.施設名称, b.施設所在地, b.管理者氏名, 食種.食種名,"
                " k.熱量 AS 基準熱量, k.動物性蛋白 AS 基準動物性蛋白, k.植物性蛋白 AS 基準植物性蛋白, k.脂質 AS 基準脂質,"
                " k.ｶﾙｼｳﾑ AS 基準ｶﾙｼｳﾑ, k.鉄 AS 基準鉄, k.ﾅﾄﾘｳﾑ AS 基準ﾅﾄﾘｳﾑ, k.VA効力 AS 基準VA効力, k.VB1 AS 基準VB1,"
                " k.VB2 AS 基準VB2, k.VC AS 基準VC, k.穀類エネルギー比, k.動物性蛋白比, k.脂肪エネルギー比,"
                " k.標準熱量, k.標準動物性蛋白, (k.標準植物性蛋白 + k.標準動物性蛋白) AS 蛋白質, k.標準脂質, k.標準ｶﾙｼｳﾑ,"
                " k.標準鉄, k.標準ﾅﾄﾘｳﾑ, k.標準VA効力, k.標準VB1, k.標準VB2, k.標準VC"
                " FROM 栄養管理状況ヘッダ h"
                " LEFT JOIN 部門マスター b ON h.部門ID = b.部門ID"
                " LEFT JOIN 基準栄養量 k ON h.食種ID = k.食種ID AND h.部門ID = k.部門ID"
                " LEFT JOIN 食種 ON h.部門ID = 食種.部門ID AND h.食種ID = 食種.種ID"
                " WHERE EXISTS (SELECT 1 FROM 給食費 c WHERE c.食種ID = h.食種ID AND c.部門ID = h.部門ID AND c.年月 = ?)"
                " ORDER BY h.部門ID, h.食種ID"),
            {getuji::monthKey(m_year, m_month)}};
}

bool Rep_SyudanKyusyokuHoukokuSyo_H15_10::reportStart()
{
    // The department and diet kind box prints only when MeShow was given a nonzero printBumon.
    control(QStringLiteral("FBumonMei")).visible(m_printBumon != 0);
    // The food-group rows of every header row, and the nutrient sums of each
    // department and diet kind.
    m_groupRows.clear();
    m_sums.clear();
    DbError err;
    // Reads the food-group rows of every header at once. If the select fails, the cache stays
    // empty, every food sum prints 0, and the run still goes on.
    if (auto q = db::select(QStringLiteral("SELECT 管理状況ID, 群ID, 純使用, 群別標準量, 熱量 FROM 栄養管理状況"), {}, &err)) {
        while (q->next())
            m_groupRows[q->value(0).toLongLong()] << GroupRow{q->value(1), q->value(2), q->value(3), q->value(4)};
    }
    // Sums every nutrient of the group rows under all headers for each department and diet kind. A
    // column whose values are all Null sums to Null.
    if (auto q = db::select(QStringLiteral(
                                "SELECT h.部門ID, h.食種ID, SUM(g.熱量), SUM(g.動物性蛋白), SUM(g.植物性蛋白), SUM(g.脂質),"
                                " SUM(g.ｶﾙｼｳﾑ), SUM(g.鉄), SUM(g.VA効力), SUM(g.VB1), SUM(g.VB2), SUM(g.VC), SUM(g.ﾅﾄﾘｳﾑ)"
                                " FROM 栄養管理状況ヘッダ h INNER JOIN 栄養管理状況 g ON h.管理状況ID = g.管理状況ID"
                                " GROUP BY h.部門ID, h.食種ID"),
                            {}, &err)) {
        while (q->next()) {
            QVariantList sums;
            // Keeps the eleven sums in order: energy, animal protein, plant protein, fat, calcium,
            // iron, VA, VB1, VB2, VC and sodium. fetchData's supplied indices 4 to 9 line up with
            // entries 4 to 9.
            for (int c = 2; c <= 12; ++c)
                sums << q->value(c);
            m_sums.insert({q->value(0).toInt(), q->value(1).toInt()}, sums);
        }
    }
    return true;
}

void Rep_SyudanKyusyokuHoukokuSyo_H15_10::fetchData()
{
    setField(QStringLiteral("FldNenGetu"), m_nenGetu);

    // Month figures in full width.
    const char *figures[5][2] = {{"Fld月間給食日数", "月間給食日数"}, {"Fld月間給食延人員", "月間給食延人員"},
                                 {"Fld1日平均給食人員", "１日平均給食人員"}, {"Fld1日給食回数", "１日給食回数"},
                                 {"Fld給食費", "給食費"}};
    for (const auto &f : figures)
        setField(u(f[0]), toFullWidth(Format(value(u(f[1])), QStringLiteral("#,##0"))));

    // Food-group lines: single-precision sums of net use and standard amount;
    // a group of no line counts nowhere, not even in the total.
    const auto &list = foodLines();
    // Index of 合計, the last line (19).
    const int totalLine = int(list.size()) - 1;
    QList<float> net(list.size(), 0.0f), standard(list.size(), 0.0f);
    float grainEnergy = 0.0f;
    for (const GroupRow &r : m_groupRows.value(value(QStringLiteral("管理状況ID")).toLongLong())) {
        const int line = lineOfGroup(r.group);
        if (line < 0)
            continue;
        for (int target : {line, totalLine}) {
            net[target] += float(num(r.net));
            standard[target] += float(num(r.standard));
        }
        if (line == 0)
            grainEnergy += float(num(r.energy));
    }
    // Writes all 40 fields, including zeros for lines that got no rows.
    for (int i = 0; i < list.size(); ++i) {
        setField(QStringLiteral("Fld") + list.at(i).key + QLatin1Char('2'), double(net[i]));
        setField(QStringLiteral("Fld") + list.at(i).key + QLatin1Char('3'), double(standard[i]));
    }

    // Supplied nutrients and their ratios.
    const auto key = qMakePair(value(QStringLiteral("部門ID")).toInt(), value(QStringLiteral("食種ID")).toInt());
    const char *supplied[] = {"Fld熱量計", "Fld蛋白質計", "Fld動物性蛋白計", "Fld脂質計", "Fldカルシウム計", "Fld鉄計",
                              "FldVA効力計", "FldVB1計", "FldVB2計", "FldVC計", "Fld塩分計", "Fld穀類エネルギ比実績計",
                              "Fld動物性蛋白実績計", "Fld脂肪エネルギ比実績計"};
    // A department and diet kind with no summed rows prints 0 in all 14 supplied fields.
    if (!m_sums.contains(key)) {
        for (const char *f : supplied)
            setField(u(f), 0.0);
    } else {
        const QVariantList s = m_sums.value(key);
        const QVariant energy = s[0], animal = s[1], plant = s[2], fat = s[3];
        setField(u(supplied[0]), energy);
        // Supplied protein is animal plus plant protein, and is Null if either is Null.
        setField(u(supplied[1]), add(animal, plant));
        setField(u(supplied[2]), animal);
        setField(u(supplied[3]), fat);
        for (int i = 4; i <= 9; ++i)
            setField(u(supplied[i]), s[i]);
        // Sodium sum shown as salt; for example, 1200 becomes 3.048.
        setField(u(supplied[10]), toSalt(s[10]));
        // The grain and fat ratios need positive supplied energy, and the animal ratio needs
        // positive animal protein; otherwise the field is 0. A Null fat or protein with a usable
        // divisor gives Null instead.
        const bool hasEnergy = !energy.isNull() && energy.toDouble() > 0;
        setField(u(supplied[11]), hasEnergy ? nutrition::grainEnergyRatio(double(grainEnergy), energy.toDouble()) : 0.0);
        const bool hasAnimal = !animal.isNull() && animal.toDouble() > 0;
        const QVariant protein = add(animal, plant);
        setField(u(supplied[12]), hasAnimal ? (protein.isNull() ? QVariant()
                                                                : QVariant(nutrition::animalProteinRatio(animal.toDouble(), protein.toDouble())))
                                            : QVariant(0.0));
        setField(u(supplied[13]), hasEnergy ? (fat.isNull() ? QVariant() : QVariant(nutrition::fatEnergyRatio(fat.toDouble(), energy.toDouble())))
                                            : QVariant(0.0));
    }

    // Department and diet kind, a line each; a Null name leaves its line empty.
    const QVariant bumon = value(QStringLiteral("部門名")), kind = value(QStringLiteral("食種名"));
    // A Null name leaves its line blank but keeps the \r, so a diet kind alone still prints on the
    // second line.
    setField(QStringLiteral("FldBumonMei"), (bumon.isNull() ? QString() : QStringLiteral("部門名：") + bumon.toString()) + kCR
                                                + (kind.isNull() ? QString() : QStringLiteral("食種名：") + kind.toString()));

    // The target column's protein is the total protein; sodium becomes salt.
    const QVariant targetAnimal = value(QStringLiteral("基準動物性蛋白")), targetPlant = value(QStringLiteral("基準植物性蛋白"));
    // Null only when both parts are Null; if just one is Null, it counts as 0, so the other part
    // alone is shown.
    setField(QStringLiteral("Fld基準蛋白質"), targetAnimal.isNull() && targetPlant.isNull()
                                                 ? QVariant() : QVariant(num(targetPlant) + num(targetAnimal)));
    setField(QStringLiteral("Fld塩分基準"), toSalt(value(QStringLiteral("基準ﾅﾄﾘｳﾑ"))));
    setField(QStringLiteral("Fld塩分"), toSalt(value(QStringLiteral("標準ﾅﾄﾘｳﾑ"))));

    // Ratios of the standard food composition: the grain rows' energy, each
    // rounded to a whole kcal first; a Null amount counts 0, a zero or Null
    // divisor gives 0.
    float grainStandard = 0.0f;
    DbError err;
    if (auto q = db::select(QStringLiteral("SELECT 使用量, g当熱量 FROM 食品群別食料構成 WHERE 部門ID = ? AND 食種ID = ?"
                                           " AND 食品群ID IN (10, 11, 12)"),
                            {key.first, key.second}, &err)) {
        while (q->next())
            grainStandard += float(std::floor(nutrition::perHundredGrams(num(q->value(0)), num(q->value(1))) + 0.5));
    }
    const double stdEnergy = num(value(QStringLiteral("標準熱量")));
    const double stdProtein = num(value(QStringLiteral("蛋白質")));
    double kokurui = 0, doubutu = 0, sibou = 0;
    // A zero standard energy leaves all three ratios 0. A zero standard protein leaves only the
    // animal protein ratio 0.
    if (stdEnergy != 0) {
        kokurui = nutrition::grainEnergyRatio(double(grainStandard), stdEnergy);
        doubutu = stdProtein != 0 ? nutrition::animalProteinRatio(num(value(QStringLiteral("標準動物性蛋白"))), stdProtein) : 0.0;
        sibou = nutrition::fatEnergyRatio(num(value(QStringLiteral("標準脂質"))), stdEnergy);
    }
    setField(QStringLiteral("Fld穀類エネルギ比実績"), kokurui);
    setField(QStringLiteral("Fld動物性蛋白実績"), doubutu);
    setField(QStringLiteral("Fld脂肪エネルギ比実績"), sibou);
}
