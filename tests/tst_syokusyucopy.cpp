/*
 * Drives the copy-by-diet-kind form against a scratch database: it lays out planned, served and
 * closed meals, then checks what the form lists, which date range it derives, which inputs it
 * refuses and what it hands to the copy procedure. Combo choices go through choose so that the
 * form reacts as it would to a user's pick. gridText flattens the table, spans included, so a
 * whole listing compares as one string. Each test opens its own TestDatabase and calls fixture
 * before it builds a form, because the form reads the tables when it is created.
 */
#include "support/KondateControls.h"
#include "support/TestSupport.h"

#include "menu/FormKondate.h"
#include "schedule/FormKondateSyokusyuCopy.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSettings>
#include <QTableWidget>

namespace {
// Planned meals of two departments from 04-09 to 04-15, a planned meal
// without dishes, and a served and a closed meal before them.
void fixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES "
                              "(1, 1, '常食', 40), (1, 2, '軟食', 10), (2, 1, '常食', 20), (2, 5, '特食', 5)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食')"));
    // Cleared first so that the single plan-period row below is the only one.
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    // The plan period is 2026, April, 中旬. When no planned meal exists, the range falls back to its
    // days, 04-11..04-20.
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '中旬')"));
    // Meals 1 to 3 belong to department 1, diet kind 1, and have dishes. Meal 4 (04-13) has none,
    // so it is never listed. Meals 8 (04-09) and 5 (04-15) of department 2 set the ends of the
    // planned range.
    runFixture(QStringLiteral(
        "INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
        "(1, '2026-04-11', 1, 1, 1, 40, '予定'), (2, '2026-04-11', 1, 1, 2, 40, '予定'), "
        "(3, '2026-04-12', 1, 1, 1, 40, '予定'), (4, '2026-04-13', 1, 1, 1, 40, '予定'), "
        "(5, '2026-04-15', 2, 5, 1, 5, '予定'), (6, '2026-04-05', 1, 1, 1, 40, '実施'), "
        "(7, '2026-04-06', 1, 1, 1, 40, '固定'), (8, '2026-04-09', 2, 1, 1, 20, '予定')"));
    // Dishes per meal: meal 1 has three, meal 2 one, meal 3 two, and meals 5 to 8 one each. The
    // grid's last column shows these counts.
    runFixture(QStringLiteral(
        "INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES "
        "(1, 1, 'a', 1, 1), (2, 1, 'b', 1, 2), (3, 1, 'c', 1, 3), (4, 2, 'd', 1, 1), (5, 3, 'e', 1, 1), "
        "(6, 3, 'f', 1, 2), (7, 5, 'g', 1, 1), (8, 6, 'h', 1, 1), (9, 7, 'i', 1, 1), (10, 8, 'j', 1, 1)"));
}

// The grid as text, a row a line, with the rows a cell spans ("*2").
QString gridText(const QTableWidget *g)
{
    // Every cell's own text is collected first, covered cells included, so the second 04-11 row
    // still shows its date and kind.
    QList<QStringList> cells(g->rowCount());
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount(); ++c)
            cells[r] << g->item(r, c)->text();
    // Walks each column span by span, jumping from a span's first row to the row after it.
    // std::max keeps the step at least 1, so a span of 0 cannot stall the loop. For 04-11 the
    // first row gets "*2" and the next row is skipped.
    for (int c = 0; c < g->columnCount(); ++c)
        for (int r = 0; r < g->rowCount(); r += std::max(1, g->rowSpan(r, c)))
            if (g->rowSpan(r, c) > 1)
                cells[r][c] += QStringLiteral("*") + QString::number(g->rowSpan(r, c));
    QStringList rows;
    for (const QStringList &row : cells)
        rows << row.join(QLatin1Char('|'));
    return rows.join(QLatin1Char('\n'));
}

// Gives the form's start and end dates as ISO text joined by "..", e.g. 2026-04-09..2026-04-15.
QString range(const FormKondateSyokusyuCopy &f)
{
    return f.startDate().toString(Qt::ISODate) + QStringLiteral("..") + f.endDate().toString(Qt::ISODate);
}

// setCurrentIndex alone does not emit activated, which Qt sends only on a user's pick. Emitting it
// here makes the form re-list as if a user chose the entry.
void choose(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}
} // namespace

class TestSyokusyuCopy : public QObject {
    Q_OBJECT

private slots:
    void plannedListing();
    void dietKindsFollowTheDepartment();
    void rangeWithoutPlannedMeals();
    void pastModeAndRangeChecks();
    void handOver();
    void placeIsKept();
};

