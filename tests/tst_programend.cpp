// The program's end: closing the main window, and the system's SIGTERM and
// SIGHUP, close every open window through its own close path before the
// program ends. What a user typed and did not leave (the last cell still in
// its editor) is stored, nothing is asked, no window is left; a row a
// screen refuses keeps the program running with its box, or, with no one to
// answer, ends the program without it.
//
// The signals are sent to this test's own executable run as the program
// (--child): the real start on a program folder made by the setup tool, a
// screen opened and typed into, then the event loop until the signal. An
// end asked for while long work lets window events run (an export, an
// import, a sheet built under the busy window) waits until the work is over;
// the child asks for it from inside the work, once its progress has begun.

#include "support/FoodListControls.h"
#include "support/KondateCardControls.h"
#include "support/KondateControls.h"
#include "support/MenuButtons.h"
#include "support/TestSupport.h"

#include "bench/FacilityGenerator.h"

#include "app/DatabaseBackup.h"
#include "app/FormBackUp.h"
#include "app/FormMenu.h"
#include "app/MDIFormTop.h"
#include "app/MainModule.h"
#include "app/ProgramEnd.h"
#include "app/RegisterScreens.h"
#include "base/Globals.h"
#include "exchange/FoodDataExport.h"
#include "exchange/FormKondateOut.h"
#include "exchange/FormSyokuhinRead.h"
#include "exchange/FormSyokuhinWrite.h"
#include "exchange/KondateExport.h"
#include "masters/FoodEditing.h"
#include "masters/FoodGridColumns.h"
#include "masters/FormBumon.h"
#include "masters/FormSyokuhinBunrui.h"
#include "masters/FormSyokuhinGun.h"
#include "masters/FormSyokuhin.h"
#include "masters/FormSyokuhinList11.h"
#include "masters/FormSyokusyu.h"
#include "masters/FormSyoten.h"
#include "menu/FormKondate.h"
#include "menu/FormKondateCard.h"
#include "menu/FormPage.h"
#include "menu/FormSyokuBetu.h"
#include "printing/FormChoriHyo.h"
#include "printing/FormHachuPrint.h"
#include "printing/FormKondatePrint.h"
#include "reports/FormGetujiPrint.h"
#include "reports/FormSuitoPrint.h"
#include "standards/CompositionGrid.h"
#include "standards/FormHyojunSettei.h"
#include "standards/FormHyojunSyokuryo.h"
#include "standards/FormKajuHeikin.h"
#include "standards/FormSyokuryoKosei.h"
#include "standards/HeadCounts.h"
#include "ui/BusyWindow.h"
#include "ui/MasterGrid.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <functional>
#include <memory>

namespace {

using Cells = QList<std::pair<int, QString>>;

// Types cells of a grid's row as a user does, each in its cell editor; the
// last one stays in its open editor (the row not left).
void typeRow(QTableView *grid, int row, const Cells &cells)
{
    for (const auto &[column, text] : cells) {
        const QModelIndex at = grid->model()->index(row, column);
        grid->setCurrentIndex(at);
        if (!grid->indexWidget(at))
            grid->edit(at);
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(at));
        QVERIFY2(editor, qPrintable(QStringLiteral("no editor on row %1, column %2").arg(row).arg(column)));
        editor->setText(text);
    }
}

// The same on the grid's new-row line.
void typeNewRow(MasterGrid *grid, const Cells &cells)
{
    typeRow(grid, grid->gridModel()->storedRowCount(), cells);
}

// Esc where the keys go: the open cell editor, or the grid.
void pressEsc(QTableView *grid)
{
    QWidget *editor = grid->indexWidget(grid->currentIndex());
    QTest::keyClick(editor ? editor : grid, Qt::Key_Escape);
}

template <class Screen> Screen *as(QWidget *screen)
{
    auto *s = qobject_cast<Screen *>(screen);
    if (!s)
        qFatal("not the screen expected");
    return s;
}

void departments()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 50)"));
}

void foods()
{
    runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 分類名, 表示コード) VALUES (12, '野菜類', 12)"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (12, 120, '野菜', 1)"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード, 熱量, 植物性蛋白) "
                              "VALUES (1, 201, 'キャベツ', 'ｷｬﾍﾞﾂ', 120, 23, 1.3)"));
}

// キャベツ and a food just added to its group, still without its code.
void foodsWithNewFood()
{
    foods();
    runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品名, 群コード) VALUES (2, '新しい食品', 120)"));
}

// The food list showing the vegetables, as a click on their group shows
// them; the grid row of the food with that record number (食品番号).
int foodRow(QWidget *screen, int recordNo)
{
    auto *list = as<FormSyokuhinList11>(screen);
    list->showGroupAtFood(120, 201);
    for (int r = 0; r < list->foodRowCount(); ++r)
        if (list->cellText(r, foodgrid::kColRecordNo) == QString::number(recordNo))
            return r;
    return -1;
}

FoodGridView *foodGrid(QWidget *screen)
{
    return FoodListControls(screen).VSFlexGrid1;
}

// A day of the plan period (2026 April, 中旬) with its meal slot.
void menuSlot()
{
    departments();
    foods();
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食')"));
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 (ID, 現在予定処理年, 現在予定処理月, 現在予定処理旬) "
                              "VALUES (1, 2026, 4, '中旬')"));
}

// The slot's meal on the first day shown, one dish with one line.
void menuSlotWithDish()
{
    menuSlot();
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                              "VALUES (1, '2026-04-11', 1, 1, 1, 50, '予定')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES (5, 1, 'ご飯', 50, 1)"));
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (5, 1, 1, 201, '10')"));
}

// One card on page 1 with one line.
void cardWithLine()
{
    foods();
    runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主菜')"));
    runFixture(QStringLiteral("INSERT INTO 献立カード (献立ID, 献立名, 献立よみ, Pg) VALUES (3, '煮物', 'ﾆﾓﾉ', 1)"));
    runFixture(QStringLiteral("INSERT INTO 献立明細 (献立ID, 行, 項, 食品ID, 数量) VALUES (3, 1, 1, 201, '10')"));
}

// A department's diet kind with a target row, and a meal of its foods, so
// the composition screen lists the vegetables' usage.
void compositionPair()
{
    departments();
    foods();
    runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 穀類エネルギー比, 動物性蛋白比) VALUES (1, 1, 50, 40)"));
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                              "VALUES (1, '2026-06-30', 1, 1, 1, 10, '予定')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (給食ID, 献立ID, 順番, 献立名, 食数) VALUES (1, 1, 1, '料理', 1)"));
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (1, 1, 1, 201, '10')"));
}

// 蛋白質 of the department: 60 for the men aged 18 to 20 (one bracket).
void proteinRequirement()
{
    departments();
    runFixture(QStringLiteral("INSERT INTO 標準食料構成設定 (部門ID, 栄養ID, 印刷順, 男18, 男19, 男20) "
                              "VALUES (1, 1, 2, 60, 60, 60)"));
}

// 蛋白質 chosen on 標準食料構成栄養量の設定, the text typed into the men's
// age-18 box, which keeps the focus.
void typeRequirement(QWidget *screen, const QString &text)
{
    auto *w = as<standards::FormHyojunSettei>(screen);
    w->comboEiyo()->setCurrentIndex(w->comboEiyo()->findData(1));
    w->onComboEiyoClick();
    QLineEdit *box = w->textOtoko(17);
    box->setFocus();
    box->setText(text);
}

// 10 men aged 18 in the diet kind's head counts.
void headCounts()
{
    departments();
    runFixture(QStringLiteral("INSERT INTO 荷重平均栄養量 (部門ID, 食種ID, 男18) VALUES (1, 1, 10)"));
}

// The diet kind's share of animal protein, 40 %.
void animalProteinRatio()
{
    departments();
    runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 動物性蛋白比) VALUES (1, 1, 40)"));
}

