/*
 * Tests the one-meal copy dialog FormSyokuBetuCopy and the bulk head-count dialog FormKondateSousu
 * against a fresh TestDatabase per test. Helpers seed the master tables and meals through
 * runFixture, flatten the meal tables into comparable text, and drive widgets by sending key
 * events and emitting activated. A FormKondate editor exists before each dialog is opened.
 * Message-box answers are queued in order with MessageScript before 実行 is pressed through
 * onCommandExecClick. The database text taken beforehand is then compared with the text
 * afterwards, and cleanup clears any SQL failure injector after every test function.
 */
#include "support/TestSupport.h"

#include "db/DatabaseValues.h"
#include "menu/FormKondate.h"
#include "schedule/FormKondateSousu.h"
#include "schedule/FormSyokuBetuCopy.h"
#include "schedule/MealSchedule.h"
#include "schedule/OneMealCopy.h"
#include "ui/Screens.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

QDate april(int day)
{
    // All fixture days fall in April of the plan year that masters writes, matching the 上旬 period.
    return QDate(2026, 4, day);
}

// 本館 常食 (50) and 別館 常食 (20) and 軟食 (30); two meals of the day; the
// plan period 2026/4 上旬, so the editor's year is 2026.
void masters(bool departments = true)
{
    // With false, 部門マスター and 食種 stay empty; the "no departments" refusal row relies on that.
    if (departments) {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES "
                                  "(1, 1, '常食', 50), (2, 1, '常食', 20), (2, 2, '軟食', 30)"));
    }
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食')"));
    // Deleting first leaves exactly one period row, whatever the fresh database already held.
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '上旬')"));
}

// Every meal gets 総数 45. Dish k gets 献立ID id*10+k+1, so meal 4's first dish is 41. Ids stay unique
// while a meal has at most nine dishes. Each dish gets two 献立内訳 lines with 数量 "10" and "20" as
// text.
void meal(int id, const QDate &day, int bumon, int syu, int syoku, const QString &kubun, const QStringList &dishes)
{
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (?, ?, ?, ?, ?, 45, ?)"),
               {id, toDbDate(day), bumon, syu, syoku, kubun});
    for (int k = 0; k < dishes.size(); ++k) {
        const int kondateId = id * 10 + k + 1;
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 料理の説明, 調理方法, 備考, "
                                  "順番, 献立印刷) VALUES (?, ?, ?, 'ﾖﾐ', 40, '説明', '方法', 'メモ', ?, 1)"),
                   {kondateId, id, dishes[k], k + 1});
        for (int line = 1; line <= 2; ++line)
            runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, 1, 101, ?)"),
                       {kondateId, line, QString::number(10 * line)});
    }
}

// Every row of the three meal tables: equal texts mean nothing changed.
QString everything()
{
    QStringList out;
    // Each query concatenates one table's rows in key order. ifnull turns a NULL into '-', because
    // in SQLite a NULL anywhere in a || chain makes the whole row NULL.
    for (const char *sql : {"SELECT group_concat(x, ',') FROM (SELECT ID || ':' || 月日 || ':' || 部門ID || ':' || 種ID || ':' "
                            "|| 食ID || ':' || ifnull(総数, '-') || ':' || 区 AS x FROM 給食 ORDER BY ID)",
                            "SELECT group_concat(x, ',') FROM (SELECT 献立ID || ':' || 給食ID || ':' || 献立名 || ':' "
                            "|| ifnull(食数, '-') || ':' || 順番 AS x FROM 給食内訳 ORDER BY 献立ID)",
                            "SELECT group_concat(x, ',') FROM (SELECT 献立ID || ':' || 行 || ':' || 数量 AS x "
                            "FROM 献立内訳 ORDER BY 献立ID, 行)"})
        out << db::scalar(QString::fromUtf8(sql)).toString();
    return out.join(QLatin1Char('|'));
}

