/*
 * Tests the monthly print screen and the code behind it: checking typed costs, saving a cost row,
 * listing closed months, building a month's cost grid, printing both reports, and laying out the
 * nutrition management report's pages. `init` gives each test a fresh `TestDatabase` and fixes
 * today at 2025-01-10. `cleanup` unloads the report, clears today and drops the database, so no
 * state carries from one test to the next. Each test inserts its rows with `runFixture` before it
 * opens the form or runs the report. Several tests also compare a result with a plain SQL
 * statement over the same rows, so the code and the statement must agree.
 */
#include "support/TestSupport.h"

#include "report/ReportPreview.h"
#include "report/ReportRun.h"
#include "reports/FormGetujiPrint.h"
#include "reports/GetujiBuilder.h"
#include "reports/GetujiCosts.h"
#include "reports/Rep_EiyoKanriJyokyo.h"
#include "reports/ReportScreens.h"
#include "ui/BusyWindow.h"
#include "ui/Screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

using namespace getuji;

namespace {

// Closed meals of December 2024 (department 1, diet kinds 1 and 2) and of
// April 2003 (department 2, diet kind 3).
void makeMonths()
{
    // Department 2 gets a fourth diet kind with no meal at all, so it can never appear in a cost
    // grid.
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食'), (1, 2, '軟食'), (2, 3, '特食'), (2, 4, '未使用')"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 群コード, 単総区分, 使用係数, 熱量) VALUES (101, '米', 200, 1, 1, 350)"));
    // Meal 5 is '予定', not '固定', so January 2025 is not a closed month; only December 2024 and
    // April 2003 are listed.
    runFixture(QStringLiteral(
        "INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
        "(1, '2024-12-02', 1, 1, 1, 10, '固定'), (2, '2024-12-03', 1, 1, 1, 10, '固定'), (3, '2024-12-02', 1, 2, 1, 5, '固定'),"
        "(4, '2003-04-10', 2, 3, 1, 5, '固定'), (5, '2025-01-05', 1, 1, 1, 5, '予定')"));
    // Only meals 1 and 3, both of December, get a menu; each menu holds one line of food 101.
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 食数, 献立印刷) VALUES (1, 1, 10, 0), (2, 3, 5, 0)"));
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (1, 1, 1, 101, '100'), (2, 1, 1, 101, '80')"));
}

// Work tables as the monthly builder leaves them: diet kind 1 with four
// groups in 順 order whose classes interleave (穀類, いも類, 穀類, 栄養補助食品),
// diet kind 2 without serving days, diet kind 3 without a cost row.
void makeWorkTables()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食'), (1, 2, '軟食'), (1, 3, '特食')"));
    runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 分類名, 表示コード) VALUES (1, '穀類', 1), (2, 'いも類', 2)"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (群コード, 食品群名, 順, 分類ID) VALUES (10, '米', 1, 1), (20, 'いも', 2, 2), (11, 'パン', 3, 1)"));
    // Diet kind 1 has 20 serving days and full totals. Diet kind 2 has zero days and NULLs, which
    // tests the empty-ratio cases. Diet kind 3 has values but later finds no cost row for 202412.
    runFixture(QStringLiteral(
        "INSERT INTO 栄養管理状況ヘッダ (管理状況ID, 部門ID, 食種ID, 月間給食日数, 月間給食延食数, 月間給食延人員, １日平均給食人員,"
        " １日給食回数, 穀類ｴﾈﾙｷﾞ実績, 給食費) VALUES (1, 1, 1, 20, 1200, 400, 20, 3, 24000, 250),"
        " (2, 1, 2, 0, 0, NULL, NULL, 0, NULL, NULL), (3, 1, 3, 5, 50, 10, 2, 5, 0, NULL)"));
    // Group 200 has no 食品群 row; the report tests expect it listed last under 栄養補助食品. Only group 10
    // has a standard amount above zero (200), so it alone gets a shortfall percentage.
    runFixture(QStringLiteral(
        "INSERT INTO 栄養管理状況 (管理状況ID, 群ID, 使用量, 純使用, 群別標準量, 熱量, 動物性蛋白, 植物性蛋白, 脂質) VALUES "
        "(1, 10, 60, 150, 200, 1000, 10, 30, 20), (1, 20, 20, 50, 0, 200, 0, 5, 2), (1, 11, 1, 2, NULL, 300, 0, 0, 0),"
        "(1, 200, 0, 0, NULL, 0, 0, 0, 0), (2, 10, NULL, NULL, NULL, 500, 0, 0, 10), (3, 10, 1, 1, NULL, 1, 0, 0, 0)"));
    // Only diet kind 1 has standards. They give the percentages the report tests expect: energy
    // 1500 / 2000 × 100 = 75.0 and animal protein 10 / 20 × 100 = 50.0.
    runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 熱量, 動物性蛋白, 穀類エネルギー比) VALUES (1, 1, 2000, 20, 50)"));
    // Kind 3's cost row is for 202411, so a December report gives it no page. Kind 2's stored 0
    // still counts as a row.
    runFixture(QStringLiteral("INSERT INTO 給食費 (部門ID, 食種ID, 年月, 給食費) VALUES (1, 1, 202412, 250), (1, 2, 202412, 0), (1, 3, 202411, 300)"));
}

