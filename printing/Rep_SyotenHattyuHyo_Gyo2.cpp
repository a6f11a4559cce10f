/*
 * Lays out order sheet 形式２ from a report file. The request's outerGroupCleared flag, read through
 * groupsByDepartment(), drives four places that must agree. It picks the ORDER BY and the sheet
 * group key, hides the department caption and box at report start, and decides whether each row's
 * department name is passed on. At report start the meal column captions come from the request
 * formulas. fetchData() then sets, for each row, the unit shown beside each of the five amounts.
 */
#include "printing/Rep_SyotenHattyuHyo_Gyo2.h"

using report::Band;

namespace {

constexpr int kRow = 300;
constexpr int kDayX = 0, kDayW = 1300;
constexpr int kFoodX = 1300, kFoodW = 3000;
// Each meal column is 1270 wide: 870 for the amount and the remaining 400 for the unit.
constexpr int kMealX = 4300, kMealW = 1270, kAmountW = 870;
constexpr int kWidth = kMealX + 5 * kMealW; // 10650

QString mealColumn(int k) { return QStringLiteral("食別%1発注量").arg(k); }

} // namespace

report::Query Rep_SyotenHattyuHyo_Gyo2::query()
{
    // Foods of a day in the order the builder wrote them (the menu's order).
    const QString order = groupsByDepartment()
                              ? QStringLiteral("P_発注.部門ID, P_発注.商店ID, P_発注.月日, P_発注.rowid")
                              : QStringLiteral("P_発注.商店ID, P_発注.月日, P_発注.rowid");
    // With or without the department, the sort leads with the same values as the sheet group's
    // key, so each sheet's rows arrive together.
    return {QStringLiteral(
                "SELECT P_発注.部門ID AS 部門ID, P_発注.商店ID AS 商店ID, P_発注.月日 AS 月日, P_発注.日付 AS 日付, "
                "P_発注.食品単位 AS 食品単位, P_発注.食別1発注量 AS 食別1発注量, P_発注.食別2発注量 AS 食別2発注量, "
                "P_発注.食別3発注量 AS 食別3発注量, P_発注.食別4発注量 AS 食別4発注量, "
                "P_発注.食別5発注量 AS 食別5発注量, 部門マスター.部門名 AS 部門名, 商店マスター.商店名 AS 商店名, "
                "食品.食品名 AS 食品名 "
                "FROM P_発注 LEFT JOIN 部門マスター ON P_発注.部門ID = 部門マスター.部門ID "
                "LEFT JOIN 商店マスター ON P_発注.商店ID = 商店マスター.商店ID "
                "LEFT JOIN 食品 ON P_発注.食品ID = 食品.食品ID ORDER BY ")
                + order,
            {}};
}

