/*
 * Lays out the three shop order sheets on the report framework. Each class pairs an SQL query,
 * whose ORDER BY must follow its group nesting, with an initialize() that builds the bands and
 * groups. Its fetchData() fills the unit field of each row, and a static MeShow loads the layout
 * and opens the preview. Rep_SyotenHattyuHyo_Gyo also keeps state between rows: reportStart()
 * captions the meal columns and resets a per-shop row counter. fetchData() advances that counter
 * and beforePrint() reads it to close the day column every 31 rows.
 */
#include "printing/Rep_SyotenHattyuHyo.h"

#include "report/ReportRun.h"

using report::Band;

namespace {

const QString kPGothic = QStringLiteral("BIZ UDPGothic");
// Row height shared by the detail grids of 形式１ and 形式３; the 栄養士用 detail uses 283 instead.
constexpr int kRow = 285;

// The boxed name with its shadow box 78 to the right and 80 lower.
void addBoxedName(Band &band, const QString &name, const QString &shape, const QRect &rect, const QString &field,
                  double size, const QString &format = {})
{
    // The shadow shape is added before the text box and sits 78 right and 80 down, so only its
    // right and lower strips show past the white-filled box.
    band.addShape(shape, rect.translated(78, 80), 1).fill(Qt::white);
    auto &box = band.addTextBox(name, rect).bind(field).size(size).border().vcenter().fill(Qt::white);
    // Only the date boxes pass a format; the name boxes keep the framework's default.
    if (!format.isEmpty())
        box.format(format);
}

// The unit of a food is printed only beside an amount.
QVariant unitBeside(const QVariant &amount, const QVariant &unit)
{
    // A null amount or one that reads as an empty string gives an empty unit. Zero still prints
    // its unit, because "0" is not empty. Example: amount 2.5 with unit kg gives kg; a null amount
    // gives "".
    return amount.isNull() || amount.toString().isEmpty() ? QVariant(QString()) : unit;
}

void addTwoColumnCaptions(Band &band, int y)
{
    // Name, amount, name, amount: the second pair starts at 5244, the column pitch the two-across
    // detail bands pass to setColumns. So each caption pair stands over one detail column.
    const int xs[] = {0, 3260, 5244, 8504};
    const int ws[] = {3260, 1842, 3260, 1842};
    for (int i = 0; i < 4; ++i)
        band.addLabel(QStringLiteral("LCaption%1").arg(i + 1), {xs[i], y, ws[i], 285},
                      i % 2 ? QStringLiteral("発　注　量") : QStringLiteral("発　注　食　品　名"))
            .center().vcenter();
}

QString orderSql(const QStringList &order)
{
    // Shared by 形式３ and 栄養士用, which differ only in the sort columns. Callers must pass at least
    // one column, since the text ends with ORDER BY.
    return QStringLiteral(
               "SELECT 発注.部門ID AS 部門ID, 発注.商店ID AS 商店ID, 発注.月日 AS 月日, 発注.食種ID AS 食種ID, "
               "発注.順番 AS 順番, 発注.発注量 AS 発注量, 部門マスター.部門名 AS 部門名, 商店マスター.商店名 AS 商店名, "
               "食事名.食事名 AS 食事名, 食品.食品名 AS 食品名, 食品.発注単位 AS 発注単位 "
               "FROM 発注 LEFT JOIN 部門マスター ON 発注.部門ID = 部門マスター.部門ID "
               "LEFT JOIN 商店マスター ON 発注.商店ID = 商店マスター.商店ID "
               "LEFT JOIN 食事名 ON 発注.食種ID = 食事名.食ID "
               "LEFT JOIN 食品 ON 発注.食品ID = 食品.食品ID ORDER BY ")
        + order.join(QStringLiteral(", "));
}

} // namespace

// ---------------------------------------------------------------------------
// 業者用（形式１）

bool Rep_SyotenHattyuHyo_Gyo::MeShow(const QStringList &mealNames)
{
    // The meal names are set before the preview because reportStart() reads them into the captions
    // when the run begins.
    auto *rep = report::loaded<Rep_SyotenHattyuHyo_Gyo>();
    rep->setMealNames(mealNames);
    return report::showPreview(*rep);
}

