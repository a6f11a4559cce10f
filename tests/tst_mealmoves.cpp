/*
 * Exercises the meal-moving features end to end: the selection checks and the servings parser, the
 * swap and copy of meals between slots, the action dialog, the two-pane picker, the editor's entry
 * into the picker and the key exchange of the menu index. Each test opens a TestDatabase, loads
 * the master rows with masters() and then seeds meals with meal(). It then compares the tables as
 * text through slotText() or everything(). Modal dialogs are driven through static show hooks, and
 * message boxes are answered by a MessageScript. Database failures come from an injector that
 * cleanup() clears, together with the hooks, after each test.
 */
#include "support/KondateControls.h"
#include "support/TestSupport.h"

#include "base/Globals.h"
#include "db/DatabaseValues.h"
#include "menu/FormKondate.h"
#include "schedule/FormKondateAction.h"
#include "schedule/FormKondateItiran.h"
#include "schedule/FormKondateMokuji.h"
#include "schedule/KondateMokujiModel.h"
#include "schedule/MealMoves.h"
#include "schedule/MealSchedule.h"
#include "ui/Screens.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableWidget>

using mealmove::Action;
using mealmove::ActionSide;
using mealmove::PaneSelection;

// The custom types must be registered as metatypes before QTest::addColumn can carry them as
// data-driven columns.
Q_DECLARE_METATYPE(PaneSelection)
Q_DECLARE_METATYPE(Action)

namespace {

// Every seeded day falls in April 2026, the plan period that masters() sets as current, so the
// picker's first pane lists these days.
QDate april(int day)
{
    // For example, april(5) is 2026-04-05, which slotText prints as "4/5".
    return QDate(2026, 4, day);
}

// Two departments; 本館 has 常食 (50) and 軟食 (30), 別館 常食 (20); three
// meals of the day; the plan period 2026/4 上旬.
void masters()
{
    // Only departments 1 and 2 exist, so a pane with department 9, or a swapMealKeys call on ID 8
    // or 9, refers to nothing.
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    // These 食数 values become the head counts that side() reads into Sousu: 50 for 本館 常食, 30 for 軟食
    // and 20 for 別館 常食.
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES "
                              "(1, 1, '常食', 50), (1, 2, '軟食', 30), (2, 1, '常食', 20)"));
    // Only meals 1 to 3 exist here, so in the picker the column pairs for meals 4 to 6 stay empty
    // unless a test adds them.
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食'), (3, '夕食')"));
    // The table is cleared first so that it holds only the one period row inserted on the next
    // line.
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '上旬')"));
}

// A meal with its dishes (named by the list; 献立ID = id*10 + position) and
// two ingredient lines per dish.
void meal(int id, const QDate &day, int bumon, int syu, int syoku, int sosu, const QString &kubun,
          const QStringList &dishes)
{
    // 区 is the meal's state text (予定, 保留, 実施); the swap and copy tests check whether it follows
    // the slot or the meal.
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {id, toDbDate(day), bumon, syu, syoku, sosu, kubun});
    // With an empty dish list, only the 給食 row is written; the swap treats such a dish-less row as
    // an empty slot.
    for (int k = 0; k < dishes.size(); ++k) {
        // For example, meal 3 with two dishes gets 献立ID 31 and 32; meal 1 with one dish gets 11.
        const int kondateId = id * 10 + k + 1;
        // Each dish's 食数 is 40 plus its position from 0, which is why the expected texts show (40)
        // and (41).
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 備考, 順番, 献立印刷) "
                                  "VALUES (?, ?, ?, ?, 'メモ', ?, 1)"),
                   {kondateId, id, dishes[k], 40 + k, k + 1});
        // Two lines per dish: 行 1 with 食品ID 101 and 数量 "10", and 行 2 with 102 and "20". Together
        // they print as "1=101/10;2=102/20".
        for (int line = 1; line <= 2; ++line)
            runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, 1, ?, ?)"),
                       {kondateId, line, 100 + line, QString::number(10 * line)});
    }
}

// The meals of a department and diet kind, slot by slot:
// "M/d 食ID 総数 区 [dish(食数):lines, ...]", joined by " | ".
QString slotText(int bumon, int syu)
{
    // Produces text such as "4/1 1 45 保留 [うどん(40):1=101/10;2=102/20]", one entry per 給食 row.
    QStringList out;
    // Ordering by day, then meal, then ID keeps the text stable, and it shows two rows in one slot
    // as two entries.
    auto q = db::select(QStringLiteral("SELECT ID, 月日, 食ID, 総数, 区 FROM 給食 WHERE 部門ID = ? AND 種ID = ? "
                                       "ORDER BY 月日, 食ID, ID"),
                        {bumon, syu});
    while (q && q->next()) {
        QStringList dishes;
        // The correlated subquery folds each dish's ingredient lines into one string, so a change
        // in the lines shows in the comparison.
        auto d = db::select(QStringLiteral("SELECT 献立名, 食数, (SELECT group_concat(行 || '=' || 食品ID || '/' || 数量, ';') "
                                           "FROM 献立内訳 l WHERE l.献立ID = u.献立ID) FROM 給食内訳 u "
                                           "WHERE 給食ID = ? ORDER BY 順番"),
                            {q->value(0)});
        // A meal without dishes leaves this list empty and prints as "[]".
        while (d && d->next())
            dishes << QStringLiteral("%1(%2):%3").arg(d->value(0).toString(), d->value(1).toString(),
                                                      d->value(2).toString());
        const QDate day = fromDbDate(q->value(1));
        // Month and day are printed without zero padding to match the compact form used in the
        // expected strings.
        out << QStringLiteral("%1/%2 %3 %4 %5 [%6]")
                   .arg(day.month())
                   .arg(day.day())
                   .arg(q->value(2).toString(), q->value(3).toString(), q->value(4).toString(),
                        dishes.join(QStringLiteral(", ")));
    }
    return out.join(QStringLiteral(" | "));
}

// Every row of the three meal tables: equal texts mean nothing changed.
QString everything()
{
    // Keys are part of each row's text, so a renumbered or traded key changes the result even if
    // the contents match.
    QStringList out;
    // ifnull turns a NULL count into '-' so that concatenation does not drop the whole row.
    for (const char *sql : {"SELECT group_concat(x, ',') FROM (SELECT ID || ':' || 月日 || ':' || 部門ID || ':' || 種ID || ':' "
                            "|| 食ID || ':' || ifnull(総数, '-') || ':' || 区 AS x FROM 給食 ORDER BY ID)",
                            "SELECT group_concat(x, ',') FROM (SELECT 献立ID || ':' || 給食ID || ':' || 献立名 || ':' "
                            "|| ifnull(食数, '-') || ':' || 順番 AS x FROM 給食内訳 ORDER BY 献立ID)",
                            "SELECT group_concat(x, ',') FROM (SELECT 献立ID || ':' || 行 || ':' || 数量 AS x "
                            "FROM 献立内訳 ORDER BY 献立ID, 行)"})
        out << db::scalar(QString::fromUtf8(sql)).toString();
    // Tests take this text before an operation and compare it afterwards to prove a refusal or
    // rollback left every table untouched.
    return out.join(QLatin1Char('|'));
}

