// The print table 印刷用給食 as the sheets read it: after every way the
// meals can change, a sheet printed from the main menu reads the rows a full
// refill gives (db/PrintTable.h), though the table is refilled only when it
// would come out different.

#include "support/TestSupport.h"

#include "app/BackupRestore.h"
#include "app/DbUpgrade.h"
#include "app/FormMenu.h"
#include "app/RegisterScreens.h"
#include "app/TableFixups.h"
#include "base/Globals.h"
#include "db/PrintTable.h"
#include "db/Schema.h"
#include "exchange/KondateExport.h"
#include "exchange/KondateImport.h"
#include "exchange/WholeFile.h"
#include "masters/DepartmentData.h"
#include "menu/MenuStore.h"
#include "schedule/MealMoves.h"
#include "schedule/MealRegistration.h"
#include "schedule/OneMealCopy.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QDir>
#include <QProcess>
#include <QSettings>

namespace {

// Two departments; planned meals on two days, served, held and closed ones
// (a served meal older than a closed one, which a purge takes).
// Dishes of several meals share their 順番, and equal dishes of a day and
// meal stand in several departments and diet kinds (the all-department
// sheet merges them).
void fillMeals()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 40), "
                              "(1, 2, '軟食', 10), (2, 1, '常食', 20)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食')"));
    runFixture(QStringLiteral(
        "INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
        "(1, '2026-04-01', 1, 1, 1, 40, '予定'), (2, '2026-04-01', 1, 2, 1, 10, '予定'), "
        "(3, '2026-04-01', 2, 1, 1, 20, '予定'), (4, '2026-04-02', 1, 1, 2, 40, '予定'), "
        "(5, '2026-03-20', 1, 1, 1, 40, '実施'), (6, '2026-03-20', 2, 1, 1, 20, '実施'), "
        "(7, '2026-03-25', 1, 1, 2, 40, '保留'), (8, '2026-02-01', 1, 1, 1, 40, '固定'), "
        "(9, '2026-01-15', 1, 1, 1, 40, '実施')"));
    runFixture(QStringLiteral(
        "INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 料理の説明, 調理方法, 備考, 順番) VALUES "
        "(11, 1, 'ご飯', 'ｺﾞﾊﾝ', 40, '説明', '方法', '', 2), (12, 1, '味噌汁', 'ﾐｿｼﾙ', 40, NULL, NULL, NULL, 1), "
        "(13, 1, '焼き魚', 'ﾔｷｻﾞｶﾅ', 40, NULL, NULL, NULL, 3), (21, 2, '粥', 'ｶﾕ', 10, NULL, NULL, NULL, 1), "
        "(22, 2, '味噌汁', 'ﾐｿｼﾙ', 10, NULL, NULL, NULL, 2), (31, 3, 'ご飯', 'ｺﾞﾊﾝ', 20, NULL, NULL, NULL, 1), "
        "(32, 3, '味噌汁', 'ﾐｿｼﾙ', 20, NULL, NULL, NULL, 2), (41, 4, 'カレー', 'ｶﾚｰ', 40, NULL, NULL, NULL, 1), "
        "(51, 5, 'パン', 'ﾊﾟﾝ', 40, NULL, NULL, NULL, 1), (52, 5, 'スープ', 'ｽｰﾌﾟ', 40, NULL, NULL, NULL, 2), "
        "(61, 6, 'パン', 'ﾊﾟﾝ', 20, NULL, NULL, NULL, 1), (71, 7, 'うどん', 'ｳﾄﾞﾝ', 40, NULL, NULL, NULL, 1), "
        "(81, 8, 'そば', 'ｿﾊﾞ', 40, NULL, NULL, NULL, 1), (91, 9, '雑煮', 'ｿﾞｳﾆ', 40, NULL, NULL, NULL, 1)"));
}

void setAllBumon(int value)
{
    QSettings s(QStringLiteral("ZenbakoMain"), QStringLiteral("ZenbakoMain"));
    s.setValue(QStringLiteral("ChoriHyo/AllBumon"), value);
    s.sync();
}

// Every row of the table by rowid, each value with its type, as a sheet
// reads it.
QStringList printTableRows()
{
    QStringList values{QStringLiteral("rowid")};
    for (const QString &c : db::columnNames(QStringLiteral("印刷用給食")))
        values << QStringLiteral("quote(%1)").arg(db::quoteIdentifier(c));
    QStringList out;
    auto q = db::select(QStringLiteral("SELECT %1 FROM 印刷用給食 ORDER BY rowid").arg(values.join(QStringLiteral(" || '|' || "))));
    while (q && q->next())
        out << q->value(0).toString();
    return out;
}

