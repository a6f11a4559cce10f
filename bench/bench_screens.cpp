// The screens a kitchen opens every day, opened as its user opens them, on a
// facility's year at 1x and at 4x: what a click costs from the button to the
// window shown and filled, against the 50 ms a screen may take.
//
// The data and the program: the screen harness's (bench/ScreenRun.h), which
// bench_menuclicks shares: the facility generator's year of 400 beds (10
// departments x 5 diet kinds x 3 meals x 4 dishes x 6 lines a day, 365 days
// from 1 April 2026, 2,000 foods), departments and foods times the scale; the
// meals outside April 2026 closed (固定), April planned, the plan period
// 2026/4 上旬, with the masters a kitchen has and its screens show.
//
// Each scale runs as a program of its own (this program again, with
// "--child"): the program's start on a copy of the generated file, the main
// window on a 1366 x 768 screen, offscreen. A screen is opened by a click on the button its user clicks (QTest::
// mouseClick, through the handlers a user's click reaches), from the main
// menu or from the screen it is opened from; the figure runs from the click
// until the window is shown, filled and painted and the event loop has
// nothing left to do (a modal window measured in its own loop). Then the
// window is closed and the program left a moment to settle. Round by round,
// each round opening every screen once: one round to warm up, then `rounds`
// rounds (default 5); the median and the least of the process's CPU time
// (every thread) and the median wall time.
//
// Each screen's baseline, measured in the same run: for the buttons of the
// group 予定献立, the refill of the print table 印刷用給食 as the program made
// it at every click before (its two statements, bare); for 月次印刷, its
// former list of the closed months (one statement over every meal) with the
// cost rows; elsewhere the bare statements that read what the screen shows.
// The group 実施献立's screens are not opened: the year holds no served meal
// (実施), and they open with the box that says so.
//
// Besides the screens, what their users do in them: 献立一覧表's 全表示, its
// PageDown and Ctrl+End (keys as pressed on the outline), a group of the food
// list, both sheets of 月次印刷 (its 印刷 and the preview), and 調理表印刷
// 保存用's 印刷 on a print table that is current and right after an edit
// (the print's refill of 印刷用給食).
//
// The verdict, at every scale run: every screen within 50 ms of CPU at the
// scales up to 4x (the cooking-sheet prints, a sheet of every department,
// are measured, not held to it); at each scale above the smallest, a screen whose content
// does not grow with the facility within 1.3 times its figure at the
// smallest scale, in its median and in its least open alike (either grown
// past 1.3 times, by more than 5 ms, fails it: less than the CPU time tells
// apart on a shared machine). A screen is exempt from the growth only where
// what it shows grows ("shows more"). The run's exit code is 3 when a
// verdict fails.
//
// Then the registration grids (ui/MasterGrid.h): ↓ and ↑ from row to row of
// each, the cursor in a cell, each key measured alone: CPU, wall, the paint
// events of the screen's window and the pixels they painted, against a frame
// (16.7 ms).
//
// The generated files are kept in a folder (--data DIR, or the environment's
// ZENBAKO_BENCH_DATA; build/bench/screens-data by default) with a stamp, and
// are used again while the stamp matches (the 4x year, 340 MB, takes half a
// minute to make).
//
// Run:
//   build/bench/bench_screens [scales] [--rounds N] [--only ID,ID] [--data DIR]
//   build/bench/bench_screens --list          the screens' IDs
// (scales as "1 4 8" or "1,4,8", default 1 and 4; the program folder build/bin/
// holds libKanapad.so, or ZENBAKO_BIN_DIR names it.)
//
// One click's instructions (valgrind's callgrind; collection on from the
// click until the window is shown and the loop idle, after one open to warm
// up; the toggles need valgrind's header, <valgrind/callgrind.h>, at build
// time; make the scale's file first with a plain run):
//   valgrind --tool=callgrind --collect-atstart=no \
//       build/bench/bench_screens --once ID [scale]      (default scale 4)
//   callgrind_annotate --inclusive=yes callgrind.out.<pid> | head -40
// ID is a screen's, or "grid:ID" for one ↓ in that registration grid.

#include "support/MenuButtons.h"
#include "support/TestSupport.h"

#include "bench/ChildRun.h"
#include "bench/IdleLoop.h"
#include "bench/ScreenRun.h"

#include "app/FormKakusyu.h"
#include "app/FormMenu.h"
#include "app/MainModule.h"
#include "db/Database.h"
#include "db/DatabasePrepared.h"
#include "db/DatabaseTransaction.h"
#include "ui/MasterGrid.h"
#include "ui/Screens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

using namespace bench::screenrun;

namespace {

constexpr double kTargetMs = 50;
// The scale the target is set at (four times a large facility) and the
// scales below it; larger scales are judged on their growth alone.
constexpr int kTargetScale = 4;
constexpr double kGrowthLimit = 1.3;
// A growth of fewer milliseconds is more than the CPU time of a few opens
// tells apart on a shared machine: callgrind (--once) counts it.
constexpr double kGrowthFloorMs = 5;
constexpr double kFrameMs = 1000.0 / 60;
constexpr int kLabelColumns = 56;

// --- options -----------------------------------------------------------------

struct Options {
    QList<int> scales;
    int rounds = 5;
    QStringList only;
    QString data;
    QString once; // a screen's ID: one instrumented open
};


QWidget *editor()
{
    return through(screens::FormKondate, toMenu, [] { menuButton("CmdYotei", 0); });
}

QWidget *foodList()
{
    return through(screens::FormSyokuhinList11, toMenu, [] { menuButton("CmdZuiji", 0); });
}

QWidget *kakusyu()
{
    return through(screens::FormKakusyu, toMenu, [] { menuButton("CmdZuiji", 2); });
}

QWidget *getujiPrint()
{
    return through(screens::FormGetujiPrint, toMenu, [] { menuButton("CmdGetuji", 0); });
}

void kakusyuButton(const char *array, int index)
{
    auto *k = shownScreen<FormKakusyu>(screens::FormKakusyu);
    click(k ? k->buttons(QString::fromLatin1(array)).value(index) : nullptr);
}

// A click on a node of the food list's tree: "G" + the group's code.
void clickGroup(int group)
{
    auto *tree = qobject_cast<QTreeWidget *>(named(screens::FormSyokuhinList11, "TreeView1"));
    if (!tree)
        return;
    const QString key = QStringLiteral("G%1").arg(group);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key) {
            tree->scrollToItem(*it);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(*it).center());
            return;
        }
    std::fprintf(stderr, "the food list shows no group %d\n", group);
}

