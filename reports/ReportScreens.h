#pragma once
// Registers the screens of the ledgers and periodic reports by their names
// (platform/ScreenNames.h).
void registerReportScreens();
