/*
 * Implements the shared test helpers: hooks that stand in for message boxes and file dialogs and
 * either end the test at once or answer from a script, a file size limit, and small queries over
 * the database and printed pages. The script classes install their hook in the constructor and put
 * the previous hook back in the destructor, so they nest, and they must end in the reverse order
 * of their making. FileSizeLimit keeps the soft limit and the SIGXFSZ handler it changes and
 * restores both when it ends.
 */
#include "TestSupport.h"

#include "base/Globals.h"
#include "db/Schema.h"
#include "report/ReportOutput.h"

#include <csignal>
#include <sys/resource.h>

static MessageHook strictHook()
{
    return [](const MessageRequest &r) -> QMessageBox::StandardButton {
        // qFatal ends the process, so the return only satisfies the hook's type.
        qFatal("unscripted message box: [%s] %s", qPrintable(r.title), qPrintable(r.text));
        return QMessageBox::NoButton;
    };
}

void installStrictMessageHook()
{
    setMessageHook(strictHook());
}

void installStrictFileDialogHook()
{
    setFileDialogHook([](const FileDialogRequest &r) -> QString {
        qFatal("unscripted file dialog: [%s] %s", qPrintable(r.title), qPrintable(r.initialPath));
        return {};
    });
}

void useProgramFolder()
{
    // When the variable is unset, g_AppPath keeps whatever it held.
    const QString bin = qEnvironmentVariable("ZENBAKO_BIN_DIR");
    if (!bin.isEmpty())
        g_AppPath = bin + QLatin1Char('/');
}

bool postedEventsHandled(int timeoutMs)
{
    bool handled = false;
    QObject context;
    // A queued call runs after the events posted before it, so the flag being set means those were
    // handled. The call belongs to a local object, so if the wait times out the call is dropped
    // along with that object and never touches the flag.
    QMetaObject::invokeMethod(&context, [&handled] { handled = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&handled] { return handled; }, timeoutMs);
}

QStringList textsCutOnPage(const report::Page &page)
{
    QStringList cut;
    for (const report::PageItem &item : page.items)
        if (!report::textFitsBox(item))
            cut << item.name + QStringLiteral("「") + item.text + QStringLiteral("」");
    return cut;
}

QString schemaText()
{
    QStringList out;
    // Ordered by type and name, so the same schema always gives the same text; a failed select
    // gives an empty text.
    auto r = db::select(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
    while (r && r->next())
        out << r->value(0).toString() + u' ' + r->value(1).toString() + u' ' + r->value(2).toString();
    return out.join(u'\n');
}

MessageScript::MessageScript()
{
    m_previous = setMessageHook([this](const MessageRequest &r) {
        m_shown << r;
        // Once the queued answers run out, each further box is recorded as unscripted and gets its
        // default button, else Cancel, else No, else Ok: a Yes/No box with no default gets No.
        if (m_answers.isEmpty()) {
            m_unscripted << r;
            if (r.defaultButton != QMessageBox::NoButton)
                return r.defaultButton;
            if (r.buttons & QMessageBox::Cancel)
                return QMessageBox::Cancel;
            if (r.buttons & QMessageBox::No)
                return QMessageBox::No;
            return QMessageBox::Ok;
        }
        // Answers go out in the order they were queued, one per box.
        return m_answers.takeFirst();
    });
}

MessageScript::~MessageScript()
{
    setMessageHook(m_previous);
}

MessageScript &MessageScript::answer(QMessageBox::StandardButton button)
{
    m_answers << button;
    return *this;
}

QStringList MessageScript::texts() const
{
    QStringList out;
    for (const MessageRequest &r : m_shown)
        out << r.text;
    return out;
}

QString MessageScript::problems() const
{
    QStringList out;
    for (const MessageRequest &r : m_unscripted)
        out << QStringLiteral("unscripted box: [%1] %2").arg(r.title, r.text);
    // Answers left over mean fewer boxes came than the test expected.
    if (!m_answers.isEmpty())
        out << QStringLiteral("%1 scripted answers unused").arg(m_answers.size());
    return out.join(QLatin1Char('\n'));
}

FileDialogScript::FileDialogScript()
{
    m_previous = setFileDialogHook([this](const FileDialogRequest &r) -> QString {
        m_shown << r;
        if (m_answers.isEmpty()) {
            m_unscripted << r;
            // An empty path is the answer of a cancelled dialog.
            return {};
        }
        return m_answers.takeFirst();
    });
}

FileDialogScript::~FileDialogScript()
{
    setFileDialogHook(m_previous);
}

FileDialogScript &FileDialogScript::answer(const QString &path)
{
    m_answers << path;
    return *this;
}

QString FileDialogScript::problems() const
{
    QStringList out;
    for (const FileDialogRequest &r : m_unscripted)
        out << QStringLiteral("unscripted file dialog: [%1] %2").arg(r.title, r.initialPath);
    if (!m_answers.isEmpty())
        out << QStringLiteral("%1 scripted dialog answers unused").arg(m_answers.size());
    return out.join(QLatin1Char('\n'));
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    struct rlimit limit {};
    // If the limit cannot be read, nothing changes and isActive() stays false.
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_previous = limit.rlim_cur;
    // A write past the limit fails with EFBIG instead of ending the process.
    m_previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the soft
    // limit back without privileges.
    limit.rlim_cur = rlim_t(bytes);
    // If the limit is refused, isActive() is false; the signal handler is still put back in the
    // destructor.
    m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    struct rlimit limit {};
    // Restored only when it was set, and only the soft limit.
    if (m_active && ::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
        limit.rlim_cur = rlim_t(m_previous);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // SIG_ERR means the handler was never changed, or that changing it failed.
    if (m_previousSignal != SIG_ERR)
        std::signal(SIGXFSZ, m_previousSignal);
}