// --- the screens -------------------------------------------------------------------

struct Statement {
    QString sql;
    QVariantList params;
};

struct Screen {
    const char *id;
    const char *label;
    bool grows;  // what it shows grows with the facility
    std::function<void(const std::function<void()> &open)> from; // around each open
    std::function<void()> gesture;
    QString window; // the screen the gesture opens; empty: it fills one shown
    std::function<QList<Statement>()> baseline;
    // A print of a sheet of every department (its build and its preview),
    // not a screen: the 50 ms a screen may take to open is not its target.
    bool sheet = false;
};

const QString kYotei = QStringLiteral("予定");

// The print table's refill for the planned meals, as every click of the
// group 予定献立 made it before.
QList<Statement> formerRefill()
{
    return {{QStringLiteral("DELETE FROM 印刷用給食"), {}},
            {QStringLiteral("INSERT INTO 印刷用給食 (ID, 献立ID, 月日, 日付, 部門ID, 種ID, 食ID, 総数, 区, 献立名, 献立よみ, "
                            "食数, 料理の説明, 調理方法, 備考, 順番) SELECT 給食.ID, 給食内訳.献立ID, 給食.月日, "
                            "CAST(strftime('%m', 給食.月日) AS INTEGER) || '月 ' || CAST(strftime('%d', 給食.月日) AS "
                            "INTEGER) || '日', 給食.部門ID, 給食.種ID, 給食.食ID, 給食.総数, 給食.区, 給食内訳.献立名, "
                            "給食内訳.献立よみ, 給食内訳.食数, 給食内訳.料理の説明, 給食内訳.調理方法, 給食内訳.備考, "
                            "給食内訳.順番 FROM 給食 INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID WHERE 給食.区 = ? "
                            "ORDER BY 給食内訳.順番"),
             {kYotei}}};
}

QList<Statement> rowsOf(const QString &table, const QString &order)
{
    return {{QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(db::quoteIdentifier(table), order), {}}};
}

const QString kOutlineFrom = QStringLiteral(
    "FROM 部門マスター INNER JOIN 給食 ON 部門マスター.部門ID = 給食.部門ID "
    "INNER JOIN 食種 ON 給食.種ID = 食種.種ID AND 給食.部門ID = 食種.部門ID "
    "INNER JOIN 食事名 ON 給食.食ID = 食事名.食ID ");

// The meals of the editor's first slot: the first planned day, department 1,
// diet kind 1, meal 1.
const QString kFirstMeal = QStringLiteral(
    "SELECT ID FROM 給食 WHERE 区 = '予定' AND 部門ID = 1 AND 種ID = 1 AND 食ID = 1 ORDER BY 月日 LIMIT 1");

// An edit of a planned dish as the menu editor writes one: the servings of
// the first dish of the editor's first meal, one more, then one less again
// at the next edit.
void editADish()
{
    static int step = 1;
    DbError err;
    if (!db::exec(QStringLiteral("UPDATE 給食内訳 SET 食数 = 食数 + ? WHERE rowid = (SELECT min(rowid) FROM 給食内訳 "
                                 "WHERE 給食ID = (%1))")
                      .arg(kFirstMeal),
                  {step}, &err))
        std::fprintf(stderr, "the edit failed: %s\n", qPrintable(err.text()));
    step = -step;
}