void TestSyokusyuCopy::plannedListing()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    // The program's screen font, for the date column's width below.
    const QFont font = QApplication::font();
    // Puts the application font back when the test ends, even after a failed check, so later tests
    // keep the default font.
    const auto restore = qScopeGuard([font] { QApplication::setFont(font); });
    QApplication::setFont(screenFont());
    FormKondateSyokusyuCopy f;
    QVERIFY(f.YoteiMode());
    // The range spans planned meals of every department (04-09 and 04-15 are both 別館), while the
    // grid lists only the chosen 本館 and 常食.
    QCOMPARE(range(f), QStringLiteral("2026-04-09..2026-04-15"));
    QCOMPARE(f.comboSyokuji()->currentText(), QStringLiteral("全食事"));
    // 全食事 lists breakfast and lunch together. The two 04-11 rows share one date cell and one kind
    // cell, and meal 4 is missing because it has no dishes.
    QCOMPARE(gridText(f.grid()), QStringLiteral("令和08年04月11日*2|常食*2|朝食|3\n"
                                               "令和08年04月11日|常食|昼食|1\n"
                                               "令和08年04月12日|常食|朝食|2"));
    // A date shows whole on one line.
    QVERIFY(f.grid()->fontMetrics().horizontalAdvance(f.grid()->item(2, 0)->text()) + 8 <= f.grid()->columnWidth(0));
    // Index 2 is 昼食 because index 0 is 全食事 and index 1 is 朝食.
    choose(f.comboSyokuji(), 2); // 昼食
    QCOMPARE(gridText(f.grid()), QStringLiteral("令和08年04月11日|常食|昼食|1"));
    // Re-listing leaves no current row, so nothing is chosen until a cell is set.
    QVERIFY(!f.hasCurrentRow());
    f.grid()->setCurrentCell(0, 2);
    QCOMPARE(f.currentRowDate(), QDate(2026, 4, 11));
    // syokuId is the meal key of the chosen row (昼食 = 2).
    QCOMPARE(f.syokuId(), 2);
}

// The diet kinds are refilled when the department changes and the listing
// uses the department's own keys.
void TestSyokusyuCopy::dietKindsFollowTheDepartment()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondateSyokusyuCopy f;
    // Index 1 is 別館, whose kinds are 常食 (種ID 1) and 特食 (種ID 5). The kind list is rebuilt rather
    // than keeping 本館's 常食 and 軟食.
    choose(f.comboBumon(), 1);
    QCOMPARE(f.comboSyokusyu()->count(), 2);
    QCOMPARE(f.comboSyokusyu()->itemText(1), QStringLiteral("特食"));
    QCOMPARE(gridText(f.grid()), QStringLiteral("令和08年04月09日|常食|朝食|1"));
    choose(f.comboSyokusyu(), 1);
    // syuId returns the kind's own key, 5, not the combo index 1.
    QCOMPARE(f.syuId(), 5);
    QCOMPARE(gridText(f.grid()), QStringLiteral("令和08年04月15日|特食|朝食|1"));
}

void TestSyokusyuCopy::rangeWithoutPlannedMeals()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    // Every planned meal is put on hold, so no planned meal remains.
    runFixture(QStringLiteral("UPDATE 給食 SET 区 = '保留' WHERE 区 = '予定'"));
    {
        // Without the editor: the days of the plan period.
        FormKondateSyokusyuCopy f;
        // The range falls back to the plan period's 中旬: days 11 to 20 of April.
        QCOMPARE(range(f), QStringLiteral("2026-04-11..2026-04-20"));
        QCOMPARE(f.grid()->rowCount(), 0);
    }
    runFixture(QStringLiteral("UPDATE 現在予定処理月 SET 現在予定処理月 = 12, 現在予定処理旬 = '下旬'"));
    // With an editor open, the range follows the period chosen in it rather than the stored plan
    // month. The editor offers 12月下旬, 1月上旬 and 1月中旬, so index 2 lands in the next year, 2027.
    FormKondate editor(1); // 12月下旬 and the two periods after it
    editor.session()->slotChoices()->choosePeriod(2); // 1月中旬 of the next year
    FormKondateSyokusyuCopy f;
    QCOMPARE(range(f), QStringLiteral("2027-01-11..2027-01-20"));
}