// The sheets printed from the main menu, each after the cooking-sheet build.
enum class Sheet {
    PlannedMaterials, // 予定献立: 献立材料表印刷
    PlannedAll,       // 予定献立: 調理表印刷 提出用, all departments (the setting on)
    Served,           // 実施献立: 調理表印刷
};

// The ways the meals or the table can change between two prints.
enum class Way {
    EditorRename,
    EditorNewDish,
    EditorDeleteDish,
    EditorHeadCount,
    ListRename,
    MealCopied,
    MealsSwapped,
    PlannedRegistration,
    ServedRegistration,
    DepartmentDeleted,
    MenuFileImported,
    OldMealsPurged,
    DishRenamedAfterAPurge,
    AnotherConnection,
    AnotherProgram,
    BackupRestored,
    OlderFileUpgraded,
    OtherStatePrinted,
    AllDepartmentsPrinted,
    RowAddedToTable,
    TableMadeAgain,
};

// Runs statements on the file as another program does: through the engine
// alone, in a process of its own.
bool anotherProgramRuns(const QString &file, const QString &statements)
{
    QProcess other;
    other.start(QCoreApplication::applicationDirPath() + QStringLiteral("/another_copy"),
                {QStringLiteral("exec"), file, statements});
    return other.waitForFinished(30000) && other.readAllStandardOutput().trimmed() == QByteArray("done");
}

// How the version before the stamp refilled the table for the served sheet,
// its statement word for word, the stamp untouched.
const char *const kOlderServedRefill[] = {
    "DELETE FROM 印刷用給食",
    "INSERT INTO 印刷用給食 ( ID, 献立ID, 月日, 日付, 部門ID, 種ID, 食ID, 総数, 区, 献立名, "
    "献立よみ, 食数, 料理の説明, 調理方法, 備考, 順番 ) "
    "SELECT 給食.ID, 給食内訳.献立ID, 給食.月日, "
    "CAST(strftime('%m', 給食.月日) AS INTEGER) || '月 ' || "
    "CAST(strftime('%d', 給食.月日) AS INTEGER) || '日' AS 日付, "
    "給食.部門ID, 給食.種ID, 給食.食ID, 給食.総数, 給食.区, 給食内訳.献立名, 給食内訳.献立よみ, "
    "給食内訳.食数, 給食内訳.料理の説明, 給食内訳.調理方法, 給食内訳.備考, 給食内訳.順番 "
    "FROM 給食 INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID "
    "WHERE 給食.区 = '実施' "
    "ORDER BY 給食内訳.順番;"};

// Breakfasts of two departments on one day, 別館's entered first, a dish
// of each at 順番 1 (本館's two, the second entered after), and one of
// 本館's the day before, entered last.
void fillEqualNumbers()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 40), (2, 1, '常食', 20)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食')"));
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
                              "(1, '2026-04-01', 2, 1, 1, 20, '予定'), (2, '2026-04-01', 1, 1, 1, 40, '予定'), "
                              "(3, '2026-03-31', 1, 1, 1, 40, '予定')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES "
                              "(11, 1, 'パン', 20, 1), (20, 2, '漬物', 40, 2), (21, 2, 'ごはん', 40, 1), "
                              "(22, 2, '納豆', 40, 1), (5, 3, '粥', 40, 1)"));
}

// Each row's dish and its number, in rowid order.
QStringList dishesAndNumbers(const QStringList &rows)
{
    const QStringList columns = db::columnNames(QStringLiteral("印刷用給食"));
    const int name = 1 + int(columns.indexOf(QStringLiteral("献立名")));
    const int number = 1 + int(columns.indexOf(QStringLiteral("順番")));
    QStringList out;
    for (const QString &row : rows) {
        const QStringList values = row.split(QLatin1Char('|'));
        QString dish = values.value(name);
        if (dish.startsWith(QLatin1Char('\'')))
            dish = dish.mid(1, dish.size() - 2);
        out << dish + QLatin1Char(' ') + values.value(number);
    }
    return out;
}

const kondate::Slot kMeal1{QDate(2026, 4, 1), 1, 1, 1, true};
const kondate::Slot kMeal5{QDate(2026, 3, 20), 1, 1, 1, true};

} // namespace

class TestPrintTable : public QObject {
    Q_OBJECT

    QStringList m_read;  // the table as the last sheet opened read it
    int m_opened = 0;

