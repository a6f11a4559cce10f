/*
 * Lays out the two forms of the meal-tasting record from shared helpers and fills their fields for
 * each record. `addFields` declares the fields, and each form's `initialize` places controls bound
 * to those fields or to query columns. `fetchData` then copies the per-record names and the stored
 * screen texts into the fields. `setArguments` must run before the preview opens, because both
 * `query` and `fetchData` read the values it stores. Both `MeShow` functions call it in that
 * order.
 */
#include "printing/Rep_Kensyokubo.h"

#include "report/ReportRun.h"

using report::Band;
using report::kGothic;
using report::kMincho;

namespace {

// Each meal column is 3118 wide, so the lefts are 992, 992 + 3118 = 4110 and 4110 + 3118 = 7228.
// The last column ends at 10346, the width of the title.
constexpr int kMealLefts[] = {992, 4110, 7228};
constexpr int kMealWidth = 3118;
// These names are both the text boxes' names and the query columns 朝食, 昼食 and 夕食 that the boxes
// bind to.
const char *const kMealColumns[] = {"朝食", "昼食", "夕食"};
const char *const kMealHeadings[] = {"朝　　　　食", "昼　　　　食", "夕　　　　食"};
// Meal index 0..2 maps to a letter in field names such as FldRowColumunA0, so index and letter
// must stay in the same order as kMealLefts.
const char kColumnLetters[] = {'A', 'B', 'C'};

// The where text must end with a space, since it is pasted straight before ORDER BY. The 検食簿
// columns are aliased with their table prefix so controls can bind to names such as "検食簿.日付". The
// left joins keep records that have no department or diet-kind row; their names then come back
// null. Records arrive by department, diet kind and day.
QString selectSql(const QString &where)
{
    return QStringLiteral("SELECT 検食簿.部門ID AS \"検食簿.部門ID\", 検食簿.食種ID AS \"検食簿.食種ID\", "
                          "検食簿.月日 AS \"検食簿.月日\", 検食簿.日付 AS \"検食簿.日付\", "
                          "検食簿.朝食, 検食簿.昼食, 検食簿.夕食, 部門マスター.部門名, 食種.食種名 "
                          "FROM (検食簿 LEFT JOIN 部門マスター ON 検食簿.部門ID = 部門マスター.部門ID) "
                          "LEFT JOIN 食種 ON 検食簿.部門ID = 食種.部門ID AND 検食簿.食種ID = 食種.種ID "
                          "%1ORDER BY 検食簿.部門ID, 検食簿.食種ID, 検食簿.月日")
        .arg(where);
}

// Null values print as an empty string.
QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// ---------------------------------------------------------------------------
// Shared parts

void Rep_KensyokuboBase::addFields(bool withSyokusyu)
{
    // Stored so that `fetchData` sets FldSyokusyuMei only on the form that declared it.
    m_withSyokusyu = withSyokusyu;
    addField(QStringLiteral("FldBumonMei"));
    if (withSyokusyu)
        addField(QStringLiteral("FldSyokusyuMei"));
    // The field counts match the lists `fetchData` reads: 3 stamps, 7 item titles, and 3 × 7 scale
    // cells.
    for (int i = 0; i < 3; ++i)
        addField(QStringLiteral("FldKenin%1").arg(i));
    for (int i = 0; i < 7; ++i)
        addField(QStringLiteral("FldRowTitle%1").arg(i));
    for (char c : kColumnLetters)
        for (int i = 0; i < 7; ++i)
            addField(QStringLiteral("FldRowColumun%1%2").arg(QLatin1Char(c)).arg(i));
}

// The three empty meal cells are named name_0 to name_2, so each row name must be unique within
// the band.
void Rep_KensyokuboBase::addRow(Band &d, const QString &name, int top, int height, const QString &caption,
                                int captionLeft, int captionWidth, bool multiLine)
{
    d.addLabel(name, {captionLeft, top, captionWidth, height}, caption)
        .font(kGothic, 10).center().vcenter().border().multiLine(multiLine);
    for (int m = 0; m < 3; ++m)
        d.addLabel(QStringLiteral("%1_%2").arg(name).arg(m), {kMealLefts[m], top, kMealWidth, height}, QString())
            .border();
}

void Rep_KensyokuboBase::addStrip(Band &d, const QString &name, int top, int height, const QString &chars)
{
    d.addLabel(name, {0, top, 283, height}, QString()).border();
    // The height is split into n slices by integer division. For 主食 on form 1 the height is 709,
    // so the slices start at top and top + 354, and each is 354 high.
    const int n = int(chars.size());
    for (int i = 0; i < n; ++i)
        d.addLabel(QStringLiteral("%1_%2").arg(name).arg(i), {0, top + height * i / n, 283, height / n},
                   chars.mid(i, 1))
            .font(kGothic, 10).center().vcenter();
}

// The taster row is timeTop − tasterTop high, so tasterTop must lie above timeTop. On form 1 this
// gives 4394 − 4039 = 355.
void Rep_KensyokuboBase::addMealGrid(Band &d, int headTop, int headHeight, int namesTop, int namesHeight,
                                     const QString &namesCaption, int tasterTop, int timeTop, int timeHeight)
{
    d.addLabel(QStringLiteral("LabelHead"), {0, headTop, 992, headHeight}, QString()).border();
    for (int m = 0; m < 3; ++m)
        d.addLabel(QStringLiteral("LabelMeal%1").arg(m), {kMealLefts[m], headTop, kMealWidth, headHeight},
                   QString::fromUtf8(kMealHeadings[m]))
            .font(kGothic, 10).center().vcenter().border();
    // "献　立　名" is five characters wide at 10 point, wider than its cell.
    d.addLabel(QStringLiteral("LabelKondate"), {0, namesTop, 992, namesHeight}, namesCaption)
        .font(kGothic, 9).center().vcenter().border();
    // multiLine lets a meal's dish names wrap inside the tall names cell.
    for (int m = 0; m < 3; ++m)
        d.addTextBox(QString::fromUtf8(kMealColumns[m]), {kMealLefts[m], namesTop, kMealWidth, namesHeight})
            .bind(QString::fromUtf8(kMealColumns[m])).font(kMincho, 10).left().border().multiLine();
    addRow(d, QStringLiteral("LabelKensyokusya"), tasterTop, timeTop - tasterTop, QStringLiteral("検 食 者"));
    addRow(d, QStringLiteral("LabelJikan"), timeTop, timeHeight, QStringLiteral("検食時間"));
}

void Rep_KensyokuboBase::addItemRows(Band &d, const int (&tops)[7], int end)
{
    for (int i = 0; i < 7; ++i) {
        const int top = tops[i];
        // Row i reaches to the next row's top; the last row reaches to end. On form 1 this is 7228
        // − 6874 = 354.
        const int h = (i < 6 ? tops[i + 1] : end) - top;
        d.addTextBox(QStringLiteral("FRowTitle%1").arg(i), {283, top, 709, h})
            .bind(QStringLiteral("FldRowTitle%1").arg(i)).font(kGothic, 10).center().vcenter().border();
        for (int m = 0; m < 3; ++m)
            d.addTextBox(QStringLiteral("FRowColumun%1%2").arg(QLatin1Char(kColumnLetters[m])).arg(i),
                         {kMealLefts[m], top, kMealWidth, h})
                .bind(QStringLiteral("FldRowColumun%1%2").arg(QLatin1Char(kColumnLetters[m])).arg(i))
                .font(kMincho, 10).center().vcenter().border();
    }
    // 主食 spans item rows 0 and 1, and 副食 spans rows 2 to 6.
    addStrip(d, QStringLiteral("LabelSyusyoku"), tops[0], tops[2] - tops[0], QStringLiteral("主食"));
    addStrip(d, QStringLiteral("LabelFukusyoku"), tops[2], end - tops[2], QStringLiteral("副食"));
}

// Runs once per record. QStringList::value returns an empty string past the list's end, so short
// lists print blank cells. Every meal column of item row i shows the same scale text.
void Rep_KensyokuboBase::fetchData()
{
    setField(QStringLiteral("FldBumonMei"), QStringLiteral("部門名：") + text(value(QStringLiteral("部門名"))));
    if (m_withSyokusyu)
        setField(QStringLiteral("FldSyokusyuMei"),
                 QStringLiteral("***** ") + text(value(QStringLiteral("食種名"))) + QStringLiteral(" *****"));
    for (int i = 0; i < 3; ++i)
        setField(QStringLiteral("FldKenin%1").arg(i), m_stamps.value(i));
    for (int i = 0; i < 7; ++i) {
        setField(QStringLiteral("FldRowTitle%1").arg(i), m_titles.value(i));
        for (char c : kColumnLetters)
            setField(QStringLiteral("FldRowColumun%1%2").arg(QLatin1Char(c)).arg(i), m_scales.value(i));
    }
}

// ---------------------------------------------------------------------------
// Form 1: two days a page

void Rep_Kensyokubo1::MeShow(qint16 syokusyu, const QStringList &stamps, const QStringList &titles,
                             const QStringList &scales)
{
    // Form 1 passes department 0, which its query never uses.
    auto *rep = report::loaded<Rep_Kensyokubo1>();
    rep->setArguments(0, syokusyu, stamps, titles, scales);
    report::showPreview(*rep);
}

report::Query Rep_Kensyokubo1::query()
{
    // The diet-kind value binds positionally to the single ?.
    return {selectSql(QStringLiteral("WHERE 検食簿.食種ID = ? ")), {m_syokusyu}};
}

void Rep_Kensyokubo1::initialize()
{
    setCaption(QStringLiteral("検食簿印刷"));
    // The narrow margins let the header and two day bands fit a page.
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Portrait, 10667, 350, 100, 1133, 0);
    Band &ph = pageHeader(585);
    addPrintDateAndPage(ph, 8787);
    addFields(false);
    ph.addLabel(QStringLiteral("FTitle"), {0, 0, 10346, 354}, QStringLiteral("検　　　食　　　簿"))
        .font(kGothic, 16).center();
    ph.addTextBox(QStringLiteral("FBumonMei"), {0, 0, 3969, 283}).bind(QStringLiteral("FldBumonMei"))
        .font(kMincho, 10);
    // This binds 食種名 directly, because `addFields(false)` does not declare FldSyokusyuMei on this
    // form.
    ph.addTextBox(QStringLiteral("FSyokusyuMei1"), {0, 283, 3969, 283}).bind(QStringLiteral("食種名"))
        .format(QStringLiteral("\"****\" &&&&&&& \"****\"")).font(kMincho, 10);
    // These controls are created by `addPrintDateAndPage`, so they can only be adjusted after that
    // call.
    control(QStringLiteral("FPrintDate")).geometry({8787, 71, 1559, 283}).size(10).right();
    control(QStringLiteral("FPage")).geometry({8787, 354, 1559, 231}).size(10).right();

