#pragma once
// The program's own printer settings (paper and orientation) that every
// print job uses; never the system-wide printer defaults.

#include <QString>

// Reads the current paper and orientation of the program's printer settings.
bool OpenCurrentPrinter();
// Switches paper and orientation by name ("A4縦", "A4横", "A3縦", ...).
bool SetPrinterPaper(const QString &paperName);
// Puts back the paper and orientation kept by the last switch.
void RestorePrinterPaper();
