#include "ui/Screens.h"

#include "ui/BusyWindow.h"
#include "ui/LongWork.h"
#include "ui/ScreenPage.h"
#include "ui/WinLib.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {
QHash<QString, ScreenOpener> &registry()
{
    static QHash<QString, ScreenOpener> r;
    return r;
}
QHash<QString, ScreenProcedure> &procedures()
{
    static QHash<QString, ScreenProcedure> p;
    return p;
}
QPointer<QMdiArea> &mdi()
{
    static QPointer<QMdiArea> a;
    return a;
}
std::function<void(const QString &)> &requestObserver()
{
    static std::function<void(const QString &)> o;
    return o;
}
void noteRequest(const QString &name)
{
    if (requestObserver())
        requestObserver()(name);
}
int &pointerValue()
{
    static int p = 0;
    return p;
}
bool &endingFlag()
{
    static bool ending = false;
    return ending;
}

// A screen that closes itself (close() from its own button) takes its
// sub-window with it, as unloadScreen() would: no empty frame stays behind.
// The check waits for the close to be over, so a refused close keeps both.
// While long work runs (ui/LongWork.h) the close does nothing: the work's
// handler may be the screen's own, still on the stack.
//
// Every press on the sub-window's title bar acts on the button under the
// pointer. The sub-window itself presses the button it last saw the pointer
// move over, and forgets it whenever a box comes up (Qt takes the pointer
// from a window a modal box blocks): after a close the screen refused with
// a question, answered from the keyboard, the next click on the × without
// a move in between would press nothing. The press is preceded by the move
// to where it is.
class ClosesWithScreen : public QObject {
public:
    ClosesWithScreen(QMdiSubWindow *sub, QWidget *screen) : QObject(sub), m_sub(sub), m_screen(screen)
    {
        screen->installEventFilter(this);
        sub->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_sub) {
            if (event->type() == QEvent::MouseButtonPress) {
                const auto *press = static_cast<QMouseEvent *>(event);
                QMouseEvent move(QEvent::MouseMove, press->position(), press->scenePosition(), press->globalPosition(),
                                 Qt::NoButton, Qt::NoButton, press->modifiers(), press->pointingDevice());
                QCoreApplication::sendEvent(m_sub, &move);
            }
            return false;
        }
        if (event->type() == QEvent::Close && LongWork::running()) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::Close)
            QTimer::singleShot(0, this, [this] {
                if (m_sub->isVisible() && (!m_screen || m_screen->isHidden())) {
                    m_sub->hide();
                    m_sub->deleteLater();
                }
            });
        return false;
    }

private:
    QMdiSubWindow *m_sub;
    QPointer<QWidget> m_screen;
};

// The size a screen was built at: the size it gave itself (setFixedSize or
// resize), never below what its own layout needs. Invalid when it gave none:
// its layout's size hint decides.
QSize designedSize(const QWidget *screen)
{
    // setFixedSize() does not count as a resize: its minimum tells.
    if (!screen->testAttribute(Qt::WA_Resized) && screen->minimumSize().isEmpty())
        return {};
    return screen->size().expandedTo(screen->minimumSizeHint());
}

// The foot of a screen's lowest control, hidden ones left out (also before
// the screen is first shown).
int lowestControl(const QWidget *screen)
{
    int bottom = 0;
    for (const QWidget *w : screen->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow() && w->isVisibleTo(screen))
            bottom = std::max(bottom, w->geometry().bottom() + 1);
    return bottom;
}

// Sizes a sub-window so that its screen gets its designed size whole. A
// screen placed without a layout has no size hint, so the sub-window's own
// adjustSize() would shrink it to its title bar.
void fitSubWindow(QMdiSubWindow *sub, const QSize &designed)
{
    if (!designed.isValid()) {
        sub->adjustSize();
        return;
    }
    // The sub-window keeps its title bar and frame in its contents margins.
    const QMargins frame = sub->contentsMargins();
    QSize size = designed.grownBy(frame);
    QMdiArea *area = sub->mdiArea();
    // A screen whose page scrolls (ui/ScreenPage.h) is no taller and
    // no wider than the area: its page scrolls and its command row shows.
    if (area && ScreenPage::of(sub->widget())) {
        sub->resize(size.boundedTo(area->viewport()->size()).expandedTo(sub->minimumSizeHint()));
        return;
    }
    // A frame taller than the area (a screen of 768 lines) would end below
    // it: the screen gives up the empty band under its lowest control, as
    // far as the area needs, so that its frame shows whole.
    constexpr int kFootMargin = 8;
    if (area && sub->widget() && size.height() > area->viewport()->height()) {
        const int needed = lowestControl(sub->widget()) + kFootMargin + frame.top() + frame.bottom();
        size.setHeight(std::max({area->viewport()->height(), needed, sub->minimumSizeHint().height()}));
    }
    sub->resize(size);
}

