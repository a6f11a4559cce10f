/*
 * Qt Test cases that drive the dish editor FormKondate and its card dialog FormKondateCopy against
 * a test database refilled by fixture() before each test. Each test builds the form on that data,
 * acts on it through KondateControls, queues message-box answers with MessageScript and can make
 * chosen SQL fail through db::setFailureInjector. It then reads the tables back through rows() as
 * colon-joined text and compares them with the expected strings. init and cleanup run around each
 * test, so no database or failure rule carries over. The cases cover the card list by page and
 * kana row, search by food, copying a card into a dish, registering a dish as a card and deleting
 * cards.
 */
#include "support/KondateControls.h"
#include "support/TestSupport.h"

#include "menu/FormKondate.h"
#include "menu/FormKondateCopy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QSqlRecord>
#include <QTableWidget>

namespace {
// A meal of one dish "一" (two lines, left out of the menu tables) on the
// first day, foods of one group, and cards on two pages: 野菜炒め with lines
// numbered 1, 3, 7; ガーリック without lines; an unnamed card; をむれつ (ｦ)
// using キャベツ on two lines; 汁 on page 2.
void fixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 50)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食')"));
    // The table is emptied first so the row inserted next is the only one in it.
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '中旬')"));
    runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 分類名, 表示コード) VALUES (1, '野菜類', 1)"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 11, '野菜', 1)"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード) VALUES "
                              "(1, 201, 'キャベツ', 'ｷｬﾍﾞﾂ', 11), (2, 202, 'かぼちゃ', 'ｶﾎﾞﾁｬ', 11), "
                              "(3, 203, 'にんじん', 'ﾆﾝｼﾞﾝ', 11), (4, 204, 'わかめ', 'ﾜｶﾒ', 11)"));
    // The total of 40 is what copyCard expects in the head-count box after a copy, while the dish
    // keeps its own servings of 30.
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
                              "(1, '2026-04-11', 1, 1, 1, 40, '予定')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 順番, 献立印刷) VALUES "
                              "(1, 1, '一', 'ｲﾁ', 30, 1, 1)"));
    // These two lines of dish 1 are what registerDish expects to find copied onto the new card, as
    // "1:1:202:10 2:1:203:20".
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
                              "(1, 1, 1, 202, '10'), (1, 2, 1, 203, '20')"));
    // Two pages; registerWithoutPagesWritesNothing deletes them both before building the form.
    runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主菜'), (2, '汁物')"));
    runFixture(QStringLiteral("INSERT INTO 献立カード (献立ID, 献立名, 献立よみ, 料理の説明, 調理方法, 備考, Pg) VALUES "
                              "(10, '野菜炒め', 'ﾔｻｲｲﾀﾒ', '説明', '炒める', '備考', 1), "
                              "(11, 'ガーリック', 'ｶﾞｰﾘｯｸ', 'にんにく', NULL, NULL, 1), "
                              "(12, NULL, 'ｱ', NULL, NULL, NULL, 1), "
                              "(13, 'をむれつ', 'ｦﾑﾚﾂ', NULL, NULL, NULL, 1), "
                              "(20, '汁', 'ｼﾙ', NULL, NULL, NULL, 2)"));
    runFixture(QStringLiteral("INSERT INTO 献立明細 (献立ID, 行, 項, 食品ID, 数量) VALUES "
                              "(10, 1, 2, 201, '1/2'), (10, 3, 1, 203, NULL), (10, 7, 1, 204, '5'), "
                              "(13, 1, 1, 201, '3'), (13, 2, 1, 201, '4')"));
}

// Collects each item's text in list order, so a whole list can be compared with one QStringList.
QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// A missing entry fails the test with the sought text as message, and QVERIFY2 returns from this
// helper only.
void choose(QListWidget *list, const QString &text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    list->setCurrentItem(found.first());
}