    Band &d = detail();
    d.setHeight(7890);
    const int stampLefts[] = {7228, 8291, 9354};
    const int stampWidths[] = {1063, 1063, 992};
    // The three stamp boxes fill x 7228 to 10346: 7228 + 1063 = 8291, 8291 + 1063 = 9354, and 9354
    // + 992 = 10346.
    for (int i = 0; i < 3; ++i) {
        d.addTextBox(QStringLiteral("FKenin%1").arg(i), {stampLefts[i], 0, stampWidths[i], 283})
            .bind(QStringLiteral("FldKenin%1").arg(i)).font(kGothic, 10).center().vcenter().border();
        d.addLabel(QStringLiteral("Label%1").arg(i + 1), {stampLefts[i], 283, stampWidths[i], 851}, QString())
            .border();
    }
    d.addTextBox(QStringLiteral("FHiduke"), {0, 850, 3969, 284}).bind(QStringLiteral("検食簿.日付"))
        .font(kMincho, 12).left().vcenter();
    // Each part starts where the previous one ends: headings at 1134 (+ 283), names at 1417 (+
    // 2622) ending at 4039 = tasterTop, and time at 4394 (+ 354) ending at 4748 = tops[0].
    addMealGrid(d, 1134, 283, 1417, 2622, QStringLiteral("献　立　名"), 4039, 4394, 354);
    const int tops[] = {4748, 5102, 5457, 5811, 6165, 6520, 6874};
    addItemRows(d, tops, 7228);
    // The remarks row sits directly below the item rows and ends at 7228 + 355 = 7583, inside the
    // band height of 7890.
    addRow(d, QStringLiteral("LabelSyoken"), 7228, 355, QStringLiteral("所　　見"));
}