// The meals of a slot: "ID 総数 区 [dish 順番 食数/備考/献立印刷 lines, ...]".
QString slotText(const QDate &day, int bumon, int syu, int syoku)
{
    QStringList out;
    auto q = db::select(QStringLiteral("SELECT ID, ifnull(総数, '-'), 区 FROM 給食 WHERE 月日 = ? AND 部門ID = ? AND 種ID = ? "
                                       "AND 食ID = ? ORDER BY ID"),
                        {toDbDate(day), bumon, syu, syoku});
    while (q && q->next()) {
        QStringList dishes;
        auto d = db::select(QStringLiteral("SELECT 献立名, 献立よみ, 料理の説明, 調理方法, 順番, ifnull(食数, '-'), "
                                           "ifnull(備考, '-'), ifnull(献立印刷, '-'), (SELECT group_concat(行 || '=' || 数量, ';') "
                                           "FROM 献立内訳 l WHERE l.献立ID = u.献立ID) FROM 給食内訳 u WHERE 給食ID = ? "
                                           "ORDER BY 順番"),
                            {q->value(0)});
        while (d && d->next()) {
            QStringList cells;
            // There are nine columns: name, reading, description, method, 順番, 食数, 備考, 献立印刷, then
            // the line list. A copied first dish reads "ごはん ﾖﾐ 説明 方法 1 - - - 1=10;2=20".
            for (int c = 0; c < 9; ++c)
                cells << d->value(c).toString();
            dishes << cells.join(QLatin1Char(' '));
        }
        out << QStringLiteral("%1 %2 %3 [%4]").arg(q->value(0).toString(), q->value(1).toString(), q->value(2).toString(),
                                                   dishes.join(QStringLiteral(", ")));
    }
    return out.join(QStringLiteral(" | "));
}

// Types each character as a key press with that text (any character, not
// only those QTest::keyClicks can send).
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // Key code 0 with only the text set, sent synchronously, so a widget's key filter sees
        // characters such as full-width digits.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void pick(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text);
    // QVERIFY2 returns only from pick, so a missing item records a failure but the calling test
    // goes on.
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt emits only on user choice, so it is
    // emitted here for the dialog's handlers to run.
    emit combo->activated(i);
}

} // namespace

using Setup = std::function<void(FormSyokuBetuCopy &)>;
// Registers the std::function so it can be a QTest data column.
Q_DECLARE_METATYPE(Setup)

class TestOneMealCopy : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function, so an injected SQL failure cannot reach the next test.
    void cleanup() { db::setFailureInjector({}); }

    void destinationDays_data();
    void destinationDays();
    void refusals_data();
    void refusals();
    void copiesAndReplaces_data();
    void copiesAndReplaces();
    void replacementFailureLeavesTheDatabase();
    void editorEnabledOnEveryClose();
    void bulkHeadCountDialog_data();
    void bulkHeadCountDialog();
};

void TestOneMealCopy::destinationDays_data()
{
    QTest::addColumn<QDate>("oldest");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // The oldest date chooses the third of the month: days 1–10, 11–20, or 21 to the month's end.
    QTest::newRow("上旬") << QDate(2026, 4, 7) << 2026 << 1 << 10;
    QTest::newRow("中旬") << QDate(2026, 4, 11) << 2026 << 11 << 20;
    QTest::newRow("下旬 of a 30-day month") << QDate(2026, 4, 25) << 2026 << 21 << 30;
    QTest::newRow("February, common year") << QDate(2026, 2, 21) << 2026 << 21 << 28;
    // The oldest date lies in a common year, but the editor's year is a leap year, so the last day
    // offered is 29.
    QTest::newRow("February in the editor's leap year") << QDate(2027, 2, 22) << 2028 << 21 << 29;
}

// Only days the month has (in the editor's year) are offered.
void TestOneMealCopy::destinationDays()
{
    QFETCH(QDate, oldest);
    QFETCH(int, year);
    QFETCH(int, first);
    QFETCH(int, last);
    const QList<int> days = onemeal::destinationDays(oldest, year);
    QCOMPARE(days.first(), first);
    QCOMPARE(days.last(), last);
    // Checks that the days are contiguous, with no gaps between first and last.
    QCOMPARE(days.size(), last - first + 1);
}