report::Query Rep_SyotenHattyuHyo_Gyo::query()
{
    // Sorted by department and shop, then 月日, then meal kind and 順番. This matches the shop group,
    // then the day group, so each group's rows arrive together.
    return {QStringLiteral(
                "SELECT P_発注.部門ID AS 部門ID, P_発注.商店ID AS 商店ID, P_発注.月日 AS 月日, P_発注.食種ID AS 食種ID, "
                "P_発注.順番 AS 順番, P_発注.日付 AS 日付, P_発注.食別1発注量 AS 食別1発注量, "
                "P_発注.食別2発注量 AS 食別2発注量, P_発注.食別3発注量 AS 食別3発注量, "
                "P_発注.食別4発注量 AS 食別4発注量, P_発注.食別5発注量 AS 食別5発注量, "
                "部門マスター.部門名 AS 部門名, 商店マスター.商店名 AS 商店名, 食事名.食事名 AS 食事名, "
                "食品.食品名 AS 食品名, 食品.発注単位 AS 発注単位 "
                "FROM P_発注 LEFT JOIN 部門マスター ON P_発注.部門ID = 部門マスター.部門ID "
                "LEFT JOIN 商店マスター ON P_発注.商店ID = 商店マスター.商店ID "
                "LEFT JOIN 食事名 ON P_発注.食種ID = 食事名.食ID "
                "LEFT JOIN 食品 ON P_発注.食品ID = 食品.食品ID "
                "ORDER BY P_発注.部門ID, P_発注.商店ID, P_発注.月日, P_発注.食種ID, P_発注.順番"),
            {}};
}

void Rep_SyotenHattyuHyo_Gyo::initialize()
{
    setSheetName(QStringLiteral("商店別発注表（業者用・形式１）"));
    // The print width of 1500 is narrower than the grid: every column prints.
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Landscape, 1500, 549, 566, 849, 849);
    // FlddumyCount carries the row index within the current shop for beforePrint();
    // FldHattyuTani1..5 carry the unit printed beside each meal amount.
    addField(QStringLiteral("FlddumyCount"));
    for (int k = 1; k <= 5; ++k)
        addField(QStringLiteral("FldHattyuTani%1").arg(k));

    Band &ph = pageHeader(600);
    ph.addLabel(QStringLiteral("FTitle"), {0, 0, 13770, 500}, QStringLiteral("商店別発注表（業者用）"))
        .size(14.5).center().vcenter();
    addPrintDateAndPage(ph, 13782);

    report::Group &shop = addGroup(QStringLiteral("shopname"));
    // Keyed on a list of both values, so a new sheet starts whenever either the department or the
    // shop changes.
    shop.keyFunction([this] { return QVariantList{value(QStringLiteral("部門ID")), value(QStringLiteral("商店ID"))}; });
    Band &sh = shop.header();
    sh.setHeight(1115);
    sh.addLabel(QStringLiteral("Field17"), {0, 0, 992, 285}, QStringLiteral("部門名")).vcenter();
    sh.addTextBox(QStringLiteral("FBumonMei"), {992, 0, 5100, 285}).bind(QStringLiteral("部門名")).vcenter();
    sh.addLabel(QStringLiteral("Label13"), {0, 422, 992, 285}, QStringLiteral("商店名")).vcenter();
    addBoxedName(sh, QStringLiteral("FShotenMei"), QStringLiteral("Shape1"), {992, 280, 8079, 426},
                 QStringLiteral("商店名"), 12);
    // Only a caption called with right set draws its right edge; the others rely on the next
    // caption's left edge, so neighbours share one rule.
    const auto caption = [&](const QString &name, int x, int w, const QString &text, bool right) {
        Qt::Edges edges = Qt::TopEdge | Qt::LeftEdge | Qt::BottomEdge;
        if (right)
            edges |= Qt::RightEdge;
        sh.addLabel(name, {x, 825, w, 285}, text).center().vcenter().border(edges);
    };
    caption(QStringLiteral("Label17"), 0, 1420, QStringLiteral("日　　付"), false);
    caption(QStringLiteral("Label5"), 1420, 3260, QStringLiteral("発　注　食　品　名"), false);
    // Meal column k starts at 4680 + 1500·(k−1): k=1 at 4680, k=5 at 10680, ending at 12180 where
    // the 備考 column begins.
    for (int k = 1; k <= 5; ++k)
        caption(QStringLiteral("syokubetu%1").arg(k), 4680 + 1500 * (k - 1), 1500, QStringLiteral("食別%1").arg(k), false);
    caption(QStringLiteral("Label18"), 12186, 3150, QStringLiteral("備　　　考"), true);
    Band &sf = shop.footer();
    sf.setHeight(60);
    sf.addLine(QStringLiteral("Label16"), {0, 0}, {1425, 0}, 1);
    // Each department and shop pair ends its sheet, so the next shop starts on a new page.
    sf.setNewPageAfter(true);

    report::Group &day = addGroup(QStringLiteral("日付表示"));
    day.keyColumns({QStringLiteral("月日")});
    Band &dh = day.header();
    dh.setHeight(kRow);
    // The date box keeps the same x and width (0, 1420) as the empty LDetail1 cell of the detail
    // rows below it.
    dh.setOverlayNext(true);
    dh.addTextBox(QStringLiteral("Field7"), {0, 0, 1420, kRow})
        .bind(QStringLiteral("日付")).mincho().vcenter().border(Qt::TopEdge, 2);
    // A thick rule across the whole grid, 15330 = 12180 + 3150, marks the top of each day.
    dh.addLine(QStringLiteral("LDayRule"), {0, 0}, {15330, 0}, 2);
    day.footer().setHeight(0);

    Band &d = detail();
    d.setHeight(kRow);
    d.addTextBox(QStringLiteral("LDetail1"), {0, 0, 1420, kRow}).border(Qt::LeftEdge);
    d.addTextBox(QStringLiteral("FSyokuHinMei"), {1420, 0, 3260, kRow})
        .bind(QStringLiteral("食品名")).mincho().vcenter().border(Qt::LeftEdge | Qt::BottomEdge);
    const char *const amountBoxes[] = {"Field8", "Field10", "Field12", "Field14", "Field16"};
    for (int k = 1; k <= 5; ++k) {
        const int x = 4680 + 1500 * (k - 1);
        // The amount (1080) and its unit (420) together fill the 1500 meal column.
        d.addTextBox(QString::fromLatin1(amountBoxes[k - 1]), {x, 0, 1080, kRow})
            .bind(QStringLiteral("食別%1発注量").arg(k)).mincho().right().vcenter().border(Qt::LeftEdge | Qt::BottomEdge);
        d.addTextBox(QStringLiteral("FHattyuTani%1").arg(k), {x + 1080, 0, 420, kRow})
            .bind(QStringLiteral("FldHattyuTani%1").arg(k)).mincho().vcenter().border(Qt::BottomEdge);
    }
    d.addTextBox(QStringLiteral("Field19"), {12180, 0, 3150, kRow}).border(Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    d.addTextBox(QStringLiteral("dumyCount"), {0, 0, 300, kRow}).bind(QStringLiteral("FlddumyCount")).visible(false);
}