// Runs the query and renders each row as its fields joined by ':', with NULL as '-', and joins the
// rows with spaces. For example, dish 1's lines give "1:1:202:10 2:1:203:20". When db::select
// yields nothing or there are no rows, the result is empty.
QString rows(const QString &sql)
{
    QStringList out;
    auto q = db::select(sql);
    while (q && q->next()) {
        QStringList fields;
        for (int i = 0; i < q->record().count(); ++i)
            fields << (q->value(i).isNull() ? QStringLiteral("-") : q->value(i).toString());
        out << fields.join(QLatin1Char(':'));
    }
    return out.join(QLatin1Char(' '));
}

QString dishes()
{
    // Every column of 給食内訳 that copyCard checks, in key order.
    return rows(QStringLiteral("SELECT 献立ID, 給食ID, 献立名, 献立よみ, 料理の説明, 調理方法, 備考, 食数, 順番, 献立印刷 "
                               "FROM 給食内訳 ORDER BY 献立ID"));
}

QString dishLines(int id)
{
    return rows(QStringLiteral("SELECT 行, 項, 食品ID, 数量 FROM 献立内訳 WHERE 献立ID = %1 ORDER BY 行").arg(id));
}

QString cards()
{
    return rows(QStringLiteral("SELECT 献立ID, 献立名, 献立よみ, 料理の説明, Pg FROM 献立カード ORDER BY 献立ID"));
}

QString cardLines(int id)
{
    return rows(QStringLiteral("SELECT 行, 項, 食品ID, 数量 FROM 献立明細 WHERE 献立ID = %1 ORDER BY 行").arg(id));
}

// The four menu and card tables joined by '|', so one comparison shows that nothing at all was
// written.
QString everything()
{
    return dishes() + QLatin1Char('|') + rows(QStringLiteral("SELECT * FROM 献立内訳 ORDER BY 献立ID, 行")) + QLatin1Char('|')
           + cards() + QLatin1Char('|') + rows(QStringLiteral("SELECT * FROM 献立明細 ORDER BY 献立ID, 行"));
}

// Delivers pending deferred deletions first, so a dialog that deleted itself on closing is really
// destroyed and the QPointer turns null.
bool closedAndGone(QPointer<FormKondateCopy> &dialog)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dialog.isNull();
}
} // namespace

