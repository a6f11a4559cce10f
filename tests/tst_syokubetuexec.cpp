/*
 * Tests the per-meal copy dialog, which is opened over the dish-count list, against a fresh
 * database built by fixture() for each test. Every test prepares the list first, then builds the
 * dialog from it and the list's start and end dates. It then drives the dialog's combos, options
 * and execute button, answering each message box from a script. Results are checked by flattening
 * the tables into strings: destination() gives a readable view of one diet kind, and everything()
 * gives an opaque snapshot for before/after equality. cleanup() clears the failure injector so
 * that a test that stops early does not leave it set for the next one.
 */
#include "support/TestSupport.h"

#include "schedule/FormKondateSyokubetuExec.h"
#include "schedule/FormKondateSyokusyuCopy.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

namespace {
// Source 本館/常食: planned meals on 04-11 (朝食 with two dishes, 昼食 with
// no head count) and 04-12, a served meal on 04-05. Destination 本館/軟食: a
// closed meal on 04-12 and a planned meal without dishes on 04-13.
void fixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES "
                              "(1, 1, '常食', 40), (1, 2, '軟食', 10), (2, 1, '常食', 20)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食')"));
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '中旬')"));
    // The expected strings in copies_data depend on these IDs: in the all-days cases meals 9 and
    // 10 are gone from 軟食 and the new meals take IDs 5, 6 and 7.
    runFixture(QStringLiteral(
        "INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
        "(1, '2026-04-11', 1, 1, 1, 40, '予定'), (2, '2026-04-11', 1, 1, 2, NULL, '予定'), "
        "(3, '2026-04-12', 1, 1, 1, 40, '予定'), (4, '2026-04-05', 1, 1, 1, 30, '実施'), "
        "(9, '2026-04-12', 1, 2, 1, 10, '固定'), (10, '2026-04-13', 1, 2, 2, 10, '予定')"));
    // 'O''Neil' is SQL quoting for O'Neil; together with the NULL 献立よみ, 食数 and 献立印刷 it checks that
    // quotes and NULLs come through the copy unchanged.
    runFixture(QStringLiteral(
        "INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 備考, 順番, 献立印刷) VALUES "
        "(1, 1, 'ご飯', 'ｺﾞﾊﾝ', 40, 'O''Neil', 1, 1), (2, 1, '汁', NULL, NULL, NULL, 2, NULL), "
        "(3, 2, '麺', 'ﾒﾝ', 40, NULL, 1, 0), (4, 3, 'パン', 'ﾊﾟﾝ', 40, NULL, 1, 0), "
        "(5, 4, '過去', 'ｶｺ', 30, NULL, 1, 0), (9, 9, '古い', 'ﾌﾙｲ', 10, NULL, 1, 0)"));
    // 数量 is text, so values like '1/2' and NULL must be copied as they are, not as numbers.
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
                              "(1, 1, 1, 101, '100'), (1, 2, 1, 102, NULL), (2, 1, 1, 103, '1/2'), "
                              "(3, 1, 1, 104, '50'), (4, 1, 1, 105, '60'), (5, 1, 1, 106, '10'), "
                              "(9, 1, 1, 107, '5')"));
}

// group_concat over no rows yields NULL, which toString() turns into an empty string, so an empty
// section reads as nothing between separators.
QString dump(const char *sql)
{
    return db::scalar(QString::fromUtf8(sql)).toString();
}