bool Rep_SyotenHattyuHyo_Gyo::reportStart()
{
    // QStringList::value gives an empty string for a missing slot, so a short list leaves the
    // later captions blank. Slot 0 is never read.
    for (int k = 1; k <= 5; ++k)
        control(QStringLiteral("syokubetu%1").arg(k)).text(m_mealNames.value(k));
    // The counter and key are reset here so a second run of the same loaded layout starts counting
    // from zero again.
    m_rowCount = 0;
    m_groupKey.clear();
    m_started = false;
    return true;
}

void Rep_SyotenHattyuHyo_Gyo::fetchData()
{
    for (int k = 1; k <= 5; ++k)
        setField(QStringLiteral("FldHattyuTani%1").arg(k),
                 unitBeside(value(QStringLiteral("食別%1発注量").arg(k)), value(QStringLiteral("発注単位"))));
    // The same department and shop tuple as the shop group's key, so the counter restarts exactly
    // where a new sheet begins. Example: shop A's rows get 0, 1, 2…, and the first row of shop B
    // gets 0 again.
    const QVariantList key{value(QStringLiteral("部門ID")), value(QStringLiteral("商店ID"))};
    if (!m_started || key != m_groupKey)
        m_rowCount = 0;
    else
        ++m_rowCount;
    // The first row of a run always starts at 0, whatever the stored key holds.
    m_started = true;
    m_groupKey = key;
    setField(QStringLiteral("FlddumyCount"), m_rowCount);
}

void Rep_SyotenHattyuHyo_Gyo::beforePrint(Band &band)
{
    // Only detail rows draw the day column's closing rule.
    if (band.name() != detail().name())
        return;
    // The 31st, 62nd, ... row of a shop closes the day column.
    const bool closing = field(QStringLiteral("FlddumyCount")).toInt() % 31 == 30;
    // Worked: counts 30 and 61 give a remainder of 30 and a weight of 1, drawing the bottom rule.
    // Every other row gets weight 0 and no rule.
    band.control(QStringLiteral("LDetail1")).setBorderWeight(Qt::BottomEdge, closing ? 1 : 0);
}

