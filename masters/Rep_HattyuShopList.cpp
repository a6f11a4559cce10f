/*
 * Lays out and previews the list of order shops. The query reads every row of 商店マスター ordered by
 * 商店ID, and the layout binds its boxes to the columns of those rows. initialize builds a page
 * header with the title, print date and page, seven column captions and two rules. The detail band
 * holds two text lines per shop between the same seven column edges.
 */
#include "masters/Rep_HattyuShopList.h"

#include "report/ReportRun.h"

using report::Band;

namespace {
// Columns of the sheet (left edge, width), from the left margin.
constexpr int kX[] = {0, 1000, 5000, 7400, 9600, 10800, 12400};
// Each left edge plus its width is the next left edge; the last column ends at 12400 + 2966 =
// 15366, the print width given to the page setup.
constexpr int kW[] = {1000, 4000, 2400, 2200, 1200, 1600, 2966};
// Height of one text line; a detail row holds two of them.
constexpr int kLine = 270;
} // namespace

bool Rep_HattyuShopList::MeShow(bool modal)
{
    return report::showPreview(*report::loaded<Rep_HattyuShopList>(), modal);
}

QString Rep_HattyuShopList::sql()
{
    return QStringLiteral("SELECT 商店マスター.* FROM 商店マスター ORDER BY 商店マスター.商店ID");
}

report::Query Rep_HattyuShopList::query()
{
    // The query takes no parameters and is sql() as it stands.
    return {sql(), {}};
}

void Rep_HattyuShopList::initialize()
{
    setCaption(QStringLiteral("発注商店一覧表印刷"));
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Landscape, 15366, 566, 737, 1133, 0);

    Band &ph = pageHeader(1500);
    ph.addLabel(QStringLiteral("LTitle"), {4183, 150, 7000, 500}, QStringLiteral("発　注　先　商　店　一　覧　表"))
        .size(18).bold().center();
    // The date and page block starts 1500 short of the right edge, so it ends at the print width.
    addPrintDateAndPage(ph, 15366 - 1500, 200);
    const char *captions[] = {"商店ID", "商　　店　　名", "銀行名", "支店名", "口座種別", "口座番号",
                              "口　　座　　名　　義"};
    // The seven captions pair by index with the seven entries of kX and kW, so all three must keep
    // the same length.
    for (int c = 0; c < 7; ++c)
        ph.addLabel(QStringLiteral("LCaption%1").arg(c + 1), {kX[c], 1100, kW[c], 340},
                    QString::fromUtf8(captions[c]))
            .size(9).center().vcenter();
    ph.addLine(QStringLiteral("LHeadTop"), {0, 1080}, {15366, 1080}, 2);
    ph.addLine(QStringLiteral("LHeadBottom"), {0, 1460}, {15366, 1460}, 1);

    Band &d = detail();
    // Two lines of 270 plus 60, that is 600, leaving room for the closing rule at 570.
    d.setHeight(2 * kLine + 60);
    const int h = 2 * kLine;
    // The ID spans both lines and is narrowed by 200, so the right-aligned number stands clear of
    // the name column.
    d.addTextBox(QStringLiteral("F商店ID"), {kX[0], 0, kW[0] - 200, h})
        .bind(QStringLiteral("商店マスター.商店ID")).size(10).right().vcenter();
    d.addTextBox(QStringLiteral("F商店よみ"), {kX[1] + 60, 0, kW[1] - 60, kLine})
        .bind(QStringLiteral("商店よみ")).size(8).vcenter();
    d.addTextBox(QStringLiteral("F商店名"), {kX[1] + 60, kLine, kW[1] - 60, kLine})
        .bind(QStringLiteral("商店名")).size(10).vcenter();
    const char *fields[] = {"振込銀行名", "振込支店名", "口座種別", "口座番号", "振込名義"};
    // Columns 2 to 6 take fields[c - 2]; each box is named "F" plus the column it binds to.
    for (int c = 2; c < 7; ++c)
        d.addTextBox(QStringLiteral("F%1").arg(QString::fromUtf8(fields[c - 2])), {kX[c] + 60, 0, kW[c] - 60, h})
            .bind(QString::fromUtf8(fields[c - 2])).size(10).vcenter();
    d.addLine(QStringLiteral("LDetail"), {0, h + 30}, {15366, h + 30}, 1);
}