QList<Screen> screenList()
{
    const auto atMenu = [](const std::function<void()> &open) { toMenu(); open(); };
    const auto inEditor = [](const std::function<void()> &open) { editor(); open(); };
    const auto inFoodList = [](const std::function<void()> &open) { foodList(); open(); };
    const auto onAGroup = [](const std::function<void()> &open) {
        foodList();
        clickGroup(10);
        settle();
        open();
    };
    const auto inKakusyu = [](const std::function<void()> &open) { kakusyu(); open(); };
    const auto editorButton = [](const char *name) { return [name] { click(named(screens::FormKondate, name)); }; };
    const auto foodListButton = [](const char *name) {
        return [name] { click(named(screens::FormSyokuhinList11, name)); };
    };
    const auto yotei = [](int index) { return [index] { menuButton("CmdYotei", index); }; };
    const auto master = [](int index) { return [index] { kakusyuButton("CmdZuiji", index); }; };
    const auto standard = [](int index) { return [index] { kakusyuButton("CmdEiyo", index); }; };
    const auto table = [](const char *t, const char *order) {
        return [t, order] { return rowsOf(QString::fromUtf8(t), QString::fromUtf8(order)); };
    };
    const auto departments = table("部門マスター", "部門ID");

    // The index's outline (days and departments with planned meals) and its
    // every dish, as the index reads them.
    const auto outline = [] {
        return QList<Statement>{
            {QStringLiteral("SELECT DISTINCT 給食.月日, 給食.部門ID, 部門マスター.部門名 ") + kOutlineFrom
                 + QStringLiteral("WHERE 給食.区 = ? AND EXISTS (SELECT 1 FROM 給食内訳 WHERE 給食内訳.給食ID = 給食.ID) "
                                  "ORDER BY 給食.月日, 給食.部門ID"),
             {kYotei}}};
    };
    const auto everyDish = [] {
        return QList<Statement>{
            {QStringLiteral("SELECT 給食.ID, 給食.月日, 給食.部門ID, 部門マスター.部門名, 給食.種ID, 食種.食種名, 給食.食ID, "
                            "食事名.食事名, 給食.総数, 給食内訳.献立ID, 給食内訳.献立名, 給食内訳.順番, 給食内訳.食数 ")
                 + kOutlineFrom
                 + QStringLiteral("INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID WHERE 給食.区 = ? ORDER BY 給食.月日, "
                                  "給食.部門ID, 給食.種ID, 給食.食ID, 給食内訳.順番, 給食内訳.献立ID"),
             {kYotei}}};
    };
    const auto firstMealDishes = [] {
        return QList<Statement>{{QStringLiteral("SELECT * FROM 給食クエリー WHERE ID = (%1) ORDER BY 順番").arg(kFirstMeal), {}}};
    };
    const auto firstDishLines = [] {
        return QList<Statement>{
            {QStringLiteral("SELECT * FROM 献立内訳クエリー WHERE 献立ID = (SELECT min(献立ID) FROM 給食内訳 WHERE 給食ID = (%1)) "
                            "ORDER BY 行")
                 .arg(kFirstMeal),
             {}}};
    };
    // 月次印刷's closed months as it read them before, and its cost rows.
    const auto closedMonths = [] {
        return QList<Statement>{
            {QStringLiteral("SELECT DISTINCT CAST(strftime('%Y', 月日) AS INTEGER) AS 年, CAST(strftime('%m', 月日) AS "
                            "INTEGER) AS 月 FROM 給食 WHERE 区 = ? AND 月日 IS NOT NULL ORDER BY 年 DESC, 月 DESC"),
             {QStringLiteral("固定")}},
            {QStringLiteral("SELECT 食種.部門ID, 食種.種ID, 部門マスター.部門名, 食種.食種名, 給食費.給食費 FROM 食種 LEFT JOIN "
                            "部門マスター ON 食種.部門ID = 部門マスター.部門ID LEFT JOIN 給食費 ON 給食費.部門ID = 食種.部門ID AND "
                            "給食費.食種ID = 食種.種ID AND 給食費.年月 = 202703 WHERE EXISTS (SELECT 1 FROM 給食 WHERE "
                            "給食.部門ID = 食種.部門ID AND 給食.種ID = 食種.種ID AND 給食.区 = '固定' AND 給食.月日 >= "
                            "'2027-03-01' AND 給食.月日 < '2027-04-01') GROUP BY 食種.部門ID, 食種.種ID ORDER BY 食種.部門ID, "
                            "食種.種ID"),
             {}}};
    };
    // The month's lines of the department the sheet is printed for.
    const auto monthLines = [] {
        return QList<Statement>{
            {QStringLiteral("SELECT 給食.種ID, 食品.群コード, 給食.総数, 給食内訳.食数, 食品.単総区分, 献立内訳.数量, 食品.使用係数, "
                            "食品.廃棄率, 給食内訳.献立印刷, 食品.熱量, 食品.動物性蛋白, 食品.植物性蛋白, 食品.脂質, 食品.糖質, "
                            "食品.ｶﾙｼｳﾑ, 食品.鉄, 食品.VA効力, 食品.VB1, 食品.VB2, 食品.VC, 食品.繊維, 食品.ﾅﾄﾘｳﾑ FROM 給食 "
                            "INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID INNER JOIN 献立内訳 ON 給食内訳.献立ID = "
                            "献立内訳.献立ID INNER JOIN 食品 ON 献立内訳.食品ID = 食品.食品ID WHERE 給食.月日 >= '2027-03-01' "
                            "AND 給食.月日 < '2027-04-01' AND 給食.区 = '固定' AND 給食.部門ID = 1"),
             {}}};
    };
    const auto foodTree = [] {
        return QList<Statement>{{QStringLiteral("SELECT * FROM 食品分類 ORDER BY 表示コード"), {}},
                                {QStringLiteral("SELECT * FROM 食品群 ORDER BY 順"), {}}};
    };
    const auto groupFoods = [] {
        return QList<Statement>{{QStringLiteral("SELECT * FROM 食品 WHERE 群コード IN (10, 20) ORDER BY 食品よみ"), {}}};
    };
    const auto oneFood = [] {
        return QList<Statement>{{QStringLiteral("SELECT * FROM 食品 WHERE 食品ID = (SELECT min(食品ID) FROM 食品 WHERE 群コード = 10)"), {}},
                                {QStringLiteral("SELECT * FROM 単位マスター ORDER BY 単位ID"), {}},
                                {QStringLiteral("SELECT * FROM 商店マスター ORDER BY 商店ID"), {}}};
    };
    const auto cards = [] {
        return QList<Statement>{{QStringLiteral("SELECT * FROM 献立ｾﾚｸﾀ ORDER BY Pg"), {}},
                                {QStringLiteral("SELECT * FROM 献立カード WHERE Pg = 1 ORDER BY 献立よみ"), {}}};
    };
    const auto standards = [](const char *t) {
        return [t] {
            return QList<Statement>{{QStringLiteral("SELECT * FROM 部門マスター ORDER BY 部門ID"), {}},
                                    {QStringLiteral("SELECT * FROM %1 WHERE 部門ID = 1").arg(QString::fromUtf8(t)), {}}};
        };
    };
    const auto none = [] { return QList<Statement>{}; };

    // The 800-food group: the next click shows the other one.
    static int group = 10;
    const auto anotherGroup = [] {
        group = group == 10 ? 20 : 10;
        clickGroup(group);
    };
    // The food detail editor on the first food of a group.
    const auto inDetail = [onAGroup](const std::function<void()> &open) {
        onAGroup([&open] {
            whileModal([] { click(named(screens::FormSyokuhinList11, "CmdEnter2")); }, screens::FormSyokuhin, open);
        });
    };
    const auto inIndex = [](const std::function<void()> &open) {
        editor();
        whileModal([] { click(named(screens::FormKondate, "CommandMokuji")); }, screens::FormKondateMokuji, open);
    };
    // 月次印刷 with one of its two sheets chosen, as its user clicks the option.
    const auto inGetuji = [](int sheet) {
        return [sheet](const std::function<void()> &open) {
            QWidget *screen = getujiPrint();
            click(screen ? screen->findChildren<QRadioButton *>().value(sheet) : nullptr);
            settle();
            open();
        };
    };
    const auto getujiPrintButton = [] {
        click(buttonOf(shownScreen(screens::FormGetujiPrint), QStringLiteral("印　　刷")));
    };
    // Keys in the index as its user presses them, on the outline the focus
    // is on when it opens.
    const auto indexKey = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        return [key, modifiers] { QTest::keyClick(QApplication::focusWidget(), key, modifiers); };
    };
    // 保存用's 印刷 (the cooking sheet's build and its preview), on a print
    // table that is current, or after an edit that the next print's refill
    // of 印刷用給食 pays for.
    const auto inChoriHyo = [](bool edited) {
        return [edited](const std::function<void()> &open) {
            toMenu();
            if (edited)
                editADish();
            through(screens::FormChoriHyo, toMenu, [] { menuButton("CmdYotei", 4); });
            open();
        };
    };
    const auto choriHyoPrint = [] { click(named(screens::FormChoriHyo, "CommandPrint")); };
    const auto fromFoodDetail = [] { click(buttonOf(shownScreen(screens::FormSyokuhin), QStringLiteral("単位登録"))); };

    return {
        {"kondate", "献立を立てる", false, atMenu, yotei(0), screens::FormKondate, formerRefill},
        {"kondatelist", "献立リスト (献立を立てる)", false, inEditor, editorButton("CommandKondateList"),
         screens::FormKondateList, firstMealDishes},
        {"mokuji", "献立一覧表 (献立を立てる: 献立一覧)", false, inEditor, editorButton("CommandMokuji"),
         screens::FormKondateMokuji, outline},
        {"mokuji-all", "献立一覧表: 全表示", false, inIndex,
         [] { click(buttonOf(shownScreen(screens::FormKondateMokuji), QStringLiteral("全表示"))); }, QString(),
         everyDish},
        {"mokuji-pagedown", "献立一覧表: PageDown", false, inIndex, indexKey(Qt::Key_PageDown, Qt::NoModifier),
         QString(), outline},
        {"mokuji-end", "献立一覧表: Ctrl+End", false, inIndex, indexKey(Qt::Key_End, Qt::ControlModifier), QString(),
         outline},
        {"eiyokeisan", "栄養計算 (献立を立てる)", false, inEditor, editorButton("CommandEiyoKeisan"),
         QStringLiteral("FormEiyoKeisan"), firstDishLines},
        {"itiran", "食別操作 (献立を立てる)", false, inEditor, editorButton("CmdSyokubetu"), screens::FormKondateItiran,
         departments},
        {"kondateinput", "献立入力 (献立を立てる)", false, inEditor, editorButton("CmdInput"),
         screens::FormKondateInput, departments},
        {"kondateout", "献立出力 (献立を立てる)", false, inEditor, editorButton("CmdOutPut"), screens::FormKondateOut,
         departments},
        {"kondateprint", "献立表印刷 (予定献立)", false, atMenu, yotei(2), screens::FormKondatePrint, formerRefill},
        {"teisyutu", "調理表印刷 提出用 (予定献立)", false, atMenu, yotei(3), QStringLiteral("FormChorihyoTeisyutu"),
         formerRefill},
        {"chorihyo", "調理表印刷 保存用 (予定献立)", false, atMenu, yotei(4), screens::FormChoriHyo, formerRefill},
        {"suito", "栄養出納帖印刷 (予定献立)", false, atMenu, yotei(5), screens::FormSuitoPrint, formerRefill},
        {"hachu", "商店別発注表印刷 (予定献立)", false, atMenu, yotei(7), screens::FormHachuPrint, formerRefill},
        {"getuji", "月次報告書印刷", true, atMenu, [] { menuButton("CmdGetuji", 0); }, screens::FormGetujiPrint,
         closedMonths},
        {"getujisheet", "月次印刷: 印刷 (栄養管理状況報告書, its preview)", false, inGetuji(0), getujiPrintButton,
         QStringLiteral("PreviewWindow"), monthLines},
        {"getujisheet2", "月次印刷: 印刷 (集団給食施設栄養管理状況報告書, its preview)", false, inGetuji(1),
         getujiPrintButton, QStringLiteral("PreviewWindow"), monthLines},
        {"cook", "調理表印刷 保存用: 印刷 (the sheet and its preview)", true, inChoriHyo(false), choriHyoPrint,
         QStringLiteral("PreviewWindow"), none, true},
        {"cook-edited", "調理表印刷 保存用: 印刷, the first after an edit", true, inChoriHyo(true), choriHyoPrint,
         QStringLiteral("PreviewWindow"), formerRefill, true},
        {"foodlist", "食品の登録", false, atMenu, [] { menuButton("CmdZuiji", 0); }, screens::FormSyokuhinList11,
         foodTree},
        {"foodgroup", "食品の登録: a group (200 foods at 1x, 800 at 4x)", true, inFoodList, anotherGroup, QString(),
         groupFoods},
        {"fooddetail", "食品の登録: 詳細登録", false, onAGroup, foodListButton("CmdEnter2"), screens::FormSyokuhin,
         oneFood},
        {"tani", "単位登録 (詳細登録)", false, inDetail, fromFoodDetail, screens::FormTani,
         table("単位マスター", "単位ID")},
        {"foodread", "食品ﾌｧｲﾙ入力 (食品の登録)", false, inFoodList, foodListButton("CmdRead"),
         screens::FormSyokuhinRead, none},
        {"foodwrite", "食品ﾌｧｲﾙ出力 (食品の登録)", false, inFoodList, foodListButton("CmdWrite"),
         screens::FormSyokuhinWrite, none},
        {"card", "献立カードの登録", false, atMenu, [] { menuButton("CmdZuiji", 1); }, screens::FormKondateCard,
         cards},
        {"kakusyu", "各種の設定", false, atMenu, [] { menuButton("CmdZuiji", 2); }, screens::FormKakusyu,
         none},
        {"bunrui", "食品分類の登録", false, inKakusyu, master(0), screens::FormSyokuhinBunrui,
         table("食品分類", "分類ID")},
        {"syokusyu", "食種・食数の登録", false, inKakusyu, master(1), screens::FormSyokusyu,
         [] {
             return QList<Statement>{{QStringLiteral("SELECT * FROM 部門マスター ORDER BY 部門ID"), {}},
                                     {QStringLiteral("SELECT * FROM 食種 WHERE 部門ID = 1 ORDER BY 種ID"), {}}};
         }},
        {"syokubetu", "食別の登録", false, inKakusyu, master(2), screens::FormSyokuBetu, table("食事名", "食ID")},
        {"gun", "食品群の登録", false, inKakusyu, master(3), screens::FormSyokuhinGun, table("食品群", "群コード")},
        {"page", "献立ﾍﾟｰｼﾞの登録", false, inKakusyu, master(4), screens::FormPage, table("献立ｾﾚｸﾀ", "Pg")},
        {"syoten", "発注先の登録", false, inKakusyu, master(5), screens::FormSyoten,
         table("商店マスター", "商店ID")},
        {"bumon", "部門の登録", true, inKakusyu, master(6), screens::FormBumon, departments},
        {"hyojunsettei", "標準食料構成栄養量設定", false, inKakusyu, standard(0), screens::FormHyojunSettei,
         standards("基準栄養量")},
        {"kajuheikin", "荷重平均栄養所要量算出", false, inKakusyu, standard(1), screens::FormKajuHeikin,
         standards("荷重平均栄養量")},
        {"syokuryokosei", "食品群別食料構成算出", false, inKakusyu, standard(2), screens::FormSyokuryoKosei,
         standards("食品群別食料構成")},
        {"hyojunsyokuryo", "標準食料構成の手動設定", false, inKakusyu, standard(6), screens::FormHyojunSyokuryo,
         standards("群別標準量")},
    };
}