// The meals of 本館/軟食 with their dishes and lines.
QString destination()
{
    // Each nullable column is wrapped in coalesce(..., '∅') because || with a NULL gives NULL, and
    // group_concat would then silently drop that whole entry; the ordered subqueries make the
    // entry order follow the keys.
    return dump("SELECT group_concat(ID || ':' || 月日 || ':' || 食ID || ':' || coalesce(総数, '∅') || ':' || 区, ' ') "
                "FROM (SELECT * FROM 給食 WHERE 部門ID = 1 AND 種ID = 2 ORDER BY ID)")
         + QStringLiteral(" | ")
         + dump("SELECT group_concat(献立ID || ':' || 給食ID || ':' || 献立名 || ':' || coalesce(献立よみ, '∅') || ':' "
                "|| coalesce(食数, '∅') || ':' || coalesce(備考, '∅') || ':' || 順番 || ':' || coalesce(献立印刷, '∅'), ' ') "
                "FROM (SELECT * FROM 給食内訳 WHERE 給食ID IN (SELECT ID FROM 給食 WHERE 部門ID = 1 AND 種ID = 2) "
                "ORDER BY 献立ID)")
         + QStringLiteral(" | ")
         + dump("SELECT group_concat(献立ID || ':' || 行 || ':' || 食品ID || ':' || coalesce(数量, '∅'), ' ') "
                "FROM (SELECT * FROM 献立内訳 WHERE 献立ID IN (SELECT 献立ID FROM 給食内訳 WHERE 給食ID IN "
                "(SELECT ID FROM 給食 WHERE 部門ID = 1 AND 種ID = 2)) ORDER BY 献立ID, 行)");
}

QString everything()
{
    // Entries have no separators inside them, so this string is only good for comparing before and
    // after, not for reading.
    return dump("SELECT group_concat(ID || 月日 || 部門ID || 種ID || 食ID || coalesce(総数, '∅') || 区) FROM 給食")
         + dump("SELECT group_concat(献立ID || 給食ID || 献立名 || coalesce(食数, '∅')) FROM 給食内訳")
         + dump("SELECT group_concat(献立ID || 行 || coalesce(数量, '∅')) FROM 献立内訳");
}

// The dish-count list in planned mode, with its first row chosen or none,
// or in past mode over 4/1..4/10 (one row: 04-05) with it chosen.
enum class Source { Planned, PlannedNoRow, Past };
// Past mode types the range 4/1..4/10 and presses view before choosing a row; planned mode uses
// the list as it opened. PlannedNoRow chooses nothing, so the dialog sees no current row.
void prepare(FormKondateSyokusyuCopy &picker, Source source)
{
    if (source == Source::Past) {
        picker.textStartMonth()->setText(QStringLiteral("4"));
        picker.textStartDay()->setText(QStringLiteral("1"));
        picker.textEndMonth()->setText(QStringLiteral("4"));
        picker.textEndDay()->setText(QStringLiteral("10"));
        picker.onCmdViewClick();
    }
    if (source != Source::PlannedNoRow)
        picker.grid()->setCurrentCell(0, 0);
}

// Setting the index and then calling ComboDateClick stands in for the user picking a day.
void chooseDay(FormKondateSyokubetuExec &d, int index)
{
    d.comboDate()->setCurrentIndex(index);
    d.ComboDateClick();
}

// Example: 全献立日 followed by ten days gives "全献立日+04月11日..04月20日(10)"; if only 全献立日 remains, the
// result is "全献立日+(0)".
QString entries(const QComboBox *c)
{
    QString out;
    int first = 0;
    if (c->count() > 0 && c->itemText(0) == QStringLiteral("全献立日")) {
        out = QStringLiteral("全献立日+");
        first = 1;
    }
    const int days = c->count() - first;
    if (days > 0)
        out += c->itemText(first) + QStringLiteral("..") + c->itemText(c->count() - 1);
    return out + QStringLiteral("(") + QString::number(days) + QStringLiteral(")");
}
} // namespace

class TestSyokubetuExec : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { db::setFailureInjector({}); }
    void destinationDays_data();
    void destinationDays();
    void copies_data();
    void copies();
    void questions_data();
    void questions();
    void refusals_data();
    void refusals();
    void injectedFailureChangesNothing_data();
    void injectedFailureChangesNothing();
    void opensThroughTheRegistry();
};

