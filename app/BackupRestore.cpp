/*
 * Binds the screen-free backup and restore to the program's widgets. It builds a Screen whose
 * notices go to showNotice and whose Yes/No question is a MsgYesNo box. Long steps run on a worker
 * thread under the busy window. BackupDatabase and RestoreDatabase hand that Screen to runBackup
 * and runRestore; the restore leaves its caption unused.
 */
#include "app/BackupRestore.h"

#include "ui/BusyWindow.h"
#include "ui/NoticeBox.h"
#include "ui/WinLib.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QThread>

#include <memory>

namespace backup {

namespace {

// Runs work on a worker thread while the busy window shows what is done and
// keeps painting; input stays blocked.
void aside(const QString &what, const std::function<void()> &work)
{
    formAbout *busy = formAbout::instance();
    busy->LabelMsg->setText(what);
    busy->LabelMsg2->setText(QStringLiteral("しばらくお待ちください．"));
    busy->showBusy();
    QCoreApplication::processEvents();
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create([&] { work(); }));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // The loop keeps the busy window painting while blocking input, and quits on the thread's
    // finished signal; wait() then makes sure the thread has ended before it is destroyed.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    formAbout::unload();
}

Screen messageBoxes()
{
    return Screen{showNotice,
                  [](const QString &text, const QString &title) { return MsgYesNo(text, title) == vbYes; }, aside};
}

} // namespace

bool BackupDatabase(const Paths &paths, const QString &caption)
{
    return runBackup(paths, caption, messageBoxes());
}

bool RestoreDatabase(const Paths &paths, const QString &caption)
{
    Q_UNUSED(caption);
    return runRestore(paths, messageBoxes());
}

} // namespace backup
