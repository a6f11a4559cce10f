// The food list: reading order, cell formats, the grid header, the tree of
// classes and groups, and the screen's fill, sort and return to its opener.

#include "support/FoodListControls.h"
#include "support/KondateControls.h"
#include "support/TestSupport.h"

#include "masters/FoodEditing.h"
#include "masters/FoodGridColumns.h"
#include "masters/FoodGridHeader.h"
#include "masters/FoodGridModel.h"
#include "masters/FoodGridView.h"
#include "masters/FoodListFill.h"
#include "masters/FoodListNotifier.h"
#include "masters/FoodTree.h"
#include "masters/FormSyokuhin.h"
#include "masters/FormSyokuhinList11.h"
#include "masters/RegisterScreens.h"
#include "menu/FormKondate.h"
#include "menu/IngredientGrid.h"

#include "db/Database.h"
#include "db/JapaneseCollation.h"
#include "ui/Screens.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Adds one row to 食品分類: the ID, the display order code that sets where the class sits in the tree,
// and the name. A failed QVERIFY inside this helper returns only from the helper, so the calling
// test is marked failed but keeps running.
void addClass(int id, int order, const QString &name)
{
    QVERIFY(db::exec(QStringLiteral("INSERT INTO 食品分類 (分類ID, 表示コード, 分類名) VALUES (?, ?, ?)"),
                     {id, order, name}));
}

// Adds a group under the class whose 分類ID is classId; order fills 順, which sets the groups' order
// in the tree. A classId with no matching class is allowed here, and the tree test relies on that.
void addGroup(int classId, int code, const QString &name, int order)
{
    QVERIFY(db::exec(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (?, ?, ?, ?)"),
                     {classId, code, name, order}));
}

// The code is a QVariant so that a null QVariant() can leave 食品ID empty, which is a food that
// still waits for its code. recordNo fills 食品番号, the value that rowOfRecord searches for.
void addFood(int recordNo, const QVariant &code, const QString &name, const QString &reading, int group)
{
    QVERIFY(db::exec(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード) VALUES (?, ?, ?, ?, ?)"),
                     {recordNo, code, name, reading, group}));
}

// Reads one column's displayed text from top to bottom, so a QCOMPARE against a list checks both
// the values and the row order.
QStringList column(FormSyokuhinList11 *form, int col)
{
    QStringList out;
    for (int r = 0; r < form->foodRowCount(); ++r)
        out << form->cellText(r, col);
    return out;
}

// Visits every item in the tree in order, not only the visible ones, and matches the key held in
// column 0's Qt::UserRole, such as "G130" or "S1". Returns the first match, or nullptr when no
// node has that key.
QTreeWidgetItem *nodeOf(QTreeWidget *tree, const QString &key)
{
    QTreeWidgetItemIterator it(tree);
    while (*it) {
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
        ++it;
    }
    return nullptr;
}

// ---- gestures on the open list ---------------------------------------------

void clickNode(QTreeWidget *tree, const QString &key)
{
    // A missing node fails the test and prints the key, instead of clicking at a null item's rect.
    QTreeWidgetItem *item = nodeOf(tree, key);
    QVERIFY2(item, qPrintable(key));
    // Scrolls first so that the centre of the item's rect lies inside the viewport and the click
    // lands on the item.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QCoreApplication::processEvents(); // as between two clicks of a user
}

void clickCell(QTableView *grid, int row, int column)
{
    // Scrolling first puts the cell in the viewport, so the click point at the cell's centre hits
    // that cell.
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

// Each key goes to the widget that has the focus when it is pressed: the
// grid's first key opens the cell editor, the next ones go into it.
void typeKeys(const QString &text)
{
    // The focus widget is read again for each character, because the first key can move the focus
    // into a cell editor.
    for (const QChar c : text) {
        QWidget *w = QApplication::focusWidget();
        QVERIFY(w);
        // Digits are sent with their own key codes, so the grid sees a real Key_0 to Key_9 press.
        // Any other character, such as 米, is sent as Key_unknown carrying only its text.
        const Qt::Key key = c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
    }
}

void pressKey(Qt::Key key)
{
    // The key goes to whatever widget has the focus, so the same key acts on the tree after
    // clickNode and on the grid after clickCell.
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, key);
}

// Record numbers are shown as plain integers ("17" for 17), so comparing against QString::number
// finds the row. Returns -1 when no row holds the record.
int rowOfRecord(FormSyokuhinList11 *form, int recordNo)
{
    for (int r = 0; r < form->foodRowCount(); ++r)
        if (form->cellText(r, foodgrid::kColRecordNo) == QString::number(recordNo))
            return r;
    return -1;
}

// 穀類 > 米 (精白米, code 100) and 乳類 > 牛乳 (普通牛乳, code 200, VD 7);
// with a food without its code, the first of 牛乳 by its reading, when asked.
// A main window's area, active; open() opens the list there, on no group.
struct FoodListArea {
    // The third food has no 食品ID and is in group 130. Its reading ｱ sorts ahead of ｷﾞｭｳﾆｭｳ, which
    // puts it first in 牛乳, so the list starts on a food without a code.
    explicit FoodListArea(bool firstWithoutCode = false)
    {
        runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 表示コード, 分類名) VALUES (1, 1, '穀類'), (13, 2, '乳類')"));
        runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 10, '米', 1), (13, 130, '牛乳', 2)"));
        runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード, VD) VALUES "
                                  "(1, 100, '精白米', 'ｾｲﾊｸﾏｲ', 10, 0), (2, 200, '普通牛乳', 'ｷﾞｭｳﾆｭｳ', 130, 7)"));
        if (firstWithoutCode)
            runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品名, 食品よみ, 群コード) VALUES (3, '新しい食品', 'ｱ', 130)"));
        // Closing the list opens its opener screen, and caller 0 leads to FormMenu. The empty
        // handler lets that close go ahead without a real menu.
        registerScreen(QStringLiteral("FormMenu"), [](const QVariantList &) {});
        // Screens opened after this call become sub-windows of this area. The destructor clears it
        // again so that later tests do not use an area that has been destroyed.
        setMainMdiArea(&area);
        area.resize(1200, 760);
        area.show();
        // Clicks and key events go to the focus widget, which needs an active window;
        // qWaitForWindowActive in the tests waits for this.
        QApplication::setActiveWindow(&area);
    }
    ~FoodListArea() { setMainMdiArea(nullptr); }

    void open()
    {
        // Opens with caller 0. sub is null if the form was not put into an MDI sub-window, and the
        // tests check that before they close it.
        form = FormSyokuhinList11::showScreen(0);
        sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    }

    QMdiArea area;
    FormSyokuhinList11 *form = nullptr;
    QMdiSubWindow *sub = nullptr;
};

} // namespace

