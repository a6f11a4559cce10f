/*
 * Prints the record book for keeping cooked food, with blank cells filled in by hand. MeShow
 * passes up to three stamp names to setStampNames, and fetchData copies them into the FldKenin
 * fields that the header's stamp boxes bind. query reads 印刷用給食 with its department, diet kind and
 * meal names, sorted by department, diet kind, date, meal and order. initialize draws the header:
 * title, date, stamp boxes, department and diet kind, and two rows of column headings. A page
 * group breaks the sheet per department, date and diet kind, a meal group rules off each meal, and
 * each detail row holds one dish name followed by empty grid cells.
 */
#include "printing/Rep_SyokuHinHokanKiroku.h"

#include "report/ReportRun.h"

using report::Band;

namespace {

constexpr int kWidth = 10346;

// Boxes of the grid draw their left, top and bottom sides; the rightmost
// column closes the grid on the right. Rules are one step (the thinnest).
constexpr Qt::Edges kOpenRight = Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge;
constexpr int kLastColumn = 9496;

Qt::Edges gridSides(int left)
{
    // Only the column at 9496 also closes on the right; it ends at 9496 + 850 = 10346, the grid
    // width.
    return left == kLastColumn ? kOpenRight | Qt::RightEdge : kOpenRight;
}

// Shared by initialize, which declares and binds these fields, and fetchData, which fills them, so
// all three must use the same names.
const QStringList kKeninFields{QStringLiteral("FldKenin0"), QStringLiteral("FldKenin1"), QStringLiteral("FldKenin2")};

} // namespace

void Rep_SyokuHinHokanKiroku::setStampNames(const QStringList &names)
{
    // value(i) gives an empty string for a missing entry, so fewer than three names leave stamp
    // boxes blank. Names past the third are ignored.
    for (int i = 0; i < 3; ++i)
        m_kenin[i] = names.value(i);
}

void Rep_SyokuHinHokanKiroku::MeShow(const QStringList &stampNames)
{
    auto *rep = report::loaded<Rep_SyokuHinHokanKiroku>();
    rep->setStampNames(stampNames);
    report::showPreview(*rep);
}

report::Query Rep_SyokuHinHokanKiroku::query()
{
    return {QStringLiteral(
                "SELECT 印刷用給食.部門ID AS 部門ID, 印刷用給食.種ID AS 種ID, 印刷用給食.月日 AS 月日, "
                "印刷用給食.食ID AS 食ID, 印刷用給食.順番 AS 順番, 印刷用給食.献立名 AS 献立名, "
                "食種.食種名 AS 食種名, 部門マスター.部門名 AS 部門名, 食事名.食事名 AS 食事名 "
                "FROM 印刷用給食 "
                "LEFT JOIN 食種 ON 印刷用給食.種ID = 食種.種ID AND 印刷用給食.部門ID = 食種.部門ID "
                "LEFT JOIN 部門マスター ON 印刷用給食.部門ID = 部門マスター.部門ID "
                "LEFT JOIN 食事名 ON 印刷用給食.食ID = 食事名.食ID "
                "ORDER BY 印刷用給食.部門ID, 印刷用給食.種ID, 印刷用給食.月日, 印刷用給食.食ID, 印刷用給食.順番"),
            {}};
}