// ---------------------------------------------------------------------------
// Form 2: one day a page

void Rep_Kensyokubo2::MeShow(qint16 bumon, qint16 syokusyu, const QStringList &stamps, const QStringList &titles,
                             const QStringList &scales)
{
    auto *rep = report::loaded<Rep_Kensyokubo2>();
    rep->setArguments(bumon, syokusyu, stamps, titles, scales);
    report::showPreview(*rep);
}

report::Query Rep_Kensyokubo2::query()
{
    // The values bind in order: department first, then diet kind.
    return {selectSql(QStringLiteral("WHERE 検食簿.部門ID = ? AND 検食簿.食種ID = ? ")), {m_bumon, m_syokusyu}};
}

void Rep_Kensyokubo2::initialize()
{
    setCaption(QStringLiteral("検食簿印刷"));
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Portrait, 10667, 566, 737, 1133, 0);
    Band &ph = pageHeader(855);
    addPrintDateAndPage(ph, 8787);
    addFields(true);
    ph.addLabel(QStringLiteral("FTitle"), {0, 283, 10346, 354}, QStringLiteral("検　　　食　　　簿"))
        .font(kGothic, 16).center();
    ph.addTextBox(QStringLiteral("FBumonMei"), {0, 283, 3969, 283}).bind(QStringLiteral("FldBumonMei"))
        .font(kMincho, 10);
    ph.addTextBox(QStringLiteral("FSyokusyuMei"), {0, 567, 3969, 283}).bind(QStringLiteral("FldSyokusyuMei"))
        .font(kMincho, 10);
    control(QStringLiteral("FPrintDate")).geometry({8787, 283, 1559, 283}).size(10).right();
    control(QStringLiteral("FPage")).geometry({8787, 567, 1559, 283}).size(10).right();

    Band &d = detail();
    d.setHeight(14310);
    // Stamps, cooks and recorder, each over an empty box.
    struct Box { const char *name; int left, width; const char *caption; };
    // A null caption makes a text box bound to "Fld" plus the name without its leading F (FKenin0
    // → FldKenin0). The widths tile x 0 to 10346: 992 × 3 = 2976, 2976 + 6095 = 9071, and 9071 +
    // 1275 = 10346.
    const Box heads[] = {{"FKenin0", 0, 992, nullptr}, {"FKenin1", 992, 992, nullptr}, {"FKenin2", 1984, 992, nullptr},
                         {"LabelTyoriin", 2976, 6095, "調　　　理　　　員"}, {"LabelKirokusya", 9071, 1275, "記録者"}};
    int n = 0;
    for (const Box &b : heads) {
        const QString name = QString::fromUtf8(b.name);
        if (b.caption)
            d.addLabel(name, {b.left, 0, b.width, 283}, QString::fromUtf8(b.caption))
                .font(kGothic, 10).center().vcenter().border();
        else
            d.addTextBox(name, {b.left, 0, b.width, 283}).bind(QStringLiteral("Fld") + name.mid(1))
                .font(kGothic, 10).center().vcenter().border();
        // n numbers the empty boxes LabelBox0 to LabelBox4 in heads order.
        d.addLabel(QStringLiteral("LabelBox%1").arg(n++), {b.left, 283, b.width, 851}, QString()).border();
    }
    d.addTextBox(QStringLiteral("FHiduke"), {283, 1134, 3969, 425}).bind(QStringLiteral("検食簿.日付"))
        .font(kMincho, 12).left().vcenter();
    d.addLabel(QStringLiteral("LabelTenkou"), {4252, 1134, 1559, 425}, QStringLiteral("天候"))
        .font(kGothic, 12).left().vcenter();
    // The names cell ends at 1843 + 2622 = 4465, the taster top. The time row runs from 4819 to
    // 5173, where the servings rows begin.
    addMealGrid(d, 1559, 284, 1843, 2622, QStringLiteral("献 立 名"), 4465, 4819, 354);

    // Servings by texture, written by hand.
    const int serveTops[] = {5173, 5528, 5882, 6236, 6591, 6945, 7299};
    // Six captions use seven tops, and row i is tops[i + 1] − tops[i] high. The caption cells
    // start at 283, right of the 給食数 strip.
    const char *const serveCaptions[] = {"普通", "一口大", "粗刻み", "小刻み", "ﾐｷｻｰ", "総　計"};
    for (int i = 0; i < 6; ++i)
        addRow(d, QStringLiteral("LabelSyokusu%1").arg(i), serveTops[i], serveTops[i + 1] - serveTops[i],
               QString::fromUtf8(serveCaptions[i]), 283, 709);
    // The strip is 7299 − 5173 = 2126 high, so its three characters start at offsets 0, 708 and
    // 1417, each slice 708 high.
    addStrip(d, QStringLiteral("LabelKyusyokusu"), 5173, 7299 - 5173, QStringLiteral("給食数"));

    // The item rows start at 7299, where the servings rows end.
    const int tops[] = {7299, 7654, 8008, 8362, 8717, 9071, 9425};
    addItemRows(d, tops, 9780);
    addRow(d, QStringLiteral("LabelSyoken"), 9780, 1275, QStringLiteral("所　　見"));
    // The "\r" breaks the caption into two lines, which only shows because multiLine is true. The
    // rows follow one another: 9780 + 1275 = 11055, 11055 + 1417 = 12472, and 12472 + 1838 =
    // 14310, the detail height.
    addRow(d, QStringLiteral("LabelGyoji"), 11055, 1417, QStringLiteral("行事等\r連絡事項"), 0, 992, true);
    addRow(d, QStringLiteral("LabelRenraku"), 12472, 1838, QStringLiteral("連絡事項"));
}
