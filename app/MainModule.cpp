#include "app/MainModule.h"

#include "app/DbUpgrade.h"
#include "app/MainWindowLauncher.h"
#include "app/ProgramDatabase.h"
#include "app/ProgramFolder.h"
#include "app/RegisterScreens.h"
#include "app/UseWait.h"

#include "base/Globals.h"
#include "base/IniFile.h"
#include "base/SharedFolder.h"
#include "ui/BusyWindow.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QWindow>

namespace {

// The start ends with the box of its refusal; a file that is no sound
// database is named with the backup that can take its place.
int refuse(const startup::Refusal &refusal)
{
    using Kind = startup::Refusal::Kind;
    const startup::BackupCopy backup = refusal.kind == Kind::NotOpened || refusal.kind == Kind::NotFound
                                           ? startup::backupCopyIn(g_BackupPath)
                                           : startup::BackupCopy{};
    MsgCritical(startup::startRefusalText(refusal, backup), QStringLiteral("データベースエラー"));
    switch (refusal.kind) {
    case Kind::NoIniFile:
        return kStartNoIniFile;
    case Kind::MarkFailed:
    case Kind::LogInUse:
    case Kind::InUseForRevision:
        return kStartDatabaseInUse;
    case Kind::ProgramFolderLocked:
        return kStartProgramFolderLocked;
    default:
        return kStartNoDatabase;
    }
}

// The busy window of the start, before long work on the file: the
// engine's check of the whole file (after an unclean end, on a file put in
// from elsewhere) and the upgrade that raises the file's revision (the
// first start of a new version on a file). It is on the screen before the
// work begins, and painted again while one statement of it runs long
// (startup::LongWork, startup::ProgramConnectionTicks): the work runs on the only thread, where no event
// is handled until it returns.
class StartBusy {
public:
    StartBusy() = default;
    StartBusy(const StartBusy &) = delete;
    StartBusy &operator=(const StartBusy &) = delete;
    ~StartBusy() { close(); }

