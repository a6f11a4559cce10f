#include "bench/ScreenRun.h"

#include "support/MenuButtons.h"

#include "bench/ChildRun.h"
#include "bench/IdleLoop.h"

#include "app/FormMenu.h"
#include "app/MDIFormTop.h"
#include "app/MainModule.h"
#include "base/Globals.h"
#include "base/IniFile.h"
#include "db/Database.h"
#include "db/DatabaseTransaction.h"
#include "db/Schema.h"
#include "report/ReportPreview.h"
#include "ui/DesktopHabits.h"
#include "ui/Screens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
constexpr bool kCanToggleCollection = true;
#else
#define BENCH_TOGGLE_COLLECT() ((void)0)
constexpr bool kCanToggleCollection = false;
#endif

#include <cstdio>

namespace bench::screenrun {

namespace {
constexpr int kSettleMs = 300; // after a close, before the next open
} // namespace

QString defaultDataFolder()
{
    const QString given = qEnvironmentVariable("ZENBAKO_BENCH_DATA");
    return given.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/screens-data") : given;
}

// --- the data ------------------------------------------------------------------

// Raised with any change to what prepareData adds to the generated rows.
constexpr int kPreparationVersion = 1;

bench::FacilitySizes sizesOf(int scale)
{
    bench::FacilitySizes sizes = bench::yearOf400Beds();
    sizes.departments *= scale;
    sizes.foods *= scale;
    return sizes;
}

namespace {

QString stampText(int scale)
{
    return QStringLiteral("generator %1, preparation %2, schema revision %3, scale %4\n")
        .arg(bench::kGeneratorVersion)
        .arg(kPreparationVersion)
        .arg(schema::kRevision)
        .arg(scale);
}

bool exec(const QString &sql, const QVariantList &params = {})
{
    DbError err;
    if (db::exec(sql, params, &err))
        return true;
    std::fprintf(stderr, "failed: %s\n  %s\n", qPrintable(sql.left(200)), qPrintable(err.text()));
    return false;
}

// The generated year as the screens meet it: April planned, the rest closed,
// and the masters the generator leaves out.
bool prepareData()
{
    Transaction tx;
    if (!exec(QStringLiteral("UPDATE 給食 SET 区 = '固定' WHERE 月日 < '2026-04-01' OR 月日 >= '2026-05-01'"))
        || !exec(QStringLiteral("INSERT OR IGNORE INTO 食品分類 (分類ID, 表示コード, 分類名) "
                                "SELECT DISTINCT 分類ID, 分類ID, '分類' || 分類ID FROM 食品群")))
        return false;
    const char *units[][2] = {{"g", "1"},     {"kg", "1000"}, {"個", "50"}, {"本", "200"}, {"枚", "10"},
                              {"cc", "1"},    {"L", "1000"},  {"袋", "100"}, {"缶", "400"}, {"パック", "200"}};
    for (int i = 0; i < 10; ++i)
        if (!exec(QStringLiteral("INSERT INTO 単位マスター (単位ID, 単位名, 係数) VALUES (?, ?, ?)"),
                  {i + 1, QString::fromUtf8(units[i][0]), QString::fromLatin1(units[i][1]).toDouble()}))
            return false;
    // Each diet kind's targets, with the ratios the food-group composition
    // starts from, and its standard amount of each food group.
    if (!exec(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 熱量, 動物性蛋白, 植物性蛋白, 脂質, 糖質, "
                             "穀類エネルギー比, 動物性蛋白比, 脂肪エネルギー比, 副食蛋白構成比) "
                             "SELECT 部門ID, 種ID, 1800, 30, 35, 50, 260, 45, 45, 25, 50 FROM 食種"))
        || !exec(QStringLiteral("INSERT INTO 群別標準量 (部門ID, 食種ID, 群ID, 標準量) "
                                "SELECT 食種.部門ID, 食種.種ID, 食品群.群コード, 50 FROM 食種 CROSS JOIN 食品群")))
        return false;
    const int foods = db::scalar(QStringLiteral("SELECT count(*) FROM 食品")).toInt();
    int card = 0;
    for (int page = 1; page <= 10; ++page) {
        if (!exec(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (?, ?)"),
                  {page, QStringLiteral("ページ%1").arg(page)}))
            return false;
        for (int c = 1; c <= 50; ++c) {
            ++card;
            if (!exec(QStringLiteral("INSERT INTO 献立カード (献立ID, 献立名, 献立よみ, Pg) VALUES (?, ?, 'ｶｰﾄﾞ', ?)"),
                      {card, QStringLiteral("カード%1").arg(card), page}))
                return false;
            for (int l = 1; l <= 6; ++l)
                if (!exec(QStringLiteral("INSERT INTO 献立明細 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, 1, ?, '10')"),
                          {card, l, 1000 + 1 + (card * 7 + l * 13) % foods}))
                    return false;
        }
    }
    return tx.commit();
}

} // namespace

