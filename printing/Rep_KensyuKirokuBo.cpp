/*
 * Prints the receiving record from the order lines, sorted by department, day and order. The page
 * group keys on department and day, and its footer starts a new page, so each day of a department
 * begins a fresh sheet. `fetchData` counts each record's place within its day, and `beforePrint`
 * shows the detail band's closing line on the last row that fits a page. `reportStart` resets that
 * count, so every run starts fresh.
 */
#include "printing/Rep_KensyuKirokuBo.h"

#include "report/ReportRun.h"

using report::Band;

namespace {

const QString kPGothic = QStringLiteral("BIZ UDPGothic");
// The header height is used both for the page header band and in `rowsPerPage`, so the row count
// follows any change to it.
constexpr int kHeaderHeight = 1570;
constexpr int kRowHeight = 510;
constexpr int kCaptionTop = 992;
constexpr int kCaptionHeight = 567;
constexpr int kTableWidth = 10346;

// A column with a null caption gets a boxed two-line caption instead of a single label.
struct Column {
    const char *name;
    int x;
    int width;
    const char *caption;
};
// The table's columns (row cells of the expiry column are 855 wide at 3825).
const Column kColumns[] = {
    {"Label10", 0, 2693, "品　　名"},
    {"Label11", 2693, 1134, "搬入時刻"},
    {"Label12", 3827, 850, nullptr},
    {"Label13", 4677, 851, "鮮　度"},
    {"Label14", 5528, 850, nullptr},
    {"Label15", 6378, 850, "包　装"},
    {"Label16", 7228, 851, "異　物"},
    {"Label17", 8079, 850, "備　考"},
    {"Label18", 8929, 1417, "担　当　者"},
};
constexpr int kColumnCount = int(std::size(kColumns));

} // namespace

bool Rep_KensyuKirokuBo::MeShow()
{
    return report::showPreview(*report::loaded<Rep_KensyuKirokuBo>());
}

// pageSetup() is called through a const_cast because the accessor used here is non-const. The rows
// are the paper height minus both margins and the header, divided by the row height and rounded
// down.
int Rep_KensyuKirokuBo::rowsPerPage() const
{
    auto *self = const_cast<Rep_KensyuKirokuBo *>(this);
    const report::PageSetup &s = self->pageSetup();
    return (s.paperTwips().height() - s.top - s.bottom - kHeaderHeight) / kRowHeight;
}

report::Query Rep_KensyuKirokuBo::query()
{
    // There are no parameters. The left joins keep order lines whose department or food is
    // missing; their names then print empty.
    return {QStringLiteral(
                "SELECT 発注.部門ID AS 部門ID, 発注.月日 AS 月日, 発注.順番 AS 順番, 発注.食品ID AS 食品ID, "
                "部門マスター.部門名 AS 部門名, 食品.食品名 AS 食品名 "
                "FROM (発注 LEFT JOIN 部門マスター ON 発注.部門ID = 部門マスター.部門ID) "
                "LEFT JOIN 食品 ON 発注.食品ID = 食品.食品ID "
                "ORDER BY 発注.部門ID, 発注.月日, 発注.順番"),
            {}};
}

