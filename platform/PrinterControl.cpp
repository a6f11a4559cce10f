#include "platform/PrinterControl.h"

// Placeholder until the printer layer is written.
bool OpenCurrentPrinter() { return true; }
bool SetPrinterPaper(const QString &) { return true; }
void RestorePrinterPaper() {}
