#include "ui/ImeSwitch.h"

#include "ime/ImeBus.h"
#include "ime/ImeLayer.h"
#include "ui/WinLib.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QVariant>
#include <QWidget>

#include <dlfcn.h>

#include <utility>

namespace {

// Properties that keep the state of a form that the library switched.
constexpr const char *kOpenProperty = "zenbakoImeOpen";
constexpr const char *kModeProperty = "zenbakoImeMode";
// Set on a grid whose cell editors take the focus as a composition that
// opened one is committed (EditorTakesTheCommit).
constexpr const char *kCommitFocusProperty = "zenbakoImeCommitFocus";
// Set on a box that takes no composed text (refuseComposedText).
constexpr const char *kRefusesProperty = "zenbakoImeRefuses";

constexpr Qt::InputMethodHints kCodeHints = Qt::ImhLatinOnly | Qt::ImhPreferNumbers;

struct Binding {
    void *handle = nullptr;
    kanapad::Functions functions;
    bool failed = false;
};

Binding &binding()
{
    static Binding b;
    return b;
}

void applyState(QWidget *editor, bool open)
{
    if (!editor)
        return;
    editor->setAttribute(Qt::WA_InputMethodEnabled, open);
    Qt::InputMethodHints hints = editor->inputMethodHints();
    if (open)
        hints &= ~kCodeHints;
    else
        hints |= kCodeHints;
    editor->setInputMethodHints(hints);
}

// The form's focused widget and, for a grid, its open cell editor.
void applyToFocus(QWidget *form, bool open)
{
    QWidget *focus = form->focusWidget();
    if (!focus)
        return;
    applyState(focus, open);
    if (auto *view = qobject_cast<QAbstractItemView *>(focus)) {
        const QModelIndex current = view->currentIndex();
        if (current.isValid())
            applyState(view->indexWidget(current), open);
    }
}

bool holdsFocus(const QWidget *form)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == form || form->isAncestorOf(focus));
}

// The running input method follows the state of the form that holds the focus.
void switchRunningInputMethod(const QWidget *form)
{
    imebus::request(form->property(kOpenProperty).toBool(), form->property(kModeProperty).toInt());
}

// A name cell closed as the user starts typing kana is opened by Qt for the
// composition, the grid keeping the focus until it is committed; with the
// commit the cell's editor takes the focus. Qt asks the input method to
// commit as the focus leaves a widget that takes one (the grid), and ibus
// answers that by resetting the composition under way: when the key that
// committed (a letter after a conversion) also began the next word, that
// word's first kana was thrown away ("misosiru Space tamago" in 献立リスト's
// closed 献立名 kept みそ汁あまご). The editor takes the focus here, before
// the grid hands it the commit, as a popup gives the focus back (Qt asks
// the input method nothing then, and the program's screens take it for no
// move of the user's); Qt's own handing over then finds the focus where it
// puts it. fcitx5's front end resets the composition as the focus object
// changes, however it changes: there the kana is still lost
// (docs/input-method.md).
class EditorTakesTheCommit : public QObject {
public:
    explicit EditorTakesTheCommit(QAbstractItemView *grid) : QObject(grid), m_grid(grid)
    {
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::InputMethod || !m_grid->hasFocus()
            || static_cast<QInputMethodEvent *>(event)->commitString().isEmpty())
            return false;
        QWidget *editor = m_grid->indexWidget(m_grid->currentIndex());
        if (editor && editor->isVisible() && !editor->hasFocus() && editor->focusPolicy() != Qt::NoFocus)
            editor->setFocus(Qt::PopupFocusReason);
        return false;
    }

private:
    QAbstractItemView *m_grid;
};

// A widget that gets the focus inside a switched form (up to its window)
// takes the form's state, and so does the running input method as the
// focus comes into the form (a return to it from another window). Within
// the form (a cell editor opening on the composition that opened it, the
// grid again as it closes) the input method has the form's state already,
// every change of it asked as the form makes it (IME_SETOPEN): asked again
// it would throw away the composition under way (ibus's engines reset it
// on every change of mode, even to the mode they are in).
void onFocusChanged(QWidget *old, QWidget *now)
{
    if (auto *grid = qobject_cast<QAbstractItemView *>(now); grid && !grid->property(kCommitFocusProperty).toBool()) {
        grid->setProperty(kCommitFocusProperty, true);
        new EditorTakesTheCommit(grid);
    }
    for (QWidget *w = now; w; w = w->parentWidget()) {
        const QVariant open = w->property(kOpenProperty);
        if (open.isValid()) {
            applyState(now, open.toBool());
            if (!old || (old != w && !w->isAncestorOf(old)))
                switchRunningInputMethod(w);
            return;
        }
        if (w->isWindow())
            return;
    }
}

// Keeps the input method out of a box for numbers, or out of a grid and its
// cell editor while the current cell is a number cell (refuseComposedText):
// asked, the widget says it takes no input method, and the composed text
// still sent to it is dropped.
class ComposedTextFilter : public QObject {
public:
    ComposedTextFilter(QObject *parent, std::function<bool()> refuses) : QObject(parent), m_refuses(std::move(refuses))
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::InputMethodQuery: {
            if (!m_refuses())
                return false;
            // The widget answers first; it then says it takes no input method.
            watched->event(event);
            auto *query = static_cast<QInputMethodQueryEvent *>(event);
            if (query->queries() & Qt::ImEnabled)
                query->setValue(Qt::ImEnabled, false);
            return true;
        }
        case QEvent::InputMethod: {
            const auto *im = static_cast<QInputMethodEvent *>(event);
            if (!m_refuses())
                return false;
            // Only an input method that goes on composing where none is
            // taken sends any: what it commits is not lost unheard.
            if (!im->commitString().isEmpty()) {
                QApplication::beep();
                return true;
            }
            return !im->preeditString().isEmpty() || im->replacementLength() != 0;
        }
        default:
            return false;
        }
    }

