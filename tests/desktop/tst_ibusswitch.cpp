// The input method switched on a running ibus: tests/desktop/with-ibus runs
// the ibus daemon with the Japanese engine Anthy as the input source, fresh
// (it starts in Latin letters), on the test's own X display; Qt talks to it
// through its ibus module, and the keys go through the X server as a user's
// do. ibus keeps the engine the user chose and the program switches that
// engine's mode: hiragana in a name field, Latin letters in a number field.
// ibus has one engine for every window, so the mode left behind shows in a
// box of another window, where the program switches nothing (another
// program's box, to the user).

#include "RealInput.h"
#include "support/TestSupport.h"

#include "ime/ImeBus.h"
#include "masters/FormBumon.h"
#include "masters/FormSyokusyu.h"
#include "ui/MasterGrid.h"

#include <QDir>
#include <QLineEdit>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <signal.h>

namespace {

// True once the newest switch the program asked for has been made, on ibus.
bool switched()
{
    const imebus::Outcome o = imebus::lastOutcome();
    return o.serial + 1 == imebus::nextSerial() && o.done && o.framework == imebus::Framework::IBus;
}

QByteArray outcomeText()
{
    const imebus::Outcome o = imebus::lastOutcome();
    return QStringLiteral("switch %1 of %2: framework %3, done %4")
        .arg(o.serial)
        .arg(imebus::nextSerial() - 1)
        .arg(int(o.framework))
        .arg(o.done)
        .toUtf8();
}

QString focusText()
{
    const auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return box ? box->text() : QString();
}

// A field of a screen: the user's click into it, and whether the click has
// arrived (the switch is asked for as the focus or the grid's cell moves).
struct Field {
    std::function<void(RealInput &)> click;
    std::function<bool()> reached;
};

// A screen on the test's database with a name field and a number field.
struct Screen {
    std::unique_ptr<QWidget> form;
    Field name;
    Field number;
};

Screen openScreen(const QString &which)
{
    Screen s;
    if (which == QLatin1String("FormBumon")) {
        // An empty list opens a new department in the panel.
        auto *form = new FormBumon;
        s.form.reset(form);
        const auto box = [](QLineEdit *b) {
            return Field{[b](RealInput &input) { input.click(b); }, [b] { return b->hasFocus(); }};
        };
        s.name = box(form->field(1));   // 部門名
        s.number = box(form->field(0)); // 部門ID
    } else {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 50)"));
        auto *form = new FormSyokusyu;
        s.form.reset(form);
        MasterGrid *grid = form->grid();
        const auto cell = [grid](int column) {
            return Field{[grid, column](RealInput &input) {
                             input.click(grid->viewport(), grid->visualRect(grid->model()->index(0, column)).center());
                         },
                         [grid, column] {
                             const QWidget *focus = QApplication::focusWidget();
                             return grid->currentIndex().column() == column && focus
                                    && (focus == grid || grid->isAncestorOf(focus));
                         }};
        };
        s.name = cell(2);   // 食種名
        s.number = cell(3); // 食数
    }
    return s;
}

// The test's own ibus daemon (tests/desktop/with-ibus), the one started with
// this test's address file.
pid_t ibusDaemon()
{
    const QByteArray mine = "IBUS_ADDRESS_FILE=" + qgetenv("IBUS_ADDRESS_FILE");
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "ibus-daemon"
            && environment.open(QIODevice::ReadOnly) && environment.readAll().split('\0').contains(mine))
            return pid_t(pid.toInt());
    }
    return 0;
}

// Clicks into the field and waits until the switch the program asks for
// there is made.
bool enter(RealInput &input, const Field &field)
{
    field.click(input);
    return QTest::qWaitFor(field.reached, 10000) && QTest::qWaitFor(switched, 10000);
}

// The daemon stopped for a while, as on a busy machine: what it is asked
// meanwhile it answers late. Let go from a thread of its own: Qt's ibus
// module may wait for the daemon on the event loop's thread.
bool stopFor(pid_t daemon, int ms)
{
    if (daemon <= 0 || kill(daemon, SIGSTOP) != 0)
        return false;
    std::thread([daemon, ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        kill(daemon, SIGCONT);
    }).detach();
    return true;
}

} // namespace

class TestIBusSwitch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(imebus::enabled(), "QT_IM_MODULE=ibus on the xcb platform expected (tests/desktop/with-ibus)");
    }

    // A name field types hiragana; a number field turns the engine back to
    // Latin letters, as the next window's box shows; a name field after it
    // turns it to hiragana again.
    void nameAndNumberFields_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("department panel") << QStringLiteral("FormBumon");
        QTest::newRow("diet kind grid") << QStringLiteral("FormSyokusyu");
    }
    void nameAndNumberFields()
    {
        QFETCH(QString, screen);
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        TestDatabase t;
        QVERIFY(t.isValid());
        const Screen s = openScreen(screen);
        s.form->move(0, 0);
        s.form->show();
        QVERIFY(QTest::qWaitForWindowActive(s.form.get()));
        QWidget other;
        auto *otherBox = new QLineEdit(&other);
        otherBox->setGeometry(10, 10, 200, 24);
        other.resize(220, 44);
        other.move(s.form->frameGeometry().right() + 20, 0);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));

        QVERIFY2(enter(input, s.name), outcomeText());
        input.type(QStringLiteral("honkann\n")); // Enter takes the composition
        QTRY_COMPARE_WITH_TIMEOUT(focusText(), QStringLiteral("ほんかん"), 10000);

        QVERIFY2(enter(input, s.number), outcomeText());
        input.click(otherBox);
        QTRY_VERIFY(otherBox->hasFocus());
        input.type(QStringLiteral("ka"));
        QTRY_COMPARE_WITH_TIMEOUT(otherBox->text(), QStringLiteral("ka"), 10000);

        QVERIFY2(enter(input, s.name), outcomeText());
        input.click(otherBox);
        QTRY_VERIFY(otherBox->hasFocus());
        input.type(QStringLiteral("ka\n"));
        QTRY_COMPARE_WITH_TIMEOUT(otherBox->text(), QStringLiteral("kaか"), 10000);
    }

    // A daemon that answers later than a call of the switch waits (a loaded
    // machine: 0.3 s): the switch is asked again until it answers, and made
    // then. In a name field (hiragana), the switch to Latin letters a number
    // field asks for is asked while the daemon is stopped for 0.8 s; the
    // letters typed next stay Latin.
    void aSwitchAnsweredLateIsMade()
    {
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        TestDatabase t;
        QVERIFY(t.isValid());
        const Screen s = openScreen(QStringLiteral("FormBumon"));
        s.form->show();
        QVERIFY(QTest::qWaitForWindowActive(s.form.get(), 20000));
        QVERIFY2(enter(input, s.name), outcomeText());
        QVERIFY(stopFor(ibusDaemon(), 800));
        imebus::request(false, 0);
        QVERIFY2(QTest::qWaitFor(switched, 10000), outcomeText());
        input.type(QStringLiteral("ka"));
        QTRY_COMPARE_WITH_TIMEOUT(focusText(), QStringLiteral("ka"), 10000);
    }
};

ZENBAKO_TEST_MAIN(TestIBusSwitch)
#include "tst_ibusswitch.moc"
