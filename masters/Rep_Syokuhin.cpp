/*
 * Prints the composition rows of the food list, one ruled line per food, from a source handed in
 * rather than from a table. loadData makes one record per source row holding only its index.
 * fetchData turns the row at that index into the composition fields. Before each detail line,
 * beforePrint shrinks the values to fit their boxes and asks the line counter whether a page break
 * follows. pageStart fills the header fields on every page, and reportStart resets the counter for
 * each run.
 */
#include "masters/Rep_Syokuhin.h"

#include "masters/FoodGridColumns.h"
#include "masters/FormSyokuhinList11.h"
#include "report/ReportRun.h"

using namespace foodprint;

namespace {

// One column of the sheet: its box, the group heading over it (spanning the
// neighbours with the same group), its heading, the unit under it (spanning
// the neighbours with the same unit group) and the sizes.
struct Column {
    // Number of the FieldN box and the field it binds to; 20 is not used.
    int field;
    int left;
    int width;
    const char *group;      // "" for none
    const char *heading;    // "" when the heading of the previous column spans this one
    double headingSize;
    // 0 means the column has no unit cell, and its heading then runs down through the unit row.
    int unitGroup;          // columns with the same number share one unit cell
    const char *unit;
    double unitSize;
};

const Column kColumns[] = {
    {1, 0, 567, "", "食品番号", 10, 0, "", 0},
    {2, 567, 3118, "", "食　品　名", 10, 0, "", 0},
    {3, 3685, 284, "", "廃棄率", 10, 1, "％", 9},
    {4, 3969, 425, "", "エネルギー", 10, 2, "kcal", 9},
    {5, 4394, 425, "", "", 10, 3, "ｋJ", 9},
    {6, 4819, 425, "", "水分", 10, 4, "（ｇ）", 9},
    {7, 5244, 425, "蛋白質", "動物性", 10, 4, "", 9},
    {8, 5669, 425, "蛋白質", "植物性", 10, 4, "", 9},
    {9, 6094, 426, "", "脂質", 9, 4, "", 9},
    {10, 6520, 425, "", "炭水化物", 9, 4, "", 9},
    {11, 6945, 425, "", "灰分", 9, 4, "", 9},
    {12, 7370, 567, "無　　機　　質", "ナトリウム", 9, 5, "(mg)", 9},
    {13, 7937, 567, "無　　機　　質", "カリウム", 9, 5, "", 9},
    {14, 8504, 425, "無　　機　　質", "カルシウム", 9, 5, "", 9},
    {15, 8929, 425, "無　　機　　質", "マグネシウム", 8.5, 5, "", 9},
    {16, 9354, 426, "無　　機　　質", "リン", 9, 5, "", 9},
    {17, 9780, 425, "無　　機　　質", "鉄", 9, 5, "", 9},
    {18, 10205, 425, "無　　機　　質", "亜鉛", 9, 5, "", 9},
    {19, 10630, 500, "無　　機　　質", "銅", 9, 5, "", 9},
    {21, 11130, 567, "ビタミンＡ", "レチノール", 9, 6, "（μｇ）", 9},
    {22, 11697, 567, "ビタミンＡ", "カロテン", 9, 6, "", 9},
    {23, 12264, 567, "ビタミンＡ", "レチノール当量", 8.5, 6, "", 9},
    {24, 12831, 425, "", "ビタミンＤ", 9, 6, "", 9},
    {25, 13256, 425, "", "ビタミンＥ", 9, 7, "(ｍｇ)", 8.5},
    {26, 13681, 426, "", "ビタミンＫ", 9, 8, "(μｇ)", 8.5},
    {27, 14107, 425, "", "ビタミンB1", 9, 9, "（ｍｇ）", 9},
    {28, 14532, 425, "", "ビタミンB2", 9, 9, "", 9},
    {29, 14957, 425, "", "ナイアシン", 9, 9, "", 9},
    {30, 15382, 425, "", "ビタミンB6", 9, 9, "", 9},
    {31, 15807, 426, "", "ビタミンB12", 9, 10, "（μｇ）", 9},
    {32, 16233, 425, "", "葉酸", 9, 10, "", 9},
    {33, 16658, 425, "", "パントテン酸", 9, 11, "（ｍｇ）", 9},
    {34, 17083, 425, "", "ビタミンＣ", 9, 11, "", 9},
    {35, 17508, 567, "脂　　肪　　酸", "飽　和", 9, 12, "（ｇ）", 9},
    {36, 18075, 567, "脂　　肪　　酸", "一価不飽和", 9, 12, "", 9},
    {37, 18642, 567, "脂　　肪　　酸", "多価不飽和", 9, 12, "", 9},
    {38, 19209, 425, "", "コレステロール", 9, 13, "(ｍｇ)", 8.5},
    {39, 19634, 425, "食　物　繊　維", "水溶性", 9, 14, "（ｇ）", 9},
    {40, 20059, 426, "食　物　繊　維", "不溶性", 9, 14, "", 9},
    {41, 20485, 425, "食　物　繊　維", "総　量", 9, 14, "", 9},
    {42, 20910, 425, "食　物　繊　維", "食塩相当量", 8.5, 14, "", 9},
    {43, 21335, 992, "", "登録年月日", 8.5, 0, "", 0},
};

// The three header rows stack: 709 + 283 = 992, 992 + 1276 = 2268, and 2268 + 283 = 2551 ends at
// the 2550-high page header.
constexpr int kGroupTop = 709, kGroupHeight = 283;
constexpr int kHeadTop = 992, kHeadHeight = 1276;
constexpr int kUnitTop = 2268, kUnitHeight = 283;

QString u(const char *s) { return QString::fromUtf8(s); }

// Values in the fixed-pitch mincho, whose digits are half an em wide, so
// figures line up in their columns; the name in the proportional one.
QString fieldFont(int field)
{
    // Field 2 is the food name.
    return field == 2 ? kPMincho : kMincho;
}

} // namespace