// Each private slot other than init and cleanup is a test case run between those two.
class TestCardPanel : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh database per test, so each case starts from the fixture's rows.
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        fixture();
    }
    void cleanup()
    {
        // The injector is cleared here as well, in case a test stopped before its own reset.
        db::setFailureInjector({});
        m_db.reset();
    }

    void cardListByPageAndKanaRow();
    void searchByFood();
    void tabsNeedASavedDish();
    void copyCard_data();
    void copyCard();
    void copyNeedsAChosenDay();
    void cardCopyButton();
    void registerDish_data();
    void registerDish();
    void registerWithoutPagesWritesNothing();
    void deleteFromDialog();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestCardPanel::cardListByPageAndKanaRow()
{
    FormKondate f(1);
    // Before the pickers are shown, the tab list and the kana buttons are hidden and no kana
    // condition is set.
    QVERIFY(KondateControls(f).tabList()->isHidden() && KondateControls(f).commandKana(0)->isHidden());
    QCOMPARE(KondateControls(f).pickers()->cards()->kanaCondition(), QString());
    // Button 10 starts highlighted. Choosing it again later lifts the row filter, so page 2 then
    // lists 汁.
    QCOMPARE(KondateControls(f).commandKana(10)->palette().color(QPalette::Button), colorFromBgr(0xFFFFC0));
    // The first page, unnamed cards left out, by reading.
    QCOMPARE(texts(KondateControls(f).listKondate()), (QStringList{"ガーリック", "野菜炒め", "をむれつ"}));
    KondateControls(f).pickers()->chooseKana(1); // カ: a voiced first letter stays in its row
    QCOMPARE(texts(KondateControls(f).listKondate()), QStringList{"ガーリック"});
    QCOMPARE(KondateControls(f).commandKana(1)->palette().color(QPalette::Button), colorFromBgr(0xFFFFC0));
    QCOMPARE(KondateControls(f).commandKana(10)->palette().color(QPalette::Button), colorFromBgr(0xC0C0C0));
    KondateControls(f).pickers()->chooseKana(9); // ワ: ｦ is in no row
    QCOMPARE(texts(KondateControls(f).listKondate()), QStringList());
    KondateControls(f).pickers()->chooseKana(10);
    // Row 1 of the page list is the second page, which holds only 汁.
    KondateControls(f).listKondatePage()->setCurrentRow(1);
    QCOMPARE(texts(KondateControls(f).listKondate()), QStringList{"汁"});

    // On the food tab a kana button narrows the foods and leaves the cards.
    KondateControls(f).pickers()->show();
    KondateControls(f).tabList()->setCurrentIndex(1);
    // The first group cell lists the four foods of group 11.
    KondateControls(f).gridSyokuhinGun()->setCurrentCell(0, 0);
    QCOMPARE(KondateControls(f).gridSyokuhin()->rowCount(), 4);
    // Kana button 1 leaves the two foods whose readings begin ｶ or ｷ: かぼちゃ and キャベツ.
    KondateControls(f).pickers()->chooseKana(1);
    QCOMPARE(KondateControls(f).gridSyokuhin()->rowCount(), 2);
    QCOMPARE(KondateControls(f).gridSyokuhin()->item(0, 1)->text(), QStringLiteral("かぼちゃ"));
    // The card list keeps the page-2 result from before the switch.
    QCOMPARE(texts(KondateControls(f).listKondate()), QStringList{"汁"});
    QVERIFY(!KondateControls(f).tabList()->isHidden() && !KondateControls(f).commandKana(10)->isHidden());
    // Hiding the pickers hides the tab list and the kana buttons again.
    KondateControls(f).pickers()->hide();
    QVERIFY(KondateControls(f).tabList()->isHidden() && KondateControls(f).commandKana(10)->isHidden());
}

void TestCardPanel::searchByFood()
{
    FormKondate f(1);
    // Trimmed, once per matching line, by the card's reading; Enter searches.
    KondateControls(f).textSearch()->setText(QStringLiteral("  ｷｬ "));
    QTest::keyClick(KondateControls(f).textSearch(), Qt::Key_Return);
    QCOMPARE(KondateControls(f).textSearch()->text(), QStringLiteral("ｷｬ"));
    // ｷｬ matches キャベツ (food 201), which is on one line of 野菜炒め and two lines of をむれつ, so there are
    // three entries.
    QCOMPARE(texts(KondateControls(f).listSearch()), (QStringList{"野菜炒め", "をむれつ", "をむれつ"}));
    // Blank text does nothing; the results stay.
    KondateControls(f).textSearch()->setText(QStringLiteral("   "));
    // Calls search directly, where the first search used Enter.
    KondateControls(f).pickers()->cards()->search();
    QCOMPARE(KondateControls(f).listSearch()->count(), 3);
    // Nothing found: an empty list and no message.
    KondateControls(f).textSearch()->setText(QStringLiteral("'%"));
    KondateControls(f).pickers()->cards()->search();
    QCOMPARE(KondateControls(f).listSearch()->count(), 0);
}

void TestCardPanel::tabsNeedASavedDish()
{
    FormKondate f(1);
    KondateControls(f).pickers()->show();
    KondateControls(f).tabList()->setCurrentIndex(1);
    // With a saved dish shown, the food tab is accepted.
    QCOMPARE(KondateControls(f).tabList()->currentIndex(), 1);
    KondateControls(f).tabList()->setCurrentIndex(2);
    f.session()->run(KondateCommand::Tuika); // no dish shown
    KondateControls(f).tabList()->setCurrentIndex(1);
    // After Tuika, the food tab is refused and the tabs fall back to tab 0, while tab 2 can still
    // be chosen.
    QCOMPARE(KondateControls(f).tabList()->currentIndex(), 0);
    KondateControls(f).tabList()->setCurrentIndex(2);
    QCOMPARE(KondateControls(f).tabList()->currentIndex(), 2);
}