void TestOneMealCopy::refusals_data()
{
    QTest::addColumn<bool>("departments");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<QStringList>("texts");

    const QString badDate = QStringLiteral("複写元の日付が正しくありません．〔yyyy/mm/dd〕の形式で入力してください．");
    const QString confirm = QStringLiteral("複写を実行します．よろしいですか？");
    // Picks a valid destination, 4月2日, and then replaces the source date by typing, so the typed
    // text is the only fault.
    const auto typed = [](const QString &text) {
        return Setup([text](FormSyokuBetuCopy &f) {
            pick(f.comboDate(1), QStringLiteral("４月２日"));
            f.comboDate(0)->lineEdit()->clear();
            typeText(f.comboDate(0), text);
        });
    };
    QTest::newRow("no destination day") << true << Setup([](FormSyokuBetuCopy &) {})
                                         << QList<QMessageBox::StandardButton>{QMessageBox::Ok}
                                         << QStringList{QStringLiteral("複写先を選択してください．")};
    // Destination chosen, but no departments exist, so there is still nothing to copy to.
    QTest::newRow("no departments") << false << Setup([](FormSyokuBetuCopy &f) { pick(f.comboDate(1), QStringLiteral("４月２日")); })
                                    << QList<QMessageBox::StandardButton>{QMessageBox::Ok}
                                    << QStringList{QStringLiteral("複写先を選択してください．")};
    QTest::newRow("typed, not a day") << true << typed(QStringLiteral("2026/02/30"))
                                      << QList<QMessageBox::StandardButton>{QMessageBox::Ok} << QStringList{badDate};
    QTest::newRow("typed, a quote") << true << typed(QStringLiteral("2026/04/01' OR '1'='1"))
                                    << QList<QMessageBox::StandardButton>{QMessageBox::Ok} << QStringList{badDate};
    QTest::newRow("typed, no year") << true << typed(QStringLiteral("４月１日"))
                                    << QList<QMessageBox::StandardButton>{QMessageBox::Ok} << QStringList{badDate};
    // A typed source that equals the picked destination, with the other combos on their defaults,
    // makes source and destination the same slot.
    QTest::newRow("same slot, typed") << true << Setup([](FormSyokuBetuCopy &f) {
        pick(f.comboDate(1), QStringLiteral("４月１日"));
        f.comboDate(0)->lineEdit()->clear();
        typeText(f.comboDate(0), QStringLiteral("2026/4/1"));
    }) << QList<QMessageBox::StandardButton>{QMessageBox::Ok}
                                      << QStringList{QStringLiteral("同じ条件では複写できません．")};
    QTest::newRow("confirmation No") << true << Setup([](FormSyokuBetuCopy &f) { pick(f.comboDate(1), QStringLiteral("４月２日")); })
                                     << QList<QMessageBox::StandardButton>{QMessageBox::No} << QStringList{confirm};
    // No meal has 食ID 2 on the source day, so the search after Yes finds nothing.
    QTest::newRow("no source meal") << true << Setup([](FormSyokuBetuCopy &f) {
        pick(f.comboDate(1), QStringLiteral("４月２日"));
        pick(f.comboSyokuBetu(0), QStringLiteral("昼食"));
    }) << QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::Ok}
                                    << QStringList{confirm, QStringLiteral("条件の食別が見つかりませんでした．")};
    // 4月3日 already holds meal 2 (保留) in the same department, kind and meal, so the replacement
    // question follows and No stops.
    QTest::newRow("replacement declined") << true << Setup([](FormSyokuBetuCopy &f) {
        pick(f.comboDate(1), QStringLiteral("４月３日"));
    }) << QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::No}
                                          << QStringList{confirm, QStringLiteral("すでに登録されています．実行するとデータが置き換わります．\n\nよろしいですか？")};
}

// Every refusal of 実　　行 leaves the data as it was.
void TestOneMealCopy::refusals()
{
    QFETCH(bool, departments);
    QFETCH(Setup, setup);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QStringList, texts);
    TestDatabase t;
    QVERIFY(t.isValid());
    masters(departments);
    meal(1, april(1), 1, 1, 1, QStringLiteral("予定"), {QStringLiteral("ごはん")});
    meal(2, april(3), 1, 1, 1, QStringLiteral("保留"), {QStringLiteral("パン")});
    // The editor must exist before Open; its argument is the mode that copiesAndReplaces varies.
    FormKondate editor(1);
    FormSyokuBetuCopy *f = FormSyokuBetuCopy::Open();
    QVERIFY(f);
    setup(*f);
    // Taken after setup, which touches only widgets.
    const QString before = everything();
    MessageScript script;
    for (QMessageBox::StandardButton b : answers)
        script.answer(b);
    f->onCommandExecClick();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.texts(), texts);
    // Equal text from everything() means no row of the three meal tables changed.
    QCOMPARE(everything(), before);
    f->close();
}

