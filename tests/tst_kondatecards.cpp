/*
 * Tests the recipe-card functions of kondatecard and the card editor FormKondateCard. init builds
 * a fresh TestDatabase and installs the strict message hook for every test; cleanup clears the
 * failure injector and drops the database, so no rows carry over. Helpers seed foods, cards, card
 * lines (献立明細) and dish lines (献立内訳). lines() and cardsText() flatten table contents into strings
 * that are compared exactly. Failure injection checks that writes made of several statements leave
 * no partial change, and editor tests answer expected messages through MessageScript.
 */
#include "support/KondateCardControls.h"
#include "support/TestSupport.h"

#include "menu/FoodPickers.h"
#include "menu/FormKondateCard.h"
#include "menu/KondateCards.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

using namespace kondatecard;

namespace {
void foods()
{
    // One classification and food group 11; group 11 is the group the kana and editor tests read.
    runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 分類名, 表示コード) VALUES (1, '野菜類', 1)"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 11, '野菜', 1)"));
    // The doubled quote is SQL escaping, so the stored name is ポン酢's. That name, and the % and _
    // in 100%果汁_A, feed the literal-search rows.
    runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード) VALUES "
                              "(1, 201, 'キャベツ', 'ｷｬﾍﾞﾂ', 11), (2, 202, 'ポン酢''s', 'ﾎﾟﾝｽﾞ', 11), "
                              "(3, 203, '100%果汁_A', 'ｶｼﾞｭｳ', 11), (4, 204, 'にんじん', 'ﾆﾝｼﾞﾝ', 11)"));
}

// The page argument defaults to 1. yomi is a QVariant, so kanaRows can store NULL or an empty
// reading.
void card(int id, const QString &name, const QVariant &yomi, int pg = 1)
{
    runFixture(QStringLiteral("INSERT INTO 献立カード (献立ID, 献立名, 献立よみ, Pg) VALUES (?, ?, ?, ?)"),
               {id, name, yomi, pg});
}

// The quantity is a QVariant, so a NULL quantity or text such as "1/2" can be stored.
void cardLine(int card, int gyo, int kou, int food, const QVariant &suryo)
{
    runFixture(QStringLiteral("INSERT INTO 献立明細 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, ?, ?, ?)"),
               {card, gyo, kou, food, suryo});
}

void dishLine(int dish, int gyo, int kou, int food, const QVariant &suryo)
{
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, ?, ?, ?)"),
               {dish, gyo, kou, food, suryo});
}

// Gives each line as 行:項:食品ID:数量, ordered by 行 and joined by spaces; a NULL quantity shows as "-",
// and no lines give an empty string. The table name is put into the SQL by arg and comes only from
// the fixed names used here.
QString lines(const QString &table, int id)
{
    QStringList out;
    auto q = db::select(QStringLiteral("SELECT 行, 項, 食品ID, 数量 FROM %1 WHERE 献立ID = ? ORDER BY 行").arg(table), {id});
    while (q && q->next())
        out << QStringLiteral("%1:%2:%3:%4")
                   .arg(q->value(0).toInt())
                   .arg(q->value(1).toInt())
                   .arg(q->value(2).toInt())
                   .arg(q->value(3).isNull() ? QStringLiteral("-") : q->value(3).toString());
    return out.join(QLatin1Char(' '));
}

// Gives every card as 献立ID:献立名:Pg, ordered by key, so one comparison covers the whole table.
QString cardsText()
{
    QStringList out;
    auto q = db::select(QStringLiteral("SELECT 献立ID, 献立名, Pg FROM 献立カード ORDER BY 献立ID"));
    while (q && q->next())
        out << QStringLiteral("%1:%2:%3").arg(q->value(0).toInt()).arg(q->value(1).toString()).arg(q->value(2).toInt());
    return out.join(QLatin1Char(' '));
}

// Matches when the statement text contains the needle anywhere.
bool failOn(const QString &sql, const QString &needle) { return sql.contains(needle); }
} // namespace