void Rep_KensyuKirokuBo::initialize()
{
    setCaption(QStringLiteral("検収記録簿印刷"));
    pageSetup() = report::PageSetup::a4Portrait();

    Band &ph = pageHeader(kHeaderHeight);
    ph.addLabel(QStringLiteral("FTitle"), {0, 0, kTableWidth, 500}, QStringLiteral("検　収　の　記　録　簿"))
        .size(14.5).center().vcenter();
    addPrintDateAndPage(ph, 8787);
    ph.addTextBox(QStringLiteral("Field6"), {0, 570, 6210, 345})
        .bind(QStringLiteral("部門名"))
        .format(QStringLiteral("\"部門 ： 【\" &&&&&&&&&&&&&&& \"】\""))
        .font(kPGothic, 9).vcenter();
    ph.addTextBox(QStringLiteral("Field7"), {8362, 567, 1984, 350})
        .bind(QStringLiteral("月日")).format(QStringLiteral("yyyy年 m月 d日分")).center().vcenter().border();
    for (int i = 0; i < kColumnCount; ++i) {
        const Column &c = kColumns[i];
        // Every caption cell draws its top, left and bottom edges, and only the last also draws
        // its right. Adjacent cells therefore share a single vertical line.
        Qt::Edges edges = Qt::TopEdge | Qt::LeftEdge | Qt::BottomEdge;
        if (i == kColumnCount - 1)
            edges |= Qt::RightEdge;
        const QRect cell(c.x, kCaptionTop, c.width, kCaptionHeight);
        if (c.caption) {
            ph.addLabel(QString::fromLatin1(c.name), cell, QString::fromUtf8(c.caption)).center().vcenter().border(edges);
            continue;
        }
        // Two lines in one boxed cell, the lower one in the proportional font.
        const bool expiry = i == 2;
        ph.addLabel(QString::fromLatin1(c.name), cell, QString()).border(edges);
        ph.addLabel(QString::fromLatin1(c.name) + QStringLiteral("a"), {c.x, kCaptionTop + 40, c.width, 240},
                    expiry ? QStringLiteral("期　限") : QStringLiteral("品温度"))
            .font(kPGothic, 9).center().vcenter();
        ph.addLabel(QString::fromLatin1(c.name) + QStringLiteral("b"), {c.x, kCaptionTop + 290, c.width, 240},
                    expiry ? QStringLiteral("表　示") : QStringLiteral("℃"))
            .font(kPGothic, 9).center().vcenter();
    }

    report::Group &page = addGroup(QStringLiteral("PageGroup"));
    // When the department or day changes, the group ends. Its footer draws the top rule that
    // closes the day, then starts a new page.
    page.keyFunction([this] { return QVariantList{value(QStringLiteral("部門ID")), value(QStringLiteral("月日"))}; });
    page.header().setHeight(0);
    Band &foot = page.footer();
    foot.setHeight(165);
    foot.addLabel(QStringLiteral("Label55"), {0, 0, kTableWidth, 142}, QString()).border(Qt::TopEdge);
    foot.setNewPageAfter(true);

    Band &d = detail();
    d.setHeight(kRowHeight);
    for (int i = 0; i < kColumnCount; ++i) {
        const Column &c = kColumns[i];
        int x = c.x;
        int w = c.width;
        if (i == 2) {
            x = 3825;
            w = 855;
        }
        Qt::Edges edges = Qt::LeftEdge;
        if (i == kColumnCount - 1)
            edges |= Qt::RightEdge;
        // Only the first column is bound to the food name; the other cells stay empty for writing
        // by hand.
        auto &cell = d.addTextBox(i == 0 ? QStringLiteral("Field1") : QStringLiteral("Cell%1").arg(i),
                                  {x, 0, w, kRowHeight})
                         .border(edges).vcenter();
        if (i == 0)
            cell.bind(QStringLiteral("食品名"));
    }
    // Every row draws a thickness-2 rule at its top. The bottom line starts hidden and is switched
    // on per row by `beforePrint`.
    d.addLine(QStringLiteral("Line1"), {0, 0}, {kTableWidth, 0}, 2);
    d.addLine(QStringLiteral("LineDeteilEnd"), {0, kRowHeight}, {10320, kRowHeight}, 1).visible(false);
}

bool Rep_KensyuKirokuBo::reportStart()
{
    m_rowOfDay = 0;
    m_closing = false;
    m_dayKey.clear();
    m_started = false;
    return true;
}

void Rep_KensyuKirokuBo::fetchData()
{
    // Every day of a department starts a page and every page holds the same
    // number of rows, so a row's place on its page follows from its place in
    // the day: the last row that fits a page gets the closing rule.
    const QVariantList key{value(QStringLiteral("部門ID")), value(QStringLiteral("月日"))};
    // The first record, or any change of department or day, restarts the count at 0.
    if (!m_started || key != m_dayKey)
        m_rowOfDay = 0;
    else
        ++m_rowOfDay;
    m_started = true;
    m_dayKey = key;
    const int perPage = rowsPerPage();
    // The perPage > 0 check avoids a modulo by zero. With 27 rows per page, rows 26, 53 and so on
    // of a day get the closing line.
    m_closing = perPage > 0 && m_rowOfDay % perPage == perPage - 1;
}

void Rep_KensyuKirokuBo::beforePrint(Band &band)
{
    // Bands are matched by name; only the detail band carries LineDeteilEnd.
    if (band.name() == detail().name())
        band.control(QStringLiteral("LineDeteilEnd")).visible(m_closing);
}
