#pragma once
// What every window of the program gets once, at start-up, from the desktop
// the program's users know. main() calls installDesktopHabits() right after
// the QApplication exists; the tests' main (ZENBAKO_TEST_MAIN) does the same,
// so every test runs with it.
//
// - Enter (or the keypad's Enter) on a focused push button presses it, once,
//   as Space does, on every screen and menu. Only a focused, enabled push
//   button is pressed; the key held down presses it once. Enter in a box, a
//   list or a grid reaches the screen's own handling unchanged: a screen
//   never needs to handle Enter on its buttons itself.
// - Rows of lists, trees, tables and drop-down lists are a few pixels taller
//   than a line of their font: the Japanese font fills its line to the edge,
//   and rows of exactly one line put one row's characters against the
//   next one's.
// - A label is tall enough for the ink of its characters: the round mark of
//   "プ" or "ポ" reaches a pixel above the line its font's metrics give, so
//   a label of exactly one line (every label a layout sizes, the text of
//   every message box) lost its top. Each label gets the pixels its font's
//   ink reaches past the line as contents margins above and below its text,
//   on top of the margins its screen gave it; a label placed taller than its
//   text keeps its text centred where it was. A label whose text can be
//   selected (or is rich text) is drawn by Qt's text control, which clips to
//   the label's contents and so never uses those margins: at a scale of 1.5
//   it lost the foot of "_". The program's labels are plain text that
//   cannot be selected.
// - Keys typed ahead of a running input method (fcitx5, ibus) land where
//   they would have landed had the program answered each key at once: each
//   waits for the input method's answer to the key before it and for the
//   switch the focus's move asked for (ime/ImePace.h).
// - Qt's own Japanese translations (qtbase_ja of the Qt translations
//   package) are loaded, so the standard dialogs read はい/いいえ/キャンセル
//   and the file dialog is Japanese. A missing file leaves them in English
//   (the program still starts).
// - Every close of a widget ends the open cell of its grids first
//   (celledit::installCloseWatch, ui/CellEditing.h).
// - The input gate (ui/InputGate.h), in front of the habits above.

#include <QMargins>
#include <QString>

class QApplication;
class QFont;

// The habits above. Returns false (with *why) only when the translations
// could not be loaded; the other habits are installed in any case.
bool installDesktopHabits(QApplication *app, QString *why = nullptr);

// The Enter habit alone.
void installEnterPressesButtons(QApplication *app);
// The row habit alone: the pixels a row has over a line of its font.
inline constexpr int kRowSpacing = 4;
void installRowSpacing(QApplication *app);

// The label habit alone, and the pixels it adds for a font: how far its
// characters' ink reaches above the ascent (top) and below the descent
// (bottom), in whole pixels.
void installLabelInk(QApplication *app);
QMargins labelInkMargins(const QFont &font);

// The program's font on screen, which main() gives the application (and the
// tests that measure screens theirs): BIZ UDPGothic at 10 points, fully
// hinted. The font's underscore is a hairline, a third of a pixel at this
// size, at the very foot of its line (its descent): drawn unhinted it is a
// faint grey row of pixels in the line's last row that reads as a blank
// ("p_ichiran.pdf" read "p ichiran.pdf"). Full hinting draws it, and every
// stroke, on whole pixels: a solid line inside the line.
QFont screenFont();

// Folder and file name of Qt's Japanese translations.
QString qtTranslationsFolder();
inline const QString kQtJapaneseTranslation = QStringLiteral("qtbase_ja");
// Loads them into the application (once); false with the reason when the
// file is missing or unreadable.
bool loadQtJapaneseTranslations(QApplication *app, QString *why = nullptr);