void Rep_SyokuHinHokanKiroku::initialize()
{
    setSheetName(QStringLiteral("調理後食品保管時の記録簿"));
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Portrait, 10667, 566, 737, 1133, 0);
    for (const QString &f : kKeninFields)
        addField(f);

    Band &ph = pageHeader(2280);
    ph.addTextBox(QStringLiteral("FTitle"), {0, 0, kWidth, 567})
        .text(QStringLiteral("調理後食品保管時の記録簿")).size(16).bold().center().vcenter();
    addPrintDateAndPage(ph, 8787);
    ph.addTextBox(QStringLiteral("Field7"), {0, 567, kWidth, 283})
        .bind(QStringLiteral("月日")).format(QStringLiteral("yyyy年 mm月 dd日  （aaa）")).size(11).vcenter();

    // The stamp names over three empty stamp boxes.
    const struct { int left, width; } stamps[] = {{7228, 992}, {8220, 1134}, {9354, 992}};
    // The stamp columns abut: 7228+992 = 8220, 8220+1134 = 9354, 9354+992 = 10346.
    for (int i = 0; i < 3; ++i) {
        ph.addTextBox(QStringLiteral("FKenin%1").arg(i), {stamps[i].left, 567, stamps[i].width, 283})
            .bind(kKeninFields[i]).mincho().size(9).center().vcenter().border();
        // Each empty bordered label, 709 high under its name, is the space left for a stamp.
        ph.addLabel(QStringLiteral("Label%1").arg(i + 1), {stamps[i].left, 850, stamps[i].width, 709}, QString()).border();
    }

    ph.addTextBox(QStringLiteral("Field6"), {0, 1276, 3402, 283})
        .bind(QStringLiteral("部門名")).format(QStringLiteral("\"部門 ： 【\" &&&&&&&&&&&&&&& \"】\"")).mincho().vcenter();
    ph.addTextBox(QStringLiteral("Field8"), {3543, 1276, 2410, 283})
        .bind(QStringLiteral("食種名")).format(QStringLiteral("\"食種 ： 【\" &&&&&&&&&&&& \"】\"")).mincho().vcenter();

    // Column headings: a heading without a second row spans both rows.
    struct Heading { int left, width; const char *text; };
    // Height 567 covers both heading rows, from 1701 to 2268.
    const Heading spanning[] = {{0, 2551, "献　　立　　名"}, {9496, 850, "担当者"}};
    for (const Heading &h : spanning)
        ph.addLabel(QStringLiteral("LHead%1").arg(h.left), {h.left, 1701, h.width, 567}, QString::fromUtf8(h.text))
            .size(10).center().vcenter().border(gridSides(h.left));
    const Heading upper[] = {{2551, 1984, "調　　　理"}, {4535, 2126, "中心温度（℃）"}, {6661, 2835, "温冷蔵庫"}};
    for (const Heading &h : upper)
        ph.addLabel(QStringLiteral("LHead%1").arg(h.left), {h.left, 1701, h.width, 283}, QString::fromUtf8(h.text))
            .size(10).center().vcenter().border(gridSides(h.left));
    const Heading lower[] = {{2551, 992, "開始時刻"}, {3543, 992, "終了時刻"}, {4535, 709, "１点"},
                             {5244, 709, "２点"},     {5953, 708, "３点"},     {6661, 950, "温度"},
                             {7600, 950, "搬入時刻"}, {8560, 980, "搬出時刻"}};
    for (const Heading &h : lower)
        ph.addLabel(QStringLiteral("LSub%1").arg(h.left), {h.left, 1984, h.width, 284}, QString::fromUtf8(h.text))
            .size(9).center().vcenter().border(gridSides(h.left));
    // These x values are the inner edges of the lower headings. They are drawn as lines in the
    // lower row only, and again in each detail row.
    const int dividers[] = {3543, 5244, 5953, 7600, 8560};
    for (int x : dividers)
        ph.addLine(QStringLiteral("LHeadRule%1").arg(x), {x, 1984}, {x, 2268}, 1);

    report::Group &page = addGroup(QStringLiteral("PageGroup"));
    // The three values are compared together, so a change in any one of them starts a new sheet;
    // their order here may differ from the ORDER BY.
    page.keyFunction([this] {
        return QVariantList{value(QStringLiteral("部門ID")), value(QStringLiteral("月日")), value(QStringLiteral("種ID"))};
    });
    page.header().setHeight(0);
    page.footer().setHeight(165);
    page.footer().addLabel(QStringLiteral("LBar"), {0, 0, kWidth, 142}, QString());
    // Each department, date and diet kind ends its sheet after the footer.
    page.footer().setNewPageAfter(true);

    report::Group &meal = addGroup(QStringLiteral("GroupHeader1"));
    meal.keyColumns({QStringLiteral("食ID")});
    meal.header().setHeight(0);
    // The footer is only 8 high and holds a single rule at its top, so a line is drawn under the
    // last row of each meal.
    meal.footer().setHeight(8);
    meal.footer().addLine(QStringLiteral("LMealRule"), {0, 0}, {kWidth, 0}, 1);

    // The boxes are as high as the band, so each row's bottom side meets the
    // next row's top rule and the rule under the meal.
    Band &d = detail();
    d.setHeight(420);
    d.addTextBox(QStringLiteral("Field1"), {0, 0, 2551, 420}).bind(QStringLiteral("献立名")).size(10).vcenter().border(kOpenRight);
    const struct { int left, width; } cells[] = {{2551, 992}, {3543, 992}, {4535, 709}, {5244, 709}, {5953, 708},
                                                 {6661, 993}, {7600, 992}, {8560, 850}, {9496, 850}};
    for (const auto &c : cells)
        d.addLabel(QStringLiteral("LCell%1").arg(c.left), {c.left, 0, c.width, 420}, QString()).border(gridSides(c.left));
    // Each row draws its own rule at its top. The last row of a meal is closed by the meal
    // footer's rule.
    d.addLine(QStringLiteral("LRowRule"), {0, 0}, {kWidth, 0}, 1);
    for (int x : dividers)
        d.addLine(QStringLiteral("LRowDivider%1").arg(x), {x, 0}, {x, 420}, 1);
}

void Rep_SyokuHinHokanKiroku::fetchData()
{
    // Fills the stamp-name fields from the names stored by setStampNames.
    for (int i = 0; i < 3; ++i)
        setField(kKeninFields[i], m_kenin[i]);
}
