/*
 * Lays out and previews the list of food groups. The query joins each food group to its class and
 * twice to 商店マスター, once per standard shop, ordered by class and then by group code. initialize
 * groups the detail lines on 食品群.分類ID, so the class name prints once in the group header and a
 * rule in the footer closes each class. The detail boxes bind to the aliased shop names, so each
 * box reads its own join.
 */
#include "masters/Rep_SyokuHinGun.h"

#include "report/ReportRun.h"

using report::Band;

namespace {
// Columns of the sheet (left edge, width), from the left margin.
constexpr int kX[] = {0, 1900, 2900, 5600, 6600, 8635};
constexpr int kW[] = {1900, 1000, 2700, 1000, 2030, 2030};
// Height of the class header and of each detail line.
constexpr int kRow = 300;
} // namespace

bool Rep_SyokuHinGun::MeShow(qint16 arg, bool modal)
{
    auto *rep = report::loaded<Rep_SyokuHinGun>();
    // Stored before the preview opens, so the run sees the caller's number.
    rep->m_arg = arg;
    return report::showPreview(*rep, modal);
}

// The LEFT JOINs keep a group whose class or shops are missing; the names from the absent side
// come out null and print blank.
QString Rep_SyokuHinGun::sql()
{
    // Both shops are named 商店名: each gets its table's name as its own.
    return QStringLiteral(
        "SELECT 食品群.分類ID, 食品群.群コード, 食品群.食品群名, 食品群.順, 食品分類.分類名, "
        "商店マスター.商店名 AS \"商店マスター.商店名\", 商店マスター_1.商店名 AS \"商店マスター_1.商店名\" "
        "FROM ((食品群 LEFT JOIN 食品分類 ON 食品群.分類ID = 食品分類.分類ID) "
        "LEFT JOIN 商店マスター ON 食品群.商店1ID = 商店マスター.商店ID) "
        "LEFT JOIN 商店マスター AS 商店マスター_1 ON 食品群.商店2ID = 商店マスター_1.商店ID "
        "ORDER BY 食品群.分類ID, 食品群.群コード");
}

report::Query Rep_SyokuHinGun::query()
{
    return {sql(), {}};
}

void Rep_SyokuHinGun::initialize()
{
    // No window caption of its own.
    setSheetName(QStringLiteral("食品群の設定"));
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Portrait, 10667, 566, 737, 1133, 0);

    Band &ph = pageHeader(1500);
    ph.addLabel(QStringLiteral("LTitle"), {2300, 150, 6000, 500}, QStringLiteral("食　品　群　の　設　定"))
        .size(18).bold().center();
    addPrintDateAndPage(ph, 10667 - 1500, 200);
    const char *captions[] = {"食品分類", "群コード", "食　品　群　名", "印刷順番",
                              "食品群別発注標準商店１", "食品群別発注標準商店２"};
    for (int c = 0; c < 6; ++c)
        ph.addLabel(QStringLiteral("LCaption%1").arg(c + 1), {kX[c], 1100, kW[c], 340},
                    QString::fromUtf8(captions[c]))
            .size(9).center().vcenter();
    ph.addLine(QStringLiteral("LHeadTop"), {0, 1080}, {10667, 1080}, 2);
    ph.addLine(QStringLiteral("LHeadBottom"), {0, 1460}, {10667, 1460}, 1);

    report::Group &cls = addGroup(QStringLiteral("分類IDHEAD"));
    // A new class header starts whenever 食品群.分類ID changes from one row to the next. This relies on
    // the ORDER BY putting equal IDs together; without it, one class would print several headers.
    cls.keyColumns({QStringLiteral("食品群.分類ID")});
    cls.header().setHeight(kRow);
    cls.header().addTextBox(QStringLiteral("F分類名"), {kX[0] + 60, 0, kW[0] - 60, kRow})
        .bind(QStringLiteral("分類名")).size(10).vcenter();
    // The footer is 60 high with its rule at the middle, so a 30 gap is left above and below.
    cls.footer().setHeight(60);
    cls.footer().addLine(QStringLiteral("LClassEnd"), {0, 30}, {10667, 30}, 1);

    Band &d = detail();
    d.setHeight(kRow);
    // The number boxes are narrowed by 150 and right-aligned, so the figures keep clear of the
    // next column's text.
    d.addTextBox(QStringLiteral("F群コード"), {kX[1], 0, kW[1] - 150, kRow})
        .bind(QStringLiteral("食品群.群コード")).size(10).right().vcenter();
    d.addTextBox(QStringLiteral("F食品群名"), {kX[2] + 60, 0, kW[2] - 60, kRow})
        .bind(QStringLiteral("食品群名")).size(10).vcenter();
    d.addTextBox(QStringLiteral("F順"), {kX[3], 0, kW[3] - 150, kRow})
        .bind(QStringLiteral("順")).size(10).right().vcenter();
    d.addTextBox(QStringLiteral("F商店1"), {kX[4] + 60, 0, kW[4] - 60, kRow})
        .bind(QStringLiteral("商店マスター.商店名")).size(10).vcenter();
    d.addTextBox(QStringLiteral("F商店2"), {kX[5] + 60, 0, kW[5] - 60, kRow})
        .bind(QStringLiteral("商店マスター_1.商店名")).size(10).vcenter();
}