void TestSyokubetuExec::destinationDays_data()
{
    QTest::addColumn<QString>("plan"); // "year,month,旬"
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("selectBefore"); // entry chosen before the option, -1 none
    QTest::addColumn<int>("option");       // 0: as opened
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("saki");
    const int planned = int(Source::Planned), noRow = int(Source::PlannedNoRow), past = int(Source::Past);
    // Columns in order: plan, source, selectBefore, option, expected day list, selected entry and
    // destination range.
    QTest::newRow("planned, opened") << "2026,4,中旬" << planned << -1 << 0 << "全献立日+04月11日..04月20日(10)"
                                     << "全献立日" << "2026-04-11..2026-04-13";
    QTest::newRow("planned, third period") << "2026,4,中旬" << planned << -1 << 3
                                           << "全献立日+05月01日..05月10日(10)" << "全献立日" << "2026-04-11..2026-04-13";
    QTest::newRow("planned, one day") << "2026,4,中旬" << planned << 3 << 0 << "全献立日+04月11日..04月20日(10)"
                                      << "04月13日" << "2026-04-13..2026-04-13";
    QTest::newRow("past, opened") << "2026,4,中旬" << past << -1 << 0 << "04月11日..04月20日(10)" << "04月11日"
                                  << "2026-04-11..2026-04-11";
    // Entry 9 is 04月20日; after switching to 下旬 the same index is kept, which now reads 04月30日.
    QTest::newRow("past, 下旬 keeps the place") << "2026,4,中旬" << past << 9 << 2 << "04月21日..04月30日(10)"
                                               << "04月30日" << "2026-04-30..2026-04-30";
    // In 2026-05 下旬, entry 10 is 05月31日. June 上旬 has only ten entries (0..9), so the selection
    // lands on the last one, 06月10日.
    QTest::newRow("past, 31-day 下旬 to 上旬") << "2026,5,下旬" << past << 10 << 2 << "06月01日..06月10日(10)"
                                            << "06月10日" << "2026-06-10..2026-06-10";
    // Without a chosen row the day entries have no leading zero on the month and day ("4月11日").
    QTest::newRow("planned without a row") << "2026,4,中旬" << noRow << -1 << 0 << "全献立日+4月11日..4月20日(10)"
                                           << "全献立日" << "2026-04-11..2026-04-13";
    QTest::newRow("planned without a row, a day chosen") << "2026,4,中旬" << noRow << 2 << 0 << "全献立日+(0)"
                                                         << "全献立日" << "2026-04-11..2026-04-13";
    // February 2028 has 29 days, so its 下旬 runs from the 21st to the 29th: 9 entries.
    QTest::newRow("leap February in the plan year") << "2028,2,下旬" << noRow << -1 << 0
                                                    << "全献立日+2月21日..2月29日(9)" << "全献立日"
                                                    << "2026-04-11..2026-04-13";
    // Option 3 from 2026-12 中旬 crosses the year, so the destination falls in 2027.
    QTest::newRow("December, January of the next year") << "2026,12,中旬" << past << -1 << 3
                                                         << "01月01日..01月10日(10)" << "01月01日"
                                                         << "2027-01-01..2027-01-01";
}

void TestSyokubetuExec::destinationDays()
{
    QFETCH(QString, plan);
    QFETCH(int, source);
    QFETCH(int, selectBefore);
    QFETCH(int, option);
    QFETCH(QString, expected);
    QFETCH(QString, selected);
    QFETCH(QString, saki);
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    const QStringList p = plan.split(QLatin1Char(','));
    // Moves the current plan period to the row's "year,month,旬" before the list and dialog are
    // built, since both read it when opened.
    runFixture(QStringLiteral("UPDATE 現在予定処理月 SET 現在予定処理年 = ?, 現在予定処理月 = ?, 現在予定処理旬 = ?"),
               {p.at(0).toInt(), p.at(1).toInt(), p.at(2)});
    FormKondateSyokusyuCopy picker;
    prepare(picker, Source(source));
    // Built after prepare(), because the dialog takes the list's start and end dates as arguments
    // here.
    FormKondateSyokubetuExec d(&picker, picker.startDate(), picker.endDate());
    QCOMPARE(d.chkSyokusu()->isChecked(), true);
    const bool row = Source(source) != Source::PlannedNoRow;
    // With an April plan, option 1 names the plan's own 旬 and option 3 the 旬 two periods later.
    if (row && p.at(1) == QStringLiteral("4")) {
        QCOMPARE(d.optDate(1)->text(), QStringLiteral("４月中旬"));
        QCOMPARE(d.optDate(3)->text(), QStringLiteral("５月上旬"));
    }
    QCOMPARE(d.optDate(1)->isChecked(), row);
    QCOMPARE(d.optDate(3)->isEnabled(), row);
    // A day is chosen before the option click, so the rows can check whether the option keeps the
    // chosen place.
    if (selectBefore >= 0)
        chooseDay(d, selectBefore);
    if (option > 0)
        d.optDate(option)->click();
    QCOMPARE(entries(d.comboDate()), expected);
    QCOMPARE(d.comboDate()->currentText(), selected);
    QCOMPARE(d.SakiStartDate().toString(Qt::ISODate) + QStringLiteral("..") + d.SakiEndDate().toString(Qt::ISODate),
             saki);
    if (!row && selectBefore >= 0)
        QVERIFY(d.optDate(1)->isChecked() && d.optDate(1)->isEnabled() && !d.optDate(2)->isEnabled());
}