    // The gesture: the sheet's button of the main menu. The stand-in of the
    // sheet keeps what it would read.
    QStringList print(Sheet sheet)
    {
        m_read.clear();
        const int before = m_opened;
        setAllBumon(sheet == Sheet::PlannedAll ? 1 : 0);
        FormMenu::Show();
        const auto menus = loadedScreens(QStringLiteral("FormMenu"));
        auto *menu = menus.isEmpty() ? nullptr : qobject_cast<FormMenu *>(menus.first());
        if (!menu) {
            QTest::qFail("no main menu", __FILE__, __LINE__);
            return {};
        }
        MenuButton *button = sheet == Sheet::Served ? menu->buttons(QStringLiteral("CmdJissi")).value(3)
                                                    : menu->buttons(QStringLiteral("CmdYotei")).value(sheet == Sheet::PlannedAll ? 3 : 1);
        MessageScript none;
        QTest::mouseClick(button, Qt::LeftButton);
        if (!postedEventsHandled() || m_opened != before + 1 || !none.shown().isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("no sheet: ") + none.problems()), __FILE__, __LINE__);
            return {};
        }
        return m_read;
    }

    // What the sheet reads once the table is refilled whole: the full
    // refill, then the same print.
    QStringList afterAFullRefill(Sheet sheet)
    {
        if (!printtable::refill(sheet == Sheet::Served ? QStringLiteral("実施") : QStringLiteral("予定"))) {
            QTest::qFail("the full refill failed", __FILE__, __LINE__);
            return {};
        }
        return print(sheet);
    }

    // A sheet's button of the main menu whose build stops: its one box, the
    // sheet not opened (none, after the test's failure, when it was).
    std::optional<MessageRequest> refusedSheet(const QString &buttons, int index)
    {
        FormMenu::Show();
        auto *menu = qobject_cast<FormMenu *>(loadedScreens(QStringLiteral("FormMenu")).value(0));
        if (!menu) {
            QTest::qFail("no main menu", __FILE__, __LINE__);
            return std::nullopt;
        }
        const int opened = m_opened;
        MessageScript ms;
        ms.answer(QMessageBox::Ok);
        QTest::mouseClick(menu->buttons(buttons).value(index), Qt::LeftButton);
        if (!postedEventsHandled() || !ms.allAnswered() || m_opened != opened) {
            QTest::qFail(qPrintable(QStringLiteral("not one box, or a sheet: ") + ms.problems()), __FILE__, __LINE__);
            return std::nullopt;
        }
        return ms.shown().value(0);
    }

    static void change(Way way, TestDatabase &t);

