/*
 * Lays out two cooking sheets over the print copy of the meals and its cooking lines. Both read
 * perDepartmentSql; the ingredient list uses the inner join, so dishes without a line drop out.
 * Each sheet nests its groups (day or page, then diet kind or meal, then dish) around a two-column
 * detail band. initialize fixes the layout, fetchData fills the computed fields from the current
 * record, and MeShow sets the title before the preview runs. Group keys are tuples, so a page
 * breaks when any one of department, diet kind or day changes.
 */
#include "printing/Rep_ChoriHyo.h"

#include "base/JapaneseDate.h"
#include "base/Quantity.h"
#include "db/Database.h"
#include "db/PlanPeriod.h"
#include "report/ReportRun.h"
#include "rules/PrintRules.h"

using report::Band;

namespace cookingsheets {

// The %1 slot takes INNER or LEFT. With LEFT, a dish whose 献立ID has no cooking line still gives
// one record with Null food and amount columns, so its dish header still prints.
QString perDepartmentSql(bool innerJoin)
{
    return QStringLiteral(
               "SELECT 印刷用給食.部門ID AS 部門ID, 印刷用給食.種ID AS 種ID, 印刷用給食.月日 AS 月日, "
               "印刷用給食.食ID AS 食ID, 印刷用給食.順番 AS 順番, 印刷用給食.献立ID AS 献立ID, "
               "印刷用給食.日付 AS 日付, 印刷用給食.総数 AS 総数, 印刷用給食.献立名 AS 献立名, 印刷用給食.食数 AS 食数, "
               "印刷用予定・調理表.行 AS 行, 印刷用予定・調理表.食品ID AS 食品ID, "
               "印刷用予定・調理表.一人分使用量 AS 一人分使用量, 印刷用予定・調理表.総使用量 AS 総使用量, "
               "食品.食品名 AS 食品名, 食品.単総区分 AS 単総区分, 食品.使用単位 AS 使用単位, 食品.調理単位 AS 調理単位, "
               "食品.群コード AS 群コード, 食種.食種名 AS 食種名, 部門マスター.部門名 AS 部門名, 食事名.食事名 AS 食事名, "
               // The line's quantity as typed, in use units (a total's 総使用量 may be in cooking units),
               // sought by its dish and line (献立内訳_行); the unary plus keeps SQLite from seeking
               // it by the food instead, which reads every line of that food in the year.
               "(SELECT 献立内訳.数量 FROM 献立内訳 WHERE 献立内訳.献立ID = 印刷用予定・調理表.献立ID "
               "AND 献立内訳.行 = 印刷用予定・調理表.行 AND +献立内訳.食品ID = 印刷用予定・調理表.食品ID) AS 数量 "
               "FROM 印刷用給食 %1 JOIN 印刷用予定・調理表 ON 印刷用給食.献立ID = 印刷用予定・調理表.献立ID "
               "LEFT JOIN 部門マスター ON 印刷用給食.部門ID = 部門マスター.部門ID "
               "LEFT JOIN 食事名 ON 印刷用給食.食ID = 食事名.食ID "
               "LEFT JOIN 食品 ON 印刷用予定・調理表.食品ID = 食品.食品ID "
               "LEFT JOIN 食種 ON 印刷用給食.部門ID = 食種.部門ID AND 印刷用給食.種ID = 食種.種ID "
               // The order of the index 印刷用給食_順, then of 印刷用予定・調理表_行 within a
               // dish, so no sort waits before the first record. SQLite carries an
               // index's order on to the joined lines only when the ORDER BY names
               // a column that sets each row apart, the rowid; a dish has one row of
               // 印刷用給食 (献立ID is 給食内訳's key), so it changes no order.
               "ORDER BY 印刷用給食.部門ID, 印刷用給食.種ID, 印刷用給食.月日, 印刷用給食.食ID, 印刷用給食.順番, "
               "印刷用給食.献立ID, 印刷用給食.rowid, 印刷用予定・調理表.行")
        .arg(innerJoin ? QStringLiteral("INNER") : QStringLiteral("LEFT"));
}

QString monthPeriod(const QVariant &date)
{
    // A value that is not a valid date gives an empty string; otherwise the month number is
    // followed by planperiod's text for the ten-day period of the day.
    const QDate d = dateOfValue(date);
    if (!d.isValid())
        return QString();
    return QStringLiteral("%1月").arg(d.month()) + planperiod::junText(planperiod::junOfDay(d.day()));
}

} // namespace cookingsheets