// The copy into the shown dish or, in add mode, into a new dish: answered
// Yes or No, a card with or without lines, a failing line insert.
void TestCardPanel::copyCard_data()
{
    QTest::addColumn<bool>("addMode");
    QTest::addColumn<QString>("card");
    QTest::addColumn<bool>("fromSearch");
    QTest::addColumn<int>("answer"); // 0: no question expected
    QTest::addColumn<QString>("failOn");
    QTest::addColumn<QString>("dishesAfter"); // "" = unchanged
    QTest::addColumn<QString>("linesAfter");  // of the dish copied into

    // Card 10's lines as they appear in the dish, renumbered 1 to 3 with 項 and 数量 kept. The NULL
    // amount shows as '-'.
    const QString lines10 = QStringLiteral("1:2:201:1/2 2:1:203:- 3:1:204:5");
    QTest::newRow("replace, Yes") << false << "野菜炒め" << false << int(QMessageBox::Yes) << ""
                                  << "1:1:野菜炒め:ﾔｻｲｲﾀﾒ:説明:炒める:備考:30:1:1" << lines10;
    // No leaves the dish table as it was and keeps the dish's own lines.
    QTest::newRow("replace, No") << false << "野菜炒め" << false << int(QMessageBox::No) << "" << ""
                                 << "1:1:202:10 2:1:203:20";
    QTest::newRow("card without lines") << false << "ガーリック" << false << int(QMessageBox::Yes) << ""
                                        << "1:1:ガーリック:ｶﾞｰﾘｯｸ:にんにく:::30:1:1" << "1:1:202:10 2:1:203:20";
    QTest::newRow("from the search") << false << "をむれつ" << true << int(QMessageBox::Yes) << ""
                                     << "1:1:をむれつ:ｦﾑﾚﾂ::::30:1:1" << "1:1:201:3 2:1:201:4";
    // A failing line insert leaves the dish row and its lines as they were, even after Yes.
    QTest::newRow("failure") << false << "野菜炒め" << false << int(QMessageBox::Yes) << "INSERT INTO 献立内訳" << ""
                             << "1:1:202:10 2:1:203:20";
    // Add mode asks nothing. It writes dish 2 with 0 servings, order 2 and print flag 0, and dish
    // 1's NULL texts show as '-'.
    QTest::newRow("add mode") << true << "野菜炒め" << false << 0 << ""
                              << "1:1:一:ｲﾁ:-:-:-:30:1:1 2:1:野菜炒め:ﾔｻｲｲﾀﾒ:説明:炒める:備考:0:2:0" << lines10;
    // When add mode fails, no dish 2 is written and it has no lines.
    QTest::newRow("add mode, failure") << true << "野菜炒め" << false << 0 << "INSERT INTO 献立内訳" << "" << "";
}

