/*
 * Tests the food class, food group, shop and unit master screens: their row checks and writes, the
 * bulk shop change for a food group, and the two printouts, each run against its own TestDatabase.
 * makeFixture lays down the shared rows, while foodShops and value read results back, and
 * specNamed turns a short table name into its MasterTableSpec for the data-driven rows. Screen
 * tests drive the forms through their grid, data control and card widgets, answer message boxes
 * with a MessageScript, and force database errors with db::setFailureInjector, which each test
 * clears again. initTestCase fixes the report date, cleanup resets the sub-menu flag and the
 * FormKakusyu registration, and the loaded reports are unloaded at the end.
 */
#include "support/TestSupport.h"

#include "base/Globals.h"
#include "masters/FormSyokuhinBunrui.h"
#include "masters/FormSyokuhinGun.h"
#include "masters/FormSyoten.h"
#include "masters/FormTani.h"
#include "masters/RegisterScreens.h"
#include "masters/Rep_HattyuShopList.h"
#include "masters/Rep_SyokuHinGun.h"
#include "masters/SmallMasterData.h"
#include "report/ReportPreview.h"
#include "report/ReportRun.h"
#include "ui/MasterGrid.h"
#include "ui/MasterTableModel.h"
#include "ui/Screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// Reads one value of a query through db::scalar so checks can compare single cells in one line.
QVariant value(const QString &sql, const QVariantList &params = {})
{
    return db::scalar(sql, params);
}

// Classes 1 and 2 (besides the seed class 20); groups 10 and 11 of class 1
// and 20 of class 2 (besides the seed group 200); shops 1, 2, 4 and the
// unnamed shop 3. Group 10's foods all use shops 1/2; group 11's foods use
// two different pairs; group 20 has no foods.
void makeFixture()
{
    runFixture(QStringLiteral("INSERT INTO \"食品分類\" VALUES (1, 1, '穀類'), (2, 2, '野菜類')"));
    runFixture(QStringLiteral("INSERT INTO \"商店マスター\" (\"商店ID\", \"商店名\", \"商店よみ\") VALUES "
                       "(1, '八百屋', 'ﾔｵﾔ'), (2, '肉屋', 'ﾆｸﾔ'), (3, NULL, NULL), (4, '魚屋', 'ｻｶﾅﾔ')"));
    // Group 10 has 検収 Null, group 11 has no shops and 検収 1, and group 20 names shop 9, which no
    // shop row has, with 検収 5; later tests rely on each of these.
    runFixture(QStringLiteral("INSERT INTO \"食品群\" (\"分類ID\", \"群コード\", \"食品群名\", \"順\", \"商店1ID\", \"商店2ID\", \"検収\") VALUES "
                       "(1, 10, '米', 3, 1, 2, NULL), (1, 11, 'パン', 1, NULL, NULL, 1), (2, 20, '緑黄色野菜', 2, 9, 4, 5)"));
    // Food 112 uses shop 4 with no second shop, which is what gives group 11 two different pairs
    // (1/2 and 4/none).
    runFixture(QStringLiteral("INSERT INTO \"食品\" (\"食品ID\", \"食品番号\", \"食品名\", \"群コード\", \"商店1ID\", \"商店2ID\") VALUES "
                       "(101, 1, '精白米', 10, 1, 2), (102, 2, '玄米', 10, 1, 2), "
                       "(111, 3, '食パン', 11, 1, 2), (112, 4, 'ロールパン', 11, 4, NULL)"));
}

// Shops of the foods as "id:shop1/shop2" in food order.
QStringList foodShops()
{
    QStringList out;
    // Rows come in 食品ID order, and a Null shop turns into an empty string, so food 112 reads
    // "112:4/". A null query object gives an empty list.
    auto q = db::select(QStringLiteral("SELECT \"食品ID\", \"商店1ID\", \"商店2ID\" FROM \"食品\" ORDER BY \"食品ID\""));
    while (q && q->next())
        out << QStringLiteral("%1:%2/%3").arg(q->value(0).toString(), q->value(1).toString(), q->value(2).toString());
    return out;
}

// Any name other than the three tested, "tani" included, falls through to the unit spec.
const MasterTableSpec &specNamed(const QString &name)
{
    if (name == QLatin1String("bunrui"))
        return foodclass::spec();
    if (name == QLatin1String("gun"))
        return foodgroup::spec();
    if (name == QLatin1String("syoten"))
        return shop::spec();
    return unit::spec();
}

// Looks up the stored row whose key equals key, or returns -1. Rows move after sorting or
// renumbering, so tests find them by key rather than by position.
int rowOfKey(MasterTableModel *m, int key)
{
    for (int r = 0; r < m->storedRowCount(); ++r)
        if (m->storedKey(r).toInt() == key)
            return r;
    return -1;
}

} // namespace

