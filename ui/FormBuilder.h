#pragma once
// Building a screen from its design in twips. Every screen places its
// controls through this header; no screen converts twips or defines its own
// label/button/box helper.
//
// How to lay out a screen:
//
//     FormBuilder f(this);                          // controls become children of this
//     setFixedSize(form::size(11310, 7560));        // twips -> pixels
//     f.label(QStringLiteral("食品群名"), {240, 600, 1500, 360});
//     QLineEdit *name = f.box({1800, 600, 3300, 360}, 20, InputMode::Hiragana);
//     QLineEdit *yomi = f.box({1800, 1080, 3300, 360}, 30, InputMode::HalfKatakana);
//     QPushButton *ok = f.button(QStringLiteral("登　録"), {9120, 6720, 1530, 495});
//
// or, for a list of like controls, a table (names, captions as UTF-8):
//
//     static const form::BoxDef boxes[] = {
//         {"TextId",   {1800, 600, 900, 360},  4,  InputMode::Off},
//         {"TextName", {1800, 1080, 3300, 360}, 40, InputMode::Hiragana},
//         {"TextYomi", {1800, 1560, 3300, 360}, 40, InputMode::HalfKatakana},
//     };
//     const QList<QLineEdit *> edits = f.boxes(boxes);
//
// A screen laid out in pixels gives its rectangles through form::pixels(),
// the one way to do so: the same rectangle in twips, 15 to the pixel, which
// form::px() turns back into exactly those pixels:
//
//     f.button(QStringLiteral("閉じる"), form::pixels(248, 640, 80, 36));
//
// A control that a layout places takes no rectangle of its own,
// form::Twips{}, and is then added to the layout.
//
// The rules, decided once here:
// - One rounding: form::px() keeps whole pixels and drops the fraction
//   (15 twips = 1 px at 96 dpi, Qt's device-independent pixel), as the
//   platform placed a control at whole pixels of its twips.
// - A box's limit is in code page 932 bytes (LimitTextBytes): 20 takes 20
//   half-width or 10 full-width characters. 0 means no limit.
// - InputMode is applied when the box takes the focus, through ImeOn/ImeOff
//   of the box's form (ui/ImeSwitch.h): Number for codes and numbers
//   (off, and the box never takes composed text, refuseComposedText), Off
//   for a text typed with the input method off that the user may still switch
//   on (a unit name, a file name), Hiragana for names, HalfKatakana for
//   readings. A HalfKatakana line edit
//   also converts what was typed to half-width katakana when the entry is
//   accepted (Enter or leaving the box; base/HalfWidthKana.h) and then
//   emits textEdited with the converted text, so a box bound to data through
//   textEdited stores the converted reading.
// - Focus colours: FocusColours::Field gives the light yellow of FieldFocusOn
//   while the control has the focus and the window background otherwise;
//   FocusColours::Button the light cyan / grey pair of ButtonFocusOn/Off.
//   Give them where the screen's design asks for them (the builder gives
//   none by default).
// - Colours of the design are BGR values: colorFromBgr(0xC0FFFF) (WinLib.h);
//   a background goes through SetBackColor.

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <span>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace form {

// Twips to pixels: whole pixels, the fraction dropped.
constexpr int px(int twips)
{
    return twips / 15;
}

// A rectangle of the design, in twips.
struct Twips {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QRect toPixels() const { return QRect(px(left), px(top), px(width), px(height)); }
};

// A rectangle given in pixels, as twips (15 to the pixel): px() gives the
// same pixels back.
constexpr Twips pixels(int x, int y, int width, int height)
{
    return Twips{x * 15, y * 15, width * 15, height * 15};
}

inline QRect rect(const Twips &t) { return t.toPixels(); }
inline QSize size(int widthTwips, int heightTwips) { return QSize(px(widthTwips), px(heightTwips)); }

enum class InputMode {
    Keep,          // leave the input method as the form has it
    Off,           // text typed with the input method off (it can be switched on)
    Number,        // codes and numbers: off, and never composed text
    Hiragana,      // names (conversion mode 276)
    HalfKatakana,  // readings: typed kana converted when accepted
};

enum class FocusColours { None, Field, Button };

// Applies the input mode to any control; form is the window whose input
// method is switched (the box's window when null).
void setInputMode(QWidget *control, InputMode mode, QWidget *form = nullptr);
void setFocusColours(QWidget *control, FocusColours colours);
// The reading conversion of InputMode::HalfKatakana alone, for a box whose
// input method its screen switches itself.
void convertReadingOnAccept(QLineEdit *box);

// A window's place kept in the settings: under a section, "Top" and "Left"
// (with PositionAndSize also "Width" and "Height") as whole twips in text.
enum class KeptPlace { Position, PositionAndSize };
// Puts the window back where it was left. A value missing or not a number
// keeps the window's own; with PositionAndSize the size is set (never below
// smallest) before the move. A place no screen holds any more (a screen
// taken away) puts the window at the top left of the primary screen.
void restoreWindowPlace(QWidget *window, const QString &section, KeptPlace kept, QSize smallest = {});
void storeWindowPlace(const QWidget *window, const QString &section, KeptPlace kept);

struct LabelDef {
    const char *name;
    const char *caption;
    Twips at;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};
struct ButtonDef {
    const char *name;
    const char *caption;
    Twips at;
};
struct BoxDef {
    const char *name;
    Twips at;
    int bytes;
    InputMode mode;
    FocusColours colours = FocusColours::None;
};

} // namespace form

using form::InputMode;

class FormBuilder {
public:
    // Controls are made as children of parent; their input method is
    // switched on form (parent's window when null).
    explicit FormBuilder(QWidget *parent, QWidget *form = nullptr);

    QLabel *label(const QString &caption, const form::Twips &at,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, const QString &name = {});
    QPushButton *button(const QString &caption, const form::Twips &at, const QString &name = {});
    QLineEdit *box(const form::Twips &at, int bytes, InputMode mode,
                   form::FocusColours colours = form::FocusColours::None, const QString &name = {});
    // A drop-down list placed at `at`; the screen fills it.
    QComboBox *combo(const form::Twips &at, const QString &name = {});

    QList<QLabel *> labels(std::span<const form::LabelDef> defs);
    QList<QPushButton *> buttons(std::span<const form::ButtonDef> defs);
    QList<QLineEdit *> boxes(std::span<const form::BoxDef> defs);

    QWidget *parent() const { return m_parent; }

private:
    QWidget *m_parent;
    QWidget *m_form;
};