namespace {

QString text(const QVariant &v)
{
    // Null becomes an empty string for the names joined in fetchData.
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// ---------------------------------------------------------------------------
// 調理表２

void Rep_ChoriHyo2::MeShow(const QString &title)
{
    // The title must be set before the preview starts, because fetchData copies m_title into
    // FldTitle for every record.
    auto *rep = report::loaded<Rep_ChoriHyo2>();
    rep->setTitle(title);
    report::showPreview(*rep);
}

report::Query Rep_ChoriHyo2::query()
{
    // LEFT join: a dish without cooking lines still gets its header.
    return {cookingsheets::perDepartmentSql(), {}};
}

namespace {
// The second column of foods begins where the first ends, under its own
// captions: the pitch is the width of a column of foods.
constexpr int kFoodColumnPitch = 5160 - 1950;
} // namespace

// The Fld fields added first are the values fetchData computes; every box bound to a plain column
// name reads that column straight from the query.
void Rep_ChoriHyo2::initialize()
{
    setCaption(QStringLiteral("調理表２印刷"));
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Portrait, 0, 566, 737, 1133, 0);
    for (const char *f : {"FldTitle", "FldTukiSyun", "FldSyokusyuMei", "FldHitoriSiyouTani", "FldSouSiyouTani"})
        addField(QString::fromLatin1(f));

    Band &ph = pageHeader(857);
    ph.addTextBox(QStringLiteral("FTitle"), {0, 0, 5000, 400}).bind(QStringLiteral("FldTitle")).size(16).mincho();
    ph.addTextBox(QStringLiteral("FTukiSyun"), {5100, 0, 2000, 400}).bind(QStringLiteral("FldTukiSyun")).size(16).mincho();
    ph.addTextBox(QStringLiteral("FBumonMei"), {0, 420, 5000, 240}).bind(QStringLiteral("部門名")).mincho();
    addPrintDateAndPage(ph, 8820);
    // The captions stand over the two columns of foods (1950 to 5160 and
    // 5160 to 8370); each holds its text whole.
    const int captionY = 640;
    // Seven captions: the dish name, then the same three captions twice, once over each food
    // column; the second 食品名 caption is indented with spaces.
    const struct { int x, w; const char *text; } captions[] = {
        {0, 1900, "献立名"}, {1950, 1150, "食品名"}, {3100, 1100, "一人使用量"}, {4200, 960, "総使用量"},
        {5160, 1150, "    食品名"}, {6310, 1100, "一人使用量"}, {7410, 960, "総使用量"}};
    for (int i = 0; i < 7; ++i)
        ph.addLabel(QStringLiteral("LCaption%1").arg(i + 1), {captions[i].x, captionY, captions[i].w, 200},
                    QString::fromUtf8(captions[i].text)).mincho();
    ph.addLine(QStringLiteral("LHead"), {0, 850}, {10320, 850}, 1);

    // The outer group breaks on the tuple (部門ID, 種ID, 日付) and has no height of its own; its only
    // job is the new page after each department, diet kind and day.
    report::Group &day = addGroup(QStringLiteral("日付"));
    day.keyFunction([this] {
        return QVariantList{value(QStringLiteral("部門ID")), value(QStringLiteral("種ID")), value(QStringLiteral("日付"))};
    });
    day.header().setHeight(0);
    day.footer().setHeight(0);
    day.footer().setNewPageAfter(true);

    report::Group &kind = addGroup(QStringLiteral("種ID"));
    kind.keyColumns({QStringLiteral("種ID")});
    kind.header().setHeight(290);
    // The diet-kind header carries the date with its weekday, and its footer again forces a new
    // page.
    kind.header().addTextBox(QStringLiteral("FHiduke"), {0, 0, 10320, 290})
        .bind(QStringLiteral("月日")).format(QStringLiteral(" m月 d日 （aaa）")).size(14.5).mincho();
    kind.footer().setHeight(0);
    kind.footer().setNewPageAfter(true);

    // The meal names its diet kind, again on a page the meal goes on over.
    report::Group &meal = addGroup(QStringLiteral("食ID"));
    meal.keyColumns({QStringLiteral("食ID")}).repeatHeader();
    meal.header().setHeight(285);
    meal.header().addTextBox(QStringLiteral("FSyokusyuMei"), {0, 20, 3000, 250})
        .bind(QStringLiteral("FldSyokusyuMei")).mincho().border().vcenter();
    meal.header().addTextBox(QStringLiteral("FSyokusu"), {3100, 20, 2500, 250})
        .bind(QStringLiteral("総数")).format(QStringLiteral("\"(食数　\"#,##0\"食)\"")).mincho().vcenter();
    meal.footer().setHeight(30);
    meal.footer().addLine(QStringLiteral("Label12"), {0, 15}, {10320, 15}, 1);

    report::Group &dish = addGroup(QStringLiteral("献立ID"));
    dish.keyColumns({QStringLiteral("献立ID")});
    dish.header().setHeight(190 + 60);
    dish.header().addTextBox(QStringLiteral("FKondateMei"), {0, 0, 4000, 240}).bind(QStringLiteral("献立名")).bold().mincho();
    dish.header().addTextBox(QStringLiteral("FKyuusyokuSyokusu"), {4000, 0, 2000, 240})
        .bind(QStringLiteral("食数")).format(QStringLiteral("\" (\"#,##0\"人分)\"")).bold().mincho();
    dish.footer().setHeight(0);

    Band &d = detail();
    d.setHeight(220);
    // Two columns run across then down, the second shifted by kFoodColumnPitch = 3210. The name
    // box at 1950 reappears at 5160, and the total box at 4200 at 7410, exactly under the second
    // set of captions.
    d.setColumns(2, report::ColumnOrder::AcrossThenDown, kFoodColumnPitch);
    d.addTextBox(QStringLiteral("FSyokuhimMei"), {1950, 0, 1250, 220}).bind(QStringLiteral("食品名")).size(8.5).mincho();
    d.addTextBox(QStringLiteral("FHitoriSiyouRyou"), {3200, 0, 620, 220}).bind(QStringLiteral("一人分使用量")).size(8.5).mincho().right();
    d.addTextBox(QStringLiteral("FHitoriSiyouTani"), {3830, 0, 370, 220}).bind(QStringLiteral("FldHitoriSiyouTani")).size(8.5).mincho();
    d.addTextBox(QStringLiteral("FSouSiyouRyou"), {4200, 0, 600, 220}).bind(QStringLiteral("総使用量")).size(8.5).mincho().right();
    d.addTextBox(QStringLiteral("FSouSiyouTani"), {4810, 0, 350, 220}).bind(QStringLiteral("FldSouSiyouTani")).size(8.5).mincho();
}

void Rep_ChoriHyo2::fetchData()
{
    // fetchData runs once per record and fills the Fld fields from the current row before its
    // bands print.
    setField(QStringLiteral("FldTitle"), m_title);
    // The page header's month and ten-day period follow the current record's 月日.
    setField(QStringLiteral("FldTukiSyun"), cookingsheets::monthPeriod(value(QStringLiteral("月日"))));
    setField(QStringLiteral("FldSyokusyuMei"), text(value(QStringLiteral("食種名"))) + QStringLiteral("・") + text(value(QStringLiteral("食事名"))));
    // The unit beside the per-person amount shows only when 単総区分 marks a per-person quantity; for
    // a food entered as a total it stays blank.
    setField(QStringLiteral("FldHitoriSiyouTani"),
             isPerPersonQuantity(value(QStringLiteral("単総区分"))) ? text(value(QStringLiteral("使用単位"))) : QString());
    // The cooking unit beside the total is dropped when the total reads as the trace mark, so a
    // trace amount carries no unit.
    setField(QStringLiteral("FldSouSiyouTani"),
             text(value(QStringLiteral("総使用量"))) != quantity::kTrace ? text(value(QStringLiteral("調理単位"))) : QString());
}

// ---------------------------------------------------------------------------
// 献立材料表

void Rep_KondateZairyouHyo::MeShow(const QString &title)
{
    // setTitle also makes the title the sheet name.
    auto *rep = report::loaded<Rep_KondateZairyouHyo>();
    rep->setTitle(title);
    report::showPreview(*rep);
}

report::Query Rep_KondateZairyouHyo::query()
{
    // Inner join: dishes without a cooking line are left out of the list.
    return {cookingsheets::perDepartmentSql(true), {}};
}

void Rep_KondateZairyouHyo::initialize()
{
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Portrait, 10346, 566, 733, 1133, 0);
    for (const char *f : {"FldTitle", "FldSouryou", "FldHitoriSiyouRyou", "FldSyokusyuMei"})
        addField(QString::fromLatin1(f));