// A text typed into a box of 荷重平均栄養所要量の算出, which keeps the focus.
void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->setText(text);
}

// The food's detail dialog lists units and shops; with either master empty
// it opens with a box.
void foodDetail()
{
    foods();
    runFixture(QStringLiteral("INSERT INTO 単位マスター VALUES (1, 'g', 1)"));
    runFixture(QStringLiteral("INSERT INTO 商店マスター (商店ID, 商店名) VALUES (1, '八百屋')"));
}

// One screen where a user types: how it opens, what is typed (a row or a
// change that can be stored, its last cell still in its editor), and where
// it is stored. Some also have a row the screen refuses, with its box, and
// how the user drops it.
struct ScreenCase {
    const char *name;
    QString screen;
    QVariantList args;
    std::function<void()> fixture;
    std::function<void(QWidget *)> type;
    QString query;  // what the database holds of the typed work
    QString stored; // the query's answer once it is stored
    std::function<void(QWidget *)> typeRefused = {};
    QString box = {}; // the boxes shown, "|" between; none: a beep only
    std::function<void(QWidget *)> drop = {};
    bool modal = false; // waits in its own event loop once opened
};

const QList<ScreenCase> &screenCases()
{
    static const ScreenCase table[] = {
        {"食種・食数の登録", screens::FormSyokusyu, {}, departments,
         [](QWidget *s) { typeNewRow(as<FormSyokusyu>(s)->grid(), {{1, "2"}, {2, "軟食"}, {3, "10"}}); },
         "SELECT 食種名 || '/' || 食数 FROM 食種 WHERE 部門ID = 1 AND 種ID = 2", "軟食/10",
         [](QWidget *s) { typeNewRow(as<FormSyokusyu>(s)->grid(), {{2, "軟食"}, {3, "10"}}); },
         "食種IDを入力してください。", [](QWidget *s) { pressEsc(as<FormSyokusyu>(s)->grid()); }},
        {"食別の登録", screens::FormSyokuBetu, {}, [] {},
         [](QWidget *s) { typeNewRow(as<FormSyokuBetu>(s)->grid(), {{0, "1"}, {1, "朝食"}}); },
         "SELECT 食事名 FROM 食事名 WHERE 食ID = 1", "朝食",
         [](QWidget *s) { typeNewRow(as<FormSyokuBetu>(s)->grid(), {{1, "朝食"}}); }, "ＩＤを入力してください。",
         [](QWidget *s) { pressEsc(as<FormSyokuBetu>(s)->grid()); }},
        {"食品分類の登録", screens::FormSyokuhinBunrui, {}, [] {},
         [](QWidget *s) { typeNewRow(as<FormSyokuhinBunrui>(s)->grid(), {{0, "1"}, {1, "1"}, {2, "穀類"}}); },
         "SELECT 分類名 FROM 食品分類 WHERE 分類ID = 1", "穀類",
         [](QWidget *s) { typeNewRow(as<FormSyokuhinBunrui>(s)->grid(), {{1, "1"}, {2, "穀類"}}); },
         "分類IDを入力してください。", [](QWidget *s) { pressEsc(as<FormSyokuhinBunrui>(s)->grid()); }},
        {"献立ﾍﾟｰｼﾞの登録 (both grids)", screens::FormPage, {}, [] {},
         [](QWidget *s) {
             typeNewRow(as<FormPage>(s)->gridKondatePage(), {{0, "1"}, {1, "主菜"}});
             typeNewRow(as<FormPage>(s)->gridSyokuhinPage(), {{0, "2"}, {1, "野菜"}});
         },
         "SELECT (SELECT ページ名 FROM 献立ｾﾚｸﾀ WHERE Pg = 1) || '/' || (SELECT ページ名 FROM ｾﾚｸﾀ品 WHERE Pg = 2)",
         "主菜/野菜"},
        {"食品群の登録", screens::FormSyokuhinGun, {}, [] {},
         [](QWidget *s) { typeNewRow(as<FormSyokuhinGun>(s)->grid(), {{0, "20"}, {1, "10"}, {2, "米"}, {3, "1"}}); },
         "SELECT 食品群名 || '/' || 順 FROM 食品群 WHERE 群コード = 10", "米/1"},
        {"商店の登録 (a window of its own)", screens::FormSyoten, {1}, [] {},
         [](QWidget *s) { typeNewRow(as<FormSyoten>(s)->grid(), {{0, "1"}, {1, "八百屋"}}); },
         "SELECT 商店名 FROM 商店マスター WHERE 商店ID = 1", "八百屋",
         [](QWidget *s) { typeNewRow(as<FormSyoten>(s)->grid(), {{1, "八百屋"}}); }, "商店IDを入力してください。",
         [](QWidget *s) { pressEsc(as<FormSyoten>(s)->grid()); }},
        {"部門の登録 (the panel)", screens::FormBumon, {}, [] {},
         [](QWidget *s) { as<FormBumon>(s)->field(1)->setText(QStringLiteral("本館")); },
         "SELECT 部門名 FROM 部門マスター WHERE 部門ID = 1", "本館",
         [](QWidget *s) { as<FormBumon>(s)->field(2)->setText(QStringLiteral("栄養士")); },
         "部門名称は必ず入力してください。", [](QWidget *s) { as<FormBumon>(s)->onCmdCancelClicked(); }},
        {"献立カードの登録 (name, and a quantity in its cell editor)", screens::FormKondateCard, {}, cardWithLine,
         [](QWidget *s) {
             KondateCardControls c(s);
             c.textKondateMei()->setText(QStringLiteral("煮物改"));
             typeRow(c.gridSyokuhinMeisai(), 0, {{IngredientGrid::ColSuryo, "25"}});
         },
         "SELECT 献立名 || '/' || (SELECT 数量 FROM 献立明細 WHERE 献立ID = 3) FROM 献立カード WHERE 献立ID = 3",
         "煮物改/25"},
        {"menu editor (a dish typed)", screens::FormKondate, {qint16(1)}, menuSlot,
         [](QWidget *s) {
             as<FormKondate>(s)->session()->run(KondateCommand::Tuika);
             KondateControls(s).textKondate()->setText(QStringLiteral("筑前煮"));
             KondateControls(s).textSyokuSu()->setText(QStringLiteral("45"));
         },
         "SELECT group_concat(献立名 || '/' || 食数) FROM 給食内訳", "筑前煮/45",
         [](QWidget *s) {
             as<FormKondate>(s)->session()->run(KondateCommand::Tuika);
             KondateControls(s).textKondate()->setText(QStringLiteral("筑前煮"));
             KondateControls(s).textSosu()->clear();
         },
         // As on 閉 じ る: the end of the add mode saves, then the close.
         "総数を入力して下さい．|総数を入力して下さい．", [](QWidget *s) { KondateControls(s).textKondate()->clear(); }},
        {"menu editor (a quantity in its cell editor)", screens::FormKondate, {qint16(1)}, menuSlotWithDish,
         [](QWidget *s) { typeRow(KondateControls(s).gridSyokuhinMeisai(), 0, {{IngredientGrid::ColSuryo, "80"}}); },
         "SELECT 数量 FROM 献立内訳 WHERE 献立ID = 5", "80"},
        {"基準栄養量の設定", screens::FormHyojunSyokuryo, {}, departments,
         [](QWidget *s) { as<standards::FormHyojunSyokuryo>(s)->textEiyo(0)->setText(QStringLiteral("1850")); },
         "SELECT 熱量 FROM 基準栄養量 WHERE 部門ID = 1 AND 食種ID = 1", "1850"},
        {"食品群別食料構成の設定 (usage, no question)", screens::FormSyokuryoKosei, {}, compositionPair,
         [](QWidget *s) {
             auto *w = as<standards::FormSyokuryoKosei>(s);
             QListWidget *classes = w->listBunrui();
             for (int i = 0; i < classes->count(); ++i)
                 if (classes->item(i)->text().contains(QStringLiteral("野菜")))
                     classes->setCurrentRow(i);
             w->onListBunruiClick();
             const auto &rows = w->gridModel()->rows();
             for (int r = 0; r < rows.size(); ++r)
                 if (rows[r].groupCode == 120)
                     typeRow(w->grid(), r, {{1, "80"}});
         },
         "SELECT 使用量 FROM 食品群別食料構成 WHERE 部門ID = 1 AND 食種ID = 1 AND 食品群ID = 120", "80"},
        // An age box still holding its text: rounded to 蛋白質's one decimal
        // and copied through its bracket (18-20), as when the box is left.
        {"標準食料構成栄養量の設定 (a value left in its age box)", screens::FormHyojunSettei, {}, proteinRequirement,
         [](QWidget *s) { typeRequirement(s, QStringLiteral("65.26")); },
         "SELECT 男18 || '/' || 男19 || '/' || 男20 FROM 標準食料構成設定 WHERE 部門ID = 1 AND 栄養ID = 1",
         "65.3/65.3/65.3", [](QWidget *s) { typeRequirement(s, QStringLiteral("abc")); },
         QString(), // a beep, no box
         [](QWidget *s) { as<standards::FormHyojunSettei>(s)->textOtoko(17)->setText(QStringLiteral("60")); }},
        {"荷重平均栄養所要量の算出 (a head count left in its box)", screens::FormKajuHeikin, {}, headCounts,
         [](QWidget *s) { typeInto(as<standards::FormKajuHeikin>(s)->textOtoko(17), QStringLiteral("12.7")); },
         "SELECT 男18 FROM 荷重平均栄養量 WHERE 部門ID = 1 AND 食種ID = 1", "13",
         [](QWidget *s) { typeInto(as<standards::FormKajuHeikin>(s)->textOtoko(17), QStringLiteral("-3")); },
         standards::kNegativeCountMessage,
         [](QWidget *s) { as<standards::FormKajuHeikin>(s)->textOtoko(17)->setText(QStringLiteral("10")); }},
        {"荷重平均栄養所要量の算出 (the ratio left in its box)", screens::FormKajuHeikin, {}, animalProteinRatio,
         [](QWidget *s) { typeInto(as<standards::FormKajuHeikin>(s)->textDoTanpaku(), QStringLiteral("45")); },
         "SELECT 動物性蛋白比 FROM 基準栄養量 WHERE 部門ID = 1 AND 食種ID = 1", "45",
         [](QWidget *s) { typeInto(as<standards::FormKajuHeikin>(s)->textDoTanpaku(), QStringLiteral("abc")); },
         QString(), // a beep, no box
         [](QWidget *s) { as<standards::FormKajuHeikin>(s)->textDoTanpaku()->setText(QStringLiteral("40")); }},
        {"食品群別食料構成の設定 (a ratio left in its box)", screens::FormSyokuryoKosei, {}, compositionPair,
         [](QWidget *s) { typeInto(as<standards::FormSyokuryoKosei>(s)->ratioBox(0), QStringLiteral("55")); },
         "SELECT 穀類エネルギー比 FROM 基準栄養量 WHERE 部門ID = 1 AND 食種ID = 1", "55"},
        // 熱量 2.5 is stored as its check makes it (2); 水分 101 is out of range.
        {"食品の登録 (a name, and a nutrient in its cell editor)", screens::FormSyokuhinList11, {}, foods,
         [](QWidget *s) { typeRow(foodGrid(s), foodRow(s, 1), {{foodgrid::kColName, "春キャベツ"}, {5, "2.5"}}); },
         "SELECT 食品名 || '/' || 熱量 || '/' || ifnull(水分, '') FROM 食品 WHERE 食品番号 = 1", "春キャベツ/2/",
         [](QWidget *s) { typeRow(foodGrid(s), foodRow(s, 1), {{7, "101"}}); }, foodedit::msgDecimalOutOfRange(),
         [](QWidget *s) { pressEsc(foodGrid(s)); }},
        // The code is stored before the close looks for a food without one.
        {"食品の登録 (a new food's code in its cell editor)", screens::FormSyokuhinList11, {}, foodsWithNewFood,
         [](QWidget *s) { typeRow(foodGrid(s), foodRow(s, 2), {{foodgrid::kColCode, "305"}}); },
         "SELECT 食品ID FROM 食品 WHERE 食品番号 = 2", "305"},
        // A modal dialog: the main window's × cannot reach it, a log-out can.
        {"食品の詳細登録 (a factor typed)", screens::FormSyokuhin, {201}, foodDetail,
         [](QWidget *s) { as<FormSyokuhin>(s)->factorBox(0)->setText(QStringLiteral("2.5")); },
         "SELECT ifnull(使用係数, '') FROM 食品 WHERE 食品ID = 201", "2.5",
         [](QWidget *s) { as<FormSyokuhin>(s)->factorBox(0)->setText(QStringLiteral("2.5x")); },
         QStringLiteral("使用係数の値が不正です。数値を設定してください。"), {}, true},
    };
    static const QList<ScreenCase> cases(std::begin(table), std::end(table));
    return cases;
}

