/*
 * Tests for the food detail dialog FormSyokuhin and its helpers, which parse and format factor
 * text, narrow wide characters, and load and match unit list entries. Each test builds a fresh
 * TestDatabase and fills the unit, shop and 食品 tables through the fixture helpers. It then drives
 * the form and reads the food's columns back through row(). Message boxes are answered in order by
 * a MessageScript and checked with VERIFY_MESSAGES. Focus, key and modal tests show the form
 * first, and a QTimer::singleShot acts while a modal loop is running.
 */
#include "support/TestSupport.h"

#include "masters/FoodDetail.h"
#include "masters/FormSyokuhin.h"
#include "masters/RegisterScreens.h"
#include "ui/Screens.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace fooddetail;

namespace {

void makeUnits()
{
    // The seven units cover the edge cases the tests rely on. Unit 3's name has blanks around it,
    // unit 4 is half-width katakana and unit 5 has a NULL name. Unit 6's doubled quote stores the
    // name a'b, and unit 7 has a NULL factor.
    runFixture(QStringLiteral("INSERT INTO \"単位マスター\" VALUES (1, 'g', 1), (2, '個', 50), (3, ' 本 ', 30),"
                       " (4, 'ｶｯﾌﾟ', 200), (5, NULL, 9), (6, 'a''b', 7), (7, '袋', NULL)"));
}

void makeShops()
{
    // Shop 1's name has blanks around it, so the trimmed "八百屋" seen in the shop list shows that
    // loading trims shop names.
    runFixture(QStringLiteral("INSERT INTO \"商店マスター\" (\"商店ID\", \"商店名\") VALUES (1, ' 八百屋 '), (2, '肉屋')"));
}

// Food 12 with every edited column set; food 13 with Nulls and odd values.
void makeFoods()
{
    // Food 12 has every checked column set: full-width 'ｇ' and 'カップ' units, factors 0.5, 2 and 0,
    // flags 1/0/1, shops 2 and 0. Food 13 uses the unregistered unit 'ダース' and shop 99, and NULL
    // for most other columns.
    runFixture(QStringLiteral(
        "INSERT INTO \"食品\" (\"食品番号\", \"食品ID\", \"食品名\", \"食品よみ\", \"群コード\", \"使用単位\", \"使用係数\","
        " \"調理単位\", \"調理係数\", \"発注単位\", \"発注係数\", \"単総区分\", \"発在区分\", \"実括区分\","
        " \"商店1ID\", \"商店2ID\", \"熱量\", \"登録年月日\")"
        " VALUES (1, 12, 'たまねぎ', 'ﾀﾏﾈｷﾞ', 200, 'ｇ', 0.5, 'カップ', 2, '個', 0, 1, 0, 1, 2, 0, 37, '2024-05-09'),"
        " (2, 13, 'にんじん', NULL, 200, 'ダース', NULL, NULL, NULL, '本', 30, NULL, NULL, NULL, 99, NULL, 30, NULL)"));
}

// Reads the sixteen columns in a fixed order, which the tests index by position. Index 0 is the
// reading, 1–3 the three factors, 4–6 the three flags, 7–9 the three units, 10–11 the two shop
// IDs, then name, date, 熱量 and 群コード.
QVariantList row(qint32 id)
{
    auto q = db::select(QStringLiteral(
                            "SELECT \"食品よみ\", \"使用係数\", \"調理係数\", \"発注係数\", \"単総区分\", \"発在区分\","
                            " \"実括区分\", \"使用単位\", \"調理単位\", \"発注単位\", \"商店1ID\", \"商店2ID\","
                            " \"食品名\", \"登録年月日\", \"熱量\", \"群コード\" FROM \"食品\" WHERE \"食品ID\" = ?"),
                        {id});
    QVariantList out;
    // A failed query or a missing food gives an empty list, so comparing before and after still
    // means something.
    if (q && q->next())
        for (int i = 0; i < 16; ++i)
            out << q->value(i);
    return out;
}

} // namespace

