#pragma once
// A window kept painted while one long statement runs: the start's check of
// the whole file and the upgrade's steps run on the only thread, where no
// event is handled until the statement returns. While a TickWhileRunning
// lives, every statement of its connection calls tick about every interval
// while it runs (the engine's progress handler), so that a busy window can
// paint itself again (QWidget::repaint, which needs no event loop).
//
// tick runs inside the engine's step of the statement: it must not use the
// connection nor let events run (a timer's checkpoint, a screen's read would
// run a statement on the connection inside its own). Painting is what it is
// for. A connection closed meanwhile (and its handler with it) is left
// alone at the end.

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>

#include <functional>

struct sqlite3;

namespace db {

class TickWhileRunning {
public:
    TickWhileRunning(const QSqlDatabase &db, std::function<void()> tick, int intervalMs = 100);
    ~TickWhileRunning();
    TickWhileRunning(const TickWhileRunning &) = delete;
    TickWhileRunning &operator=(const TickWhileRunning &) = delete;

private:
    static int onProgress(void *self);

    QString m_connection;
    sqlite3 *m_handle = nullptr;
    std::function<void()> m_tick;
    int m_intervalMs;
    QElapsedTimer m_since; // the last tick, or the start
};

} // namespace db
