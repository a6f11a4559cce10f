#pragma once
// Start-up of the program.

// Brings the program from nothing to the main window. Returns 0 when the
// program is running and the event loop should start, or the exit code with
// which the program ends at once.
int Main();
