#pragma once
// What the program's connection has stored: where a notice is made.
//
// The program's connection says when what it wrote is in the file. A
// function handed to whenStored runs once the outermost transaction commits
// (at once when no transaction is open) and is dropped when that transaction
// rolls back, or the savepoint of the Transaction guard it was handed under
// (db/DatabaseTransaction.h), or when its commit fails:
//
//     db::whenStored([] { emit ...; });   // told only if the write is kept
//
// A RowWatch is told of every row of its tables inserted, updated or
// deleted on that connection, whatever wrote it (exec, select, Prepared, a
// trigger of the file), at the same moment and with the same rollbacks; the
// rows of a statement that failed go with it. The engine hands each row over
// before it changes (its preupdate hook), so a deleted row still has its
// values. A writer that tells of its change itself writes under a
// RowWatch::Quiet. Only the main thread's program connection opened by
// open() is watched; a function or row waits in the order it came. A table
// named "給食(ID, 月日)" hands over those columns only, "献立カード()" none
// (the row's kind), a bare name all; a row equal to the one before it is
// handed over once, so a large write waits with a few values a row.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace db {

struct RowChange {
    enum class Kind { Insert, Update, Delete };
    Kind kind = Kind::Insert;
    QString table;
    // The columns handed over, in the order of the values.
    QStringList columns;
    // The row before an update or a delete, and after an insert or an update
    // (empty where the change has no such side).
    QVariantList before;
    QVariantList after;
    // Rows of the table past what one transaction keeps for its watches (a
    // large import or purge): the table's rows changed, which ones is not
    // kept (no values).
    bool many = false;
    // A column's value before or after the change (invalid without one).
    QVariant valueBefore(const QString &column) const;
    QVariant valueAfter(const QString &column) const;
};

void whenStored(std::function<void()> then);

class RowWatch {
public:
    // The rows changed, in the order they changed, once they are stored.
    using Told = std::function<void(const QList<RowChange> &rows)>;
    RowWatch(const QStringList &tables, Told told);
    ~RowWatch();
    RowWatch(const RowWatch &) = delete;
    RowWatch &operator=(const RowWatch &) = delete;

    void tell(const QList<RowChange> &rows) const { m_told(rows); }

    // While one lives, the rows written are handed to no watch: their writer
    // tells what it changed itself (the menu store's typed writes).
    class Quiet {
    public:
        Quiet();
        ~Quiet();
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;
    };

private:
    Told m_told;
};

} // namespace db
