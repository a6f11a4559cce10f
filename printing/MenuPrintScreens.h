#pragma once
// Registers the menu print screen under its screen name "FormKondatePrint"
// (no arguments; reads g_KondateMode).

void registerMenuPrintScreens();
