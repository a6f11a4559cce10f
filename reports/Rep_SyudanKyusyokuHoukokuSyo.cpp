/*
 * Lays out and fills the 集団給食施設栄養管理状況報告 form, with one detail band for each department and diet
 * kind that has a 給食費 row for the month. MeShow stores the era month, year and month through
 * setArguments and then opens the preview. initialize declares the computed Fld fields and draws
 * every cell of the form from kRows, kNutrients and its local tables. query picks the header rows,
 * and reportStart caches every food-group row by 管理状況ID. fetchData then runs for each record and
 * fills the month figures, the 72 food-line sums and the total protein target from that cache. A
 * line's index in foodLines() ties its field names, its sum slot and lineOfGroup together.
 */
#include "reports/Rep_SyudanKyusyokuHoukokuSyo.h"

#include "base/Format.h"
#include "db/Database.h"
#include "report/ReportHeadings.h"
#include "report/ReportRun.h"
#include "reports/GetujiBuilder.h"

namespace {

const QString kMincho = QStringLiteral("BIZ UDMincho");
const QString kPMincho = QStringLiteral("BIZ UDPMincho");
const QString kGothic = QStringLiteral("BIZ UDGothic");
const QString kPGothic = QStringLiteral("BIZ UDPGothic");
// Border weight of the heavy outline around each table; the inner lines use weight 1.
constexpr int kThick = 2;

QString u(const char *s) { return QString::fromUtf8(s); }
// A Null amount reads as 0, so it adds nothing to a sum.
double num(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Draws a label with all four borders, centred both ways, in Mincho 9 point unless the caller says
// otherwise. Callers chain further border calls on the returned control to thicken single edges.
report::Control &cell(report::Band &d, const QString &name, const QRect &box, const QString &text, const QString &font = kMincho,
                      double size = 9)
{
    return d.addLabel(name, box, text).font(font, size).center().vcenter().border();
}

// Draws a bound, formatted, right-aligned Gothic 9-point text box with all borders. The format
// comes from the caller's table row, so the target and standard boxes of one nutrient format
// alike.
report::Control &valueBox(report::Band &d, const QString &name, const QRect &box, const QString &bound, const QString &format)
{
    return d.addTextBox(name, box).bind(bound).format(format).font(kGothic, 9).right().vcenter().border();
}

// Food-group rows of the form: top, category (with the rows it spans), row caption, line key, boxes.
struct FormRow {
    // Vertical position of the row. Rows are kRowHeight apart, so 2725 + 355 gives the next row at
    // 3080.
    int top;
    const char *category;
    // Number of rows the category cell covers. It is 0 when category is null, because the cell of
    // a row above already covers this row.
    int span;
    const char *caption;
    const char *key;   // "" for the empty row
};
const FormRow kRows[] = {
    {2725, "穀　　類", 3, "米", "米"},
    {3080, nullptr, 0, "パ　　　ン", "パンその他"},
    {3435, nullptr, 0, "そ　の　他", nullptr},
    {3790, "いも及びでん粉類", 1, nullptr, "いも及びでん粉類"},
    {4145, "砂糖及び甘味類", 1, nullptr, "砂糖及び甘味類"},
    {4500, "油　脂　類", 1, nullptr, "油脂類"},
    {4855, "種　実　類", 1, nullptr, "種実類"},
    {5210, "豆　　類", 3, "大豆・大豆製品", "大豆大豆製品"},
    {5565, nullptr, 0, "み　　　そ", "みそ"},
    {5920, nullptr, 0, "その他の豆", "その他豆類"},
    {6275, "魚　介　類", 1, nullptr, "魚介類"},
    {6630, "獣鳥鯨肉類", 1, nullptr, "獣鳥鯨肉類"},
    {6985, "卵　　　類", 1, nullptr, "卵類"},
    {7340, "乳 製 品", 2, "牛　　　乳", "牛乳"},
    {7695, nullptr, 0, "乳　製　品", "乳製品"},
    {8050, "野 菜 類", 3, "緑黄色野菜", "緑黄色野菜"},
    {8405, nullptr, 0, "その他の野菜", "その他の野菜"},
    {8760, nullptr, 0, "野菜漬物", "野菜漬物"},
    {9115, "果 実 類", 2, "かんきつ類", "かんきつ類"},
    {9470, nullptr, 0, "その他の果実", "その他の果実"},
    {9825, "海　草　類", 1, nullptr, "海藻類"},
    {10180, "調　味　料", 1, nullptr, "調味料"},
    {10535, "調理加工品", 1, nullptr, "調理加工品"},
    {10890, "菓子、嗜好飲料", 1, nullptr, "菓子嗜好飲料"},
    {11245, "", 1, nullptr, ""},
    {11600, "合　　　計", 1, nullptr, "合計"},
};
constexpr int kRowHeight = 355;
// Left edges of the three value columns, 792 apart: monthly net use in Kg, net use per person and
// day, and the standard composition. The index plus one is the column digit in the Fld field
// names.
constexpr int kValueLeft[3] = {6882, 7674, 8466};

struct NutrientRow {
    int top, height;
    const char *caption, *unit;
    const char *target, *targetField, *standard, *standardField, *format;
};
// Each row starts where the one above ends: 5955 + 444 = 6399. The two protein rows are 250 high
// each. The standard protein box is bound to 蛋白質, which the query computes as standard plant plus
// animal protein.
const NutrientRow kNutrients[] = {
    {5955, 444, " エネルギーKcal", nullptr, "Field16", "熱量", "F熱量", "標準熱量", "###0\" \""},
    {6399, 250, " たんぱく質", "g ", "F植物性たんぱく質基準", "Fld基準蛋白質", "F植物性蛋白View", "蛋白質", "###0.0\" \""},
    {6649, 250, "（うち動物性）", nullptr, "F動物性たんぱく質基準", "基準動物性蛋白", "F動物性蛋白", "標準動物性蛋白", "(###0.0)"},
    {6899, 444, " 脂肪", "g ", "Field19", "脂質", "F脂質", "標準脂質", "###0.0\" \""},
    {7343, 444, " カリウム", "mg ", "Field111", "ｶﾘｳﾑ", "Fカリウム", "標準ｶﾘｳﾑ", "###0\" \""},
    {7787, 444, " カルシウム", "mg ", "Field20", "ｶﾙｼｳﾑ", "Fカルシウム", "標準ｶﾙｼｳﾑ", "###0\" \""},
    {8231, 444, " 鉄", "mg ", "Field21", "鉄", "F鉄", "標準鉄", "###0.0\" \""},
    {8675, 444, " ビタミンA", "μg ", "Field22", "VA効力", "FVA効力", "標準VA効力", "###0\" \""},
    {9119, 444, " ビタミンB１", "mg ", "Field23", "VB1", "FVB1", "標準VB1", "###0.00\" \""},
    {9563, 444, " ビタミンB２", "mg ", "Field24", "VB2", "FVB2", "標準VB2", "###0.00\" \""},
    {10007, 444, " ビタミンC", "mg ", "Field25", "VC", "FVC", "標準VC", "###0\" \""},
};

} // namespace

// Built once on the first call and then shared. The order fixes the Fld field names and the sum
// slots in fetchData. みそ and 合計 list no groups, so lineOfGroup never returns them: みそ's sums stay
// 0, and 合計 is filled only by fetchData's explicit add to the last slot.
const QList<Rep_SyudanKyusyokuHoukokuSyo::FoodLine> &Rep_SyudanKyusyokuHoukokuSyo::foodLines()
{
    static const QList<FoodLine> list{
        {u("米"), {10}}, {u("パンその他"), {11, 12}}, {u("いも及びでん粉類"), {20, 21, 22}}, {u("砂糖及び甘味類"), {30}},
        {u("油脂類"), {50}}, {u("種実類"), {60}}, {u("大豆大豆製品"), {70, 71}}, {u("みそ"), {}}, {u("その他豆類"), {72}},
        {u("魚介類"), {80, 81}}, {u("獣鳥鯨肉類"), {90}}, {u("卵類"), {100}}, {u("牛乳"), {110}}, {u("乳製品"), {111}},
        {u("緑黄色野菜"), {120}}, {u("その他の野菜"), {121, 122, 140}}, {u("野菜漬物"), {123}}, {u("かんきつ類"), {130}},
        {u("その他の果実"), {131}}, {u("海藻類"), {150}}, {u("調味料"), {170, 171}}, {u("調理加工品"), {180}},
        {u("菓子嗜好飲料"), {40, 160}}, {u("合計"), {}},
    };
    return list;
}

// Returns the first line whose list holds the ID. For example, 72 gives その他豆類 at index 8. A Null
// ID, or an ID in no list, gives -1, and fetchData then skips the row.
int Rep_SyudanKyusyokuHoukokuSyo::lineOfGroup(const QVariant &groupId)
{
    if (groupId.isNull())
        return -1;
    const auto &list = foodLines();
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).groups.contains(groupId.toInt()))
            return i;
    return -1;
}