// Each private slot is one test case, and a slot ending in _data supplies the rows for the slot of
// the same name.
class TestFoodDetail : public QObject {
    Q_OBJECT
private slots:
    // Blank text is accepted and stored as Null. Accepted numbers are trimmed and pass through
    // single precision, so "0.1" is stored as double(0.1f) rather than 0.1. Letters, a lone point,
    // fractions, full-width digits, exponents and values beyond float range are rejected.
    void factorCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("empty") << "" << true << QVariant();
        QTest::newRow("blanks") << "   " << true << QVariant();
        QTest::newRow("whole") << "2" << true << QVariant(2.0);
        QTest::newRow("decimal") << "0.5" << true << QVariant(0.5);
        QTest::newRow("trimmed") << " 100 " << true << QVariant(100.0);
        QTest::newRow("single precision") << "0.1" << true << QVariant(double(0.1f));
        QTest::newRow("letters") << "abc" << false << QVariant();
        QTest::newRow("point only") << "." << false << QVariant();
        QTest::newRow("fraction") << "1/2" << false << QVariant();
        QTest::newRow("full-width digits") << "２" << false << QVariant();
        QTest::newRow("beyond single") << "999999999999999999999999999999999999999999" << false << QVariant();
        QTest::newRow("exponent") << "1e3" << false << QVariant();
    }
    void factorCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QVariant, stored);
        // The out value starts at 42, so the empty and blank rows prove that checkFactor writes a
        // Null rather than leaving the value as it was.
        QVariant value(42);
        const QString message = checkFactor(Factor::Chori, text, &value);
        QCOMPARE(message.isEmpty(), accepted);
        if (accepted)
            QCOMPARE(value, stored);
        else
            QCOMPARE(message, QStringLiteral("調理係数の値が不正です。数値を設定してください。"));
        // The message names the factor chosen by the Factor argument. The call without an out
        // pointer still validates the text.
        QCOMPARE(checkFactor(Factor::Siyo, QStringLiteral("x")), QStringLiteral("使用係数の値が不正です。数値を設定してください。"));
        QCOMPARE(checkFactor(Factor::Hachu, QStringLiteral("x")), QStringLiteral("発注係数の値が不正です。数値を設定してください。"));
    }

    void unitMatching_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("entry");
        // Matching ignores character width, so 'ｇ' finds 'g' and full-width 'カップ' finds 'ｶｯﾌﾟ'. It
        // also trims blanks, including the ideographic space. Hiragana does not match katakana,
        // and -1 means no entry matched.
        QTest::newRow("full-width letter") << "ｇ" << 1;
        QTest::newRow("full-width katakana") << "カップ" << 4;
        QTest::newRow("blanks around") << " 個　" << 2;
        QTest::newRow("trimmed entry") << "本" << 3;
        QTest::newRow("not listed") << "ダース" << -1;
        QTest::newRow("hiragana is not katakana") << "かっぷ" << -1;
    }
    void unitMatching()
    {
        QFETCH(QString, stored);
        QFETCH(int, entry);
        TestDatabase t;
        makeUnits();
        QList<ComboEntry> entries;
        QCOMPARE(loadUnitEntries(&entries), ListLoad::Filled);
        // The empty entry, then the named units in 単位ID order, trimmed.
        QStringList texts;
        for (const ComboEntry &e : entries)
            texts << e.text;
        // Unit 5's NULL name leaves no entry, and " 本 " appears as "本". The indices are therefore
        // 0 for the empty entry, 1 for g, 2 for 個, 3 for 本 and 4 for ｶｯﾌﾟ.
        QCOMPARE(texts, (QStringList{"", "g", "個", "本", "ｶｯﾌﾟ", "a'b", "袋"}));
        QCOMPARE(findUnitEntry(entries, stored), entry);
    }

    void factorTexts()
    {
        // A Null factor gives empty text, and numbers get their shortest form. For example,
        // double(2.35f) shows as "2.35" rather than its full double expansion, and 1.0 shows as
        // "1".
        QCOMPARE(factorText(QVariant()), QString());
        QCOMPARE(factorText(0.5), QStringLiteral("0.5"));
        QCOMPARE(factorText(1.0), QStringLiteral("1"));
        QCOMPARE(factorText(double(2.35f)), QStringLiteral("2.35"));
        QCOMPARE(factorText(0.0), QStringLiteral("0"));
        // Narrowing turns each full-width letter and digit and the ideographic space into its
        // half-width form. Voiced katakana split into base plus mark, so ガ becomes ｶﾞ.
        QCOMPARE(toNarrow(QStringLiteral("ガーゼ　ＡＢ１")), QStringLiteral("ｶﾞｰｾﾞ AB1"));
    }

    // SetTaniKeisu: a missing factor (empty, 0, no number) takes the unit's
    // 係数; a non-zero factor stays; the name must match exactly and may hold
    // a quotation mark.
    void unitChoiceFillsMissingFactor_data()
    {
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("expected");
        // "本" is typed exactly, but the stored name is " 本 ", so the factor lookup compares
        // untrimmed names and finds nothing. "袋" matches a unit whose factor is NULL, so the empty
        // box stays empty.
        QTest::newRow("empty box") << "" << "個" << "50";
        QTest::newRow("zero") << "0" << "個" << "50";
        QTest::newRow("not a number") << "abc" << "個" << "50";
        QTest::newRow("non-zero stays") << "3" << "個" << "3";
        QTest::newRow("trimmed entry finds nothing") << "" << "本" << "";
        QTest::newRow("quote in the name") << "" << "a'b" << "7";
        QTest::newRow("unknown unit") << "" << "ダース" << "";
        QTest::newRow("unit without factor") << "" << "袋" << "";
    }
    void unitChoiceFillsMissingFactor()
    {
        QFETCH(QString, boxText);
        QFETCH(QString, unit);
        QFETCH(QString, expected);
        TestDatabase t;
        makeUnits();
        makeShops();
        makeFoods();
        // Box and combo index 1 are the 調理 pair, and food 12 loads that factor as "2". The empty,
        // zero and not-a-number rows therefore overwrite the factor the dialog loaded.
        FormSyokuhin form(12);
        form.Form_Load();
        form.factorBox(1)->setText(boxText);
        form.unitCombo(1)->setEditText(unit);
        // Setting the edit text and then calling onUnitClick stands in for the user picking a
        // unit.
        form.onUnitClick(1);
        QCOMPARE(form.factorBox(1)->text(), expected);
    }

    void loadShowsTheFood()
    {
        TestDatabase t;
        makeUnits();
        makeShops();
        makeFoods();
        FormSyokuhin form(12);
        form.Form_Load();
        // The food number is zero-padded to six digits, so ID 12 shows as "000012".
        QCOMPARE(form.lblNumber()->text(), QStringLiteral("000012"));
        QCOMPARE(form.lblName()->text(), QStringLiteral("たまねぎ"));
        QCOMPARE(form.labelId()->text(), QStringLiteral("12"));
        QCOMPARE(form.textSyokuhinYomi()->text(), QStringLiteral("ﾀﾏﾈｷﾞ"));
        QCOMPARE(form.factorBox(0)->text(), QStringLiteral("0.5"));
        QCOMPARE(form.factorBox(1)->text(), QStringLiteral("2"));
        QCOMPARE(form.factorBox(2)->text(), QStringLiteral("0"));
        // Units that differ only in width select their entry without a message.
        QCOMPARE(form.unitCombo(0)->currentText(), QStringLiteral("g"));
        QCOMPARE(form.unitCombo(1)->currentText(), QStringLiteral("ｶｯﾌﾟ"));
        QCOMPARE(form.unitCombo(2)->currentText(), QStringLiteral("個"));
        // Loading selected units without filling the zero factor.
        QCOMPARE(form.cmbShop(0)->currentText(), QStringLiteral("肉屋"));
        QCOMPARE(form.cmbShop(1)->currentIndex(), 0);
        QVERIFY(form.optionTandoku()->isChecked());
        QVERIFY(!form.optionHachu()->isChecked());
        QVERIFY(form.optionJituryo()->isChecked());
        QCOMPARE(form.cmbShop(0)->count(), 3);
        QCOMPARE(form.cmbShop(0)->itemText(1), QStringLiteral("八百屋"));
    }

    void loadReportsWhatIsNotRegistered()
    {
        TestDatabase t;
        makeUnits();
        makeShops();
        makeFoods();
        MessageScript script;
        // Two answers, one for each warning that loading food 13 raises.
        script.answer(QMessageBox::Ok).answer(QMessageBox::Ok);
        FormSyokuhin form(13);
        form.Form_Load();
        VERIFY_MESSAGES(script);
        // The unit warning comes before the shop warning, and both quote the unregistered value.
        QCOMPARE(script.texts(),
                 (QStringList{QStringLiteral("「ダース」が単位に登録されていません。「ダース」を単位登録で登録してください。"),
                              QStringLiteral("商店ID 99 が商店登録されていません。商店登録をやりなおしてください。")}));
        QCOMPARE(script.shown().first().title, QStringLiteral("食品の詳細登録"));
        QCOMPARE(script.shown().first().icon, QMessageBox::Warning);
        // An unmatched unit or shop leaves the combo on its empty entry. The unit '本' still
        // matches the trimmed entry, and a NULL 単総区分 leaves the box unchecked.
        QCOMPARE(form.unitCombo(0)->currentIndex(), 0);
        QCOMPARE(form.unitCombo(2)->currentText(), QStringLiteral("本"));
        QCOMPARE(form.cmbShop(0)->currentIndex(), 0);
        QVERIFY(!form.optionTandoku()->isChecked());
    }

    // OK writes the twelve columns as the boxes hold them and nothing else.
    void okWritesTheTwelveColumns()
    {
        TestDatabase t;
        makeUnits();
        makeShops();
        makeFoods();
        MessageScript script;
        // Both load warnings for food 13 must be answered before OK is pressed.
        script.answer(QMessageBox::Ok).answer(QMessageBox::Ok);
        FormSyokuhin form(13);
        form.Form_Load();
        form.textSyokuhinYomi()->setText(QStringLiteral("  ﾆﾝｼﾞﾝ "));
        form.factorBox(0)->setText(QStringLiteral(" 0.5"));
        form.factorBox(2)->clear();
        form.unitCombo(1)->setEditText(QStringLiteral(" 束 "));
        form.optionHachu()->setChecked(true);
        form.cmbShop(1)->setCurrentIndex(1);
        form.onCmdOkClicked();
        VERIFY_MESSAGES(script);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        const QVariantList r = row(13);
        // The reading is trimmed on save, and " 0.5" is parsed as 0.5. The untouched Null 調理
        // factor stays Null.
        QCOMPARE(r.at(0), QVariant(QStringLiteral("ﾆﾝｼﾞﾝ")));
        QCOMPARE(r.at(1).toDouble(), 0.5);
        QVERIFY(r.at(2).isNull());
        QVERIFY(r.at(3).isNull());                   // emptied factor: Null
        QCOMPARE(r.at(4).toInt(), 0);                // Null flag written as False
        QCOMPARE(r.at(5).toInt(), 1);
        QCOMPARE(r.at(6).toInt(), 0);
        QVERIFY(r.at(7).isNull());                   // unmatched unit showed the empty entry
        QCOMPARE(r.at(8).toString(), QStringLiteral(" 束 ")); // typed unit, not trimmed
        QCOMPARE(r.at(9).toString(), QStringLiteral("本"));  // the entry's text
        QCOMPARE(r.at(10).toInt(), 0);               // unknown shop 99 -> empty entry -> 0
        // The date, 熱量 and 群コード at indices 13–15 keep food 13's original values. This shows that
        // OK leaves the other columns alone.
        QCOMPARE(r.at(11).toInt(), 1);               // Null shop -> picked shop
        QCOMPARE(r.at(12).toString(), QStringLiteral("にんじん"));
        QVERIFY(r.at(13).isNull());
        QCOMPARE(r.at(14).toInt(), 30);
        QCOMPARE(r.at(15).toInt(), 200);
    }

    void blankReadingIsNullAndShopNullBecomesZero()
    {
        TestDatabase t;
        makeUnits();
        makeShops();
        makeFoods();
        // Food 12 loads without any message, so no MessageScript is needed.
        FormSyokuhin form(12);
        form.Form_Load();
        form.textSyokuhinYomi()->setText(QStringLiteral("   "));
        form.onCmdOkClicked();
        const QVariantList r = row(12);
        // A reading of blanks only is saved as Null, not as an empty string.
        QVERIFY(r.at(0).isNull());
        QCOMPARE(r.at(1).toDouble(), 0.5);          // 0.5 written back unchanged
        QCOMPARE(r.at(3).toDouble(), 0.0);
        // The full-width units stored for food 12 are written back as the matched entries' texts
        // 'g' and 'ｶｯﾌﾟ'.
        QCOMPARE(r.at(7).toString(), QStringLiteral("g"));
        QCOMPARE(r.at(8).toString(), QStringLiteral("ｶｯﾌﾟ"));
        QCOMPARE(r.at(10).toInt(), 2);
        // A shop ID of 0 is written as 0, not Null.
        QCOMPARE(r.at(11).toInt(), 0);
        QVERIFY(!r.at(11).isNull());
        QCOMPARE(r.at(13).toString(), QStringLiteral("2024-05-09"));
    }

    void badFactorStopsTheSave()
    {
        TestDatabase t;
        makeUnits();
        makeShops();
        makeFoods();
        const QVariantList before = row(12);
        FormSyokuhin form(12);
        form.Form_Load();
        form.textSyokuhinYomi()->setText(QStringLiteral("ﾍﾝｺｳ"));
        // "1.2.3" in the 調理 box must stop the save before any column changes, including the edited
        // reading.
        form.factorBox(1)->setText(QStringLiteral("1.2.3"));
        MessageScript script;
        script.answer(QMessageBox::Ok);
        form.onCmdOkClicked();
        VERIFY_MESSAGES(script);
        QCOMPARE(script.texts(), QStringList{QStringLiteral("調理係数の値が不正です。数値を設定してください。")});
        // A result of 0 means the dialog was neither accepted nor rejected, so it is still open.
        QCOMPARE(form.result(), 0);
        QCOMPARE(row(12), before);
    }

    void failedUpdateKeepsTheDialogOpen()
    {
        TestDatabase t;
        makeUnits();
        makeShops();
        makeFoods();
        const QVariantList before = row(12);
        FormSyokuhin form(12);
        form.Form_Load();
        form.textSyokuhinYomi()->setText(QStringLiteral("ﾍﾝｺｳ"));
        // Every statement starting with UPDATE fails while the injector is set, so the save's
        // write reports an error.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE")); });
        MessageScript script;
        script.answer(QMessageBox::Ok);
        form.onCmdOkClicked();
        // The injector is cleared before the checks, so the row() read-back runs normally.
        db::setFailureInjector({});
        VERIFY_MESSAGES(script);
        // Only the fixed prefix of the error message is compared, since the rest of the text
        // follows it.
        QVERIFY(script.texts().first().startsWith(QStringLiteral("食品の登録中にエラーが発生しました。\r9999")));
        QCOMPARE(form.result(), 0);
        QCOMPARE(row(12), before);
        // The failed save keeps the user's edits in the form, so OK can be tried again.
        QCOMPARE(form.textSyokuhinYomi()->text(), QStringLiteral("ﾍﾝｺｳ"));
    }

    void missingFoodAndEmptyMasters()
    {
        TestDatabase t;
        makeFoods();
        MessageScript script;
        // Four answers: no units and no shops at load, and food 777 not found both at load and
        // again on OK.
        script.answer(QMessageBox::Ok).answer(QMessageBox::Ok).answer(QMessageBox::Ok).answer(QMessageBox::Ok);
        FormSyokuhin form(777);
        form.Form_Load();
        QCOMPARE(form.unitCombo(0)->count(), 0);
        QCOMPARE(form.cmbShop(0)->count(), 0);
        // With no food row, the ID label stays empty and both lists have no entries, not even the
        // empty one.
        QCOMPARE(form.labelId()->text(), QString());
        form.onCmdOkClicked();
        VERIFY_MESSAGES(script);
        QCOMPARE(script.texts(), (QStringList{kNoUnits, kNoShops, kFoodNotFound, kFoodNotFound}));
        // OK with a missing food accepts the dialog without inserting a row, so the table still
        // holds the two fixture foods.
        QCOMPARE(form.result(), int(QDialog::Accepted)); // closes without writing
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"食品\"")).toInt(), 2);
    }

    void noUnitsWritesNullUnits()
    {
        TestDatabase t;
        makeShops();
        makeFoods();
        MessageScript script;
        // With no units in the table, loading shows one message (no units), and the save still
        // goes ahead.
        script.answer(QMessageBox::Ok);
        FormSyokuhin form(12);
        form.Form_Load();
        form.onCmdOkClicked();
        VERIFY_MESSAGES(script);
        const QVariantList r = row(12);
        QVERIFY(r.at(7).isNull() && r.at(8).isNull() && r.at(9).isNull());
    }

    void cancelLeavesTheRow()
    {
        TestDatabase t;
        makeUnits();
        makeShops();
        makeFoods();
        const QVariantList before = row(12);
        FormSyokuhin form(12);
        form.Form_Load();
        // Entry 2 is 個 with factor 50. Food 12's 発注 factor is 0, so picking the entry fills the
        // box with "50".
        form.unitCombo(2)->setCurrentIndex(2);
        form.onUnitClick(2);
        QCOMPARE(form.factorBox(2)->text(), QStringLiteral("50"));
        // Cancel must discard even a factor that onUnitClick filled in.
        form.cmdCancel()->click();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(row(12), before);
    }

    // Only OK writes: a factor typed and the dialog closed any other way
    // (キャンセル, Esc, the title bar's ×) leaves the row as it was.
    void closingWithoutOkLeavesTheRow_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("キャンセル") << QStringLiteral("キャンセル");
        QTest::newRow("Esc") << QStringLiteral("Esc");
        QTest::newRow("×") << QStringLiteral("×");
    }
    void closingWithoutOkLeavesTheRow()
    {
        QFETCH(QString, way);
        TestDatabase t;
        makeUnits();
        makeShops();
        makeFoods();
        const QVariantList before = row(12);
        FormSyokuhin form(12);
        form.Form_Load();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QLineEdit *factor = form.factorBox(0);
        // Clicking the box gives it focus, and QTRY waits for the focus change to arrive. Ctrl+A
        // then selects "0.5", so typing "3" replaces it.
        QTest::mouseClick(factor, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(factor));
        QTest::keyClick(factor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(factor, QStringLiteral("3"));
        QCOMPARE(factor->text(), QStringLiteral("3"));
        if (way == QLatin1String("キャンセル"))
            QTest::mouseClick(form.cmdCancel(), Qt::LeftButton);
        else if (way == QLatin1String("Esc"))
            QTest::keyClick(factor, Qt::Key_Escape);
        else // the window system's close, as the title bar's × sends it
            QCoreApplication::postEvent(form.windowHandle(), new QCloseEvent);
        // Closing is asynchronous, so QTRY waits until the form is hidden before result and row
        // are checked.
        QTRY_VERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(row(12), before);
    }

    // Keys: factor boxes take digits and Backspace only; Enter moves on as Tab
    // would and never toggles a check box.
    void keys()
    {
        TestDatabase t;
        makeUnits();
        makeShops();
        makeFoods();
        FormSyokuhin form(12);
        form.Form_Load();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QLineEdit *box = form.factorBox(0);
        box->setFocus();
        box->clear();
        // The point, minus sign and letter are dropped as they are typed, so "1.5-a2" leaves
        // "152".
        QTest::keyClicks(box, QStringLiteral("1.5-a2"));
        QCOMPARE(box->text(), QStringLiteral("152"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QStringLiteral("15"));
        QTest::keyClick(box, Qt::Key_Return);
        // Return in factor box 0 moves the focus to unit combo 1, as Tab would, rather than
        // pressing a default button.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.unitCombo(1)));
        form.optionTandoku()->setFocus();
        const bool ticked = form.optionTandoku()->isChecked();
        // Return on the 単総区分 box keeps its checked state and moves the focus on to optionHachu.
        QTest::keyClick(form.optionTandoku(), Qt::Key_Return);
        QCOMPARE(form.optionTandoku()->isChecked(), ticked);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.optionHachu()));
        // Result 0 shows that none of the Return presses accepted the dialog. reject() then closes
        // the dialog for the next test.
        QCOMPARE(form.result(), 0);
        form.reject();
    }

    // The focus leaving a factor box with a bad text shows the message and
    // takes the focus back.
    void leavingABadFactor()
    {
        TestDatabase t;
        makeUnits();
        makeShops();
        makeFoods();
        FormSyokuhin form(12);
        form.Form_Load();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.factorBox(2)->setFocus();
        form.factorBox(2)->setText(QStringLiteral("x"));
        MessageScript script;
        script.answer(QMessageBox::Ok);
        // Tabbing out of box 2 while it holds "x" triggers the check. The message box appears
        // asynchronously, so QTRY waits for it.
        QTest::keyClick(form.factorBox(2), Qt::Key_Tab);
        QTRY_COMPARE(script.shown().size(), 1);
        QCOMPARE(script.texts().first(), QStringLiteral("発注係数の値が不正です。数値を設定してください。"));
        // After the message the focus is taken back to the bad box, so the user cannot leave it
        // holding invalid text.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.factorBox(2)));
        VERIFY_MESSAGES(script);
        form.reject();
    }

    // The unit and shop screens open modally over the dialog, disable it and
    // give it back enabled, with its lists as they were.
    void unitAndShopScreensComeBack_data()
    {
        QTest::addColumn<bool>("shops");
        QTest::newRow("FormTani") << false;
        QTest::newRow("FormSyoten") << true;
    }
    void unitAndShopScreensComeBack()
    {
        QFETCH(bool, shops);
        TestDatabase t;
        makeUnits();
        makeShops();
        makeFoods();
        FormSyokuhin form(12);
        form.Form_Load();
        form.show();
        const int units = form.unitCombo(0)->count();
        bool disabledMeanwhile = false;
        QString seen;
        // The timer fires inside the modal loop that the click handler starts. It records the
        // modal screen's objectName and whether the form was disabled meanwhile. It then closes
        // that screen through the button labelled "閉 じ る". If no modal widget is active, seen
        // stays empty and the comparison fails.
        QTimer::singleShot(100, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                return;
            seen = w->objectName();
            disabledMeanwhile = !form.isEnabled();
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("閉 じ る"))
                    b->click();
        });
        if (shops)
            form.onCommandSyotenClicked();
        else
            form.onCommandTaniClicked();
        QCOMPARE(seen, shops ? QStringLiteral("FormSyoten") : QStringLiteral("FormTani"));
        QVERIFY(disabledMeanwhile);
        QVERIFY(form.isEnabled());
        // After the screen closes, the form is enabled again and its unit list has the same number
        // of entries.
        QCOMPARE(form.unitCombo(0)->count(), units);
        QCOMPARE(form.result(), 0);
        form.reject();
    }

    // Opened by name as the food list does: modal, returns when closed.
    void openedByName()
    {
        TestDatabase t;
        makeUnits();
        makeShops();
        makeFoods();
        // Registering the food screens lets openScreen find FormSyokuhin by name.
        registerFoodScreens();
        bool sawIt = false;
        // The timer acts on the dialog while openScreen's modal loop is running. It checks that
        // food 12 was loaded, edits the reading and clicks OK, which ends the loop.
        QTimer::singleShot(50, [&sawIt] {
            if (auto *f = qobject_cast<FormSyokuhin *>(QApplication::activeModalWidget())) {
                sawIt = f->lblName()->text() == QStringLiteral("たまねぎ");
                f->textSyokuhinYomi()->setText(QStringLiteral("ﾀﾏﾈｷﾞ2"));
                f->cmdOk()->click();
            }
        });
        QVERIFY(openScreen(QStringLiteral("FormSyokuhin"), {12}));
        QVERIFY(sawIt);
        // The new reading in the row shows that OK on a dialog opened by name also saves.
        QCOMPARE(row(12).at(0).toString(), QStringLiteral("ﾀﾏﾈｷﾞ2"));
    }
};

ZENBAKO_TEST_MAIN(TestFoodDetail)
#include "tst_fooddetail.moc"