private slots:
    void initTestCase()
    {
        RegisterScreens();
        for (const QLatin1StringView sheet : {screens::Rep_KondateZairyouHyo, screens::Rep_ChoriHyo1, screens::Rep_ChoriHyo2})
            registerScreen(QString(sheet), [this](const QVariantList &) {
                m_read = printTableRows();
                ++m_opened;
            });
        registerProcedure(QString(procs::FormChorihyoTeisyutu_AllBumonShow), [](const QVariantList &) { return QVariant(true); });
    }

    void cleanup()
    {
        db::setFailureInjector({});
        for (QWidget *w : loadedScreens(QStringLiteral("FormMenu")))
            unloadScreen(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // After each way, the sheet reads what a full refill gives; where the
    // way changed the meals of the sheet's state, that differs from what
    // it read before.
    void sheetsReadWhatAFullRefillGives_data()
    {
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("changes");
        const auto row = [](const char *name, Sheet sheet, Way way, bool changes) {
            QTest::newRow(name) << int(sheet) << int(way) << changes;
        };
        row("editor: dish renamed", Sheet::PlannedMaterials, Way::EditorRename, true);
        row("editor: dish added", Sheet::PlannedAll, Way::EditorNewDish, true);
        row("editor: dish deleted", Sheet::Served, Way::EditorDeleteDish, true);
        row("editor: head count", Sheet::PlannedMaterials, Way::EditorHeadCount, true);
        row("menu index: dish renamed", Sheet::Served, Way::ListRename, true);
        row("one meal copied", Sheet::PlannedMaterials, Way::MealCopied, true);
        row("meals swapped", Sheet::PlannedMaterials, Way::MealsSwapped, true);
        row("planned registration", Sheet::PlannedMaterials, Way::PlannedRegistration, true);
        row("served registration", Sheet::Served, Way::ServedRegistration, true);
        row("department deleted", Sheet::Served, Way::DepartmentDeleted, true);
        row("menu file imported", Sheet::PlannedAll, Way::MenuFileImported, true);
        row("old meals purged", Sheet::Served, Way::OldMealsPurged, true);
        row("dish renamed after a purge and a print", Sheet::Served, Way::DishRenamedAfterAPurge, true);
        row("another connection writes", Sheet::PlannedMaterials, Way::AnotherConnection, true);
        row("another program writes", Sheet::Served, Way::AnotherProgram, true);
        row("backup restored", Sheet::PlannedMaterials, Way::BackupRestored, true);
        row("older file upgraded", Sheet::PlannedMaterials, Way::OlderFileUpgraded, true);
        row("served sheet printed", Sheet::PlannedMaterials, Way::OtherStatePrinted, false);
        row("all-department sheet printed", Sheet::PlannedMaterials, Way::AllDepartmentsPrinted, false);
        row("row put into the table", Sheet::Served, Way::RowAddedToTable, false);
        row("table made again", Sheet::Served, Way::TableMadeAgain, false);
    }
    void sheetsReadWhatAFullRefillGives()
    {
        QFETCH(int, sheet);
        QFETCH(int, way);
        QFETCH(bool, changes);
        TestDatabase t;
        QVERIFY(t.isValid());
        g_AppPath = t.folder();
        fillMeals();
        const QStringList before = print(Sheet(sheet));
        QCOMPARE(before, afterAFullRefill(Sheet(sheet)));

        change(Way(way), t);
        if (QTest::currentTestFailed())
            return;
        const QStringList read = print(Sheet(sheet));
        const QStringList refilled = afterAFullRefill(Sheet(sheet));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(read, refilled);
        QCOMPARE(read != before, changes);
    }

    // One write alone, by another connection, between two prints of the
    // planned sheet: a row or a column of the meals, the dishes or the
    // table itself, each the only write a trigger of the stamp or the row
    // count sees. The print reads what a full refill gives: after a write
    // of the meals not what it read before, after one of the table what it
    // read before, not what the write left.
    void aWriteAloneReachesTheNextPrint_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("ofTheTable");
        const auto row = [](const char *name, const char *before, const char *write) {
            const QString sql = QString::fromUtf8(write);
            QTest::newRow(name) << QString::fromUtf8(before) << sql << sql.contains(QStringLiteral("印刷用給食"));
        };
        // A dish whose meal is not there yet.
        row("meal inserted", "INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 順番) VALUES (101, 10, '煮物', 1)",
            "INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (10, '2026-04-03', 1, 1, 1, 40, '予定')");
        row("meal deleted", "", "DELETE FROM 給食 WHERE ID = 4");
        row("meal's ID", "", "UPDATE 給食 SET ID = 10 WHERE ID = 4");
        row("meal's 月日", "", "UPDATE 給食 SET 月日 = '2026-04-03' WHERE ID = 4");
        row("meal's 部門ID", "", "UPDATE 給食 SET 部門ID = 2 WHERE ID = 4");
        row("meal's 種ID", "", "UPDATE 給食 SET 種ID = 2 WHERE ID = 4");
        row("meal's 食ID", "", "UPDATE 給食 SET 食ID = 1 WHERE ID = 4");
        row("meal's 総数", "", "UPDATE 給食 SET 総数 = 41 WHERE ID = 4");
        row("meal's 区", "", "UPDATE 給食 SET 区 = '保留' WHERE ID = 4");
        row("dish inserted", "", "INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 順番) VALUES (42, 4, 'サラダ', 2)");
        row("dish deleted", "", "DELETE FROM 給食内訳 WHERE 献立ID = 41");
        row("dish's 献立ID", "", "UPDATE 給食内訳 SET 献立ID = 42 WHERE 献立ID = 41");
        row("dish's 給食ID", "", "UPDATE 給食内訳 SET 給食ID = 1 WHERE 献立ID = 41");
        row("dish's 献立名", "", "UPDATE 給食内訳 SET 献立名 = 'ハヤシ' WHERE 献立ID = 41");
        row("dish's 献立よみ", "", "UPDATE 給食内訳 SET 献立よみ = 'ﾊﾔｼ' WHERE 献立ID = 41");
        row("dish's 食数", "", "UPDATE 給食内訳 SET 食数 = 39 WHERE 献立ID = 41");
        row("dish's 料理の説明", "", "UPDATE 給食内訳 SET 料理の説明 = '辛口' WHERE 献立ID = 41");
        row("dish's 調理方法", "", "UPDATE 給食内訳 SET 調理方法 = '煮る' WHERE 献立ID = 41");
        row("dish's 備考", "", "UPDATE 給食内訳 SET 備考 = '大盛' WHERE 献立ID = 41");
        row("dish's 順番", "", "UPDATE 給食内訳 SET 順番 = 4 WHERE 献立ID = 11");
        row("table's row updated", "", "UPDATE 印刷用給食 SET 献立名 = '別' WHERE rowid = 1");
        row("table's row inserted", "", "INSERT INTO 印刷用給食 (ID, 献立ID) VALUES (99, 99)");
        row("table's first row deleted", "", "DELETE FROM 印刷用給食 WHERE rowid = 1");
        row("table's last row deleted", "", "DELETE FROM 印刷用給食 WHERE rowid = (SELECT max(rowid) FROM 印刷用給食)");
    }
    void aWriteAloneReachesTheNextPrint()
    {
        QFETCH(QString, before);
        QFETCH(QString, write);
        QFETCH(bool, ofTheTable);
        TestDatabase t;
        QVERIFY(t.isValid());
        fillMeals();
        if (!before.isEmpty())
            runFixture(before);
        const QStringList first = print(Sheet::PlannedMaterials);
        QCOMPARE(first, afterAFullRefill(Sheet::PlannedMaterials));
        runFixtureElsewhere(write);
        QCOMPARE(printTableRows() != first, ofTheTable);
        const QStringList read = print(Sheet::PlannedMaterials);
        QCOMPARE(read, afterAFullRefill(Sheet::PlannedMaterials));
        QCOMPARE(read == first, ofTheTable);
    }

    // Another writer empties the table and fills it with the served
    // dishes, as many as the planned ones it held (the version before the
    // stamp refilling it at a click, on another PC): the next planned print
    // reads the planned dishes, whatever the row count and rowids say.
    void anotherWritersRefillIsNotTakenForTheStamps_data()
    {
        QTest::addColumn<bool>("anotherProgram");
        QTest::newRow("another connection") << false;
        QTest::newRow("another program") << true;
    }
    void anotherWritersRefillIsNotTakenForTheStamps()
    {
        QFETCH(bool, anotherProgram);
        TestDatabase t;
        QVERIFY(t.isValid());
        fillMeals();
        // Eight served dishes, as many as the planned ones.
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES "
                                  "(53, 5, '牛乳', 40, 3), (62, 6, 'スープ', 20, 2), (63, 6, '牛乳', 20, 3), "
                                  "(92, 9, '黒豆', 40, 2)"));
        const QStringList planned = print(Sheet::PlannedMaterials);
        QCOMPARE(planned, afterAFullRefill(Sheet::PlannedMaterials));
        if (anotherProgram)
            QVERIFY(anotherProgramRuns(t.path(), QStringLiteral("BEGIN; %1; %2 COMMIT;")
                                                     .arg(QString::fromUtf8(kOlderServedRefill[0]),
                                                          QString::fromUtf8(kOlderServedRefill[1]))));
        else
            for (const char *statement : kOlderServedRefill)
                runFixtureElsewhere(QString::fromUtf8(statement));
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM 印刷用給食 WHERE 区 = '実施'")).toInt(), planned.size());
        QCOMPARE(print(Sheet::PlannedMaterials), planned);
        QCOMPARE(print(Sheet::Served), afterAFullRefill(Sheet::Served));
    }

    // Dishes at equal 順番 come in the refill statement's own order, the
    // day, then the meal as it was entered, then the dish as it was, under
    // any index the file has: the all-department sheet numbers 別館's
    // パン, entered first, before 本館's ごはん.
    void equalNumbersKeepTheStatementsOrder_data()
    {
        QTest::addColumn<QStringList>("indexes");
        QTest::newRow("the schema's indexes") << QStringList();
        QTest::newRow("the state and date index without the department")
            << QStringList{QStringLiteral("DROP INDEX 給食_区月日部門種"),
                           QStringLiteral("CREATE INDEX 給食_区月日 ON 給食 (区, 月日)")};
        QTest::newRow("no index on the state") << QStringList{QStringLiteral("DROP INDEX 給食_区月日部門種")};
        QTest::newRow("the dishes without their meal's index")
            << QStringList{QStringLiteral("DROP INDEX 給食内訳_給食ID")};
        QTest::newRow("the state, department and diet kind before the date")
            << QStringList{QStringLiteral("DROP INDEX 給食_区月日部門種"),
                           QStringLiteral("CREATE INDEX 給食_区部門種月日 ON 給食 (区, 部門ID DESC, 種ID, 月日 DESC)")};
    }
    void equalNumbersKeepTheStatementsOrder()
    {
        QFETCH(QStringList, indexes);
        TestDatabase t;
        QVERIFY(t.isValid());
        fillEqualNumbers();
        for (const QString &sql : indexes)
            runFixture(sql);
        QCOMPARE(dishesAndNumbers(print(Sheet::PlannedAll)),
                 (QStringList{QStringLiteral("粥 1"), QStringLiteral("パン 2"), QStringLiteral("ごはん 3"),
                              QStringLiteral("納豆 4"), QStringLiteral("漬物 5")}));
        QCOMPARE(dishesAndNumbers(print(Sheet::PlannedMaterials)),
                 (QStringList{QStringLiteral("粥 1"), QStringLiteral("パン 1"), QStringLiteral("ごはん 1"),
                              QStringLiteral("納豆 1"), QStringLiteral("漬物 2")}));
    }

    // Another build's refill on another PC, its rows stamped as that build
    // stamps them: an earlier version's (the state alone), whose statement
    // ordered equal 順番 as the plan read the meals (本館's ごはん before
    // 別館's パン, made explicit here), or a build whose refill has a name
    // of its own. The count, the rowids and the state all fit; the
    // all-department sheet printed next still numbers the dishes in this
    // build's order, as a full refill does.
    void anotherBuildsRefillIsMadeAgain_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::newRow("an earlier version's") << QStringLiteral("予定");
        QTest::newRow("a build of another refill") << QStringLiteral("予定 0123456789abcdef");
    }
    void anotherBuildsRefillIsMadeAgain()
    {
        QFETCH(QString, stamp);
        TestDatabase t;
        QVERIFY(t.isValid());
        fillEqualNumbers();
        QString otherRefill = QString::fromUtf8(kOlderServedRefill[1]);
        otherRefill.replace(QStringLiteral("'実施'"), QStringLiteral("'予定'"));
        otherRefill.replace(QStringLiteral("ORDER BY 給食内訳.順番"),
                            QStringLiteral("ORDER BY 給食内訳.順番, 給食.部門ID, 給食.月日, 給食内訳.rowid"));
        QVERIFY(anotherProgramRuns(
            t.path(), QStringLiteral("BEGIN; %1; %2 INSERT OR REPLACE INTO %3 (ID, 区, 行数) "
                                     "VALUES (1, '%4', (SELECT count(*) FROM 印刷用給食)); COMMIT;")
                          .arg(QString::fromUtf8(kOlderServedRefill[0]), otherRefill,
                               db::quoteIdentifier(schema::kPrintTableStamp), stamp)));
        QCOMPARE(dishesAndNumbers(printTableRows()),
                 (QStringList{QStringLiteral("粥 1"), QStringLiteral("ごはん 1"), QStringLiteral("納豆 1"),
                              QStringLiteral("パン 1"), QStringLiteral("漬物 2")}));
        QCOMPARE(dishesAndNumbers(print(Sheet::PlannedAll)),
                 (QStringList{QStringLiteral("粥 1"), QStringLiteral("パン 2"), QStringLiteral("ごはん 3"),
                              QStringLiteral("納豆 4"), QStringLiteral("漬物 5")}));
        QCOMPARE(print(Sheet::PlannedAll), afterAFullRefill(Sheet::PlannedAll));
    }

    // A copy of the file put back in place of it by hand while the program
    // runs (renamed or copied over it), whatever the journal: the next
    // cooking sheet neither refills the table into that file or its log nor
    // reads the rows the program had made; its build stops with the box of
    // a replaced file, and the file stays as it was put in.
    void aPrintOnAFileReplacedSaysSo_data() { putBackRows(); }
    void aPrintOnAFileReplacedSaysSo()
    {
        QFETCH(bool, writeAhead);
        QFETCH(int, how);
        TestDatabase t;
        QVERIFY(setJournal(writeAhead ? db::Journal::WriteAhead : db::Journal::Rollback));
        fillMeals();
        QVERIFY(putBackACopy(PutBy(how), [&](const QString &) { return !print(Sheet::PlannedMaterials).isEmpty(); }));
        const std::optional<MessageRequest> box = refusedSheet(QStringLiteral("CmdYotei"), 1);
        QVERIFY(box);
        QVERIFY2(box->text.endsWith(QString::fromUtf8(db::kFileReplacedMessage)), qPrintable(box->text));
        QCOMPARE(readElsewhere(t.path(), QStringLiteral("SELECT count(*) FROM 印刷用給食")), QStringList{QStringLiteral("0")});
    }

    // Once made, the table is not made again while nothing changes: the
    // second print writes nothing to it.
    void anUnchangedTableIsNotRefilled()
    {
        TestDatabase t;
        fillMeals();
        const QStringList first = print(Sheet::Served);
        int writes = 0;
        db::setFailureInjector([&](const QString &sql) {
            writes += sql.startsWith(QStringLiteral("INSERT INTO 印刷用給食"))
                      || sql.startsWith(QStringLiteral("DELETE FROM 印刷用給食"));
            return false;
        });
        QCOMPARE(print(Sheet::Served), first);
        QCOMPARE(writes, 0);
    }

    // A refill that fails stops the sheet with the build's box, the table
    // and its stamp as they were; the next print reads the table current.
    void aFailedRefillStopsTheSheet()
    {
        TestDatabase t;
        fillMeals();
        const QStringList planned = print(Sheet::PlannedMaterials);
        db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("INSERT INTO 印刷用給食")); });
        const std::optional<MessageRequest> box = refusedSheet(QStringLiteral("CmdJissi"), 3);
        QVERIFY(box);
        QCOMPARE(box->title, QStringLiteral("実施・調理表エラー"));
        QVERIFY2(box->text.endsWith(QStringLiteral("\r9999 injected failure")), qPrintable(box->text));
        QCOMPARE(printTableRows(), planned);
        bool current = false;
        QVERIFY(printtable::isCurrent(QStringLiteral("予定"), &current) && current);
        db::setFailureInjector({});
        QCOMPARE(print(Sheet::Served), afterAFullRefill(Sheet::Served));
    }
};