class TestKondateCards : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Each test gets a new database; cleanup's reset destroys it.
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        installStrictMessageHook();
    }
    void cleanup()
    {
        // Cleared before the database goes away, so an injector from a failed test cannot reach
        // the next one.
        db::setFailureInjector({});
        m_db.reset();
    }

    void kanaRows_data();
    void kanaRows();
    void cardListOrderAndPage();
    void search_data();
    void search();
    void deleteCardAllOrNothing();
    void copyLines();
    void copyLinesFailureChangesNothing();
    void registerAndReplace();
    void registerFailureChangesNothing();
    void longTextsRefused();
    void editorAddBrowseDelete();
    void editorListsFollowKeyboard();
    void editorSavesWithPageRowUnselected();
    void editorWithoutPagesWritesNothing();
    void editorPrints();

private:
    std::unique_ptr<TestDatabase> m_db;
};

// A reading in a row by its first letter, for cards and foods alike.
void TestKondateCards::kanaRows_data()
{
    QTest::addColumn<QVariant>("yomi");
    QTest::addColumn<int>("button"); // the only row that lists it; -1: only すべて
    QTest::newRow("plain ｱ") << QVariant("ｱｼﾞ") << 0;
    QTest::newRow("last of row ｵ") << QVariant("ｵｶﾗ") << 0;
    QTest::newRow("voiced ｶﾞ under カ") << QVariant("ｶﾞﾝﾓ") << 1;
    // Voiced and semi-voiced readings go under their plain row: ﾊﾟ under button 5.
    QTest::newRow("semi-voiced ﾊﾟ under ハ") << QVariant("ﾊﾟﾝ") << 5;
    QTest::newRow("ﾖ under ヤ") << QVariant("ﾖｾ") << 7;
    QTest::newRow("ﾜ") << QVariant("ﾜｶﾒ") << 9;
    // Small kana, ｦ, ﾝ, a full-width reading, an empty reading and a null reading appear under すべて
    // only.
    QTest::newRow("small ｯ") << QVariant("ｯｷ") << -1;
    QTest::newRow("small ｧ") << QVariant("ｧｲ") << -1;
    QTest::newRow("ｦ") << QVariant("ｦﾝ") << -1;
    QTest::newRow("ﾝ") << QVariant("ﾝﾏ") << -1;
    QTest::newRow("full-width カ") << QVariant("カレー") << -1;
    QTest::newRow("empty") << QVariant("") << -1;
    QTest::newRow("null") << QVariant() << -1;
}

void TestKondateCards::kanaRows()
{
    QFETCH(QVariant, yomi);
    QFETCH(int, button);
    card(1, QStringLiteral("料理"), yomi);
    foods();
    // Gives food 201 the same reading as the card, so one condition is checked against both cards
    // and foods.
    runFixture(QStringLiteral("UPDATE 食品 SET 食品よみ = ? WHERE 食品ID = 201"), {yomi});
    const auto &buttons = kanaButtons();
    QCOMPARE(buttons.size(), 11);
    for (int i = 0; i < buttons.size(); ++i) {
        // A reading is expected only under すべて and under its own row button.
        const bool expected = i == 10 || i == button;
        QList<Card> cards;
        QVERIFY(readCards(1, buttons[i].condition, &cards));
        // Reads page 1 with the button's condition; exactly one card must match when expected,
        // none otherwise.
        QVERIFY2((cards.size() == 1) == expected, qPrintable(buttons[i].caption));
        QList<pickers::Food> list;
        // Reads food group 11 with the same condition and looks for food 201 among the results.
        QVERIFY(pickers::readGroupFoods(11, buttons[i].condition, &list));
        const bool listed = std::any_of(list.begin(), list.end(), [](const auto &f) { return f.id == 201; });
        QVERIFY2(listed == expected, qPrintable(buttons[i].caption));
    }
}