void Rep_SyudanKyusyokuHoukokuSyo::MeShow(const QString &eraMonth, qint16 year, qint16 month)
{
    // The arguments are set on the report object before the preview, so the run's query and
    // fetchData read them.
    auto *rep = report::loaded<Rep_SyudanKyusyokuHoukokuSyo>();
    rep->setArguments(eraMonth, year, month);
    report::showPreview(*rep);
}

void Rep_SyudanKyusyokuHoukokuSyo::setArguments(const QString &eraMonth, qint16 year, qint16 month)
{
    // The period text printed at the top left is the caller's era month with 分 appended.
    m_nenGetu = eraMonth + QStringLiteral("分");
    m_year = year;
    m_month = month;
    setSheetName(QStringLiteral("集団給食施設栄養管理状況報告書"));
}

void Rep_SyudanKyusyokuHoukokuSyo::initialize()
{
    // A4 portrait page. The detail band below is 13980 high and holds the whole form.
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Portrait, 9300, 1900, 737, 1698, 0);
    for (const char *f : {"FldNenGetu", "Fld基準蛋白質", "Fld月間給食日数", "Fld月間給食延食数", "Fld月間給食延人員",
                          "Fld1日平均給食人員", "Fld1日給食回数", "Fld給食費"})
        addField(u(f));
    // Declares 24 lines × 3 columns = 72 fields named Fld<key><column>, for example Fld米1, Fld米2
    // and Fld米3. They must exist before fetchData sets them and before the value boxes bind to
    // them.
    for (int n = 1; n <= 3; ++n)
        for (const FoodLine &l : foodLines())
            addField(QStringLiteral("Fld%1%2").arg(l.key).arg(n));
    // Header and footer are both zeroed, so each form is entirely the detail band, printed once
    // per record.
    pageHeader(0);
    pageFooter(0);
    report::Band &d = detail();
    d.setHeight(13980);

    d.addLabel(QStringLiteral("FTitle"), {0, 0, 9213, 570}, QStringLiteral("集 団 給 食 施 設 栄 養 管 理 状 況 報 告"))
        .font(kGothic, 11.5).center();
    d.addLabel(QStringLiteral("LabelName"), {4461, 851, 1245, 285}, QStringLiteral("施 設 の 名 称")).font(kPMincho, 9);
    d.addTextBox(QStringLiteral("Field1"), {5790, 855, 3375, 285}).bind(QStringLiteral("施設名称")).font(kPGothic, 9);
    d.addLabel(QStringLiteral("LabelAddress"), {4455, 1140, 1245, 285}, QStringLiteral("施設の所在地")).font(kPMincho, 9);
    d.addTextBox(QStringLiteral("Field2"), {5790, 1125, 3390, 390}).bind(QStringLiteral("施設所在地")).font(kPGothic, 9);
    d.addLabel(QStringLiteral("LabelManager"), {4461, 1545, 1245, 285}, QStringLiteral("管理者職氏名")).font(kPMincho, 9);
    d.addTextBox(QStringLiteral("Field4"), {5790, 1560, 1050, 285}).bind(QStringLiteral("役職名")).font(kPGothic, 9);
    d.addTextBox(QStringLiteral("Field106"), {6945, 1545, 2250, 285}).bind(QStringLiteral("管理者氏名")).font(kPGothic, 9);
    d.addTextBox(QStringLiteral("FNenGetu"), {60, 1695, 2535, 285}).bind(QStringLiteral("FldNenGetu")).font(kMincho, 9).right();
    // Hidden boxes of the form.
    d.addTextBox(QStringLiteral("FBumonMei"), {1095, 0, 1500, 285}).bind(QStringLiteral("部門名")).visible(false);
    d.addTextBox(QStringLiteral("FPrintDate"), {1095, 285, 1500, 285}).bind(report::kPrintDateField).format(report::kPrintDateFormat).visible(false);
    d.addLabel(QStringLiteral("F植物性蛋白"), {1095, 570, 1500, 285}, QStringLiteral("隠しフィールド")).visible(false);

    // Month figures.
    struct Figure { int top; const char *caption, *field, *unit; };
    // Six rows of 525, from 1965 down to 1965 + 5 × 525 = 4590.
    const Figure figures[6] = {
        {1965, "月 間 給 食 費 日 数", "月間給食日数", "日 "}, {2490, "月 間 給 食 延 食 数", "月間給食延食数", "食 "},
        {3015, "月 間 給 食 延 人 員", "月間給食延人員", "人 "}, {3540, "１日平 均 給 食 人 員", "1日平均給食人員", "人 "},
        {4065, "１ 日 の 給 食 回 数", "1日給食回数", "回 "},     {4590, "１人１日当たり給食費", "給食費", "円 "},
    };
    for (int i = 0; i < 6; ++i) {
        const Figure &f = figures[i];
        // The captions carry the thick left edge and the unit labels the thick right edge. Only
        // the first row gets a thick top and only the sixth a thick bottom, so the six rows form
        // one heavy box.
        cell(d, QStringLiteral("LF%1").arg(i), {0, f.top, 2123, 525}, u(f.caption)).border(Qt::LeftEdge, kThick)
            .border(Qt::TopEdge, i == 0 ? kThick : 1).border(Qt::BottomEdge, i == 5 ? kThick : 1);
        d.addLabel(QStringLiteral("UF%1").arg(i), {2123, f.top, 2123, 525}, u(f.unit)).font(kMincho, 9).right().vcenter()
            .border().border(Qt::RightEdge, kThick).border(Qt::TopEdge, i == 0 ? kThick : 1).border(Qt::BottomEdge, i == 5 ? kThick : 1);
        // The value box spans 2235 to 3840 inside the unit cell's span of 2123 to 4246. The
        // right-aligned figure therefore ends short of the unit text at the cell's right edge. The
        // box name drops Fld: F月間給食日数 is bound to Fld月間給食日数.
        d.addTextBox(QStringLiteral("F") + u(f.field), {2235, f.top, 1605, 525}).bind(QStringLiteral("Fld") + u(f.field))
            .font(kGothic, 9).right().vcenter();
    }

    // Nutrient table.
    cell(d, QStringLiteral("LN0"), {0, 5455, 1416, 500}, QStringLiteral("栄　養　素　等")).border(Qt::TopEdge | Qt::LeftEdge, kThick);
    cell(d, QStringLiteral("LN1"), {1416, 5455, 1415, 500}, QStringLiteral("栄 養 所 要 量")).border(Qt::TopEdge, kThick);
    // The third column's heading is split into two 250-high labels that together match the 500
    // height of the first two heading cells.
    cell(d, QStringLiteral("LN2"), {2831, 5455, 1415, 250}, QStringLiteral("標準食糧構成")).border(Qt::TopEdge | Qt::RightEdge, kThick);
    cell(d, QStringLiteral("LN3"), {2831, 5705, 1415, 250}, QStringLiteral("栄　 養 　量")).border(Qt::RightEdge, kThick);
    for (int i = 0; i < int(std::size(kNutrients)); ++i) {
        const NutrientRow &n = kNutrients[i];
        auto &cap = cell(d, QStringLiteral("LNR%1").arg(i), {0, n.top, 1416, n.height}, u(n.caption)).border(Qt::LeftEdge, kThick);
        // The (うち動物性) caption is right-aligned to set it under たんぱく質; every other caption is
        // left-aligned.
        if (i == 2)
            cap.right();
        else
            cap.left();
        // The unit label lies over the right end of the caption cell, from 990 to 1410 inside 0 to
        // 1416. Rows with a null unit, such as energy, draw none.
        if (n.unit)
            d.addLabel(QStringLiteral("UNR%1").arg(i), {990, n.top, 420, n.height}, u(n.unit)).font(kMincho, 9).right().vcenter();
        // The box name is the row's target entry. For example, Field16 shows the query's 熱量 and
        // F熱量 shows 標準熱量.
        valueBox(d, u(n.target), {1416, n.top, 1415, n.height}, u(n.targetField), u(n.format));
        valueBox(d, u(n.standard), {2831, n.top, 1415, n.height}, u(n.standardField), u(n.format)).border(Qt::RightEdge, kThick);
    }
    // Ratios: a side caption, two-line row captions, struck-through target cells.
    report::addHeading(d, QStringLiteral("LabelHiritu"), {0, 10455, 339, 1500}, QStringLiteral("栄養比率"), 9, true, kMincho);
    d.control(QStringLiteral("LabelHiritu")).border(Qt::LeftEdge | Qt::BottomEdge, kThick);
    struct Ratio { int top; const char *upper, *lower, *box, *column; };
    const Ratio ratios[3] = {
        {10455, " 穀物エネル", " ギー比", "F穀類エネルギ比実績", "穀類エネルギー比"},
        {10955, " 動物性たん", " ぱく比", "F動物性蛋白実績", "動物性蛋白比"},
        {11455, " 脂肪エネル", " ギー比", "F脂肪エネルギ比実績", "脂肪エネルギー比"},
    };
    for (int i = 0; i < 3; ++i) {
        const Ratio &r = ratios[i];
        const int bottom = i == 2 ? kThick : 1;
        // A blank bordered frame is drawn first. The two caption halves are then laid over it
        // without borders, so the two-line caption reads as one cell.
        d.addLabel(QStringLiteral("LR%1").arg(i), {339, r.top, 1077, 500}, QString()).border().border(Qt::BottomEdge, bottom);
        d.addLabel(QStringLiteral("LR%1#0").arg(i), {339, r.top, 1077, 250}, u(r.upper)).font(kMincho, 9).vcenter();
        d.addLabel(QStringLiteral("LR%1#1").arg(i), {339, r.top + 250, 1077, 250}, u(r.lower)).font(kMincho, 9).vcenter();
        d.addLabel(QStringLiteral("UR%1").arg(i), {990, r.top + 250, 420, 250}, QStringLiteral("％ ")).font(kMincho, 9).right().vcenter();
        d.addLabel(QStringLiteral("TR%1").arg(i), {1416, r.top, 1415, 500}, QString()).border().border(Qt::BottomEdge, bottom);
        // The diagonal runs from the target cell's bottom-left to its top-right. For the first row
        // that is (1416, 10955) to (2831, 10455), striking out the target column, which has no
        // ratio.
        d.addLine(QStringLiteral("Strike%1").arg(i), {1416, r.top + 500}, {2831, r.top});
        // The only value in each ratio row is the standard ratio, read straight from the query's
        // 基準栄養量 column.
        valueBox(d, u(r.box), {2831, r.top, 1415, 500}, u(r.column), QStringLiteral("#0.0\" \""))
            .border(Qt::RightEdge, kThick).border(Qt::BottomEdge, bottom);
    }

    // Food-group table.
    cell(d, QStringLiteral("LG0"), {4506, 1965, 2376, 760}, QStringLiteral("食　　品　　群")).border(Qt::TopEdge | Qt::LeftEdge, kThick);
    cell(d, QStringLiteral("LG1"), {6882, 1965, 792, 760}, QStringLiteral("１ 箇 月 純使用量 Kg")).multiLine().border(Qt::TopEdge, kThick);
    cell(d, QStringLiteral("LG2"), {7674, 1965, 1584, 282}, QStringLiteral("１人１日当たり")).border(Qt::TopEdge | Qt::RightEdge, kThick);
    cell(d, QStringLiteral("LG3"), {7674, 2247, 792, 478}, QStringLiteral("純使用量　g")).multiLine();
    cell(d, QStringLiteral("LG4"), {8466, 2247, 792, 478}, QStringLiteral("標準食糧構成 g")).multiLine().border(Qt::RightEdge, kThick);
    const int rows = int(std::size(kRows));
    for (int i = 0; i < rows; ++i) {
        const FormRow &r = kRows[i];
        const bool last = i == rows - 1;
        if (r.category) {
            const bool whole = !r.caption;
            cell(d, QStringLiteral("LC%1").arg(i), {4506, r.top, whole ? 2376 : 849, kRowHeight * r.span}, u(r.category))
                .border(Qt::LeftEdge, kThick).border(Qt::BottomEdge, last ? kThick : 1);
        }
        if (r.caption)
            cell(d, QStringLiteral("LRow%1").arg(i), {5355, r.top, 1527, kRowHeight}, u(r.caption));
        if (!r.key)
            continue;   // covered by the row above
        const QString key = u(r.key);
        // Builds the three boxes of one line, one per column.
        for (int n = 1; n <= 3; ++n) {
            // パン/その他 share one set of boxes; 大豆・大豆製品 covers みそ in columns 2 and 3.
            int height = kRowHeight;
            if (key == QStringLiteral("パンその他") || (key == QStringLiteral("大豆大豆製品") && n > 1))
                height = 2 * kRowHeight;
            const bool hidden = key == QStringLiteral("みそ") && n > 1;
            // The "" row has no fields, so it gets bordered empty labels. Every other key gets a
            // value box bound to Fld<key><column> with one decimal.
            auto &box = key.isEmpty()
                            ? d.addLabel(QStringLiteral("FEmpty%1").arg(n), {kValueLeft[n - 1], r.top, 792, kRowHeight}, QString()).border()
                            : valueBox(d, QStringLiteral("F%1%2").arg(key).arg(n), {kValueLeft[n - 1], r.top, 792, height},
                                       QStringLiteral("Fld%1%2").arg(key).arg(n), QStringLiteral("###0.0\" \""));
            if (hidden)
                box.visible(false);
            // Column 3 carries the table's thick right edge, and the 合計 row carries its thick
            // bottom edge.
            if (n == 3)
                box.border(Qt::RightEdge, kThick);
            if (last)
                box.border(Qt::BottomEdge, kThick);
        }
    }

    // Notes.
    d.addLabel(QStringLiteral("LabelNote"), {0, 12060, 390, 285}, QStringLiteral("〔注〕")).font(kPMincho, 8.5);
    const char *notes[5] = {
        "1　「栄養所要量」は、１人１日当たり必要とされる平均的なエネルギー及び栄養量を記入するものとし、当該エネルギー",
        " 及び栄養量は主務官庁の定める基準に基づいて報告月の前月の１５日現在の対象者について算出すること。",
        "2　「標準食糧構成栄養量」は、食品量１人１日当たりの標準食糧構成のそれぞれの食品群ごとのエネルギー及び栄養量",
        " の合計を記入すること。",
        "3　食品量の１人１日当たりの標準食糧構成は、栄養所要量を目安として算出した食品群別の標準的な量を記入すること。",
    };
    // Note tops are roughly 300 to 320 apart, one line each, starting level with 〔注〕 at 12060.
    const int tops[5] = {12060, 12377, 12697, 13002, 13322};
    for (int i = 0; i < 5; ++i)
        d.addLabel(QStringLiteral("LabelNote%1").arg(i + 1), {390, tops[i], 8820, 285}, u(notes[i])).font(kPMincho, 8.5);
    d.addLabel(QStringLiteral("LabelForm"), {0, 13635, 9210, 285}, QStringLiteral("共保健244　6.2改　A４　再生35　１年保存")).font(kPMincho, 7);
}

