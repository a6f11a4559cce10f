#pragma once
// Switching the Japanese input method of a window that holds a grid:
// ImeOn with conversion mode 276 for name columns, ImeOff for code and number
// columns. They go through the Kanapad library.

class QWidget;

inline constexpr int kImeModeHiragana = 276;

void ImeOn(QWidget *form, int mode = kImeModeHiragana);
void ImeOff(QWidget *form);
