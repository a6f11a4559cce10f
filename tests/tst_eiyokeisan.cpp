#include "support/KondateControls.h"
#include "support/TestSupport.h"

#include "masters/FoodCommands.h"
#include "menu/EiyoKeisan.h"
#include "menu/FormEiyoKeisan.h"
#include "menu/FormKondate.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

using eiyo::Row;

namespace {
// A line: quantity, use factor, for all servings, 熱量, VC.
Row line(const QString &suryo, const QVariant &factor, bool all, const QVariant &kcal, const QVariant &vc = 10)
{
    Row r;
    r.suryo = suryo;
    r.factor = factor;
    r.allServings = all;
    r.values[0] = kcal;
    r.values[13] = vc;
    return r;
}
} // namespace

class TestEiyoKeisan : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { FormEiyoKeisan::setShowHook({}); }

    void totals_data();
    void totals();
    void tableRebuiltFromTheLines();
    void foodsAddedInTheListArePerPerson();
    void editorOpensTheWindow();
    void windowNamesFoodsWithoutUseFactor();
    void editorRefuses_data();
    void editorRefuses();
    void fromACardOneServing();
};

// The totals as hand-computed: 熱量 (format "##0") and VC.
void TestEiyoKeisan::totals_data()
{
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<QString>("sosu");
    QTest::addColumn<QString>("syokusu");
    QTest::addColumn<QString>("kcal");
    QTest::addColumn<QString>("vc");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QList<int>>("noFactor");
    QTest::newRow("fraction 1/2 x 80 g, 100 kcal") << QList<Row>{line("1/2", 80, false, 100)} << "1" << "1" << "40"
                                                   << "4" << QList<int>{} << QList<int>{};
    QTest::newRow("fraction with blanks") << QList<Row>{line(" 3 / 4 ", 100, false, 200)} << "10" << "10" << "150"
                                          << "8" << QList<int>{} << QList<int>{};
    QTest::newRow("quantity for all servings") << QList<Row>{line("500", 1, true, 200)} << "100" << "50" << "10"
                                               << "1" << QList<int>{} << QList<int>{};
    QTest::newRow("use factor 1000") << QList<Row>{line("0.1", 1000, false, 50)} << "30" << "30" << "50" << "10"
                                     << QList<int>{} << QList<int>{};
    QTest::newRow("missing VC adds nothing")
        << QList<Row>{line("100", 1, false, 100, QVariant()), line("100", 1, false, 100, 20)} << "1" << "1" << "200"
        << "20" << QList<int>{} << QList<int>{};
    QTest::newRow("unreadable and zero denominator add 0")
        << QList<Row>{line("100", 1, false, 100), line("3/", 1, false, 500), line("1/0", 1, false, 500)} << "1" << "1"
        << "100" << "10" << QList<int>{1, 2} << QList<int>{};
    QTest::newRow("thousands show all digits") << QList<Row>{line("1234", 1, false, 100)} << "1" << "1" << "1234"
                                               << "123" << QList<int>{} << QList<int>{};
    QTest::newRow("empty factor adds nothing") << QList<Row>{line("100", QVariant(), false, 100)} << "1" << "1"
                                               << "0" << "0" << QList<int>{} << QList<int>{0};
    // No 使用係数 (empty or 0): the line adds nothing and is named; a line
    // without a quantity needs no factor.
    QTest::newRow("no factor among others")
        << QList<Row>{line("100", QVariant(), false, 100), line("80", 0, false, 133), line("0", QVariant(), false, 50),
                      line("100", 1, false, 100)}
        << "1" << "1" << "100" << "10" << QList<int>{} << QList<int>{0, 1};
    QTest::newRow("head count 0: ratio 0") << QList<Row>{line("100", 1, false, 100)} << "0" << "1" << "0" << "0"
                                           << QList<int>{} << QList<int>{};
}

void TestEiyoKeisan::totals()
{
    QFETCH(QList<Row>, rows);
    QFETCH(QString, sosu);
    QFETCH(QString, syokusu);
    QFETCH(QString, kcal);
    QFETCH(QString, vc);
    QFETCH(QList<int>, marked);
    QFETCH(QList<int>, noFactor);
    const eiyo::Totals t = eiyo::computeTotals(rows, sosu, syokusu);
    QCOMPARE(eiyo::totalText(0, t.values[0]), kcal);
    QCOMPARE(eiyo::totalText(13, t.values[13]), vc);
    QCOMPARE(t.unreadableRows, marked);
    QCOMPARE(t.noFactorRows, noFactor);
}

void fixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 50)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食')"));
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '上旬')"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 単総区分, 使用単位, 使用係数, 廃棄率, 熱量, "
                              "水分, VB1) VALUES (1, 101, '精白米', 1, 'g', 1, 0, 356, 15.5, 0.08), "
                              "(2, 102, '牛乳', 0, '', 1, 0, 67, 87.4, 0.04)"));
    runFixture(QStringLiteral("INSERT INTO 給食 VALUES (1, '2026-04-01', 1, 1, 1, 100, '予定')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES (1, 1, 'ご飯', 50, 1)"));
}

// One row per line with a food, values copied, unit "" → Null, the flag
// negated, an empty quantity "0"; lines of missing foods left out.
void TestEiyoKeisan::tableRebuiltFromTheLines()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    runFixture(QStringLiteral("INSERT INTO 栄養計算 (ID, 献立食品名) VALUES (9, '前回')"));
    bool written = false;
    QVERIFY(eiyo::rebuildTable({{1, 101, QStringLiteral("80")}, {2, 999, QStringLiteral("1")}, {3, 102, QString()}},
                               &written));
    QVERIFY(written);
    QList<Row> rows;
    QVERIFY(eiyo::readTable(&rows));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].name, QStringLiteral("精白米"));
    QCOMPARE(rows[0].unit.toString(), QStringLiteral("g"));
    QVERIFY(!rows[0].allServings);
    QCOMPARE(rows[1].suryo, QStringLiteral("0"));
    QVERIFY(rows[1].unit.isNull());
    QVERIFY(rows[1].allServings);
    QVERIFY(qAbs(rows[1].values[1].toDouble() - 87.4) < 1e-4);
    // Nothing with a food: nothing written, the old rows gone.
    QVERIFY(eiyo::rebuildTable({{1, 999, QStringLiteral("1")}}, &written));
    QVERIFY(!written);
    QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 栄養計算")).toInt(), 0);
}

// Two foods added with the food list's "追　　加" and given a code, a use
// factor and an energy, as a new user types them: 30 g にんじん and 40 g
// キャベツ for 30 servings of 30 give 11.1 + 9.2 = 20 kcal per person, not
// the 1 kcal of quantities read as totals for all servings.
void TestEiyoKeisan::foodsAddedInTheListArePerPerson()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    const QList<QVariantList> foods{{201, QStringLiteral("にんじん"), 37}, {202, QStringLiteral("キャベツ"), 23}};
    for (const QVariantList &f : foods) {
        const foodcmd::AddResult added = foodcmd::addFood(200);
        QVERIFY(added.ok);
        runFixture(QStringLiteral("UPDATE 食品 SET 食品ID = ?, 食品名 = ?, 使用単位 = 'g', 使用係数 = 1, 熱量 = ? "
                                  "WHERE 食品番号 = ?"),
                   f + QVariantList{added.recordNo});
    }
    bool written = false;
    QVERIFY(eiyo::rebuildTable({{1, 201, QStringLiteral("30")}, {2, 202, QStringLiteral("40")}}, &written));
    QList<Row> rows;
    QVERIFY(eiyo::readTable(&rows));
    QCOMPARE(rows.size(), 2);
    QVERIFY(!rows[0].allServings && !rows[1].allServings);
    const eiyo::Totals totals = eiyo::computeTotals(rows, 30, 30);
    QCOMPARE(eiyo::totalText(0, totals.values[0]), QStringLiteral("20"));
}