// The registration grids whose row changes are measured: the screen and the
// button of 各種の設定 that opens it.
struct GridScreen {
    const char *id;
    const char *label;
    int index; // of the sub-menu's CmdZuiji
    QString screen;
};

QList<GridScreen> gridList()
{
    return {{"syokubetu", "食別の登録", 2, screens::FormSyokuBetu},
            {"syokusyu", "食種・食数の登録", 1, screens::FormSyokusyu},
            {"bunrui", "食品分類の登録", 0, screens::FormSyokuhinBunrui},
            {"gun", "食品群の登録", 3, screens::FormSyokuhinGun},
            {"page", "献立ﾍﾟｰｼﾞの登録", 4, screens::FormPage},
            {"syoten", "発注先の登録", 5, screens::FormSyoten}};
}

// --- measuring -----------------------------------------------------------------------


// One open of a screen from where its user opens it; the window is closed
// after.
Sample openScreenOnce(const Screen &s)
{
    Sample sample;
    s.from([&] {
        QPointer<QWidget> opened;
        const std::function<QWidget *()> shown =
            s.window.isEmpty() ? std::function<QWidget *()>() : [&s] { return windowOf(s.window); };
        sample = openOnce(s.gesture, shown, &opened);
        settle();
        if (opened)
            closeWindow(opened);
        settle();
    });
    return sample;
}

