// The program in its main window, as a user meets it: every screen of the
// registry and every menu button opens a window that holds all it shows, with
// every text whole at its font; a print screen is in front again when its
// preview closes; a screen that closes itself leaves no frame behind.
//
// CTest runs it on the offscreen platform with a 1280 x 1024 screen and with
// the office laptop's 1280 x 800 (tst_mainwindow_1280x800), and, where
// xvfb-run is installed, on a real X display of each size
// (tst_mainwindow_x11, tst_mainwindow_x11_1280x800).

#include "support/KondateControls.h"
#include "support/MenuButtons.h"
#include "support/TestSupport.h"

#include "app/FormKakusyu.h"
#include "app/FormMenu.h"
#include "app/MDIFormTop.h"
#include "app/MenuButton.h"
#include "db/PrintTable.h"
#include "app/RegisterScreens.h"
#include "bench/FacilityGenerator.h"
#include "db/Database.h"
#include "menu/FormKondate.h"
#include "menu/FormKondateCard.h"
#include "report/ReportPreview.h"
#include "ui/BusyWindow.h"
#include "ui/Screens.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QTreeView>

#include <cmath>
#include <functional>

namespace {

// How long a check waits for what must happen (a window shown, placed by the
// window manager on X): generously, so that a loaded machine passes.
constexpr int kSoonMs = 20000;

// --- what "whole" means --------------------------------------------------

QString nameOf(const QWidget *w)
{
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            name = p->objectName() + QLatin1Char('/') + name;
            break;
        }
    return name;
}

// The text as drawn: mnemonics taken out, carriage returns dropped.
QString shownText(QString text, bool mnemonic)
{
    text.remove(QLatin1Char('\r'));
    if (mnemonic) {
        text.replace(QLatin1String("&&"), QString(QChar(0x1)));
        text.remove(QLatin1Char('&'));
        text.replace(QChar(0x1), QLatin1Char('&'));
    }
    return text;
}

QSize textSize(const QFontMetrics &fm, const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    return QSize(width, fm.height() + int(lines.size() - 1) * fm.lineSpacing());
}

class FitCheck {
public:
    explicit FitCheck(QString where) : m_where(std::move(where)) {}
    const QStringList &problems() const { return m_problems; }

    // A window: a sub-window of the main window's area or a top-level window.
    void window(QWidget *window)
    {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(window))
            subWindow(sub);
        else if (QScreen *screen = window->screen()) {
            // Under a window manager the frame is placed (a maximised
            // preview's too) a moment after the window shows, later on a
            // loaded machine: a window is outside only if it stays there. A
            // maximised window's frame is the manager's to fit: Qt may keep
            // the border margins of the frame from before it was maximised
            // (3 px too tall at 150 %), so its inside is what is checked.
            const auto inside = [&] {
                const QRect area = screen->availableGeometry();
                if (window->windowState() & Qt::WindowMaximized)
                    return area.contains(window->geometry());
                return area.contains(window->frameGeometry());
            };
            (void)QTest::qWaitFor(inside, kSoonMs);
            if (!inside())
                add(window, QStringLiteral("window %1 (inside %2, state %3) outside the screen's available area %4")
                                .arg(str(window->frameGeometry()), str(window->geometry()))
                                .arg(int(window->windowState()))
                                .arg(str(screen->availableGeometry())));
        }
        const QList<QWidget *> all = window->findChildren<QWidget *>();
        for (QWidget *w : all) {
            if (w->window() != window->window() || !w->isVisible())
                continue;
            contained(w, window);
            text(w);
        }
    }