void Rep_SyotenHattyuHyo_Gyo2::initialize()
{
    setSheetName(QStringLiteral("商店別発注表（業者用・形式２）"));
    pageSetup() = report::PageSetup::a4Portrait(kWidth);
    // The paper is taken from the printer settings rather than forced to A4.
    pageSetup().paperFromPrinterSettings = true;
    addField(QStringLiteral("FldBumonMei"));
    for (int k = 1; k <= 5; ++k)
        addField(QStringLiteral("FldTani%1").arg(k));

    Band &ph = pageHeader(1800);
    ph.addLabel(QStringLiteral("FTitle"), {0, 0, kWidth, 500}, QStringLiteral("商店別発注表（業者用）"))
        .size(14.5).center().vcenter();
    addPrintDateAndPage(ph, 9150);
    ph.addLabel(QStringLiteral("LBumon"), {0, 567, 992, 300}, QStringLiteral("部門名")).vcenter();
    ph.addTextBox(QStringLiteral("FBumonMei"), {992, 567, 5000, 300}).bind(QStringLiteral("FldBumonMei")).vcenter();
    ph.addLabel(QStringLiteral("LShoten"), {0, 920, 992, 400}, QStringLiteral("商店名")).vcenter();
    ph.addTextBox(QStringLiteral("FShotenMei"), {992, 920, 6500, 400})
        .bind(QStringLiteral("商店名")).size(12).vcenter().border();
    // Captions take the last row of the 1800-high header: 1800 − 300 = 1500.
    const int capTop = 1800 - kRow;
    const auto caption = [&](const QString &name, int x, int w, const QString &text, bool right) {
        Qt::Edges edges = Qt::TopEdge | Qt::LeftEdge | Qt::BottomEdge;
        if (right)
            edges |= Qt::RightEdge;
        ph.addLabel(name, {x, capTop, w, kRow}, text).center().vcenter().border(edges);
    };
    caption(QStringLiteral("LHiduke"), kDayX, kDayW, QStringLiteral("日　　付"), false);
    caption(QStringLiteral("LSyokuhin"), kFoodX, kFoodW, QStringLiteral("発　注　食　品　名"), false);
    for (int k = 1; k <= 5; ++k)
        caption(QStringLiteral("syokubetu%1").arg(k), kMealX + kMealW * (k - 1), kMealW, QString(), k == 5);

    report::Group &sheet = addGroup(QStringLiteral("PageGroup"));
    // Must return the same leading values as the ORDER BY chosen in query(). Otherwise one shop's
    // rows could be split over several sheets.
    sheet.keyFunction([this] {
        if (groupsByDepartment())
            return QVariantList{value(QStringLiteral("部門ID")), value(QStringLiteral("商店ID"))};
        return QVariantList{value(QStringLiteral("商店ID"))};
    });
    sheet.header().setHeight(0);
    sheet.footer().setHeight(0);
    sheet.footer().setNewPageAfter(true);

    report::Group &day = addGroup(QStringLiteral("日付"));
    day.keyColumns({QStringLiteral("月日")});
    Band &dh = day.header();
    dh.setHeight(kRow);
    dh.setOverlayNext(true);
    dh.addTextBox(QStringLiteral("FHiduke"), {kDayX, 0, kDayW, kRow}).bind(QStringLiteral("日付")).mincho().vcenter();
    dh.addLine(QStringLiteral("LDayRule"), {0, 0}, {kWidth, 0}, 2);
    day.footer().setHeight(0);

    Band &d = detail();
    d.setHeight(kRow);
    // The empty bordered cell under the date keeps the day column ruled on every row.
    d.addTextBox(QStringLiteral("LDayCell"), {kDayX, 0, kDayW, kRow}).border(Qt::LeftEdge | Qt::BottomEdge);
    d.addTextBox(QStringLiteral("FSyokuHinMei"), {kFoodX, 0, kFoodW, kRow})
        .bind(QStringLiteral("食品名")).mincho().vcenter().border(Qt::LeftEdge | Qt::BottomEdge);
    for (int k = 1; k <= 5; ++k) {
        const int x = kMealX + kMealW * (k - 1);
        d.addTextBox(QStringLiteral("FAmount%1").arg(k), {x, 0, kAmountW, kRow})
            .bind(mealColumn(k)).mincho().right().vcenter().border(Qt::LeftEdge | Qt::BottomEdge);
        Qt::Edges edges = Qt::BottomEdge;
        if (k == 5)
            edges |= Qt::RightEdge;
        d.addTextBox(QStringLiteral("FTani%1").arg(k), {x + kAmountW, 0, kMealW - kAmountW, kRow})
            .bind(QStringLiteral("FldTani%1").arg(k)).mincho().vcenter().border(edges);
    }
}

bool Rep_SyotenHattyuHyo_Gyo2::reportStart()
{
    for (int k = 1; k <= 5; ++k)
        control(QStringLiteral("syokubetu%1").arg(k)).text(request().formula(QStringLiteral("Syokubetu%1").arg(k)));
    if (!groupsByDepartment()) {
        // Without the department grouping one sheet may hold several departments, so the
        // department caption and name are hidden.
        control(QStringLiteral("LBumon")).visible(false);
        control(QStringLiteral("FBumonMei")).visible(false);
    }
    return true;
}

void Rep_SyotenHattyuHyo_Gyo2::fetchData()
{
    // Left null when not grouping by department, matching the hidden FBumonMei.
    setField(QStringLiteral("FldBumonMei"), groupsByDepartment() ? value(QStringLiteral("部門名")) : QVariant());
    for (int k = 1; k <= 5; ++k) {
        const QVariant amount = value(mealColumn(k));
        // The same test as the other order sheets: a zero amount still shows its unit, and only
        // null or empty amounts leave it blank.
        const bool shown = !amount.isNull() && !amount.toString().isEmpty();
        setField(QStringLiteral("FldTani%1").arg(k), shown ? value(QStringLiteral("食品単位")) : QVariant(QString()));
    }
}