double median(QList<double> v)
{
    return bench::median(std::move(v));
}

// Runs the statements, every row read; the CPU and wall time.
Sample runStatements(const QList<Statement> &statements)
{
    const double cpu0 = bench::cpuMs();
    QElapsedTimer wall;
    wall.start();
    Transaction tx;
    for (const Statement &st : statements) {
        DbError err;
        bool ok = false;
        if (st.sql.startsWith(QLatin1String("SELECT"))) {
            db::Prepared q(st.sql);
            ok = q.open(st.params, &err);
            while (ok && q.next(&err)) {
            }
            ok = ok && !err.isError();
        } else {
            ok = db::exec(st.sql, st.params, &err);
        }
        if (!ok) {
            std::fprintf(stderr, "baseline failed: %s\n  %s\n", qPrintable(st.sql.left(120)), qPrintable(err.text()));
            return {};
        }
    }
    if (!tx.commit()) {
        std::fprintf(stderr, "baseline failed: %s\n", qPrintable(tx.error().text()));
        return {};
    }
    return {bench::cpuMs() - cpu0, wall.nsecsElapsed() / 1e6};
}

// The paints of one window: how many, and the pixels they cover.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    int paints = 0;
    qint64 pixels = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window) {
            ++paints;
            for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
                pixels += qint64(r.width()) * r.height();
        }
        return false;
    }