void TestCardPanel::copyCard()
{
    QFETCH(bool, addMode);
    QFETCH(QString, card);
    QFETCH(bool, fromSearch);
    QFETCH(int, answer);
    QFETCH(QString, failOn);
    QFETCH(QString, dishesAfter);
    QFETCH(QString, linesAfter);
    FormKondate f(1);
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("一"));
    // Tuika enters add mode before the snapshot, so the copy goes into a new dish.
    if (addMode)
        f.session()->run(KondateCommand::Tuika);
    const QString before = dishes();
    const QString shownBefore = KondateControls(f).labelKondateID()->text() + KondateControls(f).textKondate()->text() + KondateControls(f).textKondateYomi()->text();
    QListWidget *list = KondateControls(f).listKondate();
    if (fromSearch) {
        // Searching ｷｬ puts をむれつ into the search list, which replaces the card list as the source.
        KondateControls(f).textSearch()->setText(QStringLiteral("ｷｬ"));
        KondateControls(f).pickers()->cards()->search();
        list = KondateControls(f).listSearch();
    }
    choose(list, card);
    KondateControls(f).pickers()->show();
    // From here until the reset after the copy, any SQL beginning with failOn fails.
    if (!failOn.isEmpty())
        db::setFailureInjector([failOn](const QString &sql) { return sql.startsWith(failOn); });
    // Answers are used in order: the replace question first, then Ok for the database error box.
    MessageScript script;
    if (answer != 0)
        script.answer(QMessageBox::StandardButton(answer));
    if (!failOn.isEmpty())
        script.answer(QMessageBox::Ok);
    // A search entry is copied by calling CopyKondateCard, and a card-list entry by pressing
    // Return in the list.
    if (fromSearch)
        f.CopyKondateCard(list);
    else
        QTest::keyClick(list, Qt::Key_Return);
    // The injector is reset at once, so the statements that check the outcome run normally.
    db::setFailureInjector({});
    VERIFY_MESSAGES(script);
    if (answer != 0)
        QCOMPARE(script.shown().first().text, QStringLiteral("献立名がすでに登録されています．\n\r献立名と食品を置き換えますか？"));
    if (!failOn.isEmpty())
        QCOMPARE(script.shown().last().title, QStringLiteral("データベースエラー"));

    // An empty dishesAfter means the table must match the snapshot taken before the copy.
    QCOMPARE(dishes(), dishesAfter.isEmpty() ? before : dishesAfter);
    // Add mode writes dish 2; otherwise the copy goes into dish 1.
    const int dish = addMode ? 2 : 1;
    QCOMPARE(dishLines(dish), linesAfter);
    if (dishesAfter.isEmpty()) {
        // Nothing went through: the dish shows as before.
        QCOMPARE(KondateControls(f).labelKondateID()->text() + KondateControls(f).textKondate()->text() + KondateControls(f).textKondateYomi()->text(), shownBefore);
        return;
    }
    // The copy ends on the dish: its key, its texts and the card's lines shown;
    // the servings and the head count are the dish's own.
    QCOMPARE(KondateControls(f).labelKondateID()->text(), QString::number(dish));
    QCOMPARE(KondateControls(f).textKondate()->text(), card);
    QCOMPARE(KondateControls(f).textSosu()->text(), QStringLiteral("40"));
    // The grid shows one line per space-separated expected row; for example, lines10 gives 3.
    QCOMPARE(KondateControls(f).gridSyokuhinMeisai()->lines().size(), linesAfter.split(QLatin1Char(' ')).size());
    QVERIFY(KondateControls(f).tabList()->isHidden());
    if (addMode)
        QCOMPARE(KondateControls(f).labelCnt()->text(), QStringLiteral("2"));
}

// Without a chosen day or a chosen entry nothing is copied.
void TestCardPanel::copyNeedsAChosenDay()
{
    FormKondate f(1);
    const QString before = everything();
    // With no current entry, the copy returns without any message box, since none is scripted for
    // this call.
    KondateControls(f).listKondate()->setCurrentRow(-1);
    f.CopyKondateCard(KondateControls(f).listKondate());
    // "13月40日" is not a valid date, so the next copy, with a card chosen, stops at one date error
    // box.
    KondateControls(f).textdate()->setEditText(QStringLiteral("13月40日"));
    choose(KondateControls(f).listKondate(), QStringLiteral("野菜炒め"));
    MessageScript script;
    script.answer(QMessageBox::Ok);
    f.CopyKondateCard(KondateControls(f).listKondate());
    VERIFY_MESSAGES(script);
    QCOMPARE(script.shown().first().title, QStringLiteral("日付エラー"));
    QCOMPARE(everything(), before);
}

