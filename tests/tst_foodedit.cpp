// Editing foods in the food list: the key filter and check of each kind of
// column, the food-code rules, the write of a cell, and adding, deleting and
// copying foods.

#include "support/FoodListControls.h"
#include "support/TestSupport.h"

#include "masters/FoodCommands.h"
#include "masters/FoodDetail.h"
#include "masters/FoodEditing.h"
#include "masters/FoodGridColumns.h"
#include "masters/FoodGridModel.h"
#include "masters/FoodGridView.h"
#include "masters/FoodListFill.h"
#include "masters/FormSyokuhinList11.h"

#include "db/Database.h"
#include "db/DatabaseValues.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

void addFood(int recordNo, const QVariant &code, const QString &name, int group = 200)
{
    // Stores the name in both the name and reading fields, and files the food under group 200
    // unless told otherwise. Passing a null QVariant as the code gives a food with no code, as a
    // newly added row has.
    QVERIFY(db::exec(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード) VALUES (?, ?, ?, ?, ?)"),
                     {recordNo, code, name, name, group}));
}

// A meal of 2024-04-01 at "本館", lunch, dish "カレー", using the food code.
void useInMenu(int code)
{
    // Builds the chain a menu lookup follows: department 1 and meal 2 are named, 給食 row 1 refers
    // to both, dish 5 belongs to 給食 1, and 献立内訳 links dish 5 to the food code. The delete refusal
    // text "2024/04/01 本館 昼食 カレー" is assembled from exactly these rows.
    QVERIFY(db::exec(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')")));
    QVERIFY(db::exec(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (2, '昼食')")));
    QVERIFY(db::exec(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 区) VALUES (1, '2024-04-01', 1, 1, 2, '予定')")));
    QVERIFY(db::exec(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名) VALUES (5, 1, 'カレー')")));
    QVERIFY(db::exec(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID) VALUES (5, 1, 1, ?)"), {code}));
}

QVariant stored(const QString &field, int recordNo)
{
    // A field name cannot be bound as a query parameter, so it is quoted and spliced into the SQL,
    // while the record number is still bound.
    return db::scalar(QStringLiteral("SELECT %1 FROM 食品 WHERE 食品番号 = ?").arg(db::quoteIdentifier(field)),
                      {recordNo});
}

QTreeWidgetItem *nodeOf(QTreeWidget *tree, const QString &key)
{
    // Walks the whole tree, nested items included, and returns the first item whose column-0
    // UserRole data equals the key, such as "G200". It returns nullptr when no item matches.
    QTreeWidgetItemIterator it(tree);
    while (*it) {
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
        ++it;
    }
    return nullptr;
}

void click(QWidget *form, const char *button)
{
    // Looks the button up by object name anywhere under the form. The test fails at once if no
    // button has that name.
    auto *b = form->findChild<QPushButton *>(QString::fromLatin1(button));
    QVERIFY(b);
    b->click();
}

} // namespace

// Each private slot is one Qt Test function. A slot ending in _data supplies rows to the slot of
// the same name, and that slot runs once for each row.
class TestFoodEdit : public QObject {
    Q_OBJECT
private slots:
    void keyFilter_data()
    {
        // Each row gives a grid column, one typed character, and whether the filter lets it
        // through.
        QTest::addColumn<int>("column");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("name takes letters") << 3 << QChar('a') << true;
        QTest::newRow("name takes kana") << 3 << QChar(0x3042) << true;
        // The code column takes digits and a decimal point, but not letters or a minus sign.
        // Whether the point is acceptable is decided later by checkCode.
        QTest::newRow("code digit") << 2 << QChar('7') << true;
        QTest::newRow("code point") << 2 << QChar('.') << true;
        QTest::newRow("code letter") << 2 << QChar('a') << false;
        QTest::newRow("code minus") << 2 << QChar('-') << false;
        // Backspace (8) and Enter (13) pass the numeric filter so that the editor can still be
        // corrected and closed.
        QTest::newRow("water backspace") << 7 << QChar(8) << true;
        QTest::newRow("water enter") << 7 << QChar(13) << true;
        QTest::newRow("water blank") << 7 << QChar(' ') << false;
        QTest::newRow("energy comma") << 5 << QChar(',') << false;
        QTest::newRow("column 43 digit") << 43 << QChar('1') << true;
    }
    void keyFilter()
    {
        QFETCH(int, column);
        QFETCH(QChar, key);
        QFETCH(bool, allowed);
        // keyAllowed depends only on the column and the character and never touches the database,
        // so no TestDatabase is needed.
        QCOMPARE(foodedit::keyAllowed(column, key), allowed);
    }

    void entryCheck_data()
    {
        // Each row gives the column, the typed text, whether checkEntry refuses it, the text the
        // editor then shows, and the message. An empty message means no box is shown.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        // The expected messages come from the same accessors the code uses, so only the choice of
        // message is tested here, not its wording.
        const QString notNumeric = foodedit::msgNotNumeric();
        const QString wholeRange = foodedit::msgWholeOutOfRange();
        const QString decRange = foodedit::msgDecimalOutOfRange();
        // one decimal, 0..100
        QTest::newRow("water 5") << 7 << "5" << false << "5.0" << "";
        // The exact tie 1.25 shows as 1.3, so one- and two-decimal columns round ties upward.
        // Whole-number columns behave differently further down, where 2.5 gives 2.
        QTest::newRow("water 1.25 rounds up") << 7 << "1.25" << false << "1.3" << "";
        QTest::newRow("water 0.05") << 7 << "0.05" << false << "0.1" << "";
        QTest::newRow("water 100") << 7 << "100" << false << "100.0" << "";
        // The range is checked after rounding: 100.04 becomes 100.0, which lies within 0..100.
        QTest::newRow("water 100.04 rounds into range") << 7 << "100.04" << false << "100.0" << "";
        // A refused value is still shown formatted ("101.0"), which is why the editor later shows
        // 101.0 after a refusal.
        QTest::newRow("water 101") << 7 << "101" << true << "101.0" << decRange;
        QTest::newRow("water 1. is numeric") << 7 << "1." << false << "1.0" << "";
        QTest::newRow("water .5 is numeric") << 7 << ".5" << false << "0.5" << "";
        // Text that cannot be read as a number stays exactly as typed, together with the
        // not-numeric message.
        QTest::newRow("water 1.2.3") << 7 << "1.2.3" << true << "1.2.3" << notNumeric;
        QTest::newRow("water lone point") << 7 << "." << true << "." << notNumeric;
        // Blank input is accepted and left untrimmed. writeCell later stores it as Null.
        QTest::newRow("water blank") << 7 << "  " << false << "  " << "";
        // Salt (column 42) has the same 0..100 range. 99.96 rounds to 100.0, exactly on the bound.
        QTest::newRow("salt 100.0 bound") << 42 << "99.96" << false << "100.0" << "";
        // one decimal, no range
        QTest::newRow("iron 250") << 18 << "250" << false << "250.0" << "";
        QTest::newRow("vitamin B12 0.05") << 31 << "0.05" << false << "0.1" << "";
        QTest::newRow("niacin x") << 29 << "x" << true << "x" << notNumeric;
        // two decimals
        QTest::newRow("copper 0.125") << 20 << "0.125" << false << "0.13" << "";
        QTest::newRow("B1 0.125") << 27 << "0.125" << false << "0.13" << "";
        QTest::newRow("B2 5") << 28 << "5" << false << "5.00" << "";
        QTest::newRow("saturated 999") << 35 << "999" << false << "999.00" << "";
        // whole numbers, ties to even
        QTest::newRow("energy 2.5") << 5 << "2.5" << false << "2" << "";
        QTest::newRow("energy 3.5") << 5 << "3.5" << false << "4" << "";
        QTest::newRow("energy 99999") << 5 << "99999" << false << "99999" << "";
        QTest::newRow("cholesterol 12.6") << 38 << "12.6" << false << "13" << "";
        QTest::newRow("vitamin C abc") << 34 << "abc" << true << "abc" << notNumeric;
        // waste rate 0..100
        QTest::newRow("waste 99") << 4 << "99" << false << "99" << "";
        // The waste rate is whole-numbered, so .5 rounds to even and gives 0.
        QTest::newRow("waste .5") << 4 << ".5" << false << "0" << "";
        QTest::newRow("waste 100") << 4 << "100" << false << "100" << "";
        // Out of range for a whole-number column gives the whole-number message and shows "101",
        // with no decimal.
        QTest::newRow("waste 101") << 4 << "101" << true << "101" << wholeRange;
        // 100.5 rounds to even, giving 100, before the range check, so it is accepted.
        QTest::newRow("waste 100.5 to even") << 4 << "100.5" << false << "100" << "";
        // name, column 43
        QTest::newRow("name as typed") << 3 << "ほうれん草 " << false << "ほうれん草 " << "";
        // Column 43 refuses any non-blank entry without showing a box, and accepts only blank
        // input.
        QTest::newRow("column 43 refuses silently") << 43 << "1" << true << "1" << "";
        QTest::newRow("column 43 blank") << 43 << "" << false << "" << "";
    }
    void entryCheck()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        // checkEntry is a pure check: it returns the verdict, the editor text and the message
        // without writing anything.
        const foodedit::EntryCheck c = foodedit::checkEntry(column, typed);
        QCOMPARE(c.refused, refused);
        QCOMPARE(c.text, shown);
        QCOMPARE(c.message, message);
    }

    void codeRules_data()
    {
        // currentCode is the cell's six-digit text before the edit. recordNo is the edited row's
        // record number as text, which lets the check ignore the row's own code when it looks for
        // duplicates.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("currentCode");
        QTest::addColumn<QString>("recordNo");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("messages");
        const QString inUse = foodedit::msgCodeInUse();
        const QString taken = foodedit::msgCodeTaken(QStringLiteral("玄米"));
        const QString notNumeric = foodedit::msgCodeNotNumeric();
        // Food 1 has code 100 (used by a menu), food 2 code 200, food 3 none.
        QTest::newRow("first code") << "123" << "" << "3" << false << "000123" << QStringList();
        QTest::newRow("first code 12.0") << "12.0" << "" << "3" << false << "000012" << QStringList();
        // The taken message names the food that already holds the code, here 玄米 with code 200.
        QTest::newRow("first code taken") << "200" << "" << "3" << true << "000200" << QStringList{taken};
        // A code with a fractional part uses the code-specific not-numeric message and keeps the
        // typed text.
        QTest::newRow("decimal code") << "12.5" << "" << "3" << true << "12.5" << QStringList{notNumeric};
        QTest::newRow("lone point") << "." << "" << "3" << true << "." << QStringList{notNumeric};
        // Food 1's code 100 is used by a menu, so changing it is refused even though 150 is free.
        QTest::newRow("used code changed") << "150" << "000100" << "1" << true << "000150" << QStringList{inUse};
        // Both messages are collected, in-use first and then taken, joined by a newline.
        QTest::newRow("used code to taken")
            << "200" << "000100" << "1" << true << "000200" << QStringList{inUse, taken};
        QTest::newRow("used code kept") << "100" << "000100" << "1" << false << "000100" << QStringList();
        // Blanking a code a menu uses is also refused, and the text stays blank.
        QTest::newRow("used code blanked") << "" << "000100" << "1" << true << "" << QStringList{inUse};
        // A code no menu uses may be cleared, and the blank text is kept as typed.
        QTest::newRow("unused code blanked") << " " << "000200" << "2" << false << " " << QStringList();
        QTest::newRow("unused code changed") << "250" << "000200" << "2" << false << "000250" << QStringList();
        // "0200" pads to food 2's own code. Since the row is excluded from the duplicate search,
        // this is not reported as taken.
        QTest::newRow("own code retyped") << "0200" << "000200" << "2" << false << "000200" << QStringList();
    }
    void codeRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, currentCode);
        QFETCH(QString, recordNo);
        QFETCH(bool, refused);
        QFETCH(QString, shown);
        QFETCH(QStringList, messages);
        // Each row gets a fresh database with the three foods and the menu that uses code 100,
        // because checkCode queries the tables.
        TestDatabase t;
        QVERIFY(t.isValid());
        addFood(1, 100, QStringLiteral("精白米"));
        addFood(2, 200, QStringLiteral("玄米"));
        addFood(3, QVariant(), QStringLiteral("新しい食品"));
        useInMenu(100);
        const foodedit::EntryCheck c = foodedit::checkCode(typed, currentCode, recordNo);
        QCOMPARE(c.refused, refused);
        QCOMPARE(c.text, shown);
        // Multiple messages arrive as one newline-joined string. An empty message is turned into
        // an empty list rather than split, since splitting it would give a list holding one empty
        // string.
        QCOMPARE(c.message.isEmpty() ? QStringList() : c.message.split(QLatin1Char('\n')), messages);
    }

    void codeCheckFailureRefuses()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        addFood(1, 100, QStringLiteral("精白米"));
        // Only SQL that mentions 献立内訳, the menu-use lookup, is made to fail, so the food rows
        // still read normally.
        db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("献立内訳")); });
        const foodedit::EntryCheck c = foodedit::checkCode(QStringLiteral("150"), QStringLiteral("000100"),
                                                           QStringLiteral("1"));
        // The injector is cleared before the checks. A failing QVERIFY returns from the test, and
        // an injector left set would otherwise stay in force.
        db::setFailureInjector({});
        QVERIFY(c.refused);
        // A failed lookup refuses the code. The message is a fixed line, a carriage return, then
        // the database error text.
        QCOMPARE(c.message, QStringLiteral("食品番号の重複チェック中にエラーが発生しました。\r9999 injected failure"));
    }

    // The stored value and the text the list shows after a refill agree.
    void writeCell_data()
    {
        // Each row gives the column, the text typed, the value expected in the table, and the text
        // the grid shows after a refill.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("code") << 2 << "123" << QVariant(123) << "000123";
        // The name is trimmed only when it is written, although checkEntry keeps the spaces.
        QTest::newRow("name trimmed") << 3 << " 白菜 " << QVariant(QStringLiteral("白菜")) << "白菜";
        QTest::newRow("waste") << 4 << "0.5" << QVariant(0) << "0";
        QTest::newRow("energy") << 5 << "3.5" << QVariant(4) << "4";
        QTest::newRow("water") << 7 << "5" << QVariant(5.0) << "5.0";
        // One- and two-decimal values are compared with the single-precision value widened to
        // double, for example 1.3f rather than 1.3. This means the stored number goes through a
        // float.
        QTest::newRow("water rounded") << 7 << "1.25" << QVariant(double(1.3f)) << "1.3";
        QTest::newRow("copper") << 20 << "0.125" << QVariant(double(0.13f)) << "0.13";
        QTest::newRow("niacin") << 29 << "1.25" << QVariant(double(1.3f)) << "1.3";
        QTest::newRow("cholesterol") << 38 << "12.6" << QVariant(13.0) << "13";
        // Blank input is stored as Null, and a refill shows it as empty.
        QTest::newRow("blank stores Null") << 7 << "  " << QVariant() << "";
    }
    void writeCell()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        TestDatabase t;
        QVERIFY(t.isValid());
        addFood(7, QVariant(), QStringLiteral("新しい食品"));
        // Water starts at 9 and the date at 2020, so both a real change and the date update can be
        // seen.
        QVERIFY(db::exec(QStringLiteral("UPDATE 食品 SET 水分 = 9, 登録年月日 = '2020-01-01'")));
        // What the editor shows after its check is what the cell receives.
        QString cell = typed;
        // The cell receives the checked text, not the raw typing, just as the grid's editor would
        // pass it.
        if (column == foodgrid::kColCode)
            cell = foodedit::checkCode(typed, QString(), QStringLiteral("7")).text;
        else
            cell = foodedit::checkEntry(column, typed).text;
        const foodedit::WriteResult w =
            foodedit::writeCell(column, cell, QStringLiteral("9.0"), QStringLiteral("7"), QDate(2024, 5, 6));
        QCOMPARE(w.status, foodedit::WriteResult::Written);
        QCOMPARE(w.dateText, QStringLiteral("2024/05/06"));
        // GridFieldName maps a grid column to its table field.
        const QVariant got = stored(foodgrid::GridFieldName().at(column), 7);
        // A null expectation must read back Null. Doubles are compared numerically because the
        // stored type may differ from the expected one. Everything else is compared as text.
        if (value.isNull())
            QVERIFY(got.isNull());
        else if (value.typeId() == QMetaType::Double)
            QCOMPARE(got.toDouble(), value.toDouble());
        else
            QCOMPARE(got.toString(), value.toString());
        // The date is stored as yyyy-MM-dd, while dateText and the grid show yyyy/MM/dd.
        QCOMPARE(stored(QStringLiteral("登録年月日"), 7).toString(), QStringLiteral("2024-05-06"));
        QCOMPARE(w.shownText, shown);
        // Reloading group 200 proves that the refilled text matches shownText, so the grid and the
        // table agree after a write.
        const auto foods = foodlist::loadGroupFoods(200, foodlist::SortOrder::ByCode);
        QCOMPARE(foods.rows.size(), 1);
        QCOMPARE(foods.text(0, column), shown);
        QCOMPARE(foods.text(0, foodgrid::kColDate), QStringLiteral("2024/05/06"));
    }

    void writeCellWritesNothingWhenUnchangedOrUnknown()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        addFood(7, 1, QStringLiteral("米"));
        QVERIFY(db::exec(QStringLiteral("UPDATE 食品 SET 登録年月日 = '2020-01-01'")));
        // The new text equals the previous text, so nothing is written.
        auto w = foodedit::writeCell(7, QStringLiteral("5.0"), QStringLiteral("5.0"), QStringLiteral("7"));
        QCOMPARE(w.status, foodedit::WriteResult::Unchanged);
        // An empty record number means there is no row to write to.
        w = foodedit::writeCell(7, QStringLiteral("5.0"), QString(), QString());
        QCOMPARE(w.status, foodedit::WriteResult::NoRecord);
        // Writing to column 44 is treated as no change.
        w = foodedit::writeCell(44, QStringLiteral("2024/01/01"), QString(), QStringLiteral("7"));
        QCOMPARE(w.status, foodedit::WriteResult::Unchanged);
        // Record 8 does not exist, which gives NotFound and a message naming the number.
        w = foodedit::writeCell(7, QStringLiteral("5.0"), QString(), QStringLiteral("8"));
        QCOMPARE(w.status, foodedit::WriteResult::NotFound);
        QCOMPARE(w.message, QStringLiteral("食品番号 8 がデータベースにみつかりませんでした。"));
        // Every UPDATE fails, so the write reports Failed with a fixed line, a carriage return and
        // the error text.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE")); });
        w = foodedit::writeCell(7, QStringLiteral("5.0"), QString(), QStringLiteral("7"));
        db::setFailureInjector({});
        QCOMPARE(w.status, foodedit::WriteResult::Failed);
        QCOMPARE(w.message, QStringLiteral("成分表数値登録中にエラーが発生しました。\r9999 injected failure"));
        // After the failed write the date is still 2020 and water is still Null: neither field was
        // changed.
        QCOMPARE(stored(QStringLiteral("登録年月日"), 7).toString(), QStringLiteral("2020-01-01"));
        QVERIFY(stored(QStringLiteral("水分"), 7).isNull());
    }

    // ---- add, delete, copy ---------------------------------------------
    void addGivesTheNextNumberAndZeros()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        // In an empty table the first new food gets record number 1.
        auto a = foodcmd::addFood(200, QDate(2024, 5, 6));
        QVERIFY(a.ok);
        QCOMPARE(a.recordNo, 1);
        addFood(10, 5, QStringLiteral("米"));
        // Record 10 now exists, so the next number is 11. The new number is the largest plus one.
        a = foodcmd::addFood(200, QDate(2024, 5, 6));
        QCOMPARE(a.recordNo, 11); // gaps are not reused
        // A new food has no code, a standard name, Pg 1 and the given group. Some value fields
        // such as 食塩相当量 and VB12 start at 0, while others such as マンガン and 使用係数 stay Null.
        QVERIFY(stored(QStringLiteral("食品ID"), 11).isNull());
        QCOMPARE(stored(QStringLiteral("食品名"), 11).toString(), QStringLiteral("新しい食品"));
        QCOMPARE(stored(QStringLiteral("Pg"), 11).toInt(), 1);
        QCOMPARE(stored(QStringLiteral("群コード"), 11).toInt(), 200);
        QCOMPARE(stored(QStringLiteral("食塩相当量"), 11).toInt(), 0);
        QCOMPARE(stored(QStringLiteral("VB12"), 11).toInt(), 0);
        QVERIFY(stored(QStringLiteral("マンガン"), 11).isNull());
        QVERIFY(stored(QStringLiteral("使用係数"), 11).isNull());
        QCOMPARE(stored(QStringLiteral("登録年月日"), 11).toString(), QStringLiteral("2024-05-06"));
        // Per person, ordered and exact, the table's values for a new row:
        // the detail editor shows "単独", "発注" and "実量" ticked.
        QCOMPARE(stored(QStringLiteral("単総区分"), 11), QVariant(qlonglong(1)));
        // The comparison includes the QVariant type, so the flags must come back as 64-bit
        // integers, not just as equal numbers.
        QCOMPARE(stored(QStringLiteral("発在区分"), 11), QVariant(qlonglong(1)));
        QCOMPARE(stored(QStringLiteral("実括区分"), 11), QVariant(qlonglong(1)));
        // loadFood finds a food by its code, and the new row has none, so one is given here.
        QVERIFY(db::exec(QStringLiteral("UPDATE 食品 SET 食品ID = 77 WHERE 食品番号 = 11")));
        const auto detail = fooddetail::loadFood(77);
        QVERIFY(detail);
        // fromDbBool turns each stored 1 into true, matching the ticked boxes described above.
        QVERIFY(fromDbBool(detail->tandoku));
        QVERIFY(fromDbBool(detail->hachu));
        QVERIFY(fromDbBool(detail->jituryo));
    }

    // A copy keeps its source's flags 単総区分, 発在区分 and 実括区分 (an
    // empty one reads False), never the table's value for a new row.
    void copyKeepsTheFlag_data()
    {
        // flag is bound into all three columns of the source row. copied is what each of those
        // columns must hold in the copy.
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<int>("copied");
        QTest::newRow("per person") << QVariant(1) << 1;
        QTest::newRow("total") << QVariant(0) << 0;
        // The "empty" row binds a QVariant of type int constructed without a value, and expects
        // the copy's flags to read 0.
        QTest::newRow("empty") << QVariant(QMetaType(QMetaType::Int)) << 0;
    }
    void copyKeepsTheFlag()
    {
        QFETCH(QVariant, flag);
        QFETCH(int, copied);
        TestDatabase t;
        QVERIFY(t.isValid());
        QVERIFY(db::exec(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 単総区分, 発在区分, 実括区分) "
                                        "VALUES (4, 42, '米', ?, ?, ?)"),
                         {flag, flag, flag}));
        // copyFood finds the source by its code (42), not by its record number.
        const auto c = foodcmd::copyFood(42);
        QCOMPARE(c.status, foodcmd::CopyResult::Copied);
        for (const char *column : {"単総区分", "発在区分", "実括区分"})
            QCOMPARE(stored(QString::fromUtf8(column), int(c.recordNo)), QVariant(qlonglong(copied)));
    }

    void copyMarksNameAndKeepsValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("copied");
        // Names of 36, 38 and 40 hiragana characters check how the four-character suffix "のコピー"
        // fits into 40 characters.
        const QString n36(36, QChar(0x3042));
        const QString n38(38, QChar(0x3042));
        const QString n40(40, QChar(0x3042));
        QTest::newRow("short") << "米" << "米のコピー";
        // 36 + 4 = 40, so the full suffix fits.
        QTest::newRow("36 characters") << n36 << n36 + QStringLiteral("のコピー");
        // 38 characters leave room for only two, so the suffix is cut to "のコ".
        QTest::newRow("38 characters") << n38 << n38 + QStringLiteral("のコ");
        // A 40-character name is copied without any suffix.
        QTest::newRow("40 characters") << n40 << n40;
        // The suffix is appended again to a name that already ends with it.
        QTest::newRow("copy of a copy") << "米のコピー" << "米のコピーのコピー";
    }
    void copyMarksNameAndKeepsValues()
    {
        QFETCH(QString, name);
        QFETCH(QString, copied);
        TestDatabase t;
        QVERIFY(t.isValid());
        // The source row mixes kept values, zeros, Nulls and a 2.5 in マンガン, so each rule of the
        // copy shows up in one field.
        QVERIFY(db::exec(QStringLiteral(
            "INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード, Pg, 商店1ID, 商店2ID, 単総区分, 発在区分, "
            "使用単位, 使用係数, 調理係数, 廃棄率, 熱量, 水分, マンガン, VB12, 登録年月日) "
            "VALUES (4, 42, ?, 'ｺﾒ', 200, 0, 3, 0, 1, NULL, 'g', 0, 1.5, 10, 356, NULL, 2.5, 0.5, '2001-01-01')"), {name}));
        const auto c = foodcmd::copyFood(42, QDate(2024, 5, 6));
        QCOMPARE(c.status, foodcmd::CopyResult::Copied);
        // The largest record number is 4, so the copy becomes 5.
        QCOMPARE(c.recordNo, 5);
        QCOMPARE(stored(QStringLiteral("食品名"), 5).toString(), copied);
        // The reading receives the half-width suffix "ﾉｺﾋﾟｰ" after "ｺﾒ".
        QCOMPARE(stored(QStringLiteral("食品よみ"), 5).toString(), QStringLiteral("ｺﾒﾉｺﾋﾟｰ"));
        // The copy has no code and no Pg, and the shop-2 value of 0 becomes Null, while shop 1 (3)
        // is kept.
        QVERIFY(stored(QStringLiteral("食品ID"), 5).isNull());
        QVERIFY(stored(QStringLiteral("Pg"), 5).isNull());
        QCOMPARE(stored(QStringLiteral("商店1ID"), 5).toInt(), 3);
        QVERIFY(stored(QStringLiteral("商店2ID"), 5).isNull());
        QCOMPARE(stored(QStringLiteral("単総区分"), 5).toInt(), 1);
        // The Null 発在区分 in the source is copied as 0.
        QCOMPARE(stored(QStringLiteral("発在区分"), 5).toInt(), 0);
        QCOMPARE(stored(QStringLiteral("使用単位"), 5).toString(), QStringLiteral("g"));
        QVERIFY(stored(QStringLiteral("調理単位"), 5).isNull());
        // 使用係数 was 0 in the source and is Null in the copy. 調理係数 1.5 is kept.
        QVERIFY(stored(QStringLiteral("使用係数"), 5).isNull());
        QCOMPARE(stored(QStringLiteral("調理係数"), 5).toDouble(), 1.5);
        QCOMPARE(stored(QStringLiteral("廃棄率"), 5).toInt(), 10);
        QCOMPARE(stored(QStringLiteral("熱量"), 5).toInt(), 356);
        // Water was Null in the source and becomes 0.0. It is a real 0, not Null.
        QCOMPARE(stored(QStringLiteral("水分"), 5).toDouble(), 0.0);
        QVERIFY(!stored(QStringLiteral("水分"), 5).isNull());
        QCOMPARE(stored(QStringLiteral("VB12"), 5).toDouble(), 0.5);
        // マンガン 2.5 in the source comes out Null in the copy, while VB12 0.5 is kept.
        QVERIFY(stored(QStringLiteral("マンガン"), 5).isNull());
        QCOMPARE(stored(QStringLiteral("登録年月日"), 5).toString(), QStringLiteral("2024-05-06"));
        // An unknown source code gives a message that names the code.
        QCOMPARE(foodcmd::copyFood(77).message,
                 QStringLiteral("コピー元の情報が取得できませんでした。食品ID = 77がみつかりませんでした。"));
    }

    // ---- the screen's commands and editing --------------------------------
    void deleteRefusedWhileMenusUseTheFood()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        addFood(1, 100, QStringLiteral("精白米"));
        addFood(2, 200, QStringLiteral("玄米"));
        useInMenu(100);
        // Selecting the G200 node fills the grid with that group's foods. Sort index 1 puts 000100
        // on row 0.
        FormSyokuhinList11 form;
        const FoodListControls ui(&form);
        ui.cmbSort->setCurrentIndex(1); // by code
        ui.TreeView1->setCurrentItem(nodeOf(ui.TreeView1, QStringLiteral("G200")));
        QCOMPARE(form.foodRowCount(), 2);
        ui.VSFlexGrid1->setCurrentCell(0, 3);
        QCOMPARE(form.cellText(0, 2), QStringLiteral("000100"));
        {
            // The script answers each message box in turn and records its text.
            MessageScript script;
            script.answer(QMessageBox::Ok);
            click(&form, "CmdDel");
            // The refusal lists the using menu after a carriage return: its date, department, meal
            // and dish, all taken from the rows useInMenu inserted.
            QCOMPARE(script.texts(), QStringList(QStringLiteral(
                "この食品の削除はできません。すでに献立で使用されています。\r2024/04/01 本館 昼食 カレー")));
            VERIFY_MESSAGES(script);
        }
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM 食品")).toInt(), 2);
        // The unused food goes after a Yes; a No leaves it.
        ui.VSFlexGrid1->setCurrentCell(1, 3);
        {
            MessageScript script;
            script.answer(QMessageBox::No);
            click(&form, "CmdDel");
            // For an unused food, delete asks for confirmation by name, and No leaves the row in
            // place.
            QCOMPARE(script.texts(), QStringList(QStringLiteral("「玄米」を削除します。よろしいですか？")));
            VERIFY_MESSAGES(script);
        }
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM 食品")).toInt(), 2);
        {
            MessageScript script;
            script.answer(QMessageBox::Yes);
            click(&form, "CmdDel");
            VERIFY_MESSAGES(script);
        }
        // After Yes the row is gone from both the table and the refilled grid.
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM 食品")).toInt(), 1);
        QCOMPARE(form.foodRowCount(), 1);
    }

    void addedRowIsCurrentAndCannotBeLeft()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        addFood(1, 100, QStringLiteral("精白米"));
        FormSyokuhinList11 form;
        const FoodListControls ui(&form);
        form.show();
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            // With no group node chosen, add cannot know the group and shows an error instead.
            click(&form, "CmdTuika"); // no group chosen
            QCOMPARE(script.texts(), QStringList(QStringLiteral(
                "群コードの取得に失敗しました。もう一度、表示食品群を選択してください。")));
            VERIFY_MESSAGES(script);
        }
        ui.TreeView1->setCurrentItem(nodeOf(ui.TreeView1, QStringLiteral("G200")));
        click(&form, "CmdTuika");
        // The added row becomes current. It has the next record number (2), the standard name and
        // an empty code.
        QCOMPARE(form.foodRowCount(), 2);
        const int row = ui.VSFlexGrid1->currentRow();
        QCOMPARE(form.cellText(row, 0), QStringLiteral("2"));
        QCOMPARE(form.cellText(row, 3), QStringLiteral("新しい食品"));
        QCOMPARE(form.cellText(row, 2), QString());
        // Leaving the row without a code is refused.
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            // A true return cancels the move to the other row (1 - row), because the current row
            // still has no code.
            QVERIFY(ui.VSFlexGrid1->hooks.beforeRowColChange(row, 3, 1 - row, 3));
            // Its box comes once the key or click that tried is over.
            QTRY_COMPARE(script.texts(), QStringList(foodedit::msgCodeMissingOnRowLeave()));
            TRY_VERIFY_MESSAGES(script);
        }
        // Typing the code in the grid: the editor checks and the write stores it.
        ui.VSFlexGrid1->setCurrentCell(row, 2);
        ui.VSFlexGrid1->setFocus();
        // Typing a digit on the grid opens the cell editor with that digit in it.
        QTest::keyClick(ui.VSFlexGrid1, Qt::Key_1);
        auto *editor = ui.VSFlexGrid1->findChild<QLineEdit *>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("x23"));
        // The key filter drops the "x", so the editor holds "123".
        QCOMPARE(editor->text(), QStringLiteral("123")); // the letter was dropped
        QTest::keyClick(editor, Qt::Key_Return);
        // Return runs checkCode and then the write. The cell shows the padded code, the table
        // holds 123, and column 44 shows today's date.
        QCOMPARE(form.cellText(row, 2), QStringLiteral("000123"));
        QCOMPARE(stored(QStringLiteral("食品ID"), 2).toInt(), 123);
        QCOMPARE(form.cellText(row, 44), QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
        // With a code in place, leaving the row is no longer cancelled.
        QVERIFY(!ui.VSFlexGrid1->hooks.beforeRowColChange(row, 3, 1 - row, 3));
    }

    // 追加 puts the new row's code cell in view; 削除, clicked while that row
    // waits for its code, removes the row (the grid does not hold the focus
    // against it); the count follows the grid down to an empty group.
    void addedRowWithoutCodeCanBeDeleted()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        addFood(1, 100, QStringLiteral("精白米"));
        FormSyokuhinList11 form;
        const FoodListControls ui(&form);
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        ui.TreeView1->setCurrentItem(nodeOf(ui.TreeView1, QStringLiteral("G200")));
        // The fill leaves a far column current; the added row shows its code cell.
        ui.VSFlexGrid1->scrollTo(ui.VSFlexGrid1->currentIndex());
        click(&form, "CmdTuika");
        QCOMPARE(form.foodRowCount(), 2);
        const int row = ui.VSFlexGrid1->currentRow();
        QCOMPARE(form.cellText(row, foodgrid::kColCode), QString());
        QCOMPARE(ui.VSFlexGrid1->currentColumn(), foodgrid::kColCode);
        const QRect cell = ui.VSFlexGrid1->visualRect(ui.VSFlexGrid1->currentIndex());
        QVERIFY(ui.VSFlexGrid1->viewport()->rect().contains(cell));
        // The new row waits for its code, so the grid takes the focus.
        QTRY_VERIFY(ui.VSFlexGrid1->hasFocus());

        auto *del = form.findChild<QPushButton *>(QStringLiteral("CmdDel"));
        QVERIFY(del);
        const QString question = QStringLiteral("「新しい食品」を削除します。よろしいですか？");
        {
            MessageScript script;
            script.answer(QMessageBox::No);
            // A real mouse click, unlike click(), moves the focus, which tests that the grid does
            // not block the delete button.
            QTest::mouseClick(del, Qt::LeftButton);
            QCOMPARE(script.texts(), QStringList(question));
            VERIFY_MESSAGES(script);
        }
        QCOMPARE(form.foodRowCount(), 2);
        // After No, the row still has no code, and the focus goes back to the grid.
        QTRY_VERIFY(ui.VSFlexGrid1->hasFocus()); // the row still waits for its code
        {
            MessageScript script;
            script.answer(QMessageBox::Yes);
            QTest::mouseClick(del, Qt::LeftButton);
            QCOMPARE(script.texts(), QStringList(question));
            VERIFY_MESSAGES(script);
        }
        QCOMPARE(form.foodRowCount(), 1);
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM 食品")).toInt(), 1);
        // The count label follows the refilled grid.
        QCOMPARE(ui.lblViewCount->text(), QStringLiteral("1"));

        // The group's last food goes: an empty grid counts 0.
        ui.VSFlexGrid1->setCurrentCell(0, foodgrid::kColName);
        {
            MessageScript script;
            // Two boxes appear in order: the delete confirmation, then a notice that the group has
            // no foods. The notice text starts with the group label.
            script.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
            click(&form, "CmdDel");
            QCOMPARE(script.texts().size(), 2);
            QCOMPARE(script.texts().at(1),
                     ui.LabelSyokuhinGun->text()
                         + QStringLiteral("に該当する食品がみつかりませんでした。食品の登録を行ってください。"));
            VERIFY_MESSAGES(script);
        }
        QCOMPARE(form.foodRowCount(), 0);
        // An empty grid shows a count of 0.
        QCOMPARE(ui.lblViewCount->text(), QStringLiteral("0"));
        // close returns true because no row is left waiting for a code.
        QVERIFY(form.close()); // nothing left that waits for a code
    }

    void leavingTheGridOnARowWithoutCodeIsRefused()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        // The only food has no code, so the grid refuses to give up the focus.
        addFood(1, QVariant(), QStringLiteral("新しい食品"));
        FormSyokuhinList11 form;
        const FoodListControls ui(&form);
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        ui.TreeView1->setCurrentItem(nodeOf(ui.TreeView1, QStringLiteral("G200")));
        ui.VSFlexGrid1->setFocus();
        QTRY_VERIFY(ui.VSFlexGrid1->hasFocus());
        MessageScript script;
        script.answer(QMessageBox::Ok);
        // Moving the focus to the sort box is refused with a message, and the focus returns to the
        // grid.
        ui.cmbSort->setFocus();
        // The box comes once the move of the focus is over.
        QTRY_COMPARE(script.texts(), QStringList(foodedit::msgCodeMissingOnGridLeave()));
        QTRY_VERIFY(ui.VSFlexGrid1->hasFocus());
        VERIFY_MESSAGES(script);
    }

    void refusedEntryKeepsTheEditorOpen()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        addFood(1, 100, QStringLiteral("精白米"));
        FormSyokuhinList11 form;
        const FoodListControls ui(&form);
        form.show();
        ui.TreeView1->setCurrentItem(nodeOf(ui.TreeView1, QStringLiteral("G200")));
        // Column 7 is water, with one decimal and a range of 0..100.
        ui.VSFlexGrid1->setCurrentCell(0, 7);
        ui.VSFlexGrid1->setFocus();
        QTest::keyClick(ui.VSFlexGrid1, Qt::Key_1);
        auto *editor = ui.VSFlexGrid1->findChild<QLineEdit *>();
        QVERIFY(editor);
        // The editor holds "1" plus "01", which gives "101".
        QTest::keyClicks(editor, QStringLiteral("01"));
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            QTest::keyClick(editor, Qt::Key_Return);
            // The box comes once the key is over.
            QTRY_COMPARE(script.texts(), QStringList(foodedit::msgDecimalOutOfRange()));
            VERIFY_MESSAGES(script);
        }
        // The editor stays open after a refusal and shows the checked text "101.0". Nothing has
        // been stored.
        QVERIFY(ui.VSFlexGrid1->isEditing());
        QCOMPARE(editor->text(), QStringLiteral("101.0"));
        QVERIFY(stored(QStringLiteral("水分"), 1).isNull());
        editor->setText(QStringLiteral("12.25"));
        // 12.25 is a tie and rounds up to 12.3. It is stored as the float value of 12.3.
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!ui.VSFlexGrid1->isEditing());
        QCOMPARE(form.cellText(0, 7), QStringLiteral("12.3"));
        QCOMPARE(stored(QStringLiteral("水分"), 1).toDouble(), double(12.3f));
    }

    // A key that ends an edit in the food grid goes where the grid goes
    // with it, as a user types: the entry stored, the editor closed, and the
    // next keys typed land in the cell it moved to (Ctrl+Home from the
    // first cell stays on it). Typed into what has the focus, the ending
    // key and the next at once.
    void keysEndingAnEditGoOnInTheGrid_data()
    {
        // Each row gives the starting column, the text typed there, the key that ends the edit,
        // the column that key leads to, the text typed there, and the values stored afterwards.
        QTest::addColumn<int>("column"); // of the first row, where the typing starts
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("nextColumn"); // the cell the ending key goes to
        QTest::addColumn<QString>("next");   // typed there, then Enter
        QTest::addColumn<QStringList>("expected"); // 食品ID, 食品名, 廃棄率 stored afterwards

        // Ctrl+Home stays on the code cell. The 123 is stored first, then replaced by 5.
        QTest::newRow("Ctrl+Home from the first cell")
            << foodgrid::kColCode << "123" << "Ctrl+Home"
            << foodgrid::kColCode << "5" << QStringList{"5", "精白米", ""};
        QTest::newRow("Tab from 食品番号") << foodgrid::kColCode << "123" << "Tab" << foodgrid::kColName << "ab" << QStringList{"123", "ab", ""};
        QTest::newRow("Tab from 食品名") << foodgrid::kColName << "ab" << "Tab" << foodgrid::kColName + 1 << "7" << QStringList{"100", "ab", "7"};
        QTest::newRow("Shift+Tab from 廃棄率")
            << foodgrid::kColName + 1 << "7" << "Shift+Tab"
            << foodgrid::kColName << "ab" << QStringList{"100", "ab", "7"};
    }
    void keysEndingAnEditGoOnInTheGrid()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, ending);
        QFETCH(int, nextColumn);
        QFETCH(QString, next);
        QFETCH(QStringList, expected);
        TestDatabase t;
        QVERIFY(t.isValid());
        addFood(1, 100, QStringLiteral("精白米"));
        addFood(2, 200, QStringLiteral("麦"));
        FormSyokuhinList11 form;
        const FoodListControls ui(&form);
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        ui.TreeView1->setCurrentItem(nodeOf(ui.TreeView1, QStringLiteral("G200")));
        FoodGridView *grid = ui.VSFlexGrid1;
        QCOMPARE(form.cellText(0, foodgrid::kColName), QStringLiteral("精白米"));
        grid->setCurrentCell(0, column);
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());

        // Each character goes to whichever widget has the focus at that moment. The first one
        // lands on the grid and opens the editor, and the rest go to the editor.
        auto typeIntoFocus = [](const QString &text) {
            for (const QChar c : text)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        };
        typeIntoFocus(typed);
        QVERIFY(grid->isEditing());
        // Shift+Tab is sent the way Qt delivers it, as Key_Backtab with the Shift modifier.
        const QKeyCombination key = ending == QStringLiteral("Ctrl+Home") ? QKeyCombination(Qt::ControlModifier, Qt::Key_Home)
                                    : ending == QStringLiteral("Shift+Tab") ? QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab)
                                                                            : QKeyCombination(Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        QVERIFY(!grid->isEditing());
        QCOMPARE(grid->currentRow(), 0);
        QCOMPARE(grid->currentColumn(), nextColumn);
        // After the move the whole of row 0 is still selected.
        QVERIFY(grid->selectionModel()->isRowSelected(0));
        typeIntoFocus(next);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!grid->isEditing());
        const QStringList now{stored(QStringLiteral("食品ID"), 1).toString(), stored(QStringLiteral("食品名"), 1).toString(),
                              stored(QStringLiteral("廃棄率"), 1).toString()};
        QCOMPARE(now, expected);
    }

    void failedWritePutsTheCellBack()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        addFood(1, 100, QStringLiteral("精白米"));
        // Energy starts at 356 with a 2020 date, so the test can show that both come back after
        // the failure.
        QVERIFY(db::exec(QStringLiteral("UPDATE 食品 SET 熱量 = 356, 登録年月日 = '2020-01-01'")));
        FormSyokuhinList11 form;
        const FoodListControls ui(&form);
        form.show();
        ui.TreeView1->setCurrentItem(nodeOf(ui.TreeView1, QStringLiteral("G200")));
        ui.VSFlexGrid1->setCurrentCell(0, 5);
        ui.VSFlexGrid1->setFocus();
        // The failure is in force before typing starts, so the write on Return fails.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE")); });
        QTest::keyClick(ui.VSFlexGrid1, Qt::Key_4);
        auto *editor = ui.VSFlexGrid1->findChild<QLineEdit *>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("00"));
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            QTest::keyClick(editor, Qt::Key_Return);
            QCOMPARE(script.texts(), QStringList(QStringLiteral(
                "成分表数値登録中にエラーが発生しました。\r9999 injected failure")));
            VERIFY_MESSAGES(script);
        }
        db::setFailureInjector({});
        // After the failed write the cell shows 356 again, the date cell still shows 2020/01/01,
        // and the table is unchanged.
        QCOMPARE(form.cellText(0, 5), QStringLiteral("356"));
        QCOMPARE(form.cellText(0, 44), QStringLiteral("2020/01/01"));
        QCOMPARE(stored(QStringLiteral("熱量"), 1).toInt(), 356);
    }

    void copyFromTheScreen()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        addFood(1, 100, QStringLiteral("精白米"));
        FormSyokuhinList11 form;
        const FoodListControls ui(&form);
        form.show();
        ui.TreeView1->setCurrentItem(nodeOf(ui.TreeView1, QStringLiteral("G200")));
        ui.VSFlexGrid1->setCurrentCell(0, 3);
        click(&form, "CmdCopy");
        // The copy becomes the current row, with the next record number, the suffixed name and no
        // code.
        QCOMPARE(form.foodRowCount(), 2);
        const int row = ui.VSFlexGrid1->currentRow();
        QCOMPARE(form.cellText(row, 0), QStringLiteral("2"));
        QCOMPARE(form.cellText(row, 3), QStringLiteral("精白米のコピー"));
        QCOMPARE(form.cellText(row, 2), QString());
        // Copying from the copy (no code) does nothing.
        click(&form, "CmdCopy");
        QCOMPARE(form.foodRowCount(), 2);
    }
};

ZENBAKO_TEST_MAIN(TestFoodEdit)
#include "tst_foodedit.moc"
