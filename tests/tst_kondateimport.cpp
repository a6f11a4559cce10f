// The menu file import: the period and day choices, the whole file checked
// before anything changes, the work tables, the food check with its log, and
// the append of planned meals in one transaction.

#include "support/TestSupport.h"

#include "exchange/FormKondateInput.h"
#include "exchange/KondateExport.h"
#include "exchange/KondateFile.h"
#include "exchange/KondateImport.h"
#include "menu/MenuStore.h"

#include "base/Globals.h"
#include "base/Logger.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "report/LogViewer.h"
#include "ui/Screens.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlRecord>

using namespace kondatefile;

namespace {

// Tests the menu file import screen against a database. It checks which period and days the screen
// offers from the plan row, and how the screen checks a whole file (parsing, dates, column widths,
// meals of the day, foods) before touching the meal tables. It also checks the load into the Temp_
// work tables and the append of planned meals for the chosen department and diet kind. Files come
// from the export of department 1 or from records written directly, and each run is scripted with
// MessageScript in the order the screen asks its questions. The tables are compared as text before
// and after a run, and failure injection shows the append is taken back as a whole.
void setPlan(int year, int month, const QString &jun)
{
    // The plan row has ID 1; withoutPlanRowOrDepartments deletes it to show the screen refusing to
    // run.
    runFixture("UPDATE 現在予定処理月 SET 現在予定処理年 = ?, 現在予定処理月 = ?, 現在予定処理旬 = ? WHERE ID = 1",
               {year, month, jun});
}

// Department 1 has planned meals in the first ten days of April 2026 (one
// on 4/12, outside them); department 2 is where the file goes.
void importFixture()
{
    runFixture("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')");
    // Department 2's 常食 has a 食数 of 40, which new meals take as 総数. Its 粥食 has none, and
    // headCountAndServedSlot expects 0 for it.
    runFixture("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 10), (2, 1, '常食', 40),"
               " (2, 2, '粥食', NULL)");
    runFixture("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食'), (3, '夕食')");
    runFixture("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (1001, 'こめ', 1), (1002, 'だいこん', 2)");
    // Meal 12 on 4/12 is outside the 上旬 plan period, so the export carries it but the import skips
    // it.
    runFixture("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
               "(10, '2026-04-02', 1, 1, 2, 30, '予定'), (11, '2026-04-01', 1, 1, 1, NULL, '予定'),"
               "(12, '2026-04-12', 1, 1, 3, 5, '予定')");
    runFixture("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 料理の説明, 調理方法, 備考, 順番, 献立印刷) VALUES "
               "(20, 10, '漬物', NULL, NULL, NULL, NULL, NULL, 1, 1),"
               "(21, 10, 'ご飯', 'ｺﾞﾊﾝ', 30, '炊く', '釜\\表', 'メモ', 2, 0),"
               "(22, 11, '味噌汁', 'ﾐｿｼﾙ', 5, NULL, NULL, NULL, 1, NULL),"
               "(23, 12, '煮物', NULL, 5, NULL, NULL, NULL, 1, 0)");
    // Line 300 of dish 21 does not fit a byte.
    runFixture("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
               "(21, 1, 1, 1001, '80'), (21, 300, 2, 1002, '1/2'), (22, 1, 1, 1002, NULL), (23, 1, 1, 1001, '30')");
    // 2026, April, 上旬: the screen turns this into 4/1 to 4/10.
    setPlan(2026, 4, QStringLiteral("上旬"));
}

// The planned menu of a department and diet kind as text, one line per
// dish and per ingredient line, by date, meal, 順番 and 行.
QStringList menuOf(int bumon, int syu)
{
    QStringList out;
    // 献立ID is selected only to fetch the lines and isn't printed, so menus of two departments
    // compare equal although their keys differ.
    auto q = db::select(QStringLiteral(
        "SELECT g.月日, g.食ID, g.区, d.順番, d.献立名, d.献立よみ, d.料理の説明, d.調理方法, d.備考, d.献立印刷, d.献立ID "
        "FROM 給食 g JOIN 給食内訳 d ON d.給食ID = g.ID WHERE g.部門ID = ? AND g.種ID = ? "
        "ORDER BY g.月日, g.食ID, d.順番"),
                        {bumon, syu});
    while (q && q->next()) {
        QStringList dish;
        for (int c = 0; c < 10; ++c)
            dish << (c == 9 ? QString::number(fromDbBool(q->value(c))) : q->value(c).toString());
        out << dish.join(u'|');
        auto l = db::select(QStringLiteral("SELECT 行, 項, 食品ID, 数量 FROM 献立内訳 WHERE 献立ID = ? ORDER BY 行"),
                            {q->value(10)});
        while (l && l->next())
            out << QStringLiteral("  %1|%2|%3|%4")
                       .arg(l->value(0).toString(), l->value(1).toString(), l->value(2).toString(),
                            l->value(3).toString());
    }
    return out;
}

// Every row of the meal tables and the work tables, for "nothing changed".
QString tablesText()
{
    QString out;
    // The meal tables come before the work tables, so cutting the text at the Temp_給食 heading
    // keeps just the meal tables.
    for (const char *table : {"給食", "給食内訳", "献立内訳", "Temp_給食", "Temp_給食内訳", "Temp_献立内訳"}) {
        out += QString::fromUtf8(table) + u'\n';
        auto q = db::select(QStringLiteral("SELECT * FROM ") + db::quoteIdentifier(QString::fromUtf8(table))
                            + QStringLiteral(" ORDER BY 1, 2, 3"));
        while (q && q->next()) {
            QStringList row;
            for (int c = 0; c < q->record().count(); ++c)
                row << q->value(c).toString();
            out += row.join(u'|') + u'\n';
        }
    }
    return out;
}

QString exportDepartment1(const QString &folder)
{
    // Returns the file's path, the refusal text when encode refuses, or an empty string when the
    // file can't be opened; callers print the result when no such file exists.
    const auto collection = kondateexport::collect({1, 1, 0});
    QString refusal;
    const auto bytes = kondateexport::encode(collection, &refusal);
    if (!bytes)
        return refusal;
    const QString path = folder + QStringLiteral("/menu.KDT");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(*bytes);
    return path;
}

QString writeRecords(const QString &folder, const QList<KyusyokuRec> &meals)
{
    // The name is fixed, so writing again to the same folder replaces the earlier file;
    // foodCheckAndLog relies on this.
    const QString path = folder + QStringLiteral("/records.KDT");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(*write(meals));
    return path;
}

QString writeBytes(const QString &folder, const QByteArray &bytes)
{
    const QString path = folder + QStringLiteral("/bytes.KDT");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// Each meal has one dish with ID id × 10 and one line per food, numbered from 行 1; no foods gives
// a dish without lines. 部門名 stays empty.
KyusyokuRec meal(qint32 id, const QString &date, qint16 syokuId, QList<qint32> foods)
{
    KyusyokuRec m;
    m.ID = id;
    m.Tukihi = date;
    m.SyuID = 1;
    m.SyokuID = syokuId;
    m.Ku = QStringLiteral("予定");
    KyusyokuUtiwakeRec d;
    d.KondateID = id * 10;
    d.KyusyokuID = id;
    d.KondateMei = QStringLiteral("皿%1").arg(id);
    d.Junban = 1;
    qint16 row = 0;
    for (qint32 food : foods) {
        KondateUtiwakeRec l;
        l.KondateID = d.KondateID;
        l.Gyo = ++row;
        l.Ko = 1;
        l.SyokuhinID = food;
        l.Suryo = QStringLiteral("10");
        d.Utiwake << l;
    }
    m.Utiwake << d;
    return m;
}

// Picks department 2 and the diet kind of the given 種ID on the screen.
void chooseTarget(FormKondateInput &form, int syu = 1)
{
    // Departments are found by the ID stored as item data, not by their position.
    form.comboBumon()->setCurrentIndex(form.comboBumon()->findData(2));
    // setCurrentIndex doesn't emit activated, so the slot is called directly to refill the diet
    // kinds for department 2.
    form.onComboBumonActivated(form.comboBumon()->currentIndex());
    form.comboSyokusyu()->setCurrentIndex(form.comboSyokusyu()->findData(syu));
}

// What the menu store told the open screens (the editor among them) of the
// imports: the changes of department 2's 常食 in the fixture's days.
struct StoreNotices {
    // The spy starts when the struct is built, so only signals emitted after that are counted.
    QSignalSpy spy{MenuStore::instance(), &MenuStore::mealsChanged};
    int calls() const
    {
        int told = 0;
        for (const QList<QVariant> &args : spy) {
            const MealSpan span = args.at(0).value<MealSpan>();
            // Counts only the notices whose span covers this slot on 2026-04-01.
            if (span.covers(kondate::Slot{QDate(2026, 4, 1), 2, 1, 1, true}))
                ++told;
        }
        return told;
    }
};

// The scripted run of a successful import: start, confirm (after the
// "already registered" question when asked for), done.
void answerSuccessfulRun(MessageScript &boxes, bool alreadyRegistered = false)
{
    // The first Yes answers the question that starts the import.
    boxes.answer(QMessageBox::Yes);
    if (alreadyRegistered)
        boxes.answer(QMessageBox::Yes);
    // Yes confirms the target department and diet kind, and Ok closes the completion message.
    boxes.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
}

} // namespace

class TestKondateImport : public QObject {
    Q_OBJECT

private slots:
    // The food log goes into a program folder of the test's own.
    void init() { g_AppPath = m_appDir.path() + u'/'; }
    // Puts the program folder back after the last test of the class.
    void cleanupTestCase() { useProgramFolder(); }

