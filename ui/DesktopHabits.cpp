#include "ui/DesktopHabits.h"

#include "ime/ImePace.h"
#include "ui/CellEditing.h"
#include "ui/InputGate.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QPushButton>
#include <QTranslator>

#include <algorithm>
#include <cmath>

namespace {

bool isEnter(const QKeyEvent *k)
{
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        return false;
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
        if (!button || !button->hasFocus())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isEnter(key))
            return false;
        if (!key->isAutoRepeat() && button->isEnabled() && button->isVisible())
            button->click();
        return true;
    }
};

// Gives every label the ink margins of its font when it is first shown and
// whenever its font changes; the margins its screen set stay under them.
class LabelInk : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Polish && event->type() != QEvent::FontChange)
            return false;
        auto *label = qobject_cast<QLabel *>(watched);
        // A picture is not text: its place stays as its screen made it.
        if (!label || label->hasScaledContents() || !label->pixmap().isNull())
            return false;
        static const char *const kAdded = "zenbakoLabelInk";
        const QMargins added = label->property(kAdded).value<QMargins>();
        const QMargins ink = labelInkMargins(label->font());
        if (ink != added) {
            label->setContentsMargins(label->contentsMargins() - added + ink);
            label->setProperty(kAdded, QVariant::fromValue(ink));
        }
        return false;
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
    QApplication::setStyle(new RowSpacingStyle(QApplication::style()->name()));
}

QMargins labelInkMargins(const QFont &font)
{
    static QHash<QString, QMargins> known;
    const QString key = font.key();
    if (const auto it = known.constFind(key); it != known.constEnd())
        return *it;
    // The tallest and the deepest characters of the program's texts.
    const QFontMetricsF fm(font);
    const QRectF ink = fm.tightBoundingRect(QStringLiteral("プポ|([食種])_gjpqy"));
    const int top = std::max(0, int(std::ceil(-ink.top() - fm.ascent())));
    const int bottom = std::max(0, int(std::ceil(ink.bottom() - fm.descent())));
    const QMargins m(0, top, 0, bottom);
    known.insert(key, m);
    return m;
}

void installLabelInk(QApplication *app)
{
    static const char *const kInstalled = "zenbakoLabelInk";
    if (app->property(kInstalled).toBool())
        return;
    app->setProperty(kInstalled, true);
    app->installEventFilter(new LabelInk(app));
}

void installEnterPressesButtons(QApplication *app)
{
    static const char *const kInstalled = "zenbakoEnterPressesButtons";
    if (app->property(kInstalled).toBool())
        return;
    app->setProperty(kInstalled, true);
    app->installEventFilter(new EnterPressesButtons(app));
}

QFont screenFont()
{
    QFont font(QStringLiteral("BIZ UDPGothic"), 10);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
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
    installLabelInk(app);
    celledit::installCloseWatch();
    // Last, so that it sees every input before the habits above.
    inputgate::install();
    // After the gate: the window system's keys reach the input method's
    // order first, then the gate, which keeps the ones for a window that
    // opens or closes (a native event filter installed later sees events
    // first).
    imepace::install();
    return loadQtJapaneseTranslations(app, why);
}
