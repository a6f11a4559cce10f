/*
 * Qt Test cases cover the department and diet-kind master code: cascading deletion through meals,
 * dishes, ingredient lines and standards tables, the rollback of that deletion when one DELETE is
 * made to fail, pick lists, name lookup, row input checks, and the two master screens. Each test
 * opens its own TestDatabase, usually fills it with makeFixture, and compares row counts before
 * and after. Failures are forced with db::setFailureInjector, whose predicate sees each SQL text;
 * each test clears it again before checking. Dialogs are answered ahead of time through
 * MessageScript, and the texts and titles it recorded are compared afterwards.
 */
#include "support/TestSupport.h"

#include "masters/DepartmentData.h"
#include "masters/FormBumon.h"
#include "masters/FormSyokusyu.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

namespace {

// A Null or non-numeric scalar turns into 0 through QVariant::toInt, so an empty result reads as a
// count of 0.
int count(const QString &sql, const QVariantList &params = {})
{
    return db::scalar(sql, params).toInt();
}

// Two departments that both use diet kind 1; department 1 also has kind 2.
// Every meal has one dish with two lines; each department has one row in
// every standards table and in 標準食料構成設定 and 給食費.
void makeFixture()
{
    runFixture(QStringLiteral("INSERT INTO \"部門マスター\" (\"部門ID\", \"部門名\", \"一括発注\") VALUES (1, '本館', 'いいえ'), (2, '別館', 'はい')"));
    // Columns are positional: department, 種ID, name, count. Department 2 reuses 種ID 1, so the
    // tests can see that a deletion stays within its own department.
    runFixture(QStringLiteral("INSERT INTO \"食種\" VALUES (1, 1, '常食', 50), (1, 2, '軟食', 10), (2, 1, '常食', 30)"));
    struct Meal { int id, bumon, syu; const char *state; };
    // Department 1 holds meals 1 to 4, each in a different state, three on kind 1 and one on kind
    // 2; department 2 holds only meal 5.
    const Meal meals[] = {{1, 1, 1, "予定"}, {2, 1, 1, "保留"}, {3, 1, 2, "実施"}, {4, 1, 1, "固定"}, {5, 2, 1, "予定"}};
    for (const Meal &m : meals) {
        runFixture(QStringLiteral("INSERT INTO \"給食\" VALUES (?, '2026-12-01', ?, ?, 1, 10, ?)"),
            {m.id, m.bumon, m.syu, QString::fromUtf8(m.state)});
        // The dish id is the meal id times ten, for example 30 for meal 3, so dish ids never
        // collide across meals.
        runFixture(QStringLiteral("INSERT INTO \"給食内訳\" (\"献立ID\", \"給食ID\", \"献立名\", \"順番\") VALUES (?, ?, 'ごはん', 1)"),
            {m.id * 10, m.id});
        // Two lines per dish make 10 ingredient lines in all, 8 of them under department 1.
        runFixture(QStringLiteral("INSERT INTO \"献立内訳\" VALUES (?, 1, 1, 100, '80'), (?, 2, 1, 101, '1/2')"), {m.id * 10, m.id * 10});
    }
    // Standards rows are made for kinds 1 and 2 in both departments, although department 2 has no
    // kind 2, so each department has two rows per standards table.
    for (int b : {1, 2}) {
        for (int s : {1, 2}) {
            runFixture(QStringLiteral("INSERT INTO \"群別標準量\" (\"部門ID\", \"食種ID\", \"群ID\", \"標準量\") VALUES (?, ?, 10, 1)"), {b, s});
            runFixture(QStringLiteral("INSERT INTO \"基準栄養量\" (\"部門ID\", \"食種ID\", \"熱量\") VALUES (?, ?, 1800)"), {b, s});
            runFixture(QStringLiteral("INSERT INTO \"荷重平均栄養量\" (\"部門ID\", \"食種ID\") VALUES (?, ?)"), {b, s});
            runFixture(QStringLiteral("INSERT INTO \"食品群別食料構成\" (\"部門ID\", \"食種ID\", \"分類ID\", \"食品群ID\") VALUES (?, ?, 1, 10)"), {b, s});
        }
        runFixture(QStringLiteral("INSERT INTO \"標準食料構成設定\" (\"部門ID\", \"栄養ID\") VALUES (?, 1)"), {b});
        runFixture(QStringLiteral("INSERT INTO \"給食費\" VALUES (?, 1, 202612, 300)"), {b});
    }
}

// Rows per table for one department.
QList<int> rowsOf(int bumon)
{
    // The order of entries is fixed and the QCOMPARE lists depend on it. With the fixture,
    // department 1 gives {8, 4, 4, 2, 2, 2, 2, 2, 1, 1, 1}.
    return {
        count(QStringLiteral("SELECT count(*) FROM \"献立内訳\" WHERE \"献立ID\" IN (SELECT \"献立ID\" FROM \"給食内訳\" k JOIN \"給食\" g ON g.\"ID\" = k.\"給食ID\" WHERE g.\"部門ID\" = ?)"), {bumon}),
        count(QStringLiteral("SELECT count(*) FROM \"給食内訳\" k JOIN \"給食\" g ON g.\"ID\" = k.\"給食ID\" WHERE g.\"部門ID\" = ?"), {bumon}),
        count(QStringLiteral("SELECT count(*) FROM \"給食\" WHERE \"部門ID\" = ?"), {bumon}),
        count(QStringLiteral("SELECT count(*) FROM \"群別標準量\" WHERE \"部門ID\" = ?"), {bumon}),
        count(QStringLiteral("SELECT count(*) FROM \"基準栄養量\" WHERE \"部門ID\" = ?"), {bumon}),
        count(QStringLiteral("SELECT count(*) FROM \"荷重平均栄養量\" WHERE \"部門ID\" = ?"), {bumon}),
        count(QStringLiteral("SELECT count(*) FROM \"食品群別食料構成\" WHERE \"部門ID\" = ?"), {bumon}),
        count(QStringLiteral("SELECT count(*) FROM \"食種\" WHERE \"部門ID\" = ?"), {bumon}),
        count(QStringLiteral("SELECT count(*) FROM \"部門マスター\" WHERE \"部門ID\" = ?"), {bumon}),
        count(QStringLiteral("SELECT count(*) FROM \"標準食料構成設定\" WHERE \"部門ID\" = ?"), {bumon}),
        count(QStringLiteral("SELECT count(*) FROM \"給食費\" WHERE \"部門ID\" = ?"), {bumon}),
    };
}

} // namespace