// ---------------------------------------------------------------------------
// 業者用（形式３）

bool Rep_SyotenHattyuHyo_Gyousya::MeShow()
{
    // Takes no arguments: its captions are fixed text.
    return report::showPreview(*report::loaded<Rep_SyotenHattyuHyo_Gyousya>());
}

report::Query Rep_SyotenHattyuHyo_Gyousya::query()
{
    // Department and shop, then day, then meal kind and 順番, matching the nesting of the shop, day
    // and 食ID groups below.
    return {orderSql({QStringLiteral("発注.部門ID"), QStringLiteral("発注.商店ID"), QStringLiteral("発注.月日"),
                      QStringLiteral("発注.食種ID"), QStringLiteral("発注.順番")}),
            {}};
}

void Rep_SyotenHattyuHyo_Gyousya::initialize()
{
    setSheetName(QStringLiteral("商店別発注表（業者用・形式３）"));
    pageSetup() = report::PageSetup::a4Portrait();
    addField(QStringLiteral("FldHattyuTani"));

    Band &ph = pageHeader(1740);
    ph.addLabel(QStringLiteral("FTitle"), {0, 0, 10346, 500}, QStringLiteral("商店別発注表（業者用）"))
        .size(14.5).center().vcenter();
    ph.addTextBox(QStringLiteral("FBumonMei"), {0, 567, 5000, 285}).bind(QStringLiteral("部門名"));
    addPrintDateAndPage(ph, 8787);
    ph.addLabel(QStringLiteral("Label13"), {0, 992, 992, 285}, QStringLiteral("商店名")).vcenter();
    addBoxedName(ph, QStringLiteral("FShotenMei"), QStringLiteral("Shape1"), {992, 850, 8079, 426},
                 QStringLiteral("商店名"), 12);
    // The captions sit at 1417, below the boxed shop name, and Line2 closes them at 1701.
    addTwoColumnCaptions(ph, 1417);
    ph.addLine(QStringLiteral("Line2"), {0, 1701}, {10667, 1701}, 1);

    report::Group &shop = addGroup(QStringLiteral("商店名"));
    shop.keyFunction([this] { return QVariantList{value(QStringLiteral("部門ID")), value(QStringLiteral("商店ID"))}; });
    // The shop group prints nothing itself; it only forces a new page for each department and
    // shop.
    shop.header().setHeight(0);
    shop.footer().setHeight(0);
    shop.footer().setNewPageAfter(true);

    report::Group &day = addGroup(QStringLiteral("日付1"));
    day.keyColumns({QStringLiteral("月日")});
    day.header().setHeight(585);
    addBoxedName(day.header(), QStringLiteral("Field17"), QStringLiteral("Shape2"), {283, 60, 3260, 425},
                 QStringLiteral("月日"), 16, QStringLiteral("  m月 d日 (aaa)"));
    day.footer().setHeight(0);

    report::Group &meal = addGroup(QStringLiteral("食ID"));
    meal.keyColumns({QStringLiteral("食種ID")});
    meal.header().setHeight(250);
    meal.header().addTextBox(QStringLiteral("FSyokusyuMei"), {0, 0, 4000, 250})
        .bind(QStringLiteral("食事名")).format(QStringLiteral("\"★\" & "));
    // The 90-high empty footer leaves a gap after each meal's foods.
    meal.footer().setHeight(90);

    Band &d = detail();
    d.setHeight(kRow);
    // Two columns of pitch 5244, filled across then down, under the two caption pairs from
    // addTwoColumnCaptions.
    d.setColumns(2, report::ColumnOrder::AcrossThenDown, 5244);
    d.addTextBox(QStringLiteral("FSyokuHinMei"), {142, 0, 3260, kRow}).bind(QStringLiteral("食品名")).mincho().vcenter();
    d.addTextBox(QStringLiteral("Field8"), {3402, 0, 992, kRow}).bind(QStringLiteral("発注量")).mincho().right().vcenter();
    d.addTextBox(QStringLiteral("FHattyuTani"), {4394, 0, 567, kRow}).bind(QStringLiteral("FldHattyuTani")).mincho().vcenter();
}

void Rep_SyotenHattyuHyo_Gyousya::fetchData()
{
    setField(QStringLiteral("FldHattyuTani"), unitBeside(value(QStringLiteral("発注量")), value(QStringLiteral("発注単位"))));
}