private:
    // Its frame's top left corner (the title bar) inside the main window's
    // area; a part past the area's foot or right edge is reached with the
    // area's scroll bars.
    void subWindow(QMdiSubWindow *sub)
    {
        QMdiArea *mdi = sub->mdiArea();
        const QRect area = mdi->viewport()->rect();
        const QRect frame = sub->geometry();
        if (!area.contains(frame.topLeft()))
            add(sub, QStringLiteral("title bar of %1 outside the main window's area %2").arg(str(frame), str(area)));
        auto reach = [&](QScrollBar *bar, int past, const char *edge) {
            if (past > 0 && (!bar->isVisible() || bar->maximum() - bar->value() < past))
                add(sub, QStringLiteral("%1 px past the area's %2 edge (%3 in %4), no scroll bar reaches it")
                             .arg(past)
                             .arg(QLatin1String(edge), str(frame), str(area)));
        };
        reach(mdi->verticalScrollBar(), frame.bottom() - area.bottom(), "foot");
        reach(mdi->horizontalScrollBar(), frame.right() - area.right(), "right");
    }

    static QString str(const QRect &r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    void add(const QWidget *w, const QString &what) { m_problems << m_where + QStringLiteral(": ") + nameOf(w) + QStringLiteral(": ") + what; }

    // Scrolled content inside the window is clipped on purpose.
    static bool scrolled(const QWidget *w, const QWidget *window)
    {
        for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()))
                if (area->viewport() == p)
                    return true;
        return false;
    }

    void contained(QWidget *w, const QWidget *window)
    {
        QWidget *parent = w->parentWidget();
        if (!parent || scrolled(w, window))
            return;
        if (!QRect(QPoint(0, 0), parent->size()).contains(w->geometry()))
            add(w, QStringLiteral("%1 outside its parent (%2x%3)").arg(str(w->geometry())).arg(parent->width()).arg(parent->height()));
    }

    void need(const QWidget *w, const QString &text, QSize needed, QSize has)
    {
        if (needed.width() > has.width() || needed.height() > has.height())
            add(w, QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
                       .arg(text)
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(has.width())
                       .arg(has.height()));
    }

    void text(QWidget *w)
    {
        if (auto *l = qobject_cast<QLabel *>(w))
            label(l);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            button(b);
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            groupTitle(g);
        else if (auto *h = qobject_cast<QHeaderView *>(w))
            header(h);
        else if (auto *t = qobject_cast<QTabBar *>(w))
            tabs(t);
        else if (auto *v = qobject_cast<QAbstractItemView *>(w))
            cells(v);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            lineEdit(e);
    }

    void label(QLabel *l)
    {
        if (l->text().isEmpty() || l->textFormat() == Qt::RichText
            || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
            return;
        const QString text = shownText(l->text(), l->buddy() != nullptr);
        const QFontMetrics fm(l->font());
        QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        int indent = l->indent();
        if (indent < 0 && l->frameWidth() > 0)
            indent = fm.horizontalAdvance(QLatin1Char('x')) / 2 - l->margin();
        if (indent > 0) {
            const Qt::Alignment a = l->alignment();
            if (a & (Qt::AlignLeft | Qt::AlignRight))
                cr.setWidth(cr.width() - indent);
            if (a & (Qt::AlignTop | Qt::AlignBottom))
                cr.setHeight(cr.height() - indent);
        }
        if (l->wordWrap()) {
            const int h = l->heightForWidth(l->width());
            if (h > l->height())
                add(l, QStringLiteral("\"%1\" needs %2 high, has %3").arg(text).arg(h).arg(l->height()));
            return;
        }
        need(l, text, QSize(textSize(fm, text).width(), 0), cr.size());
        ink(l, text, cr);
    }

    // The characters' ink, its lines placed as the label places them (the
    // baseline on a whole pixel), stays inside the label: the round mark of
    // "プ" above the font's ascent, an underscore at the very foot of its line.
    void ink(const QLabel *l, const QString &text, const QRect &cr)
    {
        const QFontMetricsF fm(l->font());
        const QStringList lines = text.split(QLatin1Char('\n'));
        const qreal block = fm.height() + qreal(lines.size() - 1) * fm.lineSpacing();
        qreal top = cr.top();
        if (l->alignment() & Qt::AlignBottom)
            top = cr.top() + cr.height() - block;
        else if (l->alignment() & Qt::AlignVCenter)
            top = cr.top() + (cr.height() - block) / 2;
        const int firstBaseline = qRound(top + fm.ascent());
        const int lastBaseline = qRound(top + fm.ascent() + qreal(lines.size() - 1) * fm.lineSpacing());
        const int inkTop = firstBaseline + int(std::floor(fm.tightBoundingRect(lines.first()).top()));
        const int inkBottom = lastBaseline + int(std::ceil(fm.tightBoundingRect(lines.last()).bottom()));
        const int frame = l->frameWidth();
        if (inkTop < frame || inkBottom > l->height() - frame)
            add(l, QStringLiteral("\"%1\": its ink rows %2 to %3 outside the label's %4 to %5")
                       .arg(text)
                       .arg(inkTop)
                       .arg(inkBottom)
                       .arg(frame)
                       .arg(l->height() - frame));
    }

    // A box shows its text whole, without scrolling it: the text, the
    // cursor and the box's margins in the box's contents. A read-only box
    // (a folder, a file) may show a longer text than it can hold: the user
    // moves through it.
    void lineEdit(QLineEdit *e)
    {
        if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal || e->isReadOnly())
            return;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.rect = e->rect();
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        opt.features = QStyleOptionFrame::None;
        const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e)
                                   .marginsRemoved(e->textMargins())
                                   .adjusted(2, 0, -2, 0); // the box's own margin on each side
        const int needed = int(std::ceil(QFontMetricsF(e->font()).horizontalAdvance(e->text()))) + 1;
        if (needed > contents.width())
            add(e, QStringLiteral("\"%1\" needs %2 wide, has %3").arg(e->text()).arg(needed).arg(contents.width()));
    }

    void button(QAbstractButton *b)
    {
        const QString text = shownText(b->text(), true);
        if (text.isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = text;
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        QRect r = b->rect();
        QStyle *style = b->style();
        if (qobject_cast<QCheckBox *>(b)) {
            r = style->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
        } else if (qobject_cast<QRadioButton *>(b)) {
            r = style->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
        } else if (auto *p = qobject_cast<QPushButton *>(b)) {
            if (p->autoDefault())
                opt.features |= QStyleOptionButton::AutoDefaultButton;
            if (p->isFlat())
                opt.features |= QStyleOptionButton::Flat;
            r = style->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        } else if (auto *t = qobject_cast<QToolButton *>(b)) {
            if (t->toolButtonStyle() == Qt::ToolButtonIconOnly)
                return;
            r = b->rect().adjusted(2, 2, -2, -2);
        }
        QSize needed = textSize(QFontMetrics(b->font()), text);
        if (!b->icon().isNull())
            needed.rwidth() += b->iconSize().width() + 4;
        need(b, text, needed, r.size());
    }

    void groupTitle(QGroupBox *g)
    {
        if (g->title().isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = shownText(g->title(), true);
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isFlat())
            opt.features |= QStyleOptionFrame::Flat;
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        if (!g->rect().contains(label))
            add(g, QStringLiteral("title \"%1\" at %2 outside %3x%4").arg(opt.text, str(label)).arg(g->width()).arg(g->height()));
    }

    void header(QHeaderView *h)
    {
        QAbstractItemModel *m = h->model();
        if (!m)
            return;
        const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
                continue;
            const QString text = shownText(m->headerData(i, h->orientation(), Qt::DisplayRole).toString(), false);
            if (text.isEmpty())
                continue;
            const QVariant f = m->headerData(i, h->orientation(), Qt::FontRole);
            const QFontMetrics fm(f.isValid() ? qvariant_cast<QFont>(f) : h->font());
            const QSize has = h->orientation() == Qt::Horizontal ? QSize(h->sectionSize(i) - margin, h->height())
                                                                   : QSize(h->width() - margin, h->sectionSize(i));
            need(h, text, textSize(fm, text), has);
        }
    }

    void tabs(QTabBar *t)
    {
        const int space = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i))
                continue;
            const QString text = shownText(t->tabText(i), true);
            QSize needed = textSize(QFontMetrics(t->font()), text);
            needed.rwidth() += space;
            need(t, text, needed, t->tabRect(i).size());
        }
    }

    // Rows tall enough for their font; a value (a number, a date, a time)
    // never cut: names may end in "…", values may not.
    void cells(QAbstractItemView *v)
    {
        QAbstractItemModel *m = v->model();
        if (!m)
            return;
        static const QRegularExpression value(QStringLiteral("^[-+]?[0-9][0-9,./:年月日-]*$"));
        const QRect shown = v->viewport()->rect();
        const int textMargin = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
        QModelIndex row = v->indexAt(QPoint(1, 1));
        auto *tree = qobject_cast<QTreeView *>(v);
        for (int n = 0; row.isValid() && n < 60; ++n) {
            int top = shown.bottom() + 1;
            for (int c = 0; c < m->columnCount(row.parent()); ++c) {
                const QModelIndex i = row.siblingAtColumn(c);
                const QRect r = v->visualRect(i);
                if (r.isEmpty())
                    continue;
                top = std::min(top, r.top());
                if (!shown.intersects(r))
                    continue;
                const QString text = i.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                const QVariant f = i.data(Qt::FontRole);
                const QFontMetrics fm(f.isValid() ? qvariant_cast<QFont>(f) : v->font());
                // The characters, on a line centred in the row, stay in the row.
                const QRect ink = fm.boundingRect(text);
                const int baseline = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
                if (baseline + ink.top() < r.top() || baseline + ink.bottom() > r.bottom())
                    add(v, QStringLiteral("row of \"%1\" is %2 high, its characters %3").arg(text).arg(r.height()).arg(ink.height()));
                if (value.match(text).hasMatch() && fm.horizontalAdvance(text) + textMargin > r.width())
                    add(v, QStringLiteral("value \"%1\" cut in a cell %2 wide").arg(text).arg(r.width()));
            }
            if (top > shown.bottom())
                break;
            row = tree ? tree->indexBelow(row) : row.sibling(row.row() + 1, 0);
        }
    }

    QString m_where;
    QStringList m_problems;
};

