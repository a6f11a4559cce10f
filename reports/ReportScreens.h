#pragma once
// Registers the screens of the ledgers and periodic reports by their names
// (ui/ScreenNames.h).
void registerReportScreens();