// Builds one side of a move as the dialog and the move functions receive it.
ActionSide side(int bumon, int syu, const QList<QDate> &days, const QList<qint16> &meals)
{
    ActionSide s;
    s.BumonID = qint16(bumon);
    s.SyokusyuID = qint16(syu);
    s.Days = days;
    // SyokuID and Days are paired position by position with the other side's lists by the move
    // functions. For example, meals {1,2} against {2,3} pair 1 with 2 and 2 with 3.
    s.SyokuID = meals;
    for (qint16 m : meals)
        s.SyokujiMei << QStringLiteral("食%1").arg(m);
    // Reads the department and diet kind's 食数 into Sousu. For 本館 常食 that is 50, the count an
    // emptied slot receives in the swap test.
    mealmove::GetSyokusu(s.BumonID, s.SyokusyuID, &s.Sousu);
    return s;
}

// Inclusive on both ends, for example days(5, 6) gives 4/5 and 4/6.
QList<QDate> days(int first, int last)
{
    QList<QDate> out;
    for (int d = first; d <= last; ++d)
        out << april(d);
    return out;
}

// Builds a picker pane's selection with every flag consistent. Tests then clear or set single
// flags to reach each refusal.
PaneSelection pane(int bumon, int syu, const QList<QDate> &selected, const QList<qint16> &meals)
{
    PaneSelection s;
    s.hasBumon = s.hasSyokusyu = true;
    s.bumonId = qint16(bumon);
    s.syuId = qint16(syu);
    // daySelected and dayRows follow the list here. The emptyRow case sets them apart from it to
    // model a selected row that has no date.
    s.daySelected = !selected.isEmpty();
    s.dayRows = int(selected.size());
    s.days = selected;
    s.mealSelected = !meals.isEmpty();
    s.syokuIds = meals;
    for (qint16 m : meals)
        s.syokujiMei << QString::number(m);
    return s;
}

// Fails the injected statement: the n-th one (from 1) that starts with prefix.
void failNth(const QString &prefix, int n)
{
    // The counter is shared through a pointer because the injector keeps its own copy of the
    // lambda. The count must then persist across the calls it makes.
    auto seen = std::make_shared<int>(0);
    // The && short-circuits, so only statements with the prefix advance the count. For n = 3, the
    // third matching statement fails and every other statement runs normally.
    db::setFailureInjector([=](const QString &sql) { return sql.startsWith(prefix) && ++*seen == n; });
}


} // namespace

// Each slot is one test or its data table; cleanup() runs after each one.
class TestMealMoves : public QObject {
    Q_OBJECT

private slots:
    // Resets the failure injector and both dialog show hooks, so that a hook or injector left by
    // one test cannot drive or fail the next one.
    void cleanup()
    {
        db::setFailureInjector({});
        FormKondateAction::setShowHook({});
        FormKondateItiran::setShowHook({});
    }

    void selectionChecks_data();
    void selectionChecks();
    void servingsNumber_data();
    void servingsNumber();
    void swapTradesKeysSlotsKeepTheirCountsAndStates();
    void swapIntoEmptySlotKeepsTheMealsState();
    void swapRefusesASlotWithTwoMealRows();
    void copyOptions_data();
    void copyOptions();
    void copyIntoEmptyTables();
    void failureInTheLastPairLeavesTheDatabase_data();
    void failureInTheLastPairLeavesTheDatabase();
    void dialogPreparesFromTheSides();
    void dialogRefusalsKeepItOpen();
    void pickerShowsPeriodsDaysAndMeals();
    void pickerReadsSelections();
    void pickerTypedDate();
    void pickerSwapEndToEnd();
    void pickerCopyShowsTheCopiedDays();
    void pickerServedMode();
    void indexKeySwap();
    void editorShowsTheStoredMealAfterwards();
    void indexSwapMode();
};

// Rows are listed in the order checkSelections is expected to test them. Each refusal row breaks
// exactly one rule that all earlier checks pass.
void TestMealMoves::selectionChecks_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<PaneSelection>("source");
    QTest::addColumn<PaneSelection>("destination");
    // The expected text is the refusal message, or empty when the selections are accepted.
    QTest::addColumn<QString>("expected"); // "" = passed on

    // The source and destination pane names that prefix most refusals, so one message template
    // serves both panes.
    const QString src = QStringLiteral("献立一覧（コピー元）");
    const QString dst = QStringLiteral("献立一覧（貼り付け先）");
    // The shared refusal text for selections where one slot would be both a source and a
    // destination.
    const QString dup = mealmove::duplicateSlotText();
    PaneSelection noBumon = pane(1, 1, days(1, 1), {1});
    noBumon.hasBumon = false;
    PaneSelection noSyu = pane(1, 1, days(1, 1), {1});
    noSyu.hasSyokusyu = false;
    PaneSelection noDay = pane(1, 1, {}, {1});
    // A row counts as selected but carries no date, which the check must treat like no day at all.
    PaneSelection emptyRow = pane(1, 1, {}, {1});
    emptyRow.daySelected = true;
    emptyRow.dayRows = 1;
    PaneSelection noMealPair = pane(1, 1, days(2, 2), {});
    noMealPair.mealSelected = true; // a selection in a pair without a meal

    // Equal numbers of days and meals on both sides, with no slot in common, pass every check.
    QTest::newRow("copy to other days") << Action::Copy << pane(1, 1, days(1, 3), {1}) << pane(1, 1, days(4, 6), {1}) << "";
    QTest::newRow("swap, same meal other day") << Action::Swap << pane(1, 1, days(1, 1), {1}) << pane(1, 1, days(2, 2), {1}) << "";
    QTest::newRow("copy to another diet kind, same days") << Action::Copy << pane(1, 1, days(1, 3), {1, 2})
                                                          << pane(1, 2, days(1, 3), {1, 2}) << "";
    QTest::newRow("source without department") << Action::Copy << noBumon << pane(1, 2, days(1, 1), {1})
                                               << src + QStringLiteral("の部門を選択して下さい。");
    QTest::newRow("destination without diet kind") << Action::Swap << pane(1, 1, days(1, 1), {1}) << noSyu
                                                   << dst + QStringLiteral("の食種を選択して下さい。");
    QTest::newRow("no day") << Action::Copy << noDay << pane(1, 2, days(1, 1), {1})
                            << src + QStringLiteral("の献立日を選択して下さい。");
    QTest::newRow("an empty row") << Action::Swap << pane(1, 1, days(1, 1), {1}) << emptyRow
                                  << dst + QStringLiteral("の献立日を選択して下さい。");
    // A swap needs exactly one source day, so two days are refused even though the meal counts
    // match.
    QTest::newRow("swap of two days") << Action::Swap << pane(1, 1, days(1, 2), {1}) << pane(1, 2, days(1, 1), {1})
                                      << src + QStringLiteral("の献立日が複数選択されています。\r\n食別入れ替えは、１日づつでしか実行できません。");
    QTest::newRow("no meal") << Action::Copy << pane(1, 1, days(1, 1), {}) << pane(1, 2, days(1, 1), {1})
                             << src + QStringLiteral("の食事を選択して下さい。");
    QTest::newRow("a pair without a meal") << Action::Copy << pane(1, 1, days(1, 1), {1}) << noMealPair
                                           << dst + QStringLiteral("の食事を選択して下さい。");
    // Three source days against two destination days: the day counts must match before slots are
    // paired.
    QTest::newRow("three days onto two") << Action::Copy << pane(1, 1, days(1, 3), {1}) << pane(1, 1, days(4, 5), {1})
                                         << QStringLiteral("コピー元と貼り付け先の日付の数が一致していません。");
    QTest::newRow("two meals onto one") << Action::Swap << pane(1, 1, days(1, 1), {1, 2}) << pane(1, 1, days(2, 2), {1})
                                        << QStringLiteral("コピー元と貼り付け先の食事の数が一致していません。");
    QTest::newRow("swap of one slot") << Action::Swap << pane(1, 1, days(1, 1), {1}) << pane(1, 1, days(1, 1), {1}) << dup;
    // 4/9 is in both ranges, so the pairing would both read and write the 朝食 slot of that day.
    QTest::newRow("overlapping ranges") << Action::Copy << pane(1, 1, days(9, 10), {1}) << pane(1, 1, days(8, 9), {1}) << dup;
    // The pairs are 4/1 食1 to 4/1 食2 and 4/1 食2 to 4/1 食3. The second pair's source is the first
    // pair's destination.
    QTest::newRow("later pair meets an earlier one") << Action::Copy << pane(1, 1, days(1, 2), {1, 2})
                                                     << pane(1, 1, days(1, 2), {2, 3}) << dup;
    // The second pair maps 3/3 食3 onto itself.
    QTest::newRow("swap, second meal shared") << Action::Swap << pane(1, 1, days(3, 3), {1, 3})
                                              << pane(1, 1, days(3, 3), {2, 3}) << dup;
}

