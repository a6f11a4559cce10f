/*
 * Turns screen designs given in twips into Qt controls and gives them the form's input-method and
 * focus-colour behaviour. FormBuilder makes labels, buttons, drop-down lists and line edits as
 * children of its parent, at px()-rounded rectangles; the table variants run the single-control
 * calls in order, converting the tables' UTF-8 names and captions. setInputMode and
 * setFocusColours install event filters that are children of the control, so the filters are
 * deleted with it and act on each FocusIn or FocusOut. restoreWindowPlace and storeWindowPlace
 * keep a window's place in QSettings as twip text under a section.
 */
#include "ui/FormBuilder.h"

#include "base/HalfWidthKana.h"
#include "ui/ImeSwitch.h"
#include "ui/WinLib.h"

#include <algorithm>

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

namespace {

// Switches the form's input method when the control takes the focus.
class InputModeFilter : public QObject {
public:
    // m_form is a QPointer: a form destroyed before the control reads as null, and the control's
    // own window is switched instead.
    InputModeFilter(QWidget *control, QWidget *form, bool on) : QObject(control), m_form(form), m_on(on) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            QWidget *form = m_form ? m_form.data() : static_cast<QWidget *>(watched)->window();
            if (m_on)
                ImeOn(form, kImeModeHiragana);
            else
                ImeOff(form);
        }
        // The focus event always goes on to the control; the filter only adds the switch.
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_form;
    bool m_on;
};

class FocusColourFilter : public QObject {
public:
    FocusColourFilter(QWidget *control, form::FocusColours colours) : QObject(control), m_colours(colours) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = static_cast<QWidget *>(watched);
        // setFocusColours returns before installing this filter for None, so any value other than
        // Field here means Button.
        const bool field = m_colours == form::FocusColours::Field;
        if (event->type() == QEvent::FocusIn)
            field ? FieldFocusOn(w) : ButtonFocusOn(w);
        else if (event->type() == QEvent::FocusOut)
            field ? FieldFocusOff(w) : ButtonFocusOff(w);
        return QObject::eventFilter(watched, event);
    }

private:
    form::FocusColours m_colours;
};