void TestOneMealCopy::copiesAndReplaces_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("occupied"); // the destination holds a 保留 meal
    QTest::addColumn<QString>("expected");
    // 食数, 備考 and 献立印刷 come out as '-' because the copy leaves them NULL, while 順番 and the lines
    // are carried over.
    const QString dishes = QStringLiteral("[ごはん ﾖﾐ 説明 方法 1 - - - 1=10;2=20, 汁 ﾖﾐ 説明 方法 2 - - - 1=10;2=20]");
    // 総数 30 is 軟食's 食数 in 別館, not the source's 45; the copy gets ID 3 whether or not meal 4 was
    // there.
    QTest::newRow("planned, empty slot") << 1 << false << QStringLiteral("3 30 予定 ") + dishes;
    QTest::newRow("planned, a held meal replaced") << 1 << true << QStringLiteral("3 30 予定 ") + dishes;
    QTest::newRow("served, a held meal replaced") << 2 << true << QStringLiteral("3 30 実施 ") + dishes;
}

// The copy takes the destination diet kind's 食数 and the mode's state; a
// meal of any state in the destination slot is asked about and replaced,
// so the slot keeps one meal row; 食数, 備考 and 献立印刷 stay empty.
void TestOneMealCopy::copiesAndReplaces()
{
    QFETCH(int, mode);
    QFETCH(bool, occupied);
    QFETCH(QString, expected);
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    const QString state = mode == 1 ? QStringLiteral("予定") : QStringLiteral("実施");
    meal(1, april(1), 1, 1, 1, state, {QStringLiteral("ごはん"), QStringLiteral("汁")});
    // This 昼食 meal on another day is not in the copied slot and must stay as it is.
    meal(2, april(9), 1, 1, 2, state, {QStringLiteral("うどん")});
    if (occupied)
        meal(4, april(2), 2, 2, 1, QStringLiteral("保留"), {QStringLiteral("古い献立")});
    FormKondate editor(mode);
    FormSyokuBetuCopy *f = FormSyokuBetuCopy::Open();
    QVERIFY(f);
    pick(f->comboDate(1), QStringLiteral("４月２日"));
    pick(f->comboBumon(1), QStringLiteral("別館"));
    pick(f->comboSyokusyu(1), QStringLiteral("軟食"));
    MessageScript script;
    // Answers are queued in order: confirmation, then replacement when occupied, then the
    // completion notice.
    script.answer(QMessageBox::Yes);
    if (occupied)
        script.answer(QMessageBox::Yes);
    script.answer(QMessageBox::Ok);
    f->onCommandExecClick();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.texts().last(), QStringLiteral("食別の複写が完了しました．"));
    QCOMPARE(slotText(april(2), 2, 2, 1), expected);
    QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM 給食内訳 WHERE 献立名 = '古い献立'")).toInt(), 0);
    // Meal 1 has two dishes × two lines (4), meal 2 has one dish (2), and the copy has 4; meal 4's
    // two lines must be gone.
    QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM 献立内訳")).toInt(), 4 + 2 + 4); // the replaced meal's lines are gone
    // The dialog stays open with its choices.
    QCOMPARE(f->comboBumon(1)->currentText(), QStringLiteral("別館"));
    f->close();
}

void TestOneMealCopy::replacementFailureLeavesTheDatabase()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    meal(1, april(1), 1, 1, 1, QStringLiteral("予定"), {QStringLiteral("ごはん"), QStringLiteral("汁")});
    // Sits in the slot that the default choices (本館, 常食, meal 1) point to on 4月2日, so a
    // replacement is asked for.
    meal(4, april(2), 1, 1, 1, QStringLiteral("予定"), {QStringLiteral("古い献立")});
    const QString before = everything();
    FormKondate editor(1);
    FormSyokuBetuCopy *f = FormSyokuBetuCopy::Open();
    QVERIFY(f);
    pick(f->comboDate(1), QStringLiteral("４月２日"));
    // The last line of the last dish fails, after the old meal was deleted.
    auto seen = std::make_shared<int>(0);
    db::setFailureInjector([seen](const QString &sql) {
        return sql.startsWith(QStringLiteral("INSERT INTO 献立内訳")) && ++*seen == 2;
    });
    MessageScript script;
    // Answers the confirmation, the replacement question, and the error box.
    script.answer(QMessageBox::Yes).answer(QMessageBox::Yes).answer(QMessageBox::Ok);
    f->onCommandExecClick();
    VERIFY_MESSAGES(script);
    QVERIFY(script.texts().last().startsWith(QStringLiteral("食別の複写中にエラーが発生しました．\n9999")));
    // The deleted meal 4 is back and no partial copy remains, so the deletion and the inserts are
    // undone together.
    QCOMPARE(everything(), before);
    f->close();
}