void TestCardPanel::cardCopyButton()
{
    FormKondate f(1);
    // A name but no line, and lines but no name: refused, nothing opens.
    for (bool withLines : {false, true}) {
        if (withLines)
            f.session()->LoadKyusyoku();
        else
            KondateControls(f).gridSyokuhinMeisai()->ClearKondateUtiwake();
        KondateControls(f).textKondate()->setText(withLines ? QString() : QStringLiteral("一"));
        MessageScript script;
        script.answer(QMessageBox::Ok);
        KondateControls(f).run(DishCommandBar::CardCopy);
        VERIFY_MESSAGES(script);
        QCOMPARE(script.shown().first().text, QStringLiteral("献立名と食品名を入力して下さい．"));
        QCOMPARE(script.shown().first().title, QStringLiteral("ｶｰﾄﾞ複写エラー"));
        // The refusal opens no dialog, so the form stays enabled.
        QVERIFY(f.isEnabled());
    }
    // Reloading the dish restores both its name and its lines, so this CardCopy opens the dialog.
    f.session()->LoadKyusyoku();
    KondateControls(f).run(DishCommandBar::CardCopy);
    QPointer<FormKondateCopy> dialog;
    // The dialog is found by scanning the visible top-level widgets for a FormKondateCopy.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<FormKondateCopy *>(w); d && d->isVisible())
            dialog = d;
    QVERIFY(dialog);
    // The editor is disabled while the dialog is open.
    QVERIFY(!f.isEnabled());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("献立カードの登録"));
    QCOMPARE(dialog->textKondate()->text(), QStringLiteral("一"));
    QCOMPARE(dialog->textKondateYomi()->text(), QStringLiteral("ｲﾁ"));
    QCOMPARE(dialog->labelHelp()->text(),
             QStringLiteral("献立カードに登録します．\n\r登録する献立カードを選択して実行して下さい．"));
    // Unlike the editor's list, the dialog's list begins with an empty entry before the page-1
    // names.
    QCOMPARE(texts(dialog->listKondate()), (QStringList{"", "ガーリック", "野菜炒め", "をむれつ"}));
    // Esc in any control closes without a question.
    QTest::keyClick(dialog->listKondate(), Qt::Key_Escape);
    // Closing on Esc deletes the dialog, and the editor is enabled again.
    QVERIFY(closedAndGone(dialog));
    QVERIFY(f.isEnabled());
}

// Registering the shown dish: a new name, a same name answered No or Yes,
// a failing write and a name too long for the card.
void TestCardPanel::registerDish_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("answers"); // scripted boxes in order
    QTest::addColumn<QString>("failOn");
    QTest::addColumn<QString>("cardsAfter"); // "" = unchanged
    QTest::addColumn<bool>("closes");

    // Cards 10 to 12 stay untouched in every row. Card 12's NULL name and description show as '-'.
    const QString others = QStringLiteral("10:野菜炒め:ﾔｻｲｲﾀﾒ:説明:1 11:ガーリック:ｶﾞｰﾘｯｸ:にんにく:1 12:-:ｱ:-:1 ");
    const int ok = QMessageBox::Ok;
    // The new card takes key 21, one above the highest key 20. It takes its reading ｲﾁ from the
    // dish, its description from the screen, and its page from the chosen row.
    QTest::newRow("new name") << "煮物" << 1 << QList<int>{ok} << ""
                              << others + "13:をむれつ:ｦﾑﾚﾂ:-:1 20:汁:ｼﾙ:-:2 21:煮物:ｲﾁ:料理:1" << true;
    QTest::newRow("other page") << "煮物" << 2 << QList<int>{ok} << ""
                                << others + "13:をむれつ:ｦﾑﾚﾂ:-:1 20:汁:ｼﾙ:-:2 21:煮物:ｲﾁ:料理:2" << true;
    QTest::newRow("same name, No") << "をむれつ" << 1 << QList<int>{QMessageBox::No} << "" << "" << false;
    // Yes to the same-name question removes card 20. A card with key 14 on page 1 holds the dish's
    // texts.
    QTest::newRow("same name, Yes") << "汁" << 1 << QList<int>{QMessageBox::Yes, ok} << ""
                                    << others + "13:をむれつ:ｦﾑﾚﾂ:-:1 14:汁:ｲﾁ:料理:1" << true;
    // The failure comes after Yes: no card changes and the dialog stays open.
    QTest::newRow("failure") << "汁" << 1 << QList<int>{QMessageBox::Yes, ok} << "INSERT INTO 献立明細" << "" << false;
    // A name of 51 characters gets one Ok box, writes nothing and leaves the dialog open.
    QTest::newRow("name too long") << QString(51, QChar(u'あ')) << 1 << QList<int>{ok} << "" << "" << false;
}

