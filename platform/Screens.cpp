/*
 * Holds two process-wide states in function-local statics: a map from screen name to opener, and a
 * guarded pointer to the main MDI area. openScreen runs the opener found for a name.
 * showChildScreen places a widget in the MDI area when one is set, or shows it as a top-level
 * window otherwise.
 */
#include "platform/Screens.h"

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace {
QHash<QString, ScreenOpener> &registry()
{
    static QHash<QString, ScreenOpener> r;
    return r;
}
// QPointer becomes null once the MDI area is destroyed, so later screens fall back to top-level
// windows.
QPointer<QMdiArea> &mdi()
{
    static QPointer<QMdiArea> a;
    return a;
}
} // namespace

void registerScreen(const QString &name, ScreenOpener opener)
{
    // Registering a name that is already present replaces its opener.
    registry().insert(name, std::move(opener));
}

bool isScreenRegistered(const QString &name)
{
    return registry().contains(name);
}

bool openScreen(const QString &name, const QVariantList &args)
{
    auto it = registry().constFind(name);
    if (it == registry().constEnd())
        return false;
    (*it)(args);
    return true;
}

QMdiArea *mainMdiArea()
{
    return mdi();
}

void setMainMdiArea(QMdiArea *area)
{
    mdi() = area;
}

QWidget *showChildScreen(QWidget *screen)
{
    if (QMdiArea *area = mdi()) {
        QMdiSubWindow *sub = area->addSubWindow(screen);
        // Both the sub-window and the screen are deleted when closed, so neither lingers after the
        // user closes it.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        return screen;
    }
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->show();
    return screen;
}