void TestKondateCards::cardListOrderAndPage()
{
    card(1, QStringLiteral("煮物"), QStringLiteral("ﾆﾓﾉ"));
    card(2, QStringLiteral("揚げ物"), QStringLiteral("ｱｹﾞﾓﾉ"));
    // Card 3 is on page 2 and is not among page 1's cards.
    card(3, QStringLiteral("別ページ"), QStringLiteral("ｱ"), 2);
    // Card 4 has no name.
    runFixture(QStringLiteral("INSERT INTO 献立カード (献立ID, 献立よみ, Pg) VALUES (4, 'ｲ', 1)"));
    QList<Card> cards;
    QVERIFY(readCards(1, QString(), &cards));
    // Page 1's cards are ordered by reading: ｱｹﾞﾓﾉ (2), ｲ (4), then ﾆﾓﾉ (1).
    QCOMPARE(cards.size(), 3);
    QCOMPARE(cards[0].id, 2);
    QCOMPARE(cards[1].id, 4);
    QCOMPARE(cards[2].id, 1);
    // With the last argument true, the nameless card is left out.
    QVERIFY(readCards(1, QString(), &cards, nullptr, true));
    QCOMPARE(cards.size(), 2); // the menu editor leaves out a card without a name
}

// The search text is a literal substring of a food's name or reading.
void TestKondateCards::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("cards");
    // Card 1 has two lines using food 201, so it is listed once per matching line.
    QTest::newRow("reading fragment, one entry per line") << "ｷｬ" << QList<int>{1, 1};
    // Blanks around the text are trimmed before matching.
    QTest::newRow("name with blanks around") << "  キャベツ " << QList<int>{1, 1};
    QTest::newRow("quote") << "'s" << QList<int>{2};
    // % and _ match only themselves, not as LIKE wildcards.
    QTest::newRow("percent is literal") << "%" << QList<int>{3};
    QTest::newRow("underscore is literal") << "_A" << QList<int>{3};
    QTest::newRow("star is no wildcard") << "*" << QList<int>{};
    QTest::newRow("bracket") << "[ｱ-ﾝ]" << QList<int>{};
    // Text made only of blanks finds nothing.
    QTest::newRow("blank") << "   " << QList<int>{};
}

void TestKondateCards::search()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, cards);
    foods();
    card(1, QStringLiteral("炒め"), QStringLiteral("ｲﾀﾒ"));
    card(2, QStringLiteral("和え物"), QStringLiteral("ｱｴﾓﾉ"));
    card(3, QStringLiteral("ジュース"), QStringLiteral("ｼﾞｭｰｽ"));
    cardLine(1, 1, 1, 201, "50");
    cardLine(1, 2, 1, 201, "10");
    cardLine(2, 1, 1, 202, "5");
    cardLine(3, 1, 1, 203, "100");
    QList<Card> found;
    QVERIFY(searchCards(text, &found));
    QList<int> ids;
    for (const auto &c : found)
        ids << c.id;
    QCOMPARE(ids, cards);
}

void TestKondateCards::deleteCardAllOrNothing()
{
    card(1, QStringLiteral("煮物"), QStringLiteral("ﾆﾓﾉ"));
    cardLine(1, 1, 1, 201, "50");
    // Makes the card delete fail.
    db::setFailureInjector([](const QString &sql) { return failOn(sql, QStringLiteral("DELETE FROM 献立カード")); });
    QVERIFY(!deleteCard(1));
    db::setFailureInjector({});
    // The card's line survives, so no part of the failed delete remained.
    QCOMPARE(lines(QStringLiteral("献立明細"), 1), QStringLiteral("1:1:201:50"));
    QVERIFY(deleteCard(1));
    QCOMPARE(cardsText(), QString());
    // A successful delete removes the card and its lines.
    QCOMPARE(lines(QStringLiteral("献立明細"), 1), QString());
}