    void show(bool raise)
    {
        formAbout *busy = formAbout::instance();
        busy->LabelMsg->setText(raise ? QStringLiteral("データベースをこのプログラムの版に更新しています．．．\n\r\n\r"
                                                       "しばらくお待ちください．")
                                      : QStringLiteral("データベースを確認しています．．．\n\r\n\r"
                                                       "しばらくお待ちください．"));
        if (m_shown && busy->isVisible()) {
            busy->repaint();
            return;
        }
        m_shown = true;
        busy->showBusy();
        onTheScreen(busy);
    }
    // While a statement runs: the window painted again (nothing else).
    void tick()
    {
        if (m_shown && formAbout::isLoaded())
            formAbout::instance()->repaint();
    }
    void close()
    {
        if (m_shown)
            formAbout::unload();
        m_shown = false;
    }
    bool isShown() const { return m_shown; }
    startup::LongWork longWork()
    {
        return {[this](bool raise) { show(raise); }, [this] { tick(); }};
    }

private:
    // A window is on the screen once the window system has exposed it and
    // it has painted itself; on X that takes the server's answer to its
    // mapping, and the window manager's, more than one pass of the events.
    // The events that come meanwhile are handled, the user's input left
    // for later; a window system that does not expose it within a few
    // seconds (a window out of sight) does not hold the start longer.
    static void onTheScreen(QWidget *busy)
    {
        QWindow *window = busy->window()->windowHandle();
        QTimer patience;
        patience.setSingleShot(true);
        patience.start(kExposeWaitMs);
        while (window && !window->isExposed() && patience.isActive())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        busy->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    static constexpr int kExposeWaitMs = 3000;

    bool m_shown = false;
};

} // namespace

QStringList MakeAgeSexList()
{
    QStringList list;
    list.reserve(52);
    for (const QString &sex : {QStringLiteral("男"), QStringLiteral("女")}) {
        for (int age = 1; age <= 20; ++age)
            list << sex + QString::number(age);
        for (int age = 30; age <= 80; age += 10)
            list << sex + QString::number(age);
    }
    return list;
}

int Main()
{
    const ProgramFolder folder = chooseProgramFolder(QCoreApplication::applicationDirPath());
    // The default folder in the home is made at its first use. A folder the
    // settings name is not: one on a share that is not mounted is not
    // replaced by an empty one.
    if (folder.source == ProgramFolder::Source::Home)
        makeSharedPath(folder.path);
    return Main(folder.path);
}

int Main(const QString &appPath)
{
    QString folder = appPath;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');

    // 1. A second copy ends at once, without a message. A program folder
    // where this user may not make or read the lock is named in a box.
    startup::Refusal locked;
    switch (TakeInstanceLock(folder, &locked.system)) {
    case InstanceLock::Taken:
        break;
    case InstanceLock::Held:
        return kStartAlreadyRunning;
    case InstanceLock::Refused:
        locked.kind = startup::Refusal::Kind::ProgramFolderLocked;
        locked.where = instanceLockFile(folder);
        return refuse(locked);
    }

    // 2. The program folder.
    g_AppPath = folder;

    // 3. The configuration file, or the default one and the end.
    const QString iniPath = g_AppPath + kIniFileName;
    if (!QFileInfo::exists(iniPath)) {
        startup::Refusal refusal;
        refusal.kind = startup::Refusal::Kind::NoIniFile;
        refusal.file = iniPath;
        if (!writeDefaultIni(iniPath, g_AppPath, &refusal.error))
            refusal.where = iniPath;
        return refuse(refusal);
    }
    const IniSettings ini = readIniFile(iniPath);
    g_DataPath = ini.dataPath;
    g_BackupPath = ini.backupPath;

    // 4. The database: the data folder followed directly by the file name.
    // A missing file, or a missing data folder, is never created (a share
    // not mounted, a file deleted or moved: an empty database in its place
    // would hide the kitchen's data, and the next backup would replace the
    // only copy with it); the box names it and what to do. An empty data
    // folder would name a file of the current folder, and a file that is not
    // this system's database gets nothing written into it: the upgrade would
    // otherwise add its tables to any SQLite file. Only a file that is not
    // there (or no data folder) sends the user to the ini. A data folder that
    // cannot be entered is named with the reason (the file may well be
    // there). A file that is there but unusable is named with what the check
    // found, so that the site sees the file was found and left as it was; a
    // data folder (or file) that cannot be written, or that is full, where
    // the database's log cannot be kept, is named with the reason. The
    // earlier program's Jet/Access file, and a file a later version of this
    // program has brought to a schema revision above this one's, are refused
    // with their own message, left as they are.
    const QString dbPath = g_DataPath + QLatin1String(kDatabaseFileName);
    if (std::optional<startup::Refusal> missing = startup::findDatabase(g_DataPath, dbPath)) {
        missing->iniFile = iniPath;
        return refuse(*missing);
    }
    // This copy's use of the database, which backup, restore and the
    // maintenance clears respect: while another copy holds the database to
    // itself the start waits in a window with a button to give up, and a
    // mark that cannot be made ends the start with the reason.
    // A file this program's upgrade raises to its revision is opened only
    // while no other copy uses it, and held so until the upgrade is over.
    // The busy window shows while the file is checked whole, and goes while
    // the start waits for another copy.
    startup::Refusal refusal;
    startup::RaisingHold raising;
    StartBusy busy;
    const startup::WaitForUse waitForUse = [&busy](const std::function<bool()> &tryAgain) {
        busy.close();
        return UseWait::wait(tryAgain);
    };
    switch (startup::openProgramDatabase(dbPath, waitForUse, &refusal, &raising, busy.longWork())) {
    case startup::DatabaseStart::Open:
        break;
    case startup::DatabaseStart::Refused:
        busy.close();
        return refuse(refusal);
    case startup::DatabaseStart::GaveUp:
        return kStartDatabaseInUse;
    }

    // 5. No data source is registered and no credentials are kept: the
    // upgrade works on the connection opened above.

    // 6. The age/sex labels.
    g_AgeSexList = MakeAgeSexList();

    // 7. The upgrade, then the main window with the main menu. While it
    // raises the file's revision the busy window says so; the file is held
    // to this copy until the upgrade is over.
    if (raising)
        busy.show(true);
    qint16 upgraded = 0;
    {
        const startup::ProgramConnectionTicks ticking(busy.isShown() ? std::function<void()>([&busy] { busy.tick(); })
                                                                     : std::function<void()>());
        upgraded = DBUp5();
    }
    busy.close();
    raising.reset();
    if (upgraded != 0)
        return kStartUpgradeFailed;
    RegisterScreens();
    ShowMainWindow();
    startup::closeTheFileAtTheEnd();
    return kStartRunning;
}