    // The page header shows the date and weekday, which hold for the whole page because the page
    // group breaks on each day.
    Band &ph = pageHeader(1380);
    ph.addTextBox(QStringLiteral("FTitle"), {0, 0, 6000, 420}).bind(QStringLiteral("FldTitle")).size(16).mincho();
    ph.addTextBox(QStringLiteral("FBumonMei"), {0, 480, 5000, 240}).bind(QStringLiteral("部門名")).mincho();
    addPrintDateAndPage(ph, 8846);
    ph.addTextBox(QStringLiteral("FHiduke"), {0, 760, 1500, 340}).bind(QStringLiteral("日付")).size(14.5).mincho();
    ph.addTextBox(QStringLiteral("Field1"), {1500, 760, 1000, 340})
        .bind(QStringLiteral("月日")).format(QStringLiteral("(aaa)")).size(14.5).mincho();
    // The bool marks the bold captions; only 献立名 is bold.
    const struct { int x, w; const char *text; bool bold; } captions[] = {
        {0, 900, "献立名", true}, {1100, 1500, "食品名", false}, {2700, 480, "総量", false}, {3200, 1100, "一人使用量", false},
        {5373, 2500, "　食品名", false}, {7873, 480, "総量", false}, {8373, 1100, "一人使用量", false}};
    for (int i = 0; i < 7; ++i)
        ph.addLabel(QStringLiteral("LCaption%1").arg(i + 1), {captions[i].x, 1120, captions[i].w, 240},
                    QString::fromUtf8(captions[i].text)).mincho().bold(captions[i].bold);
    ph.addLine(QStringLiteral("LHead"), {0, 1370}, {10346, 1370}, 1);