void TestKondateCards::copyLines()
{
    card(1, QStringLiteral("煮物"), QStringLiteral("ﾆﾓﾉ"));
    card(2, QStringLiteral("空"), QStringLiteral("ｶﾗ"));
    // Lines are inserted out of order; the one with 行 7 has 項 2 and a NULL quantity.
    cardLine(1, 7, 2, 203, QVariant());
    cardLine(1, 1, 1, 201, "1/2");
    cardLine(1, 3, 1, 202, "10");
    dishLine(50, 1, 1, 204, "30");
    dishLine(50, 2, 1, 204, "40");
    int n = -1;
    // A card without lines copies nothing: the count is 0 and the dish keeps its own two lines.
    QVERIFY(copyCardLinesToDish(2, 50, &n)); // a card without lines leaves the dish's
    QCOMPARE(n, 0);
    QCOMPARE(lines(QStringLiteral("献立内訳"), 50), QStringLiteral("1:1:204:30 2:1:204:40"));
    QVERIFY(copyCardLinesToDish(1, 50, &n));
    QCOMPARE(n, 3);
    // The dish's lines are replaced by the card's, in 行 order, renumbered 1 to 3; 項 and quantities
    // are kept.
    QCOMPARE(lines(QStringLiteral("献立内訳"), 50), QStringLiteral("1:1:201:1/2 2:1:202:10 3:2:203:-"));
    // The card's own lines keep their original numbers.
    QCOMPARE(lines(QStringLiteral("献立明細"), 1), QStringLiteral("1:1:201:1/2 3:1:202:10 7:2:203:-"));
}

void TestKondateCards::copyLinesFailureChangesNothing()
{
    card(1, QStringLiteral("煮物"), QStringLiteral("ﾆﾓﾉ"));
    cardLine(1, 1, 1, 201, "5");
    cardLine(1, 2, 1, 202, "6");
    dishLine(50, 1, 1, 204, "30");
    int inserts = 0;
    db::setFailureInjector([&](const QString &sql) {
        // Only the second dish-line insert fails, so one line has already been copied when the
        // failure comes.
        return sql.startsWith(QStringLiteral("INSERT INTO 献立内訳")) && ++inserts == 2;
    });
    DbError err;
    // A null count pointer is accepted; the error comes back in err.
    QVERIFY(!copyCardLinesToDish(1, 50, nullptr, &err));
    QVERIFY(err.isError());
    // The dish still has only its original line, so neither the delete nor the first copied line
    // remained.
    QCOMPARE(lines(QStringLiteral("献立内訳"), 50), QStringLiteral("1:1:204:30"));
}

void TestKondateCards::registerAndReplace()
{
    dishLine(50, 1, 1, 201, "1/3");
    dishLine(50, 2, 2, 202, QVariant());
    Card texts;
    // The apostrophes check that quotes in the name reach the SQL as data.
    texts.name = QStringLiteral("O'Brien's 煮物");
    texts.yomi = QStringLiteral("ﾆﾓﾉ");
    texts.setumei = QStringLiteral("説明");
    texts.pg = 2;
    int id = 0;
    // No card has the name: the lookup still succeeds, with 0 as the key.
    QVERIFY(findCardByName(texts.name, &id));
    QCOMPARE(id, 0);
    int newId = 0;
    // Replacing card 0 means registering a new card. In an empty table it takes key 1.
    QVERIFY(registerDish(texts, 50, 0, &newId)); // the first card of an empty table
    QCOMPARE(newId, 1);
    card(2, texts.name, QStringLiteral("ﾆﾓﾉ"), 1); // the same name twice
    cardLine(2, 1, 1, 204, "9");
    QVERIFY(findCardByName(texts.name, &id));
    // With two cards of the same name, the lookup gives 1.
    QCOMPARE(id, 1);
    // Replace the one with the highest number: the new card takes it again.
    QVERIFY(registerDish(texts, 50, 2, &newId));
    QCOMPARE(newId, 2);
    QCOMPARE(cardsText(), QStringLiteral("1:O'Brien's 煮物:2 2:O'Brien's 煮物:2"));
    QCOMPARE(lines(QStringLiteral("献立明細"), 2), QStringLiteral("1:1:201:1/3 2:2:202:-"));
    // Lines left under the next number by a new card never saved (no name)
    // do not join the registered card.
    cardLine(3, 1, 1, 204, "9");
    QVERIFY(registerDish(texts, 50, 0, &newId));
    QCOMPARE(newId, 3);
    // The newly registered card 3 has only the dish's lines, not the stray one.
    QCOMPARE(lines(QStringLiteral("献立明細"), 3), QStringLiteral("1:1:201:1/3 2:2:202:-"));
}

