// Keys typed ahead into 献立を立てる's 数量: what a burst costs against the
// same keys typed one at a time.
//
// The dish 卵焼き gets `lines` ingredient lines (default 40). A round clicks
// the first line's 数量 and types a three-digit value and Enter into every
// line (4 keys a line: 160 keys for 40 lines), the values differing from
// round to round:
//   burst  every key handed over as the window system hands over keys that
//          came while the program was busy (qt_handleKeyEvent, nothing
//          processed between them), then the event loop run until the file
//          holds all the values and nothing is left to do;
//   slow   each key handed over the same way, then the event loop run until
//          nothing is left to do before the next (a typist's pace with
//          --pace MS: the loop run MS milliseconds after each key).
// For each it counts the editor window's repaints (the window's update
// requests that painted something), its widgets' paint events, the process's
// CPU time and the wall time, from the first key to the idle loop with every
// value in the file. A run ends with the file's 数量 checked against the
// values typed: a value stored wrong (or a box shown) makes the program say
// which and exit 1. Rounds alternate burst and slow after one round of
// warm-up; the table gives each mode's median and the burst/slow ratios.
//
// Run:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_typedahead [lines] [rounds] [--pace MS] [--each]
//   xvfb-run -a env QT_QPA_PLATFORM=xcb build/bench/bench_typedahead
// (defaults: 40 lines, 3 rounds of each mode; --each prints every round.)

#include "support/KondateControls.h"
#include "support/TestSupport.h"
#include "support/TypingScreens.h"

#include "bench/IdleLoop.h"
#include "db/DatabaseTransaction.h"
#include "menu/FormKondate.h"
#include "menu/IngredientGrid.h"
#include "ui/DesktopHabits.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kDish = 11;

// The paints of one window, besides every event the program delivers.
class EventCount : public bench::EventCount {
public:
    explicit EventCount(QWidget *window) : m_window(window) {}

    int updateRequests = 0; // the window's update requests
    int repaints = 0;       // of them, the ones that painted a widget
    int paints = 0;         // paint events of the window and its widgets

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        bench::EventCount::eventFilter(watched, event);
        if (event->type() == QEvent::UpdateRequest && (watched == m_window || watched == m_window->windowHandle())) {
            ++updateRequests;
        } else if (event->type() == QEvent::Paint && watched->isWidgetType()
                   && static_cast<QWidget *>(watched)->window() == m_window) {
            ++paints;
            if (m_painted != updateRequests) {
                m_painted = updateRequests;
                ++repaints;
            }
        }
        return false;
    }

private:
    QWidget *m_window;
    int m_painted = -1;
};

using bench::cpuMs;
using bench::runUntilIdle;

void key(Qt::Key k, const QString &text)
{
    qt_handleKeyEvent(nullptr, QEvent::KeyPress, k, Qt::NoModifier, text);
    qt_handleKeyEvent(nullptr, QEvent::KeyRelease, k, Qt::NoModifier, text);
}

void makeDish(int lines)
{
    typingscreens::menuOfApril1();
    Transaction tx;
    runFixture(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID = ?"), {kDish});
    for (int i = 1; i <= lines; ++i) {
        if (i > 2) // 米みそ (101) and 牛乳 (102) are the fixture's
            runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード, Pg, 使用単位) "
                                      "VALUES (?, ?, ?, ?, 170, 1, 'g')"),
                       {i, 100 + i, QStringLiteral("食品%1").arg(i), QStringLiteral("ｼｮｸﾋﾝ%1").arg(i)});
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, ?, ?, '5')"),
                   {kDish, i, i, 100 + i});
    }
    if (!tx.commit())
        qFatal("fixture: %s", qPrintable(tx.error().text()));
}

QStringList storedQuantities()
{
    QStringList values;
    auto q = db::select(QStringLiteral("SELECT 数量 FROM 献立内訳 WHERE 献立ID = ? ORDER BY 行"), {kDish});
    while (q && q->next())
        values << q->value(0).toString();
    return values;
}