QString utf8(const char *text)
{
    // A null name in a table gives a null QString, which the builder methods treat as empty and so
    // set no object name.
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

namespace form {

void setInputMode(QWidget *control, InputMode mode, QWidget *form)
{
    if (mode == InputMode::Keep)
        return;
    // Only Hiragana and HalfKatakana open the input method (Keep returned above); Off and Number
    // close it and get the Latin/number hints that kanapad::isImeOpen reads as closed.
    const bool on = mode != InputMode::Off && mode != InputMode::Number;
    control->installEventFilter(new InputModeFilter(control, form, on));
    control->setAttribute(Qt::WA_InputMethodEnabled, on);
    if (!on)
        control->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhPreferNumbers);
    if (mode == InputMode::Number)
        refuseComposedText(control);
    // The reading conversion needs a QLineEdit; any other control gets only the input-method
    // switch.
    if (mode == InputMode::HalfKatakana)
        if (auto *box = qobject_cast<QLineEdit *>(control))
            convertReadingOnAccept(box);
}

void convertReadingOnAccept(QLineEdit *box)
{
    // The box is the connection's context, so the lambda is disconnected when the box is
    // destroyed.
    QObject::connect(box, &QLineEdit::editingFinished, box, [box] {
        const QString converted = toHalfWidthKatakana(box->text());
        // Text that is already half-width comes back unchanged and causes no setText or
        // textEdited.
        if (converted == box->text())
            return;
        box->setText(converted);
        // setText emits no textEdited of its own; emitting it by hand makes a box bound to data
        // through textEdited store the converted reading.
        emit box->textEdited(converted);
    });
}

void restoreWindowPlace(QWidget *window, const QString &section, KeptPlace kept, QSize smallest)
{
    QSettings settings;
    settings.beginGroup(section);
    auto read = [&settings](const char *key, int *px) {
        bool ok = false;
        // A missing or non-numeric value leaves ok false and the window's own coordinate stands;
        // int() drops the fraction of the pixel value.
        const double twips = settings.value(QLatin1String(key), QString()).toString().toDouble(&ok);
        if (ok)
            *px = int(twips / kTwipsPerPixel);
        return ok;
    };
    int top = window->y(), left = window->x(), width = window->width(), height = window->height();
    const bool hasTop = read("Top", &top);
    const bool hasLeft = read("Left", &left);
    if (kept == KeptPlace::PositionAndSize) {
        read("Width", &width);
        read("Height", &height);
        // The size is set before the move so that the screen check below tests the centre of the
        // restored size.
        window->resize(std::max(width, smallest.width()), std::max(height, smallest.height()));
    }
    // With neither Top nor Left stored, the window is not moved at all.
    if (hasTop || hasLeft) {
        QRect place(QPoint(left, top), window->size());
        // A centre that no screen holds moves the window to the top left of the primary screen's
        // available area; with no primary screen the stored place is kept.
        if (!QGuiApplication::screenAt(place.center()) && QGuiApplication::primaryScreen())
            place.moveTopLeft(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
        window->move(place.topLeft());
    }
}

void storeWindowPlace(const QWidget *window, const QString &section, KeptPlace kept)
{
    QSettings settings;
    settings.beginGroup(section);
    settings.setValue(QStringLiteral("Top"), QString::number(window->y() * kTwipsPerPixel));
    settings.setValue(QStringLiteral("Left"), QString::number(window->x() * kTwipsPerPixel));
    // Position writes only Top and Left and leaves any Width and Height already stored as they
    // are.
    if (kept == KeptPlace::PositionAndSize) {
        settings.setValue(QStringLiteral("Width"), QString::number(window->width() * kTwipsPerPixel));
        settings.setValue(QStringLiteral("Height"), QString::number(window->height() * kTwipsPerPixel));
    }
}

void setFocusColours(QWidget *control, FocusColours colours)
{
    if (colours == FocusColours::None)
        return;
    control->installEventFilter(new FocusColourFilter(control, colours));
    // The unfocused colours are given at once, so the control has them before it first takes the
    // focus.
    if (colours == FocusColours::Field)
        FieldFocusOff(control);
    else
        ButtonFocusOff(control);
}

} // namespace form

FormBuilder::FormBuilder(QWidget *parent, QWidget *form) : m_parent(parent), m_form(form) {}

QLabel *FormBuilder::label(const QString &caption, const form::Twips &at, Qt::Alignment align, const QString &name)
{
    auto *l = new QLabel(caption, m_parent);
    // A Twips{} rectangle gives an empty geometry, which the layout the control is added to
    // replaces.
    l->setGeometry(at.toPixels());
    l->setAlignment(align);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QPushButton *FormBuilder::button(const QString &caption, const form::Twips &at, const QString &name)
{
    auto *b = new QPushButton(caption, m_parent);
    b->setGeometry(at.toPixels());
    if (!name.isEmpty())
        b->setObjectName(name);
    return b;
}

QComboBox *FormBuilder::combo(const form::Twips &at, const QString &name)
{
    auto *c = new QComboBox(m_parent);
    c->setGeometry(at.toPixels());
    if (!name.isEmpty())
        c->setObjectName(name);
    return c;
}

QLineEdit *FormBuilder::box(const form::Twips &at, int bytes, InputMode mode, form::FocusColours colours,
                            const QString &name)
{
    auto *e = new QLineEdit(m_parent);
    e->setGeometry(at.toPixels());
    if (!name.isEmpty())
        e->setObjectName(name);
    // A limit of 0 (or below) installs no byte limit.
    if (bytes > 0)
        LimitTextBytes(e, bytes);
    // A null m_form passes through; the filter then switches the box's window at focus time.
    form::setInputMode(e, mode, m_form);
    form::setFocusColours(e, colours);
    return e;
}

QList<QLabel *> FormBuilder::labels(std::span<const form::LabelDef> defs)
{
    QList<QLabel *> out;
    for (const form::LabelDef &d : defs)
        out << label(utf8(d.caption), d.at, d.align, utf8(d.name));
    return out;
}

QList<QPushButton *> FormBuilder::buttons(std::span<const form::ButtonDef> defs)
{
    QList<QPushButton *> out;
    for (const form::ButtonDef &d : defs)
        out << button(utf8(d.caption), d.at, utf8(d.name));
    return out;
}

QList<QLineEdit *> FormBuilder::boxes(std::span<const form::BoxDef> defs)
{
    QList<QLineEdit *> out;
    for (const form::BoxDef &d : defs)
        out << box(d.at, d.bytes, d.mode, d.colours, utf8(d.name));
    return out;
}