private:
    std::function<bool()> m_refuses;
};

// A grid's number cells (refuseComposedText): the grid and every cell
// editor that opens in it refuse while the current cell is one, and the
// input method learns it as the current cell moves.
class NumberCells : public QObject {
public:
    NumberCells(QAbstractItemView *grid, std::function<bool(const QModelIndex &)> numberCell)
        : QObject(grid), m_grid(grid), m_numberCell(std::move(numberCell))
    {
        m_refuses = new ComposedTextFilter(this, [this] { return refuses(); });
        grid->installEventFilter(m_refuses);
        // The cell editors are the viewport's children.
        grid->viewport()->installEventFilter(this);
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
            QWidget *focus = QApplication::focusWidget();
            if (focus && (focus == m_grid || m_grid->isAncestorOf(focus)))
                QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(m_refuses);
        }
        return false;
    }

private:
    bool refuses() const { return m_numberCell(m_grid->currentIndex()); }

    QAbstractItemView *m_grid;
    std::function<bool(const QModelIndex &)> m_numberCell;
    ComposedTextFilter *m_refuses = nullptr;
};

int32_t programMessageHandler(ImeWindow window, const ImeMessage *message)
{
    auto *form = static_cast<QWidget *>(window);
    if (!form || !message)
        return 0;
    switch (message->function) {
    case IME_SETCONVERSIONMODE:
        form->setProperty(kModeProperty, message->wParam);
        return 1;
    case IME_SETOPEN: {
        const bool open = message->wParam != 0;
        form->setProperty(kOpenProperty, open);
        applyToFocus(form, open);
        if (holdsFocus(form))
            switchRunningInputMethod(form);
        return 1;
    }
    default:
        return 0;
    }
}

void installHandler()
{
    static bool connected = false;
    ImeLayerSetHandler(programMessageHandler);
    if (!connected && qApp) {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, onFocusChanged);
        connected = true;
    }
}

} // namespace

namespace kanapad {

namespace {

QString &libraryFolderForTesting()
{
    static QString folder;
    return folder;
}

} // namespace

QString libraryPath()
{
    const QString &given = libraryFolderForTesting();
    const QString folder = given.isEmpty() ? QCoreApplication::applicationDirPath() : given;
    return QDir(folder).filePath(QString::fromLatin1(kFileName));
}

void setLibraryFolderForTesting(const QString &folder)
{
    libraryFolderForTesting() = folder;
}

const Functions *bind()
{
    Binding &b = binding();
    if (b.handle)
        return &b.functions;
    if (b.failed)
        return nullptr;

    const QString path = libraryPath();
    QString error;
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle) {
        Functions f;
        f.ImeOpen = reinterpret_cast<ImeOpenFunction>(dlsym(handle, "ImeOpen"));
        f.ImeClose = reinterpret_cast<ImeCloseFunction>(dlsym(handle, "ImeClose"));
        if (f.ImeOpen && f.ImeClose) {
            installHandler();
            b.handle = handle;
            b.functions = f;
            return &b.functions;
        }
        error = QStringLiteral("ImeOpen / ImeClose がありません。");
        dlclose(handle);
    } else {
        error = QString::fromLocal8Bit(dlerror());
    }
    b.failed = true;
    if (!error.contains(path))
        error = path + QLatin1Char('\n') + error;
    MsgCritical(QStringLiteral("入力モード切替ライブラリを読み込めません。\n"
                               "日本語入力の自動切替は行いません。\n\n%1")
                    .arg(error));
    return nullptr;
}

void unbind()
{
    Binding &b = binding();
    if (b.handle)
        dlclose(b.handle);
    b = Binding();
}

bool isImeOpen(const QWidget *editor)
{
    return editor && editor->testAttribute(Qt::WA_InputMethodEnabled)
           && !(editor->inputMethodHints() & kCodeHints);
}

} // namespace kanapad

void ImeOn(QWidget *form, int mode)
{
    if (!form)
        return;
    if (const kanapad::Functions *f = kanapad::bind())
        f->ImeOpen(form, mode);
}

void refuseComposedText(QWidget *box)
{
    if (!box || box->property(kRefusesProperty).toBool())
        return;
    box->setProperty(kRefusesProperty, true);
    box->installEventFilter(new ComposedTextFilter(box, [] { return true; }));
    if (box->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void refuseComposedText(QAbstractItemView *grid, std::function<bool(const QModelIndex &)> numberCell)
{
    if (!grid || grid->property(kRefusesProperty).toBool())
        return;
    grid->setProperty(kRefusesProperty, true);
    new NumberCells(grid, std::move(numberCell));
    if (grid->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void ImeOff(QWidget *form)
{
    if (!form)
        return;
    if (const kanapad::Functions *f = kanapad::bind())
        f->ImeClose(form);
}