// The refusals of the picker's two actions, in the order they are checked.
void TestMealMoves::selectionChecks()
{
    QFETCH(Action, action);
    QFETCH(PaneSelection, source);
    QFETCH(PaneSelection, destination);
    QFETCH(QString, expected);
    // An empty result means the action may go on to the dialog.
    QCOMPARE(mealmove::checkSelections(action, source, destination), expected);
}

// Accepted entries are whole numbers after rounding, from 1 to 32767. Anything else gives no
// value, shown here as 0.
void TestMealMoves::servingsNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // 0 = refused
    QTest::newRow("whole") << "45" << 45;
    QTest::newRow("blanks") << " 7 " << 7;
    // Halves round to the even neighbour, so 2.5 gives 2 while 1.5 gives 2 as well.
    QTest::newRow("half to even, down") << "2.5" << 2;
    QTest::newRow("half to even, up") << "1.5" << 2;
    // 32767 is the largest qint16, the type the count is returned in.
    QTest::newRow("largest") << "32767" << 32767;
    // 0.5 rounds to even 0, which is refused like a typed zero.
    QTest::newRow("rounds to 0") << "0.5" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-1" << 0;
    // Exponent notation parses, but 100000 is beyond the qint16 range and is refused.
    QTest::newRow("too large") << "1e5" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("letters") << "abc" << 0;
}

void TestMealMoves::servingsNumber()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const auto n = mealmove::servingsNumber(text);
    // An empty optional and an accepted 0 would look the same here; the cases above treat 0 as
    // never accepted.
    QCOMPARE(n.has_value() ? int(*n) : 0, expected);
}

// Two full slots trade their dishes; each slot keeps its 総数 and 区. A
// dish-less row counts as empty and goes, its slot taking the other meal
// with the diet kind's head count.
void TestMealMoves::swapTradesKeysSlotsKeepTheirCountsAndStates()
{
    // Meal 1 (4/1 食1) swaps with meal 2 (4/2 食2). Dish-less meal 3 (4/1 食2) swaps with meal 4 (4/2
    // 食3).
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    meal(1, april(1), 1, 1, 1, 45, QStringLiteral("保留"), {QStringLiteral("ごはん"), QStringLiteral("味噌汁")});
    meal(2, april(2), 1, 2, 2, 25, QStringLiteral("予定"), {QStringLiteral("うどん")});
    meal(3, april(1), 1, 1, 2, 44, QStringLiteral("予定"), {});
    meal(4, april(2), 1, 2, 3, 26, QStringLiteral("予定"), {QStringLiteral("煮魚")});

    int steps = 0;
    // The pairs are 4/1 食1 with 4/2 食2 and 4/1 食2 with 4/2 食3, across diet kinds 常食 and 軟食.
    const auto r = mealmove::ChangeSyokubetu(side(1, 1, {april(1)}, {1, 2}), side(1, 2, {april(2)}, {2, 3}),
                                             [&steps](int done, int total) {
                                                 // The callback reports progress per pair, so total
                                                 // is the pair count, 2.
                                                 QCOMPARE(total, 2);
                                                 steps = done;
                                             });
    QCOMPARE(r.outcome, mealmove::Outcome::Done);
    QCOMPARE(steps, 2);
    // 4/1 食1 keeps 45 and 保留 but holds うどん. 4/1 食2 now holds 煮魚 with 50, the 本館 常食 head count, and
    // the state 予定 that meal 4 had.
    QCOMPARE(slotText(1, 1), QStringLiteral("4/1 1 45 保留 [うどん(40):1=101/10;2=102/20] | "
                                         "4/1 2 50 予定 [煮魚(40):1=101/10;2=102/20]"));
    // 4/2 食3 is absent: it received dish-less meal 3, which counts as empty, so no row remains
    // there.
    QCOMPARE(slotText(1, 2), QStringLiteral("4/2 2 25 予定 [ごはん(40):1=101/10;2=102/20, 味噌汁(41):1=101/10;2=102/20]"));
    // The keys traded slots; the dishes were not touched.
    QCOMPARE(db::scalar(QStringLiteral("SELECT ID FROM 給食 WHERE 月日 = '2026-04-02'")).toInt(), 1);
    // Meal 3 was an empty row, so it was deleted rather than moved.
    QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM 給食 WHERE ID = 3")).toInt(), 0);
}

// Judgement call mended: a served meal moved into an empty slot stays served.
void TestMealMoves::swapIntoEmptySlotKeepsTheMealsState()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    // A 実施 meal moves from 本館 常食 4/1 into the empty 別館 常食 slot on 4/3.
    meal(1, april(1), 1, 1, 1, 45, QStringLiteral("実施"), {QStringLiteral("ごはん")});
    const auto r = mealmove::ChangeSyokubetu(side(1, 1, {april(1)}, {1}), side(2, 1, {april(3)}, {1}));
    QCOMPARE(r.outcome, mealmove::Outcome::Done);
    QCOMPARE(slotText(1, 1), QString());
    // The moved meal takes 20, the 別館 常食 head count, while its state stays 実施.
    QCOMPARE(slotText(2, 1), QStringLiteral("4/3 1 20 実施 [ごはん(40):1=101/10;2=102/20]"));
    // Two empty slots: nothing written, still done.
    const QString before = everything();
    // Both 4/5 and 4/6 are empty, so the swap has nothing to write; it still reports Done.
    QCOMPARE(mealmove::ChangeSyokubetu(side(1, 1, {april(5)}, {1}), side(1, 1, {april(6)}, {1})).outcome,
             mealmove::Outcome::Done);
    QCOMPARE(everything(), before);
}

void TestMealMoves::swapRefusesASlotWithTwoMealRows()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    // 4/2 食1 holds two rows (meals 2 and 3), which the swap refuses before writing anything.
    meal(1, april(1), 1, 1, 1, 45, QStringLiteral("予定"), {QStringLiteral("ごはん")});
    meal(2, april(2), 1, 1, 1, 45, QStringLiteral("予定"), {QStringLiteral("パン")});
    meal(3, april(2), 1, 1, 1, 45, QStringLiteral("保留"), {QStringLiteral("麺")});
    const QString before = everything();
    const auto r = mealmove::ChangeSyokubetu(side(1, 1, {april(1)}, {1}), side(1, 1, {april(2)}, {1}));
    QCOMPARE(r.outcome, mealmove::Outcome::Refused);
    // Only this part of the refusal text is checked.
    QVERIFY(r.refusal.contains(QStringLiteral("２件以上")));
    QCOMPARE(everything(), before);
}