private:
    QWidget *m_window;
};

struct KeySample {
    double cpu = 0, wall = 0;
    double paints = 0, pixels = 0;
};

// The grid's ↓ and ↑ from its first row to its last stored row and back,
// `cycles` times, each key measured alone; their medians. Callgrind collects
// the key of that number (from 0), if any.
KeySample rowChanges(const GridScreen &g, int cycles, int instrumentedKey = -1)
{
    KeySample out;
    auto *w = through(g.screen, kakusyu, [&g] { kakusyuButton("CmdZuiji", g.index); });
    MasterGrid *grid = w ? w->findChild<MasterGrid *>() : nullptr;
    if (!grid) {
        std::fprintf(stderr, "%s shows no grid\n", g.label);
        return out;
    }
    w->window()->activateWindow();
    int column = 0;
    while (grid->isColumnHidden(column))
        ++column;
    const QModelIndex first = grid->model()->index(0, column);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(first).center());
    settle();
    const int last = grid->gridModel()->storedRowCount() - 1;
    if (last < 1 || !QApplication::focusWidget()) {
        std::fprintf(stderr, "%s: no rows to move through\n", g.label);
        return out;
    }
    QList<double> cpu, wall, paints, pixels;
    bench::EventCount count;
    PaintCount painted(w->window());
    for (int c = 0; c < cycles; ++c)
        for (int step = 0; step < 2 * last; ++step) {
            const Qt::Key key = step < last ? Qt::Key_Down : Qt::Key_Up;
            const bool instrumented = c * 2 * last + step == instrumentedKey;
            const int paints0 = painted.paints;
            const qint64 pixels0 = painted.pixels;
            const double cpu0 = bench::cpuMs();
            QElapsedTimer t;
            t.start();
            collect(instrumented);
            QTest::keyClick(QApplication::focusWidget(), key);
            bench::runUntilIdle(count);
            collect(false);
            cpu << bench::cpuMs() - cpu0;
            wall << t.nsecsElapsed() / 1e6;
            paints << painted.paints - paints0;
            pixels << double(painted.pixels - pixels0);
        }
    if (grid->currentRow() != 0)
        std::fprintf(stderr, "%s: the cursor ended on row %d, not on the first\n", g.label, grid->currentRow());
    closeWindow(w);
    settle();
    return {median(cpu), median(wall), median(paints), median(pixels)};
}


// Boxes are answered and reported: a screen that shows one has not opened
int childMain(int argc, char *argv[])
{
    // bench_screens --child SCALE FILE ROUNDS ONLY
    if (argc < 6)
        return bench::fail(QStringLiteral("child: arguments missing"));
    const int rounds = QByteArray(argv[4]).toInt();
    const QStringList only = QString::fromUtf8(argv[5]).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QTemporaryDir folder;
    if (!startProgram(folder.path(), QString::fromLocal8Bit(argv[3])))
        return 1;
    Boxes boxes;
    QList<QPair<QString, QString>> figures;
    auto add = [&](const QString &key, double value) { figures << qMakePair(key, QString::number(value, 'f', 2)); };
    // Round by round, every screen opened once in each: a spell of other
    // work on the machine lengthens one open of many screens, not every open
    // of one. The first round warms up.
    QList<Screen> screens;
    for (const Screen &s : screenList())
        if (only.isEmpty() || only.contains(QString::fromLatin1(s.id)))
            screens << s;
    struct Opens {
        QList<double> cpu, wall, baseCpu;
        bool refused = false, boxed = false;
    };
    QList<Opens> opens(screens.size());
    for (int r = 0; r <= rounds; ++r) {
        QElapsedTimer took;
        took.start();
        for (int i = 0; i < screens.size(); ++i) {
            const Sample open = openScreenOnce(screens[i]);
            if (const QString shown = boxes.since(); !shown.isEmpty())
                std::fprintf(stderr, "    %s: boxes: %s\n", screens[i].label, qPrintable(shown));
            if (r == 0)
                continue;
            Opens &o = opens[i];
            o.refused = o.refused || open.cpu < 0;
            o.boxed = o.boxed || open.boxes > 0;
            o.cpu << open.cpu;
            o.wall << open.wall;
            if (const QList<Statement> statements = screens[i].baseline(); !statements.isEmpty())
                o.baseCpu << runStatements(statements).cpu;
        }
        std::fprintf(stderr, "  round %d of %d: %.1f s\n", r, rounds, took.elapsed() / 1000.0);
    }
    for (int i = 0; i < screens.size(); ++i) {
        const Opens &o = opens[i];
        const QString id = QString::fromLatin1(screens[i].id);
        add(id + QStringLiteral(".cpu"), median(o.cpu));
        add(id + QStringLiteral(".least"), *std::min_element(o.cpu.cbegin(), o.cpu.cend()));
        add(id + QStringLiteral(".wall"), median(o.wall));
        add(id + QStringLiteral(".bcpu"), median(o.baseCpu));
        if (o.refused)
            add(id + QStringLiteral(".refused"), 1);
        else if (o.boxed)
            add(id + QStringLiteral(".boxed"), 1);
    }
    for (const GridScreen &g : gridList()) {
        const QString id = QStringLiteral("grid:") + QString::fromLatin1(g.id);
        if (!only.isEmpty() && !only.contains(id))
            continue;
        std::fprintf(stderr, "  %s, ↓ and ↑\n", g.label);
        const KeySample k = rowChanges(g, 5);
        add(id + QStringLiteral(".cpu"), k.cpu);
        add(id + QStringLiteral(".wall"), k.wall);
        add(id + QStringLiteral(".paints"), k.paints);
        add(id + QStringLiteral(".pixels"), k.pixels);
        if (const QString shown = boxes.since(); !shown.isEmpty())
            std::fprintf(stderr, "    boxes: %s\n", qPrintable(shown));
    }
    toMenu();
    bench::reportFromChild(figures);
    ReleaseInstanceLock();
    return 0;
}