void TestKondateCards::registerFailureChangesNothing()
{
    card(1, QStringLiteral("煮物"), QStringLiteral("ﾆﾓﾉ"));
    cardLine(1, 1, 1, 204, "9");
    dishLine(50, 1, 1, 201, "5");
    // Makes the copying of lines into 献立明細 fail while card 1 is being replaced.
    db::setFailureInjector([](const QString &sql) { return failOn(sql, QStringLiteral("INSERT INTO 献立明細")); });
    Card texts;
    texts.name = QStringLiteral("煮物");
    texts.pg = 1;
    int newId = 0;
    DbError err;
    // On failure newId stays 0, and card 1 keeps its name, page and line.
    QVERIFY(!registerDish(texts, 50, 1, &newId, &err));
    QVERIFY(err.isError());
    QCOMPARE(newId, 0);
    QCOMPARE(cardsText(), QStringLiteral("1:煮物:1"));
    QCOMPARE(lines(QStringLiteral("献立明細"), 1), QStringLiteral("1:1:204:9"));
}

void TestKondateCards::longTextsRefused()
{
    // Fifty characters in both the name and the reading are accepted, and checkCardTexts returns
    // an empty string. Fifty-one in either is refused with a message.
    const QString fifty(50, QChar(0x3042));
    QCOMPARE(checkCardTexts(fifty, QString(50, QChar(0xFF71))), QString());
    QVERIFY(!checkCardTexts(fifty + QStringLiteral("あ"), QString()).isEmpty());
    QVERIFY(!checkCardTexts(QString(), QString(51, QChar(0xFF71))).isEmpty());
}

// A card made with 追加 on the chosen page, browsed, kept when its name is
// emptied, deleted after the question.
void TestKondateCards::editorAddBrowseDelete()
{
    runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主菜'), (2, '副菜')"));
    foods();
    card(7, QStringLiteral("和え物"), QStringLiteral("ｱｴﾓﾉ"), 2);
    MessageScript msgs;
    FormKondateCard f;
    // Page 1 has no cards, so the count starts at 0.
    QCOMPARE(KondateCardControls(f).labelCount()->text(), QStringLiteral("0"));
    KondateCardControls(f).listKondatePage()->setCurrentRow(1);
    f.onListKondatePageClick();
    QCOMPARE(KondateCardControls(f).labelID()->text(), QStringLiteral("7"));
    // The new card gets key 8, one past the existing 7.
    f.onCommandTuikaClick();
    QCOMPARE(KondateCardControls(f).labelID()->text(), QStringLiteral("8"));
    KondateCardControls(f).textKondateMei()->setText(QStringLiteral("ｶﾞﾝﾓ煮"));
    KondateCardControls(f).textKondateYomi()->setText(QStringLiteral("ｶﾞﾝﾓﾆ"));
    KondateCardControls(f).textRyori()->setPlainText(QStringLiteral("煮る"));
    // The first save inserts the card, filed under the chosen page 2.
    f.onGridGotFocus(); // the first save inserts the card on page 2
    KondateCardControls(f).listSyokuhinPage()->setCurrentRow(0);
    f.onListSyokuhinPageClick();
    QCOMPARE(KondateCardControls(f).listSyokuhin()->count(), 4);
    // With the quantity cell current, double-clicking a food adds a line to card 8; the check
    // counts its four fields.
    KondateCardControls(f).gridSyokuhinMeisai()->setCurrentCell(0, IngredientGrid::ColSuryo);
    KondateCardControls(f).listSyokuhin()->setCurrentRow(0);
    f.onListSyokuhinDblClick();
    QCOMPARE(lines(QStringLiteral("献立明細"), 8).count(QLatin1Char(':')), 3);
    // A second 追加 ends add mode, and the new card stays saved.
    f.onCommandTuikaClick(); // ends add mode, the card stays shown
    QCOMPARE(cardsText(), QStringLiteral("7:和え物:2 8:ｶﾞﾝﾓ煮:2"));
    QCOMPARE(KondateCardControls(f).labelCount()->text(), QStringLiteral("2"));
    // Button 1 (カ) lists only ｶﾞﾝﾓﾆ, a voiced reading under カ.
    f.onCommandKanaClick(1); // カ
    QCOMPARE(KondateCardControls(f).labelCount()->text(), QStringLiteral("1"));
    QCOMPARE(KondateCardControls(f).textRyori()->toPlainText(), QStringLiteral("煮る"));
    KondateCardControls(f).textKondateMei()->clear();
    msgs.answer(QMessageBox::Ok);
    // A card whose name is emptied is not saved. Being the only listed card, it also brings up
    // データの最後です.
    f.onCommandTugiClick(); // not saved without a name
    QCOMPARE(cardsText(), QStringLiteral("7:和え物:2 8:ｶﾞﾝﾓ煮:2"));
    QCOMPARE(msgs.texts().last(), QStringLiteral("データの最後です"));
    f.onCommandKanaClick(10);
    QCOMPARE(KondateCardControls(f).textKondateMei()->text(), QStringLiteral("和え物"));
    // The first delete is answered No and changes nothing; the second is answered Yes and removes
    // card 7.
    msgs.answer(QMessageBox::No).answer(QMessageBox::Yes);
    f.onCommandDelClick();
    QCOMPARE(cardsText(), QStringLiteral("7:和え物:2 8:ｶﾞﾝﾓ煮:2"));
    f.onCommandDelClick();
    QCOMPARE(msgs.texts().last(), QStringLiteral("｢和え物｣を削除してもよろしいですか？"));
    QCOMPARE(cardsText(), QStringLiteral("8:ｶﾞﾝﾓ煮:2"));
    // After the delete no card key is shown, and one card remains listed.
    QVERIFY(KondateCardControls(f).labelID()->text().isEmpty());
    QCOMPARE(KondateCardControls(f).labelCount()->text(), QStringLiteral("1"));
    VERIFY_MESSAGES(msgs);
}