// From the editor: 80 g of rice per person, 50 servings of 100 → 142 kcal; the
// window shows the header and the totals and disables the editor meanwhile.
void TestEiyoKeisan::editorOpensTheWindow()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    runFixture(QStringLiteral("INSERT INTO 献立内訳 VALUES (1, 1, 1, 101, '80'), (1, 2, 1, 102, '1/2')"));
    FormKondate f(1);
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("ご飯"));
    QStringList seen;
    bool editorDisabled = false;
    FormEiyoKeisan::setShowHook([&](FormEiyoKeisan &w) {
        editorDisabled = !f.isEnabled();
        // 精白米: 80 g x 0.5 = 40 g → 142.4; 牛乳: 0.5 g for all / 50 x 0.5 → 0.0034
        seen << w.totalText(0) << w.totalText(1) << w.totalText(11);
        seen << w.grid()->item(0, 0)->text();
    });
    KondateControls(f).run(DishCommandBar::EiyoKeisan);
    QVERIFY(editorDisabled);
    QVERIFY(f.isEnabled());
    QCOMPARE(seen, (QStringList{"142", "6.2", "0.03", "精白米"}));
}

// A food typed in without 使用係数 (80 g of salmon): its lines add nothing,
// as the rule has it, but the window marks each of them and names the food
// once under the totals.
void TestEiyoKeisan::windowNamesFoodsWithoutUseFactor()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 単総区分, 熱量) VALUES (3, 103, 'しろさけ', 1, 133)"));
    runFixture(QStringLiteral("INSERT INTO 献立内訳 VALUES (1, 1, 1, 101, '80'), (1, 2, 1, 103, '80'), (1, 3, 1, 103, '20')"));
    FormKondate f(1);
    QString kcal, note;
    QList<bool> marked;
    bool noteShown = false;
    FormEiyoKeisan::setShowHook([&](FormEiyoKeisan &w) {
        kcal = w.totalText(0);
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            marked << (w.grid()->item(r, 3)->background().style() != Qt::NoBrush);
        noteShown = !w.noFactorNote()->isHidden();
        note = w.noFactorNote()->text();
    });
    KondateControls(f).run(DishCommandBar::EiyoKeisan);
    QCOMPARE(kcal, QStringLiteral("142")); // the rice alone
    QCOMPARE(marked, (QList<bool>{false, true, true}));
    QVERIFY(noteShown);
    QCOMPARE(note, QStringLiteral("使用係数が登録されていない食品は 0 として計算しています：しろさけ"));
}

// Servings or head count 0 or not a number: the Part's message, no window.
void TestEiyoKeisan::editorRefuses_data()
{
    QTest::addColumn<QString>("syokusu");
    QTest::addColumn<QString>("sosu");
    QTest::newRow("servings 0") << "0" << "100";
    QTest::newRow("servings not a number") << "." << "100";
    QTest::newRow("head count 0") << "50" << "0";
}

void TestEiyoKeisan::editorRefuses()
{
    QFETCH(QString, syokusu);
    QFETCH(QString, sosu);
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    runFixture(QStringLiteral("INSERT INTO 献立内訳 VALUES (1, 1, 1, 101, '80')"));
    FormKondate f(1);
    KondateControls(f).textSyokuSu()->setText(syokusu);
    KondateControls(f).textSosu()->setText(sosu);
    bool opened = false;
    FormEiyoKeisan::setShowHook([&opened](FormEiyoKeisan &) { opened = true; });
    MessageScript script;
    script.answer(QMessageBox::Ok);
    KondateControls(f).run(DishCommandBar::EiyoKeisan);
    VERIFY_MESSAGES(script);
    QCOMPARE(script.shown().first().text, QStringLiteral("食数を入力して下さい．"));
    QCOMPARE(script.shown().first().title, QStringLiteral("栄養計算エラー"));
    QVERIFY(!opened);
}

// Opened for a card: one serving for one person from the first computation
// on, the card editor disabled until the window closes.
void TestEiyoKeisan::fromACardOneServing()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    bool written = false;
    QVERIFY(eiyo::rebuildTable({{1, 101, QStringLiteral("50")}}, &written));
    QWidget cardEditor;
    FormEiyoKeisan *w = FormEiyoKeisan::showForCard(&cardEditor, QStringLiteral("カード"));
    QVERIFY(!cardEditor.isEnabled());
    QCOMPARE(w->totalText(0), QStringLiteral("178"));
    w->onCommandEndClick();
    QVERIFY(cardEditor.isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ZENBAKO_TEST_MAIN(TestEiyoKeisan)
#include "tst_eiyokeisan.moc"