// --- opening screens -----------------------------------------------------

QMdiArea *area()
{
    return mainMdiArea();
}

// The windows shown now besides the main window: sub-windows and top-levels.
QList<QWidget *> shownWindows()
{
    QList<QWidget *> out;
    if (area())
        for (QMdiSubWindow *s : area()->subWindowList())
            if (s->isVisible())
                out << s;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<MDIFormTop *>(w))
            out << w;
    return out;
}

void closeAll()
{
    formAbout::unload();
    for (int round = 0; round < 4; ++round) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<MDIFormTop *>(w)) {
                if (auto *d = qobject_cast<QDialog *>(w))
                    d->reject();
                w->close();
            }
        if (area())
            for (QMdiSubWindow *s : area()->subWindowList())
                s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Runs open(); every window it shows (modal ones while they wait) is checked
// once it has been shown a moment (on the screen, for one that stays), then
// modal ones are closed.
QStringList checkWindowsOf(const QString &where, const std::function<void()> &open, bool windowExpected = true)
{
    FitCheck check(where);
    const QList<QWidget *> before = shownWindows();
    QList<QPointer<QWidget>> seen;
    auto inspectNew = [&](bool closeModal) {
        for (QWidget *w : shownWindows()) {
            if (before.contains(w) || seen.contains(w))
                continue;
            seen << w;
            check.window(w);
        }
        if (closeModal)
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->reject();
    };
    QTimer watch;
    int ticks = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() && ++ticks >= 3) {
            ticks = 0;
            inspectNew(true);
        }
    });
    watch.start(20);
    open();
    // What open() left to the event loop done, and each window that stays
    // on the screen there, before it is checked. The wait runs the event
    // loop, where the watch closes a modal window (and one may be deleted):
    // a window closed meanwhile is waited for no longer.
    QTest::qWait(0);
    QList<QPointer<QWidget>> shown;
    for (QWidget *w : shownWindows())
        if (!before.contains(w) && w->isWindow())
            shown << w;
    for (const QPointer<QWidget> &w : std::as_const(shown)) {
        const auto onScreenOrGone = [&w] {
            return !w || !w->isVisible() || (w->windowHandle() && w->windowHandle()->isExposed());
        };
        if (!QTest::qWaitFor(onScreenOrGone, kSoonMs))
            return {where + QStringLiteral(": ") + nameOf(w) + QStringLiteral(": never on the screen")};
    }
    QCoreApplication::sendPostedEvents();
    inspectNew(false);
    watch.stop();
    QStringList problems = check.problems();
    if (windowExpected && seen.isEmpty())
        problems << where + QStringLiteral(": no window opened");
    return problems;
}

// Faults known and being mended elsewhere, in the rows (data tags) named:
// each is an expected failure there until it is mended, and then fails as an
// unexpected pass, to be taken out of this list.
struct KnownFault {
    const char *rows;
    const char *widget;
    const char *text;
    const char *why;
};
// None at present: add {rows, widget, text, why} entries here.
const QList<KnownFault> kKnownFaults;

// Fails on problems; a known fault is an expected failure in its rows.
void verifyFits(const QStringList &problems)
{
    const QString row = QString::fromUtf8(QTest::currentDataTag());
    QStringList others = problems;
    for (const auto &k : kKnownFaults) {
        bool inRow = false;
        for (const QString &r : QString::fromUtf8(k.rows).split(u'|'))
            inRow = inRow || row.contains(r);
        if (!inRow)
            continue;
        QStringList met;
        for (const QString &p : problems)
            if (p.contains(QLatin1String(k.widget)) && p.contains(QString::fromUtf8(k.text)))
                met << p;
        for (const QString &p : std::as_const(met))
            others.removeAll(p);
        QEXPECT_FAIL("", k.why, Continue);
        QVERIFY2(met.isEmpty(), qPrintable(met.join(u'\n')));
    }
    QVERIFY2(others.isEmpty(), qPrintable(others.join(u'\n')));
}