    // One page per department, diet kind and day: when the tuple (部門ID, 種ID, 月日) changes, the
    // footer forces the break.
    report::Group &page = addGroup(QStringLiteral("PageGroup"));
    page.keyFunction([this] {
        return QVariantList{value(QStringLiteral("部門ID")), value(QStringLiteral("種ID")), value(QStringLiteral("月日"))};
    });
    page.header().setHeight(0);
    page.footer().setHeight(0);
    page.footer().setNewPageAfter(true);

    // The meal names its diet kind, again on a page the meal goes on over.
    report::Group &meal = addGroup(QStringLiteral("食ID"));
    meal.keyColumns({QStringLiteral("食ID")}).repeatHeader();
    meal.header().setHeight(360);
    meal.header().addTextBox(QStringLiteral("FSyokusyuMei"), {0, 50, 3000, 260})
        .bind(QStringLiteral("FldSyokusyuMei")).mincho().border().vcenter();
    meal.header().addTextBox(QStringLiteral("FSyokusu"), {3100, 50, 2500, 260})
        .bind(QStringLiteral("総数")).format(QStringLiteral("\"(食数　\"#,###\"食)\"")).mincho().vcenter();
    meal.footer().setHeight(135);
    meal.footer().addLine(QStringLiteral("Label12"), {0, 60}, {10346, 60}, 1);

    report::Group &dish = addGroup(QStringLiteral("献立ID"));
    dish.keyColumns({QStringLiteral("献立ID")});
    dish.header().setHeight(283);
    dish.header().addTextBox(QStringLiteral("FKondateMei"), {0, 0, 4000, 283}).bind(QStringLiteral("献立名")).bold().mincho().vcenter();
    dish.header().addTextBox(QStringLiteral("FKyuusyokuSyokusu"), {4000, 0, 2000, 283})
        .bind(QStringLiteral("食数")).format(QStringLiteral("\" (\"#,##0\"人分)\"")).mincho().vcenter();
    dish.footer().setHeight(0);

    Band &d = detail();
    d.setHeight(285);
    // Two columns with a pitch of 5173, the full cell width. The name box at 200 lands at 5373,
    // under the second 食品名 caption, and the amount box at 3150 lands at 8323.
    d.setColumns(2, report::ColumnOrder::AcrossThenDown, 5173);
    d.addLabel(QStringLiteral("Label14"), {0, 0, 5173, 285}, QString());
    d.addTextBox(QStringLiteral("FSyokuhimMei"), {200, 0, 2500, 285}).bind(QStringLiteral("食品名")).size(8.5).mincho().vcenter();
    d.addTextBox(QStringLiteral("FSouryou"), {2750, 0, 400, 285}).bind(QStringLiteral("FldSouryou")).mincho().center().vcenter();
    d.addTextBox(QStringLiteral("FHitoriSiyouRyou"), {3150, 0, 1100, 285})
        .bind(QStringLiteral("FldHitoriSiyouRyou")).size(8.5).mincho().right().vcenter();
    d.addTextBox(QStringLiteral("FHitoriSiyouTani"), {4300, 0, 800, 285}).bind(QStringLiteral("使用単位")).size(9).mincho().vcenter();
}

void Rep_KondateZairyouHyo::fetchData()
{
    setField(QStringLiteral("FldTitle"), m_title);
    const QString perPerson = text(value(QStringLiteral("一人分使用量")));
    // "*" marks a line with no per-person amount, that is, a line whose amount is printed as a
    // total.
    setField(QStringLiteral("FldSouryou"), perPerson.isEmpty() ? QStringLiteral("*") : QString());
    // The list prints every amount in use units (the unit beside it): a
    // total as typed, which is its 総使用量 unless the cooking sheet
    // converted it into cooking units.
    setField(QStringLiteral("FldHitoriSiyouRyou"),
             isPerPersonQuantity(value(QStringLiteral("単総区分"))) ? value(QStringLiteral("一人分使用量"))
                                                      : FormatSuryo(value(QStringLiteral("数量"))));
    // The diet kind and meal are joined by a dot with spaces here, and by a plain dot on 調理表２.
    setField(QStringLiteral("FldSyokusyuMei"),
             text(value(QStringLiteral("食種名"))) + QStringLiteral(" ・ ") + text(value(QStringLiteral("食事名"))));
}