void TestPrintTable::change(Way way, TestDatabase &t)
{
    MenuStore *store = MenuStore::instance();
    DbError err;
    int mealId = 0, dishId = 0;
    // A cooking-sheet build as the menu's buttons run it, without a sheet.
    const auto build = [](qint16 mode) {
        MessageScript none;
        QVERIFY(callProcedure(QString(procs::MakeChoriHyo), {QVariant::fromValue(mode)}).toBool());
        VERIFY_MESSAGES(none);
    };
    switch (way) {
    case Way::EditorRename:
        QVERIFY2(store->saveMealAndDish(kMeal1, 1, 40, 12, {QStringLiteral("豚汁"), QStringLiteral("ﾄﾝｼﾞﾙ")}, &mealId,
                                        &dishId, &err),
                 qPrintable(err.text()));
        break;
    case Way::EditorNewDish:
        QVERIFY2(store->saveMealAndDish(kMeal1, 1, 40, std::nullopt, {QStringLiteral("味噌汁"), QStringLiteral("ﾐｿｼﾙ")},
                                        &mealId, &dishId, &err),
                 qPrintable(err.text()));
        break;
    case Way::EditorDeleteDish: {
        bool found = false;
        QVERIFY2(store->deleteDish(kMeal5, 52, &found, &err) && found, qPrintable(err.text()));
        break;
    }
    case Way::EditorHeadCount:
        QVERIFY2(store->changeHeadCount(kMeal1, 1, 45, &err), qPrintable(err.text()));
        break;
    case Way::ListRename:
        QVERIFY2(store->renameDish(61, QStringLiteral("ロールパン"), &err), qPrintable(err.text()));
        break;
    case Way::MealCopied: {
        qint32 id = 0;
        QVERIFY2(onemeal::copyMeal(4, {QDate(2026, 4, 2), 2, 1, 2, true}, 1, &id, &err), qPrintable(err.text()));
        break;
    }
    case Way::MealsSwapped:
        QCOMPARE(int(mealmove::swapMealKeys(1, 3).outcome), int(mealmove::Outcome::Done));
        break;
    case Way::PlannedRegistration:
        QCOMPARE(schedule::holdPlannedMeals(QDate(2026, 4, 1), QDate(2026, 4, 1), &err), 3);
        break;
    case Way::ServedRegistration: {
        // The served meals closed, the held one taken up by the editor.
        int changed = 0;
        QCOMPARE(schedule::fixServedMeals(&err), 3);
        QVERIFY2(store->takeUpHeldMeals(&changed, &err), qPrintable(err.text()));
        QCOMPARE(changed, 1);
        break;
    }
    case Way::DepartmentDeleted:
        QVERIFY2(department::remove(2, true, {}, &err), qPrintable(err.text()));
        break;
    case Way::MenuFileImported: {
        // 本館 常食's planned meals written to a menu file and read into 別館.
        const QString file = t.folder() + QStringLiteral("献立.dat");
        {
            exchange::WholeFileWriter writer(file);
            QCOMPARE(int(kondateexport::writeFile({1, 1, 0}, writer).outcome), int(kondateexport::Written::Ok));
            QVERIFY(writer.commit());
        }
        QCOMPARE(int(kondateimport::loadFile(file).outcome), int(kondateimport::FileLoad::Ok));
        const auto meals = kondateimport::mealsInRange(QDate(2026, 4, 1), QDate(2026, 4, 30));
        QVERIFY(meals && !meals->isEmpty());
        QVERIFY(kondateimport::appendMeals(2, 1, 20, *meals).ok);
        break;
    }
    case Way::OldMealsPurged:
        QVERIFY2(schedule::purgeMealsBefore(QDate(2026, 3, 1), &err), qPrintable(err.text()));
        break;
    case Way::DishRenamedAfterAPurge:
        // The purge runs its deletes without the triggers; the writes
        // after it run them again.
        QVERIFY2(schedule::purgeMealsBefore(QDate(2026, 3, 1), &err), qPrintable(err.text()));
        build(2);
        QVERIFY2(store->renameDish(61, QStringLiteral("ロールパン"), &err), qPrintable(err.text()));
        break;
    case Way::AnotherConnection:
        runFixtureElsewhere(QStringLiteral("UPDATE 給食内訳 SET 献立名 = '麦ご飯' WHERE 献立ID = 11"));
        break;
    case Way::AnotherProgram:
        QVERIFY(anotherProgramRuns(t.path(), QStringLiteral("UPDATE 給食 SET 総数 = 33 WHERE ID = 5")));
        break;
    case Way::BackupRestored: {
        // Backed up with a dish renamed since the table was made, then that
        // dish printed: the restore brings back the backup's meals with
        // its table, which they left behind.
        backup::Paths paths;
        paths.appPath = t.folder() + QStringLiteral("prog/");
        paths.dataPath = t.folder();
        paths.backupPath = t.folder() + QStringLiteral("BUCKUP/");
        QDir().mkpath(paths.appPath);
        QDir().mkpath(paths.backupPath); // the setup makes it; a backup never does
        QVERIFY(store->renameDish(11, QStringLiteral("栗ご飯"), &err));
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            QVERIFY(backup::BackupDatabase(paths, QStringLiteral("データの控作成")));
            VERIFY_MESSAGES(ms);
        }
        build(1);
        QVERIFY(backup::RestoreDatabase(paths, QStringLiteral("データの復元")));
        break;
    }
    case Way::OlderFileUpgraded: {
        // A file of the revision before the stamp, whose table a dish
        // renamed since has left behind, brought up at the start.
        for (const QString &trigger : schema::printTableStampTriggers())
            runFixture(QStringLiteral("DROP TRIGGER %1").arg(db::quoteIdentifier(trigger)));
        runFixture(QStringLiteral("DROP TABLE %1").arg(db::quoteIdentifier(schema::kPrintTableStamp)));
        QVERIFY(schema::setFileRevision(g_DB(), schema::kRevisionPrintTableStamp - 1));
        runFixture(QStringLiteral("UPDATE 給食内訳 SET 献立名 = '炊き込みご飯' WHERE 献立ID = 11"));
        QStringList told;
        upgradeDatabase({[&](const Notice &n) { told << n.text; }, [&](const QString &) { told << QStringLiteral("log"); }});
        QCOMPARE(told, QStringList());
        QCOMPARE(schema::fileRevision(g_DB()), int(schema::kRevision));
        break;
    }
    case Way::OtherStatePrinted:
        build(2);
        break;
    case Way::AllDepartmentsPrinted:
        setAllBumon(1);
        build(1);
        setAllBumon(0);
        break;
    case Way::RowAddedToTable:
        runFixture(QStringLiteral("INSERT INTO 印刷用給食 (ID, 献立ID) VALUES (99, 99)"));
        break;
    case Way::TableMadeAgain:
        runFixture(QStringLiteral("DROP TABLE 印刷用給食"));
        UpdateTables();
        QVERIFY(db::tableExists(QStringLiteral("印刷用給食")));
        break;
    }
}

QTEST_MAIN(TestPrintTable)
#include "tst_printtable.moc"