void Rep_Syokuhin::MeShow(const CompositionSource &source)
{
    auto *rep = report::loaded<Rep_Syokuhin>();
    // The source is kept by the layout, so loadData and fetchData read the rows given here.
    rep->setSource(source);
    report::showPreview(*rep, true);
}

CompositionSource Rep_Syokuhin::sourceFromFoodList()
{
    const FormSyokuhinList11 *list = FormSyokuhinList11::instance();
    // With no open list, an empty source is returned, which prints a header-only page.
    return list ? list->compositionSource() : CompositionSource();
}

void Rep_Syokuhin::initialize()
{
    setCaption(QStringLiteral("食品の登録（成分）"));
    // A3 landscape, print width 23140, margins left 566, right 0, top 566, bottom 0.
    pageSetup() = report::PageSetup::make(QPageSize::A3, QPageLayout::Landscape, 23140, 566, 0, 566, 0);

    // The four header fields come first, then one field per composition column under the names
    // fetchData sets.
    for (const char *f : {"Gun", "Bunrui", "PageNo", "PrintDate"})
        addField(u(f));
    for (const QString &f : compositionFieldNames())
        addField(f);

    report::Band &ph = pageHeader(2550);
    ph.addLabel(QStringLiteral("FTitle"), {0, 0, 22327, 567}, kTitle).font(kGothic, 14.5).center().vcenter();
    ph.addTextBox(QStringLiteral("FBunrui"), {0, 142, 5386, 283}).bind(QStringLiteral("Bunrui")).font(kGothic, 10).left();
    ph.addTextBox(QStringLiteral("FGun"), {0, 425, 5386, 283}).bind(QStringLiteral("Gun")).font(kGothic, 10).left();
    ph.addTextBox(QStringLiteral("FPrintDate"), {20768, 142, 1559, 283})
        .bind(QStringLiteral("PrintDate")).format(QStringLiteral("yyyy/mm/dd")).font(kMincho, 10).right();
    ph.addTextBox(QStringLiteral("FPage"), {20768, 425, 1559, 283})
        .bind(QStringLiteral("PageNo")).format(report::kPageNumberFormat).font(kMincho, 10).right();

    // Headings: group headings over their columns, column headings (written
    // vertically except the name), units under them.
    const int n = int(std::size(kColumns));
    for (int i = 0; i < n; ++i) {
        const Column &c = kColumns[i];
        const QString heading = u(c.heading);
        const QString group = u(c.group);
        // A group heading is drawn only at the first column of a run of equal groups and reaches
        // the right edge of the run's last column. For example, 無機質 runs from the left edge 7370
        // to 10630 + 500 = 11130, a width of 3760.
        if (!group.isEmpty() && (i == 0 || u(kColumns[i - 1].group) != group)) {
            int right = c.left + c.width;
            for (int k = i + 1; k < n && u(kColumns[k].group) == group; ++k)
                right = kColumns[k].left + kColumns[k].width;
            const bool pGothic = group == QStringLiteral("蛋白質");
            addHeading(ph, QStringLiteral("G%1").arg(c.field), {c.left, kGroupTop, right - c.left, kGroupHeight}, group,
                       9, false, pGothic ? kPGothic : kGothic);
        }
        if (!heading.isEmpty()) {
            int width = c.width;
            // Only one column ahead is checked: エネルギー takes 425 + 425 = 850 so that it covers the
            // ｋJ column, whose heading is empty.
            if (i + 1 < n && u(kColumns[i + 1].heading).isEmpty())
                width += kColumns[i + 1].width;
            const bool allBands = c.unitGroup == 0;
            // A column with no group starts its heading in the group row; a unit-less column also
            // runs it through the unit row, down to 2551.
            const int top = group.isEmpty() ? kGroupTop : kHeadTop;
            const int bottom = allBands ? kUnitTop + kUnitHeight : kUnitTop;
            addHeading(ph, QStringLiteral("H%1").arg(c.field), {c.left, top, width, bottom - top}, heading,
                       c.headingSize, heading != QStringLiteral("食　品　名"));
        }
        // Unit cells follow the same run rule on unitGroup; for example, group 4 spans fields 6 to
        // 11, from 4819 to 6945 + 425 = 7370.
        if (c.unitGroup != 0 && (i == 0 || kColumns[i - 1].unitGroup != c.unitGroup)) {
            int right = c.left + c.width;
            for (int k = i + 1; k < n && kColumns[k].unitGroup == c.unitGroup; ++k)
                right = kColumns[k].left + kColumns[k].width;
            // A unit over one narrow column ("(ｍｇ)", "(μｇ)") prints smaller
            // rather than losing its closing bracket.
            addHeading(ph, QStringLiteral("U%1").arg(c.field), {c.left, kUnitTop, right - c.left, kUnitHeight}, u(c.unit),
                       fittingSize(u(c.unit), kPGothic, c.unitSize, right - c.left), false, kPGothic);
        }
    }

    detail().setHeight(300);
    for (const Column &c : kColumns) {
        const QString name = QStringLiteral("Field%1").arg(c.field);
        report::Control &box = detail().addTextBox(name, {c.left, 0, c.width, 283}).bind(name);
        box.font(fieldFont(c.field), c.field == 1 ? 8.5 : 9).vcenter();
        if (c.field == 2)
            box.left();
        else
            box.right();
        // Only the last column, field 43, gets a right edge, which closes the table; every other
        // box takes its right line from its neighbour's left edge.
        box.border(c.field == 43 ? (Qt::LeftEdge | Qt::BottomEdge | Qt::RightEdge) : (Qt::LeftEdge | Qt::BottomEdge));
    }
    pageFooter(360);
}