void TestMealMoves::copyOptions_data()
{
    // Diet kind 1 copies within 常食; diet kind 2 copies to 軟食, so only the destination rows appear
    // in the expected text.
    QTest::addColumn<int>("destinationSyu");
    // A nonzero value is passed as the bulk servings option; 0 leaves the option unset.
    QTest::addColumn<int>("servings"); // 0 = "食数まで全て複写"
    QTest::addColumn<bool>("erase");
    QTest::addColumn<QString>("expected"); // slots of 本館 and the destination diet kind

    // Source 本館 常食 4/1..4/2 朝食 (4/2 without dishes) onto 4/5..4/6.
    // The destination holds 4/5 朝食 (実施, one dish) and 4/7 朝食, outside
    // the range.
    QTest::newRow("append, servings kept") << 1 << 0 << false
                                           << "4/1 1 45 予定 [ごはん(40):1=101/10;2=102/20, 汁(41):1=101/10;2=102/20] | "
                                              "4/2 1 44 予定 [] | "
                                              "4/5 1 33 実施 [パン(40):1=101/10;2=102/20, ごはん(40):1=101/10;2=102/20, "
                                              "汁(41):1=101/10;2=102/20] | "
                                              "4/6 1 44 予定 [] | "
                                              "4/7 1 33 予定 [麺(40):1=101/10;2=102/20]";
    // Erase with bulk 30: the 実施 meal on 4/5 is removed, and the new 4/5 and 4/6 meals and their
    // dishes all get 30.
    QTest::newRow("erase, bulk servings, other diet kind") << 2 << 30 << true
                                                           << "4/5 1 30 予定 [ごはん(30):1=101/10;2=102/20, "
                                                              "汁(30):1=101/10;2=102/20] | "
                                                              "4/6 1 30 予定 [] | "
                                                              "4/7 1 33 予定 [麺(40):1=101/10;2=102/20]";
    // Erase without a bulk number: the recreated 4/5 meal takes the source's 45 and 予定 instead of
    // the old 33 and 実施.
    QTest::newRow("erase, servings kept") << 1 << 0 << true
                                          << "4/1 1 45 予定 [ごはん(40):1=101/10;2=102/20, 汁(41):1=101/10;2=102/20] | "
                                             "4/2 1 44 予定 [] | "
                                             "4/5 1 45 予定 [ごはん(40):1=101/10;2=102/20, 汁(41):1=101/10;2=102/20] | "
                                             "4/6 1 44 予定 [] | "
                                             "4/7 1 33 予定 [麺(40):1=101/10;2=102/20]";
}

// The copy's two options: appended dishes follow the destination's own;
// erasing clears the whole destination range, any state; a created meal
// takes the bulk number or else the source meal's head count.
void TestMealMoves::copyOptions()
{
    QFETCH(int, destinationSyu);
    QFETCH(int, servings);
    QFETCH(bool, erase);
    QFETCH(QString, expected);
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    meal(1, april(1), 1, 1, 1, 45, QStringLiteral("予定"), {QStringLiteral("ごはん"), QStringLiteral("汁")});
    meal(2, april(2), 1, 1, 1, 44, QStringLiteral("予定"), {});
    // Meal 4 on 4/7 lies outside the 4/5 to 4/6 range and stays unchanged in every row.
    meal(3, april(5), 1, destinationSyu, 1, 33, QStringLiteral("実施"), {QStringLiteral("パン")});
    meal(4, april(7), 1, destinationSyu, 1, 33, QStringLiteral("予定"), {QStringLiteral("麺")});

    mealmove::CopyOptions options;
    // Only a nonzero row sets servings, so the default case leaves the option empty.
    if (servings)
        options.servings = qint16(servings);
    options.erase = erase;
    // Source days 4/1 and 4/2 pair with 4/5 and 4/6 for 朝食 only.
    const auto r = mealmove::CopySyokubetu(side(1, 1, days(1, 2), {1}), side(1, destinationSyu, days(5, 6), {1}), options);
    QCOMPARE(r.outcome, mealmove::Outcome::Done);
    QCOMPARE(slotText(1, destinationSyu), expected);
    // The copies carry the source's other columns; keys are new.
    QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM 給食内訳 WHERE 献立名 = 'ごはん' AND 備考 = 'メモ' AND 献立印刷 = 1"))
                 .toInt(),
             2);
    // Yields 1 only when no 献立ID repeats, so each copy received a fresh key.
    QCOMPARE(db::scalar(QStringLiteral("SELECT count(DISTINCT 献立ID) = count(*) FROM 給食内訳")).toInt(), 1);
}

// Several meal pairs into empty tables: the first keys are 1, each pair
// reads its keys after the rows of the pair before.
void TestMealMoves::copyIntoEmptyTables()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    meal(1, april(1), 1, 1, 1, 45, QStringLiteral("予定"), {QStringLiteral("ごはん")});
    meal(2, april(1), 1, 1, 2, 46, QStringLiteral("予定"), {QStringLiteral("うどん")});
    int steps = 0;
    // Pairs: 本館 4/1 食1 to 別館 4/1 食2, and 本館 4/1 食2 to 別館 4/1 食3. Empty options keep the source
    // head counts, 45 and 46.
    const auto r = mealmove::CopySyokubetu(side(1, 1, {april(1)}, {1, 2}), side(2, 1, {april(1)}, {2, 3}), {},
                                           [&steps](int done, int) { steps = done; });
    QCOMPARE(r.outcome, mealmove::Outcome::Done);
    QCOMPARE(steps, 2);
    QCOMPARE(slotText(2, 1), QStringLiteral("4/1 2 45 予定 [ごはん(40):1=101/10;2=102/20] | "
                                         "4/1 3 46 予定 [うどん(40):1=101/10;2=102/20]"));
    // The existing 給食 IDs are 1 and 2, so the two new meals take 3 and then 4.
    QCOMPARE(db::scalar(QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM 給食 WHERE 部門ID = 2 ORDER BY ID)"))
                 .toString(),
             QStringLiteral("3,4"));
    // The existing 献立IDs are 11 and 21; the first pair's dish takes 22, and the second pair's dish
    // sees that row and takes 23.
    QCOMPARE(db::scalar(QStringLiteral("SELECT group_concat(献立ID) FROM (SELECT 献立ID FROM 給食内訳 u JOIN 給食 k "
                                       "ON k.ID = u.給食ID WHERE k.部門ID = 2 ORDER BY 献立ID)"))
                 .toString(),
             QStringLiteral("22,23"));
}

// Each case names a statement prefix and which occurrence of it fails, together with the message
// title that must show the failing step.
void TestMealMoves::failureInTheLastPairLeavesTheDatabase_data()
{
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("nth");
    QTest::addColumn<QString>("title");
    // Statements with these prefixes are counted from the start of the action; the chosen
    // occurrence falls in the second of the two pairs.
    QTest::newRow("copy, last line") << true << "INSERT INTO 献立内訳" << 2 << "食別の複写[献立内訳の追加]";
    QTest::newRow("copy, erase of the last pair") << true << "DELETE FROM 給食 WHERE" << 2 << "食別の複写[貼り付け先の献立消去]";
    QTest::newRow("swap, last insert") << false << "INSERT INTO 給食" << 4 << "食別の入れ替え[給食の追加]";
    QTest::newRow("swap, delete of the last pair") << false << "DELETE FROM 給食" << 3 << "食別の入れ替え[給食の削除]";
}