void TestCardPanel::registerDish()
{
    QFETCH(QString, name);
    QFETCH(int, page);
    QFETCH(QList<int>, answers);
    QFETCH(QString, failOn);
    QFETCH(QString, cardsAfter);
    QFETCH(bool, closes);
    FormKondate f(1);
    // The dish's texts as they stand on the screen, saved or not.
    KondateControls(f).textSetuMei()->setPlainText(QStringLiteral("料理"));
    QPointer<FormKondateCopy> dialog = FormKondateCopy::Show(&f);
    dialog->textKondate()->setText(name);
    // Pages are numbered from 1 and list rows from 0.
    dialog->listKondatePage()->setCurrentRow(page - 1);
    // A card written meanwhile (by another copy of the program) shows in the
    // editor once the dialog is done.
    runFixtureElsewhere(QStringLiteral("INSERT INTO 献立カード (献立ID, 献立名, 献立よみ, Pg) VALUES (5, 'あえもの', 'ｱｴﾓﾉ', 1)"));
    // The snapshot already holds card 5, which is removed from both sides below.
    const QString before = cards();
    if (!failOn.isEmpty())
        db::setFailureInjector([failOn](const QString &sql) { return sql.startsWith(failOn); });
    MessageScript script;
    for (int a : answers)
        script.answer(QMessageBox::StandardButton(a));
    dialog->onCommandExecClick();
    db::setFailureInjector({});
    VERIFY_MESSAGES(script);
    // Card 5 is removed from the result so the expected strings need not list it.
    const QString after = cards().replace(QStringLiteral("5:あえもの:ｱｴﾓﾉ:-:1 "), QString());
    QCOMPARE(after, cardsAfter.isEmpty() ? QString(before).replace(QStringLiteral("5:あえもの:ｱｴﾓﾉ:-:1 "), QString())
                                         : cardsAfter);
    // Only "same name, Yes" has two answers and no failure, and its first box is the question.
    if (answers.size() == 2 && failOn.isEmpty())
        QCOMPARE(script.shown().first().text, QStringLiteral("同名の献立が存在します\n\r続行しますか？"));
    QCOMPARE(closedAndGone(dialog), closes);
    QCOMPARE(f.isEnabled(), closes);
    if (closes) {
        QCOMPARE(script.shown().last().text, QStringLiteral("登録が完了しました．"));
        QCOMPARE(script.shown().last().title, QStringLiteral("カードの複写"));
        // Key 21 comes from the new-name rows, and 14 from the same-name row.
        const int id = cardsAfter.contains(QStringLiteral("21:")) ? 21 : 14;
        // The new card holds dish 1's two lines.
        QCOMPARE(cardLines(id), QStringLiteral("1:1:202:10 2:1:203:20"));
        // Once the dialog has closed, the editor's list holds card 5, which was written after the
        // form was built.
        QVERIFY(texts(KondateControls(f).listKondate()).contains(QStringLiteral("あえもの")));
    } else {
        QVERIFY(!texts(KondateControls(f).listKondate()).contains(QStringLiteral("あえもの")));
        // Card 20 had no lines in the fixture and still has none.
        QCOMPARE(cardLines(20), QString());
        // Deleting the dialog, which is still open, enables the editor again.
        delete dialog;
        QVERIFY(f.isEnabled());
    }
}