void TestSyokubetuExec::copies_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("day");  // entry of the day list, 0 = as opened
    QTest::addColumn<int>("meal"); // entry of the dialog's meal list
    QTest::addColumn<bool>("counts");
    QTest::addColumn<QStringList>("answers"); // Y / N for each question, in order
    QTest::addColumn<QString>("expected");
    const int planned = int(Source::Planned), past = int(Source::Past);
    // Two questions are answered Yes. 軟食's meals 9 and 10 are replaced by copies of the planned 常食
    // meals 1 to 3 with all their dishes and lines; the served meal of 04-05 is not among them.
    QTest::newRow("all days with counts")
        << planned << 0 << 0 << true << QStringList{"Y", "Y"}
        << "5:2026-04-11:1:40:予定 6:2026-04-11:2:∅:予定 7:2026-04-12:1:40:予定 | "
           "6:5:ご飯:ｺﾞﾊﾝ:40:O'Neil:1:1 7:5:汁:∅:∅:∅:2:∅ 8:6:麺:ﾒﾝ:40:∅:1:0 9:7:パン:ﾊﾟﾝ:40:∅:1:0 | "
           "6:1:101:100 6:2:102:∅ 7:1:103:1/2 8:1:104:50 9:1:105:60";
    // With the count box cleared, 総数 and 食数 are written as 0, where the row above keeps 40 and ∅.
    QTest::newRow("all days without counts")
        << planned << 0 << 0 << false << QStringList{"Y", "Y"}
        << "5:2026-04-11:1:0:予定 6:2026-04-11:2:0:予定 7:2026-04-12:1:0:予定 | "
           "6:5:ご飯:ｺﾞﾊﾝ:0:O'Neil:1:1 7:5:汁:∅:0:∅:2:∅ 8:6:麺:ﾒﾝ:0:∅:1:0 9:7:パン:ﾊﾟﾝ:0:∅:1:0 | "
           "6:1:101:100 6:2:102:∅ 7:1:103:1/2 8:1:104:50 9:1:105:60";
    // Day entry 5 is 04月15日 and meal entry 2 restricts the copy to 昼食. Only meal 2 is copied, as
    // new meal 11 with its NULL 総数; meals 9 and 10 stay, and one question is answered.
    QTest::newRow("planned, one day, 昼食 only")
        << planned << 5 << 2 << true << QStringList{"Y"}
        << "9:2026-04-12:1:10:固定 10:2026-04-13:2:10:予定 11:2026-04-15:2:∅:予定 | "
           "9:9:古い:ﾌﾙｲ:10:∅:1:0 10:11:麺:ﾒﾝ:40:∅:1:0 | 9:1:107:5 10:1:104:50";
    // In past mode the list has no 全献立日, so entry 1 is 04月12日. The served meal of 04-05 lands
    // there as new meal 11 marked 予定 with 総数 30, replacing the closed meal 9, while meal 10 stays.
    QTest::newRow("past, one day onto a closed meal")
        << past << 1 << 0 << true << QStringList{"Y", "Y"}
        << "10:2026-04-13:2:10:予定 11:2026-04-12:1:30:予定 | 6:11:過去:ｶｺ:30:∅:1:0 | 6:1:106:10";
}