// A failure in the last meal pair, through the dialog: everything is rolled
// back, the error is shown under the dialog's caption with the step, and the
// dialog stays open with its result 0.
void TestMealMoves::failureInTheLastPairLeavesTheDatabase()
{
    QFETCH(bool, copy);
    QFETCH(QString, prefix);
    QFETCH(int, nth);
    QFETCH(QString, title);
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    // Source slots 4/1 食1 and 食2 and destination slots 4/3 食1 and 食2 are all filled, so each pair
    // does its full work.
    meal(1, april(1), 1, 1, 1, 45, QStringLiteral("予定"), {QStringLiteral("ごはん")});
    meal(2, april(1), 1, 1, 2, 46, QStringLiteral("予定"), {QStringLiteral("うどん")});
    meal(3, april(3), 1, 1, 1, 47, QStringLiteral("予定"), {QStringLiteral("パン")});
    meal(4, april(3), 1, 1, 2, 48, QStringLiteral("予定"), {QStringLiteral("そば")});
    const QString before = everything();

    failNth(prefix, nth);
    MessageScript script;
    script.answer(QMessageBox::Ok);
    bool stillOpen = false;
    // The hook runs while the dialog is shown and drives it as a user would, then records its
    // state before KondateAction returns.
    FormKondateAction::setShowHook([&](FormKondateAction &d) {
        if (copy) {
            // The copy needs a destination option selected before it runs; optionChange(0) is
            // chosen here.
            d.optionChange(0)->setChecked(true);
            d.onCmdExecClick();
        } else {
            d.onCmdChangeClick();
        }
        // After a failure the dialog must still be usable: okFlag 0, not accepted, enabled and
        // without its progress bar.
        stillOpen = d.okFlag() == 0 && d.result() == QDialog::Rejected && d.isEnabled() && !d.progressBar()->isVisible();
    });
    // Mode 2 opens the copy dialog and mode 1 the swap dialog, as dialogPreparesFromTheSides
    // shows.
    const qint16 ok = FormKondateAction::KondateAction(copy ? 2 : 1, side(1, 1, {april(1)}, {1, 2}),
                                                      side(1, 1, {april(3)}, {1, 2}), {});
    VERIFY_MESSAGES(script);
    // The failed action returns 0, just as when the dialog is closed without acting.
    QCOMPARE(ok, qint16(0));
    QVERIFY(stillOpen);
    // Every statement from the first pair was rolled back along with the failed one.
    QCOMPARE(everything(), before);
    const MessageRequest &box = script.shown().first();
    QCOMPARE(box.title, title);
    QCOMPARE(box.icon, QMessageBox::Warning);
    // The message begins with the caption line, a carriage return and the injected failure's text.
    QVERIFY2(box.text.startsWith(copy ? QStringLiteral("献立複写中にエラーが発生しました。\r9999 ")
                                      : QStringLiteral("献立入れ替え中にエラーが発生しました。\r9999 ")),
             qPrintable(box.text));
}

void TestMealMoves::dialogPreparesFromTheSides()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    // Display names indexed by department and diet kind, used for the dialog's labels.
    FormKondateAction::Names names;
    names.bumon = {QStringLiteral("本館"), QStringLiteral("別館")};
    names.syokusyu = {QStringLiteral("常食"), QStringLiteral("常食")};
    bool checked = false;
    FormKondateAction::setShowHook([&](FormKondateAction &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("食別の複写"));
        QVERIFY(!d.cmdExec()->isHidden());
        QVERIFY(d.cmdChange()->isHidden());
        QCOMPARE(d.arrow(0)->text(), QStringLiteral("→"));
        QCOMPARE(d.lblBumon(1)->text(), QStringLiteral("別館"));
        QCOMPARE(d.lblSyokuji(0)->text(), QStringLiteral("全て選択"));
        // 2026-04-01 is a Wednesday, so the label shows 水; the end date is the side's last day.
        QCOMPARE(d.lblStartDate(0)->text(), QStringLiteral("4月1日(水)"));
        QCOMPARE(d.lblEndDate(0)->text(), QStringLiteral("4月2日(木)"));
        // Another department: the bulk number, preset to its 食数.
        QVERIFY(d.optionCopy(1)->isChecked());
        QCOMPARE(d.txtSosu()->text(), QStringLiteral("20"));
        // Sousu comes from side(), which read the 本館 常食 head count.
        QCOMPARE(d.side(0).Sousu, 50);
        // No destination option is preselected, which is why a copy without one is refused in
        // dialogRefusalsKeepItOpen.
        QVERIFY(!d.optionChange(0)->isChecked() && !d.optionChange(1)->isChecked());
        checked = true;
    });
    QCOMPARE(FormKondateAction::KondateAction(2, side(1, 1, days(1, 2), {1, 2}), side(2, 1, days(3, 4), {1, 2}), names),
             qint16(0));
    QVERIFY(checked);

    checked = false;
    FormKondateAction::setShowHook([&](FormKondateAction &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("食別の入れ替え"));
        QVERIFY(d.cmdExec()->isHidden());
        // The bulk number option is disabled for a swap, while its first option remains checked.
        QVERIFY(!d.optionCopy(0)->isEnabled());
        QCOMPARE(d.arrow(4)->text(), QStringLiteral("←→"));
        QCOMPARE(d.lblSyokuji(1)->text(), QStringLiteral("食2"));
        // A swap covers one day, so the end date shows dashes instead of a date.
        QCOMPARE(d.lblEndDate(1)->text(), QStringLiteral("------------"));
        QVERIFY(d.optionCopy(0)->isChecked());
        checked = true;
    });
    FormKondateAction::KondateAction(1, side(1, 1, {april(1)}, {1}), side(1, 1, {april(3)}, {2}), names);
    QVERIFY(checked);

    // A database error while preparing is reported; the dialog is not shown.
    db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("FROM 食種")); });
    checked = false;
    FormKondateAction::setShowHook([&](FormKondateAction &) { checked = true; });
    MessageScript script;
    script.answer(QMessageBox::Ok);
    QCOMPARE(FormKondateAction::KondateAction(1, side(1, 1, {april(1)}, {1}), side(1, 1, {april(3)}, {2}), names),
             qint16(0));
    VERIFY_MESSAGES(script);
    QVERIFY(!checked);
    QCOMPARE(script.shown().first().title, QStringLiteral("データベースエラー"));
}

