#pragma once
// Helpers every test uses: a new database in a temporary folder, opened as
// the program's connection (support/core/CoreTestSupport.h), and scripted
// message boxes.

#include "db/Database.h"
#include "ime/ImePace.h"
#include "report/Report.h"
#include "support/core/CoreTestSupport.h"
#include "ui/DesktopHabits.h"
#include "ui/FileDialogs.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// Scripted answers to message boxes. While an object lives, each box takes
// the next queued answer and is recorded; a box with no answer queued is
// recorded as unscripted and answered with its default (or Cancel/No/OK).
// verify() fails the test on unscripted boxes or unused answers.
class MessageScript {
public:
    MessageScript();
    ~MessageScript();
    MessageScript &answer(QMessageBox::StandardButton button);
    const QList<MessageRequest> &shown() const { return m_shown; }
    QStringList texts() const;
    bool allAnswered() const { return m_unscripted.isEmpty() && m_answers.isEmpty(); }
    QString problems() const;

private:
    QList<QMessageBox::StandardButton> m_answers;
    QList<MessageRequest> m_shown;
    QList<MessageRequest> m_unscripted;
    MessageHook m_previous;
};

#define VERIFY_MESSAGES(script) QVERIFY2((script).allAnswered(), qPrintable((script).problems()))
// The same for boxes put off until the gesture that brought them is over (a
// refusal's, ui/CellEditing.h): they come at a later pass of the event loop.
#define TRY_VERIFY_MESSAGES(script) QTRY_VERIFY2((script).allAnswered(), qPrintable((script).problems()))

// Scripted answers to file and folder dialogs, as MessageScript for boxes:
// each dialog takes the next queued path ("" answers Cancel) and is recorded;
// one with no answer queued is recorded as unscripted and cancelled.
class FileDialogScript {
public:
    FileDialogScript();
    ~FileDialogScript();
    FileDialogScript &answer(const QString &path);
    FileDialogScript &cancel() { return answer(QString()); }
    const QList<FileDialogRequest> &shown() const { return m_shown; }
    bool allAnswered() const { return m_unscripted.isEmpty() && m_answers.isEmpty(); }
    QString problems() const;

private:
    QStringList m_answers;
    QList<FileDialogRequest> m_shown;
    QList<FileDialogRequest> m_unscripted;
    FileDialogHook m_previous;
};

#define VERIFY_FILE_DIALOGS(script) QVERIFY2((script).allAnswered(), qPrintable((script).problems()))

// A full disk for the life of the object: no file of this process grows
// beyond `bytes` (a write past it fails, as on a disk that is full there).
// The file size limit stands in for a small file system, which a test
// cannot mount everywhere.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool isActive() const { return m_active; }

private:
    bool m_active = false;
    unsigned long long m_previous = 0;
    void (*m_previousSignal)(int) = SIG_ERR; // not changed yet
};

// Installs the strict message hook: outside a MessageScript, any box aborts
// the test with its text, so no test ever blocks on a real dialog.
void installStrictMessageHook();
// The same for file and folder dialogs outside a FileDialogScript.
void installStrictFileDialogHook();

// Sets g_AppPath to the program folder build/bin/ (from ZENBAKO_BIN_DIR, set
// by CTest), as start-up does for the program: screens that switch the input
// method load libKanapad.so from there. A test that needs another program
// folder sets g_AppPath itself.
void useProgramFolder();

// Every object of the open database (type, name and SQL, one a line, by type
// and name): equal texts mean an unchanged schema.
QString schemaText();

// The texts of a printed page that do not fit their boxes and would be cut
// at a box's side (report::textFitsBox), as "name「text」".
QStringList textsCutOnPage(const report::Page &page);

// Runs the event loop until a call posted now has run: the events posted
// before it (a QTimer::singleShot(0), a queued call, a deferred delete) have
// been handled then, in the order they were posted, however busy the
// machine. What they must not do is checked after it.
[[nodiscard]] bool postedEventsHandled(int timeoutMs = 10000);

// QTEST_MAIN with the strict message hook, the program folder and the
// program's desktop habits (Enter presses a focused button, Qt's Japanese
// translations), registered (TestRegistration, support/core/CoreTestSupport.h)
// rather than a main() of its own.
#define ZENBAKO_TEST_MAIN(TestObject)                                                     \
    static const TestRegistration zenbakoTestRegistration##TestObject(                   \
        __FILE__, [](int argc, char *argv[]) -> int {                                    \
            imepace::beforeTheApplication();                                             \
            QApplication app(argc, argv);                                                \
            QApplication::setOrganizationName(QStringLiteral("ZenbakoMain"));            \
            QApplication::setApplicationName(QStringLiteral("ZenbakoMain"));             \
            installDesktopHabits(&app);                                                  \
            installStrictMessageHook();                                                  \
            installStrictFileDialogHook();                                               \
            useProgramFolder();                                                          \
            TestObject tc;                                                               \
            QTEST_SET_MAIN_SOURCE_PATH                                                   \
            return QTest::qExec(&tc, argc, argv);                                        \
        });