// The scale's generated file in the data folder, made (and stamped) unless
// the one there has the stamp of this generator and scale.
bool ensureYear(const QString &folder, int scale, QString *file)
{
    *file = QStringLiteral("%1/facility-%2x.mdb").arg(folder).arg(scale);
    const QString stampFile = *file + QStringLiteral(".stamp");
    QFile stamp(stampFile);
    if (QFile::exists(*file) && stamp.open(QIODevice::ReadOnly) && stamp.readAll() == stampText(scale).toUtf8())
        return true;
    stamp.close();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make the folder %s\n", qPrintable(folder));
        return false;
    }
    QFile::remove(stampFile);
    QFile::remove(*file);
    std::printf("making the %dx year in %s ...\n", scale, qPrintable(*file));
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    bench::FacilityCounts counts;
    const bool made = bench::createGenerated(*file, sizesOf(scale), &counts) && prepareData();
    db::close();
    if (!made)
        return false;
    if (!stamp.open(QIODevice::WriteOnly) || stamp.write(stampText(scale).toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(stampFile));
        return false;
    }
    std::printf("  %d meals, %d dishes, %d lines in %.0f s\n", counts.mealRows, counts.dishRows, counts.lineRows,
                t.elapsed() / 1000.0);
    return true;
}

// --- the program ----------------------------------------------------------------

void prepareApplication(const QTemporaryDir &home)
{
    // Settings of this run stay in a folder of its own.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    // The screen of the office laptop (the offscreen platform's own is 800 x 600).
    if (qgetenv("QT_QPA_PLATFORM").isEmpty() || qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString config = home.filePath(QStringLiteral("screen.json"));
        QFile f(config);
        if (f.open(QIODevice::WriteOnly))
            f.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    }
    bench::prepareApplication();
}

void setUpApplication(QApplication *app)
{
    QApplication::setFont(screenFont());
    installDesktopHabits(app);
    installStrictMessageHook();
    installStrictFileDialogHook();
}

// A program folder of its own on a copy of the scale's file: "給食.ini", the
// data folder with the database, and the input-method library.
bool makeProgramFolder(const QString &folder, const QString &file)
{
    QString why;
    if (!writeDefaultIni(folder + QLatin1Char('/') + kIniFileName, folder + QLatin1Char('/'), &why)) {
        std::fprintf(stderr, "cannot write the configuration: %s\n", qPrintable(why));
        return false;
    }
    const IniSettings ini = readIniFile(folder + QLatin1Char('/') + kIniFileName);
    QDir().mkpath(ini.dataPath);
    QDir().mkpath(ini.backupPath);
    if (!QFile::copy(file, ini.dataPath + QLatin1String(kDatabaseFileName))) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(file));
        return false;
    }
    QString bin = qEnvironmentVariable("ZENBAKO_BIN_DIR");
    if (bin.isEmpty())
        bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    const QString library = QDir(bin).absoluteFilePath(QStringLiteral("libKanapad.so"));
    if (!QFile::exists(library) || !QFile::link(library, folder + QStringLiteral("/libKanapad.so"))) {
        std::fprintf(stderr, "no %s (build Kanapad, or name the program folder in ZENBAKO_BIN_DIR)\n",
                     qPrintable(library));
        return false;
    }
    return true;
}

