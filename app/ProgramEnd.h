#pragma once
// The program's end when the system ends it: SIGTERM (a log-out, a shutdown
// of the PC, kill) and SIGHUP (the end of the login session that started
// it). The handler only writes the signal's number into a socket pair; the
// program reads it in its event loop and ends as the main window's close
// ends it, with no one to answer (MDIFormTop::endUnattended): what the
// screens can store is written, nothing is asked, a row a screen refuses is
// not stored (its box goes to the standard error), and the program leaves
// its event loop as after "システムの終了", so the program folder's lock and
// the database file end the same way.

#include <QString>

// Installs the handlers, once the main window is up; false with the reason
// when they could not be installed (the signals then end the program at
// once, as they would without them).
bool endOnSignals(QString *why = nullptr);
