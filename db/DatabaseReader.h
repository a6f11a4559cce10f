#pragma once
// A connection of a reader's own to the program's file, on which a long read
// (a report's rows, report/ReportRows.h) sees the file as it was at its
// first row whatever the program writes meanwhile. There is one only where
// the file keeps the write-ahead log (db/DatabaseJournal.h) and the
// program's connection is outside any transaction (a read inside one must
// see what it has written but not yet stored), in the main thread.
//
// Opening a connection has the engine read and parse the whole schema, so a
// reader's connection is not closed when the reader is done with it: it is
// kept, idle, for the next reader, together with the reader's statement
// (reused for the same text), while the schema stays as it was. One
// connection is kept: a reader that finds it taken (a second preview while
// the first still reads) opens one of its own, which closes when that reader
// gives it back, unless the kept one has gone meanwhile.
//
// The kept connection holds no read of its own between readers (every
// statement on it is reset when its reader gives it back), so it holds back
// no checkpoint. It closes whenever the program's connection closes or opens
// (a backup, a restore, the program's end), before the program's connection
// does: the file is then left as before, the log moved in and removed by
// the last close. A kept connection whose file was renamed over or deleted
// since it opened (another copy's restore) is closed rather than lent: the
// next reader opens the file now at the path, unless the program's own
// connection finds its file replaced (db::fileReplaced): a reader then
// reads on the program's connection.

#include "db/DatabasePrepared.h"

#include <QString>

#include <memory>

namespace db {

// A reader's connection and its statement, on loan until given back.
struct ReadConnection {
    QString connection;                  // the reader's own; empty: the program's
    std::unique_ptr<Prepared> statement; // the reader's statement, on that connection
    // What the statement is kept by for the next reader.
    QString sql;
    int values = 0;
    qint64 schema = -1; // the schema version when it was lent (-1: not known)
};

// The connection and the statement for a reader of sql (bound with that
// many values): the kept connection when it is idle, else one opened now,
// else (no connection of its own may be had or opened) the program's.
ReadConnection takeReadConnection(const QString &sql, int values);

// The reader is done with its statement (finished or never run): a
// connection of its own is kept for the next reader when none is kept,
// closed otherwise. The statement goes with it.
void giveBackReadConnection(ReadConnection &&reader);

// Closes the kept connection now, when it is idle. An idle connection to a
// file kept with the log still holds the file's shared lock: whatever needs
// the file to itself on the program's connection (a change of its journal)
// lets it go first. The program's connection closing or opening does it too.
void closeIdleReadConnection();

} // namespace db