report::Query Rep_SyudanKyusyokuHoukokuSyo::query()
{
    // One row per header whose department and diet kind have a 給食費 row for the month key, in 部門ID
    // and then 食種ID order. The LEFT JOINs keep a header that has no department master or no 基準栄養量
    // row; those columns then read Null.
    return {QStringLiteral(
                "SELECT h.管理状況ID, h.部門ID, h.食種ID, h.月間給食日数, h.月間給食延食数, h.月間給食延人員,"
                " h.１日平均給食人員, h.１日給食回数, h.給食費, b.部門名, b.役職名, b.施設名称, b.施設所在地, b.管理者氏名,"
                " k.熱量, k.動物性蛋白 AS 基準動物性蛋白, k.植物性蛋白 AS 基準植物性蛋白, k.脂質, k.ｶﾙｼｳﾑ, k.鉄, k.VA効力,"
                " k.VB1, k.VB2, k.VC, k.ｶﾘｳﾑ, k.穀類エネルギー比, k.動物性蛋白比, k.脂肪エネルギー比, k.標準熱量,"
                " k.標準動物性蛋白, (k.標準植物性蛋白 + k.標準動物性蛋白) AS 蛋白質, k.標準脂質, k.標準ｶﾙｼｳﾑ, k.標準鉄,"
                " k.標準VA効力, k.標準VB1, k.標準VB2, k.標準VC, k.標準ｶﾘｳﾑ"
                " FROM 栄養管理状況ヘッダ h"
                " LEFT JOIN 部門マスター b ON h.部門ID = b.部門ID"
                " LEFT JOIN 基準栄養量 k ON h.食種ID = k.食種ID AND h.部門ID = k.部門ID"
                " WHERE EXISTS (SELECT 1 FROM 給食費 c WHERE c.食種ID = h.食種ID AND c.部門ID = h.部門ID AND c.年月 = ?)"
                " ORDER BY h.部門ID, h.食種ID"),
            {getuji::monthKey(m_year, m_month)}};
}

