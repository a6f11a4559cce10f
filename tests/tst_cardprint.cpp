/*
 * Tests the recipe-card printing: the page-choice dialog's checks and the arguments it hands to
 * the two list layouts, the list layouts' sheets and item positions, and the single-card recipe
 * layout. Each test opens a TestDatabase and fills it through runFixture helpers. It then either
 * drives FormSyokuhinPrint with clicks, with a MessageScript answering its message boxes, or loads
 * a layout, sets its arguments and calls report::run. The resulting pages are inspected by item
 * name, text and rectangle. cleanup unloads all three layouts and clears the database failure
 * injector after each test, so neither a loaded layout nor an injected failure carries into the
 * next test.
 */
#include "support/TestSupport.h"

#include "printing/CardPrintData.h"
#include "printing/CardPrintScreens.h"
#include "printing/FormSyokuhinPrint.h"
#include "printing/Rep_KondateCardItiranHyo.h"
#include "printing/Rep_KondateCardTourokuItiranHyo.h"
#include "printing/Rep_Recipe.h"
#include "report/ReportRun.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Left coordinate the tests expect for items in a layout's first column; other positions are
// checked as offsets from it, e.g. the third food column at 1133 + 283 + 2 × 5102 = 11620.
constexpr int kLeft = 1133;

// Uses the same id for both 食品番号 and 食品ID. perPerson becomes 1 in 単総区分 and false becomes 0;
// cardListWithFoods expects the 0 case (みそ) to carry "＊".
void addFood(int id, const QString &name, const QString &unit, bool perPerson)
{
    runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 使用単位, 単総区分) VALUES (?, ?, ?, ?, ?)"),
               {id, id, name, unit, perPerson ? 1 : 0});
}