void TestSyokubetuExec::copies()
{
    QFETCH(int, source);
    QFETCH(int, day);
    QFETCH(int, meal);
    QFETCH(bool, counts);
    QFETCH(QStringList, answers);
    QFETCH(QString, expected);
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondateSyokusyuCopy picker;
    prepare(picker, Source(source));
    FormKondateSyokubetuExec d(&picker, picker.startDate(), picker.endDate());
    d.comboSyokusyu()->setCurrentIndex(1); // 軟食
    d.comboSyokuji()->setCurrentIndex(meal);
    d.chkSyokusu()->setChecked(counts);
    if (day > 0)
        chooseDay(d, day);
    MessageScript script;
    for (const QString &a : answers)
        script.answer(a == QStringLiteral("Y") ? QMessageBox::Yes : QMessageBox::No);
    // The trailing Ok answers the completion message.
    script.answer(QMessageBox::Ok);
    d.CmdExecClick();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.shown().last().text, QStringLiteral("複写は正常に完了しました。"));
    QCOMPARE(script.shown().last().title, QStringLiteral("食別複写"));
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(destination(), expected);
    // The source is untouched.
    QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE 部門ID = 1 AND 種ID = 1")).toInt(), 4);
    QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食内訳 WHERE 給食ID <= 4")).toInt(), 5);
}

void TestSyokubetuExec::questions_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("copied");
    // The first answer goes to the replace question and the second to the confirmation; a No at
    // either step writes nothing and leaves the dialog unaccepted.
    QTest::newRow("replace No") << QStringList{"N"} << false;
    QTest::newRow("replace Yes, confirm No") << QStringList{"Y", "N"} << false;
    QTest::newRow("replace Yes, confirm Yes") << QStringList{"Y", "Y"} << true;
}

void TestSyokubetuExec::questions()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, copied);
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondateSyokusyuCopy picker;
    prepare(picker, Source::Planned);
    FormKondateSyokubetuExec d(&picker, picker.startDate(), picker.endDate());
    d.comboSyokusyu()->setCurrentIndex(1);
    const QString before = everything();
    MessageScript script;
    for (const QString &a : answers)
        script.answer(a == QStringLiteral("Y") ? QMessageBox::Yes : QMessageBox::No);
    // The completion message only appears, and so only needs an Ok, when the copy goes ahead.
    if (copied)
        script.answer(QMessageBox::Ok);
    d.CmdExecClick();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.shown().at(0).text,
             QStringLiteral("すでに献立が存在します。複写を行うと献立は置き換わります\r\n複写を実行しますか？"));
    QCOMPARE(script.shown().at(0).title, QStringLiteral("複写エラー"));
    if (answers.size() > 1) {
        QCOMPARE(script.shown().at(1).text,
                 QStringLiteral("複写元：04月11日～04月13日の献立を\r\n複写先：04月11日～04月13日に複写します。よろしいですか？"));
        QCOMPARE(script.shown().at(1).title, QStringLiteral("複写の確認"));
    }
    QCOMPARE(everything() != before, copied);
    QCOMPARE(d.result() == QDialog::Accepted, copied);
}

void TestSyokubetuExec::refusals_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("pickerDiet"); // the dish-count list's diet kind entry
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("badPickerDay"); // text put in the list's start day before opening
    QTest::addColumn<QString>("message");
    const int planned = int(Source::Planned), past = int(Source::Past);
    // pickerDiet 1 makes 軟食 both the list's diet kind and the dialog's destination.
    QTest::newRow("planned, same diet kind, destination has dishes")
        << planned << 1 << 0 << "" << "部門と食種が同一のため複写実行ができません。";
    QTest::newRow("past, destination is the first day of the range")
        << past << 1 << 0 << "" << "部門と食種が同一のため複写実行ができません。";
    QTest::newRow("past, destination is the day being copied")
        << past << 1 << 1 << "" << "部門と食種が同一のため複写実行ができません。";
    // Here "x" is written into the list's start day after the row is chosen but before the dialog
    // is built, so the start date is not a date.
    QTest::newRow("planned, the range is not a date")
        << planned << 0 << 0 << "x" << "献立開始日は日付でないため複写は実行できません。";
}