// The number of 給食費 rows for one department, diet kind and year-month; tests use it to see
// duplicates collapse to one row and missing rows being added.
int costRows(int bumon, int kind, int key)
{
    return db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食費 WHERE 部門ID = ? AND 食種ID = ? AND 年月 = ?"), {bumon, kind, key}).toInt();
}

// The stored cost of one triple, used to check what a save or a grid edit wrote.
QVariant storedCost(int bumon, int kind, int key)
{
    return db::scalar(QStringLiteral("SELECT 給食費 FROM 給食費 WHERE 部門ID = ? AND 食種ID = ? AND 年月 = ?"), {bumon, kind, key});
}

// One grid column as texts, with an empty text where a cell has no item, so the list keeps one
// entry per row.
QStringList column(const QTableWidget *grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return out;
}

// The months as a statement over every closed meal gives them: what the
// screen listed before it walked the index.
QStringList monthsOfEveryMeal()
{
    // SQLite's strftime gives NULL for text it cannot read as a date, and the cast keeps it NULL.
    // Every such meal therefore collapses into one DISTINCT row. NULLs sort lowest, so that row
    // comes last in descending order.
    auto q = db::select(QStringLiteral("SELECT DISTINCT CAST(strftime('%Y', 月日) AS INTEGER) AS 年,"
                                       " CAST(strftime('%m', 月日) AS INTEGER) AS 月 FROM 給食"
                                       " WHERE 区 = '固定' AND 月日 IS NOT NULL ORDER BY 年 DESC, 月 DESC"));
    QStringList months;
    // A failed select leaves `q` null and the list empty.
    while (q && q->next())
        months << QStringLiteral("%1/%2").arg(q->value(0).toInt()).arg(q->value(1).toInt());
    return months;
}

} // namespace