// Every card gets the same 調理方法 "煮る" and 備考 "塩分控えめ", which recipeCard reads back; setumei is empty
// unless given.
void addCard(int id, int pg, const QString &name, const QString &yomi, const QString &setumei = {})
{
    runFixture(QStringLiteral("INSERT INTO 献立カード (献立ID, Pg, 献立名, 献立よみ, 料理の説明, 調理方法, 備考) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {id, pg, name, yomi, setumei, QStringLiteral("煮る"), QStringLiteral("塩分控えめ")});
}

// The line number fills both 行 and 項. The quantity is passed as text, so forms like "1/2" and
// "2.5" are expected back exactly as written.
void addLine(int card, int line, int food, const QString &qty)
{
    runFixture(QStringLiteral("INSERT INTO 献立明細 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, ?, ?, ?)"),
               {card, line, line, food, qty});
}

// Two card pages, foods per person and total, and a card on a page that
// has no 献立ｾﾚｸﾀ row.
//   page 1 "主菜": card 3 "鯖の味噌煮" (ｻﾊﾞ, 5 lines, one food missing),
//                  card 1 "肉じゃが" (ﾆｸｼﾞｬｶﾞ, 1 line), card 2 "筑前煮" (ﾆｸｼﾞｬｶﾞ, 1 line)
//   page 2 "副菜": card 4 "白和え" (ｼﾗｱｴ, 2 lines), card 5 "お浸し" (no lines)
//   page 9 (no row): card 6 "番外" (1 line)
void makeFixture()
{
    // Page 9 gets no row here, so card 6 tests the empty page name.
    runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主菜'), (2, '副菜')"));
    addFood(101, QStringLiteral("さば"), QStringLiteral("切"), true);
    addFood(102, QStringLiteral("みそ"), QStringLiteral("g"), false);
    addFood(103, QStringLiteral("砂糖"), QStringLiteral("g"), true);
    addFood(104, QStringLiteral("しょうが"), QStringLiteral("g"), true);
    // Card 3 is inserted before cards 1 and 2, so a number-ordered list that shows 肉じゃが first
    // proves sorting by 献立ID rather than by insertion.
    addCard(3, 1, QStringLiteral("鯖の味噌煮"), QStringLiteral("ｻﾊﾞﾉﾐｿﾆ"), QStringLiteral("味噌で煮る"));
    addLine(3, 1, 101, QStringLiteral("1"));
    addLine(3, 2, 102, QStringLiteral("1/2"));
    addLine(3, 3, 103, QStringLiteral("3"));
    addLine(3, 4, 999, QStringLiteral("5"));   // food missing from 食品
    addLine(3, 5, 104, QStringLiteral("2.5"));
    addCard(1, 1, QStringLiteral("肉じゃが"), QStringLiteral("ﾆｸｼﾞｬｶﾞ"));
    addLine(1, 1, 101, QStringLiteral("1"));
    // Shares card 1's reading, so the reading order must break the tie; the tests expect card 1
    // before card 2.
    addCard(2, 1, QStringLiteral("筑前煮"), QStringLiteral("ﾆｸｼﾞｬｶﾞ"));
    addLine(2, 1, 103, QStringLiteral("2"));
    addCard(4, 2, QStringLiteral("白和え"), QStringLiteral("ｼﾗｱｴ"));
    addLine(4, 1, 103, QStringLiteral("4"));
    addLine(4, 2, 102, QStringLiteral("10"));
    // Card 5 has no lines: the food list leaves it out, while recipeCard prints it with an empty
    // materials block.
    addCard(5, 2, QStringLiteral("お浸し"), QStringLiteral("ｵﾋﾀｼ"));
    addCard(6, 9, QStringLiteral("番外"), QStringLiteral("ﾊﾞﾝｶﾞｲ"));
    addLine(6, 1, 101, QStringLiteral("1"));
}

// Runs pdftotext with -layout, writing to stdout ("-"), and waits at most 30 seconds. If the tool
// cannot start or produces nothing, the result is empty and the later contains checks fail instead
// of hanging.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Items of a control on a page, by position: top, then left.
QList<const report::PageItem *> sorted(const report::Page &page, const QString &name)
{
    QList<const report::PageItem *> items = page.itemsNamed(name);
    // Orders row by row: a smaller top wins, and equal tops fall back to left. For example, (top
    // 500, left 2000) comes after (top 500, left 100) but before (top 800, left 0).
    std::sort(items.begin(), items.end(), [](auto *a, auto *b) {
        return a->rect.top() != b->rect.top() ? a->rect.top() < b->rect.top() : a->rect.left() < b->rect.left();
    });
    return items;
}

// Drops each layout so the next report::loaded starts from a fresh instance, and so the isLoaded
// checks in dialogChecksAndArguments start from false.
void unloadLayouts()
{
    report::unload<Rep_KondateCardItiranHyo>();
    report::unload<Rep_KondateCardTourokuItiranHyo>();
    report::unload<Rep_Recipe>();
}

} // namespace

class TestCardPrint : public QObject {
    Q_OBJECT
private slots:
    // Pins the layouts' current date so any date they print is the same on every run.
    void initTestCase() { report::Layout::setTodayForTesting(QDate(2024, 5, 9)); }
    // Runs after each test function; the reset injector matters because
    // dialogPageChoiceEditorAndErrors installs one.
    void cleanup()
    {
        unloadLayouts();
        db::setFailureInjector({});
    }

    // Each row sets the dialog's choices and one outcome: either a single error box with no layout
    // loaded, or the layout loaded with the page, order and title it received. Sort 0 gives order
    // 0 and the 入力順 title, and sort 1 gives order 1 and 献立カナ順. Sel 0 loads touroku and sel 1 loads
    // itiran. All-pages rows expect page -1.
    void dialogChecksAndArguments_data()
    {
        QTest::addColumn<bool>("zen");
        QTest::addColumn<int>("page");     // 0: no page chosen
        QTest::addColumn<int>("sort");     // -1: none
        QTest::addColumn<int>("sel");      // -1: none
        QTest::addColumn<bool>("noCards");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("layout"); // "", "touroku", "itiran"
        QTest::addColumn<int>("argPage");
        QTest::addColumn<int>("argOrder");
        QTest::addColumn<QString>("argTitle");

        const QString pageMsg = QStringLiteral("献立ページﾞを指定するか、全ページを指定して下さい．");
        // Order and list choices are set here, yet the page message appears, so the page check
        // comes before them.
        QTest::newRow("nothing chosen") << false << 0 << 1 << 1 << false << pageMsg << "" << 0 << 0 << "";
        // The selection is also unset, but only the order message shows, so order is checked
        // before selection.
        QTest::newRow("all pages, no order") << true << 0 << -1 << -1 << false
                                             << QStringLiteral("印刷する順番を指定して下さい．") << "" << 0 << 0 << "";
        QTest::newRow("page, order, no list") << false << 2 << 0 << -1 << false
                                              << QStringLiteral("印刷選択を指定して下さい．") << "" << 0 << 0 << "";
        // Page 7 ('空き') is in the list but has no cards, so the choices pass and the data check
        // stops the print.
        QTest::newRow("page without cards") << false << 7 << 0 << 0 << false
                                            << QStringLiteral("印刷するデータが見つかりません．") << "" << 0 << 0 << "";
        QTest::newRow("all pages, no card at all") << true << 0 << 1 << 1 << true
                                                   << QStringLiteral("印刷するデータが見つかりません．") << "" << 0
                                                   << 0 << "";
        // The touroku layout takes no title, so argTitle stays empty and is not compared.
        QTest::newRow("names, all pages, by number") << true << 0 << 0 << 0 << false << "" << "touroku" << -1 << 0
                                                     << "";
        QTest::newRow("names, page 2, by reading") << false << 2 << 1 << 0 << false << "" << "touroku" << 2 << 1 << "";
        QTest::newRow("foods, page 1, by number") << false << 1 << 0 << 1 << false << "" << "itiran" << 1 << 0
                                                  << QStringLiteral("献立名一覧表（入力順）");
        QTest::newRow("foods, all pages, by reading") << true << 0 << 1 << 1 << false << "" << "itiran" << -1 << 1
                                                      << QStringLiteral("献立名一覧表（献立カナ順）");
        // Page 5 stands third in the list: the page number is passed, not the position.
        QTest::newRow("foods, page 5 by its number") << false << 5 << 1 << 1 << false << "" << "itiran" << 5 << 1
                                                     << QStringLiteral("献立名一覧表（献立カナ順）");
    }

    void dialogChecksAndArguments()
    {
        QFETCH(bool, zen);
        QFETCH(int, page);
        QFETCH(int, sort);
        QFETCH(int, sel);
        QFETCH(bool, noCards);
        QFETCH(QString, message);
        QFETCH(QString, layout);
        QFETCH(int, argPage);
        QFETCH(int, argOrder);
        QFETCH(QString, argTitle);

        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        // Four pages, matching the list count of 4 checked below; page 7 never gets a card.
        runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主菜'), (2, '副菜'), (5, '汁物'), "
                                  "(7, '空き')"));
        if (!noCards) {
            addFood(101, QStringLiteral("さば"), QStringLiteral("切"), true);
            // Cards 10, 20 and 50, one line each, so pages 1, 2 and 5 have data.
            for (int pg : {1, 2, 5}) {
                addCard(pg * 10, pg, QStringLiteral("献立%1").arg(pg), QStringLiteral("ｱ"));
                addLine(pg * 10, 1, 101, QStringLiteral("1"));
            }
        }
        FormSyokuhinPrint form;
        QCOMPARE(form.listSyokuhinPage()->count(), 4);
        if (zen)
            form.optionZen()->click();
        if (page)
            QVERIFY(form.selectPage(page));
        if (sort >= 0)
            form.optionSort(sort)->click();
        if (sel >= 0)
            form.optionSel(sel)->click();

        // An Ok answer is queued only for rows that expect an error box.
        MessageScript script;
        if (!message.isEmpty())
            script.answer(QMessageBox::Ok);
        form.cmdPrint()->click();
        VERIFY_MESSAGES(script);
        if (!message.isEmpty()) {
            QCOMPARE(script.shown().size(), 1);
            QCOMPARE(script.shown().first().text, message);
            // Either title is accepted, so rows need not say which check produced the box.
            QVERIFY(script.shown().first().title == QStringLiteral("選択エラー")
                    || script.shown().first().title == QStringLiteral("印刷エラー"));
            QCOMPARE(script.shown().first().icon, QMessageBox::Critical);
        }
        // Both checks run on every row: error rows prove neither layout was loaded, and success
        // rows prove only the chosen one was.
        QCOMPARE(report::isLoaded<Rep_KondateCardTourokuItiranHyo>(), layout == QStringLiteral("touroku"));
        QCOMPARE(report::isLoaded<Rep_KondateCardItiranHyo>(), layout == QStringLiteral("itiran"));
        if (layout == QStringLiteral("touroku")) {
            auto *rep = report::loaded<Rep_KondateCardTourokuItiranHyo>();
            QCOMPARE(int(rep->page()), argPage);
            QCOMPARE(int(rep->order()), argOrder);
            QVERIFY(rep->document().has_value());
        } else if (layout == QStringLiteral("itiran")) {
            auto *rep = report::loaded<Rep_KondateCardItiranHyo>();
            QCOMPARE(rep->title(), argTitle);
            QCOMPARE(int(rep->page()), argPage);
            QCOMPARE(int(rep->order()), argOrder);
            QVERIFY(rep->document().has_value());
        }
        // The choices stay as they were.
        QCOMPARE(form.optionZen()->isChecked(), zen);
        // The dialog must keep the page selection after printing or failing.
        QCOMPARE(form.listSyokuhinPage()->selectedItems().size(), page ? 1 : 0);
    }

    void dialogPageChoiceEditorAndErrors()
    {
        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        // Page 3 with a NULL name is inserted before page 1. The list must still come in
        // page-number order and show an empty entry carrying 3 in Qt::UserRole.
        runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (3, NULL), (1, '主菜')"));
        addCard(1, 1, QStringLiteral("肉じゃが"), QStringLiteral("ﾆｸｼﾞｬｶﾞ"));

        // A loaded recipe-card editor is disabled while the dialog is loaded,
        // and enabled again by 閉 じ る and by the close box alike.
        QWidget editor;
        // The editor is a plain widget known only by this object name.
        editor.setObjectName(screens::FormKondateCard);
        editor.show();
        registerCardPrintScreens();
        // Pass 0 closes through commandEnd and pass 1 through close(); both must re-enable the
        // editor.
        for (int how = 0; how < 2; ++how) {
            QVERIFY(openScreen(screens::FormSyokuhinPrint));
            // value(0) gives null when nothing is loaded, which the next QVERIFY catches.
            auto *form = qobject_cast<FormSyokuhinPrint *>(loadedScreens(screens::FormSyokuhinPrint).value(0));
            QVERIFY(form);
            QVERIFY(!editor.isEnabled());
            QCOMPARE(form->windowTitle(), QStringLiteral("献立の一覧印刷"));
            QCOMPARE(form->labelPage()->text(), QStringLiteral("献立ﾍﾟｰｼﾞ"));
            // Page-number order; a page without a name is an empty entry.
            QCOMPARE(form->listSyokuhinPage()->count(), 2);
            QCOMPARE(form->listSyokuhinPage()->item(0)->text(), QStringLiteral("主菜"));
            QCOMPARE(form->listSyokuhinPage()->item(1)->text(), QString());
            QCOMPARE(form->listSyokuhinPage()->item(1)->data(Qt::UserRole).toInt(), 3);
            QVERIFY(!form->optionZen()->isChecked());
            QVERIFY(form->listSyokuhinPage()->selectedItems().isEmpty());

            // The page list and 全ﾍﾟｰｼﾞ exclude each other.
            form->optionZen()->click();
            QVERIFY(form->optionZen()->isChecked());
            // A second click does not clear the option, so it behaves as a radio choice rather
            // than a toggle.
            form->optionZen()->click();
            QVERIFY(form->optionZen()->isChecked());
            QVERIFY(form->selectPage(1));
            QVERIFY(!form->optionZen()->isChecked());
            form->optionZen()->click();
            QVERIFY(form->listSyokuhinPage()->selectedItems().isEmpty());

            // The QPointer turns null once the form is destroyed; QTRY_VERIFY keeps the event loop
            // running until then, covering deferred deletion.
            QPointer<FormSyokuhinPrint> guard(form);
            if (how == 0)
                form->commandEnd()->click();
            else
                form->close();
            QTRY_VERIFY(!guard);
            QVERIFY(editor.isEnabled());
        }

        // A database error while counting the cards is reported, no preview.
        FormSyokuhinPrint form;
        form.optionZen()->click();
        form.optionSort(0)->click();
        form.optionSel(1)->click();
        // Every statement containing COUNT fails, so counting the cards before the preview errors
        // out. Only the fixed start of the message is compared.
        db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("COUNT")); });
        MessageScript script;
        script.answer(QMessageBox::Ok);
        form.cmdPrint()->click();
        VERIFY_MESSAGES(script);
        QVERIFY(script.shown().first().text.startsWith(QStringLiteral("献立カードの読み込み中にエラーが発生しました。")));
        QCOMPARE(script.shown().first().title, QStringLiteral("印刷エラー"));
        QVERIFY(!report::isLoaded<Rep_KondateCardItiranHyo>());
        db::setFailureInjector({});

        // A failing page list is reported and leaves the list empty.
        db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("献立ｾﾚｸﾀ")); });
        MessageScript script2;
        script2.answer(QMessageBox::Ok);
        FormSyokuhinPrint failing;
        VERIFY_MESSAGES(script2);
        QCOMPARE(failing.listSyokuhinPage()->count(), 0);
        // Empty registrations undo registerCardPrintScreens, so later tests cannot open these
        // screens through the registry.
        registerScreen(screens::FormSyokuhinPrint, {});
        registerScreen(screens::Rep_Recipe, {});
    }

    void cardListWithFoods()
    {
        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        makeFixture();
        auto *rep = report::loaded<Rep_KondateCardItiranHyo>();

        // All pages by card number: a sheet per card page, page 9 (no 献立ｾﾚｸﾀ
        // row) under an empty page name; the card without lines is left out.
        rep->setArguments(cardprint::kTitleByNumber, cardprint::kAllPages, 0);
        auto doc = report::run(*rep);
        QVERIFY(doc);
        QCOMPARE(doc->title, QStringLiteral("献立カード一覧印刷"));
        QCOMPARE(doc->setup.orientation, QPageLayout::Landscape);
        // Three sheets for pages 1, 2 and 9. Card 5 has no lines, so page 2 shows only 白和え.
        QCOMPARE(doc->pages.size(), 3);
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("Field17")), QStringList{QStringLiteral("主菜")});
        QCOMPARE(doc->pages[1].textsOf(QStringLiteral("Field17")), QStringList{QStringLiteral("副菜")});
        QCOMPARE(doc->pages[2].textsOf(QStringLiteral("Field17")), QStringList{QString()});
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("FTitle")), QStringList{QStringLiteral("献立名一覧表（入力順）")});
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("Field21")),
                 (QStringList{QStringLiteral("★肉じゃが"), QStringLiteral("★筑前煮"), QStringLiteral("★鯖の味噌煮")}));
        QCOMPARE(doc->pages[1].textsOf(QStringLiteral("Field21")), QStringList{QStringLiteral("★白和え")});

        // Card 3's five lines: 1-3 across, 4 and 5 below 1 and 2; the total
        // (みそ) and the missing food carry "＊".
        const report::Page &p1 = doc->pages[0];
        // Page 1 holds card 1 (1 line), card 2 (1 line) and card 3 (5 lines), 7 names in all;
        // mid(2) skips the first two cards.
        const auto names = sorted(p1, QStringLiteral("FKondateMei"));
        QCOMPARE(names.size(), 7);
        const auto card3 = names.mid(2);
        QStringList texts;
        for (auto *i : card3)
            texts << i->text;
        // Food 999 has no 食品 row, so its name prints empty.
        QCOMPARE(texts, (QStringList{QStringLiteral("さば"), QStringLiteral("みそ"), QStringLiteral("砂糖"),
                                     QString(), QStringLiteral("しょうが")}));
        QCOMPARE(card3[0]->rect.left(), kLeft + 283);
        QCOMPARE(card3[1]->rect.left(), kLeft + 283 + 5102);
        QCOMPARE(card3[2]->rect.left(), kLeft + 283 + 2 * 5102);
        QCOMPARE(card3[3]->rect.left(), kLeft + 283);
        QCOMPARE(card3[3]->rect.top(), card3[0]->rect.top() + 285);
        QCOMPARE(card3[4]->rect.top(), card3[3]->rect.top());
        QStringList marks;
        // Index 1 is みそ (単総区分 0) and index 3 is the absent food 999; the others are per-person
        // foods with no mark.
        for (auto *i : sorted(p1, QStringLiteral("FSouryou")).mid(2))
            marks << i->text;
        QCOMPARE(marks, (QStringList{QString(), QStringLiteral("＊"), QString(), QStringLiteral("＊"), QString()}));
        QCOMPARE(sorted(p1, QStringLiteral("Field19")).at(3)->text, QStringLiteral("1/2"));
        // One rule under each card, across the whole print width.
        QCOMPARE(p1.itemsNamed(QStringLiteral("Line3")).size(), 3);
        // The ingredient captions head every sheet, over each column.
        for (const report::Page &p : doc->pages)
            QCOMPARE(p.textsOf(QStringLiteral("LCaption3_2")), QStringList{QStringLiteral("食　　品　　名")});

        // Reading order: equal readings (肉じゃが, 筑前煮) by card number.
        rep->setArguments(cardprint::kTitleByReading, 1, 1);
        doc = report::run(*rep);
        QVERIFY(doc);
        QCOMPARE(doc->pages.size(), 1);
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("Field21")),
                 (QStringList{QStringLiteral("★鯖の味噌煮"), QStringLiteral("★肉じゃが"), QStringLiteral("★筑前煮")}));
    }

    void cardListCaptionsRepeatOnLongPages()
    {
        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主菜'), (2, '副菜')"));
        addFood(101, QStringLiteral("さば"), QStringLiteral("切"), true);
        // 40 cards, 30 on page 1 and 10 on page 2, each with four lines, so page 1 runs past one
        // sheet.
        for (int c = 1; c <= 40; ++c) {
            addCard(c, c <= 30 ? 1 : 2, QStringLiteral("献立%1").arg(c), QStringLiteral("ｱ"));
            for (int l = 1; l <= 4; ++l)
                addLine(c, l, 101, QStringLiteral("1"));
        }
        auto *rep = report::loaded<Rep_KondateCardItiranHyo>();
        rep->setArguments(cardprint::kTitleByNumber, cardprint::kAllPages, 0);
        const auto doc = report::run(*rep);
        QVERIFY(doc);
        // Page 1's 30 cards need several sheets; page 2 starts a sheet of its own.
        QVERIFY(doc->pages.size() >= 3);
        int cards = 0;
        for (const report::Page &p : doc->pages) {
            // The column captions must appear exactly once on every sheet, continuation sheets
            // included.
            QCOMPARE(p.itemsNamed(QStringLiteral("LCaption1_1")).size(), 1);
            const QStringList onPage = p.textsOf(QStringLiteral("Field21"));
            // value(0) is empty on a sheet without cards, so this check applies only to the sheet
            // starting with card 31.
            if (onPage.value(0) == QStringLiteral("★献立31"))
                QCOMPARE(cards, 30);   // page 2 starts a sheet of its own
            cards += int(onPage.size());
            // The running count picks the expected page name: sheets holding cards up to 30 belong
            // to 主菜.
            QCOMPARE(p.textsOf(QStringLiteral("Field17")).value(0),
                     cards > 30 ? QStringLiteral("副菜") : QStringLiteral("主菜"));
        }
        QCOMPARE(cards, 40);
    }

    void registeredCardList()
    {
        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '0401'), (2, '副菜')"));
        // Readings run from ｱ99 down to ｱ40, all two-digit, so reading order exactly reverses
        // number order.
        for (int c = 1; c <= 60; ++c)
            addCard(c, 1, QStringLiteral("献立%1").arg(c), QStringLiteral("ｱ%1").arg(100 - c));
        addCard(61, 2, QStringLiteral("白和え"), QStringLiteral("ｼﾗｱｴ"));   // no lines: still listed
        addCard(62, 9, QStringLiteral("番外"), QStringLiteral("ﾊﾞﾝｶﾞｲ"));

        auto *rep = report::loaded<Rep_KondateCardTourokuItiranHyo>();
        rep->setArguments(cardprint::kAllPages, 0);
        auto doc = report::run(*rep);
        QVERIFY(doc);
        QCOMPARE(doc->title, QStringLiteral("献立カード登録一覧表印刷"));
        QCOMPARE(doc->pages.size(), 3);
        // A page name of digits prints as stored.
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("Field17")), QStringList{QStringLiteral("0401")});
        QCOMPARE(doc->pages[2].textsOf(QStringLiteral("Field17")), QStringList{QString()});
        // Names print after three leading spaces.
        QCOMPARE(doc->pages[1].textsOf(QStringLiteral("FKondateMei")), QStringList{QStringLiteral("   白和え")});
        // Down the left column, then down the right one.
        const auto items = doc->pages[0].itemsNamed(QStringLiteral("FKondateMei"));
        QCOMPARE(items.size(), 60);
        QCOMPARE(items[0]->text, QStringLiteral("   献立1"));
        QCOMPARE(items[0]->rect.left(), kLeft);
        QCOMPARE(items[1]->rect.top(), items[0]->rect.top() + 285);
        int left = 0;
        // Counts the leading items in the first column; between 31 and 59 means the column holds
        // more than 30 and the rest moved right.
        while (left < items.size() && items[left]->rect.left() == kLeft)
            ++left;
        QVERIFY(left > 30 && left < 60);
        // The first item of the second column sits one kColumnPitch to the right, on the first
        // row's top, and continues the numbering.
        QCOMPARE(items[left]->rect.left(), kLeft + Rep_KondateCardTourokuItiranHyo::kColumnPitch);
        QCOMPARE(items[left]->rect.top(), items[0]->rect.top());
        QCOMPARE(items[left]->text, QStringLiteral("   献立%1").arg(left + 1));

        // Reading order, one page.
        rep->setArguments(1, 1);
        doc = report::run(*rep);
        QVERIFY(doc);
        QCOMPARE(doc->pages.size(), 1);
        QCOMPARE(doc->pages[0].itemsNamed(QStringLiteral("FKondateMei")).first()->text, QStringLiteral("   献立60"));
    }

    void recipeCard()
    {
        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        makeFixture();
        auto *rep = report::loaded<Rep_Recipe>();

        // Five lines: 1 and 2 side by side, 3 and 4 below, 5 alone at the left;
        // the missing food prints its item and quantity.
        rep->setKondateId(3);
        auto doc = report::run(*rep);
        QVERIFY(doc);
        QCOMPARE(doc->pages.size(), 1);
        const report::Page &p = doc->pages[0];
        QCOMPARE(p.textsOf(QStringLiteral("FKondateYomi")), QStringList{QStringLiteral("ｻﾊﾞﾉﾐｿﾆ")});
        QCOMPARE(p.textsOf(QStringLiteral("FKondateMei")), QStringList{QStringLiteral("鯖の味噌煮")});
        QCOMPARE(p.textsOf(QStringLiteral("FPegeRui")), QStringList{QStringLiteral("主菜")});
        QCOMPARE(p.textsOf(QStringLiteral("FRyoriSetumei")), QStringList{QStringLiteral("味噌で煮る")});
        QCOMPARE(p.textsOf(QStringLiteral("Field2")),
                 (QStringList{QStringLiteral("さば"), QStringLiteral("みそ"), QStringLiteral("砂糖"), QString(),
                              QStringLiteral("しょうが")}));
        // Quantities print for all five lines, including "5" for the absent food.
        QCOMPARE(p.textsOf(QStringLiteral("Field3")),
                 (QStringList{QStringLiteral("1"), QStringLiteral("1/2"), QStringLiteral("3"), QStringLiteral("5"),
                              QStringLiteral("2.5")}));
        const auto f = p.itemsNamed(QStringLiteral("Field2"));
        QCOMPARE(f[0]->rect.left(), kLeft + 283);
        QCOMPARE(f[1]->rect.left(), kLeft + 283 + 5193);
        QCOMPARE(f[1]->rect.top(), f[0]->rect.top());
        QCOMPARE(f[2]->rect.top(), f[0]->rect.top() + 315);
        QCOMPARE(f[4]->rect.left(), f[0]->rect.left());
        QCOMPARE(f[4]->rect.top(), f[0]->rect.top() + 630);
        QCOMPARE(p.textsOf(QStringLiteral("Field5")), QStringList{QStringLiteral("煮る")});
        QCOMPARE(p.textsOf(QStringLiteral("Field6")), QStringList{QStringLiteral("塩分控えめ")});
        // The cooking method comes below the last row of lines.
        QVERIFY(p.itemsNamed(QStringLiteral("Label9")).first()->rect.top() > f[4]->rect.bottom());

        // The temporary directory deletes the PDF when the test function ends.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("recipe.pdf"));
        QVERIFY(report::renderToPdf(*rep, pdf));
        const QString text = pdfText(pdf);
        // Only the start of the materials heading is matched in the extracted text.
        for (const char *s : {"鯖の味噌煮", "主菜", "≪材", "しょうが", "1/2", "調理方法", "煮る", "塩分控えめ"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);

        // No lines: header, explanation, the empty heading, method and notes;
        // a page without 献立ｾﾚｸﾀ row gives an empty page name.
        runFixture(QStringLiteral("UPDATE 献立カード SET Pg = 9 WHERE 献立ID = 5"));
        // Carriage returns split the method into three lines, which the height check below relies
        // on.
        runFixture(QStringLiteral("UPDATE 献立カード SET 調理方法 = ? WHERE 献立ID = 5"),
                   {QStringLiteral("茹でる\r絞る\r和える")});
        rep->setKondateId(5);
        doc = report::run(*rep);
        QVERIFY(doc);
        const report::Page &q = doc->pages[0];
        QCOMPARE(q.textsOf(QStringLiteral("FKondateMei")), QStringList{QStringLiteral("お浸し")});
        QCOMPARE(q.textsOf(QStringLiteral("FPegeRui")), QStringList{QString()});
        QCOMPARE(q.textsOf(QStringLiteral("Label1")), QStringList{QStringLiteral("≪材　　料≫")});
        QCOMPARE(q.textsOf(QStringLiteral("Field2")), QStringList{QString()});
        QCOMPARE(q.textsOf(QStringLiteral("Label10")), QStringList{QStringLiteral("備　　考")});
        // A method of three lines gets the room of three lines; the notes follow it.
        const auto *method = q.itemsNamed(QStringLiteral("Field5")).first();
        // Three lines need at least 3 × 200 = 600 in height, and 備考 must start at or below the
        // method's bottom.
        QVERIFY(method->rect.height() >= 3 * 200);
        QVERIFY(q.itemsNamed(QStringLiteral("Label10")).first()->rect.top() >= method->rect.bottom());

        // Through the registry, as the editor's レシピ印刷 calls it.
        registerCardPrintScreens();
        // The argument is the card id as a qint32; opening the screen leaves a built document on
        // the layout, read back without calling run.
        QVERIFY(openScreen(screens::Rep_Recipe, {qint32(4)}));
        QCOMPARE(report::loaded<Rep_Recipe>()->kondateId(), 4);
        QCOMPARE(report::loaded<Rep_Recipe>()->document()->pages[0].textsOf(QStringLiteral("FKondateMei")),
                 QStringList{QStringLiteral("白和え")});
        // Undoes the registrations made above, as at the end of dialogPageChoiceEditorAndErrors.
        registerScreen(screens::FormSyokuhinPrint, {});
        registerScreen(screens::Rep_Recipe, {});
    }
};

ZENBAKO_TEST_MAIN(TestCardPrint)
#include "tst_cardprint.moc"