    void roundTripIntoAnotherDepartment()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        importFixture();
        // An older database without the work table gets it made, with its
        // index.
        runFixture("DROP TABLE Temp_献立内訳");
        QTemporaryDir dir;
        const QString file = exportDepartment1(dir.path());
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        // menuOf leaves out keys and department, so department 1's menu within the period is what
        // department 2 must end up with.
        QStringList expected = menuOf(1, 1);
        expected.removeLast(); // 4/12 is outside the period
        expected.removeLast();

        StoreNotices redraw;
        {
            FormKondateInput form(1);
            QCOMPARE(form.comboBumon()->count(), 2);
            chooseTarget(form);
            form.txtTargetFile()->setText(file);
            MessageScript boxes;
            answerSuccessfulRun(boxes);
            form.onCmdExec1Clicked();
            VERIFY_MESSAGES(boxes);
            QCOMPARE(boxes.texts().first(), QStringLiteral("【４月上旬分】の献立取り込みを開始します。よろしいですか？"));
            QCOMPARE(boxes.texts().at(1), QStringLiteral("部門名：別館\r食種名：常食\r        に献立を取り込みます...よろしいですか？"));
            // The target confirmation defaults to No, so a stray Enter does not start the import.
            QCOMPARE(boxes.shown().at(1).defaultButton, QMessageBox::No);
            QCOMPARE(boxes.texts().last(), QStringLiteral("献立の入力を完了しました！"));
            QCOMPARE(form.result(), int(QDialog::Accepted));
            // One notice covers the import, not one per meal.
            QCOMPARE(redraw.calls(), 1);
        }
        QCOMPARE(menuOf(2, 1), expected);
        // New keys after the largest, the diet kind's head count, no servings.
        auto q = db::select(QStringLiteral("SELECT ID, 総数 FROM 給食 WHERE 部門ID = 2 ORDER BY ID"));
        QList<int> ids;
        while (q && q->next()) {
            ids << q->value(0).toInt();
            QCOMPARE(q->value(1).toInt(), 40);
        }
        // The largest meal ID was 12, so the new meals get 13 and 14; dish keys continue after 23
        // in the same way.
        QCOMPARE(ids, (QList<int>{13, 14}));
        QCOMPARE(db::scalar(QStringLiteral("SELECT group_concat(献立ID) FROM (SELECT 献立ID FROM 給食内訳 "
                                           "WHERE 給食ID >= 13 ORDER BY 献立ID)")).toString(),
                 QStringLiteral("24,25,26"));
        // 食数 is not carried over from the file.
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食内訳 WHERE 給食ID >= 13 AND 食数 IS NOT NULL")).toInt(), 0);
        // The work tables hold the whole file, the day outside the period too.
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Temp_給食")).toInt(), 3);
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                           "AND name IN ('Temp_給食内訳_給食ID', 'Temp_献立内訳_献立ID')")).toInt(),
                 2);

        // A second import appends after the warning, 順番 continuing.
        {
            FormKondateInput form(1);
            chooseTarget(form);
            form.txtTargetFile()->setText(file);
            MessageScript boxes;
            answerSuccessfulRun(boxes, true);
            form.onCmdExec1Clicked();
            VERIFY_MESSAGES(boxes);
            QCOMPARE(boxes.texts().at(1), QStringLiteral("すでに献立の登録があります。 『はい』をクリックすると追加登録を行います。"));
            QCOMPARE(boxes.shown().at(1).icon, QMessageBox::Critical);
        }
        // Still two meals: the second import adds its dishes to the existing meals of the same
        // slots.
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE 部門ID = 2")).toInt(), 2);
        // Meal 14, on 4/2, had dishes 1 and 2; the two appended dishes take 3 and 4.
        QCOMPARE(db::scalar(QStringLiteral("SELECT group_concat(順番) FROM (SELECT 順番 FROM 給食内訳 WHERE 給食ID = 14 "
                                           "ORDER BY 順番)")).toString(),
                 QStringLiteral("1,2,3,4"));
        QCOMPARE(redraw.calls(), 2);
    }

    // Into a diet kind whose 食数 is empty, a slot that holds a served meal
    // gets a planned one beside it.
    void headCountAndServedSlot()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        importFixture();
        // A served breakfast on 4/1 for department 2's 粥食, in the same slot as one of the imported
        // meals.
        runFixture("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (50, '2026-04-01', 2, 2, 1, 9, '実施')");
        runFixture("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 順番) VALUES (60, 50, '実施の皿', 1)");
        QTemporaryDir dir;
        const QString file = exportDepartment1(dir.path());
        FormKondateInput form(1);
        chooseTarget(form, 2);
        form.txtTargetFile()->setText(file);
        MessageScript boxes;
        answerSuccessfulRun(boxes);
        form.onCmdExec1Clicked();
        VERIFY_MESSAGES(boxes);
        // Both planned meals get 総数 0 from the empty 食数, and the served meal 50 keeps its single
        // dish.
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE 部門ID = 2 AND 種ID = 2 AND 区 = '予定' "
                                           "AND 総数 = 0")).toInt(), 2);
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食内訳 WHERE 給食ID = 50")).toInt(), 1);
    }

    void range_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("jun");
        QTest::addColumn<int>("click");    // -1: no period button clicked
        QTest::addColumn<int>("position"); // of the day list; 0 = 全日付
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("firstDay");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // Button i picks the period i steps after the plan's: 上旬 + 1 is 中旬, 下旬 + 2 is the next
        // month's 中旬, and 中旬 + 2 is the next month's 上旬. The day list has no leading zeros at load
        // time and has them after a click.
        QTest::newRow("上旬, all days at load") << 2026 << 4 << "上旬" << -1 << 0 << "４月上旬" << "4月1日"
                                                << QDate(2026, 4, 1) << QDate(2026, 4, 10);
        // Position 1 is 4/11, so position 3 is 4/13, a single day.
        QTest::newRow("one day after a click") << 2026 << 4 << "上旬" << 1 << 3 << "４月中旬" << "04月11日"
                                               << QDate(2026, 4, 13) << QDate(2026, 4, 13);
        QTest::newRow("下旬 of a 31-day month") << 2026 << 3 << "下旬" << 0 << 0 << "３月下旬" << "03月21日"
                                                << QDate(2026, 3, 21) << QDate(2026, 3, 31);
        QTest::newRow("February 下旬, leap plan year") << 2028 << 2 << "下旬" << -1 << 0 << "２月下旬" << "2月21日"
                                                       << QDate(2028, 2, 21) << QDate(2028, 2, 29);
        QTest::newRow("February 下旬, common plan year") << 2027 << 2 << "下旬" << -1 << 0 << "２月下旬" << "2月21日"
                                                         << QDate(2027, 2, 21) << QDate(2027, 2, 28);
        // Position 9 is the ninth day from the 21st: 21 + 8 = 29.
        QTest::newRow("last day of a leap February") << 2028 << 2 << "下旬" << 0 << 9 << "２月下旬" << "02月21日"
                                                     << QDate(2028, 2, 29) << QDate(2028, 2, 29);
        QTest::newRow("December 下旬 into January") << 2026 << 12 << "下旬" << 2 << 0 << "１月中旬" << "01月11日"
                                                     << QDate(2027, 1, 11) << QDate(2027, 1, 20);
        QTest::newRow("December 中旬 into January") << 2026 << 12 << "中旬" << 2 << 0 << "１月上旬" << "01月01日"
                                                     << QDate(2027, 1, 1) << QDate(2027, 1, 10);
    }

    void range()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QString, jun);
        QFETCH(int, click);
        QFETCH(int, position);
        TestDatabase db;
        QVERIFY(db.isValid());
        importFixture();
        setPlan(year, month, jun);
        FormKondateInput form(1);
        if (click >= 0) {
            form.onCmdDateClicked(click);
            // The chosen period button is marked with a yellow background.
            QVERIFY(form.cmdDate(click)->styleSheet().contains(QStringLiteral("#ffff00")));
        }
        // QTEST compares against the column of the same name in the current data row.
        QTEST(form.cmdDate(form.kikanIndex())->text(), "caption");
        QCOMPARE(form.textdate()->itemText(0), QStringLiteral("全日付"));
        QTEST(form.textdate()->itemText(1), "firstDay");
        form.textdate()->setCurrentIndex(position);
        QDate from, to;
        QVERIFY(form.range(&from, &to));
        QTEST(from, "from");
        QTEST(to, "to");
    }

    // The offer needs the plan row; without it nothing can run.
    void withoutPlanRowOrDepartments()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        {
            MessageScript boxes;
            // With an empty database the department message appears while the form is built.
            boxes.answer(QMessageBox::Ok);
            FormKondateInput form(1);
            VERIFY_MESSAGES(boxes);
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("部門が設定されていません。部門を設定してください。")});
            QVERIFY(!form.cmdExec1()->isEnabled());
        }
        importFixture();
        // With departments present but no plan row, the screen reports the missing plan month
        // instead.
        runFixture("DELETE FROM 現在予定処理月");
        MessageScript boxes;
        boxes.answer(QMessageBox::Ok);
        FormKondateInput form(1);
        VERIFY_MESSAGES(boxes);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("処理月が登録されていないため実行できません．")});
        QCOMPARE(boxes.shown().first().title, QStringLiteral("実行エラー"));
        QVERIFY(!form.cmdExec1()->isEnabled() && !form.cmdDate(0)->isEnabled());
    }

    // In served mode the first period button also opens the calendar.
    void servedModeOpensTheCalendar()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        importFixture();
        QVariantList received;
        // The hook records the arguments instead of opening the calendar screen.
        registerScreen(screens::FormKondateCalender, [&received](const QVariantList &args) { received = args; });
        FormKondateInput form(2);
        // Button 1 only changes the period and opens nothing.
        form.onCmdDateClicked(1);
        QVERIFY(received.isEmpty());
        form.onCmdDateClicked(0);
        // Unregistered before the checks, so a failed check leaves no hook behind.
        registerScreen(screens::FormKondateCalender, {});
        QCOMPARE(received.size(), 1);
        QVERIFY(received.first().canConvert<QPoint>());
        QCOMPARE(form.kikanIndex(), 0);
    }

    // Missing foods anywhere in the file (a 食品ID of 0 included) stop the
    // import and are listed once each, ascending.
    void foodCheckAndLog()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        importFixture();
        QTemporaryDir dir;
        // Meal 2 on 5/20 is outside the period, but its foods are still checked.
        const QString file = writeRecords(dir.path(), {meal(1, QStringLiteral("2026/04/01"), 1, {1001, 9999}),
                                                        meal(2, QStringLiteral("2026/05/20"), 2, {0, 9999, 1002, 8888})});
        // Only the meal tables are compared; the work tables may hold the file afterwards.
        const QString before = tablesText().section(QStringLiteral("Temp_給食\n"), 0, 0);
        QStringList shownLogs;
        // The hook collects the paths of the logs the screen would show; the old hook is put back
        // later.
        auto oldViewer = LogViewer::setViewerHook([&shownLogs](QWidget *, const QString &p) { shownLogs << p; });
        {
            FormKondateInput form(1);
            chooseTarget(form);
            form.txtTargetFile()->setText(file);
            MessageScript boxes;
            // Yes starts the import and Ok closes the missing-food message; no target confirmation
            // comes first.
            boxes.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
            form.onCmdExec1Clicked();
            VERIFY_MESSAGES(boxes);
            const QString log = g_AppPath + QStringLiteral("InputErrLog1.txt");
            QCOMPARE(boxes.texts().last(),
                     QStringLiteral("必要な食品が登録されていませんでした。次のファイルを表示します。\r") + log
                         + QStringLiteral("\r印刷して食品の登録後､もう一度献立ファイルの入力を行ってください 。"));
            QCOMPARE(shownLogs, QStringList{log});
            const auto lines = Logger::readLines(log);
            QVERIFY(lines);
            // mid(1) skips the first line of the log. Each missing ID appears once, in ascending
            // order, 0 included.
            QCOMPARE(lines->mid(1), (QStringList{"以下の食品IDが見つかりませんでした。", "食品ID     0",
                                                 "食品ID     8888", "食品ID     9999"}));
            QCOMPARE(form.result(), 0); // still open
        }
        QCOMPARE(tablesText().section(QStringLiteral("Temp_給食\n"), 0, 0), before);

        // With the foods registered the check passes and the log keeps its
        // date and header line only.
        runFixture("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (8888, 'a', 3), (9999, 'b', 4)");
        // Same path as before, so the file is replaced without food 0.
        writeRecords(dir.path(), {meal(1, QStringLiteral("2026/04/01"), 1, {1001, 9999}),
                                  meal(2, QStringLiteral("2026/05/20"), 2, {9999, 1002, 8888})});
        {
            FormKondateInput form(1);
            chooseTarget(form);
            form.txtTargetFile()->setText(file);
            MessageScript boxes;
            answerSuccessfulRun(boxes);
            form.onCmdExec1Clicked();
            VERIFY_MESSAGES(boxes);
        }
        LogViewer::setViewerHook(oldViewer);
        // The log is rewritten on a passing check, leaving its first two lines only.
        QCOMPARE(Logger::readLines(g_AppPath + QStringLiteral("InputErrLog1.txt"))->size(), 2);
        // Only the 4/1 meal lies in 上旬.
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE 部門ID = 2")).toInt(), 1);
    }

    // Each of these files stops the import with a message and changes no
    // table; a file that cannot be parsed does not even touch the work tables.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // True for files refused before the work tables are refilled, false for refusals that come
        // after the file was loaded into them.
        QTest::addColumn<bool>("workTablesKept");
        const QByteArray good = *write({meal(1, QStringLiteral("2026/04/01"), 1, {1001})});
        QTest::newRow("cut inside a record") << good.left(good.size() - 3) << "献立ファイルの内容が正しくありません。" << true;
        QTest::newRow("a byte after the last record") << good + QByteArray(1, '\0') << "献立ファイルの内容が正しくありません。" << true;
        QByteArray hugeCount = good;
        hugeCount[hugeCount.indexOf(QByteArray::fromHex("01000100000000000000")) + 2] = 0x7f; // dish count
        QTest::newRow("count past the end") << hugeCount << "献立ファイルの内容が正しくありません。" << true;
        // Records are counted from 1, and the message gives the meal's own ID beside the count.
        QTest::newRow("月日 not a date") << *write({meal(1, QStringLiteral("2026/04/01"), 1, {1001}),
                                                    meal(2, QStringLiteral("2026/13/01"), 1, {1001})})
                                         << "2件目の献立（ID 2）の月日「2026/13/01」は日付ではありません。" << true;
        // Texts longer than the columns they go into (another tool wrote
        // them); a name that just fits passes on to the period check.
        KyusyokuRec longName = meal(1, QStringLiteral("2026/04/01"), 1, {1001});
        longName.Utiwake[0].KondateMei = QString(5000, u'汁');
        KyusyokuRec longQuantity = meal(2, QStringLiteral("2026/04/01"), 1, {1001, 1002});
        longQuantity.Utiwake[0].Utiwake[1].Suryo = QString(256, u'1');
        KyusyokuRec fullName = meal(1, QStringLiteral("2026/04/11"), 1, {1001});
        fullName.Utiwake[0].KondateMei = QString(255, u'汁');
        fullName.Utiwake[0].KondateYomi = QString(255, u'ｼ');
        QTest::newRow("dish name longer than its column")
            << *write({longName}) << "1件目の献立（ID 1）、1品目の料理（献立ID 10）の献立名が255文字を超えています（5000文字）。" << true;
        QTest::newRow("quantity longer than its column")
            << *write({meal(1, QStringLiteral("2026/04/01"), 1, {1001}), longQuantity})
            << "2件目の献立（ID 2）、1品目の料理（献立ID 20）、2行目（食品ID 1002）の数量が255文字を超えています（256文字）。" << true;
        // 255 characters pass the width check; 4/11 is outside 上旬, so the period check refuses
        // after the work tables were filled.
        QTest::newRow("texts as long as their columns") << *write({fullName})
                                                        << "取り込みを行う給食データが見つかりませんでした。" << false;
        QTest::newRow("empty 月日") << *write({meal(1, QString(), 1, {1001})}) << "の月日「」は日付ではありません。" << true;
        QTest::newRow("meal of the day unknown") << *write({meal(1, QStringLiteral("2026/04/03"), 7, {1001})})
                                                 << "2026/04/03 の献立の食事（食ID 7）は食事名に登録されていません。" << false;
        QTest::newRow("no ingredient line") << *write({meal(1, QStringLiteral("2026/04/03"), 1, {})})
                                            << "献立内訳情報が一件もありませんでした。取込を中止します。" << false;
        QTest::newRow("no meal in the period") << *write({meal(1, QStringLiteral("2026/04/11"), 1, {1001})})
                                               << "取り込みを行う給食データが見つかりませんでした。" << false;
        QTest::newRow("no records at all") << QByteArray() << "献立内訳情報が一件もありませんでした。" << false;
    }

    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(bool, workTablesKept);
        TestDatabase db;
        QVERIFY(db.isValid());
        importFixture();
        // The work tables hold an earlier file.
        runFixture("INSERT INTO Temp_給食 (ID, 月日, 種ID, 食ID) VALUES (99, '2026-04-05', 1, 1)");
        const QString before = tablesText();
        QTemporaryDir dir;
        const QString file = writeBytes(dir.path(), bytes);
        FormKondateInput form(1);
        chooseTarget(form);
        form.txtTargetFile()->setText(file);
        MessageScript boxes;
        // Yes starts the import, and Ok closes the refusal.
        boxes.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
        form.onCmdExec1Clicked();
        VERIFY_MESSAGES(boxes);
        QVERIFY2(boxes.texts().last().contains(message), qPrintable(boxes.texts().last()));
        QCOMPARE(boxes.shown().last().title, QStringLiteral("献立のファイル入力"));
        const QString after = tablesText();
        if (workTablesKept)
            QCOMPARE(after, before);
        else
            QCOMPARE(after.section(QStringLiteral("Temp_給食\n"), 0, 0),
                     before.section(QStringLiteral("Temp_給食\n"), 0, 0));
        QVERIFY(form.isEnabled());
        QCOMPARE(form.result(), 0);
    }

    // A failure while the work tables are emptied stops the import with the
    // old rows kept; a failure at the last insert of the append takes back
    // the whole append.
    void failuresRollBack_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("message");
        QTest::newRow("emptying the last work table")
            << "DELETE FROM \"Temp_給食\"" << "顧客の削除中にエラーが発生しました。\rError number: 9999\r";
        QTest::newRow("last ingredient line") << "INSERT INTO 献立内訳" << "献立の追加中にエラーが発生しました。\r9999 ";
        QTest::newRow("last dish") << "INSERT INTO 給食内訳" << "献立の追加中にエラーが発生しました。\r9999 ";
    }

    void failuresRollBack()
    {
        QFETCH(QString, failing);
        QFETCH(QString, message);
        TestDatabase db;
        QVERIFY(db.isValid());
        importFixture();
        QTemporaryDir dir;
        const QString file = exportDepartment1(dir.path());
        // Rows already in the work tables, which a failed emptying must leave in place.
        runFixture("INSERT INTO Temp_献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (1, 1, 1, 1001, '5')");
        runFixture("INSERT INTO Temp_給食 (ID, 月日, 種ID, 食ID) VALUES (99, '2026-04-05', 1, 1)");
        const QString before = tablesText();

        // Count the statements of a clean run, then fail the last one.
        int total = 0;
        // The counting pass never fails a statement; it only counts those that start with the
        // failing text.
        db::setFailureInjector([&](const QString &sql) {
            total += sql.startsWith(failing) ? 1 : 0;
            return false;
        });
        {
            // The probe's transaction ends without a commit, so everything the clean run did is
            // undone.
            Transaction probe;
            FormKondateInput form(1);
            chooseTarget(form);
            form.txtTargetFile()->setText(file);
            MessageScript boxes;
            answerSuccessfulRun(boxes);
            form.onCmdExec1Clicked();
            VERIFY_MESSAGES(boxes);
        }
        db::setFailureInjector({});
        QCOMPARE(tablesText(), before); // the probe run was rolled back
        QVERIFY(total >= 1);

        int seen = 0;
        // Fails exactly the last matching statement of the run.
        db::setFailureInjector([&](const QString &sql) { return sql.startsWith(failing) && ++seen == total; });
        FormKondateInput form(1);
        chooseTarget(form);
        form.txtTargetFile()->setText(file);
        MessageScript boxes;
        // An emptying failure comes before the target confirmation; an append failure comes after
        // it.
        if (failing.startsWith(QLatin1String("DELETE")))
            boxes.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
        else
            boxes.answer(QMessageBox::Yes).answer(QMessageBox::Yes).answer(QMessageBox::Ok);
        form.onCmdExec1Clicked();
        db::setFailureInjector({});
        VERIFY_MESSAGES(boxes);
        QVERIFY2(boxes.texts().last().startsWith(message), qPrintable(boxes.texts().last()));
        // The meal tables are as they were; after a failed append the work
        // tables hold the file.
        if (failing.startsWith(QLatin1String("DELETE")))
            QCOMPARE(tablesText(), before);
        else
            QCOMPARE(tablesText().section(QStringLiteral("Temp_給食\n"), 0, 0),
                     before.section(QStringLiteral("Temp_給食\n"), 0, 0));
        QCOMPARE(form.result(), 0);
        QVERIFY(form.isEnabled());
    }

private:
    // One directory serves every test of the class as the program folder.
    QTemporaryDir m_appDir;
};

ZENBAKO_TEST_MAIN(TestKondateImport)
#include "tst_kondateimport.moc"