class TestFoodList : public QObject {
    Q_OBJECT
private slots:
    // ---- reading order -------------------------------------------------
    void readingOrder_data()
    {
        // Each row holds two readings, and before must sort strictly ahead of after. For example,
        // in ｶﾂｵ against ｶｯﾊﾟ the small ｯ counts as ﾂ, so the first difference is ｵ against ﾊﾟ and
        // ｵ comes first.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("small kana with its large form") << QStringLiteral("ｱ") << QStringLiteral("ｨ");
        QTest::newRow("small before large when equal") << QStringLiteral("ｧ") << QStringLiteral("ｱ");
        QTest::newRow("small tsu as tsu") << QStringLiteral("ｶﾂｵ") << QStringLiteral("ｶｯﾊﾟ");
        QTest::newRow("voiced after unvoiced") << QStringLiteral("ｶ") << QStringLiteral("ｶﾞ");
        QTest::newRow("voiced before next base") << QStringLiteral("ｶﾞ") << QStringLiteral("ｷ");
        QTest::newRow("voiced before n") << QStringLiteral("ｶﾞﾑ") << QStringLiteral("ｶﾝﾃﾝ");
        // Letters are compared before voicing: ｶﾞｱ against ｶｲ reduces to ｶｱ against ｶｲ, and ｱ < ｲ
        // decides, so the voicing mark on ｶﾞ plays no part.
        QTest::newRow("voicing is weaker than letters") << QStringLiteral("ｶﾞｱ") << QStringLiteral("ｶｲ");
        QTest::newRow("semi-voiced after voiced") << QStringLiteral("ﾊﾞ") << QStringLiteral("ﾊﾟ");
        QTest::newRow("semi-voiced before next base") << QStringLiteral("ﾊﾟ") << QStringLiteral("ﾋ");
        QTest::newRow("wo after wa") << QStringLiteral("ﾜ") << QStringLiteral("ｦ");
        QTest::newRow("wo after a") << QStringLiteral("ｱ") << QStringLiteral("ｦ");
        QTest::newRow("n last") << QStringLiteral("ｦ") << QStringLiteral("ﾝ");
        QTest::newRow("n after wa wa") << QStringLiteral("ﾜﾜ") << QStringLiteral("ﾝ");
        // ｹｰｷ is read as ｹｲｷ, so ｹｲ is a prefix of it and the shorter reading comes first. In the
        // next row, ｶｱ and ｶｰ tie on letters, and the plain vowel comes ahead of the long mark.
        QTest::newRow("long mark is the vowel") << QStringLiteral("ｹｲ") << QStringLiteral("ｹｰｷ");
        QTest::newRow("long mark after the vowel itself") << QStringLiteral("ｶｱ") << QStringLiteral("ｶｰ");
        QTest::newRow("hiragana as katakana") << QStringLiteral("あい") << QStringLiteral("ｱｳ");
        QTest::newRow("full-width katakana as half-width") << QStringLiteral("カキ") << QStringLiteral("ｶｸ");
        QTest::newRow("full-width voiced as half-width") << QStringLiteral("ガム") << QStringLiteral("ｶﾝ");
        QTest::newRow("digits before kana") << QStringLiteral("1") << QStringLiteral("ｱ");
        QTest::newRow("letters before kana") << QStringLiteral("Z") << QStringLiteral("ｱ");
        QTest::newRow("kana before kanji") << QStringLiteral("ﾝ") << QStringLiteral("亜");
        QTest::newRow("full-width digit as digit") << QStringLiteral("１") << QStringLiteral("2");
        QTest::newRow("shorter first") << QStringLiteral("ｶ") << QStringLiteral("ｶｱ");
        // A null QString is the empty reading, and it sorts ahead of any non-empty reading.
        QTest::newRow("empty first") << QString() << QStringLiteral("ｱ");
    }
    void readingOrder()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        // Checks both directions so that the comparison is antisymmetric, not just negative for
        // one order.
        QVERIFY(japaneseCompare(before, after) < 0);
        QVERIFY(japaneseCompare(after, before) > 0);
        const QByteArray a = before.toUtf8();
        const QByteArray b = after.toUtf8();
        // The UTF-8 entry point takes byte lengths, and it must agree with the QString comparison
        // for the same pair.
        QVERIFY(japaneseCompareUtf8(a.constData(), int(a.size()), b.constData(), int(b.size())) < 0);
        // Equal strings must compare as 0; otherwise a sort would not keep duplicate readings
        // together.
        QCOMPARE(japaneseCompare(after, after), 0);
    }

    void databaseSortsByReading()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        QVERIFY(db::exec(QStringLiteral("CREATE TABLE yomi (t TEXT)")));
        const QStringList expected{QStringLiteral("ｱｼﾞ"), QStringLiteral("ｲﾜｼ"), QStringLiteral("ｶﾞﾑ"),
                                   QStringLiteral("ｶﾝﾃﾝ"), QStringLiteral("ｼｮｳ"), QStringLiteral("ｼﾖｳ"),
                                   QStringLiteral("ﾊﾞﾀｰ"), QStringLiteral("ﾊﾟﾝ"), QStringLiteral("ﾜｶﾒ"),
                                   QStringLiteral("ｦ"), QStringLiteral("ﾝ")};
        // Inserts the rows in reverse, so the expected order can only come from ORDER BY and not
        // from insertion order.
        for (int i = expected.size() - 1; i >= 0; --i)
            QVERIFY(db::exec(QStringLiteral("INSERT INTO yomi VALUES (?)"), {expected.at(i)}));
        // The collation named JAPANESE must already be registered on the connection, or this query
        // fails.
        auto q = db::select(QStringLiteral("SELECT t FROM yomi ORDER BY t COLLATE JAPANESE"));
        QVERIFY(q);
        QStringList got;
        while (q->next())
            got << q->value(0).toString();
        QCOMPARE(got, expected);
    }

    // ---- columns, formats, header ----------------------------------------
    void columnTable_data()
    {
        // Each row gives the column index, the three header row texts, the database field shown in
        // that column, the width in twips, and whether the column is highlighted as a legend
        // column.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("h0");
        QTest::addColumn<QString>("h1");
        QTest::addColumn<QString>("h2");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("legend");
        auto addHeader = [](int col, const char *h0, const char *h1, const char *h2, const char *field,
                            int width, bool legend) {
            QTest::addRow("column %d", col) << col << QString::fromUtf8(h0) << QString::fromUtf8(h1)
                                            << QString::fromUtf8(h2) << QString::fromUtf8(field)
                                            << width << legend;
        };
        addHeader(0, "食品番号", "食品番号", "食品番号", "食品番号", 0, false);
        addHeader(1, " ", " ", " ", "", 280, false);
        addHeader(2, "食品番号", "食品番号", "食品番号", "食品ID", 840, false);
        addHeader(3, "食　品　名", "食　品　名", "食　品　名", "食品名", 3560, false);
        addHeader(4, "廃棄率", "廃棄率", "（％）", "廃棄率", 750, true);
        addHeader(5, "ｴﾈﾙｷﾞｰ", "ｋｃａｌ", "ｋｃａｌ", "熱量", 750, true);
        addHeader(6, "ｴﾈﾙｷﾞｰ", "ｋＪ", "ｋＪ", "熱量kJ", 750, false);
        addHeader(7, "水分", "水分", "（ｇ）", "水分", 750, true);
        addHeader(8, "蛋白質", "動物性", "（ｇ）", "動物性蛋白", 750, true);
        addHeader(9, "蛋白質", "植物性", "（ｇ）", "植物性蛋白", 750, true);
        addHeader(10, "脂質", "脂質", "（ｇ）", "脂質", 750, true);
        addHeader(11, "炭水化物", "炭水化物", "（ｇ）", "糖質", 860, true);
        addHeader(12, "灰分", "灰分", "（ｇ）", "灰分", 750, false);
        addHeader(13, "無　　機　　質", "ﾅﾄﾘｳﾑ", "(mg)", "ﾅﾄﾘｳﾑ", 750, true);
        addHeader(14, "無　　機　　質", "ｶﾘｳﾑ", "(mg)", "ｶﾘｳﾑ", 750, true);
        addHeader(15, "無　　機　　質", "ｶﾙｼｳﾑ", "(mg)", "ｶﾙｼｳﾑ", 750, true);
        addHeader(16, "無　　機　　質", "ﾏｸﾞﾈｼｳﾑ", "(mg)", "マグネシウム", 850, false);
        addHeader(17, "無　　機　　質", "ﾘﾝ", "(mg)", "リン", 750, false);
        addHeader(18, "無　　機　　質", "鉄", "(mg)", "鉄", 750, true);
        addHeader(19, "無　　機　　質", "亜鉛", "(mg)", "亜鉛", 750, false);
        addHeader(20, "無　　機　　質", "銅", "(mg)", "銅", 750, false);
        addHeader(21, "ﾋﾞﾀﾐﾝA", "ﾚﾁﾉｰﾙ", "（μｇ）", "VAレチノール", 750, false);
        addHeader(22, "ﾋﾞﾀﾐﾝA", "ｶﾛﾃﾝ", "（μｇ）", "VAカロテン", 750, false);
        addHeader(23, "ﾋﾞﾀﾐﾝA", "ﾚﾁﾉｰﾙ当量", "（μｇ）", "VA効力", 1095, true);
        addHeader(24, "ﾋﾞﾀﾐﾝD", "ﾋﾞﾀﾐﾝD", "（μｇ）", "VD", 750, true);
        addHeader(25, "ﾋﾞﾀﾐﾝE", "ﾋﾞﾀﾐﾝE", "（ｍｇ）", "VE", 750, false);
        addHeader(26, "ﾋﾞﾀﾐﾝK", "ﾋﾞﾀﾐﾝK", "（μｇ）", "VK", 750, false);
        addHeader(27, "ﾋﾞﾀﾐﾝB1", "ﾋﾞﾀﾐﾝB1", "（ｍｇ）", "VB1", 750, true);
        addHeader(28, "ﾋﾞﾀﾐﾝB2", "ﾋﾞﾀﾐﾝB2", "（ｍｇ）", "VB2", 750, true);
        addHeader(29, "ﾅｲｱｼﾝ", "ﾅｲｱｼﾝ", "（ｍｇ）", "Vナイアシン", 750, false);
        addHeader(30, "ﾋﾞﾀﾐﾝB6", "ﾋﾞﾀﾐﾝB6", "（ｍｇ）", "VB6", 750, false);
        addHeader(31, "ﾋﾞﾀﾐﾝB12", "ﾋﾞﾀﾐﾝB12", "（μｇ）", "VB12", 860, false);
        addHeader(32, "葉酸", "葉酸", "（μｇ）", "V葉酸", 750, false);
        addHeader(33, "ﾊﾟﾝﾄﾃﾝ酸", "ﾊﾟﾝﾄﾃﾝ酸", "（ｍｇ）", "Vパントテン酸", 850, false);
        addHeader(34, "ﾋﾞﾀﾐﾝC", "ﾋﾞﾀﾐﾝC", "（ｍｇ）", "VC", 750, true);
        addHeader(35, "脂　　肪　　酸", "飽和", "（ｇ）", "飽和", 750, false);
        addHeader(36, "脂　　肪　　酸", "一価不飽和", "（ｇ）", "一価不飽和", 1125, false);
        addHeader(37, "脂　　肪　　酸", "多価不飽和", "（ｇ）", "多価不飽和", 1125, false);
        addHeader(38, "ｺﾚｽﾃﾛｰﾙ", "ｺﾚｽﾃﾛｰﾙ", "（ｍｇ）", "コレステロール", 850, false);
        addHeader(39, "食　　物　　繊　　維", "水溶性", "（ｇ）", "繊維水溶性", 750, false);
        addHeader(40, "食　　物　　繊　　維", "不溶性", "（ｇ）", "繊維不溶性", 750, false);
        addHeader(41, "食　　物　　繊　　維", "総量", "（ｇ）", "繊維", 750, false);
        addHeader(42, "食塩相当量", "食塩相当量", "（ｇ）", "食塩相当量", 1170, false);
        addHeader(43, "", "", "", "重量変化率", 0, false);
        addHeader(44, "登録年月日", "登録年月日", "登録年月日", "登録年月日", 1170, false);
    }
    void columnTable()
    {
        QFETCH(int, col);
        QFETCH(QString, h0);
        QFETCH(QString, h1);
        QFETCH(QString, h2);
        QFETCH(QString, field);
        QFETCH(int, width);
        QFETCH(bool, legend);
        // size_t is needed because columns() is indexed with an unsigned type here.
        const foodgrid::Column &c = foodgrid::columns()[size_t(col)];
        QCOMPARE(c.header[0], h0);
        QCOMPARE(c.header[1], h1);
        QCOMPARE(c.header[2], h2);
        // GridFieldName() and highlightedColumns() are separate lists from columns(), and these
        // checks keep all three in step for every column.
        QCOMPARE(foodgrid::GridFieldName().at(col), field);
        QCOMPARE(c.widthTwips, width);
        QCOMPARE(c.highlighted, legend);
        QCOMPARE(foodgrid::highlightedColumns().contains(col), legend);
    }

    void cellFormatOfEachColumn_data()
    {
        // format names the display rule: "text" shows the value as it is, "000000" pads to six
        // digits, "0.0" and "0.00" fix the decimals, "yyyy/mm/dd" rewrites a date, and "" means
        // the cell always stays empty.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("legend");
        auto addFormat = [](int col, const char *format, bool legend) {
            QTest::addRow("column %d", col) << col << QString::fromUtf8(format) << legend;
        };
        addFormat(0, "text", false);
        addFormat(1, "", false);
        addFormat(2, "000000", false);
        addFormat(3, "text", false);
        addFormat(4, "text", true);
        addFormat(5, "text", true);
        addFormat(6, "text", false);
        addFormat(7, "0.0", true);
        addFormat(8, "0.0", true);
        addFormat(9, "0.0", true);
        addFormat(10, "0.0", true);
        addFormat(11, "0.0", true);
        addFormat(12, "0.0", false);
        addFormat(13, "text", true);
        addFormat(14, "text", true);
        addFormat(15, "text", true);
        addFormat(16, "text", false);
        addFormat(17, "text", false);
        addFormat(18, "0.0", true);
        addFormat(19, "0.0", false);
        addFormat(20, "0.00", false);
        addFormat(21, "text", false);
        addFormat(22, "text", false);
        addFormat(23, "text", true);
        addFormat(24, "text", true);
        addFormat(25, "0.0", false);
        addFormat(26, "text", false);
        addFormat(27, "0.00", true);
        addFormat(28, "0.00", true);
        addFormat(29, "text", false);
        addFormat(30, "0.00", false);
        addFormat(31, "0.0", false);
        addFormat(32, "text", false);
        addFormat(33, "0.00", false);
        addFormat(34, "text", true);
        addFormat(35, "0.00", false);
        addFormat(36, "0.00", false);
        addFormat(37, "0.00", false);
        addFormat(38, "text", false);
        addFormat(39, "0.0", false);
        addFormat(40, "0.0", false);
        addFormat(41, "0.0", false);
        addFormat(42, "0.0", false);
        addFormat(43, "", false);
        addFormat(44, "yyyy/mm/dd", false);
    }
    void cellFormatOfEachColumn()
    {
        QFETCH(int, col);
        QFETCH(QString, format);
        // A probe value that tells the formats apart.
        const foodgrid::Column &c = foodgrid::columns()[size_t(col)];
        // 12.25 separates the formats: "0.0" gives 12.3, "0.00" gives 12.25, and "text" keeps
        // 12.25. Integer columns use 12, so "000000" gives 000012.
        QVariant probe = 12.25;
        if (c.kind == foodgrid::ValueKind::Integer)
            probe = 12;
        else if (c.kind == foodgrid::ValueKind::Text)
            probe = QStringLiteral("12.25");
        else if (c.kind == foodgrid::ValueKind::Date)
            probe = QStringLiteral("2004-03-05");
        QString expected;
        // Under "text", an Integer column shows 12 with no decimals, and any other column shows
        // 12.25 unchanged.
        if (format == QLatin1String("text"))
            expected = c.kind == foodgrid::ValueKind::Integer ? QStringLiteral("12") : QStringLiteral("12.25");
        else if (format == QLatin1String("000000"))
            expected = QStringLiteral("000012");
        else if (format == QLatin1String("0.0"))
            expected = QStringLiteral("12.3");
        else if (format == QLatin1String("0.00"))
            expected = QStringLiteral("12.25");
        else if (format == QLatin1String("yyyy/mm/dd"))
            expected = QStringLiteral("2004/03/05");
        else
            probe = 1; // columns left empty
        // For the "" formats, expected stays empty while the probe is 1, so columns 1 and 43 must
        // show nothing even when they hold a value.
        QCOMPARE(foodgrid::cellText(col, probe), expected);
        // Null must give an empty cell in every column, including the zero-padded code, where it
        // must not give 000000.
        QCOMPARE(foodgrid::cellText(col, QVariant()), QString()); // Null: empty cell
    }

    void cellText_data()
    {
        // Worked cases: the code pads to six digits but never cuts a longer one (1234567 stays
        // whole), halves round up (0.125 to 0.13), and the float 0.1 shows as 0.1, not as its
        // longer double expansion.
        QTest::addColumn<int>("col");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("code 42") << 2 << QVariant(42) << QStringLiteral("000042");
        QTest::newRow("seven-digit code") << 2 << QVariant(1234567) << QStringLiteral("1234567");
        QTest::newRow("code 0") << 2 << QVariant(0) << QStringLiteral("000000");
        QTest::newRow("water 12.25") << 7 << QVariant(12.25) << QStringLiteral("12.3");
        QTest::newRow("water 0") << 7 << QVariant(0.0) << QStringLiteral("0.0");
        QTest::newRow("water 5") << 7 << QVariant(5.0) << QStringLiteral("5.0");
        QTest::newRow("copper 0.125") << 20 << QVariant(0.125) << QStringLiteral("0.13");
        QTest::newRow("copper 0") << 20 << QVariant(0.0) << QStringLiteral("0.00");
        QTest::newRow("energy 120") << 5 << QVariant(120) << QStringLiteral("120");
        QTest::newRow("energy 0") << 5 << QVariant(0) << QStringLiteral("0");
        QTest::newRow("niacin as single") << 29 << QVariant(double(float(0.1))) << QStringLiteral("0.1");
        // Unformatted decimals show up to seven significant digits (1.2345678 becomes 1.234568),
        // and 210.0 shows without a trailing .0.
        QTest::newRow("niacin seven digits") << 29 << QVariant(1.2345678) << QStringLiteral("1.234568");
        QTest::newRow("cholesterol whole") << 38 << QVariant(210.0) << QStringLiteral("210");
        QTest::newRow("date") << 44 << QVariant(QStringLiteral("2004-03-05")) << QStringLiteral("2004/03/05");
        QTest::newRow("name") << 3 << QVariant(QStringLiteral("こめ")) << QStringLiteral("こめ");
        QTest::newRow("record number") << 0 << QVariant(17) << QStringLiteral("17");
        QTest::newRow("column 43 stays empty") << 43 << QVariant(5) << QString();
    }
    void cellText()
    {
        QFETCH(int, col);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(foodgrid::cellText(col, value), expected);
    }

    void headerMerges_data()
    {
        // A block is an inclusive range of header rows and columns with one text. Equal texts
        // merge across neighbouring columns in a row, as with ｴﾈﾙｷﾞｰ over columns 5 and 6, and
        // down a column, as with ｋｃａｌ over rows 1 and 2.
        QTest::addColumn<int>("row0");
        QTest::addColumn<int>("row1");
        QTest::addColumn<int>("col0");
        QTest::addColumn<int>("col1");
        QTest::addColumn<QString>("text");
        // Columns 0 and 2 both say 食品番号, but the blank column 1 lies between them, so column 2
        // forms its own block.
        QTest::newRow("code over three rows") << 0 << 2 << 2 << 2 << QStringLiteral("食品番号");
        QTest::newRow("name over three rows") << 0 << 2 << 3 << 3 << QStringLiteral("食　品　名");
        QTest::newRow("date over three rows") << 0 << 2 << 44 << 44 << QStringLiteral("登録年月日");
        QTest::newRow("waste rate over two rows") << 0 << 1 << 4 << 4 << QStringLiteral("廃棄率");
        QTest::newRow("energy over 5 and 6") << 0 << 0 << 5 << 6 << QStringLiteral("ｴﾈﾙｷﾞｰ");
        QTest::newRow("kcal down two rows") << 1 << 2 << 5 << 5 << QStringLiteral("ｋｃａｌ");
        QTest::newRow("protein over 8 and 9") << 0 << 0 << 8 << 9 << QStringLiteral("蛋白質");
        QTest::newRow("minerals over 13 to 20") << 0 << 0 << 13 << 20 << QStringLiteral("無　　機　　質");
        QTest::newRow("grams over 7 to 12") << 2 << 2 << 7 << 12 << QStringLiteral("（ｇ）");
        // The half-width "(mg)" and the full-width "（ｍｇ）" are different texts, so they never merge
        // with each other.
        QTest::newRow("mg half-width over 13 to 20") << 2 << 2 << 13 << 20 << QStringLiteral("(mg)");
        QTest::newRow("micrograms over 21 to 24") << 2 << 2 << 21 << 24 << QStringLiteral("（μｇ）");
        QTest::newRow("vitamin D over two rows") << 0 << 1 << 24 << 24 << QStringLiteral("ﾋﾞﾀﾐﾝD");
        QTest::newRow("fibre over 39 to 41") << 0 << 0 << 39 << 41 << QStringLiteral("食　　物　　繊　　維");
        QTest::newRow("blank column") << 0 << 2 << 1 << 1 << QStringLiteral(" ");
        // A column whose three texts are all empty still forms one block over rows 0 to 2, with a
        // null text.
        QTest::newRow("empty column 43") << 0 << 2 << 43 << 43 << QString();
    }
    void headerMerges()
    {
        QFETCH(int, row0);
        QFETCH(int, row1);
        QFETCH(int, col0);
        QFETCH(int, col1);
        QFETCH(QString, text);
        // Builds the same three-row text list that the grid header uses, straight from the column
        // table.
        QList<std::array<QString, 3>> texts;
        for (const auto &c : foodgrid::columns())
            texts << c.header;
        // mergeHeaderCells works on the texts alone, so blocks depend only on equal neighbouring
        // texts.
        const QList<foodgrid::HeaderBlock> blocks = foodgrid::mergeHeaderCells(texts);
        const foodgrid::HeaderBlock wanted{row0, row1, col0, col1, text};
        QVERIFY2(blocks.contains(wanted), qPrintable(QStringLiteral("no block %1").arg(text)));
        // Every header cell lies in exactly one block.
        int cells = 0;
        for (const auto &b : blocks)
            cells += (b.row1 - b.row0 + 1) * (b.col1 - b.col0 + 1);
        QCOMPARE(cells, 3 * foodgrid::kColumnCount);
    }

    // ---- tree -----------------------------------------------------------
    void treeKeepsEveryKeyWithRepeatedNames()
    {
        // The test database comes with classes and groups already in it; both tables are emptied
        // so that only the rows below shape the tree.
        TestDatabase t;
        QVERIFY(t.isValid());
        QVERIFY(db::exec(QStringLiteral("DELETE FROM 食品分類")));
        QVERIFY(db::exec(QStringLiteral("DELETE FROM 食品群")));
        // Class 3 has the lowest display order, so it comes first under the root even though its
        // ID is the highest.
        addClass(3, 1, QStringLiteral("食品群一覧")); // the root's own text
        addClass(1, 2, QStringLiteral("穀類"));
        addClass(2, 3, QStringLiteral("穀類"));     // same name, next in order
        addClass(25, 4, QStringLiteral("その他"));   // no icon of its own
        addGroup(1, 10, QStringLiteral("米"), 1);
        addGroup(2, 20, QStringLiteral("パン"), 2);
        addGroup(2, 21, QStringLiteral("パン"), 3);  // same name, next in order
        // Group 990 points at class 99, which does not exist, so it gets no node and is reported
        // in a message instead.
        addGroup(99, 990, QStringLiteral("迷子"), 4); // class missing
        addGroup(3, 30, QStringLiteral("後続"), 5);
        addGroup(25, 250, QStringLiteral("最後"), 6);

        // The outline lists nodes parents first: the root "R", then each class as "S" plus its ID
        // in display order, then each group as "G" plus its code in 順 order, each group under its
        // class's key.
        const foodtree::Outline o = foodtree::loadOutline();
        QVERIFY(o.classesLoaded);
        QStringList keys;
        QStringList parents;
        for (const auto &n : o.nodes) {
            keys << n.key;
            parents << n.parentKey;
        }
        // The two 穀類 classes and the two パン groups keep separate keys (S1 and S2, G20 and G21), so
        // repeated names do not merge nodes.
        QCOMPARE(keys, QStringList({"R", "S3", "S1", "S2", "S25", "G10", "G20", "G21", "G30", "G250"}));
        QCOMPARE(parents, QStringList({"", "R", "R", "R", "R", "S1", "S2", "S2", "S3", "S25"}));
        QCOMPARE(o.nodes.at(1).text, QStringLiteral("食品群一覧"));
        // In this data, classes 1, 2 and 3 get images 1, 2 and 3, and class 25 gets image 0.
        QCOMPARE(o.nodes.at(2).imageNo, 1);
        QCOMPARE(o.nodes.at(3).imageNo, 2);
        QCOMPARE(o.nodes.at(1).imageNo, 3);
        QCOMPARE(o.nodes.at(4).imageNo, 0);
        // All orphan groups go into one message that starts with the error text and a carriage
        // return, followed by each group's name and code.
        QCOMPARE(o.messages.size(), 1);
        QVERIFY(o.messages.first().startsWith(QStringLiteral("食品群表示中にエラーが発生しました。\r")));
        QVERIFY(o.messages.first().contains(QStringLiteral("「迷子」(群コード 990)")));
    }

    void treeWithoutClasses()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        // Only the classes are removed. The seeded groups remain, and each of them now lacks its
        // class.
        QVERIFY(db::exec(QStringLiteral("DELETE FROM 食品分類")));
        const foodtree::Outline o = foodtree::loadOutline();
        // Without classes no tree is built at all, not even the root.
        QVERIFY(!o.classesLoaded);
        QVERIFY(o.nodes.isEmpty());
        QCOMPARE(o.messages.size(), 2);
        QCOMPARE(o.messages.at(0),
                 QStringLiteral("食品分類の登録がされていません。食品分類の登録を行ってください。"));
        // Group 200, 栄養補助食品, comes from the seeded data, because this test adds no groups.
        QVERIFY(o.messages.at(1).contains(QStringLiteral("「栄養補助食品」(群コード 200)")));
    }

    void groupKeys_data()
    {
        // Only "G" followed by a number is a group key. Class keys, the root, "Gx" and a bare "G"
        // are not, and for these the group comes back as 0.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("isGroup");
        QTest::addColumn<int>("group");
        QTest::newRow("group") << QStringLiteral("G12") << true << 12;
        QTest::newRow("class") << QStringLiteral("S12") << false << 0;
        QTest::newRow("root") << QStringLiteral("R") << false << 0;
        QTest::newRow("not a number") << QStringLiteral("Gx") << false << 0;
        QTest::newRow("bare G") << QStringLiteral("G") << false << 0;
    }
    void groupKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, isGroup);
        QFETCH(int, group);
        // Starts at 0 so that the check also catches a non-group key that writes a value into the
        // output.
        int got = 0;
        QCOMPARE(foodtree::groupOfKey(key, &got), isGroup);
        QCOMPARE(got, group);
    }

    // ---- the screen -------------------------------------------------------
    void screenFillsSortsAndReturns()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        // Group 12 gets no foods, so selecting it produces the empty-group message further down.
        addClass(1, 1, QStringLiteral("野菜類"));
        addGroup(1, 11, QStringLiteral("緑黄色野菜"), 1);
        addGroup(1, 12, QStringLiteral("空の群"), 2);
        // Foods are added in the record order ガム, あじ, 寒天. Reading order (ｱｼﾞ, ｶﾞﾑ, ｶﾝﾃﾝ) puts the
        // codes as 2, 1, 3, which differs from code order, so each sort can be told apart.
        addFood(1, 1, QStringLiteral("ガム"), QStringLiteral("ｶﾞﾑ"), 11);
        addFood(2, 2, QStringLiteral("あじ"), QStringLiteral("ｱｼﾞ"), 11);
        addFood(3, 3, QStringLiteral("寒天"), QStringLiteral("ｶﾝﾃﾝ"), 11);
        // Only food 2 gets nutrient values; these are 12.25 water, 0.125 copper, 120 energy and a
        // date, whose formatted text is read from row 0.
        QVERIFY(db::exec(QStringLiteral("UPDATE 食品 SET 水分 = ?, 銅 = ?, 熱量 = ?, 登録年月日 = ? WHERE 食品番号 = 2"),
                         {12.25, 0.125, 120, QStringLiteral("2004-03-05")}));

        QStringList opened;
        // This registers the list screen itself under the name FormSyokuhinList11 used by
        // openScreen below.
        registerMastersFoodList();
        // Each handler records the name of the screen asked to open, so the test can see which
        // screen the list returns to. The name points to a string literal, so the lambda may keep
        // it.
        for (const char *name : {"FormMenu", "FormKondate", "FormKondateCard"})
            registerScreen(QString::fromLatin1(name),
                           [&opened, name](const QVariantList &) { opened << QString::fromLatin1(name); });
        QSignalSpy changed(FoodListNotifier::instance(), &FoodListNotifier::foodListChanged);

        // The single argument {0} becomes the caller, which decides which screen opens when the
        // list closes.
        QVERIFY(openScreen(QStringLiteral("FormSyokuhinList11"), {0}));
        FormSyokuhinList11 *form = FormSyokuhinList11::instance();
        QVERIFY(form);
        const FoodListControls ui(form);
        QCOMPARE(form->caller(), qint16(0));
        QCOMPARE(form->windowTitle(), QStringLiteral("食品の登録"));
        QCOMPARE(ui.LabelSyokuhinGun->text(), QString());
        QCOMPARE(form->foodRowCount(), 0);
        // Opening again brings the same screen forward; without a caller it
        // keeps its own, with one the latest opener is the caller.
        QVERIFY(openScreen(QStringLiteral("FormSyokuhinList11")));
        QCOMPARE(FormSyokuhinList11::instance(), form);
        QCOMPARE(form->caller(), qint16(0));
        QVERIFY(openScreen(QStringLiteral("FormSyokuhinList11"), {1}));
        QCOMPARE(FormSyokuhinList11::instance(), form);
        QCOMPARE(form->caller(), qint16(1));

        // S20 is not added by this test, so it shows that the tree also holds classes from the
        // seeded data.
        QVERIFY(nodeOf(ui.TreeView1, QStringLiteral("S1")));
        QVERIFY(nodeOf(ui.TreeView1, QStringLiteral("S20")));
        QTreeWidgetItem *group = nodeOf(ui.TreeView1, QStringLiteral("G11"));
        QVERIFY(group);
        // Setting the current item, without a click, is enough to fill the label and the grid.
        ui.TreeView1->setCurrentItem(group);
        QCOMPARE(ui.LabelSyokuhinGun->text(), QStringLiteral("緑黄色野菜"));
        // Reading order gives codes 000002, 000001, 000003, as traced from the inserts above.
        QCOMPARE(column(form, foodgrid::kColCode),
                 QStringList({"000002", "000001", "000003"}));
        QCOMPARE(ui.lblViewCount->text(), QStringLiteral("3"));
        QCOMPARE(ui.VSFlexGrid1->currentRow(), 0);
        // Row 0 is food 2: water 12.25 shows as 12.3, copper 0.125 as 0.13, energy as 120 and the
        // date with slashes. Row 1, food 1, has no water, so its cell is empty.
        QCOMPARE(form->cellText(0, 7), QStringLiteral("12.3"));
        QCOMPARE(form->cellText(0, 20), QStringLiteral("0.13"));
        QCOMPARE(form->cellText(0, 5), QStringLiteral("120"));
        QCOMPARE(form->cellText(0, 44), QStringLiteral("2004/03/05"));
        QCOMPARE(form->cellText(1, 7), QString());
        // Column 4 is a legend column, so its cells carry the legend colour as background. Column
        // 6 is not, so it has no background at all.
        const QModelIndex legendCell = ui.VSFlexGrid1->foodModel()->index(0, 4);
        QCOMPARE(legendCell.data(Qt::BackgroundRole).value<QBrush>().color(), foodgrid::legendColour());
        QVERIFY(!ui.VSFlexGrid1->foodModel()->index(0, 6).data(Qt::BackgroundRole).isValid());

        ui.cmbSort->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, and the screen re-sorts on activated, so the
        // user's pick is imitated by emitting it by hand.
        emit ui.cmbSort->activated(1);
        // Sort index 1 orders by code, so 1, 2, 3.
        QCOMPARE(column(form, foodgrid::kColCode), QStringList({"000001", "000002", "000003"}));
        // The fill leaves the last food row current, in column 24.
        QCOMPARE(ui.VSFlexGrid1->currentRow(), 2);
        QCOMPARE(ui.VSFlexGrid1->currentColumn(), 24);

        // A group without foods: the message, the previous count stays.
        {
            // The script answers the one box that is expected, and VERIFY_MESSAGES then checks the
            // boxes that were shown.
            MessageScript script;
            script.answer(QMessageBox::Ok);
            ui.TreeView1->setCurrentItem(nodeOf(ui.TreeView1, QStringLiteral("G12")));
            QCOMPARE(script.texts(),
                     QStringList(QStringLiteral("空の群に該当する食品がみつかりませんでした。食品の登録を行ってください。")));
            // The box takes its title from the screen's window title.
            QCOMPARE(script.shown().first().title, QStringLiteral("食品の登録"));
            VERIFY_MESSAGES(script);
        }
        // The grid is emptied, but the count label still shows 3 from the group shown before.
        QCOMPARE(form->foodRowCount(), 0);
        QCOMPARE(ui.lblViewCount->text(), QStringLiteral("3"));
        // A class node empties the label and leaves the grid.
        ui.TreeView1->setCurrentItem(nodeOf(ui.TreeView1, QStringLiteral("S1")));
        QCOMPARE(ui.LabelSyokuhinGun->text(), QString());

        // Closing goes back to the screen that named itself last: here the
        // recipe-card editor, opening a food's detail editor.
        FormSyokuhinList11::returnTo(2);
        QVERIFY(form->close());
        QCOMPARE(opened, QStringList(QStringLiteral("FormKondateCard")));
        // Closing notifies the other screens once.
        QCOMPARE(changed.count(), 1);
        // The form is removed by a deferred delete, so instance() turns null only after these
        // events run. The count stays at 1, which shows that the deletion sends no second notice.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FormSyokuhinList11::instance());
        QCOMPARE(changed.count(), 1);
    }

    // A food that waits for its code (just added, just copied, or the first
    // food of the group shown) holds the list on its group and on its row: a
    // click on the tree or a key that moves in it is refused with the box,
    // and so is a click on the sort box that takes the focus from the grid;
    // another order keeps the food current. The screen does not close. Once
    // the code is typed the tree shows another group and the screen closes,
    // no food without a code left behind.
    void foodWithoutCodeHoldsTheList_data()
    {
        QTest::addColumn<QString>("start");   // 追加, コピー, 先頭: the group's first food
        // A node's key: a click on it; 並び替え: a click on the sort box, and
        // 並び替え:食品番号 that order picked from its list; a key's name; or
        // text typed.
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("refused");    // with the box
        QTest::newRow("追加, another group") << "追加" << "G10" << true;
        QTest::newRow("追加, a class") << "追加" << "S1" << true;
        QTest::newRow("追加, the root") << "追加" << "R" << true;
        QTest::newRow("追加, the sort box") << "追加" << "並び替え" << true;
        QTest::newRow("コピー, another group") << "コピー" << "G10" << true;
        QTest::newRow("コピー, its own group") << "コピー" << "G130" << true;
        QTest::newRow("first food, another group") << "先頭" << "G10" << true;
        QTest::newRow("first food, its own group") << "先頭" << "G130" << true;
        QTest::newRow("first food, Down") << "先頭" << "Down" << true;
        QTest::newRow("first food, Up") << "先頭" << "Up" << true;
        QTest::newRow("first food, Left to its class") << "先頭" << "Left" << true;
        QTest::newRow("first food, End") << "先頭" << "End" << true;
        QTest::newRow("first food, a name typed") << "先頭" << "米" << true;
        QTest::newRow("first food, another order") << "先頭" << "並び替え:食品番号" << false;
    }
    void foodWithoutCodeHoldsTheList()
    {
        QFETCH(QString, start);
        QFETCH(QString, gesture);
        QFETCH(bool, refused);
        TestDatabase t;
        QVERIFY(t.isValid());
        // Only the 先頭 case inserts food 3 without a code. For 追加 and コピー the button makes the new
        // food, which takes record number 3.
        FoodListArea list(start == QStringLiteral("先頭"));
        list.open();
        QVERIFY(list.sub);
        QVERIFY(QTest::qWaitForWindowActive(&list.area));
        FormSyokuhinList11 *form = list.form;
        const FoodListControls ui(form);
        const QString box = foodedit::msgCodeMissingOnGridLeave();

        // Group 130 holds food 2 plus food 3 in every case, so the grid has 2 rows.
        clickNode(ui.TreeView1, QStringLiteral("G130"));
        if (start == QStringLiteral("追加"))
            QTest::mouseClick(ui.button("CmdTuika"), Qt::LeftButton);
        else if (start == QStringLiteral("コピー"))
            QTest::mouseClick(ui.button("CmdCopy"), Qt::LeftButton);
        const int rows = form->foodRowCount();
        QCOMPARE(rows, 2);
        // The food waiting for its code is the current row, and its code cell is empty.
        QCOMPARE(ui.VSFlexGrid1->currentRow(), rowOfRecord(form, 3));
        QCOMPARE(form->cellText(ui.VSFlexGrid1->currentRow(), foodgrid::kColCode), QString());

        static const QHash<QString, Qt::Key> keys{{"Down", Qt::Key_Down}, {"Up", Qt::Key_Up},
                                                  {"Left", Qt::Key_Left}, {"End", Qt::Key_End}};
        {
            MessageScript script;
            // The OK answer is queued only when a box is expected, so a box in the non-refused
            // case would be unanswered and show up in the checks.
            if (refused)
                script.answer(QMessageBox::Ok);
            // The gesture is tried as a node key first, then as the sort box, then as a named key,
            // and otherwise as text. 米 is not a node key (its node is "G10"), so it is typed as
            // text.
            if (nodeOf(ui.TreeView1, gesture)) {
                clickNode(ui.TreeView1, gesture);
            } else if (gesture.startsWith(QStringLiteral("並び替え"))) {
                QTest::mouseClick(ui.cmbSort, Qt::LeftButton);
                // The part after the colon names an order to pick; a bare 並び替え leaves it empty and
                // only clicks the box.
                const QString order = gesture.section(QLatin1Char(':'), 1);
                if (!order.isEmpty()) {
                    // The list ignores a release this soon after it opened.
                    QAbstractItemView *items = ui.cmbSort->view();
                    QTRY_VERIFY(items->isVisible());
                    QTest::qWait(QApplication::doubleClickInterval() + 50);
                    // findText gives the order's row in the popup's model, and the click lands on
                    // that row's rect.
                    const int i = ui.cmbSort->findText(order);
                    QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                                      items->visualRect(items->model()->index(i, 0)).center());
                    QCOMPARE(ui.cmbSort->currentText(), order);
                }
            } else if (keys.contains(gesture)) {
                pressKey(keys.value(gesture));
            } else {
                typeKeys(gesture);
            }
            QCoreApplication::processEvents(); // the grid may take the focus back
            QCOMPARE(script.texts(), refused ? QStringList(box) : QStringList());
            VERIFY_MESSAGES(script);
        }
        // In every case the popup is closed afterwards, whether the box refused the click or an
        // order was picked.
        QVERIFY(!ui.cmbSort->view()->isVisible());
        // The list stays on G130 with the same rows and with food 3 current, even after another
        // order re-sorts the grid.
        QCOMPARE(form->currentNodeKey(), QStringLiteral("G130"));
        QCOMPARE(ui.LabelSyokuhinGun->text(), QStringLiteral("牛乳"));
        QCOMPARE(form->foodRowCount(), rows);
        QCOMPARE(ui.VSFlexGrid1->currentRow(), rowOfRecord(form, 3));

        // Neither the window's close (its close box, the main window's end)
        // nor 閉じる closes the screen.
        for (const bool byButton : {false, true}) {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            if (byButton)
                QTest::mouseClick(ui.button("CmdClose"), Qt::LeftButton);
            else
                QVERIFY(!list.sub->close());
            QCoreApplication::processEvents();
            QCOMPARE(script.texts(), QStringList(box));
            VERIFY_MESSAGES(script);
        }
        // The list is still the area's only sub-window.
        QCOMPARE(list.area.subWindowList().size(), 1);
        QCOMPARE(ui.VSFlexGrid1->currentRow(), rowOfRecord(form, 3));

        // The code typed into its cell frees the tree and the screen.
        clickCell(ui.VSFlexGrid1, ui.VSFlexGrid1->currentRow(), foodgrid::kColCode);
        typeKeys(QStringLiteral("555"));
        pressKey(Qt::Key_Return);
        QCOMPARE(db::scalar(QStringLiteral("SELECT 食品ID FROM 食品 WHERE 食品番号 = 3")).toInt(), 555);
        // With a code set, a click on another group is accepted; row 0 of 米 is 精白米, with code 100
        // shown as 000100.
        clickNode(ui.TreeView1, QStringLiteral("G10"));
        QCOMPARE(ui.LabelSyokuhinGun->text(), QStringLiteral("米"));
        QCOMPARE(form->cellText(0, foodgrid::kColCode), QStringLiteral("000100"));
        // The close now succeeds. Once the deferred delete has run, no food without a code is left
        // in the table.
        QVERIFY(list.sub->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FormSyokuhinList11::instance());
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM 食品 WHERE 食品ID IS NULL")).toInt(), 0);
    }

    // A food just added or copied waits for its code in the cell that is
    // current: the digits typed right after the click are its code, wherever
    // the grid stood before (the fill leaves ﾋﾞﾀﾐﾝD current).
    void newFoodTakesTheCodeTypedNext_data()
    {
        // sort is the index set in the sort box before the group is shown: 0 by reading, 1 by
        // code.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("sort");
        // 追加 leaves VD at 0, and a copy of 普通牛乳 carries its VD 7. If the typed digits had landed
        // in the current VD column, VD would read 55 instead.
        QTest::addColumn<int>("vd"); // the new food's ﾋﾞﾀﾐﾝD afterwards
        QTest::newRow("追加") << "CmdTuika" << 0 << 0;
        QTest::newRow("コピー, by reading") << "CmdCopy" << 0 << 7;
        QTest::newRow("コピー, by code") << "CmdCopy" << 1 << 7;
    }
    void newFoodTakesTheCodeTypedNext()
    {
        QFETCH(QString, command);
        QFETCH(int, sort);
        QFETCH(int, vd);
        TestDatabase t;
        QVERIFY(t.isValid());
        FoodListArea list;
        list.open();
        QVERIFY(QTest::qWaitForWindowActive(&list.area));
        FormSyokuhinList11 *form = list.form;
        const FoodListControls ui(form);
        // Set before the node click, so the fill that follows already uses this order; no
        // activated signal is needed here.
        ui.cmbSort->setCurrentIndex(sort);
        clickNode(ui.TreeView1, QStringLiteral("G130"));
        // The fill leaves column 24, ﾋﾞﾀﾐﾝD, current, which is the column the typed digits must
        // not reach.
        QCOMPARE(ui.VSFlexGrid1->currentColumn(), 24);

        // qPrintable's pointer lives until the end of this full expression, which covers the
        // button lookup.
        QTest::mouseClick(ui.button(qPrintable(command)), Qt::LeftButton);
        typeKeys(QStringLiteral("55"));
        pressKey(Qt::Key_Return);
        // 55 ends up in 食品ID, and the grid shows it padded as 000055.
        QCOMPARE(db::scalar(QStringLiteral("SELECT 食品ID FROM 食品 WHERE 食品番号 = 3")).toInt(), 55);
        QCOMPARE(db::scalar(QStringLiteral("SELECT VD FROM 食品 WHERE 食品番号 = 3")).toInt(), vd);
        QCOMPARE(form->cellText(rowOfRecord(form, 3), foodgrid::kColCode), QStringLiteral("000055"));
        // The cell typed into is in view.
        const QRect cell = ui.VSFlexGrid1->visualRect(
            ui.VSFlexGrid1->model()->index(rowOfRecord(form, 3), foodgrid::kColCode));
        // The whole rect of the code cell must lie inside the viewport, not just part of it.
        QVERIFY(ui.VSFlexGrid1->viewport()->rect().contains(cell));
    }

    // The menu editor's 食品登録 brings the list forward on the group of the
    // editor's food; while a food added there waits for its code, the list
    // stays on that food and its group, with the box.
    void menuEditorLeavesTheWaitingFood()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        FoodListArea list;
        // Sets up one department, meal type, meal name, current planning period and meal. Its menu
        // has one ingredient line with food code 100, 精白米, which is in group 米.
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 40)"));
        runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食')"));
        runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
        runFixture(QStringLiteral("INSERT INTO 現在予定処理月 (ID, 現在予定処理年, 現在予定処理月, 現在予定処理旬) "
                                  "VALUES (1, 2026, 4, '上旬')"));
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                  "VALUES (1, '2026-04-01', 1, 1, 1, 40, '予定')"));
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 順番, 献立印刷) "
                                  "VALUES (1, 1, 'ごはん', 'ｺﾞﾊﾝ', 40, 1, 0)"));
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (1, 1, 1, 100, '80')"));
        registerMastersFoodList();
        // The editor is created without a parent and then shown as a child screen of the main
        // area.
        auto *editor = new FormKondate(1);
        showChildScreen(editor);
        QVERIFY(QTest::qWaitForWindowActive(&list.area));
        const KondateControls k(editor);
        IngredientGrid *lines = k.gridSyokuhinMeisai();
        // Clicking the ingredient line's name cell is what brings up the editor's CmdSyokuhin0
        // button; QTRY_VERIFY waits for it to become visible.
        clickCell(lines, 0, IngredientGrid::ColName);
        auto *foodList = editor->findChild<QPushButton *>(QStringLiteral("CmdSyokuhin0"));
        QVERIFY(foodList);
        QTRY_VERIFY(foodList->isVisible());

        QTest::mouseClick(foodList, Qt::LeftButton);
        FormSyokuhinList11 *form = FormSyokuhinList11::instance();
        QVERIFY(form);
        const FoodListControls ui(form);
        // The list opens on the group of the ingredient's food, 米.
        QCOMPARE(ui.LabelSyokuhinGun->text(), QStringLiteral("米"));
        clickNode(ui.TreeView1, QStringLiteral("G130"));
        // 追加 creates food 3 in 牛乳, waiting for its code.
        QTest::mouseClick(ui.button("CmdTuika"), Qt::LeftButton);
        QCOMPARE(ui.VSFlexGrid1->currentRow(), rowOfRecord(form, 3));

        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            // A second press of the editor's button would move the list to 米 again, but it is
            // refused with the box.
            QTest::mouseClick(foodList, Qt::LeftButton);
            QCOMPARE(script.texts(), QStringList(foodedit::msgCodeMissingOnGridLeave()));
            VERIFY_MESSAGES(script);
        }
        QCOMPARE(form->currentNodeKey(), QStringLiteral("G130"));
        QCOMPARE(ui.LabelSyokuhinGun->text(), QStringLiteral("牛乳"));
        QCOMPARE(ui.VSFlexGrid1->currentRow(), rowOfRecord(form, 3));
        QCOMPARE(form->cellText(ui.VSFlexGrid1->currentRow(), foodgrid::kColCode), QString());
    }

    void closeRefusedOnRowWithoutCode()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        // Group 200 comes from the seeded data; the null code makes this its only food, a food
        // still waiting for its code.
        addFood(1, QVariant(), QStringLiteral("新しい食品"), QString(), 200);
        QStringList opened;
        registerScreen(QStringLiteral("FormMenu"), [&opened](const QVariantList &) { opened << "FormMenu"; });
        // With no argument the caller defaults to the one that returns to FormMenu, as the later
        // close shows.
        FormSyokuhinList11 *form = FormSyokuhinList11::showScreen();
        const FoodListControls ui(form);
        ui.TreeView1->setCurrentItem(nodeOf(ui.TreeView1, QStringLiteral("G200")));
        QCOMPARE(form->foodRowCount(), 1);
        QCOMPARE(form->cellText(0, foodgrid::kColCode), QString());
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            // The close is refused with a different text from the grid-leave box, and FormMenu is
            // not opened.
            QVERIFY(!form->close());
            QCOMPARE(script.texts(),
                     QStringList(QStringLiteral("食品番号は省略できません。食品番号を設定してください。")));
            VERIFY_MESSAGES(script);
        }
        QVERIFY(opened.isEmpty());
        // Both the table and the grid's model are emptied, so no row without a code remains before
        // the second close.
        QVERIFY(db::exec(QStringLiteral("DELETE FROM 食品")));
        ui.VSFlexGrid1->foodModel()->clear();
        QVERIFY(form->close());
        // A successful close opens FormMenu once.
        QCOMPARE(opened, QStringList(QStringLiteral("FormMenu")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void closesInsideTheMainWindow()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        QMdiArea area;
        // With a main area set, showScreen places the list in a sub-window of it, so the list can
        // be counted there.
        setMainMdiArea(&area);
        QStringList opened;
        registerScreen(QStringLiteral("FormMenu"), [&opened](const QVariantList &) { opened << "FormMenu"; });
        FormSyokuhinList11 *form = FormSyokuhinList11::showScreen();
        QCOMPARE(area.subWindowList().size(), 1);
        // QPointer turns null when the form is deleted, which lets the test check the deletion
        // without touching a dangling pointer.
        QPointer<FormSyokuhinList11> guard(form);
        // closeScreen must remove the sub-window too. The deferred deletes are flushed, and the
        // area is cleared before it goes out of scope.
        form->closeScreen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setMainMdiArea(nullptr);
        QCOMPARE(opened, QStringList(QStringLiteral("FormMenu")));
        QVERIFY(!guard);
        QVERIFY(area.subWindowList().isEmpty());
    }

    // 詳細登録 opens the detail editor below the grid's header and the food's
    // row, so the list's captions stay in view while it is open; where it
    // goes when nothing fits beside them is the default (none).
    void detailEditorLeavesTheHeaderInView()
    {
        // Both foods go into seeded group 200; the second is made current so that a row lies
        // between the header and the dialog.
        TestDatabase t;
        QVERIFY(t.isValid());
        addFood(1, 1, QStringLiteral("しろさけ"), QStringLiteral("ｼﾛｻｹ"), 200);
        addFood(2, 2, QStringLiteral("たまご"), QStringLiteral("ﾀﾏｺﾞ"), 200);
        registerScreen(QStringLiteral("FormMenu"), [](const QVariantList &) {});
        FormSyokuhinList11 *form = FormSyokuhinList11::showScreen();
        const FoodListControls ui(form);
        // Placing the form at the origin gives a fixed place to measure from, and
        // qWaitForWindowExposed makes the global mappings valid.
        form->move(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        ui.TreeView1->setCurrentItem(nodeOf(ui.TreeView1, QStringLiteral("G200")));
        ui.VSFlexGrid1->setCurrentCell(1, foodgrid::kColName);
        const QHeaderView *header = ui.VSFlexGrid1->horizontalHeader();
        // The header's rect and the top of row 1 are taken in global coordinates, the same space
        // as the dialog's frame.
        const QRect headerRect(header->mapToGlobal(QPoint(0, 0)), header->size());
        const int rowTop = ui.VSFlexGrid1->viewport()->mapToGlobal(QPoint(0, ui.VSFlexGrid1->rowViewportPosition(1))).y();
        QRect dialog;
        // detail->click() blocks inside the modal dialog, so this zero timer fires within the
        // dialog's loop; it records the frame and rejects the dialog to end it.
        QTimer::singleShot(0, [&dialog] {
            if (auto *d = qobject_cast<FormSyokuhin *>(QApplication::activeModalWidget())) {
                dialog = d->frameGeometry();
                d->reject();
            }
        });
        MessageScript script; // no shops: the editor's notice
        // Two boxes are answered, and the existing note names the editor's notice among them.
        script.answer(QMessageBox::Ok).answer(QMessageBox::Ok);
        QPushButton *detail = nullptr;
        // The button is found by its caption; if several match, the last one wins.
        for (QPushButton *b : form->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("詳細登録"))
                detail = b;
        QVERIFY(detail);
        detail->click();
        VERIFY_MESSAGES(script);
        // An invalid rect would mean the timer never found a FormSyokuhin dialog.
        QVERIFY(dialog.isValid());
        QVERIFY(!dialog.intersects(headerRect));
        // rowTop + rowHeight - 1 is the last pixel row of row 1, so the dialog must start below
        // the food's row.
        QVERIFY(dialog.top() > rowTop + ui.VSFlexGrid1->rowHeight(1) - 1);
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void placeBeside_data()
    {
        // Every case places a 500 by 400 dialog on a 1000 by 800 screen next to the rect given by
        // keep.
        QTest::addColumn<QRect>("keep");
        QTest::addColumn<QPoint>("expected"); // (-1, -1): none
        // Below: keep ends at y 150, so the dialog starts there. Above: keep starts at y 600, so
        // 600 - 400 gives y 200.
        QTest::newRow("below") << QRect(100, 100, 600, 50) << QPoint(150, 150);
        QTest::newRow("above") << QRect(100, 600, 600, 50) << QPoint(150, 200);
        // Neither: below needs 500 + 400 = 900, which is more than 800, and above needs 300 - 400,
        // which is less than 0, so no place is returned.
        QTest::newRow("neither") << QRect(100, 300, 600, 200) << QPoint(-1, -1);
        // Kept on the screen: from keep at x 900 the dialog is pulled back to x 500, so that its
        // 500 width ends at the screen's right edge 1000.
        QTest::newRow("kept on the screen") << QRect(900, 100, 100, 50) << QPoint(500, 150);
    }
    void placeBeside()
    {
        QFETCH(QRect, keep);
        QFETCH(QPoint, expected);
        const auto at = FormSyokuhin::placeBeside(QSize(500, 400), keep, QRect(0, 0, 1000, 800));
        // placeBeside returns an optional; (-1, -1) stands for the case where no place is
        // returned.
        QCOMPARE(at.value_or(QPoint(-1, -1)), expected);
    }

    void fillErrorIsReported()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        // The form is built before the injector is set, so its own startup queries run normally.
        FormSyokuhinList11 form;
        // Only SQL that filters on 群コード fails, which hits the grid's fill for one group.
        db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("群コード\" = ?")); });
        MessageScript script;
        script.answer(QMessageBox::Ok);
        // ViewGrid reports the failure by returning 9, and the box shows the error text, a
        // carriage return, then the failure's number and text.
        QCOMPARE(form.ViewGrid(200), qint16(9));
        // The injector is cleared before the checks so that later queries in this test run
        // normally.
        db::setFailureInjector({});
        QCOMPARE(script.texts(),
                 QStringList(QStringLiteral("成分表表示中にエラーが発生しました。\r9999 injected failure")));
        VERIFY_MESSAGES(script);
    }

    void viewSyokuhinPositionsOnTheFood()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        // Readings are padded to two digits (ｼｮｸﾋﾝ01 to ｼｮｸﾋﾝ40), so reading order matches number
        // order; each code equals its record number.
        for (int i = 1; i <= 40; ++i)
            addFood(i, i, QStringLiteral("食品%1").arg(i), QStringLiteral("ｼｮｸﾋﾝ%1").arg(i, 2, 10, QLatin1Char('0')), 200);
        FormSyokuhinList11 form;
        const FoodListControls ui(&form);
        // ViewSyokuhin selects the food's group by itself, fills all 40 rows, and makes food 25's
        // row current.
        form.ViewSyokuhin(25);
        QCOMPARE(form.currentNodeKey(), QStringLiteral("G200"));
        QCOMPARE(form.foodRowCount(), 40);
        QCOMPARE(form.cellText(ui.VSFlexGrid1->currentRow(), foodgrid::kColCode), QStringLiteral("000025"));
        MessageScript script;
        script.answer(QMessageBox::Ok);
        // An unknown code shows the not-found box.
        form.ViewSyokuhin(999);
        QCOMPARE(script.texts(), QStringList(QStringLiteral("食品一覧から指定さてた食品がみつかりませんでした。")));
        VERIFY_MESSAGES(script);
    }

    // After the food data import closes, the list shows its group again from
    // the database and tells the other screens.
    void foodImportRefreshesTheGroup()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        addFood(1, 1, QStringLiteral("食品1"), QStringLiteral("ｼｮｸﾋﾝ1"), 200);
        FormSyokuhinList11 form;
        const FoodListControls ui(&form);
        ui.TreeView1->setCurrentItem(nodeOf(ui.TreeView1, QStringLiteral("G200")));
        QCOMPARE(form.foodRowCount(), 1);
        // The handler adds a second food at once, standing in for the import done while that
        // screen is open.
        registerScreen(QStringLiteral("FormSyokuhinRead"), [](const QVariantList &) {
            addFood(2, 2, QStringLiteral("食品2"), QStringLiteral("ｼｮｸﾋﾝ2"), 200);
        });
        QSignalSpy changed(FoodListNotifier::instance(), &FoodListNotifier::foodListChanged);
        QPushButton *read = form.findChild<QPushButton *>(QStringLiteral("CmdRead"));
        QVERIFY(read);
        // After the import, the list refills its group from the database and notifies the other
        // screens once.
        read->click();
        // Registering an empty handler leaves FormSyokuhinRead without the food-adding step for
        // the tests that follow.
        registerScreen(QStringLiteral("FormSyokuhinRead"), {});
        QCOMPARE(form.foodRowCount(), 2);
        QCOMPARE(changed.count(), 1);
    }
};

// Runs the test class; the moc include after it is needed because TestFoodList declares Q_OBJECT
// in this source file.
ZENBAKO_TEST_MAIN(TestFoodList)
#include "tst_foodlist.moc"
