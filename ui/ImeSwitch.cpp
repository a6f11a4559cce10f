#include "ui/ImeSwitch.h"

#include "base/Globals.h"
#include "ime/ImeBus.h"
#include "ime/ImeLayer.h"
#include "ui/WinLib.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QVariant>
#include <QWidget>

#include <dlfcn.h>

namespace {

// Properties that keep the state of a form that the library switched.
constexpr const char *kOpenProperty = "zenbakoImeOpen";
constexpr const char *kModeProperty = "zenbakoImeMode";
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

// A widget that gets the focus inside a switched form (up to its window)
// takes the form's state, and so does the running input method: a cell
// editor opening, a return to the form from another window.
void onFocusChanged(QWidget *, QWidget *now)
{
    for (QWidget *w = now; w; w = w->parentWidget()) {
        const QVariant open = w->property(kOpenProperty);
        if (open.isValid()) {
            applyState(now, open.toBool());
            switchRunningInputMethod(w);
            return;
        }
        if (w->isWindow())
            return;
    }
}

// Keeps the input method out of a box for numbers (see refuseComposedText).
class ComposedTextFilter : public QObject {
public:
    explicit ComposedTextFilter(QWidget *box) : QObject(box) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::InputMethodQuery: {
            // The box answers first; it then says it takes no input method.
            watched->event(event);
            auto *query = static_cast<QInputMethodQueryEvent *>(event);
            if (query->queries() & Qt::ImEnabled)
                query->setValue(Qt::ImEnabled, false);
            return true;
        }
        case QEvent::InputMethod: {
            const auto *im = static_cast<QInputMethodEvent *>(event);
            return !im->commitString().isEmpty() || !im->preeditString().isEmpty();
        }
        default:
            return false;
        }
    }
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

QString libraryPath()
{
    return g_AppPath + QString::fromLatin1(kFileName);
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
    box->installEventFilter(new ComposedTextFilter(box));
    if (box->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void ImeOff(QWidget *form)
{
    if (!form)
        return;
    if (const kanapad::Functions *f = kanapad::bind())
        f->ImeClose(form);
}