// The copy's entry checks: the servings first, then the destination option;
// the dialog stays open, nothing changes; a corrected entry then copies.
void TestMealMoves::dialogRefusalsKeepItOpen()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    meal(1, april(1), 1, 1, 1, 45, QStringLiteral("予定"), {QStringLiteral("ごはん")});
    const QString before = everything();
    MessageScript script;
    // Two boxes are expected, one per refusal; the third click succeeds without a box.
    script.answer(QMessageBox::Ok).answer(QMessageBox::Ok);
    FormKondateAction::setShowHook([&](FormKondateAction &d) {
        // "0" is refused by the servings check before the destination option is checked.
        d.txtSosu()->setText(QStringLiteral("0"));
        d.onCmdExecClick();
        d.txtSosu()->setText(QStringLiteral("12"));
        // A valid count now passes, but no destination option is selected yet, so this click is
        // refused with the second message.
        d.onCmdExecClick();
        QCOMPARE(everything(), before);
        // With an option chosen, this click copies and closes the dialog with result 1.
        d.optionChange(1)->setChecked(true);
        d.onCmdExecClick();
    });
    QCOMPARE(FormKondateAction::KondateAction(2, side(1, 1, {april(1)}, {1}), side(1, 2, {april(1)}, {1}), {}),
             qint16(1));
    VERIFY_MESSAGES(script);
    // The texts confirm the order: the servings check comes before the option check.
    QCOMPARE(script.texts(), QStringList({QStringLiteral("食数に不正な文字が入力されています。"),
                                          QStringLiteral("献立の入れ替えの処理を選択して下さい。")}));
    QCOMPARE(script.shown().first().title, kProgramTitle);
    // The bulk 12 replaced the source's 45 on the meal and the 40 on its dish.
    QCOMPARE(slotText(1, 2), QStringLiteral("4/1 1 12 予定 [ごはん(12):1=101/10;2=102/20]"));
}

void TestMealMoves::pickerShowsPeriodsDaysAndMeals()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    // Moves the current period to 12月下旬, so the second period option shows the next year's 1月上旬.
    runFixture(QStringLiteral("UPDATE 現在予定処理月 SET 現在予定処理月 = 12, 現在予定処理旬 = '下旬'"));
    // Six meals of the day: every one gets its column pair.
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (4, '間食'), (5, '夜食'), (6, '補食')"));
    // Meal 1 is served as meal 6 with two dishes, so its 献立IDs are 11 and 12.
    meal(1, QDate(2026, 12, 21), 1, 1, 6, 45, QStringLiteral("予定"), {QStringLiteral("おにぎり"), QStringLiteral("茶")});
    meal(2, QDate(2026, 12, 21), 1, 1, 1, 45, QStringLiteral("実施"), {QStringLiteral("パン")});
    // The program's screen font, for the widths below.
    const QFont font = QApplication::font();
    const auto restore = qScopeGuard([font] { QApplication::setFont(font); });
    QApplication::setFont(screenFont());
    FormKondateItiran f(1);
    // The period labels use full-width digits.
    QCOMPARE(f.optDate1(0)->text(), QStringLiteral("１２月下旬"));
    QCOMPARE(f.optDate2(1)->text(), QStringLiteral("１月上旬"));
    QTableWidget *days = f.gridDate(0);
    QCOMPARE(days->item(0, 1)->text(), QStringLiteral("2026/12/21"));
    // 12月下旬 runs from the 21st to the 31st, eleven rows numbered 0 to 10.
    QCOMPARE(days->item(10, 1)->text(), QStringLiteral("2026/12/31"));
    // The longest day shows whole, and the list shows its two columns whole.
    QVERIFY(days->fontMetrics().horizontalAdvance(days->item(10, 1)->text()) + 8 <= days->columnWidth(1));
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Measured after the window is shown, when the viewport has its final width.
    QVERIFY(days->columnWidth(1) + days->columnWidth(2) <= days->viewport()->width());
    // 12/21 is a Monday, so row 6 is Sunday the 27th (red) and row 5 is Saturday the 26th (blue).
    QCOMPARE(days->item(6, 2)->text(), QStringLiteral("日"));
    QCOMPARE(days->item(6, 2)->foreground().color(), QColor(Qt::red));
    QCOMPARE(days->item(5, 2)->foreground().color(), QColor(Qt::blue));
    QTableWidget *meals = f.gridKondate(0);
    // Six meals of the day give six column pairs, twelve columns.
    QCOMPARE(meals->columnCount(), 12);
    // Meal 6 maps to pair 5, the last of pairs 0 to 5.
    QCOMPARE(f.GetSyokujiCol(0, 6), 5);
    // Column 1 is the name column of pair 0, which holds meal 1 (朝食), here パン from meal 2.
    QCOMPARE(meals->item(0, 1)->text(), QStringLiteral("パン"));
    // Row 1 of pair 5 shows meal 6's second dish.
    QCOMPARE(meals->item(1, 11)->text(), QStringLiteral("茶"));
    // Column 10 is the first column of pair 5 and holds the 献立ID of meal 6's first dish, 11.
    QCOMPARE(meals->item(0, 10)->text(), QStringLiteral("11"));
    QVERIFY(meals->selectedRanges().isEmpty());
    // The next period of the year after.
    f.optDate2(1)->setChecked(true);
    // 1月上旬 has ten days, so row 9 is 2027/1/10.
    QCOMPARE(f.gridDate(1)->item(9, 1)->text(), QStringLiteral("2027/1/10"));
    // Row 10 remains as an empty row that cannot be selected.
    QCOMPARE(f.gridDate(1)->item(10, 0)->flags(), Qt::NoItemFlags);
}

void TestMealMoves::pickerReadsSelections()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    FormKondateItiran f(1);
    // Index 1 of the diet kind list is 軟食, so the destination pane's syuId becomes 2.
    f.comboSyokusyu(1)->setCurrentIndex(1);
    // Rows 1 and 2 of the 上旬 list are 4/2 and 4/3.
    f.selectDays(0, 1, 2);
    // From the hidden column of the first meal to the name of the second.
    f.selectMeals(0, 0, 3);
    PaneSelection s = f.selection(0);
    QCOMPARE(s.days, days(2, 3));
    QCOMPARE(s.syokuIds, QList<qint16>({1, 2}));
    QCOMPARE(s.syokujiMei, QStringList({QStringLiteral("朝食"), QStringLiteral("昼食")}));
    // Column 5 is the name column of pair 2, meal 3.
    f.selectMeals(0, 5, 5);
    QCOMPARE(f.selection(0).syokuIds, QList<qint16>({3}));
    // A pair without a meal gives none.
    f.selectMeals(0, 7, 9);
    QVERIFY(f.selection(0).syokuIds.isEmpty());
    // 食事全選択: every meal of both panes, up to the first empty pair.
    f.onCmdAllClick();
    QCOMPARE(f.selection(1).syokuIds, QList<qint16>({1, 2, 3}));
    QCOMPARE(f.selection(1).syuId, qint16(2));
    // The destination keeps its first day; the copy refuses the source's
    // two days against its one.
    MessageScript script;
    script.answer(QMessageBox::Ok);
    // The source still has two days and the destination one, so the day count check refuses the
    // copy.
    f.onCmdCopyClick();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.texts(), QStringList(QStringLiteral("コピー元と貼り付け先の日付の数が一致していません。")));
}

