/*
 * Sets up, once per QApplication, three application-wide behaviours: an application event filter
 * that turns Enter on a focused push button into a single click, a proxy style that makes
 * item-view rows kRowSpacing pixels taller, and Qt's Japanese translator. Each installer marks the
 * application with its own dynamic property and returns at once when the mark is already set, so
 * repeated calls add nothing twice. installDesktopHabits runs all three, and its result reflects
 * only the translation step.
 */
#include "platform/DesktopHabits.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QPushButton>
#include <QTranslator>

namespace {

bool isEnter(const QKeyEvent *k)
{
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        return false;
    // Masking off the keypad modifier lets keypad Enter count; any other modifier such as
    // Ctrl+Return means it is not Enter here.
    return (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Sees every key press before its receiver: Enter on the focused push button
// clicks it and goes no further, so a dialog's own Enter handling (which
// presses an auto-default button too) cannot press it a second time.
class EnterPressesButtons : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        // The filter sits on the application, so it sees events for every object; only a push
        // button holding focus is acted on.
        if (!button || !button->hasFocus())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isEnter(key))
            return false;
        // Auto-repeats and disabled or hidden buttons click nothing, yet the press is still
        // consumed below, so holding Enter clicks once.
        if (!key->isAutoRepeat() && button->isEnabled() && button->isVisible())
            button->click();
        return true;
    }
};

// Item rows: the style's size of an item and kRowSpacing more.
class RowSpacingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        // Only item-view items grow; every other content keeps the base style's size.
        if (type == CT_ItemViewItem)
            s.rheight() += kRowSpacing;
        return s;
    }
};

} // namespace

void installRowSpacing(QApplication *app)
{
    static const char *const kInstalled = "zenbakoRowSpacing";
    if (app->property(kInstalled).toBool())
        return;
    app->setProperty(kInstalled, true);
    // The proxy wraps a fresh style created from the current style's name.
    QApplication::setStyle(new RowSpacingStyle(QApplication::style()->name()));
}

void installEnterPressesButtons(QApplication *app)
{
    static const char *const kInstalled = "zenbakoEnterPressesButtons";
    if (app->property(kInstalled).toBool())
        return;
    app->setProperty(kInstalled, true);
    app->installEventFilter(new EnterPressesButtons(app));
}

QString qtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool loadQtJapaneseTranslations(QApplication *app, QString *why)
{
    static const char *const kLoaded = "zenbakoQtJapanese";
    if (app->property(kLoaded).toBool())
        return true;
    const QString folder = qtTranslationsFolder();
    auto *translator = new QTranslator(app);
    // On failure the translator is deleted and the mark stays unset, so a later call tries again.
    if (!translator->load(kQtJapaneseTranslation, folder)) {
        delete translator;
        if (why)
            *why = QStringLiteral("%1/%2.qm is missing or unreadable").arg(folder, kQtJapaneseTranslation);
        return false;
    }
    QApplication::installTranslator(translator);
    app->setProperty(kLoaded, true);
    return true;
}

bool installDesktopHabits(QApplication *app, QString *why)
{
    installEnterPressesButtons(app);
    installRowSpacing(app);
    // The translation step runs last, so a missing file cannot keep the first two habits from
    // being installed.
    return loadQtJapaneseTranslations(app, why);
}