// The editor is disabled while the dialog is open and enabled again on
// 閉 じ る, on the window's close and when loading ends the dialog.
void TestOneMealCopy::editorEnabledOnEveryClose()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    // Needed before openScreen can open the schedule screens.
    registerScheduleProcedures();
    FormKondate editor(1);
    {
        MessageScript script;
        script.answer(QMessageBox::Ok);
        // There is no 予定 meal yet, so opening shows 複写エラー and ends, and the editor must stay
        // enabled.
        QVERIFY(openScreen(screens::FormSyokuBetuCopy));
        VERIFY_MESSAGES(script);
        QCOMPARE(script.shown().first().text, QStringLiteral("予定献立がありませんので終了します．"));
        QCOMPARE(script.shown().first().title, QStringLiteral("複写エラー"));
        QVERIFY(editor.isEnabled());
    }
    meal(1, april(1), 1, 1, 1, QStringLiteral("予定"), {QStringLiteral("ごはん")});
    FormSyokuBetuCopy *f = FormSyokuBetuCopy::Open();
    QVERIFY(f);
    QVERIFY(!editor.isEnabled());
    QCOMPARE(f->comboBumon(1)->currentText(), QStringLiteral("本館"));
    // A freshly opened dialog reports DateKeyIn as false.
    QVERIFY(!f->DateKeyIn());
    f->commandMenu()->click();
    QVERIFY(editor.isEnabled());
    f = FormSyokuBetuCopy::Open();
    QVERIFY(!editor.isEnabled());
    // Sent directly, as a window-frame close would be.
    QCloseEvent frameClose;
    QApplication::sendEvent(f, &frameClose);
    QVERIFY(editor.isEnabled());
    // Esc rejects the dialog without a close event.
    f = FormSyokuBetuCopy::Open();
    QVERIFY(!editor.isEnabled());
    QTest::keyClick(f, Qt::Key_Escape);
    QVERIFY(f->isHidden());
    QVERIFY(editor.isEnabled());
    registerScreen(screens::FormSyokuBetuCopy, {});
}

void TestOneMealCopy::bulkHeadCountDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // Digits and a decimal stop pass the key filter.
    QTest::newRow("digits and a stop") << "12.5" << "12.5";
    // Letters, minus, comma and plus are dropped: "a1-b2,+e" keeps only "12".
    QTest::newRow("letters and signs") << "a1-b2,+e" << "12";
    // A full-width digit is dropped, while an ASCII digit is kept.
    QTest::newRow("full-width digit") << "１2" << "2";
}

// The bulk head-count dialog filters keys, changes nothing on 総数変更 and
// returns when 閉じる closes it.
void TestOneMealCopy::bulkHeadCountDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    meal(1, april(1), 1, 1, 1, QStringLiteral("予定"), {QStringLiteral("ごはん")});
    const QString before = everything();
    registerScheduleProcedures();
    bool closed = false;
    // A QCOMPARE inside the hook returns only from the lambda, so visibility is recorded in closed
    // and checked after openScreen returns.
    FormKondateSousu::setShowHook([&](FormKondateSousu &d) {
        d.show();
        d.txtSosu()->clear();
        typeText(d.txtSosu(), typed);
        QCOMPARE(d.txtSosu()->text(), expected);
        QTest::keyClick(d.txtSosu(), Qt::Key_Backspace);
        // Backspace still works through the filter: "12.5" becomes "12.".
        QCOMPARE(d.txtSosu()->text(), expected.chopped(1));
        // 総数変更 must leave the dialog open and, as checked at the end, the database unchanged.
        d.cmdExec()->click();
        QVERIFY(d.isVisible());
        d.cmdClose()->click();
        closed = !d.isVisible();
    });
    QVERIFY(openScreen(screens::FormKondateSousu));
    // Cleared right away so later code opens the dialog without this hook.
    FormKondateSousu::setShowHook({});
    QVERIFY(closed);
    QCOMPARE(everything(), before);
}

ZENBAKO_TEST_MAIN(TestOneMealCopy)
#include "tst_onemealcopy.moc"