class TestDepartments : public QObject {
    Q_OBJECT
private slots:
    void departmentDeletionTakesItsRowsOnly()
    {
        TestDatabase t;
        makeFixture();
        // This snapshot of department 2 is compared after the deletion to show that nothing
        // outside department 1 was touched.
        const QList<int> other = rowsOf(2);
        QVERIFY(department::hasMeals(1));
        int steps = 0, total = 0;
        DbError err;
        // The callback receives the current step and the total. Only the last pair is kept, and it
        // must read 4 of 4.
        QVERIFY(department::remove(1, true, [&](int n, int all) { steps = n; total = all; }, &err));
        QCOMPARE(total, 4);
        QCOMPARE(steps, 4);
        // Lines, dishes, meals, 4 standards, diet kinds and the department go;
        // 標準食料構成設定 and 給食費 stay.
        QCOMPARE(rowsOf(1), (QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
        QCOMPARE(rowsOf(2), other);
        // The number is given out again.
        QCOMPARE(department::nextId(), 3);
        QVERIFY(department::remove(2, true, {}, &err));
        // With department 2 still present, nextId returned 3 even though 1 was free. With the
        // table empty it returns 1, so the highest stored id decides, not the lowest gap.
        QCOMPARE(department::nextId(), 1);
    }

    void failedDeletionLeavesEverything_data()
    {
        QTest::addColumn<QString>("failingTable");
        QTest::newRow("ingredient lines") << QStringLiteral("献立内訳");
        // The closing quote in this text stops the match from also hitting the DELETE statements
        // for 給食内訳 and 給食費. The plain table names in the other rows match any DELETE that mentions
        // them.
        QTest::newRow("meals") << QStringLiteral("DELETE FROM \"給食\"");
        QTest::newRow("standards") << QStringLiteral("食品群別食料構成");
        QTest::newRow("diet kinds") << QStringLiteral("DELETE FROM \"食種\"");
        QTest::newRow("department") << QStringLiteral("DELETE FROM \"部門マスター\"");
    }
    void failedDeletionLeavesEverything()
    {
        QFETCH(QString, failingTable);
        TestDatabase t;
        makeFixture();
        const QList<int> before = rowsOf(1);
        // Only statements that start with DELETE and contain the row's text fail, so the counting
        // SELECTs in rowsOf still run.
        db::setFailureInjector([&](const QString &sql) { return sql.startsWith(QLatin1String("DELETE")) && sql.contains(failingTable); });
        DbError err;
        QVERIFY(!department::remove(1, true, {}, &err));
        db::setFailureInjector({});
        // Every injected failure in this file reports error number 9999.
        QCOMPARE(err.number, 9999);
        // The counts equal the snapshot, so the steps that ran before the failing statement were
        // undone as well.
        QCOMPARE(rowsOf(1), before);
    }

    void dietKindDeletion()
    {
        TestDatabase t;
        makeFixture();
        const QList<int> other = rowsOf(2);
        QVERIFY(dietkind::hasMeals(1, 1));
        // Kind 1 of department 1 owns meals 1, 2 and 4. What remains is meal 3 (kind 2) and meal 5
        // (department 2), one dish each, hence 2 dishes and 4 lines below.
        QVERIFY(dietkind::remove(1, 1, true));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"給食\" WHERE \"部門ID\" = 1 AND \"種ID\" = 1")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"給食\" WHERE \"部門ID\" = 1 AND \"種ID\" = 2")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"給食内訳\"")), 2);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"献立内訳\"")), 4);
        // Each standards table loses department 1's kind 1 row and keeps its kind 2 row.
        for (const char *table : {"群別標準量", "基準栄養量", "荷重平均栄養量", "食品群別食料構成"}) {
            const QString t = QString::fromUtf8(table);
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"部門ID\" = 1 AND \"食種ID\" = 1").arg(t)), 0);
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"部門ID\" = 1 AND \"食種ID\" = 2").arg(t)), 1);
        }
        QCOMPARE(rowsOf(2), other); // the same 種ID of the other department stays
        // Without meals only the diet kind goes; its standards stay.
        runFixture(QStringLiteral("DELETE FROM \"給食\" WHERE \"種ID\" = 2"));
        QVERIFY(!dietkind::hasMeals(1, 2));
        // The third argument is false and the kind has no meals left. Below, its 基準栄養量 row
        // survives, while department 1 ends with no diet kinds because kind 1 was already removed.
        QVERIFY(dietkind::remove(1, 2, false));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"基準栄養量\" WHERE \"部門ID\" = 1 AND \"食種ID\" = 2")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"食種\" WHERE \"部門ID\" = 1")), 0);
    }

    void dietKindDeletionFailureKeepsMeals()
    {
        TestDatabase t;
        makeFixture();
        // The failure falls partway through the cascade. Afterwards all three kind-1 meals and all
        // three diet kinds are still there, so the whole removal was rolled back.
        db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("DELETE FROM \"荷重平均栄養量\"")); });
        QVERIFY(!dietkind::remove(1, 1, true));
        db::setFailureInjector({});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"給食\" WHERE \"部門ID\" = 1 AND \"種ID\" = 1")), 3);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"食種\"")), 3);
    }

    // The pick lists of the print and import screens: departments by 部門ID,
    // a department's diet kinds by 種ID and no other's, a Null name kept
    // Null; a failed read says so and leaves the list as it was.
    void pickLists()
    {
        TestDatabase t;
        makeFixture();
        // Kind 0 has a Null name and is inserted last. It must still come first in the list and
        // stay Null.
        runFixture(QStringLiteral("INSERT INTO \"食種\" VALUES (1, 0, NULL, 5)"));
        const auto text = [](const QList<PickEntry> &list) {
            QStringList out;
            for (const PickEntry &e : list)
                out << QStringLiteral("%1:%2").arg(e.id).arg(e.name.isNull() ? QStringLiteral("Null") : e.name.toString());
            return out.join(QLatin1Char(' '));
        };
        QList<PickEntry> list;
        QVERIFY(department::readPickList(&list));
        QCOMPARE(text(list), QStringLiteral("1:本館 2:別館"));
        QVERIFY(dietkind::readPickList(1, &list));
        QCOMPARE(text(list), QStringLiteral("0:Null 1:常食 2:軟食"));
        QVERIFY(dietkind::readPickList(2, &list));
        QCOMPARE(text(list), QStringLiteral("1:常食"));
        // Meal names are inserted in the order 2, then 1. The expected "1:朝食 2:昼食" shows the list
        // is sorted by 食ID, not by insertion.
        runFixture(QStringLiteral("INSERT INTO \"食事名\" (\"食ID\", \"食事名\") VALUES (2, '昼食'), (1, '朝食')"));
        QList<PickEntry> meals;
        QVERIFY(mealname::readPickList(&meals));
        QCOMPARE(text(meals), QStringLiteral("1:朝食 2:昼食"));
        // The injector matches any SQL mentioning 食種, so the read for department 1 fails.
        db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("食種")); });
        DbError err;
        QVERIFY(!dietkind::readPickList(1, &list, &err));
        db::setFailureInjector({});
        QCOMPARE(err.number, 9999);
        // The list still holds department 2's entries from the earlier successful read; the failed
        // read replaced nothing.
        QCOMPARE(text(list), QStringLiteral("1:常食"));
    }

    // The names of a meal's keys: a diet kind is found by its department
    // and 種ID, even when its department is gone; a key the masters do not
    // hold has none, a Null name is empty; a list that cannot be read leaves
    // only its own keys without names.
    void masterNames()
    {
        TestDatabase t;
        makeFixture();
        // Kind 1 of department 9 is added although no department 9 exists. Its name must still be
        // found below.
        runFixture(QStringLiteral("INSERT INTO \"食種\" VALUES (1, 0, NULL, 5), (9, 1, '流動食', 1)"));
        runFixture(QStringLiteral("INSERT INTO \"食事名\" (\"食ID\", \"食事名\") VALUES (1, '朝食')"));
        const auto shown = [](const std::optional<QString> &name) { return name ? *name : QStringLiteral("(none)"); };
        MasterNames names;
        QVERIFY(names.read());
        QCOMPARE(shown(names.department(2)), QStringLiteral("別館"));
        QCOMPARE(shown(names.department(9)), QStringLiteral("(none)"));
        QCOMPARE(shown(names.dietKind(1, 2)), QStringLiteral("軟食"));
        // Department 2 has standards rows for kind 2 but no 食種 row, so no name is found.
        QCOMPARE(shown(names.dietKind(2, 2)), QStringLiteral("(none)"));
        QCOMPARE(shown(names.dietKind(9, 1)), QStringLiteral("流動食"));
        // A Null name comes back as a present, empty optional value rather than as none.
        QCOMPARE(shown(names.dietKind(1, 0)), QString());
        QCOMPARE(shown(names.meal(1)), QStringLiteral("朝食"));
        QCOMPARE(shown(names.meal(2)), QStringLiteral("(none)"));

        db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("FROM 食種")); });
        MasterNames partly;
        DbError err;
        // Even though read returns false, the department and meal names below were still filled.
        // Only the diet kinds, whose query failed, have no names.
        QVERIFY(!partly.read(&err));
        db::setFailureInjector({});
        QCOMPARE(err.number, 9999);
        QCOMPARE(shown(partly.dietKind(1, 1)), QStringLiteral("(none)"));
        QCOMPARE(shown(partly.department(1)), QStringLiteral("本館"));
        QCOMPARE(shown(partly.meal(1)), QStringLiteral("朝食"));
    }

    void dietKindRowChecks_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("countText");
        QTest::addColumn<QString>("message");
        // check returns an empty string on success and otherwise the message to show. The id must
        // be an integer from 0 to 255 and the count an integer from 0 to 32767.
        QTest::newRow("ok") << "3" << "40" << QString();
        QTest::newRow("empty count is Null") << "3" << "" << QString();
        QTest::newRow("no id") << "" << "40" << QStringLiteral("食種IDを入力してください。");
        QTest::newRow("id not a number") << "a" << "40" << QStringLiteral("食種IDは0から255までの整数で入力してください。");
        QTest::newRow("id with decimals") << "1.5" << "40" << QStringLiteral("食種IDは0から255までの整数で入力してください。");
        QTest::newRow("id too large") << "256" << "40" << QStringLiteral("食種IDは0から255までの整数で入力してください。");
        QTest::newRow("count too large") << "3" << "40000" << QStringLiteral("食数は0から32767までの整数で入力してください。");
        QTest::newRow("count negative") << "3" << "-1" << QStringLiteral("食数は0から32767までの整数で入力してください。");
    }
    void dietKindRowChecks()
    {
        QFETCH(QString, id);
        QFETCH(QString, countText);
        QFETCH(QString, message);
        DietKind out;
        // The name and department 1 are fixed, so only the id and count text vary between rows.
        QCOMPARE(dietkind::check(id, QStringLiteral("常食"), countText, 1, &out), message);
    }

    void duplicateDietKindIsRefusedWithAMessage()
    {
        TestDatabase t;
        makeFixture();
        QString message;
        // With std::nullopt as the old number, the row is written as new. 種ID 2 already exists in
        // department 1, so it is refused.
        QVERIFY(!dietkind::write(DietKind{1, 2, QStringLiteral("重複"), 5}, std::nullopt, &message));
        QVERIFY(message.contains(QStringLiteral("既に登録されています")));
        // Renumbering a row onto an existing number is refused too; onto a free one it works.
        QVERIFY(!dietkind::write(DietKind{1, 1, QStringLiteral("軟食"), 10}, 2, &message));
        QVERIFY(dietkind::write(DietKind{1, 7, QStringLiteral("軟食"), 10}, 2, &message));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"食種\" WHERE \"部門ID\" = 1 AND \"種ID\" = 7")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"食種\"")), 3);
    }

    void gridKeepsARefusedRowInEdit()
    {
        TestDatabase t;
        makeFixture();
        FormSyokusyu form;
        form.show();
        SyokusyuModel *m = form.model();
        QCOMPARE(form.comboBumon()->currentData().toInt(), 1);
        QCOMPARE(m->rowCount(), 3); // two kinds and the new-row line
        // A new row typed with a number that exists is refused and stays.
        QVERIFY(m->setData(m->index(2, SyokusyuModel::ColSyuId), QStringLiteral("1"), Qt::EditRole));
        form.grid()->setCurrentIndex(m->index(2, SyokusyuModel::ColSyuId));
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            // Leaving the row triggers the write. The refusal message is answered with Ok.
            form.grid()->setCurrentIndex(m->index(0, SyokusyuModel::ColName));
            TRY_VERIFY_MESSAGES(ms);
            QVERIFY(ms.texts().first().contains(QStringLiteral("既に登録されています")));
        }
        // The cursor stays on the refused row, and its edits are still pending.
        QCOMPARE(form.grid()->currentIndex().row(), 2);
        QVERIFY(m->isDirty(2));
        // Corrected, it is written when the row is left, with the department shown.
        QVERIFY(m->setData(m->index(2, SyokusyuModel::ColSyuId), QStringLiteral("5"), Qt::EditRole));
        // After the correction, leaving the row stores it under the department chosen in the combo
        // box, which is department 1.
        form.grid()->setCurrentIndex(m->index(0, SyokusyuModel::ColName));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"食種\" WHERE \"部門ID\" = 1 AND \"種ID\" = 5")), 1);
    }

    void gridDeletionAsksWhenTheKindHasMeals()
    {
        TestDatabase t;
        makeFixture();
        FormSyokusyu form;
        form.show();
        SyokusyuModel *m = form.model();
        // Row 0 is kind 1 of department 1, which owns three meals, so deleting it must ask first.
        form.grid()->setCurrentIndex(m->index(0, SyokusyuModel::ColSyuId));
        {
            MessageScript ms;
            ms.answer(QMessageBox::No);
            // Answering No leaves deleteCurrentRow returning false and keeps the meals. The
            // question defaults to No.
            QVERIFY(!form.deleteCurrentRow());
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts().first(),
                     QStringLiteral("本館の常食は献立が存在しています。削除すると立てた献立はすべて失われます。\r削除してもよろしいですか？"));
            QCOMPARE(ms.shown().first().defaultButton, QMessageBox::No);
        }
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"給食\" WHERE \"部門ID\" = 1 AND \"種ID\" = 1")), 3);
        {
            MessageScript ms;
            ms.answer(QMessageBox::Yes);
            // Answering Yes deletes the kind and its meals. That leaves one kind plus the new-row
            // line, hence 2 rows.
            QVERIFY(form.deleteCurrentRow());
            VERIFY_MESSAGES(ms);
        }
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"給食\" WHERE \"部門ID\" = 1 AND \"種ID\" = 1")), 0);
        QCOMPARE(m->rowCount(), 2);
    }

    void departmentScreenFlow()
    {
        TestDatabase t;
        // An empty table opens for a new department with number 1.
        FormBumon form;
        // With an empty table, the screen starts in edit mode with the next number, 1, already
        // filled in.
        QVERIFY(form.isEditMode());
        QCOMPARE(form.field(0)->text(), QStringLiteral("1"));
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            // Saving without a name shows one message under the screen's title and stays in edit
            // mode.
            form.onCmdSaveClicked();
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts(), QStringList{QStringLiteral("部門名称は必ず入力してください。")});
            QCOMPARE(ms.shown().first().title, QStringLiteral("部門マスターの登録"));
        }
        QVERIFY(form.isEditMode());
        form.field(1)->setText(QStringLiteral("本館"));
        form.onCmdSaveClicked();
        QVERIFY(!form.isEditMode());
        QCOMPARE(form.gridBumon()->rowCount(), 1);
        auto stored = department::load(1);
        QVERIFY(stored);
        // Saving without choosing sets 一括発注 to いいえ. A 役職名 left blank is stored as Null, not as an
        // empty string.
        QCOMPARE(stored->ikkatsu, QStringLiteral("いいえ"));
        QVERIFY(db::scalar(QStringLiteral("SELECT \"役職名\" FROM \"部門マスター\"")).isNull());
        // A second department; the current row and panel stay on the first.
        form.onCmdAddClicked();
        QCOMPARE(form.field(0)->text(), QStringLiteral("2"));
        form.field(1)->setText(QStringLiteral("別館"));
        form.field(2)->setText(QStringLiteral("課長"));
        form.onCmdSaveClicked();
        QCOMPARE(form.gridBumon()->rowCount(), 2);
        QCOMPARE(form.field(1)->text(), QStringLiteral("本館"));
        // Deleting: the first question answered No deletes nothing.
        form.gridBumon()->setCurrentCell(1, 0);
        {
            MessageScript ms;
            ms.answer(QMessageBox::No);
            // Department 2 has no meals yet, so there is only one question, and No ends the
            // deletion.
            form.onCmdDeleteClicked();
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts(), QStringList{QStringLiteral("別館を削除します。よろしいですか？")});
        }
        QCOMPARE(form.gridBumon()->rowCount(), 2);
        // With meals, two questions.
        runFixture(QStringLiteral("INSERT INTO \"給食\" VALUES (1, '2026-12-01', 2, 1, 1, 10, '予定')"));
        form.gridBumon()->setCurrentCell(1, 0);
        {
            MessageScript ms;
            // After a meal is added for department 2, deleting it asks two questions, both
            // answered Yes here. Only the second text is compared.
            ms.answer(QMessageBox::Yes).answer(QMessageBox::Yes);
            form.onCmdDeleteClicked();
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts().last(), QStringLiteral("献立が登録されています。削除すると献立が失われます。\r\n削除を実行しますか？"));
        }
        QCOMPARE(form.gridBumon()->rowCount(), 1);
        // The meal added for department 2 went with it, leaving no meals at all.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"給食\"")), 0);
    }

    // A department typed into the panel (added or changed) is never dropped
    // by leaving the screen: its navigation buttons, like its list, wait
    // until the panel is stored or cancelled.
    void panelEditKeepsTheScreenOpen_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("toMenu");
        QTest::newRow("added, メインメニュー") << true << true;
        QTest::newRow("added, 各種の登録") << true << false;
        QTest::newRow("changed, メインメニュー") << false << true;
        QTest::newRow("changed, 各種の登録") << false << false;
    }
    void panelEditKeepsTheScreenOpen()
    {
        QFETCH(bool, adding);
        QFETCH(bool, toMenu);
        TestDatabase t;
        makeFixture();
        FormBumon form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Both navigation buttons are enabled before any editing starts.
        QVERIFY(form.cmdMenu()->isEnabled() && form.cmdKakusyu()->isEnabled());
        if (adding)
            form.onCmdAddClicked();
        else
            form.onCmdEditClicked();
        form.field(1)->setText(QStringLiteral("新館"));
        // Clicking a navigation button while the panel is being edited neither closes the screen
        // nor clears the typed name.
        QTest::mouseClick(toMenu ? form.cmdMenu() : form.cmdKakusyu(), Qt::LeftButton);
        QVERIFY(form.isVisible());
        QVERIFY(form.isEditMode());
        QCOMPARE(form.field(1)->text(), QStringLiteral("新館"));
        // Stored, the department is in the table and the screen can be left.
        form.onCmdSaveClicked();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"部門マスター\" WHERE \"部門名\" = '新館'")), 1);
        // Once the panel is stored, the buttons work again, and the same click now hides the
        // screen.
        QVERIFY(form.cmdMenu()->isEnabled() && form.cmdKakusyu()->isEnabled());
        QTest::mouseClick(toMenu ? form.cmdMenu() : form.cmdKakusyu(), Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }
};

ZENBAKO_TEST_MAIN(TestDepartments)
#include "tst_departments.moc"