// ---------------------------------------------------------------------------
// 栄養士用

bool Rep_SyotenHattyuHyo_EiyoSi::MeShow()
{
    return report::showPreview(*report::loaded<Rep_SyotenHattyuHyo_EiyoSi>());
}

report::Query Rep_SyotenHattyuHyo_EiyoSi::query()
{
    // Department, day and meal come before the shop, matching the page group (department and day),
    // then meal, then shop.
    return {orderSql({QStringLiteral("発注.部門ID"), QStringLiteral("発注.月日"), QStringLiteral("発注.食種ID"),
                      QStringLiteral("発注.商店ID"), QStringLiteral("発注.順番")}),
            {}};
}

void Rep_SyotenHattyuHyo_EiyoSi::initialize()
{
    setSheetName(QStringLiteral("商店別発注表（栄養士控）"));
    pageSetup() = report::PageSetup::a4Portrait();
    addField(QStringLiteral("FldHattyuTani"));

    Band &ph = pageHeader(1850);
    ph.addLabel(QStringLiteral("FTitle"), {0, 0, 10346, 500}, QStringLiteral("商店別発注表（栄養士控）"))
        .size(14.5).center().vcenter();
    ph.addTextBox(QStringLiteral("FBumonMei"), {0, 567, 5000, 285}).bind(QStringLiteral("部門名"));
    addPrintDateAndPage(ph, 8787);
    addBoxedName(ph, QStringLiteral("Field17"), QStringLiteral("Shape2"), {0, 850, 2835, 426},
                 QStringLiteral("月日"), 16, QStringLiteral("  m月 d日 (aaa)"));
    addTwoColumnCaptions(ph, 1559);
    ph.addLine(QStringLiteral("Line2"), {0, 1843}, {10667, 1843}, 1);

    report::Group &page = addGroup(QStringLiteral("PageGroup"));
    // One sheet per department and day; the date is printed once in the page header.
    page.keyFunction([this] { return QVariantList{value(QStringLiteral("部門ID")), value(QStringLiteral("月日"))}; });
    page.header().setHeight(0);
    page.footer().setHeight(0);
    page.footer().setNewPageAfter(true);

    report::Group &meal = addGroup(QStringLiteral("食ID"));
    meal.keyColumns({QStringLiteral("食種ID")});
    meal.header().setHeight(255);
    meal.header().addTextBox(QStringLiteral("FSyokusyuMei"), {0, 0, 4000, 255})
        .bind(QStringLiteral("食事名")).format(QStringLiteral("\"★\" & "));
    meal.footer().setHeight(0);

    // Shops are told apart by their number (two shops may share a name).
    report::Group &shop = addGroup(QStringLiteral("商店名"));
    // Nested inside the meal group, so a shop heading repeats under each meal it supplies.
    shop.keyColumns({QStringLiteral("商店ID")});
    shop.header().setHeight(285);
    shop.header().addLabel(QStringLiteral("Label34"), {283, 0, 850, 285}, QStringLiteral("商店名"))
        .font(kPGothic, 9).vcenter();
    shop.header().addTextBox(QStringLiteral("FShotenMei"), {1134, 0, 6803, 285}).bind(QStringLiteral("商店名")).size(12).vcenter();
    shop.footer().setHeight(140);
    // A thick rule midway through the 140-high footer separates one shop's foods from the next.
    shop.footer().addLine(QStringLiteral("Line3"), {0, 70}, {10667, 70}, 3);

    Band &d = detail();
    d.setHeight(283);
    d.setColumns(2, report::ColumnOrder::AcrossThenDown, 5244);
    d.addTextBox(QStringLiteral("FSyokuHinMei"), {567, 0, 2976, 283}).bind(QStringLiteral("食品名")).mincho().vcenter();
    d.addTextBox(QStringLiteral("Field8"), {3543, 0, 992, 283}).bind(QStringLiteral("発注量")).mincho().right().vcenter();
    d.addTextBox(QStringLiteral("FHattyuTani"), {4535, 0, 567, 283}).bind(QStringLiteral("FldHattyuTani")).mincho().vcenter();
}

void Rep_SyotenHattyuHyo_EiyoSi::fetchData()
{
    setField(QStringLiteral("FldHattyuTani"), unitBeside(value(QStringLiteral("発注量")), value(QStringLiteral("発注単位"))));
}