// Stands in for a screen that is not written yet: names it and, when closed,
// goes back to the screen that opened it.
class PlaceholderScreen : public QWidget {
public:
    PlaceholderScreen(const QString &name, const QString &returnTo)
        : m_returnTo(returnTo)
    {
        setObjectName(QStringLiteral("Placeholder:") + name);
        setWindowTitle(name);
        auto *label = new QLabel(
            QStringLiteral("「%1」の画面は準備中です．").arg(name), this);
        label->setObjectName(QStringLiteral("LabelName"));
        label->setAlignment(Qt::AlignCenter);
        auto *close = new QPushButton(QStringLiteral("閉じる"), this);
        close->setObjectName(QStringLiteral("CmdClose"));
        connect(close, &QPushButton::clicked, this, [this] { unloadScreen(this); });
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(close);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(label);
        layout->addLayout(buttons);
        setMinimumSize(360, 120);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        QWidget::closeEvent(event);
        if (!m_returnTo.isEmpty()) {
            const QString back = std::exchange(m_returnTo, QString());
            openScreen(back);
        }
    }

private:
    QString m_returnTo;
};
} // namespace

void registerScreen(const QString &name, ScreenOpener opener)
{
    if (!opener) {
        registry().remove(name);
        return;
    }
    registry().insert(name, std::move(opener));
}

bool isScreenRegistered(const QString &name)
{
    return registry().contains(name);
}

bool openScreen(const QString &name, const QVariantList &args)
{
    noteRequest(name);
    auto it = registry().constFind(name);
    if (it == registry().constEnd())
        return false;
    // A screen closed for the program's end goes back to no menu.
    if (programEnding())
        return true;
    // A copy: the opener may register screens itself.
    const ScreenOpener opener = *it;
    opener(args);
    return true;
}

bool openScreenOrPlaceholder(const QString &name, const QVariantList &args, const QString &returnTo)
{
    if (openScreen(name, args))
        return true;
    showPlaceholderScreen(name, returnTo);
    return false;
}

QWidget *showPlaceholderScreen(const QString &name, const QString &returnTo)
{
    QWidget *w = showChildScreen(new PlaceholderScreen(name, returnTo));
    CenterForm(w);
    return w;
}

void registerProcedure(const QString &name, ScreenProcedure procedure)
{
    if (!procedure) {
        procedures().remove(name);
        return;
    }
    procedures().insert(name, std::move(procedure));
}

bool isProcedureRegistered(const QString &name)
{
    noteRequest(name);
    return procedures().contains(name);
}

QVariant callProcedure(const QString &name, const QVariantList &args, bool *found)
{
    noteRequest(name);
    auto it = procedures().constFind(name);
    if (found)
        *found = it != procedures().constEnd();
    if (it == procedures().constEnd())
        return {};
    const ScreenProcedure procedure = *it;
    return procedure(args);
}

void setProgramEnding(bool ending)
{
    endingFlag() = ending;
}

bool programEnding()
{
    return endingFlag();
}

QStringList registeredScreenNames()
{
    QStringList names = registry().keys();
    names.sort();
    return names;
}

QStringList registeredProcedureNames()
{
    QStringList names = procedures().keys();
    names.sort();
    return names;
}

void setRegistryRequestObserver(std::function<void(const QString &name)> observer)
{
    requestObserver() = std::move(observer);
}

QList<QWidget *> loadedScreens(const QString &name)
{
    QList<QWidget *> out;
    const QByteArray cls = name.toUtf8();
    const auto all = QApplication::allWidgets();
    for (QWidget *w : all) {
        // A screen that was closed waits for its deferred deletion: the
        // close took its delete-on-close flag away.
        if (w->property("zenbakoScreen").toBool() && !w->testAttribute(Qt::WA_DeleteOnClose))
            continue;
        if (w->objectName() == name || w->inherits(cls.constData()))
            out << w;
    }
    return out;
}

bool isScreenLoaded(const QString &name)
{
    return !loadedScreens(name).isEmpty();
}

bool raiseLoadedScreen(const QString &name)
{
    const QList<QWidget *> loaded = loadedScreens(name);
    if (loaded.isEmpty())
        return false;
    QWidget *w = loaded.first();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        sub->showNormal();
        sub->raise();
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        w->show();
        w->raise();
    }
    return true;
}

QMdiArea *mainMdiArea()
{
    return mdi();
}