const ScreenCase *caseNamed(const QString &name)
{
    for (const ScreenCase &c : screenCases())
        if (QString::fromUtf8(c.name) == name)
            return &c;
    return nullptr;
}

QString stored(const QString &query)
{
    return db::scalar(query).toString();
}

// キャベツ and 199 other foods of the vegetables' group, on a page of the
// food list.
void manyFoods()
{
    foods();
    runFixture(QStringLiteral("UPDATE 食品 SET Pg = 1"));
    runFixture(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                              "INSERT INTO 食品 (食品番号, 食品ID, 食品名, 群コード, 熱量, Pg) "
                              "SELECT i, 1000 + i, '食品' || i, 120, i, 1 FROM n"));
}

// The food data file of those 200 foods in import/ of the folder, and the
// foods gone from the database, for the import to bring back.
void foodFileToImport(const QString &folder)
{
    manyFoods();
    QDir(folder).mkpath(QStringLiteral("import"));
    exchange::WholeFileWriter file(fooddataexport::filePath(folder + QStringLiteral("import")));
    if (fooddataexport::writeFile({}, file).outcome == fooddataexport::Written::Ok)
        file.commit();
    runFixture(QStringLiteral("DELETE FROM 食品"));
}

// Served meals of four diet kinds of one department: the food ledger of
// their period is built a block (a diet kind) at a time under the busy
// window.
void servedMealsOfFourKinds()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食'), (1, 2, '軟食'), "
                              "(1, 3, '五分粥'), (1, 4, '流動食')"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 群コード, 単総区分, 使用係数, 熱量) "
                              "VALUES (101, '米', 200, 1, 1, 350)"));
    for (int kind = 1; kind <= 4; ++kind) {
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                  "VALUES (?, '2024-04-02', 1, ?, 1, 10, '実施')"),
                   {kind, kind});
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 食数, 献立印刷) VALUES (?, ?, 10, 0)"),
                   {kind, kind});
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, 1, 1, 101, '100')"),
                   {kind});
    }
}

// A kitchen's meals of the ten days of 2026年4月上旬, the plan period
// (generated as the benchmarks make theirs): two departments of two diet
// kinds, three meals of three dishes of three lines a day, in the state
// given; the sheets build them a dish at a time under the busy window.
void kitchen(const QString &state)
{
    bench::FacilitySizes s;
    s.departments = 2;
    s.dietKinds = 2;
    s.meals = 3;
    s.dishes = 3;
    s.lines = 3;
    s.days = 10;
    s.foods = 30;
    s.foodGroups = 4;
    s.shops = 2;
    s.firstDay = QDate(2026, 4, 1);
    s.state = state;
    bench::generateOrReport(s);
}