void TestSyokusyuCopy::pastModeAndRangeChecks()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondateSyokusyuCopy f;
    const QString planned = gridText(f.grid());
    struct Case {
        const char *start[2];
        const char *end[2];
        const char *message;
    };
    // Each case must show exactly one message, keep planned mode and leave the grid as it was.
    // April 31 and month 13 are not dates, and 4/10 to 4/1 is reversed.
    const Case refusals[] = {
        {{"4", "31"}, {"4", "30"}, "献立開始日は日付ではないため表示できません。"},
        {{"4", "1"}, {"13", "1"}, "献立終了日は日付ではないため表示できません。"},
        {{"4", "10"}, {"4", "1"}, "献立開始日<=献立終了日で入力してください。"},
    };
    for (const Case &c : refusals) {
        f.textStartMonth()->setText(QString::fromUtf8(c.start[0]));
        f.textStartDay()->setText(QString::fromUtf8(c.start[1]));
        f.textEndMonth()->setText(QString::fromUtf8(c.end[0]));
        f.textEndDay()->setText(QString::fromUtf8(c.end[1]));
        MessageScript script;
        script.answer(QMessageBox::Ok);
        f.onCmdViewClick();
        VERIFY_MESSAGES(script);
        QCOMPARE(script.texts(), QStringList{QString::fromUtf8(c.message)});
        QVERIFY(f.YoteiMode());
        QCOMPARE(gridText(f.grid()), planned);
    }
    f.textStartMonth()->setText(QStringLiteral("4"));
    f.textStartDay()->setText(QStringLiteral("1"));
    f.textEndMonth()->setText(QStringLiteral("4"));
    f.textEndDay()->setText(QStringLiteral("10"));
    // A valid range switches to past mode. It lists the served (実施) and closed (固定) meals of 04-05
    // and 04-06 that fall within 04-01..04-10.
    f.onCmdViewClick();
    QVERIFY(!f.YoteiMode());
    QCOMPARE(gridText(f.grid()), QStringLiteral("令和08年04月05日|常食|朝食|1\n令和08年04月06日|常食|朝食|1"));
    // Either end not a date stops the listing (the grid stays).
    f.textEndDay()->setText(QStringLiteral("x"));
    MessageScript script;
    script.answer(QMessageBox::Ok);
    // LoadKondate checks the dates again with its own title and message, and it stops before the
    // grid is rebuilt, so the two rows stay.
    f.LoadKondate();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.shown().first().title, QStringLiteral("食種別複写エラー"));
    QCOMPARE(script.texts(), QStringList{QStringLiteral("日付ではないため再度入力してください。")});
    QCOMPARE(f.grid()->rowCount(), 2);
}

void TestSyokusyuCopy::handOver()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    QVariantList received;
    // Captures the arguments the form passes to the copy procedure.
    registerProcedure(procs::FormKondateSyokubetuExec_MeShow, [&received](const QVariantList &args) {
        received = args;
        return QVariant();
    });
    FormKondateSyokusyuCopy f;
    f.onCmdExecClick();
    // Planned mode passes the derived range without needing a chosen row.
    QCOMPARE(received, (QVariantList{QDate(2026, 4, 9), QDate(2026, 4, 15)}));
    // Past mode needs a chosen row.
    received.clear();
    f.textStartMonth()->setText(QStringLiteral("4"));
    f.textStartDay()->setText(QStringLiteral("1"));
    f.textEndMonth()->setText(QStringLiteral("4"));
    f.textEndDay()->setText(QStringLiteral("10"));
    f.onCmdViewClick();
    {
        MessageScript script;
        script.answer(QMessageBox::Ok);
        f.onCmdExecClick();
        VERIFY_MESSAGES(script);
        QCOMPARE(script.texts(),
                 QStringList{QStringLiteral("予定献立以外の場合は複写したい日付をクリックしてください。")});
        QVERIFY(received.isEmpty());
    }
    f.grid()->setCurrentCell(1, 0);
    f.onCmdExecClick();
    // Past mode passes the typed range 04-01..04-10, not the chosen row's date.
    QCOMPARE(received, (QVariantList{QDate(2026, 4, 1), QDate(2026, 4, 10)}));
    // Nothing listed: nothing to copy.
    choose(f.comboSyokuji(), 2);
    received.clear();
    MessageScript script;
    script.answer(QMessageBox::Ok);
    f.onCmdExecClick();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.texts(), QStringList{QStringLiteral("献立が存在しないため複写ができません。")});
    QVERIFY(received.isEmpty());
    // Clears the handler, whose lambda refers to the local received, so no later call can reach a
    // variable that no longer exists.
    registerProcedure(procs::FormKondateSyokubetuExec_MeShow, {});
}

void TestSyokusyuCopy::placeIsKept()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    {
        FormKondateSyokusyuCopy f;
        f.move(60, 45);
        // Closing through reject still stores the position.
        f.reject();
    }
    QSettings s;
    // The position is stored as 15 times the pixel coordinate: top 45 gives 675 and left 60 gives
    // 900.
    QCOMPARE(s.value(QStringLiteral("FormKondateSyokusyuCopy/Top")).toString(), QStringLiteral("675"));
    QCOMPARE(s.value(QStringLiteral("FormKondateSyokusyuCopy/Left")).toString(), QStringLiteral("900"));
    FormKondateSyokusyuCopy again;
    // A new form reads the stored values back and opens at the same place.
    QCOMPARE(again.pos(), QPoint(60, 45));
}

ZENBAKO_TEST_MAIN(TestSyokusyuCopy)
#include "tst_syokusyucopy.moc"