bool startProgram(const QString &folder, const QString &file)
{
    return makeProgramFolder(folder, file) && startProgramIn(folder);
}

bool startProgramIn(const QString &folder)
{
    if (Main(folder) != kStartRunning) {
        std::fprintf(stderr, "the program did not start\n");
        return false;
    }
    MDIFormTop *top = MDIFormTop::instance();
    if (!top || !QTest::qWaitForWindowExposed(top))
        return false;
    top->activateWindow();
    settle();
    return menu() != nullptr;
}

// --- the program's windows --------------------------------------------------------

// The loaded screen of that name that is shown (a closed one may wait for
// its deletion).
QWidget *shownScreen(const QString &name)
{
    for (QWidget *w : loadedScreens(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

report::PreviewWindow *shownPreview()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<report::PreviewWindow *>(w); p && p->isVisible() && p->pageCount() > 0)
            return p;
    return nullptr;
}

// The windows shown besides the main window: its sub-windows and top-levels.
QList<QWidget *> shownWindows()
{
    QList<QWidget *> out;
    if (QMdiArea *area = mainMdiArea())
        for (QMdiSubWindow *s : area->subWindowList())
            if (s->isVisible())
                out << s->widget();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<MDIFormTop *>(w))
            out << w;
    return out;
}

// Closes a window through its own button where it has one (a screen goes back
// to the menu that opened it), else as the window system would.
void closeWindow(QWidget *w)
{
    if (!w)
        return;
    for (const QString &caption : {QStringLiteral("閉じる"), QStringLiteral("閉 じ る"), QStringLiteral("各種の登録"),
                                   QStringLiteral("メインメニュー"), QStringLiteral("キャンセル"),
                                   QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("中　止")})
        if (QPushButton *b = buttonOf(w, caption); b && b->window() == w->window() && b->isEnabled()) {
            b->click();
            return;
        }
    if (auto *d = qobject_cast<QDialog *>(w->window()))
        d->reject();
    else if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->close();
    else
        w->window()->close();
}

QWidget *windowOf(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    if (name == QLatin1String("PreviewWindow"))
        return shownPreview();
    return shownScreen(name);
}

// --- where a screen is opened from ----------------------------------------------------

FormMenu *menu()
{
    return shownScreen<FormMenu>(screens::FormMenu);
}

// Closes every window but the main window, and shows the main menu.
void toMenu()
{
    for (int round = 0; round < 6 && !(menu() && shownWindows() == QList<QWidget *>{menu()}); ++round) {
        for (QWidget *w : shownWindows())
            if (w != menu())
                closeWindow(w);
        settle();
        if (!menu() && !isScreenLoaded(screens::FormMenu))
            FormMenu::Show();
        settle();
    }
}

// Opens a screen by a gesture (not measured) unless it is the one in front.
QWidget *through(const QString &screen, const std::function<void()> &from, const std::function<void()> &gesture)
{
    QWidget *w = shownScreen(screen);
    if (w && shownWindows().last() == w)
        return w;
    from();
    gesture();
    for (int i = 0; i < 20000 && !shownScreen(screen); ++i)
        QTest::qWait(1);
    settle();
    return shownScreen(screen);
}

void menuButton(const char *array, int index)
{
    click(menu() ? menu()->buttons(QString::fromLatin1(array)).value(index) : nullptr);
}

// A control of a shown screen, by its name.
QWidget *named(const QString &screen, const char *name)
{
    QWidget *w = shownScreen(screen);
    return w ? w->findChild<QWidget *>(QString::fromLatin1(name)) : nullptr;
}

// Runs `inside` while a modal window opened by `gesture` is shown, from its
// own loop; the window is closed after.
void whileModal(const std::function<void()> &gesture, const QString &screen, const std::function<void()> &inside)
{
    QTimer wait;
    wait.setInterval(1);
    bool entered = false;
    QObject::connect(&wait, &QTimer::timeout, [&] {
        QWidget *w = shownScreen(screen);
        if (entered || !w || QApplication::activeModalWidget() != w->window())
            return;
        entered = true;
        wait.stop();
        settle();
        inside();
        closeWindow(shownScreen(screen));
    });
    wait.start();
    gesture();
    if (!entered)
        std::fprintf(stderr, "%s never showed\n", qPrintable(screen));
}