// A small kitchen: two departments, a month of planned meals, some served.
void fillKitchen()
{
    bench::FacilitySizes s;
    s.departments = 2;
    s.dietKinds = 3;
    s.meals = 3;
    s.dishes = 3;
    s.lines = 3;
    s.days = 20;
    s.foods = 30;
    s.foodGroups = 4;
    s.shops = 2;
    s.headCount = 50;
    s.firstDay = QDate(2026, 12, 1);
    QVERIFY(bench::generateOrReport(s));
    // Composition values as the program stores single-precision input.
    runFixture(QStringLiteral("UPDATE 食品 SET 水分 = ?, 植物性蛋白 = ?, 脂質 = ?"),
               {double(72.3f), double(6.1f), double(0.9f)});
    runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 表示コード, 分類名) VALUES (1, 1, '穀類'), (2, 2, '魚介類')"));
    runFixture(QStringLiteral("INSERT INTO 単位マスター (単位ID, 単位名, 係数) VALUES (1, 'g', 1), (2, '個', 60)"));
    runFixture(QStringLiteral("UPDATE 給食 SET 区 = '固定' WHERE 月日 < '2026-12-04'"));
    runFixture(QStringLiteral("UPDATE 給食 SET 区 = '実施' WHERE 月日 BETWEEN '2026-12-04' AND '2026-12-06'"));
    // Planning 12月中旬: two-digit months and days, the widest dates.
    runFixture(QStringLiteral("UPDATE 現在予定処理月 SET 現在予定処理旬 = '中旬'"));
    runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主菜'), (2, '副菜')"));
    runFixture(QStringLiteral("INSERT INTO ｾﾚｸﾀ品 (Pg, ページ名) VALUES (1, 'よく使う食品')"));
    runFixture(QStringLiteral("INSERT INTO 献立カード (献立ID, 献立名, 献立よみ, Pg) VALUES (1, '鮭の塩焼き', 'ｻｹﾉｼｵﾔｷ', 1)"));
    runFixture(QStringLiteral("INSERT INTO 献立明細 (献立ID, 行, 項, 食品ID, 数量) VALUES (1, 1, 1, 1001, '80')"));
}

// The sub-window in front: the active one, on top of the others shown.
QString frontScreen()
{
    QMdiSubWindow *active = area()->activeSubWindow();
    QMdiSubWindow *top = nullptr;
    for (QMdiSubWindow *s : area()->subWindowList(QMdiArea::StackingOrder))
        if (s->isVisible())
            top = s;
    if (!active || active != top || !active->widget())
        return QStringLiteral("(active %1, on top %2)")
            .arg(active && active->widget() ? active->widget()->objectName() : QStringLiteral("none"),
                 top && top->widget() ? top->widget()->objectName() : QStringLiteral("none"));
    return active->widget()->objectName();
}

// Closes every report preview as it appears, as its close tool does.
class PreviewCloser {
public:
    PreviewCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<report::PreviewWindow *>(w); p && p->isVisible()) {
                    ++m_closed;
                    p->clickTool(report::ToolClose);
                }
        });
        m_timer.start(20);
    }
    int closed() const { return m_closed; }

private:
    QTimer m_timer;
    int m_closed = 0;
};