bool Rep_SyudanKyusyokuHoukokuSyo::reportStart()
{
    // Cleared first so a second run of the same report object starts from fresh rows.
    m_groupRows.clear();
    // Reads the rows of every header at once. If the select fails, the cache stays empty, every
    // sum prints 0, and the run still goes on.
    if (auto q = db::select(QStringLiteral("SELECT 管理状況ID, 群ID, 使用量, 純使用, 群別標準量 FROM 栄養管理状況"))) {
        while (q->next())
            m_groupRows[q->value(0).toLongLong()] << GroupRow{q->value(1), q->value(2), q->value(3), q->value(4)};
    }
    return true;
}

void Rep_SyudanKyusyokuHoukokuSyo::fetchData()
{
    setField(QStringLiteral("FldNenGetu"), m_nenGetu);
    const char *figures[6][2] = {{"Fld月間給食日数", "月間給食日数"}, {"Fld月間給食延食数", "月間給食延食数"},
                                 {"Fld月間給食延人員", "月間給食延人員"}, {"Fld1日平均給食人員", "１日平均給食人員"},
                                 {"Fld1日給食回数", "１日給食回数"}, {"Fld給食費", "給食費"}};
    for (const auto &f : figures)
        setField(u(f[0]), toFullWidth(Format(value(u(f[1])), QStringLiteral("#,##0"))));

    // Single-precision sums of usage, net use and standard by line; a group
    // of no line counts nowhere, not even in 合計.
    const auto &list = foodLines();
    // Index of 合計, the last line (23).
    const int total = int(list.size()) - 1;
    // One slot per line, with three floats each: usage (column 1), net use (column 2) and standard
    // amount (column 3). They are summed in single precision.
    QList<std::array<float, 3>> sums(list.size(), {0.0f, 0.0f, 0.0f});
    for (const GroupRow &r : m_groupRows.value(value(QStringLiteral("管理状況ID")).toLongLong())) {
        const int line = lineOfGroup(r.group);
        if (line < 0)
            continue;
        // Each matched group adds to its own line and to 合計. For example, usages of 1.2 for group
        // 11 and 0.8 for group 12 give パンその他 2.0 in column 1 and add 2.0 to 合計.
        for (int target : {line, total}) {
            sums[target][0] += float(num(r.usage));
            sums[target][1] += float(num(r.net));
            sums[target][2] += float(num(r.standard));
        }
    }
    // Writes all 72 fields, including zeros for lines that got no group rows.
    for (int n = 1; n <= 3; ++n)
        for (int i = 0; i < list.size(); ++i)
            setField(QStringLiteral("Fld%1%2").arg(list.at(i).key).arg(n), double(sums[i][n - 1]));

    // Total protein target; empty when either part is missing.
    const QVariant animal = value(QStringLiteral("基準動物性蛋白")), plant = value(QStringLiteral("基準植物性蛋白"));
    // Plant and animal protein are summed; if either is Null, the field is set to Null.
    setField(QStringLiteral("Fld基準蛋白質"), animal.isNull() || plant.isNull() ? QVariant() : QVariant(plant.toDouble() + animal.toDouble()));
}