// One instrumented open (--once): the program started, the screen opened once
// to warm up, then once with callgrind's collection on.
int onceMain(const Options &o)
{
    const int scale = o.scales.value(0, 4);
    QString file;
    if (!ensureYear(o.data, scale, &file))
        return 1;
    QTemporaryDir folder;
    if (!startProgram(folder.path(), file))
        return 1;
    if (!canToggleCollection())
        std::fprintf(stderr, "built without <valgrind/callgrind.h>: callgrind's collection is never switched on\n");
    Boxes boxes;
    if (o.once.startsWith(QLatin1String("grid:"))) {
        for (const GridScreen &g : gridList())
            if (QStringLiteral("grid:") + QString::fromLatin1(g.id) == o.once) {
                rowChanges(g, 1); // to warm up
                // The second ↓ from the first row: the first one also takes
                // the focus from the grid the click gave it to.
                setInstrumented(true);
                const KeySample k = rowChanges(g, 1, 1);
                std::printf("%s, one ↓ (the second from the first row) of a cycle: %.2f ms CPU a key\n", g.label,
                            k.cpu);
                ReleaseInstanceLock();
                return 0;
            }
    }
    for (const Screen &s : screenList())
        if (QString::fromLatin1(s.id) == o.once) {
            openScreenOnce(s); // to warm up
            setInstrumented(true);
            const Sample open = openScreenOnce(s);
            std::printf("%s at %dx: %.1f ms CPU, %.1f ms wall (under valgrind: many times the plain run's)\n",
                        s.label, scale, open.cpu, open.wall);
            if (const QString shown = boxes.since(); !shown.isEmpty())
                std::printf("boxes shown: %s\n", qPrintable(shown));
            ReleaseInstanceLock();
            return 0;
        }
    return bench::fail(QStringLiteral("no screen %1 (--list names them)").arg(o.once));
}

// --- the report ----------------------------------------------------------------------

using Figures = QMap<QString, QString>;

// A label padded to a width in the terminal's columns (a full-width
// character takes two).
QByteArray padded(const QString &text, int columns)
{
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 && !(c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) ? 2 : 1;
    return (text + QString(qMax(0, columns - width), QLatin1Char(' '))).toUtf8();
}

double figure(const Figures &f, const QString &key)
{
    return f.contains(key) ? f.value(key).toDouble() : -1;
}

void printScale(int scale, const Figures &f)
{
    std::printf("\n== %dx: CPU of an open (median, and the least of the opens), median wall; the baseline's CPU "
                "(bare statements)\n",
                scale);
    std::printf("%s %9s %9s %9s %9s %7s\n", padded(QStringLiteral("screen"), kLabelColumns).constData(), "CPU ms",
                "least", "wall ms", "base ms", "ratio");
    for (const Screen &s : screenList()) {
        const QString id = QString::fromLatin1(s.id);
        const double cpu = figure(f, id + QStringLiteral(".cpu"));
        if (cpu < 0)
            continue;
        const double base = figure(f, id + QStringLiteral(".bcpu"));
        std::printf("%s %9.1f %9.1f %9.1f", padded(QString::fromUtf8(s.label), kLabelColumns).constData(), cpu,
                    figure(f, id + QStringLiteral(".least")), figure(f, id + QStringLiteral(".wall")));
        if (base > 0)
            std::printf(" %9.1f %7.2f", base, cpu / base);
        else
            std::printf(" %9s %7s", "-", "-");
        std::printf("%s\n", f.contains(id + QStringLiteral(".refused")) ? "  A BOX INSTEAD OF THE WINDOW"
                             : f.contains(id + QStringLiteral(".boxed"))   ? "  A BOX AS IT OPENS"
                                                                           : "");
    }
    std::printf("  baselines: the former refill of 印刷用給食 for the buttons of 予定献立; the former list of the closed\n"
                "  months for 月次報告書印刷; elsewhere the statements that read what the screen shows.\n");
    std::printf("\n%s %9s %9s %7s %9s\n",
                padded(QStringLiteral("registration grid: a row change (↓, ↑)"), kLabelColumns).constData(), "CPU ms",
                "wall ms", "paints", "pixels");
    for (const GridScreen &g : gridList()) {
        const QString id = QStringLiteral("grid:") + QString::fromLatin1(g.id);
        const double cpu = figure(f, id + QStringLiteral(".cpu"));
        if (cpu < 0)
            continue;
        std::printf("%s %9.2f %9.2f %7.0f %9.0f%s\n", padded(QString::fromUtf8(g.label), kLabelColumns).constData(),
                    cpu, figure(f, id + QStringLiteral(".wall")), figure(f, id + QStringLiteral(".paints")),
                    figure(f, id + QStringLiteral(".pixels")), cpu > kFrameMs ? "  OVER A FRAME" : "");
    }
}