// "whole" when the work left as many rows as are due, and some; else
// how many of how many.
QString wholeIf(const QString &leftQuery, const QString &dueQuery)
{
    const QString left = stored(leftQuery), due = stored(dueQuery);
    return left == due && left.toInt() > 0 ? QStringLiteral("whole") : left + QStringLiteral(" of ") + due;
}

// The cooking sheet's rows due: a row for each line of the state's meals.
QString cookingLinesOf(const QString &state)
{
    return QStringLiteral("SELECT count(*) FROM 給食 JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID "
                          "LEFT JOIN 献立内訳 ON 給食内訳.献立ID = 献立内訳.献立ID WHERE 給食.区 = '%1'")
        .arg(state);
}

// Runs act once, the first time the bar shows progress.
void atFirstProgress(QProgressBar *bar, const std::function<void()> &act)
{
    auto done = std::make_shared<bool>(false);
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [done, act](int value) {
        if (value > 0 && !*done) {
            *done = true;
            act();
        }
    });
}

// Runs act once, the first time the busy window shows, or (gone) as it is
// unloaded: at the end of the build, not as it steps aside for a box.
void atBusyWindow(const std::function<void()> &act, bool gone = false)
{
    class Watch : public QObject {
    public:
        Watch(std::function<void()> act, bool gone) : m_act(std::move(act)), m_gone(gone) {}

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            const bool now = m_gone ? event->type() == QEvent::Hide && !formAbout::isLoaded()
                                    : event->type() == QEvent::Show;
            if (now && m_act)
                std::exchange(m_act, {})();
            return false;
        }

    private:
        std::function<void()> m_act;
        bool m_gone;
    };
    formAbout *busy = formAbout::instance();
    busy->installEventFilter(new Watch(act, gone));
}

// Runs act once, the first time a box waits for its answer.
void atFirstBox(QObject *context, const std::function<void()> &act)
{
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            poll->stop();
            act();
        }
    });
    poll->start(10);
}