void TestSyokubetuExec::refusals()
{
    QFETCH(int, source);
    QFETCH(int, pickerDiet);
    QFETCH(int, day);
    QFETCH(QString, badPickerDay);
    QFETCH(QString, message);
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondateSyokusyuCopy picker;
    // 本館/軟食 as the source: in past mode over 4/11..4/13 its closed meal
    // of 04-12 is the one row.
    picker.comboSyokusyu()->setCurrentIndex(pickerDiet);
    if (Source(source) == Source::Past) {
        picker.textStartMonth()->setText(QStringLiteral("4"));
        picker.textStartDay()->setText(QStringLiteral("11"));
        picker.textEndMonth()->setText(QStringLiteral("4"));
        picker.textEndDay()->setText(QStringLiteral("13"));
        picker.onCmdViewClick();
    } else {
        // In planned mode, LoadKondate reloads the list for the diet kind just chosen.
        picker.LoadKondate();
    }
    picker.grid()->setCurrentCell(0, 0);
    if (!badPickerDay.isEmpty())
        picker.textStartDay()->setText(badPickerDay);
    FormKondateSyokubetuExec d(&picker, picker.startDate(), picker.endDate());
    d.comboSyokusyu()->setCurrentIndex(pickerDiet);
    if (day > 0)
        chooseDay(d, day);
    const QString before = everything();
    MessageScript script;
    script.answer(QMessageBox::Ok);
    d.CmdExecClick();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.texts(), QStringList{message});
    QCOMPARE(script.shown().first().title, QStringLiteral("複写エラー"));
    QCOMPARE(everything(), before);
    QVERIFY(d.result() != QDialog::Accepted);
}

void TestSyokubetuExec::injectedFailureChangesNothing_data()
{
    QTest::addColumn<QString>("prefix"); // the statement that fails
    QTest::addColumn<int>("nth");        // its n-th run, from 1
    // The copy inserts three meals, so the third INSERT INTO 給食 is the last one. Its failure must
    // roll back the two meals already written.
    QTest::newRow("last meal insert") << "INSERT INTO 給食 (" << 3;
    // Without its transaction the copy must not write a single row.
    QTest::newRow("transaction start") << "SAVEPOINT" << 1;
}

void TestSyokubetuExec::injectedFailureChangesNothing()
{
    QFETCH(QString, prefix);
    QFETCH(int, nth);
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondateSyokusyuCopy picker;
    prepare(picker, Source::Planned);
    FormKondateSyokubetuExec d(&picker, picker.startDate(), picker.endDate());
    d.comboSyokusyu()->setCurrentIndex(1);
    const QString before = everything();
    int hits = 0;
    // Only statements starting with the prefix are counted, and the injector returns true on
    // exactly the nth of them.
    db::setFailureInjector([&hits, prefix, nth](const QString &sql) { return sql.startsWith(prefix) && ++hits == nth; });
    MessageScript script;
    script.answer(QMessageBox::Yes).answer(QMessageBox::Yes).answer(QMessageBox::Ok);
    d.CmdExecClick();
    // Cleared before the checks, so the snapshot queries in everything() cannot be failed by the
    // injector.
    db::setFailureInjector({});
    VERIFY_MESSAGES(script);
    // hits equal to nth shows that the failing statement was actually reached, not skipped.
    QCOMPARE(hits, nth);
    QCOMPARE(script.shown().last().title, QStringLiteral("データベースエラー"));
    QCOMPARE(everything(), before);
    QVERIFY(d.result() != QDialog::Accepted);
}

void TestSyokubetuExec::opensThroughTheRegistry()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    // Registers the dialog, presumably so that the list's execute button can open it.
    registerKondateSyokubetuExec();
    FormKondateSyokusyuCopy picker;
    bool seen = false;
    // The zero-delay timer fires once picker.onCmdExecClick runs an event loop. It finds the
    // dialog among the top-level widgets, records whether it is modal and starts its destination
    // on 04-11, then rejects it so that the call can return.
    QTimer::singleShot(0, [&seen] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<FormKondateSyokubetuExec *>(w)) {
                seen = d->isModal() && d->SakiStartDate() == QDate(2026, 4, 11);
                d->reject();
            }
    });
    picker.onCmdExecClick();
    QVERIFY(seen);
}

ZENBAKO_TEST_MAIN(TestSyokubetuExec)
#include "tst_syokubetuexec.moc"