class TestGetujiPrint : public QObject {
    Q_OBJECT
private slots:
    // The report screens are registered first. Then the menu screen is replaced by a counter, so a
    // return to the menu is counted instead of shown.
    void initTestCase()
    {
        registerReportScreens();
        registerScreen(screens::FormMenu, [this](const QVariantList &) { ++m_menuOpened; });
    }
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        // Fixing today makes the printed date on report pages come out as 2025/01/10.
        report::Layout::setTodayForTesting(QDate(2025, 1, 10));
        m_menuOpened = 0;
    }
    void cleanup()
    {
        // A report left loaded by a print test is unloaded before the database it read from is
        // destroyed.
        report::unload<Rep_EiyoKanriJyokyo>();
        report::Layout::setTodayForTesting(QDate());
        m_db.reset();
    }

    void costEdits_data()
    {
        // Accepted costs are up to five digits, with or without thousands separators. Blank or
        // space-only input is accepted and saved as 0 but shown as typed. Six digits, letters,
        // decimals and a minus sign are refused.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("saved");
        QTest::newRow("typed") << "1234" << true << "1,234" << 1234;
        QTest::newRow("as reformatted") << "1,234" << true << "1,234" << 1234;
        QTest::newRow("zero") << "0" << true << "0" << 0;
        QTest::newRow("blank") << "" << true << "" << 0;
        QTest::newRow("blanks") << "  " << true << "  " << 0;
        QTest::newRow("largest") << "99999" << true << "99,999" << 99999;
        QTest::newRow("six digits") << "100000" << false << "" << 0;
        QTest::newRow("letters") << "12a" << false << "" << 0;
        QTest::newRow("decimal") << "12.5" << false << "" << 0;
        QTest::newRow("negative") << "-5" << false << "" << 0;
    }
    void costEdits()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, shown);
        QFETCH(int, saved);
        const CostEntry e = checkCostText(typed);
        QCOMPARE(e.accepted, accepted);
        // The display text and the saved value are only defined for accepted input, so refused
        // rows check nothing more.
        if (accepted) {
            QCOMPARE(e.display, shown);
            QCOMPARE(e.value, saved);
        }
    }

    void storedCostsAsTheGridShowsThem()
    {
        // A stored 0 and a missing value both show empty, while a nonzero value gets thousands
        // separators. A typed 0, by contrast, shows "0".
        QCOMPARE(storedCostText(0), QString());
        QCOMPARE(storedCostText(QVariant()), QString());
        QCOMPARE(storedCostText(1234.0), QStringLiteral("1,234"));
    }

    // An upgraded file may lack the unique index: a save leaves one row of
    // the triple; a failed save keeps the stored value.
    void saveReplacesTheTripleInOneTransaction()
    {
        // Without the unique index, duplicate rows of one triple can exist, as in an older file.
        runFixture(QStringLiteral("DROP INDEX 給食費_月"));
        // Two identical rows for kind 1 of 202404, plus kind 2 of the same month, which the save
        // must leave at 7.
        runFixture(QStringLiteral("INSERT INTO 給食費 (部門ID, 食種ID, 年月, 給食費) VALUES (1, 1, 202404, 100), (1, 1, 202404, 100), (1, 2, 202404, 7)"));
        QVERIFY(saveCost(1, 1, 202404, 250));
        QCOMPARE(costRows(1, 1, 202404), 1);
        QCOMPARE(storedCost(1, 1, 202404).toInt(), 250);
        QCOMPARE(storedCost(1, 2, 202404).toInt(), 7);

        // Every statement that starts by inserting into 給食費 fails. The save's insert fails after
        // its removal of the old rows. The stored 250 that survives shows both steps are rolled
        // back together.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("INSERT INTO 給食費")); });
        DbError err;
        QVERIFY(!saveCost(1, 1, 202404, 999, &err));
        // The injector is cleared before any check, because a failing QCOMPARE returns at once and
        // would otherwise leave later tests failing their inserts.
        db::setFailureInjector({});
        QCOMPARE(err.number, 9999);
        QCOMPARE(storedCost(1, 1, 202404).toInt(), 250);
    }

    // The months listed: those with closed meals, newest first, each once,
    // as the statement over every closed meal lists them.
    void closedMonthsNewestFirst_data()
    {
        // Each entry is a date text and a 区 separated by one space; the date "null" inserts SQL
        // NULL.
        QTest::addColumn<QStringList>("meals");   // 月日 and 区 of each meal
        QTest::addColumn<QStringList>("months");
        QTest::newRow("empty file") << QStringList{} << QStringList{};
        // Only 固定 meals count; 予定, 実施 and 保留 are ignored. November's two meals give one entry.
        QTest::newRow("closed and open meals")
            << QStringList{"2024-12-02 固定", "2024-12-31 固定", "2024-11-01 固定", "2024-11-30 固定", "2025-01-05 予定",
                           "2025-02-01 実施", "2024-10-15 保留", "2024-12-15 予定", "2024-09-30 固定"}
            << QStringList{"2024/12", "2024/11", "2024/9"};
        // Months sort by year, then by month as numbers, so 2024/1 comes before 2023/12.
        QTest::newRow("a year boundary")
            << QStringList{"2025-01-01 固定", "2024-12-31 固定", "2023-12-15 固定", "2024-01-31 固定", "2022-01-01 固定"}
            << QStringList{"2025/1", "2024/12", "2024/1", "2023/12", "2022/1"};
        QTest::newRow("only open meals") << QStringList{"2025-01-05 予定", "2025-01-06 実施"} << QStringList{};
        // The same month in two years is listed twice, once per year.
        QTest::newRow("a month apart from the newest by a year")
            << QStringList{"2025-03-10 固定", "2024-03-10 固定", "2025-03-01 固定"} << QStringList{"2025/3", "2024/3"};
        // "abc" and the empty date both read as no date and share the single "0/0" entry at the
        // end. The NULL date is skipped.
        QTest::newRow("dates that name no month")
            << QStringList{"2024-05-03 固定", "abc 固定", " 固定", "null 固定", "2024-04-30 固定"}
            << QStringList{"2024/5", "2024/4", "0/0"};
        // A number of days read as a date, its month's first day sorting
        // after it as a text: the walk goes on below it.
        QTest::newRow("a day number") << QStringList{"5373000 固定", "2024-05-03 固定"} << QStringList{"9998/9", "2024/5"};
    }
    void closedMonthsNewestFirst()
    {
        QFETCH(QStringList, meals);
        QFETCH(QStringList, months);
        int id = 0;
        for (const QString &meal : meals) {
            const QStringList parts = meal.split(QLatin1Char(' '));
            // " 固定" splits into an empty date text and 固定, so that meal is stored with an empty
            // 月日.
            runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (?, ?, 1, 1, 1, 10, ?)"),
                       {++id, parts.at(0) == QStringLiteral("null") ? QVariant() : QVariant(parts.at(0)), parts.at(1)});
        }
        const auto listed = closedMonths();
        QVERIFY(listed);
        QStringList texts;
        for (const ClosedMonth &m : *listed)
            texts << QStringLiteral("%1/%2").arg(m.year).arg(m.month);
        QCOMPARE(texts, months);
        // The reference statement must give the same expected list, so the listing agrees with it
        // on every row set.
        QCOMPARE(monthsOfEveryMeal(), months);
    }

    // The month's cost grid: every department's diet kinds with a closed
    // meal in the month, once each, with the month's cost; as the statement
    // that asked of each diet kind whether it had one listed them.
    void monthCostRowsAsAskedOfEachDietKind()
    {
        // Department 3 has a diet kind but no 部門マスター row, so its department name comes back empty.
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食'), (1, 2, '軟食'), (1, 3, '前月'),"
                                  " (1, 4, '予定のみ'), (2, 1, '常食'), (2, 5, '翌月'), (3, 1, '部門なし')"));
        // Kind (1,3) has only a November meal, (1,4) only a 予定 meal and (2,5) only a January meal,
        // so all three are left out. Kind (2,9) has a meal but no 食種 row. Kind (1,1) has two
        // December meals, on the 1st and the 31st, yet appears once.
        runFixture(QStringLiteral(
            "INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
            "(1, '2024-12-01', 1, 1, 1, 10, '固定'), (2, '2024-12-31', 1, 1, 2, 10, '固定'), (3, '2024-12-15', 1, 2, 1, 5, '固定'),"
            "(4, '2024-11-30', 1, 3, 1, 5, '固定'), (5, '2024-12-10', 1, 4, 1, 5, '予定'), (6, '2024-12-20', 2, 1, 3, 8, '固定'),"
            "(7, '2025-01-01', 2, 5, 1, 8, '固定'), (8, '2024-12-05', 2, 9, 1, 8, '固定'), (9, '2024-12-05', 3, 1, 1, 8, '固定')"));
        // An older file's 給食費 without its key: a diet kind with two rows.
        runFixture(QStringLiteral("DROP INDEX 給食費_月"));
        // Kind (1,1) gets two cost rows, 300 and 310. Kind (2,1) stores 0, which must stay 0
        // rather than Null. Kind (1,2) has only a November cost, so its December cost is Null.
        runFixture(QStringLiteral("INSERT INTO 給食費 (部門ID, 食種ID, 年月, 給食費) VALUES (1, 1, 202412, 300), (1, 1, 202412, 310),"
                                  " (2, 1, 202412, 0), (1, 2, 202411, 99)"));
        // Formats each row; a null cost prints as "Null" so that a missing cost and a stored 0
        // read differently.
        auto texts = [](const QList<CostRow> &rows) {
            QStringList out;
            for (const CostRow &r : rows)
                out << QStringLiteral("%1 %2 %3 %4 %5").arg(r.bumonId).arg(r.kindId).arg(r.bumonName, r.kindName,
                                                                                        r.cost.isNull() ? QStringLiteral("Null") : r.cost.toString());
            return out;
        };
        const auto rows = monthCostRows(2024, 12);
        QVERIFY(rows);
        QCOMPARE(texts(*rows), (QStringList{"1 1 本館 常食 300", "1 2 本館 軟食 Null", "2 1 別館 常食 0", "3 1  部門なし Null"}));
        // The reference statement. Its GROUP BY collapses the duplicate cost rows, so the
        // comparison requires `monthCostRows` to pick the same one of 300 and 310 that this
        // statement picks.
        auto q = db::select(QStringLiteral(
            "SELECT 食種.部門ID, 食種.種ID, 部門マスター.部門名, 食種.食種名, 給食費.給食費"
            " FROM 食種 LEFT JOIN 部門マスター ON 食種.部門ID = 部門マスター.部門ID"
            " LEFT JOIN 給食費 ON 給食費.部門ID = 食種.部門ID AND 給食費.食種ID = 食種.種ID AND 給食費.年月 = 202412"
            " WHERE EXISTS (SELECT 1 FROM 給食 WHERE 給食.部門ID = 食種.部門ID AND 給食.種ID = 食種.種ID"
            " AND 給食.区 = '固定' AND 給食.月日 >= '2024-12-01' AND 給食.月日 < '2025-01-01')"
            " GROUP BY 食種.部門ID, 食種.種ID ORDER BY 食種.部門ID, 食種.種ID"));
        QList<CostRow> asked;
        while (q && q->next())
            asked << CostRow{q->value(0).toInt(), q->value(1).toInt(), q->value(2).toString(), q->value(3).toString(), q->value(4)};
        QCOMPARE(texts(*rows), texts(asked));
    }

    void monthsAndGrid()
    {
        makeMonths();
        // Kind 1 has cost 1234, shown "1,234"; kind 2 has a stored 0, shown empty.
        runFixture(QStringLiteral("INSERT INTO 給食費 (部門ID, 食種ID, 年月, 給食費) VALUES (1, 1, 202412, 1234), (1, 2, 202412, 0)"));
        FormGetujiPrint::Show();
        QPointer<FormGetujiPrint> form = FormGetujiPrint::loadedScreen();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("月次印刷"));
        // The two closed months are shown as era names, newest first, and the first one is
        // selected.
        QCOMPARE(form->comboNenGetu()->count(), 2);
        QCOMPARE(form->comboNenGetu()->itemText(0), QStringLiteral("令和６年１２月"));
        QCOMPARE(form->comboNenGetu()->itemText(1), QStringLiteral("平成１５年４月"));
        QTableWidget *grid = form->listGrid();
        // December holds only department 1's two kinds; diet kind 4 of department 2 never shows.
        QCOMPARE(column(grid, 1), (QStringList{"常食", "軟食"}));
        QCOMPARE(column(grid, 2), (QStringList{"1,234", ""}));
        // The department cell spans both of its diet kinds.
        QCOMPARE(grid->rowSpan(0, 0), 2);
        QVERIFY(grid->isColumnHidden(3) && grid->isColumnHidden(4));
        // Names are read-only; only the cost column takes edits.
        QVERIFY(!(grid->item(0, 1)->flags() & Qt::ItemIsEditable));
        QVERIFY(grid->item(0, 2)->flags() & Qt::ItemIsEditable);

        // Edits are saved at once; a typed 0 shows "0", a stored 0 shows empty.
        MessageScript script;
        script.answer(QMessageBox::Ok);
        // Refused text shows one message and saves nothing.
        QVERIFY(!form->commitCostEdit(1, QStringLiteral("abc")));
        QCOMPARE(script.texts(), QStringList{"入力された値が不正です。金額を入力してください。"});
        // The typed 0 shows as the checked display "0", not as the stored-zero empty text.
        QVERIFY(form->commitCostEdit(1, QStringLiteral("0")));
        QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("0"));
        // Spaces save 0 for kind 1, replacing 1234.
        QVERIFY(form->commitCostEdit(0, QStringLiteral("  ")));
        QCOMPARE(storedCost(1, 1, 202412).toInt(), 0);
        QVERIFY(form->commitCostEdit(1, QStringLiteral("99999")));
        // Switching months reloads the grid from the table. Coming back, kind 1 shows its stored 0
        // as empty and kind 2 shows "99,999".
        form->comboNenGetu()->setCurrentIndex(1);
        QCOMPARE(column(grid, 1), QStringList{"特食"});
        form->comboNenGetu()->setCurrentIndex(0);
        QCOMPARE(column(grid, 2), (QStringList{"", "99,999"}));

        // CheckBumon follows the option.
        form->optionGetuji(1)->click();
        QVERIFY(form->checkBumon()->isEnabled());
        form->optionGetuji(0)->click();
        QVERIFY(!form->checkBumon()->isEnabled());
        VERIFY_MESSAGES(script);

        // Closing only queues the form's deletion. Sending the deferred deletes destroys it, which
        // clears the QPointer. Processing events then runs the queued return to the menu.
        form->commandEnd()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form);
        QCoreApplication::processEvents();
        QCOMPARE(m_menuOpened, 1);
    }

    // An empty file has no closed month: Show displays the error and keeps no form. The return to
    // the menu follows once events are processed.
    void noClosedMonthGoesBackToTheMenu()
    {
        MessageScript script;
        script.answer(QMessageBox::Ok);
        FormGetujiPrint::Show();
        QCOMPARE(script.texts(), QStringList{"データが見つかりませんでした．"});
        QCOMPARE(script.shown().first().title, QStringLiteral("栄養管理エラー"));
        QVERIFY(!FormGetujiPrint::loadedScreen());
        QCoreApplication::processEvents();
        QCOMPARE(m_menuOpened, 1);
    }

    // Printing adds the missing 0 rows, builds and opens the report; the
    // second option opens the facility report with its four arguments.
    void printBothReports()
    {
        makeMonths();
        FormGetujiPrint::Show();
        QPointer<FormGetujiPrint> form = FormGetujiPrint::loadedScreen();
        QVERIFY(form);
        form->chkAllKeisan()->setChecked(true);
        // What the busy window shows while the build lets window events
        // run: the department being totalled above the bar, the bar's
        // scale left as it is.
        QStringList messages, scales;
        // A zero-interval timer fires whenever the build lets events run. It records each distinct
        // non-empty message and each distinct scale text the busy window shows.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!formAbout::isLoaded())
                return;
            const formAbout *busy = formAbout::instance();
            if (!busy->LabelMsg2->text().isEmpty() && !messages.contains(busy->LabelMsg2->text()))
                messages << busy->LabelMsg2->text();
            if (!scales.contains(busy->Label2->text()))
                scales << busy->Label2->text();
        });
        look.start(0);
        form->cmdPrint()->click();
        look.stop();
        // December holds only department 1's meals, so one department is totalled.
        QCOMPARE(messages, QStringList{QStringLiteral("【 本館 】を集計中です．．．．")});
        QCOMPARE(scales, QStringList{QStringLiteral("100(%)")});
        // December had no cost rows before printing; afterwards each of the two diet kinds has
        // exactly one.
        QCOMPARE(costRows(1, 1, 202412), 1);
        QCOMPARE(costRows(1, 2, 202412), 1);
        QVERIFY(report::isLoaded<Rep_EiyoKanriJyokyo>());
        report::PreviewWindow *w = report::previewWindow(*report::loaded<Rep_EiyoKanriJyokyo>());
        // The preview is not modal, so the click returns and the test can read and close it. There
        // is one page per diet kind.
        QVERIFY(w && !w->isModal());
        QCOMPARE(w->pageCount(), 2);
        QCOMPARE(w->document().pages[0].textsOf(QStringLiteral("FTitle")), QStringList{"（１２月分）給食管理状況報告書（全献立）"});
        w->clickTool(report::kCloseToolId);

        QVariantList args;
        // The facility report screen is replaced by a capture of its arguments; it is unregistered
        // again after the click.
        registerScreen(screens::Rep_SyudanKyusyokuHoukokuSyo_H15_10, [&](const QVariantList &a) { args = a; });
        form->optionGetuji(1)->click();
        form->checkBumon()->setChecked(true);
        form->cmdPrint()->click();
        registerScreen(screens::Rep_SyudanKyusyokuHoukokuSyo_H15_10, {});
        QCOMPARE(args.size(), 4);
        // The arguments are the combo's month text, the year, the month, and the department check
        // box as 1.
        QCOMPARE(args[0].toString(), QStringLiteral("令和６年１２月"));
        QCOMPARE(args[1].toInt(), 2024);
        QCOMPARE(args[2].toInt(), 12);
        QCOMPARE(args[3].toInt(), 1);
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void printIsRefusedWithoutADepartment()
    {
        makeMonths();
        // With no department, printing is refused before any cost row is added.
        runFixture(QStringLiteral("DELETE FROM 部門マスター"));
        FormGetujiPrint::Show();
        QPointer<FormGetujiPrint> form = FormGetujiPrint::loadedScreen();
        QVERIFY(form);
        MessageScript script;
        script.answer(QMessageBox::Ok);
        form->cmdPrint()->click();
        QCOMPARE(script.texts(), QStringList{"部門が登録されていないため印刷できません。"});
        QCOMPARE(costRows(1, 1, 202412), 0);
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Two diet kinds with a cost row: a page each; class headings at every
    // change of class; totals, percentages and ratios.
    void reportPages()
    {
        makeWorkTables();
        Rep_EiyoKanriJyokyo rep;
        // The year and month select the cost rows for 202412, so diet kind 3 gets no page.
        rep.setArguments(2024, 12, 0);
        const auto doc = report::run(rep);
        QVERIFY(doc);
        QCOMPARE(doc->pages.size(), 2);
        const report::Page &p1 = doc->pages[0];
        QCOMPARE(p1.textsOf(QStringLiteral("FTitle")), QStringList{"（１２月分）給食管理状況報告書"});
        QCOMPARE(p1.textsOf(QStringLiteral("FBumonMei")), QStringList{"本館"});
        QCOMPARE(p1.textsOf(QStringLiteral("Field1")), QStringList{"【常食】"});
        QCOMPARE(p1.textsOf(QStringLiteral("F月間給食延食数")), QStringList{"1,200"});
        QCOMPARE(p1.textsOf(QStringLiteral("Fヘッダ給食費")), QStringList{"250"});
        QCOMPARE(p1.textsOf(QStringLiteral("FPrintDate")), QStringList{"2025/01/10"});
        // Headings follow the 順 order, and a heading is printed at each change of class, so 穀類
        // appears twice.
        QCOMPARE(p1.textsOf(QStringLiteral("Field8")), (QStringList{"　【穀類】", "　【いも類】", "　【穀類】", "　【栄養補助食品】"}));
        QCOMPARE(p1.textsOf(QStringLiteral("Field9")), (QStringList{"米", "いも", "パン", "栄養補助食品"}));
        // Group 10: 150 / 200 × 100 = 75.0. The other groups have a standard of 0 or NULL and
        // print 0.0.
        QCOMPARE(p1.textsOf(QStringLiteral("F過不足")), (QStringList{"75.0", "0.0", "0.0", "0.0"}));
        // The energy of all four groups: 1000 + 200 + 300 + 0.
        QCOMPARE(p1.textsOf(QStringLiteral("Fエネルギー計")), QStringList{"1500"});
        QCOMPARE(p1.textsOf(QStringLiteral("Fエネルギー基準")), QStringList{"2000"});
        QCOMPARE(p1.textsOf(QStringLiteral("Fエネルギー過不足")), QStringList{"75.0"});
        QCOMPARE(p1.textsOf(QStringLiteral("F動蛋白過不足")), QStringList{"50.0"});
        QCOMPARE(p1.textsOf(QStringLiteral("F脂質過不足")), QStringList{"0.0"});
        QCOMPARE(p1.textsOf(QStringLiteral("Field71")), QStringList{"50.0"});
        // 24000 / (1500 × 20) × 100; 10 / (10 + 35) × 100; 22 × 9 / 1500 × 100.
        QCOMPARE(p1.textsOf(QStringLiteral("F穀類エネルギー比実績")), QStringList{"80.0"});
        // The 35 is the groups' plant protein 30 + 5 + 0, and the 22 is their fat 20 + 2 + 0.
        QCOMPARE(p1.textsOf(QStringLiteral("F動物性蛋白比実績")), QStringList{"22.2"});
        QCOMPARE(p1.textsOf(QStringLiteral("F脂肪エネルギー比実績")), QStringList{"13.2"});
        // Every heading prints whole in its column.
        QCOMPARE(textsCutOnPage(p1), QStringList());

        // No serving day: the cereal ratio keeps its (empty) value; no
        // animal protein: the bound value; fat 10 × 9 / 500 × 100.
        const report::Page &p2 = doc->pages[1];
        QCOMPARE(p2.textsOf(QStringLiteral("Field1")), QStringList{"【軟食】"});
        // With zero serving days the cereal ratio stays empty, and without animal protein the
        // protein ratio is empty too.
        QCOMPARE(p2.textsOf(QStringLiteral("F穀類エネルギー比実績")), QStringList{QString()});
        QCOMPARE(p2.textsOf(QStringLiteral("F動物性蛋白比実績")), QStringList{QString()});
        QCOMPARE(p2.textsOf(QStringLiteral("F脂肪エネルギー比実績")), QStringList{"18.0"});
        // Only group 10 belongs to diet kind 2, with energy 500.
        QCOMPARE(p2.textsOf(QStringLiteral("Fエネルギー計")), QStringList{"500"});
        // Trimmed on both sides, so only the page text and number are compared, not the padding.
        QCOMPARE(p2.textsOf(QStringLiteral("FPage")).first().trimmed(), QStringLiteral("ﾍﾟｰｼﾞ：   2").trimmed());
        QCOMPARE(doc->setup.orientation, QPageLayout::Landscape);
        QCOMPARE(doc->setup.left, 737);
        // Setting the environment variable also writes the report to that PDF path.
        if (!qEnvironmentVariableIsEmpty("ZENBAKO_KEEP_PDF"))
            report::renderToPdf(rep, qEnvironmentVariable("ZENBAKO_KEEP_PDF"));
    }

    // A diet kind of more food groups than a page holds: the next page is
    // headed again with its department, diet kind, column headings and its
    // own page number; the next diet kind still starts a page of its own.
    void aDietKindOverAPageIsHeadedAgain()
    {
        makeWorkTables();
        // Forty more groups of class 1, numbered 100 to 139 with 順 10 to 49, all in diet kind 1.
        // That takes it past one page.
        for (int g = 0; g < 40; ++g) {
            runFixture(QStringLiteral("INSERT INTO 食品群 (群コード, 食品群名, 順, 分類ID) VALUES (?, ?, ?, 1)"),
                       {100 + g, QStringLiteral("群%1").arg(g), 10 + g});
            runFixture(QStringLiteral("INSERT INTO 栄養管理状況 (管理状況ID, 群ID, 使用量, 純使用, 熱量) VALUES (1, ?, 1, 1, 1)"),
                       {100 + g});
        }
        Rep_EiyoKanriJyokyo rep;
        rep.setArguments(2024, 12, 0);
        const auto doc = report::run(rep);
        QVERIFY(doc);
        QCOMPARE(doc->pages.size(), 3);
        QStringList kinds, numbers;
        for (const report::Page &p : doc->pages) {
            kinds << p.textsOf(QStringLiteral("Field1"));
            numbers << p.textsOf(QStringLiteral("FPage")).value(0).remove(QLatin1Char(' '));
            QCOMPARE(p.textsOf(QStringLiteral("FBumonMei")), QStringList{"本館"});
            // Every page repeats the column headings once.
            QCOMPARE(p.textsOf(QStringLiteral("H0#0")).size(), 1);
        }
        QCOMPARE(kinds, (QStringList{"【常食】", "【常食】", "【軟食】"}));
        QCOMPARE(numbers, (QStringList{"ﾍﾟｰｼﾞ：1", "ﾍﾟｰｼﾞ：2", "ﾍﾟｰｼﾞ：3"}));
        // The totals close the diet kind once, on its last page.
        QVERIFY(doc->pages[0].textsOf(QStringLiteral("Fエネルギー計")).isEmpty());
        QCOMPARE(doc->pages[1].textsOf(QStringLiteral("Fエネルギー計")).size(), 1);
    }

private:
    // Owns the test database; it is created in `init` and released in `cleanup`.
    std::unique_ptr<TestDatabase> m_db;
    // Counts returns to the menu through the screen registered in `initTestCase`.
    int m_menuOpened = 0;
};

ZENBAKO_TEST_MAIN(TestGetujiPrint)
#include "tst_getujiprint.moc"
