#pragma once
// Lets the printer settings (platform/PrinterControl.h) start from the
// system's default printer. Called once at program start, before anything
// prints.
void installSystemPrinterQuery();