// The arguments a screen opened under another one, or from a button, takes
// here: the food list its mode 0, the menu editor planned mode.
QVariantList argsUnder(const QString &screen)
{
    if (screen == screens::FormSyokuhinList11)
        return {qint16(0)};
    if (screen == screens::FormKondate)
        return {qint16(1)};
    return {};
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    TestDatabase *m_db = nullptr;
    MDIFormTop *m_top = nullptr;
    MessageHook m_previousHook;
    QStringList m_boxes;

    // Boxes answer Yes / OK and are noted (some screens ask on opening).
    void answerBoxes()
    {
        m_boxes.clear();
        m_previousHook = setMessageHook([this](const MessageRequest &r) {
            m_boxes << r.title + QStringLiteral(": ") + r.text;
            return r.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }

private slots:
    void initTestCase()
    {
        // Every run is the program's first use: no screen's settings are
        // left from an earlier run in the test's home folder.
        QSettings().clear();
        QApplication::setFont(screenFont());
        m_db = new TestDatabase;
        QVERIFY(m_db->isValid());
        fillKitchen();
        RegisterScreens();
        m_top = new MDIFormTop;
        m_top->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        m_top->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(m_top));
        qInfo("screen %dx%d, font height %d", QGuiApplication::primaryScreen()->geometry().width(),
              QGuiApplication::primaryScreen()->geometry().height(), QFontMetrics(QApplication::font()).height());
    }
    void cleanupTestCase()
    {
        closeAll();
        delete m_top;
        delete m_db;
    }
    void init() { answerBoxes(); }
    void cleanup()
    {
        closeAll();
        setMessageHook(m_previousHook);
    }

    // Every screen of the registry, opened as its opener opens it.
    void everyScreenFits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("over"); // a screen that must be loaded first
        const QString editor = screens::FormKondate;
        const QString foodList = screens::FormSyokuhinList11;
        const QStringList stamps{QStringLiteral("栄養士"), QStringLiteral("調理師"), QStringLiteral("施設長")};
        const QStringList items{QStringLiteral("味"), QStringLiteral("量"), QStringLiteral("温度"), QStringLiteral("色彩"),
                                QStringLiteral("形態"), QStringLiteral("衛生"), QStringLiteral("総合")};
        const QStringList scales(7, QStringLiteral("良・普・悪"));
        struct Row {
            QLatin1StringView name;
            QVariantList args;
            QString over;
        };
        const QList<Row> rows{
            {screens::FormMenu, {}, {}},
            {screens::FormKakusyu, {}, {}},
            {screens::FormBackUp, {false}, {}},
            {screens::FormMent1, {}, {}},
            {screens::FormSyokuhinList11, {qint16(0)}, {}},
            {screens::FormSyokuhin, {qint32(1001)}, {}},
            {screens::FormSyokuhinListMove, {QVariant::fromValue(QList<qint32>{1001}), QStringLiteral("G10")}, {}},
            {screens::Rep_Syokuhin, {}, foodList},
            {screens::Rep_Syokuhin2, {qint16(10), qint16(0), QStringLiteral("分類"), QStringLiteral("食品群1")}, {}},
            {screens::FormBumon, {}, {}},
            {screens::FormSyokusyu, {}, {}},
            {screens::FormSyokuhinBunrui, {}, {}},
            {screens::FormSyokuhinGun, {}, {}},
            {screens::FormSyoten, {1}, {}},
            {screens::FormTani, {}, {}},
            {screens::FormKondate, {qint16(1)}, {}},
            {screens::FormKondateCard, {}, {}},
            {screens::FormKondatePrint, {qint16(1)}, {}},
            {screens::FormPage, {}, {}},
            {screens::FormSyokuBetu, {}, {}},
            {screens::FormKondateList, {}, editor},
            {screens::FormKondateMokuji, {qint16(1)}, editor},
            {screens::FormKondateItiran, {qint16(1)}, editor},
            {screens::FormKondateSousu, {}, editor},
            {screens::FormSyokuBetuCopy, {}, editor},
            {screens::FormKondateInput, {qint16(1)}, editor},
            {screens::FormKondateCalender, {}, editor},
            {screens::FormMokujiItiran, {}, editor},
            {screens::FormSyokuhinList, {}, editor},
            {screens::FormChoriHyo, {qint16(1)}, {}},
            {screens::FormHachuPrint, {qint16(1)}, {}},
            {screens::Rep_KondateZairyouHyo, {QStringLiteral("予定・献立材料表")}, {}},
            {screens::Rep_ChoriHyo1, {}, {}},
            {screens::Rep_ChoriHyo2, {QStringLiteral("予定・調理表")}, {}},
            {screens::FormSyokuhinPrint, {}, screens::FormKondateCard},
            {screens::Rep_Recipe, {qint32(1)}, {}},
            {screens::Rep_Kensyokubo1, {qint16(1), stamps, items, scales}, {}},
            {screens::Rep_Kensyokubo2, {qint16(1), qint16(1), stamps, items, scales}, {}},
            {screens::FormGetujiPrint, {}, {}},
            {screens::FormSuitoPrint, {qint16(1)}, {}},
            {screens::Rep_SyudanKyusyokuHoukokuSyo_H15_10,
             {QStringLiteral("令和８年１２月"), qint16(2026), qint16(12), qint16(1)}, {}},
            {screens::FormHyojunSettei, {}, {}},
            {screens::FormKajuHeikin, {}, {}},
            {screens::FormSyokuryoKosei, {}, {}},
            {screens::FormHyojunSyokuryo, {}, {}},
            {screens::FormKondateOut, {}, editor},
            {screens::FormSyokuhinRead, {}, foodList},
            {screens::FormSyokuhinWrite, {}, foodList},
        };
        RegisterScreens();
        QStringList missing = registeredScreenNames();
        for (const Row &r : rows) {
            missing.removeAll(r.name);
            QTest::newRow(r.name.data()) << QString(r.name) << r.args << r.over;
        }
        // A new screen gets its row here.
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("screens without a row: ") + missing.join(u' ')));
    }
    void everyScreenFits()
    {
        QFETCH(QString, name);
        QFETCH(QVariantList, args);
        QFETCH(QString, over);
        // The print tables the sheets read, as the menus and print screens fill them.
        QVERIFY(printtable::refill(QStringLiteral("予定")));
        QVERIFY(callProcedure(procs::MakeChoriHyo, {qint16(1)}).toBool());
        QVERIFY(callProcedure(procs::MakeKensyokubo, {qint16(1), qint16(1), QDate(2026, 12, 11), QDate(2026, 12, 20),
                                                      qint16(0), qint16(1)})
                    .toBool());
        formAbout::unload();
        if (!over.isEmpty()) {
            QVERIFY(openScreen(over, argsUnder(over)));
            QTRY_VERIFY_WITH_TIMEOUT(loaded(over) && loaded(over)->isVisible(), kSoonMs);
        }
        const QStringList problems = checkWindowsOf(name, [&] { QVERIFY(openScreen(name, args)); });
        if (!m_boxes.isEmpty())
            qInfo("%s", qPrintable(QStringLiteral("boxes: ") + m_boxes.join(QStringLiteral(" / "))));
        verifyFits(problems);
    }

    // Windows that no registry name opens: they come from a screen's button,
    // a procedure or the shared helpers.
    void everyOtherWindowFits_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *name : {"栄養計算 of the menu editor", "カード登録 of the menu editor",
                                 "栄養計算 of the card editor", "FormChorihyoTeisyutu", "FormKondateSyokusyuCopy",
                                 "FormKondateSyokubetuExec", "formAbout"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }
    void everyOtherWindowFits()
    {
        QFETCH(QString, window);
        auto press = [](const QString &screen, const QString &caption,
                        const std::function<void(QWidget *)> &first = {}) {
            QVERIFY(openScreen(screen, argsUnder(screen)));
            QTRY_VERIFY_WITH_TIMEOUT(!loadedScreens(screen).isEmpty(), kSoonMs);
            const QList<QWidget *> loaded = loadedScreens(screen);
            if (first)
                first(loaded.first());
            for (QPushButton *b : loaded.first()->findChildren<QPushButton *>())
                if (b->text() == caption) {
                    b->click();
                    return;
                }
            QFAIL(qPrintable(QStringLiteral("no button ") + caption));
        };
        std::function<void()> open;
        if (window.startsWith(QStringLiteral("栄養計算 of the menu")))
            // On the period's last day: "12月20日", wider than "12月11日".
            open = [&] {
                press(screens::FormKondate, QStringLiteral("栄養計算"), [](QWidget *editor) {
                    QComboBox *day = KondateControls(editor).textdate();
                    day->setCurrentIndex(day->count() - 1);
                    QCOMPARE(day->currentText(), QStringLiteral("12月20日"));
                });
            };
        else if (window.startsWith(QStringLiteral("カード登録")))
            open = [&] { press(screens::FormKondate, QStringLiteral("カード登録")); };
        else if (window.startsWith(QStringLiteral("栄養計算 of the card")))
            open = [&] { press(screens::FormKondateCard, QStringLiteral("栄養計算")); };
        else if (window == QLatin1String("FormChorihyoTeisyutu"))
            open = [] { callProcedure(procs::FormChorihyoTeisyutu_AllBumonShow); };
        else if (window == QLatin1String("FormKondateSyokusyuCopy"))
            open = [] { callProcedure(procs::FormKondateSyokusyuCopy_SyokubetuCopyShow); };
        else if (window == QLatin1String("FormKondateSyokubetuExec"))
            // Over the copy by diet kind, which opens it.
            open = [] {
                QTimer::singleShot(10, [] {
                    callProcedure(procs::FormKondateSyokubetuExec_MeShow, {QDate(2026, 12, 11), QDate(2026, 12, 20)});
                });
                callProcedure(procs::FormKondateSyokusyuCopy_SyokubetuCopyShow);
            };
        else
            open = [] { KeisanMsgShow(); };
        const QStringList problems = checkWindowsOf(window, open);
        if (!m_boxes.isEmpty())
            qInfo("%s", qPrintable(QStringLiteral("boxes: ") + m_boxes.join(QStringLiteral(" / "))));
        verifyFits(problems);
    }

    // Every button of the two menus, pressed as a user does: each window it
    // opens holds its controls, with every text whole. Questions are
    // answered No, so nothing is registered, purged or ended.
    void everyMenuButtonOpensWhole_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("index");
        for (const QString &menu : {QString(screens::FormMenu), QString(screens::FormKakusyu)}) {
            QWidget *built = menu == screens::FormMenu ? static_cast<QWidget *>(new FormMenu) : new FormKakusyu;
            const QList<MenuButton *> buttons = pressable(built);
            for (int i = 0; i < buttons.size(); ++i)
                QTest::newRow(qPrintable(menu + QLatin1Char(' ') + QString::number(i) + QLatin1Char(' ') + buttons[i]->text()))
                    << menu << i;
            delete built;
        }
    }
    void everyMenuButtonOpensWhole()
    {
        QFETCH(QString, menu);
        QFETCH(int, index);
        setMessageHook([this](const MessageRequest &r) {
            m_boxes << r.title + QStringLiteral(": ") + r.text;
            return r.buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
        });
        const std::function<void()> end = std::exchange(FormMenu::programEnd(), [] {});
        QVERIFY(openScreen(menu));
        QWidget *shown = loaded(menu);
        QVERIFY(shown);
        const QList<MenuButton *> buttons = pressable(shown);
        QVERIFY(index < buttons.size());
        const QStringList problems = checkWindowsOf(buttons[index]->text(), [&] { buttons[index]->click(); }, false);
        FormMenu::programEnd() = end;
        if (!m_boxes.isEmpty())
            qInfo("%s", qPrintable(QStringLiteral("boxes: ") + m_boxes.join(QStringLiteral(" / "))));
        verifyFits(problems);
    }

    // Each print screen: after its preview closes it is in front and active;
    // one that holds the main menu (or the card editor) disabled gives it
    // back usable and in front when it closes; the others show the main menu
    // again.
    void closingPreviewBringsPrintScreenBack_data()
    {
        QTest::addColumn<QString>("array");  // of the main menu
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("screen"); // the print screen
        QTest::addColumn<QString>("via");    // a button of the card editor first
        QTest::addColumn<QStringList>("tick"); // options chosen before printing
        QTest::addColumn<QString>("print");
        QTest::addColumn<QString>("holds");  // the screen it disables
        const QString menu = screens::FormMenu, card = screens::FormKondateCard;
        const QStringList none;
        QTest::newRow("栄養出納帖印刷, planned")
            << "CmdYotei" << 5 << "FormSuitoPrint" << "" << none << "印　　刷" << menu;
        QTest::newRow("栄養出納帖印刷, served")
            << "CmdJissi" << 4 << "FormSuitoPrint" << "" << none << "印　　刷" << menu;
        QTest::newRow("献立表印刷") << "CmdYotei" << 2 << "FormKondatePrint" << ""
                                 << QStringList{QStringLiteral("旬間形式")} << "印　　刷" << QString();
        QTest::newRow("調理表印刷 保存用") << "CmdYotei" << 4 << "FormChoriHyo" << "" << none << "印　　刷" << QString();
        QTest::newRow("調理表印刷, served") << "CmdJissi" << 3 << "" << "" << none << "" << QString();
        QTest::newRow("商店別発注表印刷") << "CmdYotei" << 7 << "FormHachuPrint" << ""
                                      << QStringList{QStringLiteral("業者用（形式１）")} << "印刷実行" << QString();
        QTest::newRow("月次報告書印刷") << "CmdGetuji" << 0 << "FormGetujiPrint" << "" << none << "印　　刷" << QString();
        QTest::newRow("献立カードの登録, card lists")
            << "CmdZuiji" << 1 << "FormSyokuhinPrint" << "印刷"
            << QStringList{QStringLiteral("全ﾍﾟｰｼﾞ"), QStringLiteral("献立カード一覧"), QStringLiteral("ｺｰﾄﾞ順")}
            << "印　　刷" << card;
        QTest::newRow("献立カードの登録, レシピ印刷")
            << "CmdZuiji" << 1 << "FormKondateCard" << "" << none << "レシピ印刷" << QString();
    }
    void closingPreviewBringsPrintScreenBack()
    {
        QFETCH(QString, array);
        QFETCH(int, index);
        QFETCH(QString, screen);
        QFETCH(QString, via);
        QFETCH(QStringList, tick);
        QFETCH(QString, print);
        QFETCH(QString, holds);
        QVERIFY(openScreen(screens::FormMenu));
        auto *menu = qobject_cast<FormMenu *>(loaded(screens::FormMenu));
        QVERIFY(menu);
        PreviewCloser closer;
        menu->buttons(array).at(index)->click();
        if (screen.isEmpty()) {
            // The main menu prints itself: it stays in front.
            QTRY_VERIFY(closer.closed() > 0);
            QTRY_COMPARE(frontScreen(), QString(screens::FormMenu));
            QVERIFY(loaded(screens::FormMenu)->isEnabled());
            return;
        }
        // The screen the button opens: the card editor, when the print
        // screen is opened from it.
        QTRY_VERIFY(loaded(via.isEmpty() ? screen : QString(screens::FormKondateCard)));
        if (screen == screens::FormKondateCard) {
            // A card on show: the first of the first page.
            auto *pages = loaded(screen)->findChild<QListWidget *>(QStringLiteral("ListKondatePage"));
            QVERIFY(pages);
            pages->setCurrentRow(0);
        }
        if (!via.isEmpty()) {
            QPushButton *b = buttonOf(loaded(screens::FormKondateCard), via);
            QVERIFY(b);
            b->click();
            QTRY_VERIFY(loaded(screen));
        }
        QWidget *printScreen = loaded(screen);
        QVERIFY(printScreen);
        QTRY_COMPARE(frontScreen(), screen);
        for (const QString &option : tick) {
            bool found = false;
            for (QAbstractButton *b : printScreen->findChildren<QAbstractButton *>())
                if (b->text() == option) {
                    b->click();
                    found = true;
                }
            QVERIFY2(found, qPrintable(option));
        }
        QPushButton *printButton = buttonOf(printScreen, print);
        QVERIFY(printButton);
        printButton->click();
        QTRY_VERIFY2(closer.closed() > 0, qPrintable(m_boxes.join(QStringLiteral(" / "))));
        QTRY_COMPARE(frontScreen(), screen);
        QTRY_VERIFY(QApplication::activeWindow() == m_top);
        QVERIFY(printScreen->isEnabled());
        if (!holds.isEmpty())
            QVERIFY(loaded(holds) && !loaded(holds)->isEnabled());
        // A click on the screen it holds brings the print screen back.
        if (!holds.isEmpty()) {
            auto *held = qobject_cast<QMdiSubWindow *>(loaded(holds)->parentWidget());
            area()->setActiveSubWindow(held);
            QTRY_COMPARE(frontScreen(), screen);
        }
        QPushButton *close = nullptr;
        for (const QString &caption : {QStringLiteral("閉 じ る"), QStringLiteral("閉じる"), QStringLiteral("メインメニュー")})
            if (!close)
                close = buttonOf(printScreen, caption);
        QVERIFY(close);
        close->click();
        const QString back = holds.isEmpty() ? QString(screens::FormMenu) : holds;
        QTRY_COMPARE(frontScreen(), back);
        QTRY_VERIFY(loaded(back) && loaded(back)->isEnabled());
        QTRY_VERIFY(!loaded(screen));
    }

    // The card editor's 閉じる saves, unloads the editor and shows the main
    // menu: no frame of the editor is left behind.
    void cardEditorClosesWithoutTrace()
    {
        QVERIFY(openScreen(screens::FormKondateCard));
        QWidget *editor = loaded(screens::FormKondateCard);
        QVERIFY(editor);
        auto *pages = editor->findChild<QListWidget *>(QStringLiteral("ListKondatePage"));
        pages->setCurrentRow(0);
        PreviewCloser closer;
        buttonOf(editor, QStringLiteral("レシピ印刷"))->click();
        QTRY_VERIFY(closer.closed() > 0);
        buttonOf(editor, QStringLiteral("閉じる"))->click();
        QTRY_COMPARE(frontScreen(), QString(screens::FormMenu));
        for (QMdiSubWindow *s : area()->subWindowList())
            QVERIFY2(!s->isVisible() || s->widget(), qPrintable(s->windowTitle() + QStringLiteral(" left empty")));
        QTRY_COMPARE(area()->subWindowList().size(), 1);
    }

    // Opened from the main menu on a page without cards (a new database),
    // the card editor waits for the user: nothing asks for 追加 before any
    // field was touched.
    void cardEditorOpensWithoutAGuide()
    {
        QVERIFY(db::exec(QStringLiteral("DELETE FROM 献立カード")));
        QVERIFY(openScreen(screens::FormMenu));
        auto *menu = qobject_cast<FormMenu *>(loaded(screens::FormMenu));
        QVERIFY(menu);
        m_boxes.clear();
        menu->buttons(QStringLiteral("CmdZuiji")).at(1)->click();
        QWidget *editor = loaded(screens::FormKondateCard);
        QVERIFY(editor);
        QTRY_VERIFY(editor->isActiveWindow());
        QVERIFY(postedEventsHandled());
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QStringLiteral(" / "))));
        QCOMPARE(QApplication::focusWidget(), editor->findChild<QListWidget *>(QStringLiteral("ListKondatePage")));
    }

    // The two editors on the desktop they are opened on: the window lies
    // inside the main window's area, so the area never has to scroll to it.
    // Where the area has room for the editor at its page's smallest height
    // (a laptop at 150 %, 1280 x 720 to lay out in, and anything larger)
    // every control shows whole without scrolling; on a smaller one the
    // page scrolls inside the editor and its command row still shows whole.
    void editorsShowWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("row"); // the command row's buttons
        QTest::newRow("menu editor") << QString(screens::FormKondate)
                                     << QStringList{QStringLiteral("CommandEnd"), QStringLiteral("CmdSyokuhinDel")};
        QTest::newRow("card editor") << QString(screens::FormKondateCard)
                                     << QStringList{QStringLiteral("CommandEiyo"), QStringLiteral("CommandResipi"),
                                                    QStringLiteral("CmdPrint"), QStringLiteral("CommandMenu")};
    }
    void editorsShowWhole()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, row);
        QVERIFY(openScreen(name, argsUnder(name)));
        QWidget *editor = loaded(name);
        QVERIFY(editor);
        auto *sub = qobject_cast<QMdiSubWindow *>(editor->parentWidget());
        QVERIFY(sub);
        QTRY_VERIFY_WITH_TIMEOUT(sub->isVisible(), kSoonMs);
        QCoreApplication::sendPostedEvents();
        const QRect areaRect = area()->viewport()->rect();
        const QString where = QStringLiteral("window %1,%2 %3x%4 in the area's %5x%6")
                                  .arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())
                                  .arg(areaRect.width()).arg(areaRect.height());
        QVERIFY2(areaRect.contains(sub->geometry()), qPrintable(where));
        // The main window's frame is the window manager's to place, on X.
        QTRY_VERIFY2_WITH_TIMEOUT(m_top->screen()->availableGeometry().contains(m_top->frameGeometry()),
                                  qPrintable(where), kSoonMs);

        // The part of a control that shows: its rectangle clipped by each
        // parent's up to the editor (a scrolled page's by its viewport).
        auto shown = [editor](const QWidget *w) {
            QRect r = w->rect();
            for (const QWidget *p = w; p != editor; p = p->parentWidget()) {
                r.translate(p->pos());
                r &= p->parentWidget()->rect();
            }
            return r;
        };
        auto whole = [&](const QWidget *w) { return shown(w).size() == w->size(); };
        for (const QString &button : row) {
            auto *b = editor->findChild<QPushButton *>(button);
            QVERIFY2(b && b->isVisible(), qPrintable(button));
            QVERIFY2(whole(b), qPrintable(QStringLiteral("%1 cut (%2)").arg(button, where)));
        }

        // Room for the page's smallest height under the window's title bar.
        auto *page = editor->findChild<QScrollArea *>(QStringLiteral("ScreenPage"));
        QVERIFY(page);
        const int smallest = page->widget()->minimumHeight() + editor->height() - page->height()
                             + sub->contentsMargins().top() + sub->contentsMargins().bottom();
        const bool room = areaRect.height() >= smallest
                          && areaRect.width() >= page->widget()->minimumWidth() + sub->contentsMargins().left()
                                                     + sub->contentsMargins().right();
        const QSize screen = m_top->screen()->size();
        if (screen.width() >= 1280 && screen.height() >= 720)
            QVERIFY2(room, qPrintable(QStringLiteral("no room for the page at %1x%2: ").arg(screen.width()).arg(screen.height())
                                      + where));
        if (!room) {
            QVERIFY2(page->verticalScrollBar()->isVisible() || page->horizontalScrollBar()->isVisible(),
                     qPrintable(where));
            return;
        }
        QStringList cut;
        for (QWidget *w : editor->findChildren<QWidget *>()) {
            if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus || qobject_cast<QScrollBar *>(w))
                continue;
            // A list's own rows and cells scroll in it.
            bool inAList = false;
            for (QWidget *p = w->parentWidget(); p && p != page->widget(); p = p->parentWidget())
                inAList = inAList || qobject_cast<QAbstractScrollArea *>(p);
            if (!inAList && !whole(w))
                cut << nameOf(w);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(where + QStringLiteral(": ") + cut.join(u' ')));
    }

    // A line of a message stays one line in the box, the last characters
    // too; a longer line than the box can take wraps.
    void messageLinesStayWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("short, two lines") << QStringLiteral("予定献立の登録を行います．\n\rよろしいですか？") << QStringLiteral("テスト");
        // An underscore on the last line, at the very foot of the text.
        QTest::newRow("underscore on the last line") << QStringLiteral("PDFファイルを保存しました．\r/home/eiyo/p_ichiran.pdf") << QStringLiteral("テスト");
        QTest::newRow("one long line")
            << QStringLiteral("〔追加〕の場合は献立追加、〔修正〕の場合は修正する献立を表示させてください．") << QStringLiteral("テスト");
        QTest::newRow("long line and a short one")
            << QStringLiteral("食種の削除に失敗しました。データベースから削除指定された食種がみつかりませんでした。\r続行します。") << QStringLiteral("テスト");
        QTest::newRow("longer than a box")
            << QStringLiteral("食品群表示中にエラーが発生しました。次の食品群は分類が登録されていないため表示できません。"
                              "「食品群1」(群コード 10)、「食品群2」(群コード 20)、「食品群3」(群コード 30)") << QStringLiteral("テスト");
        // A short message under the caption of its screen: the title bar
        // shows the caption whole.
        QTest::newRow("long title") << QStringLiteral("完了しました。") << QStringLiteral("献立のファイル出力");
    }
    void messageLinesStayWhole()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        setMessageHook({}); // the real box
        QStringList problems;
        int boxes = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++boxes;
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            const QFontMetrics fm(label->font());
            const int limit = messageLineLimit(box->screen());
            for (const QString &line : label->text().split(QLatin1Char('\n'))) {
                const int width = fm.horizontalAdvance(line);
                if (width <= limit && width > label->contentsRect().width())
                    problems << QStringLiteral("\"%1\" (%2 wide) wraps in %3").arg(line).arg(width).arg(label->contentsRect().width());
            }
            if (label->heightForWidth(label->width()) > label->height())
                problems << QStringLiteral("text cut at the foot");
            // The title bar's icon and three buttons take about 100 pixels.
            QFont bold = box->font();
            bold.setBold(true);
            const int titleNeeds = QFontMetrics(bold).horizontalAdvance(title) + 100;
            if (box->width() < titleNeeds)
                problems << QStringLiteral("box %1 wide, its title needs %2").arg(box->width()).arg(titleNeeds);
            FitCheck check(QStringLiteral("box"));
            check.window(box);
            problems << check.problems();
            box->done(QMessageBox::Ok);
        });
        watch.start(20);
        MsgCritical(text, title);
        QCOMPARE(boxes, 1);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // An error box of a builder never sits on "please wait": the busy
    // window steps aside while the box is up and comes back after it.
    void boxesStepOverTheBusyWindow()
    {
        bool busyShownWithBox = true;
        setMessageHook([&](const MessageRequest &) {
            busyShownWithBox = formAbout::isLoaded() && formAbout::instance()->isVisible();
            return QMessageBox::Ok;
        });
        KeisanMsgShow();
        QVERIFY(formAbout::instance()->isVisible());
        MsgCritical(QStringLiteral("印刷するデータがありません．"), QStringLiteral("印刷"));
        QVERIFY(!busyShownWithBox);
        QVERIFY(formAbout::instance()->isVisible());
        formAbout::unload();
        MsgCritical(QStringLiteral("印刷するデータがありません．"), QStringLiteral("印刷"));
        QVERIFY(!formAbout::isLoaded());
    }
};

int main(int argc, char *argv[])
{
    // A screen the size of the kitchen office's (the offscreen platform's own
    // is 800 x 600): 1280 x 1024, or the size ZENBAKO_TEST_SCREEN gives
    // ("1280x800", the office laptop's; CTest runs both).
    QTemporaryDir configDir;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        QSize size(1280, 1024);
        const QList<QByteArray> given = qgetenv("ZENBAKO_TEST_SCREEN").split('x');
        if (given.size() == 2 && given[0].toInt() > 0 && given[1].toInt() > 0)
            size = QSize(given[0].toInt(), given[1].toInt());
        const QString config = configDir.filePath(QStringLiteral("screen.json"));
        QFile f(config);
        if (f.open(QIODevice::WriteOnly))
            f.write(QStringLiteral(R"({"screens": [{"name": "kitchen", "x": 0, "y": 0, "width": %1, "height": %2,
                        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                        .arg(size.width())
                        .arg(size.height())
                        .toUtf8());
        f.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZenbakoMain"));
    QApplication::setApplicationName(QStringLiteral("ZenbakoMain"));
    installDesktopHabits(&app);
    installStrictMessageHook();
    installStrictFileDialogHook();
    useProgramFolder();
    TestMainWindow tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_mainwindow.moc"