void TestMealMoves::pickerTypedDate()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    meal(1, april(25), 1, 1, 1, 45, QStringLiteral("予定"), {QStringLiteral("ごはん")});
    FormKondateItiran f(1);
    f.show();
    // The non-digit is dropped, leaving 2026.
    QTest::keyClicks(f.textYear(), QStringLiteral("20a26"));
    QCOMPARE(f.textYear()->text(), QStringLiteral("2026"));
    QTest::keyClick(f.textYear(), Qt::Key_Return);
    QTest::keyClicks(f.textMonth(), QStringLiteral("4"));
    QTest::keyClick(f.textMonth(), Qt::Key_Return);
    QTest::keyClicks(f.textDay(), QStringLiteral("25"));
    QTest::keyClick(f.textDay(), Qt::Key_Return);
    // Typing a full date selects the fourth period option, the typed date.
    QVERIFY(f.optDate1(3)->isChecked());
    // A day with a meal lists ten days, stopping at the month's end.
    QCOMPARE(f.gridDate(0)->item(5, 1)->text(), QStringLiteral("2026/4/30"));
    QCOMPARE(f.gridDate(0)->item(6, 0)->flags(), Qt::NoItemFlags);
    // Enter again, for a day without a meal: one day.
    f.textDay()->setText(QStringLiteral("26"));
    QTest::keyClick(f.textDay(), Qt::Key_Return);
    QCOMPARE(f.gridDate(0)->item(0, 1)->text(), QStringLiteral("2026/4/26"));
    QCOMPARE(f.gridDate(0)->item(1, 0)->flags(), Qt::NoItemFlags);
    MessageScript script;
    script.answer(QMessageBox::Ok);
    // Nothing is selected, so the swap is refused with the picker's own error title.
    f.onCmdChangeClick();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.shown().first().title, QStringLiteral("献立入替エラー"));
}

// 食別入替 from the picker through the dialog: the data trade places and
// both panes show the new meals with nothing selected.
void TestMealMoves::pickerSwapEndToEnd()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    meal(1, april(1), 1, 1, 1, 45, QStringLiteral("予定"), {QStringLiteral("ごはん")});
    // The two meals differ in department and day, so a correct swap shows each one in the other
    // pane.
    meal(2, april(2), 2, 1, 1, 20, QStringLiteral("予定"), {QStringLiteral("パン")});
    FormKondateItiran f(1);
    // Index 1 of the department list is 別館.
    f.comboBumon(1)->setCurrentIndex(1);
    // Row 1 is 4/2, where 別館 常食 holds パン.
    f.selectDays(1, 1, 1);
    QCOMPARE(f.gridKondate(1)->item(0, 1)->text(), QStringLiteral("パン"));
    f.selectDays(0, 0, 0);
    f.selectMeals(0, 1, 1);
    f.selectMeals(1, 1, 1);
    QStringList labels;
    FormKondateAction::setShowHook([&](FormKondateAction &d) {
        labels << d.lblBumon(0)->text() << d.lblBumon(1)->text();
        d.onCmdChangeClick();
    });
    f.onCmdChangeClick();
    QCOMPARE(labels, QStringList({QStringLiteral("本館"), QStringLiteral("別館")}));
    // Both panes reload after the swap and show the traded meals.
    QCOMPARE(f.gridKondate(0)->item(0, 1)->text(), QStringLiteral("パン"));
    QCOMPARE(f.gridKondate(1)->item(0, 1)->text(), QStringLiteral("ごはん"));
    QVERIFY(f.gridKondate(0)->selectedRanges().isEmpty());
    // The 本館 slot keeps 45 while holding the 別館 dish.
    QCOMPARE(slotText(1, 1), QStringLiteral("4/1 1 45 予定 [パン(40):1=101/10;2=102/20]"));
}

// 食別複写 of a range of days, selected by a drag that ends on the last day:
// afterwards each pane shows the first day of its range, so the copied
// meal is in view at once.
void TestMealMoves::pickerCopyShowsTheCopiedDays()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    meal(1, april(1), 1, 1, 1, 45, QStringLiteral("予定"), {QStringLiteral("ごはん")});
    FormKondateItiran f(1);
    // Rows 0 and 1 are 4/1 and 4/2; rows 5 and 6 are 4/6 and 4/7.
    f.selectDays(0, 0, 1);
    f.selectDays(1, 5, 6);
    // A drag leaves the current row on its last day, 6.
    QCOMPARE(f.gridDate(1)->currentRow(), 6);
    f.selectMeals(0, 1, 1);
    f.selectMeals(1, 1, 1);
    FormKondateAction::setShowHook([](FormKondateAction &d) {
        // Chooses a destination option, without which the dialog refuses the copy.
        d.optionChange(1)->setChecked(true);
        d.onCmdExecClick();
    });
    f.onCmdCopyClick();
    // 4/2 has no meal, so only 4/1 is copied, to 4/6, with its head count 45 kept.
    QCOMPARE(slotText(1, 1), QStringLiteral("4/1 1 45 予定 [ごはん(40):1=101/10;2=102/20] | "
                                            "4/6 1 45 予定 [ごはん(40):1=101/10;2=102/20]"));
    // The current row moved back to 5, the first day of the range, so the pane shows 4/6.
    QCOMPARE(f.gridDate(1)->currentRow(), 5);
    QVERIFY(f.gridKondate(1)->item(0, 1));
    QCOMPARE(f.gridKondate(1)->item(0, 1)->text(), QStringLiteral("ごはん"));
    QCOMPARE(f.gridKondate(0)->item(0, 1)->text(), QStringLiteral("ごはん"));
    // The days stay selected for another look; the meals are to be chosen afresh.
    QCOMPARE(f.selection(1).days, days(6, 7));
    QVERIFY(f.gridKondate(1)->selectedRanges().isEmpty());
}

void TestMealMoves::pickerServedMode()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    meal(1, QDate(2026, 2, 23), 1, 1, 1, 45, QStringLiteral("実施"), {QStringLiteral("ごはん")});
    // The 2 passed to the constructor, against 1 elsewhere, gives the served mode checked below.
    FormKondateItiran f(2);
    QCOMPARE(f.optDate1(0)->text(), QStringLiteral("２月下旬"));
    // Only the first period option is shown, and the typed date entry is hidden.
    QVERIFY(f.optDate1(1)->isHidden());
    QVERIFY(f.textYear()->isHidden());
    QVERIFY(!f.cmdCopy()->isEnabled());
    // 2026 is not a leap year, so 2月下旬 ends with the 28th in row 7, and row 8 is empty.
    QCOMPARE(f.gridDate(0)->item(7, 1)->text(), QStringLiteral("2026/2/28"));
    QCOMPARE(f.gridDate(0)->item(8, 0)->flags(), Qt::NoItemFlags);
}

// The key exchange of the menu index: through a temporary key in one
// transaction; the same meal twice or a missing meal changes nothing.
void TestMealMoves::indexKeySwap()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    meal(1, april(1), 1, 1, 1, 45, QStringLiteral("予定"), {QStringLiteral("ごはん")});
    // Meal 2 has two dishes, 献立ID 21 and 22; a key exchange carries them with it.
    meal(2, april(2), 2, 1, 2, 20, QStringLiteral("予定"), {QStringLiteral("パン"), QStringLiteral("牛乳")});
    const QString before = everything();
    // Exchanging a meal with itself is refused.
    QCOMPARE(mealmove::swapMealKeys(1, 1).outcome, mealmove::Outcome::Refused);
    // Each call with a missing ID returns a distinct code; these pin the code for each case.
    QCOMPARE(mealmove::swapMealKeys(1, 9).code, 6);
    QCOMPARE(mealmove::swapMealKeys(9, 1).code, 4);
    QCOMPARE(mealmove::swapMealKeys(8, 9).code, 3);
    // The third 給食 update fails, the last step of the exchange through the temporary key, and the
    // earlier updates must be rolled back.
    failNth(QStringLiteral("UPDATE 給食"), 3);
    QCOMPARE(mealmove::swapMealKeys(1, 2).outcome, mealmove::Outcome::Failed);
    QCOMPARE(everything(), before);
    db::setFailureInjector({});
    // Without the injector the same exchange completes.
    QCOMPARE(mealmove::swapMealKeys(1, 2).outcome, mealmove::Outcome::Done);
    // The 4/1 slot now holds meal 2's dishes with the slot's own 45, and the 4/2 slot holds ごはん
    // with 20.
    QCOMPARE(slotText(1, 1), QStringLiteral("4/1 1 45 予定 [パン(40):1=101/10;2=102/20, 牛乳(41):1=101/10;2=102/20]"));
    QCOMPARE(slotText(2, 1), QStringLiteral("4/2 2 20 予定 [ごはん(40):1=101/10;2=102/20]"));
    // The largest key is still 2, so no temporary key remains in the table.
    QCOMPARE(db::scalar(QStringLiteral("SELECT max(ID) FROM 給食")).toInt(), 2);
}