// Answers Yes to every question before the end (a user going on).
void answerYes()
{
    setMessageHook([](const MessageRequest &r) {
        return r.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
}

// Clicks a button of the main menu's group (control array).
void clickMenuButton(QWidget *menu, const QString &group, int index)
{
    QTest::mouseClick(as<FormMenu>(menu)->buttons(group).value(index), Qt::LeftButton);
}

// Long work that lets window events run, started on its screen as a user
// starts it; atProgress runs inside the work once its progress has begun.
// outcome reads, once the program has ended, what the work left (with the
// database open): finished, when the work was done whole. The end says it
// waits for the work named waitsFor, and says too what says holds.
struct WorkCase {
    const char *name;
    QString screen;
    QVariantList args;
    std::function<void(const QString &folder)> fixture;
    std::function<void(QWidget *, const QString &folder, const std::function<void()> &atProgress)> start;
    std::function<QString(const QString &folder)> outcome;
    QString finished;
    QString waitsFor;
    QString says = {};
};

const QList<WorkCase> &workCases()
{
    static const WorkCase table[] = {
        {"食品データのファイル出力", screens::FormSyokuhinWrite, {},
         [](const QString &folder) {
             manyFoods();
             QDir(folder).mkpath(QStringLiteral("export"));
         },
         [](QWidget *s, const QString &folder, const std::function<void()> &atProgress) {
             auto *w = as<FormSyokuhinWrite>(s);
             setFileDialogHook([folder](const FileDialogRequest &) { return folder + QStringLiteral("export"); });
             atFirstProgress(w->progressBar(), atProgress);
             QTest::mouseClick(w->cmdExport(), Qt::LeftButton);
         },
         [](const QString &folder) {
             QFile file(fooddataexport::filePath(folder + QStringLiteral("export")));
             return file.open(QIODevice::ReadOnly) ? QString::number(file.readAll().count('\n')) : QString();
         },
         "201", // the header and every food
         QStringLiteral("食品データのファイル出力")},
        // The end comes while the question whether to replace the file
        // waits: it is answered as Esc answers it (No), and nothing is
        // written.
        {"食品データのファイル出力 (its question waiting)", screens::FormSyokuhinWrite, {},
         [](const QString &folder) {
             manyFoods();
             QDir(folder).mkpath(QStringLiteral("export"));
             QFile old(fooddataexport::filePath(folder + QStringLiteral("export")));
             if (old.open(QIODevice::WriteOnly))
                 old.write("old\n");
         },
         [](QWidget *s, const QString &folder, const std::function<void()> &atQuestion) {
             auto *w = as<FormSyokuhinWrite>(s);
             setFileDialogHook([folder](const FileDialogRequest &) { return folder + QStringLiteral("export"); });
             atFirstBox(s, atQuestion);
             QTest::mouseClick(w->cmdExport(), Qt::LeftButton);
         },
         [](const QString &folder) {
             QFile file(fooddataexport::filePath(folder + QStringLiteral("export")));
             return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
         },
         "old\n", QStringLiteral("食品データのファイル出力"),
         QStringLiteral("at the end, answered as its Esc answers it: 食品データのファイル出力: "
                        "既に同名のファイルが存在します。上書きしますか？")},
        {"食品データのファイル入力", screens::FormSyokuhinRead, {}, foodFileToImport,
         [](QWidget *s, const QString &folder, const std::function<void()> &atProgress) {
             auto *w = as<FormSyokuhinRead>(s);
             QTest::mouseClick(w->option(1), Qt::LeftButton);
             setFileDialogHook([folder](const FileDialogRequest &) {
                 return fooddataexport::filePath(folder + QStringLiteral("import"));
             });
             atFirstProgress(w->progressBar(), atProgress);
             QTest::mouseClick(w->cmdInport(), Qt::LeftButton);
         },
         [](const QString &) { return stored(QStringLiteral("SELECT count(*) FROM 食品")); }, "200",
         QStringLiteral("食品データのファイル入力")},
        {"栄養出納帖印刷 (実施, 全ての献立を計算する)", screens::FormSuitoPrint, {qint16(2)},
         [](const QString &) { servedMealsOfFourKinds(); },
         [](QWidget *s, const QString &, const std::function<void()> &atProgress) {
             auto *w = as<FormSuitoPrint>(s);
             QTest::mouseClick(w->chkAllKeisan(), Qt::LeftButton);
             atFirstProgress(formAbout::instance()->ProgressBar1, atProgress);
             QTest::mouseClick(w->cmdPrint(), Qt::LeftButton);
         },
         [](const QString &) { return stored(QStringLiteral("SELECT count(DISTINCT 食種ID) FROM 栄養出納表")); },
         "4", // a block for each diet kind
         QStringLiteral("栄養出納帖印刷 - [実施献立]")},
        // Asked for as its busy window first shows, in the events the build
        // lets run before its first step.
        {"栄養出納帖印刷 (実施, 全ての献立を計算する, as its busy window first shows)", screens::FormSuitoPrint, {qint16(2)},
         [](const QString &) { servedMealsOfFourKinds(); },
         [](QWidget *s, const QString &, const std::function<void()> &atBusy) {
             auto *w = as<FormSuitoPrint>(s);
             QTest::mouseClick(w->chkAllKeisan(), Qt::LeftButton);
             atBusyWindow(atBusy);
             QTest::mouseClick(w->cmdPrint(), Qt::LeftButton);
         },
         [](const QString &) { return stored(QStringLiteral("SELECT count(DISTINCT 食種ID) FROM 栄養出納表")); },
         "4", QStringLiteral("栄養出納帖印刷 - [実施献立]")},
        // Its copies run on a thread of their own while the busy window
        // shows.
        {"データの控作成", screens::FormBackUp, {false}, [](const QString &) { foods(); },
         [](QWidget *s, const QString &, const std::function<void()> &atProgress) {
             atBusyWindow(atProgress);
             QTest::mouseClick(as<FormBackUp>(s)->commandExec(), Qt::LeftButton);
         },
         [](const QString &folder) {
             const backup::Paths paths{folder, folder + QStringLiteral("DATABASE/"), folder + QStringLiteral("BUCKUP/")};
             return backup::isSystemDatabase(paths.backupFile()) ? QStringLiteral("a whole backup")
                                                                 : QStringLiteral("no whole backup");
         },
         "a whole backup", QStringLiteral("データの控作成")},
        // 献立出力 of the menu editor: the planned meals of the first
        // department and diet kind into a menu file of the folder chosen.
        {"献立のファイル出力", screens::FormKondateOut, {},
         [](const QString &folder) {
             kitchen(QStringLiteral("予定"));
             QDir(folder).mkpath(QStringLiteral("export"));
         },
         [](QWidget *s, const QString &folder, const std::function<void()> &atProgress) {
             setFileDialogHook([folder](const FileDialogRequest &) { return folder + QStringLiteral("export"); });
             QTest::mouseClick(s->findChild<QPushButton *>(QStringLiteral("CmdFolder")), Qt::LeftButton);
             // At the first events the export lets run.
             QTimer::singleShot(0, atProgress);
             QTest::mouseClick(s->findChild<QPushButton *>(QStringLiteral("CmdExec")), Qt::LeftButton);
         },
         [](const QString &folder) {
             const QDir dir(folder + QStringLiteral("export"));
             const QStringList files = dir.entryList({QStringLiteral("*.KDT")}, QDir::Files);
             QFile file(dir.filePath(files.value(0)));
             if (files.size() != 1 || !file.open(QIODevice::ReadOnly))
                 return QStringLiteral("files: ") + files.join(u' ');
             const auto kind = kondateexport::dietKinds(1);
             const kondateexport::Collection meals = kondateexport::collect({1, kind ? kind->value(0).value : 0, 0});
             const std::optional<QByteArray> due = kondateexport::encode(meals, nullptr);
             return due && file.readAll() == *due ? QStringLiteral("every meal") : QStringLiteral("not every meal");
         },
         "every meal", QStringLiteral("献立のファイル出力")},
        // The main menu's 献立材料表印刷 (予定献立) and 調理表印刷 (実施献立):
        // the cooking sheet's rows of the state's meals. Asked for as the
        // served sheet's build ends (the events let run before its preview
        // opens are the build's too), the end waits until the preview has
        // opened, and closes it with the other windows.
        {"献立材料表印刷 (予定献立)", screens::FormMenu, {}, [](const QString &) { kitchen(QStringLiteral("予定")); },
         [](QWidget *s, const QString &, const std::function<void()> &atProgress) {
             atFirstProgress(formAbout::instance()->ProgressBar1, atProgress);
             clickMenuButton(s, QStringLiteral("CmdYotei"), 1);
         },
         [](const QString &) {
             return wholeIf(QStringLiteral("SELECT count(*) FROM 印刷用予定・調理表"), cookingLinesOf(QStringLiteral("予定")));
         },
         "whole", QStringLiteral("献立材料表印刷")},
        {"調理表印刷 (実施献立, as its build ends)", screens::FormMenu, {},
         [](const QString &) { kitchen(QStringLiteral("実施")); },
         [](QWidget *s, const QString &, const std::function<void()> &atBuildEnd) {
             atBusyWindow(atBuildEnd, true);
             clickMenuButton(s, QStringLiteral("CmdJissi"), 3);
         },
         [](const QString &) {
             return wholeIf(QStringLiteral("SELECT count(*) FROM 印刷用予定・調理表"), cookingLinesOf(QStringLiteral("実施")));
         },
         "whole", QStringLiteral("調理表印刷")},
        {"調理表印刷の選択", screens::FormChoriHyo, {qint16(1)}, [](const QString &) { kitchen(QStringLiteral("予定")); },
         [](QWidget *s, const QString &, const std::function<void()> &atProgress) {
             atFirstProgress(formAbout::instance()->ProgressBar1, atProgress);
             QTest::mouseClick(as<FormChoriHyo>(s)->commandPrint(), Qt::LeftButton);
         },
         [](const QString &) {
             return wholeIf(QStringLiteral("SELECT count(*) FROM 印刷用予定・調理表"), cookingLinesOf(QStringLiteral("予定")));
         },
         "whole", QStringLiteral("調理表印刷の選択")},
        // 形式１, a row for each day, department, shop and food ordered;
        // the end comes while the box naming a line without an amount
        // waits (the build itself lets no event run).
        {"商店別発注印刷 (its box waiting)", screens::FormHachuPrint, {qint16(1)},
         [](const QString &) {
             kitchen(QStringLiteral("予定"));
             runFixture(QStringLiteral("UPDATE 献立内訳 SET 数量 = 'x' WHERE rowid = (SELECT min(rowid) FROM 献立内訳)"));
         },
         [](QWidget *s, const QString &, const std::function<void()> &atBox) {
             auto *w = as<FormHachuPrint>(s);
             QTest::mouseClick(w->optionSel(0), Qt::LeftButton);
             atFirstBox(s, atBox);
             QTest::mouseClick(w->cmdPrint(), Qt::LeftButton);
         },
         [](const QString &) { return stored(QStringLiteral("SELECT count(DISTINCT 月日) FROM P_発注")); },
         "10", QStringLiteral("商店別発注印刷")},
        // 献立表 (一覧): for each day, department and diet kind a row for
        // each dish of a meal (three).
        {"献立印刷", screens::FormKondatePrint, {qint16(1)}, [](const QString &) { kitchen(QStringLiteral("予定")); },
         [](QWidget *s, const QString &, const std::function<void()> &atProgress) {
             auto *w = as<FormKondatePrint>(s);
             QTest::mouseClick(w->optionSel(1), Qt::LeftButton);
             atFirstProgress(formAbout::instance()->ProgressBar1, atProgress);
             QTest::mouseClick(w->cmdPrint(), Qt::LeftButton);
         },
         [](const QString &) { return stored(QStringLiteral("SELECT count(*) FROM 献立表")); }, "120",
         QStringLiteral("献立印刷")},
        // 月次報告書 of the first department: the figures of each of its
        // diet kinds from the month's fixed meals.
        {"月次印刷", screens::FormGetujiPrint, {}, [](const QString &) { kitchen(QStringLiteral("固定")); },
         [](QWidget *s, const QString &, const std::function<void()> &atProgress) {
             atFirstProgress(formAbout::instance()->ProgressBar1, atProgress);
             QTest::mouseClick(as<FormGetujiPrint>(s)->cmdPrint(), Qt::LeftButton);
         },
         [](const QString &) { return stored(QStringLiteral("SELECT count(*) FROM 栄養管理状況ヘッダ")); }, "2",
         QStringLiteral("月次印刷")},
        // A department with its meals, after its two questions.
        {"部門の削除", screens::FormBumon, {}, [](const QString &) { kitchen(QStringLiteral("予定")); },
         [](QWidget *s, const QString &, const std::function<void()> &atProgress) {
             answerYes();
             atFirstProgress(s->findChild<QProgressBar *>(), atProgress);
             QTest::mouseClick(buttonOf(s, QStringLiteral("削　除")), Qt::LeftButton);
         },
         [](const QString &) {
             return stored(QStringLiteral("SELECT (SELECT count(*) FROM 部門マスター WHERE 部門ID = 1) || '/' || "
                                          "(SELECT count(*) FROM 給食 WHERE 部門ID = 1) || '/' || "
                                          "(SELECT count(*) FROM 給食 WHERE 部門ID = 2)"));
         },
         "0/0/60", QStringLiteral("部門の削除")},
        // 更新処理: the meals before the first day of the newest fixed
        // meal's month a year earlier go, after the question.
        {"給食データ更新", screens::FormMenu, {},
         [](const QString &) {
             kitchen(QStringLiteral("固定"));
             runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                       "VALUES (9001, '2027-06-01', 1, 1, 1, 20, '固定')"));
         },
         [](QWidget *s, const QString &, const std::function<void()> &atBusy) {
             answerYes();
             atBusyWindow(atBusy);
             clickMenuButton(s, QStringLiteral("CmdKurikosi"), 0);
         },
         [](const QString &) {
             return stored(QStringLiteral("SELECT (SELECT count(*) FROM 給食) || '/' || (SELECT count(*) FROM 給食内訳)"));
         },
         "1/0", QStringLiteral("給食データ更新")},
    };
    static const QList<WorkCase> cases(std::begin(table), std::end(table));
    return cases;
}