bool Rep_Syokuhin::loadData(report::Recordset &data, DbError *err)
{
    Q_UNUSED(err);
    // One record per food row of the list; fetchData reads its cells.
    QList<QVariantList> rows;
    // The index is the only column of each record, and fetchData reads it back through currentRow.
    // An empty source gives no records, which emptyData turns into a header-only page.
    for (int i = 0; i < m_source.rows.size(); ++i)
        rows << QVariantList{i};
    data = report::Recordset({QStringLiteral("GridRow")}, rows);
    return true;
}

bool Rep_Syokuhin::reportStart()
{
    // The counter is reset at each run, so a second print starts counting lines from the first
    // page again.
    m_counter.setLimit(kRowsPerPage);
    m_counter.reset();
    return true;
}

void Rep_Syokuhin::fetchData()
{
    const int row = currentRow();
    // value() yields an empty row for an index out of range, and line.value(i) yields an empty
    // text when the line is shorter than the names.
    const QStringList line = compositionLine(m_source.rows.value(row));
    const QStringList names = compositionFieldNames();
    for (int i = 0; i < names.size(); ++i)
        setField(names.at(i), line.value(i));
}

void Rep_Syokuhin::beforePrint(report::Band &band)
{
    if (&band != &detail())
        return;
    // Values shrink to fit their boxes; the name is cut at its box as typed.
    for (const Column &c : kColumns) {
        if (c.field == 2)
            continue;
        const QString name = QStringLiteral("Field%1").arg(c.field);
        band.control(name).size(fittingSize(field(name).toString(), fieldFont(c.field), c.field == 1 ? 8.5 : 9, c.width));
    }
    // The counter advances once per detail line and tells whether a page break follows that line.
    band.setNewPageAfter(m_counter.afterLine());
}

void Rep_Syokuhin::pageStart(report::PageCanvas &page)
{
    setField(QStringLiteral("Bunrui"), bunruiText(m_source.bunrui));
    setField(QStringLiteral("Gun"), gunText(m_source.gun));
    setField(QStringLiteral("PageNo"), pageNoText(page.pageNumber()));
    const QVariant today = field(report::kPrintDateField);
    // If the run gives no valid print date, today's date is printed instead.
    setField(QStringLiteral("PrintDate"), printDateText(today.toDate().isValid() ? today.toDate() : QDate::currentDate()));
}