// The editor's 食別操作 opens the registered picker; after a swap of the
// editor's own slot the editor shows the meal now stored there.
void TestMealMoves::editorShowsTheStoredMealAfterwards()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    meal(1, april(1), 1, 1, 1, 45, QStringLiteral("予定"), {QStringLiteral("ごはん")});
    meal(2, april(2), 1, 1, 1, 45, QStringLiteral("予定"), {QStringLiteral("パン")});
    // Makes the picker reachable from the editor's command bar.
    registerScheduleProcedures();
    // The editor opens on meal 1, 4/1 食1 ごはん.
    FormKondate editor(1);
    QCOMPARE(KondateControls(editor).textKondate()->text(), QStringLiteral("ごはん"));
    bool opened = false;
    FormKondateItiran::setShowHook([&](FormKondateItiran &f) {
        opened = true;
        // Swaps the editor's slot 4/1 食1 with 4/2 食1 in the picker.
        f.selectDays(0, 0, 0);
        f.selectDays(1, 1, 1);
        f.selectMeals(0, 1, 1);
        f.selectMeals(1, 1, 1);
        f.onCmdChangeClick();
    });
    // The swap dialog confirms at once, so the change is stored before control returns to the
    // editor.
    FormKondateAction::setShowHook([](FormKondateAction &d) { d.onCmdChangeClick(); });
    KondateControls(editor).run(DishCommandBar::Syokubetu);
    QVERIFY(opened);
    // The editor reloads its slot and shows パン, now stored at 4/1.
    QCOMPARE(KondateControls(editor).textKondate()->text(), QStringLiteral("パン"));
    // Replaces the picker registration made above, so later tests do not open the picker through
    // the editor.
    registerScreen(screens::FormKondateItiran, {});
}

// Swap mode of the menu index: the first meal is marked, a second choice
// that is not another meal is refused before the question, a failure
// between the key updates changes nothing and keeps the mode, and a
// complete exchange trades the dishes, keeps the open nodes and ends the mode.
void TestMealMoves::indexSwapMode()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    masters();
    meal(1, april(1), 1, 1, 1, 45, QStringLiteral("予定"), {QStringLiteral("ごはん")});
    meal(2, april(2), 2, 1, 2, 20, QStringLiteral("予定"), {QStringLiteral("パン"), QStringLiteral("牛乳")});
    FormKondate editor(1);
    FormKondateMokuji f(1);
    // Tree rows are found by their identity text; the shorter texts used below name the day and
    // department rows above a meal.
    auto row = [&f](const char *identity) { return f.model()->findRow(QString::fromUtf8(identity)); };
    const QModelIndex first = row("2026-04-01,1,1,1,1");
    const QModelIndex second = row("2026-04-02,2,1,2,2");
    QVERIFY(first.isValid() && second.isValid());
    // This department node is expanded before the exchange; the end of the test checks that it
    // stays open.
    f.grid()->setExpanded(row("2026-04-02,2"), true);
    const QString before = everything();

    // Outside swap mode a click does nothing.
    f.onGridClick(first);
    MessageScript script;
    // Each answer matches one box in order, so the script also checks that exactly seven boxes
    // appear.
    script.answer(QMessageBox::Ok)  // start
        .answer(QMessageBox::Ok)    // a day row as first choice: still waiting
        .answer(QMessageBox::Ok)    // the first meal
        .answer(QMessageBox::Ok)    // the same meal again: refused
        .answer(QMessageBox::Ok)    // a department row: refused
        .answer(QMessageBox::Ok)    // confirmation
        .answer(QMessageBox::Ok);   // the failure
    f.optSwap()->setChecked(true);
    // Stage 1 waits for the first meal; stage 2 holds it and waits for the second.
    QCOMPARE(f.SwapStage(), 1);
    QVERIFY(f.cmdCancel()->isEnabled());
    // A day row is not a meal, so the stage stays at 1.
    f.onGridClick(row("2026-04-01"));
    QCOMPARE(f.SwapStage(), 1);
    f.onGridClick(first);
    QCOMPARE(f.SwapStage(), 2);
    QCOMPARE(f.SwapFromID(), 1);
    // The chosen meal is marked yellow until the exchange ends.
    QCOMPARE(first.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    // Choosing the same meal again is refused and stage 2 is kept.
    f.onGridClick(first);
    f.onGridClick(row("2026-04-02,2"));
    // The second key update fails, between the steps of the exchange.
    failNth(QStringLiteral("UPDATE 給食"), 2);
    // This choice raises the confirmation box and then the failure box.
    f.onGridClick(second);
    db::setFailureInjector({});
    VERIFY_MESSAGES(script);
    QCOMPARE(script.shown().at(5).text, QStringLiteral("入れ替えします。よろしいですか？"));
    QCOMPARE(script.shown().at(5).title, kProgramTitle);
    // The failure text begins with a carriage return, with no caption line before it.
    QVERIFY(script.shown().at(6).text.startsWith(QStringLiteral("\r9999 ")));
    QCOMPARE(script.shown().at(6).title, QStringLiteral("献立一覧表"));
    QCOMPARE(everything(), before);
    // After the failure the first choice is kept, so the next choice can retry the exchange.
    QCOMPARE(f.SwapStage(), 2);

    // Enter in the tree column acts as a click.
    MessageScript done;
    done.answer(QMessageBox::Ok);
    f.grid()->setCurrentIndex(second);
    // Return on the current row acts like a click and completes the exchange with one box.
    QTest::keyClick(f.grid(), Qt::Key_Return);
    VERIFY_MESSAGES(done);
    // Completion clears the stage, unchecks the swap option and disables the cancel button.
    QCOMPARE(f.SwapStage(), 0);
    QVERIFY(!f.optSwap()->isChecked());
    QVERIFY(!f.cmdCancel()->isEnabled());
    QCOMPARE(slotText(1, 1), QStringLiteral("4/1 1 45 予定 [パン(40):1=101/10;2=102/20, 牛乳(41):1=101/10;2=102/20]"));
    QCOMPARE(slotText(2, 1), QStringLiteral("4/2 2 20 予定 [ごはん(40):1=101/10;2=102/20]"));
    // The node expanded before the exchange is still open after the tree reloads.
    QVERIFY(f.grid()->isExpanded(row("2026-04-02,2")));
    // The meal now at 4/1 (ID 2) must not keep the yellow mark left from the first choice.
    QVERIFY(!row("2026-04-01,1,1,1,2").data(Qt::BackgroundRole).value<QBrush>().color().isValid()
            || row("2026-04-01,1,1,1,2").data(Qt::BackgroundRole).value<QBrush>().color() != QColor(Qt::yellow));
}

ZENBAKO_TEST_MAIN(TestMealMoves)
#include "tst_mealmoves.moc"
