#pragma once
// Lets the printer settings (report/PrinterControl.h) start from the
// system's default printer. Called once at program start, before anything
// prints.
void installSystemPrinterQuery();