class TestSmallMasters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Fixing the layout's today makes the printed date field the same on every run, which the
        // printout checks compare against.
        report::Layout::setTodayForTesting(QDate(2026, 4, 1));
    }

    // A test that sets the sub-menu's flag or stands in for the sub-menu
    // leaves neither behind, however it ends.
    void cleanup()
    {
        // An empty handler replaces any lambda a test registered, which would otherwise still
        // refer to that test's finished locals.
        g_SyotenCaller = 0;
        registerScreen(QStringLiteral("FormKakusyu"), {});
    }

    void cleanupTestCase()
    {
        // The print-button test loads these report objects through the forms; they are unloaded
        // once, after all tests have run.
        report::unload<Rep_SyokuHinGun>();
        report::unload<Rep_HattyuShopList>();
    }

    // Each row gives one record's cell texts in column order and the message check must return,
    // empty when the record is accepted. A full-width １２ is accepted as a key, a key of blanks
    // only counts as missing, 1.5 is not whole, 21 characters exceed a 20-character name, an emoji
    // is refused by name, 40000 is beyond the 16-bit group code and 1/2 is no number.
    void rowChecks_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("message");
        QTest::newRow("class ok, empty order") << "bunrui" << QStringList{"3", "", "豆類"} << QString();
        QTest::newRow("class without key") << "bunrui" << QStringList{" ", "1", "豆類"} << QStringLiteral("分類IDを入力してください。");
        QTest::newRow("class key not whole") << "bunrui" << QStringList{"1.5", "1", "豆類"}
                                             << QStringLiteral("分類IDは-21億4748万3648から21億4748万3647までの整数で入力してください。");
        QTest::newRow("class full-width key") << "bunrui" << QStringList{"１２", "", "豆類"} << QString();
        QTest::newRow("class name 21 chars") << "bunrui" << QStringList{"3", "", QString(21, QChar(u'あ'))}
                                             << QStringLiteral("分類名は20文字以内で入力してください。");
        QTest::newRow("class name emoji") << "bunrui" << QStringList{"3", "", QStringLiteral("豆😀")}
                                          << QStringLiteral("分類名に使えない文字「😀」が含まれています。");
        QTest::newRow("group code beyond 16 bits") << "gun" << QStringList{"1", "40000", "米", "1", "", "", "1"}
                                                   << QStringLiteral("群コードは-32768から32767までの整数で入力してください。");
        QTest::newRow("group shop not a number") << "gun" << QStringList{"1", "12", "米", "1", "a", "", "1"}
                                                 << QStringLiteral("商店１は-21億4748万3648から21億4748万3647までの整数で入力してください。");
        QTest::newRow("group ok, no shops") << "gun" << QStringList{"1", "200", "", "", "", "", ""} << QString();
        QTest::newRow("shop ok") << "syoten" << QStringList{"5", "豆腐屋", "ﾄｳﾌﾔ", "", "", "普通", "0123", ""} << QString();
        QTest::newRow("unit factor not a number") << "tani" << QStringList{"1", "個", "1/2"}
                                                  << QStringLiteral("係数は数値で入力してください。");
        QTest::newRow("unit ok") << "tani" << QStringList{"1", "個", "0.5"} << QString();
    }
    void rowChecks()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, texts);
        QFETCH(QString, message);
        QVariantList values;
        // When accepted, each blank or blank-only text must become Null and every other text a
        // non-Null value, so {"3", "", "豆類"} gives Null only in the middle.
        QCOMPARE(mastertable::check(specNamed(table), texts, &values), message);
        if (message.isEmpty()) {
            QCOMPARE(values.size(), texts.size());
            for (int i = 0; i < texts.size(); ++i)
                QCOMPARE(values.at(i).isNull(), texts.at(i).trimmed().isEmpty());
        }
    }

    // write takes the checked values and the stored key of the record it replaces; the calls below
    // pass an empty key for a new shop and the old number for an existing one.
    void writeByStoredKey()
    {
        TestDatabase t;
        makeFixture();
        // 敬称 is set on shop 1 so the renumbering below can show that a column outside the checked
        // values survives.
        runFixture(QStringLiteral("UPDATE \"商店マスター\" SET \"敬称\" = '様' WHERE \"商店ID\" = 1"));
        const MasterTableSpec &s = shop::spec();
        QString message;
        QVariantList values;
        // A new shop with a number in use is refused with a sentence.
        QVERIFY(mastertable::check(s, {"2", "豆腐屋", "", "", "", "", "", ""}, &values).isEmpty());
        // Shop 2 already exists, so a new record with that number is refused and message carries
        // the sentence.
        QVERIFY(!mastertable::write(s, values, {}, &message));
        QCOMPARE(message, QStringLiteral("商店ID 2 は既に登録されています。別の商店IDを入力してください。"));
        // Renumbering shop 1 to 7 keeps the columns the screen does not edit.
        QVERIFY(mastertable::check(s, {"7", "八百屋本店", "", "", "", "当座", "", ""}, &values).isEmpty());
        // Stored key 1 with new ID 7 moves the record rather than adding one: afterwards shop 1 is
        // gone, 敬称 is kept and the blank reading is Null.
        QVERIFY(mastertable::write(s, values, 1, &message));
        QCOMPARE(value(QStringLiteral("SELECT \"敬称\" FROM \"商店マスター\" WHERE \"商店ID\" = 7")).toString(), QStringLiteral("様"));
        QVERIFY(value(QStringLiteral("SELECT \"商店よみ\" FROM \"商店マスター\" WHERE \"商店ID\" = 7")).isNull());
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM \"商店マスター\" WHERE \"商店ID\" = 1")).toInt(), 0);
        // A quote in a name is only a character.
        QVERIFY(mastertable::check(s, {"8", "O'Neil's", "", "", "", "", "", ""}, &values).isEmpty());
        QVERIFY(mastertable::write(s, values, {}, &message));
        QCOMPARE(value(QStringLiteral("SELECT \"商店名\" FROM \"商店マスター\" WHERE \"商店ID\" = 8")).toString(), QStringLiteral("O'Neil's"));
        // A failing write reports the engine's error.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QLatin1String("UPDATE")); });
        QVERIFY(!mastertable::write(s, values, 8, &message));
        db::setFailureInjector({});
        // The message starts with the screen's sentence, then a CR and the error number of the
        // injected failure.
        QVERIFY(message.startsWith(QStringLiteral("商店を登録できませんでした。\r9999")));
    }

    void gridKeepsARefusedRowInEdit()
    {
        TestDatabase t;
        makeFixture();
        FormSyokuhinBunrui form;
        form.show();
        MasterTableModel *m = form.model();
        MasterGrid *g = form.grid();
        QCOMPARE(m->storedRowCount(), 3); // 1, 2 and the seed class 20
        // A new class typed with a number in use: refused, the row stays in edit.
        const int newRow = m->storedRowCount();
        g->setCurrentIndex(m->index(newRow, 0));
        QVERIFY(m->setData(m->index(newRow, 0), QStringLiteral("2"), Qt::EditRole));
        QVERIFY(m->setData(m->index(newRow, 2), QStringLiteral("豆類"), Qt::EditRole));
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            // Moving the current index to another row is what triggers the write, so the refusal
            // shows up as a message during the move.
            g->setCurrentIndex(m->index(0, 2));
            TRY_VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts(), QStringList{QStringLiteral("分類ID 2 は既に登録されています。別の分類IDを入力してください。")});
            QCOMPARE(ms.shown().first().title, QStringLiteral("食品分類の登録"));
        }
        // The refused row stays current and dirty, so the values typed into it are not lost.
        QCOMPARE(g->currentRow(), newRow);
        QVERIFY(m->isDirty(newRow));
        // The database refuses the write: message, the row stays in edit.
        QVERIFY(m->setData(m->index(newRow, 0), QStringLiteral("3"), Qt::EditRole));
        // Only INSERT fails now, so the corrected key 3 gets past the duplicate check and reaches
        // the database.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QLatin1String("INSERT")); });
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            g->setCurrentIndex(m->index(0, 2));
            TRY_VERIFY_MESSAGES(ms);
            QVERIFY(ms.texts().first().startsWith(QStringLiteral("食品分類を登録できませんでした。")));
        }
        db::setFailureInjector({});
        QCOMPARE(g->currentRow(), newRow);
        QVERIFY(m->isDirty(newRow));
        // Corrected, it is written when the row is left; an empty 順番 is Null.
        g->setCurrentIndex(m->index(0, 2));
        QVERIFY(!m->isDirty(newRow));
        QCOMPARE(value(QStringLiteral("SELECT \"分類名\" FROM \"食品分類\" WHERE \"分類ID\" = 3")).toString(), QStringLiteral("豆類"));
        QVERIFY(value(QStringLiteral("SELECT \"表示コード\" FROM \"食品分類\" WHERE \"分類ID\" = 3")).isNull());
        // A row deleted through its record selector goes at once, without a question;
        // the groups of the class keep its number.
        g->moveToRow(0);
        QVERIFY(g->deleteCurrentRow());
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM \"食品分類\" WHERE \"分類ID\" = 1")).toInt(), 0);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM \"食品群\" WHERE \"分類ID\" = 1")).toInt(), 2);
        // Esc drops the changes of the row in edit.
        QVERIFY(m->setData(m->index(0, 2), QStringLiteral("変更"), Qt::EditRole));
        // After class 1 was deleted, row 0 is class 2, so Esc must bring back its stored name 野菜類.
        QTest::keyClick(g, Qt::Key_Escape);
        QVERIFY(!m->isDirty(0));
        QCOMPARE(m->text(0, 2), QStringLiteral("野菜類"));
    }

    // open tells whether the input method should be switched on in that cell; only the class,
    // group and shop name columns expect it on.
    void inputMethodFollowsTheColumn_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("open");
        QTest::newRow("class id") << "bunrui" << 0 << false;
        QTest::newRow("class order") << "bunrui" << 1 << false;
        QTest::newRow("class name") << "bunrui" << 2 << true;
        QTest::newRow("group code") << "gun" << int(foodgroup::ColGun) << false;
        QTest::newRow("group name") << "gun" << int(foodgroup::ColName) << true;
        QTest::newRow("group shop") << "gun" << int(foodgroup::ColSyoten1) << false;
        QTest::newRow("shop id") << "syoten" << 0 << false;
        QTest::newRow("shop name") << "syoten" << 1 << true;
        QTest::newRow("shop reading") << "syoten" << int(shop::ColYomi) << false;
        QTest::newRow("unit id") << "tani" << 0 << false;
        QTest::newRow("unit name") << "tani" << 1 << false;
        QTest::newRow("unit factor") << "tani" << 2 << false;
    }
    void inputMethodFollowsTheColumn()
    {
        QFETCH(QString, screen);
        QFETCH(int, column);
        QFETCH(bool, open);
        TestDatabase t;
        makeFixture();
        // A unit row gives the unit grid a stored row 0 to move into.
        runFixture(QStringLiteral("INSERT INTO \"単位マスター\" VALUES (1, '個', 1)"));
        std::unique_ptr<QWidget> form;
        MasterGrid *grid = nullptr;
        if (screen == QLatin1String("bunrui")) {
            auto *f = new FormSyokuhinBunrui;
            grid = f->grid();
            form.reset(f);
        } else if (screen == QLatin1String("gun")) {
            auto *f = new FormSyokuhinGun;
            grid = f->grid();
            form.reset(f);
        } else if (screen == QLatin1String("syoten")) {
            auto *f = new FormSyoten(1, nullptr);
            grid = f->grid();
            form.reset(f);
        } else {
            auto *f = new FormTani(nullptr);
            grid = f->grid();
            form.reset(f);
        }
        form->show();
        // Start from the opposite state, then enter the cell.
        const int other = open ? 0 : 2;
        grid->setCurrentIndex(grid->model()->index(0, other));
        grid->setCurrentIndex(grid->model()->index(0, column));
        QCOMPARE(form->property("zenbakoImeOpen").toBool(), open);
    }

    // An invalid shop1 or shop2 leaves that slot of the foods unchanged, and foods is how many
    // foods the group holds. For "shop 1 only", group 11's foods 111 and 112 get shop 1 set to 2
    // and keep shop 2, giving "111:2/2" and "112:2/".
    void bulkShopChange_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QVariant>("shop1");
        QTest::addColumn<QVariant>("shop2");
        QTest::addColumn<int>("foods");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("shop 1 only") << 11 << QVariant(2) << QVariant() << 2
                                     << QStringList{"101:1/2", "102:1/2", "111:2/2", "112:2/"};
        QTest::newRow("shop 2 only") << 10 << QVariant() << QVariant(4) << 2
                                     << QStringList{"101:1/4", "102:1/4", "111:1/2", "112:4/"};
        QTest::newRow("both") << 11 << QVariant(4) << QVariant(1) << 2
                              << QStringList{"101:1/2", "102:1/2", "111:4/1", "112:4/1"};
        QTest::newRow("group without foods") << 20 << QVariant(1) << QVariant(1) << 0
                                             << QStringList{"101:1/2", "102:1/2", "111:1/2", "112:4/"};
    }
    void bulkShopChange()
    {
        QFETCH(int, group);
        QFETCH(QVariant, shop1);
        QFETCH(QVariant, shop2);
        QFETCH(int, foods);
        QFETCH(QStringList, after);
        TestDatabase t;
        makeFixture();
        int changed = -1;
        // opt turns an invalid QVariant into nullopt, the form changeShops takes for a slot to
        // keep.
        auto opt = [](const QVariant &v) { return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt; };
        // changed starts at -1 so the check also proves changeShops wrote the count, 0 included
        // for group 20.
        QVERIFY(foodgroup::changeShops(group, opt(shop1), opt(shop2), &changed));
        QCOMPARE(changed, foods);
        QCOMPARE(foodShops(), after);
        // The group's own standard shops stay.
        QCOMPARE(value(QStringLiteral("SELECT \"商店1ID\" FROM \"食品群\" WHERE \"群コード\" = 10")).toInt(), 1);
        QVERIFY(value(QStringLiteral("SELECT \"商店1ID\" FROM \"食品群\" WHERE \"群コード\" = 11")).isNull());
    }

    // Only the statement setting 商店2ID fails. Since the food list matches its earlier state, no
    // part of the change was kept, and the error number comes back through err while changed may
    // be null.
    void bulkShopChangeIsAllOrNothing()
    {
        TestDatabase t;
        makeFixture();
        const QStringList before = foodShops();
        db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("SET \"商店2ID\"")); });
        DbError err;
        QVERIFY(!foodgroup::changeShops(10, 4, 4, nullptr, &err));
        db::setFailureInjector({});
        QCOMPARE(err.number, 9999);
        QCOMPARE(foodShops(), before);
    }

    void bulkChangeTab()
    {
        TestDatabase t;
        makeFixture();
        FormSyokuhinGun form;
        form.show();
        form.tabs()->setCurrentIndex(FormSyokuhinGun::TabBulk);
        QComboBox *groups = form.comboSyokuhinGun();
        // Four groups are listed, 10, 11, 20 and the seed 200, with 10 first, whose foods all use
        // shops 1 and 2, so its two labels name those shops.
        QCOMPARE(groups->count(), 4);
        QCOMPARE(groups->currentData().toInt(), 10);
        QCOMPARE(form.labelSyoten(0)->text(), QStringLiteral("八百屋"));
        QCOMPARE(form.labelSyoten(1)->text(), QStringLiteral("肉屋"));
        groups->setCurrentIndex(1); // 11: two different pairs
        form.onComboSyokuhinGunClick();
        QCOMPARE(form.labelSyoten(0)->text(), QStringLiteral("食品群別で複数商店が登録されています．"));
        QCOMPARE(form.labelSyoten(1)->text(), QStringLiteral("食品群別で複数商店が登録されています．"));
        groups->setCurrentIndex(2); // 20: no foods
        form.onComboSyokuhinGunClick();
        QCOMPARE(form.labelSyoten(0)->text(), QStringLiteral("商店は設定されていません．"));
        // The unnamed shop 3 is in none of the four shop lists.
        for (QComboBox *c : {form.comboSyoten(1), form.comboSyoten(2), form.comboNSyoten(1), form.comboNSyoten(2)}) {
            // Each list holds shops 1, 2 and 4.
            QCOMPARE(c->count(), 3);
            QCOMPARE(c->findData(3), -1);
        }

        const QStringList before = foodShops();
        groups->setCurrentIndex(1);
        form.onComboSyokuhinGunClick();
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            // With no new shop chosen, the update stops at a notice without an icon and changes
            // nothing.
            form.onCommandUpdateClicked();
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts(), QStringList{QStringLiteral("商店を選択してください。")});
            QCOMPARE(ms.shown().first().icon, QMessageBox::NoIcon);
            QCOMPARE(ms.shown().first().title, QStringLiteral("ZenbakoMain"));
        }
        // Only slot 1 gets shop 4; slot 2 stays unchosen, so 商店2ID of the foods is left as it is.
        form.comboNSyoten(1)->setCurrentIndex(form.comboNSyoten(1)->findData(4));
        {
            MessageScript ms;
            // Answering No to the confirmation question leaves every food as it was.
            ms.answer(QMessageBox::No);
            form.onCommandUpdateClicked();
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts(), QStringList{QStringLiteral("パンの発注商店を置き換えます．\n\rよろしいですか？")});
            QCOMPARE(ms.shown().first().title, QStringLiteral("登録の問い合わせ"));
        }
        QCOMPARE(foodShops(), before);
        {
            MessageScript ms;
            // Yes confirms the change, and Ok closes the completion notice that follows.
            ms.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
            form.onCommandUpdateClicked();
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts().last(), QStringLiteral("食品群による商店の変更が完了しました。"));
        }
        QCOMPARE(foodShops(), (QStringList{"101:1/2", "102:1/2", "111:4/2", "112:4/"}));
        // The current shops are shown again: still two pairs (4/2 and 4/none).
        QCOMPARE(form.labelSyoten(0)->text(), QStringLiteral("食品群別で複数商店が登録されています．"));
        // A failure rolls back and says so.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE \"食品\"")); });
        {
            MessageScript ms;
            ms.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
            // Index 0 of the second list gives the update a slot 2 change as well; after the
            // injected failure the foods still match the previous result.
            form.comboNSyoten(2)->setCurrentIndex(0);
            form.onCommandUpdateClicked();
            VERIFY_MESSAGES(ms);
            QVERIFY2(ms.texts().last().startsWith(QStringLiteral("発注商店の変更中にエラーが発生しました。")), qPrintable(ms.texts().join("|")));
        }
        db::setFailureInjector({});
        QCOMPARE(foodShops(), (QStringList{"101:1/2", "102:1/2", "111:4/2", "112:4/"}));
    }

    void groupCardFollowsTheRow()
    {
        TestDatabase t;
        makeFixture();
        FormSyokuhinGun form;
        form.show();
        MasterTableModel *m = form.model();
        // Sorted by 群コード: 10, 11, 20, 200; the first group is shown on the card.
        QCOMPARE(m->storedKey(0).toInt(), 10);
        // The button of the active sort order is disabled; it is enabled again once another order
        // is chosen.
        QVERIFY(!form.commandSort(0)->isEnabled());
        QCOMPARE(form.comboBunrui()->currentText(), QStringLiteral("穀類"));
        QCOMPARE(form.comboSyoten(1)->currentText(), QStringLiteral("八百屋"));
        QCOMPARE(form.comboSyoten(2)->currentText(), QStringLiteral("肉屋"));
        QCOMPARE(form.textSyokuhinGun()->text(), QStringLiteral("米"));
        // 検収 Null: "表示する" ticked, and 1 is stored when the row is left.
        QVERIFY(form.chkKensyuOn()->isChecked());
        QVERIFY(!form.chkKensyuOff()->isChecked());
        form.dataControl()->moveNext();
        QCOMPARE(value(QStringLiteral("SELECT \"検収\" FROM \"食品群\" WHERE \"群コード\" = 10")).toInt(), 1);
        // Clicking the ticked box again clears it and writes nothing.
        QVERIFY(form.chkKensyuOn()->isChecked());
        form.chkKensyuOn()->click();
        QVERIFY(!form.chkKensyuOn()->isChecked());
        QVERIFY(!form.chkKensyuOff()->isChecked());
        QVERIFY(!m->isDirty(1));
        // Group 20: 検収 5 becomes 0; its shop 9 is not registered, so list 1
        // shows nothing and the number stays.
        form.dataControl()->moveNext();
        QCOMPARE(form.comboSyoten(1)->currentIndex(), -1);
        QCOMPARE(form.comboSyoten(2)->currentText(), QStringLiteral("魚屋"));
        QVERIFY(form.chkKensyuOff()->isChecked());
        // Choosing a class and a shop on the card writes into the row.
        form.comboBunrui()->setCurrentIndex(form.comboBunrui()->findData(1));
        form.onComboBunruiClick();
        form.comboSyoten(1)->setCurrentIndex(form.comboSyoten(1)->findData(2));
        form.onComboSyoten1Click();
        // Row 2 is group 20, whose shop 1 cell now holds 2.
        QCOMPARE(m->text(2, foodgroup::ColSyoten1), QStringLiteral("2"));
        // Leaving for the first row writes group 20: 検収 0, class 1 and shop 2, hence "0/1/2".
        form.dataControl()->moveFirst();
        QCOMPARE(value(QStringLiteral("SELECT \"検収\" || '/' || \"分類ID\" || '/' || \"商店1ID\" FROM \"食品群\" WHERE \"群コード\" = 20")).toString(),
                 QStringLiteral("0/1/2"));
        // The card's name box edits the row as well.
        form.textSyokuhinGun()->setText(QStringLiteral("精米"));
        // setText does not emit textEdited, so the signal is emitted by hand for the card to pass
        // the edit to the row.
        emit form.textSyokuhinGun()->textEdited(QStringLiteral("精米"));
        QCOMPARE(m->text(0, foodgroup::ColName), QStringLiteral("精米"));
        // Sorting by 印刷順番 writes the row, then lists by 順 from the top.
        form.onCommandSortClicked(1);
        QVERIFY(form.commandSort(0)->isEnabled());
        QVERIFY(!form.commandSort(1)->isEnabled());
        QCOMPARE(value(QStringLiteral("SELECT \"食品群名\" FROM \"食品群\" WHERE \"群コード\" = 10")).toString(), QStringLiteral("精米"));
        QList<int> order;
        for (int r = 0; r < m->storedRowCount(); ++r)
            order << m->storedKey(r).toInt();
        // By 順, group 11 has 1, 20 has 2, 10 has 3 and the seed 200 has 90, giving 11, 20, 10,
        // 200.
        QCOMPARE(order, (QList<int>{11, 20, 10, 200}));
        QCOMPARE(form.grid()->currentRow(), 0);
        // The current row is back at the top while group 10 has moved to row 2.
        QCOMPARE(rowOfKey(m, 10), 2);

        // A group that foods belong to is not deleted; one without foods is.
        form.grid()->moveToRow(rowOfKey(m, 10));
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            QVERIFY(!form.grid()->deleteCurrentRow());
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts(), QStringList{QStringLiteral("精米には食品が2件登録されています。食品を他の食品群へ移動してから削除してください。")});
        }
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM \"食品群\" WHERE \"群コード\" = 10")).toInt(), 1);
        // Nor is it renumbered; a group without foods is.
        QVERIFY(m->setText(rowOfKey(m, 10), foodgroup::ColGun, QStringLiteral("12")));
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            // Changing the code of a group that has foods makes leaving the row fail. revertRow
            // then drops the edit so the next move does not try it again.
            QVERIFY(!form.grid()->leaveCurrentRow());
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts(), QStringList{QStringLiteral("群コード 10 には食品が2件登録されているため、群コードは変更できません。")});
        }
        m->revertRow(rowOfKey(m, 10));
        // Group 20 has no foods, so its code can become 21, and that group can then be deleted.
        QVERIFY(m->setText(rowOfKey(m, 20), foodgroup::ColGun, QStringLiteral("21")));
        form.grid()->moveToRow(rowOfKey(m, 20));
        QVERIFY(form.grid()->leaveCurrentRow());
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM \"食品群\" WHERE \"群コード\" = 21")).toInt(), 1);
        form.grid()->moveToRow(rowOfKey(m, 21));
        QVERIFY(form.grid()->deleteCurrentRow());
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM \"食品群\" WHERE \"群コード\" = 21")).toInt(), 0);
    }

    void shopScreenReturnsToItsOpener()
    {
        TestDatabase t;
        makeFixture();
        QStringList opened;
        // The FormKakusyu handler only records its call, which shows whether closing the shop
        // screen reopened the sub-menu.
        registerScreen(QStringLiteral("FormKakusyu"), [&](const QVariantList &) { opened << QStringLiteral("FormKakusyu"); });
        // From the registration sub-menu, which leaves its flag at 1: back to it.
        g_SyotenCaller = 1;
        {
            // The inner scope destroys the form before the checks that follow.
            FormSyoten form(1, nullptr);
            form.show();
            form.onCmdEndClicked();
        }
        QCOMPARE(opened, QStringList{QStringLiteral("FormKakusyu")});
        // The screen leaves the sub-menu's flag as it was.
        QCOMPARE(g_SyotenCaller, qint16(1));
        // Later from the food detail editor, the flag still 1: the editor is
        // disabled while the screen is open, enabled again on close, and the
        // sub-menu is not shown.
        QWidget editor;
        editor.show();
        {
            FormSyoten form(0, &editor);
            form.show();
            QVERIFY(!editor.isEnabled());
            QCOMPARE(form.model()->storedRowCount(), 4);
            form.onCmdEndClicked();
            QVERIFY(editor.isEnabled());
        }
        // Still one entry: closing the screen opened from the editor did not show the sub-menu
        // again.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(g_SyotenCaller, qint16(1));
    }

    // The opener is given by name, or, in the two-entry row, by a widget placed in the second
    // entry when the test runs.
    void modalOpeningFromTheFoodEditor_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QVariantList>("args");
        QTest::newRow("shop, by name") << "FormSyoten" << QVariantList{QStringLiteral("FormSyokuhin")};
        QTest::newRow("shop, by widget") << "FormSyoten" << QVariantList{0, QStringLiteral("FormSyokuhin")};
        QTest::newRow("unit, by name") << "FormTani" << QVariantList{QStringLiteral("FormSyokuhin")};
    }
    void modalOpeningFromTheFoodEditor()
    {
        QFETCH(QString, screen);
        QFETCH(QVariantList, args);
        TestDatabase t;
        makeFixture();
        // The real registrations of the small master screens are installed, and FormKakusyu is
        // then overridden to record any call.
        registerSmallMasterScreens();
        bool kakusyu = false;
        registerScreen(QStringLiteral("FormKakusyu"), [&](const QVariantList &) { kakusyu = true; });
        // The sub-menu opened the shop screen earlier and left its flag at 1.
        g_SyotenCaller = 1;
        QWidget editor;
        editor.setObjectName(QStringLiteral("FormSyokuhin"));
        editor.show();
        // A data row cannot hold a local widget, so the editor's pointer replaces the placeholder
        // entry here.
        if (args.size() == 2)
            args[1] = QVariant::fromValue<QWidget *>(&editor);
        bool disabledWhileOpen = false, modal = false;
        // openScreen does not return until the screen closes, so the checks and the closing click
        // run from a zero-delay timer inside the modal loop.
        QTimer::singleShot(0, [&] {
            QWidget *w = QApplication::activeModalWidget();
            // The active modal widget must be the opened screen, matched by its object name.
            modal = w && w->objectName() == screen;
            disabledWhileOpen = !editor.isEnabled();
            // Each screen is closed through its own end or menu button handler.
            if (auto *s = qobject_cast<FormSyoten *>(w))
                s->onCmdEndClicked();
            else if (auto *u = qobject_cast<FormTani *>(w))
                u->onCmdMenuClicked();
        });
        QVERIFY(openScreen(screen, args)); // returns when the screen is closed
        QVERIFY(modal);
        QVERIFY(disabledWhileOpen);
        QVERIFY(editor.isEnabled());
        QVERIFY(!kakusyu);
        QCOMPARE(g_SyotenCaller, qint16(1));
    }

    // The reading box stores half-width katakana whatever the input method typed.
    void shopReadingIsStoredHalfWidth()
    {
        TestDatabase t;
        makeFixture();
        FormSyoten form(1, nullptr);
        form.show();
        QLineEdit *yomi = form.cardBox(shop::ColYomi);
        yomi->setFocus();
        // Hiragana mixed with full-width katakana goes in; editingFinished turns it into
        // half-width katakana in the box.
        yomi->setText(QStringLiteral("やおやサン"));
        emit yomi->textEdited(yomi->text());
        emit yomi->editingFinished();
        QCOMPARE(yomi->text(), QStringLiteral("ﾔｵﾔｻﾝ"));
        // Moving to the next shop writes the converted reading for shop 1.
        form.dataControl()->moveNext();
        QCOMPARE(value(QStringLiteral("SELECT \"商店よみ\" FROM \"商店マスター\" WHERE \"商店ID\" = 1")).toString(),
                 QStringLiteral("ﾔｵﾔｻﾝ"));
    }

    void shopCardEditsTheCurrentRow()
    {
        TestDatabase t;
        makeFixture();
        FormSyoten form(1, nullptr);
        form.show();
        QCOMPARE(form.cardBox(shop::ColName)->text(), QStringLiteral("八百屋"));
        QCOMPARE(form.cardBox(shop::ColYomi)->text(), QStringLiteral("ﾔｵﾔ"));
        // The ID box accepts at most four characters.
        QCOMPARE(form.cardBox(shop::ColId)->maxLength(), 4);
        form.dataControl()->moveNext();
        QCOMPARE(form.cardBox(shop::ColName)->text(), QStringLiteral("肉屋"));
        // The bank box and the account-type list both change row 1 before anything is written,
        // leaving it dirty.
        form.cardBox(shop::ColBank)->setText(QStringLiteral("みずほ"));
        emit form.cardBox(shop::ColBank)->textEdited(QStringLiteral("みずほ"));
        form.comboKozaSyubetu()->setCurrentIndex(1);
        QVERIFY(form.model()->isDirty(1));
        // Leaving the shop writes it.
        form.dataControl()->moveLast();
        QCOMPARE(value(QStringLiteral("SELECT \"振込銀行名\" || \"口座種別\" FROM \"商店マスター\" WHERE \"商店ID\" = 2")).toString(),
                 QStringLiteral("みずほ当座"));
        // A refused write keeps the shop in edit and the screen open.
        form.cardBox(shop::ColId)->setText(QStringLiteral("1"));
        emit form.cardBox(shop::ColId)->textEdited(QStringLiteral("1"));
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            form.onCmdEndClicked();
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts(), QStringList{QStringLiteral("商店ID 1 は既に登録されています。別の商店IDを入力してください。")});
        }
        // The refused write keeps the screen visible and row 3, shop 4, dirty.
        QVERIFY(form.isVisible());
        QVERIFY(form.model()->isDirty(3));
    }

    void unitScreenDisablesItsCaller()
    {
        TestDatabase t;
        QWidget editor;
        editor.show();
        FormTani form(&editor);
        form.show();
        QVERIFY(!editor.isEnabled());
        MasterTableModel *m = form.model();
        // Row 0 is filled with ID 1, 個 and factor 0.1 before the menu button writes it.
        QVERIFY(m->setData(m->index(0, 0), QStringLiteral("1"), Qt::EditRole));
        QVERIFY(m->setData(m->index(0, 1), QStringLiteral("個"), Qt::EditRole));
        QVERIFY(m->setData(m->index(0, 2), QStringLiteral("0.1"), Qt::EditRole));
        form.onCmdMenuClicked(); // writes the row in edit, then closes
        QVERIFY(editor.isEnabled());
        QVERIFY(!form.isVisible());
        QCOMPARE(value(QStringLiteral("SELECT \"単位名\" FROM \"単位マスター\" WHERE \"単位ID\" = 1")).toString(), QStringLiteral("個"));
        // The factor shows as the single-precision value it is.
        m->load();
        QCOMPARE(m->text(0, 2), QStringLiteral("0.1"));
    }

    void foodGroupPrintout()
    {
        TestDatabase t;
        makeFixture();
        Rep_SyokuHinGun rep;
        auto doc = report::run(rep);
        QVERIFY(doc);
        QCOMPARE(doc->title, QStringLiteral("食品群の設定"));
        QCOMPARE(doc->setup.orientation, QPageLayout::Portrait);
        QCOMPARE(doc->setup.paper, QPageSize::A4);
        QCOMPARE(doc->setup.printWidth, 10667);
        QVERIFY(doc->setup.left + doc->setup.right <= 1239);
        QCOMPARE(doc->pages.size(), 1);
        const report::Page &p = doc->pages.first();
        QCOMPARE(p.textsOf(QStringLiteral("LTitle")), QStringList{QStringLiteral("食　品　群　の　設　定")});
        QStringList captions;
        for (int c = 1; c <= 6; ++c)
            captions += p.textsOf(QStringLiteral("LCaption%1").arg(c));
        QCOMPARE(captions, (QStringList{"食品分類", "群コード", "食　品　群　名", "印刷順番",
                                        "食品群別発注標準商店１", "食品群別発注標準商店２"}));
        QCOMPARE(p.textsOf(QStringLiteral("FPage")), QStringList{QStringLiteral("ﾍﾟｰｼﾞ：   1")});
        QCOMPARE(p.textsOf(QStringLiteral("FPrintDate")), QStringList{QStringLiteral("2026/04/01")});
        // Class by class (the name once per class), within a class by 群コード.
        QCOMPARE(p.textsOf(QStringLiteral("F分類名")), (QStringList{"穀類", "野菜類", "栄養補助食品"}));
        // Group codes follow class order, then 群コード within each class: 10 and 11 of 穀類, 20 of 野菜類,
        // and the seed 200 last.
        QCOMPARE(p.textsOf(QStringLiteral("F群コード")), (QStringList{"10", "11", "20", "200"}));
        QCOMPARE(p.textsOf(QStringLiteral("F食品群名")), (QStringList{"米", "パン", "緑黄色野菜", "栄養補助食品"}));
        QCOMPARE(p.textsOf(QStringLiteral("F順")), (QStringList{"3", "1", "2", "90"}));
        // Each group's own shops; none, or one not registered (9), prints empty.
        auto shops = [&p](const QString &name) {
            QStringList out;
            for (const report::PageItem *i : p.itemsNamed(name))
                out << i->text;
            return out;
        };
        // Group 10 has shops 1 and 2, and group 11 has none. Group 20 has 9 and 4, and only 4 is
        // registered, so 9 prints empty.
        QCOMPARE(shops(QStringLiteral("F商店1")), (QStringList{"八百屋", "", "", ""}));
        QCOMPARE(shops(QStringLiteral("F商店2")), (QStringList{"肉屋", "", "魚屋", ""}));

        // More groups than a page holds: the heading and the page number on every page.
        for (int i = 0; i < 60; ++i)
            runFixture(QStringLiteral("INSERT INTO \"食品群\" (\"分類ID\", \"群コード\", \"食品群名\", \"順\") VALUES (2, ?, ?, ?)"),
                {1000 + i, QStringLiteral("群%1").arg(i), i});
        doc = report::run(rep);
        QVERIFY(doc);
        QCOMPARE(doc->pages.size(), 2);
        QCOMPARE(doc->pages[1].textsOf(QStringLiteral("FPage")), QStringList{QStringLiteral("ﾍﾟｰｼﾞ：   2")});
        QCOMPARE(doc->pages[1].textsOf(QStringLiteral("LTitle")).size(), 1);
        int rows = 0;
        for (const report::Page &pg : doc->pages)
            rows += pg.textsOf(QStringLiteral("F群コード")).size();
        // Counting group codes over both pages checks that no row is lost or printed twice at the
        // page break.
        QCOMPARE(rows, 64);
    }

    void shopListPrintout()
    {
        TestDatabase t;
        makeFixture();
        runFixture(QStringLiteral("UPDATE \"商店マスター\" SET \"振込銀行名\" = 'みずほ', \"振込支店名\" = '本店', "
                           "\"口座種別\" = '普通', \"口座番号\" = '1234567', \"振込名義\" = 'ﾔｵﾔ' WHERE \"商店ID\" = 1"));
        Rep_HattyuShopList rep;
        const auto doc = report::run(rep);
        QVERIFY(doc);
        QCOMPARE(doc->title, QStringLiteral("発注商店一覧表印刷"));
        QCOMPARE(doc->setup.orientation, QPageLayout::Landscape);
        QCOMPARE(doc->setup.printWidth, 15366);
        QVERIFY(doc->setup.left + doc->setup.right <= 1472);
        QCOMPARE(doc->pages.size(), 1);
        const report::Page &p = doc->pages.first();
        QCOMPARE(p.textsOf(QStringLiteral("LTitle")), QStringList{QStringLiteral("発　注　先　商　店　一　覧　表")});
        QStringList captions;
        for (int c = 1; c <= 7; ++c)
            captions += p.textsOf(QStringLiteral("LCaption%1").arg(c));
        QCOMPARE(captions, (QStringList{"商店ID", "商　　店　　名", "銀行名", "支店名", "口座種別", "口座番号",
                                        "口　　座　　名　　義"}));
        QCOMPARE(p.textsOf(QStringLiteral("FPage")), QStringList{QStringLiteral("ﾍﾟｰｼﾞ：   1")});
        QCOMPARE(p.textsOf(QStringLiteral("FPrintDate")), QStringList{QStringLiteral("2026/04/01")});
        // Every shop in 商店ID order, the one without a name included.
        QCOMPARE(p.textsOf(QStringLiteral("F商店ID")), (QStringList{"1", "2", "3", "4"}));
        // The unnamed shop 3 still gets a name item, so there are four.
        QCOMPARE(p.itemsNamed(QStringLiteral("F商店名")).size(), 4);
        // The reading stands above the name.
        QVERIFY(p.itemsNamed(QStringLiteral("F商店よみ")).first()->rect.top()
                < p.itemsNamed(QStringLiteral("F商店名")).first()->rect.top());
        QCOMPARE(p.textsOf(QStringLiteral("F口座番号")).first(), QStringLiteral("1234567"));

        // The PDF carries the headings and the rows.
        const QString pdf = t.folder() + QStringLiteral("shops.pdf");
        QString error;
        QVERIFY2(report::renderToPdf(rep, pdf, &error), qPrintable(error));
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        // The tool must finish within thirty seconds; if it cannot be started, this check fails
        // too.
        QVERIFY(text.waitForFinished(30000));
        // The spaced headings come out with blanks of their own widths:
        // compare without any blank.
        auto bare = [](QString s) {
            s.remove(QRegularExpression(QStringLiteral("[\\s\u3000]")));
            return s;
        };
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        // The spaced headings, the half-width reading, the bank name, the page number and the
        // print date are each looked for with all blanks removed from both sides.
        for (const QString &e : {QStringLiteral("発　注　先　商　店　一　覧　表"), QStringLiteral("口　　座　　名　　義"),
                                 QStringLiteral("八百屋"), QStringLiteral("ｻｶﾅﾔ"), QStringLiteral("みずほ"),
                                 QStringLiteral("ﾍﾟｰｼﾞ：   1"), QStringLiteral("2026/04/01")})
            QVERIFY2(bare(out).contains(bare(e)), qPrintable(e + QStringLiteral(" not in: ") + out));
    }

    void printButtonsOpenThePreview()
    {
        TestDatabase t;
        makeFixture();
        {
            FormSyokuhinGun form;
            form.show();
            form.dataControl()->moveNext(); // the first group's 検収 is written
            form.onCommandPrintClicked();
            // The preview of the loaded report must be visible with one page; its close tool is
            // then clicked to shut it.
            report::PreviewWindow *w = report::previewWindow(*report::loaded<Rep_SyokuHinGun>());
            QVERIFY(w && w->isVisible());
            QCOMPARE(w->pageCount(), 1);
            QVERIFY(w->tool(report::kCloseToolId));
            w->clickTool(report::kCloseToolId);
        }
        // Deferred deletes are delivered so the closed preview and form are gone before the next
        // form opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        {
            FormSyoten form(1, nullptr);
            form.show();
            form.onCmdPrintClicked();
            report::PreviewWindow *w = report::previewWindow(*report::loaded<Rep_HattyuShopList>());
            QVERIFY(w && w->isVisible());
            QCOMPARE(w->windowTitle(), QStringLiteral("発注商店一覧表印刷"));
            w->clickTool(report::kCloseToolId);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A failing read is reported with its number; no preview opens.
        db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("LEFT JOIN 食品分類")); });
        {
            FormSyokuhinGun form;
            form.show();
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            form.onCommandPrintClicked();
            VERIFY_MESSAGES(ms);
            QVERIFY(ms.texts().first().contains(QStringLiteral("9999")));
            // Either no preview window exists for the report, or the one left from the first print
            // stays hidden.
            QVERIFY(!report::previewWindow(*report::loaded<Rep_SyokuHinGun>())
                    || !report::previewWindow(*report::loaded<Rep_SyokuHinGun>())->isVisible());
        }
        db::setFailureInjector({});
    }
};

ZENBAKO_TEST_MAIN(TestSmallMasters)
#include "tst_smallmasters.moc"
