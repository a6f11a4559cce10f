#pragma once
// Registers the menu print screen under its screen name "FormKondatePrint"
// (args {mode: int16}, 1 planned, 2 served) and the tasting-record builder
// "MakeKensyokubo".

void registerMenuPrintScreens();