// The verdict at one scale, against the smallest one run (none at the
// smallest itself): every screen within kTargetMs of CPU at each scale up
// to kTargetScale (a print of a whole sheet is measured, not held to it); a
// screen whose content does not
// grow with the facility within kGrowthLimit times its figure at the
// smallest scale, in its median and in its least open alike (a growth of
// either past the limit, by more than kGrowthFloorMs, fails it: other work on
// the machine lengthens some opens, and callgrind tells the two apart). The
// screens outside the targets.
int printVerdict(int small, const Figures &a, int scale, const Figures &b)
{
    const bool target = scale <= kTargetScale;
    if (scale == small)
        std::printf("\n== verdict at %dx: within %.0f ms CPU\n", scale, kTargetMs);
    else
        std::printf("\n== verdict at %dx against %dx (the facility grows %dx): %s%.1fx (or %.0f ms) of %dx in the median "
                    "and the least open, where what it shows does not grow\n",
                    scale, small, scale / small,
                    target ? qPrintable(QStringLiteral("within %1 ms CPU, and within ").arg(kTargetMs)) : "within ",
                    kGrowthLimit, kGrowthFloorMs, small);
    std::printf("%s %9s %9s %7s %7s %7s  %s\n", padded(QStringLiteral("screen"), kLabelColumns).constData(),
                qPrintable(QStringLiteral("%1x ms").arg(small)), qPrintable(QStringLiteral("%1x ms").arg(scale)),
                "growth", "least", "base", "verdict");
    int over = 0;
    const auto ratio = [](double x, double y) { return x > 0 && y > 0 ? y / x : -1.0; };
    for (const Screen &s : screenList()) {
        const QString id = QString::fromLatin1(s.id);
        const double x = figure(a, id + QStringLiteral(".cpu")), y = figure(b, id + QStringLiteral(".cpu"));
        if (x < 0 || y < 0)
            continue;
        const double leastX = figure(a, id + QStringLiteral(".least")), leastY = figure(b, id + QStringLiteral(".least"));
        const double growth = scale == small ? -1 : ratio(x, y);
        const double least = scale == small ? -1 : ratio(leastX, leastY);
        const double base = scale == small ? -1 : ratio(figure(a, id + QStringLiteral(".bcpu")), figure(b, id + QStringLiteral(".bcpu")));
        QStringList faults;
        if (target && !s.sheet && y > kTargetMs)
            faults << QStringLiteral("over %1 ms").arg(kTargetMs);
        if (scale != small && !s.grows
            && ((growth > kGrowthLimit && y - x > kGrowthFloorMs)
                || (least > kGrowthLimit && leastY - leastX > kGrowthFloorMs)))
            faults << QStringLiteral("grows");
        over += faults.isEmpty() ? 0 : 1;
        const auto shown = [](double r) { return r > 0 ? QString::number(r, 'f', 2) : QStringLiteral("-"); };
        std::printf("%s %9.1f %9.1f %7s %7s %7s  %s%s\n", padded(QString::fromUtf8(s.label), kLabelColumns).constData(),
                    x, y, qPrintable(shown(growth)), qPrintable(shown(least)), qPrintable(shown(base)),
                    faults.isEmpty() ? "ok" : qPrintable(faults.join(QStringLiteral(", ")).toUpper()),
                    s.sheet ? " (a sheet, shows more)" : s.grows ? " (shows more)" : "");
    }
    std::printf("%d screen(s) outside the targets at %dx\n", over, scale);
    return over;
}

// The load average of the machine (other work weighs on the figures).

Options parse(int argc, char *argv[])
{
    Options o;
    o.data = defaultDataFolder();
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--rounds" && i + 1 < argc)
            o.rounds = QByteArray(argv[++i]).toInt();
        else if (a == "--only" && i + 1 < argc)
            o.only = QString::fromUtf8(argv[++i]).split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (a == "--data" && i + 1 < argc)
            o.data = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--once" && i + 1 < argc)
            o.once = QString::fromUtf8(argv[++i]);
        else
            for (const QByteArray &n : a.split(','))
                if (n.toInt() > 0)
                    o.scales << n.toInt();
    }
    if (o.scales.isEmpty() && o.once.isEmpty())
        o.scales = {1, 4};
    std::sort(o.scales.begin(), o.scales.end());
    return o;
}

} // namespace

int main(int argc, char *argv[])
{
    // Settings of this run stay in a folder of its own.
    QTemporaryDir home;
    prepareApplication(home);
    QApplication app(argc, argv);
    setUpApplication(&app);
    if (bench::isChild(argc, argv))
        return childMain(argc, argv);
    const Options o = parse(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--list"))) {
        for (const Screen &s : screenList())
            std::printf("%-16s %s\n", s.id, s.label);
        for (const GridScreen &g : gridList())
            std::printf("grid:%-11s %s, a row change\n", g.id, g.label);
        return 0;
    }
    if (!o.once.isEmpty())
        return onceMain(o);

    std::map<int, Figures> byScale;
    for (int scale : o.scales) {
        QString file;
        if (!ensureYear(o.data, scale, &file))
            return 1;
        std::printf("\n%dx: the program started on a copy of %s (load average %s)\n", scale, qPrintable(file),
                    bench::loadAverage().constData());
        std::fflush(stdout);
        const bench::ChildResult r = bench::runChild(
            {QString::number(scale), file, QString::number(o.rounds), o.only.join(QLatin1Char(','))}, 3600);
        if (!r.finished)
            return bench::fail(QStringLiteral("%1x: %2").arg(scale).arg(r.problem));
        byScale[scale] = r.figures;
        std::printf("(load average at the end %s)\n", bench::loadAverage().constData());
        printScale(scale, r.figures);
        std::fflush(stdout);
    }
    // A verdict at every scale run; the run fails when any is not met.
    int over = 0;
    for (const auto &[scale, figures] : byScale)
        over += printVerdict(byScale.begin()->first, byScale.begin()->second, scale, figures);
    if (over > 0)
        std::printf("\nVERDICT: %d screen(s) outside the targets\n", over);
    else
        std::printf("\nverdict: every screen within the targets\n");
    return over > 0 ? 3 : 0;
}