namespace {
bool isBusyWindow(const QMdiSubWindow *sub)
{
    return qobject_cast<const formAbout *>(sub->widget()) != nullptr;
}

// The sub-windows from the one active last back to the first, shown ones only.
QList<QMdiSubWindow *> recentSubWindows(QMdiArea *area)
{
    QList<QMdiSubWindow *> out;
    const QList<QMdiSubWindow *> history = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.crbegin(); it != history.crend(); ++it)
        if ((*it)->isVisible() && (*it)->widget())
            out << *it;
    return out;
}

// A disabled screen made active hands the front to the screen that holds it.
void passOnFromDisabled(QMdiArea *area, QMdiSubWindow *sub)
{
    if (!sub || !sub->widget() || sub->widget()->isEnabled())
        return;
    for (QMdiSubWindow *other : recentSubWindows(area)) {
        if (other != sub && other->widget()->isEnabled()) {
            other->raise();
            area->setActiveSubWindow(other);
            return;
        }
    }
}
} // namespace

void setMainMdiArea(QMdiArea *area)
{
    static QMetaObject::Connection activation;
    QObject::disconnect(activation);
    mdi() = area;
    if (!area)
        return;
    area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // A screen larger than the area (a small display, a taskbar) is placed at
    // its top left edge by CenterForm; scroll bars reach the rest of it.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Queued: the area finishes the activation it is in before another.
    activation = QObject::connect(area, &QMdiArea::subWindowActivated, area, [area](QMdiSubWindow *sub) {
        QPointer<QMdiSubWindow> held(sub);
        QTimer::singleShot(0, area, [area, held] { passOnFromDisabled(area, held); });
    });
}

QWidget *currentScreen()
{
    QWidget *active = QApplication::activeWindow();
    QMdiArea *area = mdi();
    if (area && (!active || active == area->window())) {
        for (QMdiSubWindow *sub : recentSubWindows(area))
            if (!isBusyWindow(sub))
                return sub->widget();
        return nullptr;
    }
    return active;
}

void bringScreenBack(QWidget *screen)
{
    if (!screen)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget())) {
        sub->raise();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else {
        screen->raise();
    }
    screen->window()->activateWindow();
}

namespace {

// A screen gives its first focus as it is built, before it is on screen (or
// while its sub-window is hidden for a change of its frame). Qt tells the
// accessibility bus of a focus only as it is given, and of a widget not on
// screen no screen reader takes it: the reader would go on naming what had
// the focus before (the tab bar in front of a grid). Once the screen is on
// screen, the focus it holds is told again: the control, or a grid's
// current cell.
void tellFirstFocus(QWidget *screen)
{
    QWidget *first = screen->focusWidget();
    if (!QAccessible::isActive() || !first || !first->hasFocus() || !first->isVisible())
        return;
    QAccessibleEvent told(first, QAccessible::Focus);
    if (auto *view = qobject_cast<QAbstractItemView *>(first); view && view->currentIndex().isValid()) {
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(view);
        QAccessibleTableInterface *table = grid ? grid->tableInterface() : nullptr;
        const QModelIndex current = view->currentIndex();
        if (QAccessibleInterface *cell = table ? table->cellAt(current.row(), current.column()) : nullptr)
            told.setChild(grid->indexOfChild(cell));
    }
    QAccessible::updateAccessibility(&told);
}

QWidget *showUntold(QWidget *screen)
{
    screen->setProperty("zenbakoScreen", true);
    if (QMdiArea *area = mdi()) {
        const QSize designed = designedSize(screen);
        QMdiSubWindow *sub = area->addSubWindow(screen);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(screen->windowIcon());
        new ClosesWithScreen(sub, screen);
        if (designed.isValid())
            fitSubWindow(sub, designed);
        sub->show();
        return screen;
    }
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->show();
    return screen;
}

} // namespace

QWidget *showChildScreen(QWidget *screen)
{
    showUntold(screen);
    tellFirstFocus(screen);
    return screen;
}

void unloadScreen(QWidget *screen)
{
    if (!screen)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget())) {
        sub->close();
        return;
    }
    screen->close();
}

void setMainMousePointer(int pointer)
{
    pointerValue() = pointer;
    QMdiArea *area = mdi();
    if (!area)
        return;
    QWidget *main = area->window();
    if (pointer == 11)
        main->setCursor(Qt::WaitCursor);
    else
        main->unsetCursor();
}

int mainMousePointer()
{
    return pointerValue();
}

QWidget *showFixedChildScreen(QWidget *screen)
{
    const QSize designed = designedSize(screen);
    showUntold(screen);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget())) {
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        fitSubWindow(sub, designed);
        sub->show();
    }
    CenterForm(screen);
    tellFirstFocus(screen);
    return screen;
}
