#pragma once
// Long work that lets window events run while its handler is on the stack
// (a build under the busy window, a food-data import or export, a backup)
// holds a LongWork from its first step to its last box. The program's end
// asked meanwhile (the main window's ×, a log-out's SIGTERM or SIGHUP,
// app/MDIFormTop.h) does not run inside those events: it would close, and
// delete, the windows whose handlers are still on the stack under them
// (the work's dialog, its screen, the busy window), and the work would go
// on over what is gone. The end waits (afterWork) and runs from the event
// loop once the last LongWork is gone: the work has finished, or rolled
// back whole.
//
// A LongWork covers the work and the boxes that report it, never a window
// that waits for a user (a file dialog before the work, a log or a preview
// shown after it): the end would wait for that window too.

#include <QString>

#include <functional>

class QObject;

class LongWork {
public:
    // what: the work's name, for the line the waiting end writes.
    explicit LongWork(const QString &what);
    ~LongWork();
    LongWork(const LongWork &) = delete;
    LongWork &operator=(const LongWork &) = delete;

    // True while one is held.
    static bool running();
    // The name of the outermost one held (empty when none is).
    static QString current();

    // Runs end from the event loop once no LongWork is held: posted when the
    // last one goes, never called from its destructor on the work's stack;
    // at once (posted too) when none is held now. One end waits at a time:
    // a second call replaces the first. Dropped when context is gone.
    static void afterWork(QObject *context, std::function<void()> end);
};
