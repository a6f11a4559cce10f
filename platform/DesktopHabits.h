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
// - Qt's own Japanese translations (qtbase_ja of the Qt translations
//   package) are loaded, so the standard dialogs read はい/いいえ/キャンセル
//   and the file dialog is Japanese. A missing file leaves them in English
//   (the program still starts).

#include <QString>

class QApplication;

// The habits above. Returns false (with *why) only when the translations
// could not be loaded; the other habits are installed in any case.
bool installDesktopHabits(QApplication *app, QString *why = nullptr);

// The Enter habit alone.
void installEnterPressesButtons(QApplication *app);
// The row habit alone: the pixels a row has over a line of its font.
inline constexpr int kRowSpacing = 4;
void installRowSpacing(QApplication *app);

// Folder and file name of Qt's Japanese translations.
QString qtTranslationsFolder();
inline const QString kQtJapaneseTranslation = QStringLiteral("qtbase_ja");
// Loads them into the application (once); false with the reason when the
// file is missing or unreadable.
bool loadQtJapaneseTranslations(QApplication *app, QString *why = nullptr);