// A page chosen with the arrow keys lists its own cards, so a card added
// next is filed in the page whose cards are shown; a food group chosen with
// them lists its own foods.
void TestKondateCards::editorListsFollowKeyboard()
{
    runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主菜'), (2, '副菜')"));
    foods();
    card(3, QStringLiteral("煮物"), QStringLiteral("ﾆﾓﾉ"), 1);
    card(7, QStringLiteral("和え物"), QStringLiteral("ｱｴﾓﾉ"), 2);
    FormKondateCard f;
    QCOMPARE(KondateCardControls(f).labelID()->text(), QStringLiteral("3"));
    // Arrow keys change the page without a click handler call; the card list must follow.
    QTest::keyClick(KondateCardControls(f).listKondatePage(), Qt::Key_Down);
    QCOMPARE(KondateCardControls(f).listKondatePage()->currentRow(), 1);
    QCOMPARE(KondateCardControls(f).labelID()->text(), QStringLiteral("7"));
    QCOMPARE(KondateCardControls(f).textKondateMei()->text(), QStringLiteral("和え物"));
    QCOMPARE(KondateCardControls(f).labelCount()->text(), QStringLiteral("1"));
    QTest::keyClick(KondateCardControls(f).listKondatePage(), Qt::Key_Up);
    QCOMPARE(KondateCardControls(f).labelID()->text(), QStringLiteral("3"));
    QListWidget *pages = KondateCardControls(f).listKondatePage();
    // A mouse click on the row selects the page as well.
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(pages->item(1)).center());
    QCOMPARE(pages->currentRow(), 1);
    QCOMPARE(KondateCardControls(f).labelID()->text(), QStringLiteral("7"));

    runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 12, '果物', 2)"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード) VALUES "
                              "(5, 205, 'りんご', 'ﾘﾝｺﾞ', 12)"));
    FormKondateCard g;
    KondateCardControls(g).listSyokuhinPage()->setCurrentRow(0);
    g.onListSyokuhinPageClick();
    QCOMPARE(KondateCardControls(g).listSyokuhin()->count(), 4);
    // The food list also follows an arrow-key change of group: group 12 holds only りんご.
    QTest::keyClick(KondateCardControls(g).listSyokuhinPage(), Qt::Key_Down);
    QCOMPARE(KondateCardControls(g).listSyokuhinPage()->currentRow(), 1);
    QCOMPARE(KondateCardControls(g).listSyokuhin()->count(), 1);
    QCOMPARE(KondateCardControls(g).listSyokuhin()->item(0)->text(), QStringLiteral("りんご"));
    QListWidget *groups = KondateCardControls(g).listSyokuhinPage();
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, groups->visualItemRect(groups->item(0)).center());
    QCOMPARE(KondateCardControls(g).listSyokuhin()->count(), 4);
}