const WorkCase *workNamed(const QString &name)
{
    for (const WorkCase &w : workCases())
        if (QString::fromUtf8(w.name) == name)
            return &w;
    return nullptr;
}

// Leaves the refused entry as a user does, so that its box shows (and
// waits): the shared grid's row, or the food grid's cell by Enter.
void leaveRefusedEntry(QWidget *screen)
{
    if (auto *grid = screen->findChild<MasterGrid *>()) {
        grid->leaveCurrentRow();
        return;
    }
    FoodGridView *food = foodGrid(screen);
    QTest::keyClick(food->indexWidget(food->currentIndex()), Qt::Key_Return);
}

// The shown screen of that name (a window of its own or a sub-window's).
QWidget *shownScreen(const QString &name)
{
    for (QWidget *w : loadedScreens(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

// Every window shown now, top-level ones and the main window's screens.
QStringList shownWindows()
{
    QStringList out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out << w->metaObject()->className() + QStringLiteral(" 「") + w->windowTitle() + QStringLiteral("」");
    if (QMdiArea *area = mainMdiArea())
        for (QMdiSubWindow *sub : area->subWindowList())
            if (sub->isVisible() && sub->widget())
                out << QStringLiteral("sub-window 「") + sub->widget()->windowTitle() + QStringLiteral("」");
    return out;
}

// Counts the menus (the main menu, 各種の登録) shown while it lives.
class MenuWatch : public QObject {
public:
    MenuWatch() { qApp->installEventFilter(this); }
    int shown() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show
            && (watched->objectName() == screens::FormMenu || watched->objectName() == screens::FormKakusyu))
            ++m_shown;
        return false;
    }

private:
    int m_shown = 0;
};

// A window of its own that opens another like it as it closes.
class ReopeningWindow : public QWidget {
public:
    ReopeningWindow() { setAttribute(Qt::WA_DeleteOnClose); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        (new ReopeningWindow)->show();
        event->accept();
    }
};

int &endsCounted()
{
    static int n = 0;
    return n;
}

// The program in its main window on a new database, the end of the program
// counted instead of leaving the event loop.
class MainWindowRun {
public:
    MainWindowRun()
    {
        endsCounted() = 0;
        m_top = new MDIFormTop;
        m_top->resize(1366, 768);
        m_top->show();
        // In front, as when a user presses its ×.
        m_active = QTest::qWaitForWindowActive(m_top);
    }
    ~MainWindowRun()
    {
        setProgramEnding(false);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != m_top && w->isVisible() && w->isWindow()) {
                w->hide();
                w->deleteLater();
            }
        delete m_top;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setProgramEnding(false);
    }
    bool isValid() const { return m_db.isValid() && m_active; }
    MDIFormTop *top() const { return m_top; }

private:
    TestDatabase m_db;
    QPointer<MDIFormTop> m_top;
    bool m_active = false;
};

QString binDir()
{
    return qEnvironmentVariable("ZENBAKO_BIN_DIR") + QLatin1Char('/');
}

// The case's screen, typed into as the mode says; "ready" on the standard
// output once the program waits in its event loop. mode: "valid" or
// "refused" (another program in front), "refused, box open" (the refusal's
// box waiting for OK), or "refused, closing" (the main window's close
// stopped at the refusal's box, which waits for OK).
void typeForMode(const ScreenCase &c, QWidget *screen, const QString &mode)
{
    if (mode == QLatin1String("valid"))
        c.type(screen);
    else
        c.typeRefused(screen);
    auto ready = [] { QTextStream(stdout) << "ready" << Qt::endl; };
    if (mode == QLatin1String("refused, box open")) {
        // The box shows as the row is left, and waits: "ready" once it does.
        QTimer::singleShot(0, screen, [screen, ready] {
            atFirstBox(qApp, ready);
            leaveRefusedEntry(screen);
        });
    } else if (mode == QLatin1String("refused, closing")) {
        QTimer::singleShot(0, [ready] {
            atFirstBox(qApp, ready);
            MDIFormTop::instance()->close();
        });
    } else {
        // Another program in front, as at a log-out or a kill from a
        // terminal: the program's window is not active and none of its
        // widgets holds the keyboard focus, so no focus change ends a cell
        // edit as the screens close.
        QTimer::singleShot(0, [ready] {
            auto *other = new QWindow;
            other->setTitle(QStringLiteral("another program"));
            other->show();
            other->requestActivate();
            if (QTest::qWaitFor([other] { return QGuiApplication::focusWindow() == other; }))
                ready();
        });
    }
}

int runWorkChild(const QString &workName, const QString &folder, const QString &way);

// The child: the program started on the folder, the case's screen opened
// and typed into (typeForMode), then the event loop until the signal. The
// screen opens from the event loop: a modal one waits in its own loop, and
// is typed into from there.
int runChild(const QString &caseName, const QString &folder, const QString &mode)
{
    if (workNamed(caseName))
        return runWorkChild(caseName, folder, mode);
    const ScreenCase *c = caseNamed(caseName);
    if (!c || Main(folder) != kStartRunning)
        return 90;
    QString why;
    if (!endOnSignals(&why))
        return 91;
    QTimer::singleShot(0, [c] {
        if (!openScreen(c->screen, c->args))
            QCoreApplication::exit(92);
    });
    QTimer::singleShot(0, [c, mode] {
        QWidget *screen = shownScreen(c->screen);
        if (!screen) {
            QCoreApplication::exit(93);
            return;
        }
        typeForMode(*c, screen, mode);
    });
    return QApplication::exec();
}

// The child of a work case: the program started on the folder, the work
// started on its screen, and the end asked for from inside it once its
// progress has begun: way "SIGTERM" or "SIGHUP" raised, "×" (the window
// system's close of the main window), or the close of the work's screen
// (its sub-window's ×) followed by that. After the ×, a box the work shows
// gets its default answer, as a user would give it.
int runWorkChild(const QString &workName, const QString &folder, const QString &way)
{
    const WorkCase *w = workNamed(workName);
    if (!w || Main(folder) != kStartRunning)
        return 90;
    QString why;
    if (!endOnSignals(&why))
        return 91;
    // In front, as when the user starts the work: the work's dialog opens
    // over the main window, as its child.
    if (!QTest::qWaitForWindowActive(MDIFormTop::instance()))
        return 94;
    // After the ×, the user answers the work's boxes.
    if (way.endsWith(QStringLiteral("×")))
        setMessageHook([](const MessageRequest &r) {
            QTextStream(stderr) << "box answered: " << r.title << ": " << r.text << Qt::endl;
            return r.defaultButton != QMessageBox::NoButton ? r.defaultButton : QMessageBox::Ok;
        });
    auto askEnd = [way, w] {
        if (way == QLatin1String("SIGTERM"))
            ::raise(SIGTERM);
        else if (way == QLatin1String("SIGHUP"))
            ::raise(SIGHUP);
        else if (way == QStringLiteral("×"))
            QCoreApplication::postEvent(MDIFormTop::instance()->windowHandle(), new QCloseEvent);
        else if (way == QStringLiteral("the screen's ×, then the main window's ×")) {
            auto *sub = qobject_cast<QMdiSubWindow *>(shownScreen(w->screen)->parentWidget());
            QMetaObject::invokeMethod(sub, &QWidget::close, Qt::QueuedConnection);
            QCoreApplication::postEvent(MDIFormTop::instance()->windowHandle(), new QCloseEvent);
        }
    };
    QTimer::singleShot(0, [w] {
        if (!openScreen(w->screen, w->args))
            QCoreApplication::exit(92);
    });
    QTimer::singleShot(0, [w, folder, askEnd] {
        QWidget *screen = shownScreen(w->screen);
        if (!screen) {
            QCoreApplication::exit(93);
            return;
        }
        w->start(screen, folder, askEnd);
    });
    return QApplication::exec();
}