void settle()
{
    bench::EventCount count;
    bench::runUntilIdle(count);
    QTest::qWait(kSettleMs);
    bench::runUntilIdle(count);
}

void click(QWidget *w)
{
    if (!w) {
        std::fprintf(stderr, "nothing to click\n");
        return;
    }
    QTest::mouseClick(w, Qt::LeftButton);
}

// --- one open ----------------------------------------------------------------------

namespace {
Boxes *g_boxes = nullptr;
int boxesShown()
{
    return g_boxes ? g_boxes->shown() : 0;
}
bool g_instrument = false;
} // namespace

Boxes::Boxes()
{
    g_boxes = this;
}

Boxes::~Boxes()
{
    if (g_boxes == this)
        g_boxes = nullptr;
}

int Boxes::shown() const
{
    return int(m_script.shown().size());
}

QString Boxes::since()
{
    QStringList out;
    for (int i = m_seen; i < m_script.shown().size(); ++i)
        out << m_script.shown().at(i).title + QStringLiteral(": ") + m_script.shown().at(i).text;
    m_seen = int(m_script.shown().size());
    return out.join(QStringLiteral(" | "));
}

void setInstrumented(bool on)
{
    g_instrument = on;
}

bool canToggleCollection()
{
    return kCanToggleCollection;
}

// Starts and stops callgrind's collection (a run under valgrind with
// --collect-atstart=no); nothing otherwise.
void collect(bool on)
{
    static bool collecting = false;
    if (g_instrument && collecting != on) {
        BENCH_TOGGLE_COLLECT();
        collecting = on;
    }
}

// Runs the gesture, and once `shown` gives the window it opens (or at once
// for a gesture that opens none), the event loop until it has nothing left to
// do: the CPU and wall time from the gesture to there. A modal window is
// measured in its own loop and then closed there; a window of its own stays
// open for the caller (`opened`). A box shown instead of the window ends the
// wait: no figure.
Sample openOnce(const std::function<void()> &gesture, const std::function<QWidget *()> &shown,
                QPointer<QWidget> *opened)
{
    bench::EventCount count;
    Sample s;
    bool done = false;
    bool inGesture = true;
    QTimer probe;
    probe.setInterval(0);
    double cpu0 = 0;
    QElapsedTimer wall;
    const int boxes = boxesShown();
    auto finish = [&] {
        QWidget *w = shown ? shown() : nullptr;
        if (shown && !w)
            return;
        // The gesture's own handler may let events run before it is over: a
        // window it shows then is waited for once the handler is back, or
        // inside the window's own loop when it is modal.
        if (inGesture && QApplication::activeModalWidget() != (w ? w->window() : nullptr))
            return;
        probe.stop();
        bench::runUntilIdle(count);
        if (shown && !shown()) {
            probe.start();
            return;
        }
        collect(false);
        s = {bench::cpuMs() - cpu0, wall.nsecsElapsed() / 1e6, boxesShown() - boxes};
        done = true;
        *opened = w;
        if (inGesture && w)
            QTimer::singleShot(0, w, [w] { closeWindow(w); });
    };
    QObject::connect(&probe, &QTimer::timeout, finish);
    probe.start();
    cpu0 = bench::cpuMs();
    wall.start();
    collect(true);
    gesture();
    inGesture = false;
    QElapsedTimer limit;
    limit.start();
    for (;;) {
        finish();
        if (done)
            break;
        if (boxesShown() > boxes) {
            bench::runUntilIdle(count);
            finish();
            if (!done)
                std::fprintf(stderr, "    a box instead of the window\n");
            break;
        }
        if (limit.elapsed() > 120000) {
            std::fprintf(stderr, "    the window never showed\n");
            break;
        }
        QTest::qWait(1);
    }
    collect(false);
    return s;
}

} // namespace bench::screenrun