struct Run {
    QString mode;
    int keys = 0;
    int repaints = 0;
    int updateRequests = 0;
    int paints = 0;
    double cpu = 0;
    double wall = 0;
};

class Bench {
public:
    Bench(int lines, int paceMs) : m_lines(lines), m_paceMs(paceMs)
    {
        m_screen = std::make_unique<typingscreens::MenuEditorScreen>();
        m_window = m_screen->form();
        m_window->show();
        // With no window manager (a bare X server) the window takes the keys
        // only when it asks for them.
        if (QTest::qWaitForWindowExposed(m_window))
            m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window))
            qFatal("the menu editor's window never became active");
        m_count = std::make_unique<EventCount>(m_window);
    }

    // One round: false (said why) when the file does not hold what was typed.
    bool round(bool burst, int round, Run *run)
    {
        IngredientGrid *grid = m_screen->grid();
        if (grid->rowCount() < m_lines + 1 || !grid->rowHasFood(m_lines - 1)) {
            std::printf("the grid shows %d rows, not the %d lines and the input row\n", grid->rowCount(), m_lines);
            return false;
        }
        const QModelIndex first = grid->model()->index(0, IngredientGrid::ColSuryo);
        grid->scrollTo(first);
        runUntilIdle(*m_count);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(first).center());
        QElapsedTimer clickWait;
        clickWait.start();
        while (!(grid->hasFocus() && grid->currentIndex() == first) && clickWait.elapsed() < 5000)
            QTest::qWait(5);
        if (!grid->hasFocus() || grid->currentIndex() != first) {
            std::printf("the click left the grid without the focus on the first 数量\n");
            return false;
        }
        runUntilIdle(*m_count);

        QStringList typed;
        for (int i = 0; i < m_lines; ++i)
            typed << QString::number(100 + (i * 97 + round * 389 + 7) % 900);

        const int repaints = m_count->repaints;
        const int updateRequests = m_count->updateRequests;
        const int paints = m_count->paints;
        const double cpu0 = cpuMs();
        QElapsedTimer wall;
        wall.start();
        double cpu1 = 0;
        qint64 wall1 = 0;
        QStringList stored;
        for (const QString &value : typed) {
            for (const QChar c : value) {
                key(Qt::Key(c.unicode()), QString(c));
                if (!burst)
                    pace();
            }
            key(Qt::Key_Return, QStringLiteral("\r"));
            if (!burst)
                pace();
        }
        // The answer is in once the loop is idle with every value stored.
        for (;;) {
            runUntilIdle(*m_count);
            cpu1 = cpuMs();
            wall1 = wall.nsecsElapsed();
            stored = storedQuantities();
            if (stored == typed || wall.elapsed() > 10000)
                break;
            QTest::qWait(10);
        }
        *run = {burst ? QStringLiteral("burst") : QStringLiteral("slow"),
                4 * m_lines,
                m_count->repaints - repaints,
                m_count->updateRequests - updateRequests,
                m_count->paints - paints,
                cpu1 - cpu0,
                wall1 / 1e6};
        if (stored != typed) {
            std::printf("%s, round %d: the file does not hold what was typed:\n", qPrintable(run->mode), round);
            for (int i = 0; i < std::max(typed.size(), stored.size()); ++i) {
                const QString t = typed.value(i), s = stored.value(i, QStringLiteral("(no line)"));
                if (t != s)
                    std::printf("  line %d: typed %s, stored %s\n", i + 1, qPrintable(t), qPrintable(s));
            }
            return false;
        }
        if (!m_boxes.shown().isEmpty()) {
            std::printf("%s, round %d: boxes shown: %s\n", qPrintable(run->mode), round,
                        qPrintable(m_boxes.texts().join(QStringLiteral(" | "))));
            return false;
        }
        return true;
    }

