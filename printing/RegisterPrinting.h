#pragma once
// Registers the daily prints' procedures, screens and report files with the
// registry of screens (ui/Screens.h) and the report control.
void registerPrintingScreens();