// The program folder made by the setup tool, with the fixture in its
// database.
bool makeProgramFolder(const QString &folder, const std::function<void()> &fixture)
{
    QProcess setup;
    setup.start(binDir() + QStringLiteral("ZenbakoSetup"), {folder});
    if (!setup.waitForFinished(60000) || setup.exitCode() != 0)
        return false;
    if (!db::open(folder + QStringLiteral("DATABASE/") + QLatin1String(kDatabaseFileName)))
        return false;
    fixture();
    db::close();
    return true;
}

struct ChildEnd {
    bool normalExit = false;
    int exitCode = -1;
    QString errors;
};

// Runs the child on the folder, sends the signal once it is ready, and
// waits for its end.
ChildEnd signalChild(const QString &caseName, const QString &folder, const QString &mode, int signal)
{
    ChildEnd end;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), caseName, folder, mode});
    if (!child.waitForStarted(30000))
        return end;
    QByteArray output;
    while (!output.contains("ready") && child.state() == QProcess::Running && child.waitForReadyRead(60000))
        output += child.readAllStandardOutput();
    if (output.contains("ready"))
        ::kill(pid_t(child.processId()), signal);
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        end.errors = QStringLiteral("the program did not end within 30 s; ");
    }
    end.normalExit = child.exitStatus() == QProcess::NormalExit;
    end.exitCode = child.exitCode();
    end.errors += QString::fromUtf8(child.readAllStandardError());
    return end;
}

// Runs the child of a work case on the folder and waits for its end.
ChildEnd runWorkChildOn(const QString &workName, const QString &folder, const QString &way)
{
    ChildEnd end;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), workName, folder, way});
    if (!child.waitForStarted(30000))
        return end;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        end.errors = QStringLiteral("the program did not end within 120 s; ");
    }
    end.normalExit = child.exitStatus() == QProcess::NormalExit;
    end.exitCode = child.exitCode();
    end.errors += QString::fromUtf8(child.readAllStandardError());
    return end;
}

} // namespace

class TestProgramEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterScreens();
        FormMenu::programEnd() = [] { ++endsCounted(); };
    }

    // The screens the main window's × closes (a modal dialog blocks it).
    void screenCases_data()
    {
        QTest::addColumn<QString>("kase");
        for (const ScreenCase &c : screenCases())
            if (!c.modal)
                QTest::newRow(c.name) << QString::fromUtf8(c.name);
    }

    // The main window's close: each open screen writes what was typed
    // through its own close path, nothing asked (an unscripted box fails
    // the test), goes back to no menu, and the program ends with no window
    // left, a window of its own (商店の登録) too.
    void mainWindowCloseStoresTypedWork_data() { screenCases_data(); }
    void mainWindowCloseStoresTypedWork()
    {
        QFETCH(QString, kase);
        const ScreenCase &c = *caseNamed(kase);
        MainWindowRun run;
        QVERIFY(run.isValid());
        c.fixture();
        QVERIFY(openScreen(c.screen, c.args));
        QWidget *screen = shownScreen(c.screen);
        QVERIFY(screen);
        c.type(screen);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(stored(c.query) != c.stored);

        MenuWatch menus;
        QVERIFY(run.top()->close());
        QCOMPARE(endsCounted(), 1);
        QCOMPARE(shownWindows(), QStringList());
        QCOMPARE(menus.shown(), 0);
        QCOMPARE(stored(c.query), c.stored);
    }

    // A window that opens another like it as it closes is still open after
    // the close's rounds: the close says so, and the program runs on.
    void windowStillOpenStopsTheClose()
    {
        MainWindowRun run;
        QVERIFY(run.isValid());
        (new ReopeningWindow)->show();
        QVERIFY(!run.top()->close());
        QCOMPARE(endsCounted(), 0);
        QVERIFY(run.top()->isVisible());
    }

    // On the first day 部門の登録 opens with a new department in its panel:
    // left untouched, it asks nothing and stores nothing.
    void untouchedNewDepartmentAsksNothing()
    {
        MainWindowRun run;
        QVERIFY(run.isValid());
        QVERIFY(openScreen(screens::FormBumon));
        auto *form = qobject_cast<FormBumon *>(shownScreen(screens::FormBumon));
        QVERIFY(form && form->isEditMode());
        QVERIFY(run.top()->close());
        QCOMPARE(endsCounted(), 1);
        QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM 部門マスター")), QStringLiteral("0"));
    }

    // A row the screen cannot store stops the main window's close with the
    // box the screen's own buttons give (or their beep); the program runs on
    // with the screen in front and the row in edit. Dropped (Esc, or the
    // value put back), the close ends the program.
    void refusedRowKeepsTheProgramRunning_data()
    {
        QTest::addColumn<QString>("kase");
        for (const ScreenCase &c : screenCases())
            if (c.typeRefused && !c.modal)
                QTest::newRow(c.name) << QString::fromUtf8(c.name);
    }
    void refusedRowKeepsTheProgramRunning()
    {
        QFETCH(QString, kase);
        const ScreenCase &c = *caseNamed(kase);
        MainWindowRun run;
        QVERIFY(run.isValid());
        c.fixture();
        QVERIFY(openScreen(c.screen, c.args));
        QPointer<QWidget> screen = shownScreen(c.screen);
        QVERIFY(screen);
        const QString before = stored(c.query);
        c.typeRefused(screen);
        if (QTest::currentTestFailed())
            return;
        MenuWatch menus;
        // The main window in front, as the click on its × puts it: the
        // close brings the refusing screen back, a window of its own too.
        run.top()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run.top()));
        {
            MessageScript boxes;
            for (qsizetype i = c.box.isEmpty() ? -1 : c.box.count(u'|'); i >= 0; --i)
                boxes.answer(QMessageBox::Ok);
            QVERIFY(!run.top()->close());
            QCOMPARE(boxes.texts().join(u'|'), c.box);
            VERIFY_MESSAGES(boxes);
        }
        QCOMPARE(endsCounted(), 0);
        QVERIFY(!programEnding());
        QVERIFY(run.top()->isVisible());
        QVERIFY(screen && screen->isVisible());
        QTRY_COMPARE(currentScreen(), screen.data());
        QCOMPARE(menus.shown(), 0);
        QCOMPARE(stored(c.query), before);

        c.drop(screen);
        QVERIFY(run.top()->close());
        QCOMPARE(endsCounted(), 1);
        QCOMPARE(shownWindows(), QStringList());
        QCOMPARE(stored(c.query), before);
    }

    // SIGTERM (a log-out, a shutdown) and SIGHUP end the real program
    // through the same close, asking nothing: the typed work is stored,
    // the program leaves its event loop (exit code 0), and the lock and the
    // database file end as after "システムの終了": the lock gone, the log
    // moved into the file.
    void signalStoresTypedWork_data()
    {
        QTest::addColumn<QString>("kase");
        QTest::addColumn<int>("signal");
        for (const ScreenCase &c : screenCases())
            QTest::newRow(c.name) << QString::fromUtf8(c.name) << int(SIGTERM);
        QTest::newRow("SIGHUP") << QStringLiteral("食種・食数の登録") << int(SIGHUP);
    }
    void signalStoresTypedWork()
    {
        QFETCH(QString, kase);
        QFETCH(int, signal);
        const ScreenCase &c = *caseNamed(kase);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QVERIFY(makeProgramFolder(folder, c.fixture));
        const ChildEnd end = signalChild(kase, folder, QStringLiteral("valid"), signal);
        QVERIFY2(end.normalExit && end.exitCode == 0, qPrintable(end.errors));
        QVERIFY2(end.errors.contains(signal == SIGHUP ? QStringLiteral("SIGHUP received")
                                                      : QStringLiteral("SIGTERM received")),
                 qPrintable(end.errors));
        const QString file = folder + QStringLiteral("DATABASE/") + QLatin1String(kDatabaseFileName);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("ZenbakoMain.lock")));
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
        QVERIFY(db::open(file));
        QCOMPARE(stored(c.query), c.stored);
        db::close();
    }

    // With no one to answer, a row the screen refuses is not stored and the
    // program ends all the same, also while the refusal's box waits (left
    // by the user, or by the main window's close); the standard error says
    // so, and shows a box that is not shown. The food list's refused cell
    // and a standards screen's refused box end the same way.
    void signalEndsWithoutRefusedRow_data()
    {
        QTest::addColumn<QString>("kase");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("caption"); // the screen's, on the standard error
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("unchanged"); // its answer: nothing of the refused row stored
        const QString kinds = QStringLiteral("食種・食数の登録");
        const QString kindsCount = QStringLiteral("SELECT count(*) FROM 食種 WHERE 部門ID = 1");
        const QString food = QStringLiteral("食品の登録 (a name, and a nutrient in its cell editor)");
        const QString foodCaption = QStringLiteral("食品の登録");
        const QString foodQuery = caseNamed(food)->query;
        const QString foodBefore = QStringLiteral("キャベツ/23/");
        QTest::newRow("refused row") << kinds << QStringLiteral("refused") << kinds << kindsCount << QStringLiteral("1");
        QTest::newRow("refused row, its box open")
            << kinds << QStringLiteral("refused, box open") << kinds << kindsCount << QStringLiteral("1");
        QTest::newRow("the main window's close waiting at the refusal's box")
            << kinds << QStringLiteral("refused, closing") << kinds << kindsCount << QStringLiteral("1");
        QTest::newRow("食品の登録: refused cell")
            << food << QStringLiteral("refused") << foodCaption << foodQuery << foodBefore;
        QTest::newRow("食品の登録: refused cell, its box open")
            << food << QStringLiteral("refused, box open") << foodCaption << foodQuery << foodBefore;
        QTest::newRow("食品の登録: the main window's close waiting at the cell's box")
            << food << QStringLiteral("refused, closing") << foodCaption << foodQuery << foodBefore;
        // A box still holding a text its screen refuses.
        const struct {
            const char *row, *kase, *caption, *unchanged;
        } boxes[] = {
            {"標準食料構成栄養量の設定: refused age box", "標準食料構成栄養量の設定 (a value left in its age box)",
             "標準食料構成栄養量の設定", "60.0/60.0/60.0"},
            {"荷重平均栄養所要量の算出: refused head count", "荷重平均栄養所要量の算出 (a head count left in its box)",
             "荷重平均栄養所要量の算出", "10"},
            {"荷重平均栄養所要量の算出: refused ratio", "荷重平均栄養所要量の算出 (the ratio left in its box)",
             "荷重平均栄養所要量の算出", "40"},
        };
        for (const auto &b : boxes)
            QTest::newRow(b.row) << QString::fromUtf8(b.kase) << QStringLiteral("refused") << QString::fromUtf8(b.caption)
                                 << caseNamed(QString::fromUtf8(b.kase))->query << QString::fromUtf8(b.unchanged);
        const QString detail = QStringLiteral("食品の詳細登録 (a factor typed)");
        QTest::newRow("食品の詳細登録: refused factor") << detail << QStringLiteral("refused")
                                                  << QStringLiteral("食品の詳細登録") << caseNamed(detail)->query
                                                  << QString();
    }
    void signalEndsWithoutRefusedRow()
    {
        QFETCH(QString, kase);
        QFETCH(QString, mode);
        QFETCH(QString, caption);
        QFETCH(QString, query);
        QFETCH(QString, unchanged);
        const ScreenCase &c = *caseNamed(kase);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QVERIFY(makeProgramFolder(folder, c.fixture));
        const ChildEnd end = signalChild(kase, folder, mode, SIGTERM);
        QVERIFY2(end.normalExit && end.exitCode == 0, qPrintable(end.errors));
        QVERIFY2(end.errors.contains(QStringLiteral("not stored: what 「%1」 refused").arg(caption)),
                 qPrintable(end.errors));
        if (mode == QLatin1String("refused"))
            QVERIFY2(end.errors.contains(c.box), qPrintable(end.errors));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("ZenbakoMain.lock")));
        QVERIFY(db::open(folder + QStringLiteral("DATABASE/") + QLatin1String(kDatabaseFileName)));
        QCOMPARE(stored(query), unchanged);
        db::close();
    }

    // An end asked for while long work lets window events run (SIGTERM,
    // SIGHUP, the main window's ×) waits until the work is over, as the
    // standard error says, naming the work (and a question it answered as
    // its Esc answers it), and then ends the program as it does otherwise:
    // exit code 0, the work done whole, the lock given up, the log moved
    // into the file. (The export's, import's and backup's dialogs are modal:
    // the main window's × does not reach the program while they are open.)
    void endDuringWork_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("way");
        auto row = [](const QString &work, const QString &way) {
            QTest::newRow(qPrintable(work + QStringLiteral(", ") + way)) << work << way;
        };
        for (const WorkCase &w : workCases())
            row(QString::fromUtf8(w.name), QStringLiteral("SIGTERM"));
        const QString build = QStringLiteral("栄養出納帖印刷 (実施, 全ての献立を計算する)");
        row(build, QStringLiteral("SIGHUP"));
        row(build, QStringLiteral("×"));
        // The screen's × does nothing while its work runs.
        row(build, QStringLiteral("the screen's ×, then the main window's ×"));
    }
    void endDuringWork()
    {
        QFETCH(QString, work);
        QFETCH(QString, way);
        const WorkCase &w = *workNamed(work);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QVERIFY(makeProgramFolder(folder, [&] { w.fixture(folder); }));
        const ChildEnd end = runWorkChildOn(work, folder, way);
        QVERIFY2(end.normalExit && end.exitCode == 0, qPrintable(end.errors));
        QVERIFY2(end.errors.contains(QStringLiteral("the end waits until the work under way is over: 「%1」")
                                         .arg(w.waitsFor)),
                 qPrintable(end.errors));
        if (!w.says.isEmpty())
            QVERIFY2(end.errors.contains(w.says), qPrintable(end.errors));
        const QString file = folder + QStringLiteral("DATABASE/") + QLatin1String(kDatabaseFileName);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("ZenbakoMain.lock")));
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
        QVERIFY(db::open(file));
        const QString outcome = w.outcome(folder);
        db::close();
        QVERIFY2(outcome == w.finished, qPrintable(QStringLiteral("%1, not %2; %3").arg(outcome, w.finished, end.errors)));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZenbakoMain"));
    QApplication::setApplicationName(QStringLiteral("ZenbakoMain"));
    installDesktopHabits(&app);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("--child"))
        return runChild(args.at(2), args.at(3), args.at(4));
    installStrictMessageHook();
    installStrictFileDialogHook();
    useProgramFolder();
    TestProgramEnd tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_programend.moc"