void TestCardPanel::registerWithoutPagesWritesNothing()
{
    // The pages are removed before the form is built, so both lists start empty.
    runFixture(QStringLiteral("DELETE FROM 献立ｾﾚｸﾀ"));
    FormKondate f(1);
    QCOMPARE(KondateControls(f).listKondate()->count(), 0);
    QPointer<FormKondateCopy> dialog = FormKondateCopy::Show(&f);
    QCOMPARE(dialog->listKondate()->count(), 0);
    const QString before = everything();
    MessageScript script;
    script.answer(QMessageBox::Ok);
    dialog->onCommandExecClick();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.shown().first().title, QStringLiteral("設定エラー"));
    QCOMPARE(everything(), before);
    // The dialog stays open after the setup error.
    QVERIFY(!closedAndGone(dialog));
    dialog->close();
}

void TestCardPanel::deleteFromDialog()
{
    FormKondate f(1);
    QPointer<FormKondateCopy> dialog = FormKondateCopy::Show(&f);
    // Nothing chosen: no question.
    dialog->listKondate()->setCurrentRow(-1);
    // No message is scripted, since nothing is chosen.
    dialog->onCommandDelClick();
    // No still makes the editor read its list again.
    runFixture(QStringLiteral("INSERT INTO 献立カード (献立ID, 献立名, 献立よみ, Pg) VALUES (5, 'あえもの', 'ｱｴﾓﾉ', 1)"));
    choose(dialog->listKondate(), QStringLiteral("野菜炒め"));
    {
        MessageScript script;
        script.answer(QMessageBox::No);
        dialog->onCommandDelClick();
        VERIFY_MESSAGES(script);
        QCOMPARE(script.shown().first().text, QStringLiteral("野菜炒めを削除しますか？"));
        QCOMPARE(script.shown().first().title, QStringLiteral("献立の削除"));
    }
    // あえもの now shows in the editor, although No was answered.
    QCOMPARE(texts(KondateControls(f).listKondate()), (QStringList{"あえもの", "ガーリック", "野菜炒め", "をむれつ"}));
    // Yes, with the card's lines failing: nothing goes.
    choose(dialog->listKondate(), QStringLiteral("野菜炒め"));
    {
        // The card delete fails. Yes is answered first, then Ok for the error box.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("DELETE FROM 献立カード")); });
        MessageScript script;
        script.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
        dialog->onCommandDelClick();
        db::setFailureInjector({});
        VERIFY_MESSAGES(script);
    }
    // Card 10's lines are all still there after the failed delete.
    QCOMPARE(cardLines(10), QStringLiteral("1:2:201:1/2 3:1:203:- 7:1:204:5"));
    choose(dialog->listKondate(), QStringLiteral("野菜炒め"));
    {
        MessageScript script;
        script.answer(QMessageBox::Yes);
        dialog->onCommandDelClick();
        VERIFY_MESSAGES(script);
    }
    QCOMPARE(cardLines(10), QString());
    // The dialog's list keeps its leading empty entry.
    QCOMPARE(texts(dialog->listKondate()), (QStringList{"", "あえもの", "ガーリック", "をむれつ"}));
    QCOMPARE(texts(KondateControls(f).listKondate()), (QStringList{"あえもの", "ガーリック", "をむれつ"}));
    // The editor stays disabled until the dialog is closed.
    QVERIFY(!f.isEnabled());
    dialog->close();
    QVERIFY(f.isEnabled());
}

ZENBAKO_TEST_MAIN(TestCardPanel)
#include "tst_cardpanel.moc"
