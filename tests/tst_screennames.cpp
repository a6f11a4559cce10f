/*
 * Drives both menu screens and checks that every name they ask the screen and procedure registry
 * for is either registered or listed by pendingNames, then checks how ScreenArgs reads typed
 * arguments. The menu test calls RegisterScreens to learn the real names and re-registers each
 * with a handler that does nothing. It installs a request observer, a message hook that answers
 * Yes, and an empty program-end callback, and restores all three afterwards. Each button is
 * pressed on a fresh menu, with closeEverything run after every press and every test.
 * typedArguments maps each data row's kind to one ScreenArgs reader and expects either a value or
 * a ScreenArgumentError.
 */
#include "support/MenuButtons.h"
#include "support/TestSupport.h"

#include "app/FormKakusyu.h"
#include "app/FormMenu.h"
#include "app/MenuButton.h"
#include "app/RegisterScreens.h"

#include "ui/BusyWindow.h"
#include "ui/Screens.h"

#include <QSet>

namespace {
// Unloads formAbout, closes every top-level window and then delivers pending DeferredDelete
// events, so widgets queued with deleteLater are destroyed before the next button press or test
// starts.
void closeEverything()
{
    formAbout::unload();
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class TestScreenNames : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function, so a failing check still leaves no window
    // behind for the next test.
    void cleanup() { closeEverything(); }

    // Presses every button of both menus, answering every question with Yes
    // and letting every builder report data, and collects the names they
    // ask the registry for: each is registered by the program or knowingly
    // a placeholder.
    void menusOpenOnlyKnownNames()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        // A held meal lets "served" go on to the menu editor.
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                  "VALUES (1, '2026-04-01', 1, 1, 1, 50, '保留')"));

        // The program's own registrations are made first so their names can be read back before
        // each one is overwritten below.
        RegisterScreens();
        const QStringList screensKnown = registeredScreenNames();
        const QStringList procsKnown = registeredProcedureNames();
        // Nothing real opens: each registered name only records its call.
        QStringList asked;
        // Each name stays registered, but its handler is empty, so no real screen opens;
        // procedures return true so their callers carry on as after success.
        for (const QString &name : screensKnown)
            registerScreen(name, [](const QVariantList &) {});
        for (const QString &name : procsKnown)
            registerProcedure(name, [](const QVariantList &) { return QVariant(true); });
        // The observer records every requested name, registered or not, which is what the check at
        // the end inspects.
        setRegistryRequestObserver([&asked](const QString &name) { asked << name; });
        // A question that offers Yes gets Yes, so every confirmation path is followed; any other
        // message gets Ok. The previous hook is kept and restored below.
        const MessageHook previous = setMessageHook([](const MessageRequest &r) {
            return r.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
        // An empty programEnd stops a menu's exit button from ending the test run; the saved
        // function is put back after the presses.
        const std::function<void()> end = FormMenu::programEnd();
        FormMenu::programEnd() = [] {};

        const QList<std::function<QWidget *()>> menus = {
            [] { return new FormMenu; },
            [] { return new FormKakusyu; },
        };
        int pressed = 0;
        for (const auto &make : menus) {
            // A throwaway instance is used only to count the pressable buttons. Each button is
            // then pressed on a new instance, because a press can close or change the menu it came
            // from.
            QWidget *first = make();
            const int count = int(pressable(first).size());
            delete first;
            for (int i = 0; i < count; ++i) {
                QWidget *menu = showChildScreen(make());
                pressable(menu).at(i)->click();
                ++pressed;
                closeEverything();
            }
        }

        setRegistryRequestObserver({});
        setMessageHook(previous);
        FormMenu::programEnd() = end;
        // Requiring more than twenty presses keeps the name check from passing when pressable
        // finds nothing to press.
        QVERIFY(pressed > 20);

        const QSet<QString> known = QSet<QString>(screensKnown.begin(), screensKnown.end())
                                    + QSet<QString>(procsKnown.begin(), procsKnown.end());
        // Names from pendingNames are accepted even though nothing registers them.
        const QStringList pending = pendingNames();
        QStringList unknown;
        // unknown keeps each unregistered name once, however many buttons asked for it, so the
        // failure message stays short.
        for (const QString &name : std::as_const(asked))
            if (!known.contains(name) && !pending.contains(name) && !unknown.contains(name))
                unknown << name;
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("opened but never registered: ") + unknown.join(u' ')));
        // The registry's own names reach the menus too.
        QVERIFY(asked.contains(screens::FormKakusyu));
        QVERIFY(asked.contains(procs::KondateTouroku));
    }

    // Rows show the reading rules. int16 takes an int only within 16 bits, so 40000 throws. Text,
    // bool or double never convert to an int, and the bool reader refuses 1. A fallback replaces a
    // missing or invalid argument but not a wrongly typed one (1.5 still throws). A list accepts
    // QList<qint32> or a QVariantList of numbers, but not one that holds text.
    void typedArguments_data()
    {
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("expected"); // invalid: throws

        QTest::newRow("int16") << QVariantList{qint16(3)} << "int16" << QVariant(3);
        QTest::newRow("int as int16") << QVariantList{-7} << "int16" << QVariant(-7);
        QTest::newRow("int16 out of range") << QVariantList{40000} << "int16" << QVariant();
        QTest::newRow("text for int") << QVariantList{QStringLiteral("3")} << "int32" << QVariant();
        QTest::newRow("bool for int") << QVariantList{true} << "int32" << QVariant();
        QTest::newRow("missing int") << QVariantList{} << "int32" << QVariant();
        QTest::newRow("missing, fallback") << QVariantList{} << "int32 or 9" << QVariant(9);
        QTest::newRow("invalid, fallback") << QVariantList{QVariant()} << "int32 or 9" << QVariant(9);
        QTest::newRow("wrong type, fallback") << QVariantList{1.5} << "int32 or 9" << QVariant();
        QTest::newRow("bool") << QVariantList{true} << "bool" << QVariant(true);
        QTest::newRow("int for bool") << QVariantList{1} << "bool" << QVariant();
        QTest::newRow("text") << QVariantList{QStringLiteral("予定")} << "text" << QVariant(QStringLiteral("予定"));
        QTest::newRow("int for text") << QVariantList{1} << "text" << QVariant();
        QTest::newRow("code list") << QVariantList{QVariant::fromValue(QList<qint32>{4, 0})} << "list"
                                   << QVariant(QStringLiteral("4,0"));
        QTest::newRow("list of numbers") << QVariantList{QVariantList{4, qint16(5)}} << "list"
                                         << QVariant(QStringLiteral("4,5"));
        QTest::newRow("list with a text") << QVariantList{QVariantList{4, QStringLiteral("5")}} << "list"
                                          << QVariant();
    }
    void typedArguments()
    {
        QFETCH(QVariantList, args);
        QFETCH(QString, kind);
        QFETCH(QVariant, expected);
        const ScreenArgs a(QStringLiteral("Sample"), args);
        // Any kind not matched above, which here is only "list", reads int32List(0) and joins it
        // with commas, so {4, 0} becomes "4,0".
        auto read = [&]() -> QVariant {
            if (kind == QLatin1String("int16"))
                return a.int16(0);
            if (kind == QLatin1String("int32"))
                return a.int32(0);
            if (kind == QLatin1String("int32 or 9"))
                return a.int32(0, 9);
            if (kind == QLatin1String("bool"))
                return a.boolean(0);
            if (kind == QLatin1String("text"))
                return a.text(0);
            QStringList codes;
            for (qint32 c : a.int32List(0))
                codes << QString::number(c);
            return codes.join(u',');
        };
        // An expected throw is checked through the exception's message; the return skips the value
        // comparison that follows.
        if (!expected.isValid()) {
            try {
                read();
                QFAIL("a wrong argument was read");
            } catch (const ScreenArgumentError &e) {
                // The message names the receiver and the position.
                QVERIFY(QString::fromStdString(e.what()).startsWith(QStringLiteral("Sample")));
            }
            return;
        }
        // Comparing as strings lets qint16(3) match the plain int 3 in the expected column.
        QCOMPARE(read().toString(), expected.toString());
    }
};

ZENBAKO_TEST_MAIN(TestScreenNames)
#include "tst_screennames.moc"
