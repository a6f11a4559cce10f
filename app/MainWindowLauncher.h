#pragma once
// Shows the main window with the main menu inside it (the last start step).
void ShowMainWindow();