// Ctrl+click takes the highlight off the page row; the page stays the
// list's own, so an edited card is still saved when the user moves on.
void TestKondateCards::editorSavesWithPageRowUnselected()
{
    runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主菜')"));
    card(3, QStringLiteral("煮物"), QStringLiteral("ﾆﾓﾉ"));
    MessageScript msgs;
    FormKondateCard f;
    QListWidget *pages = KondateCardControls(f).listKondatePage();
    // Ctrl+click takes the selection off page row 0, while the card stays shown.
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      pages->visualItemRect(pages->item(0)).center());
    QCOMPARE(KondateCardControls(f).labelID()->text(), QStringLiteral("3"));
    KondateCardControls(f).textKondateMei()->setText(QStringLiteral("煮物改"));
    msgs.answer(QMessageBox::Ok);
    // Moving on saves the edit under page 1 even with no page row selected; the expected message
    // is answered.
    f.onCommandTugiClick();
    QCOMPARE(cardsText(), QStringLiteral("3:煮物改:1"));
    VERIFY_MESSAGES(msgs);
}

void TestKondateCards::editorWithoutPagesWritesNothing()
{
    card(1, QStringLiteral("煮物"), QStringLiteral("ﾆﾓﾉ"));
    MessageScript msgs;
    FormKondateCard f;
    msgs.answer(QMessageBox::Ok);
    // Without pages no cards are listed, even though card 1 exists.
    QCOMPARE(KondateCardControls(f).labelCount()->text(), QStringLiteral("0"));
    // 追加 is refused with a message and add mode stays off.
    f.onCommandTuikaClick();
    QVERIFY(!f.session()->adding());
    QVERIFY(msgs.texts().last().startsWith(QStringLiteral("献立ページが登録されていません")));
    QCOMPARE(cardsText(), QStringLiteral("1:煮物:1"));
    VERIFY_MESSAGES(msgs);
}

// レシピ印刷 saves the card first: a failed save is reported and prints
// nothing; 印刷 opens the list print (of the recipe cards).
void TestKondateCards::editorPrints()
{
    runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主菜')"));
    card(4, QStringLiteral("煮物"), QStringLiteral("ﾆﾓﾉ"));
    QList<QVariantList> opened;
    // Both print screens record their arguments instead of opening anything.
    registerScreen(screens::Rep_Recipe, [&](const QVariantList &args) { opened << args; });
    registerScreen(screens::FormSyokuhinPrint, [&](const QVariantList &args) { opened << args; });
    FormKondateCard f;
    KondateCardControls(f).textKondateMei()->setText(QStringLiteral("煮物改"));
    {
        // Makes the card update fail, so レシピ印刷's save fails first.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE 献立カード")); });
        MessageScript msgs;
        msgs.answer(QMessageBox::Ok);
        f.onCommandResipiClick();
        db::setFailureInjector({});
        VERIFY_MESSAGES(msgs);
        // The save failure is reported under データベースエラー, and the recipe is not opened.
        QCOMPARE(msgs.shown().first().title, QStringLiteral("データベースエラー"));
        QVERIFY(opened.isEmpty());
    }
    f.onCommandResipiClick();
    QCOMPARE(cardsText(), QStringLiteral("4:煮物改:1"));
    QCOMPARE(opened.size(), 1);
    // The recipe print receives the card key as an int: 4.
    QCOMPARE(opened[0].value(0).typeId(), QMetaType::Int);
    QCOMPARE(opened[0].value(0).toInt(), 4);
    f.onCmdPrintClick();
    QCOMPARE(opened.size(), 2);
    // The list print opens with no arguments.
    QCOMPARE(opened[1], QVariantList{});
    registerScreen(screens::Rep_Recipe, {});
    registerScreen(screens::FormSyokuhinPrint, {});
}

QTEST_MAIN(TestKondateCards)
#include "tst_kondatecards.moc"