private:
    void pace()
    {
        if (m_paceMs > 0)
            QTest::qWait(m_paceMs);
        else
            runUntilIdle(*m_count);
    }

    int m_lines;
    int m_paceMs;
    MessageScript m_boxes; // a box is a fault here: recorded, answered, reported
    std::unique_ptr<typingscreens::MenuEditorScreen> m_screen;
    QWidget *m_window = nullptr;
    std::unique_ptr<EventCount> m_count;
};

template <typename T> T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? T{} : v[v.size() / 2];
}

Run medianOf(const std::vector<Run> &runs)
{
    Run m = runs.front();
    auto of = [&](auto field) {
        std::vector<std::decay_t<decltype(m.*field)>> v;
        for (const Run &r : runs)
            v.push_back(r.*field);
        return median(v);
    };
    m.repaints = of(&Run::repaints);
    m.updateRequests = of(&Run::updateRequests);
    m.paints = of(&Run::paints);
    m.cpu = of(&Run::cpu);
    m.wall = of(&Run::wall);
    return m;
}

void printRun(const Run &r, const char *label)
{
    std::printf("%5d  %-6s %-7s %8d %8d %8d %9.1f %9.1f\n", r.keys, qPrintable(r.mode), label, r.repaints,
                r.updateRequests, r.paints, r.cpu, r.wall);
}

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    int lines = 40;
    int rounds = 3;
    int paceMs = 0;
    bool each = false;
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--pace") && i + 1 < argc)
            paceMs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--each"))
            each = true;
        else if (argv[i][0] != '-')
            numbers.push_back(std::atoi(argv[i]));
    }
    if (!numbers.empty())
        lines = numbers[0];
    if (numbers.size() > 1)
        rounds = numbers[1];
    if (lines < 2 || lines > 900 || rounds < 1) {
        std::fprintf(stderr, "usage: bench_typedahead [lines 2..900] [rounds] [--pace MS] [--each]\n");
        return 2;
    }
    // The screens keep their places in the settings: a folder of the run's own.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZenbakoBench"));
    QApplication::setApplicationName(QStringLiteral("ZenbakoBench"));
    installDesktopHabits(&app);
    TestDatabase tdb;
    if (!tdb.isValid())
        return 1;
    makeDish(lines);

    Bench bench(lines, paceMs);
    std::printf("献立を立てる, 数量 of %d lines: %d keys a round (3 digits and Enter a line), platform %s%s\n", lines,
                4 * lines, qPrintable(QGuiApplication::platformName()),
                paceMs > 0 ? qPrintable(QStringLiteral(", slow = %1 ms a key").arg(paceMs)) : ", slow = idle after each key");
    Run warm;
    if (!bench.round(false, 0, &warm))
        return 1;
    std::vector<Run> burst, slow;
    for (int r = 0; r < rounds; ++r) {
        Run b, s;
        if (!bench.round(true, 1 + 2 * r, &b) || !bench.round(false, 2 + 2 * r, &s))
            return 1;
        burst.push_back(b);
        slow.push_back(s);
    }
    std::printf("%5s  %-6s %-7s %8s %8s %8s %9s %9s\n", "keys", "mode", "", "repaints", "updates", "paints", "CPU ms",
                "wall ms");
    if (each) {
        printRun(warm, "warm-up");
        for (int r = 0; r < rounds; ++r) {
            printRun(burst[r], qPrintable(QStringLiteral("#%1").arg(r + 1)));
            printRun(slow[r], qPrintable(QStringLiteral("#%1").arg(r + 1)));
        }
    }
    const Run b = medianOf(burst), s = medianOf(slow);
    printRun(b, "median");
    printRun(s, "median");
    std::printf("burst/slow: repaints %.2f, paint events %.2f, CPU %.2f, wall %.2f (all %d values stored right in "
                "every round)\n",
                ratio(b.repaints, s.repaints), ratio(b.paints, s.paints), ratio(b.cpu, s.cpu), ratio(b.wall, s.wall),
                lines);
    return 0;
}
