/*
 * Builds three landscape A4 reports of tables and registers them by report file name.
 * AgeTableSheet lays out a page header, a Block group, a Section group whose header carries the
 * column headings (name, unit, one column per age group, an optional total) and a detail row. A
 * subclass supplies rows through loadRows, and loadData turns them into a Recordset whose column
 * names match the bound fields. Rep_HyojunSettei lists each nutrient per 部門 for men, then women,
 * and Rep_KajuHeikin lists head counts with a total per 部門 and 食種. Rep_EiyoKijun lays out its own
 * flat table and supplies a query instead of rows.
 */
#include "standards/AgeTableSheet.h"

#include "standards/TargetTables.h"

#include "base/Format.h"
#include "db/Database.h"

namespace standards {

namespace {
// The detail and heading columns are laid left to right in this order (name, unit, the age groups,
// total), all in the same units as kPrintWidth.
constexpr int kNameWidth = 1500;
constexpr int kUnitWidth = 600;
constexpr int kAgeWidth = 500;
constexpr int kTotalWidth = 600;
constexpr int kRowHeight = 270;
// The print width; the date and page number are placed 1500 short of its right end.
constexpr int kPrintWidth = 15600;

report::PageSetup landscape()
{
    // Only the print width is named here; the four following numbers are passed to PageSetup::make
    // as given.
    report::PageSetup s = report::PageSetup::make(QPageSize::A4, QPageLayout::Landscape, kPrintWidth, 566, 566, 570, 0);
    // The caller switches the paper ("A4横") around the print.
    s.paperFromPrinterSettings = true;
    return s;
}

void addPageHeader(report::Layout &, report::Band &ph, const QString &title)
{
    ph.addLabel(QStringLiteral("LTitle"), {1800, 0, 12000, 450}, title).size(16).bold().center();
}

// A0 to A25 name the age-group value columns, shared by the detail bindings and the Recordset
// columns in loadData.
QString column(int i)
{
    return QStringLiteral("A%1").arg(i);
}
} // namespace

// withTotal adds the 合計 heading and a total cell; pagePerBlock starts a new page after each
// block's footer.
AgeTableSheet::AgeTableSheet(const QString &title, const QString &nameHeading, const QString &unitHeading,
                             bool withTotal, bool pagePerBlock)
    : m_title(title), m_nameHeading(nameHeading), m_unitHeading(unitHeading), m_withTotal(withTotal),
      m_pagePerBlock(pagePerBlock)
{
}

void AgeTableSheet::initialize()
{
    setCaption(m_title);
    pageSetup() = landscape();
    report::Band &ph = pageHeader(700);
    addPageHeader(*this, ph, m_title);
    addPrintDateAndPage(ph, kPrintWidth - 1500);

    // A block is keyed by BlockKey alone, a section by BlockKey and Section together, so a new
    // block also starts a new section even when the section text is the same.
    report::Group &block = addGroup(QStringLiteral("Block")).keyColumns({QStringLiteral("BlockKey")});
    block.header().setHeight(420);
    block.header().addTextBox(QStringLiteral("FBlock"), {0, 60, 10000, 330}).bind(QStringLiteral("BlockCaption")).size(11).bold();
    block.footer().setHeight(150);
    block.footer().setNewPageAfter(m_pagePerBlock);

    report::Group &section = addGroup(QStringLiteral("Section"))
                                 .keyColumns({QStringLiteral("BlockKey"), QStringLiteral("Section")})
                                 .repeatHeader();
    report::Band &sh = section.header();
    sh.setHeight(580);
    sh.addTextBox(QStringLiteral("FSection"), {0, 0, 3000, 280}).bind(QStringLiteral("Section")).size(9).bold();
    const int top = 280, h = 300;
    const auto all = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    sh.addLabel(QStringLiteral("HName"), {0, top, kNameWidth, h}, m_nameHeading).size(7.5).center().vcenter().border(all);
    sh.addLabel(QStringLiteral("HUnit"), {kNameWidth, top, kUnitWidth, h}, m_unitHeading).size(7.5).center().vcenter().border(all);
    // After the age loop, x is the left edge of the total column: 1500 + 600 + 26 × 500 = 15100
    // for the 26 groups.
    int x = kNameWidth + kUnitWidth;
    for (int i = 0; i < kAgeGroupCount; ++i, x += kAgeWidth)
        sh.addLabel(QStringLiteral("HAge%1").arg(i), {x, top, kAgeWidth, h}, ageLabel(i)).size(6).center().vcenter().border(all);
    if (m_withTotal)
        sh.addLabel(QStringLiteral("HTotal"), {x, top, kTotalWidth, h}, QStringLiteral("合計")).size(7.5).center().vcenter().border(all);

    detail().setHeight(kRowHeight);
    detail().addTextBox(QStringLiteral("FName"), {0, 0, kNameWidth, kRowHeight}).bind(QStringLiteral("Name")).size(7.5).vcenter().border(all);
    detail().addTextBox(QStringLiteral("FUnit"), {kNameWidth, 0, kUnitWidth, kRowHeight}).bind(QStringLiteral("Unit")).size(7.5).center().vcenter().border(all);
    x = kNameWidth + kUnitWidth;
    for (int i = 0; i < kAgeGroupCount; ++i, x += kAgeWidth)
        detail().addTextBox(QStringLiteral("FAge%1").arg(i), {x, 0, kAgeWidth, kRowHeight}).bind(column(i)).size(7.5).mincho().right().vcenter().border(all);
    if (m_withTotal)
        detail().addTextBox(QStringLiteral("FTotal"), {x, 0, kTotalWidth, kRowHeight}).bind(QStringLiteral("Total")).size(7.5).mincho().right().vcenter().border(all);
}

bool AgeTableSheet::loadData(report::Recordset &data, DbError *err)
{
    QList<Row> rows;
    if (!loadRows(&rows, err))
        return false;
    // The six fixed columns come first and then A0 to A25; each row's values below follow exactly
    // this order. Total is always present, even when no cell shows it.
    QStringList columns{QStringLiteral("BlockKey"), QStringLiteral("BlockCaption"), QStringLiteral("Section"),
                        QStringLiteral("Name"), QStringLiteral("Unit"), QStringLiteral("Total")};
    for (int i = 0; i < kAgeGroupCount; ++i)
        columns << column(i);
    QList<QVariantList> values;
    for (const Row &r : rows) {
        QVariantList v{r.blockKey, r.blockCaption, r.section, r.name, r.unit, r.total};
        for (const QString &s : r.values)
            v << s;
        values << v;
    }
    data = report::Recordset(columns, values);
    return true;
}

// ---------------------------------------------------------------------------

Rep_HyojunSettei::Rep_HyojunSettei()
    : AgeTableSheet(QStringLiteral("標準食料構成栄養量設定表"), QStringLiteral("栄養素"), QStringLiteral("単位"), false, true)
{
}

// Rows arrive sorted by 部門, 印刷順 and 栄養ID; within each 部門 the men's rows are buffered apart from
// the women's and flushed as all men's rows first, then all women's.
bool Rep_HyojunSettei::loadRows(QList<Row> *rows, DbError *err)
{
    auto q = db::select(QStringLiteral("SELECT d.部門ID AS bumon, d.部門名 AS name, s.* FROM 標準食料構成設定 s "
                                       "JOIN 部門マスター d ON d.部門ID = s.部門ID "
                                       "ORDER BY d.部門ID, s.印刷順, s.栄養ID"),
                        {}, err);
    if (!q)
        return false;
    QList<Row> men, women;
    QVariant block;
    // Flushed at each change of 部門 and once more after the last row.
    auto flush = [&] {
        *rows += men;
        *rows += women;
        men.clear();
        women.clear();
    };
    while (q->next()) {
        const QVariant bumon = q->value(QStringLiteral("bumon"));
        // On the first row block is still an empty QVariant, so the flush moves nothing.
        if (bumon != block)
            flush();
        block = bumon;
        const int pos = listPositionOf(q->value(QStringLiteral("栄養ID")).toInt());
        // A nutrient outside the requirement list is skipped, though the block key above has
        // already moved on.
        if (pos < 0)
            continue;
        const RequirementNutrient &n = requirementNutrients()[pos];
        for (Sex sex : {Sex::Male, Sex::Female}) {
            Row r;
            r.blockKey = bumon;
            r.blockCaption = QStringLiteral("部門 ： 【%1】").arg(q->value(QStringLiteral("name")).toString());
            r.section = sex == Sex::Male ? QStringLiteral("男性") : QStringLiteral("女性");
            r.name = n.name;
            r.unit = n.unit;
            for (int i = 0; i < kAgeGroupCount; ++i) {
                const QVariant v = q->value(ageColumn(sex, i));
                // A Null value prints as 0 in the nutrient's own format.
                r.values[i] = Format(v.isNull() ? QVariant(0.0) : v, n.format);
            }
            (sex == Sex::Male ? men : women) << r;
        }
    }
    flush();
    return true;
}

// ---------------------------------------------------------------------------

Rep_KajuHeikin::Rep_KajuHeikin()
    : AgeTableSheet(QStringLiteral("荷重平均栄養所要量　人数表"), QStringLiteral("性別"), QStringLiteral("単位"), true, false)
{
}

bool Rep_KajuHeikin::loadRows(QList<Row> *rows, DbError *err)
{
    auto q = db::select(QStringLiteral("SELECT h.*, d.部門名 AS bumonName, s.食種名 AS syuName FROM 荷重平均栄養量 h "
                                       "LEFT JOIN 部門マスター d ON d.部門ID = h.部門ID "
                                       "LEFT JOIN 食種 s ON s.部門ID = h.部門ID AND s.種ID = h.食種ID "
                                       "ORDER BY h.部門ID, h.食種ID"),
                        {}, err);
    if (!q)
        return false;
    while (q->next()) {
        // 部門ID and 食種ID joined by a slash, as in "2/5", so each diet kind forms its own block; the
        // LEFT JOINs leave a missing master name as empty text.
        const QString key = q->value(QStringLiteral("部門ID")).toString() + QLatin1Char('/')
            + q->value(QStringLiteral("食種ID")).toString();
        for (Sex sex : {Sex::Male, Sex::Female}) {
            Row r;
            r.blockKey = key;
            r.blockCaption = QStringLiteral("部門 ： 【%1】　　食種 ： 【%2】")
                                 .arg(q->value(QStringLiteral("bumonName")).toString(),
                                      q->value(QStringLiteral("syuName")).toString());
            r.name = sex == Sex::Male ? QStringLiteral("男性") : QStringLiteral("女性");
            r.unit = QStringLiteral("人");
            qint64 total = 0;
            for (int i = 0; i < kAgeGroupCount; ++i) {
                const qint64 c = q->value(ageColumn(sex, i)).toLongLong(); // Null counts as 0
                total += c;
                r.values[i] = QString::number(c);
            }
            // The total is the sum of the 26 counts, kept in 64 bits.
            r.total = QString::number(total);
            *rows << r;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------

void Rep_EiyoKijun::initialize()
{
    const QString title = QStringLiteral("栄養基準量一覧表");
    setCaption(title);
    pageSetup() = landscape();
    // A taller page header, because it carries the column headings itself: this sheet has no
    // groups.
    report::Band &ph = pageHeader(1260);
    addPageHeader(*this, ph, title);
    addPrintDateAndPage(ph, kPrintWidth - 1500);

    const auto all = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    constexpr int bumonW = 1560, syuW = 1260, valueW = 670, top = 660, h = 300;
    // 部門 and 食種 span both heading rows; each value column has its caption in the upper row and its
    // unit in the lower one.
    ph.addLabel(QStringLiteral("HBumon"), {0, top, bumonW, 2 * h}, QStringLiteral("部門")).size(7.5).center().vcenter().border(all);
    ph.addLabel(QStringLiteral("HSyokusyu"), {bumonW, top, syuW, 2 * h}, QStringLiteral("食種")).size(7.5).center().vcenter().border(all);
    detail().setHeight(kRowHeight);
    detail().addTextBox(QStringLiteral("FBumon"), {0, 0, bumonW, kRowHeight}).bind(QStringLiteral("部門名")).size(7.5).vcenter().border(all);
    detail().addTextBox(QStringLiteral("FSyokusyu"), {bumonW, 0, syuW, kRowHeight}).bind(QStringLiteral("食種名")).size(7.5).vcenter().border(all);
    int x = bumonW + syuW;
    const auto &table = targetColumns();
    // One column per target box, taking its caption, unit, bound column and format from
    // targetColumns.
    for (int k = 0; k < kTargetBoxCount; ++k, x += valueW) {
        ph.addLabel(QStringLiteral("HCaption%1").arg(k), {x, top, valueW, h}, table[k].caption).size(5).center().vcenter().border(all);
        ph.addLabel(QStringLiteral("HUnit%1").arg(k), {x, top + h, valueW, h}, table[k].unit).size(6).center().vcenter().border(all);
        detail().addTextBox(QStringLiteral("FValue%1").arg(k), {x, 0, valueW, kRowHeight})
            .bind(table[k].column).format(table[k].format).size(7.5).mincho().right().vcenter().border(all);
    }
}

report::Query Rep_EiyoKijun::query()
{
    // Each target column is quoted and prefixed with the table alias, so the select matches the
    // detail bindings by name.
    QStringList cols;
    for (const TargetColumn &c : targetColumns())
        cols << QStringLiteral("k.") + db::quoteIdentifier(c.column);
    // ifnull turns a missing 部門 or 食種 master row into an empty name; the rows follow 部門ID, then
    // 食種ID, and the query takes no parameters.
    return {QStringLiteral("SELECT ifnull(d.部門名, '') AS 部門名, ifnull(s.食種名, '') AS 食種名, %1 FROM 基準栄養量 k "
                           "LEFT JOIN 部門マスター d ON d.部門ID = k.部門ID "
                           "LEFT JOIN 食種 s ON s.部門ID = k.部門ID AND s.種ID = k.食種ID "
                           "ORDER BY k.部門ID, k.食種ID")
                .arg(cols.join(QStringLiteral(", "))),
            {}};
}

void registerStandardsReportFiles()
{
    // Each sheet class is made available under its report file name.
    report::registerReportFile<Rep_HyojunSettei>(QStringLiteral("標準食料構成設定.rpt"));
    report::registerReportFile<Rep_EiyoKijun>(QStringLiteral("栄養基準量.rpt"));
    report::registerReportFile<Rep_KajuHeikin>(QStringLiteral("荷重平均栄養所要量.rpt"));
}

} // namespace standards
