#pragma once
// The rows of a layout's query(), read as the run goes (Layout::RowStream).

#include "db/Database.h"
#include "db/DatabasePendingRead.h"
#include "db/DatabasePrepared.h"
#include "db/DatabaseReader.h"
#include "report/Report.h"
#include "report/ReportPages.h"

#include <memory>
#include <utility>
#include <vector>

namespace report {

// The statement's rows one by one: the current row and the one before it.
// The rows stay as they were when the statement began.
//
// When the program's file keeps the write-ahead log
// (db/DatabaseJournal.h) and no transaction of the program's
// connection is open, the statement runs on a connection of the stream's
// own, which reads the file as it was at its first row whatever is written
// meanwhile, and is given back for the next run once the statement has
// given its last row (db/DatabaseReader.h). Only when
// the program's connection closes or opens (a restore) are the rows not yet
// read copied into a spool file of the run's own first, and then read from
// there.
//
// Otherwise the statement runs on the program's connection: once
// startCopy() is called, the rows not yet read are copied into the spool (in
// blocks, copy() a slice at a time) and then come from there; reading past
// the rows copied so far copies the rest first, and so does anything about
// to write to the database (db::PendingRead).
class Layout::RowStream {
public:
    explicit RowStream(const Query &query);
    ~RowStream();
    RowStream(const RowStream &) = delete;
    RowStream &operator=(const RowStream &) = delete;

    // Starts the query and reads its first row (rowsRead() 0 when it has none).
    bool open(DbError *err);

    const QStringList &columns() const { return m_names.columns(); }
    int columnIndex(const QString &name) const { return m_names.columnIndex(name); }
    int rowsRead() const { return m_read; }

    // Reads the next row: false at the end (the last row stays readable) or
    // on an error (err filled).
    bool next(DbError *err);

    // A column of the current row or of the row before it.
    QVariant value(int row, int column) const
    {
        if (row < 0 || row >= m_read || row < m_read - 2 || column < 0 || column >= m_rows[0].size())
            return {};
        return m_rows[row & 1].at(column);
    }

    void startCopy();

    // Copies rows for about the given time (-1: to the end): true once
    // every row is copied (or none was to be), false when rows are left or
    // on an error (err filled).
    bool copy(int milliseconds, DbError *err);

private:
    static constexpr qsizetype kBlockBytes = 1 << 18;
    enum Tag { TagNull, TagInteger, TagReal, TagText, TagBytes };

    // A column's value as a query of the program's connection gives it
    // (QSqlQuery::value): Null as a null text.
    QVariant columnValue(int column) const;
    bool readStatement(QVariantList &row, DbError *err);
    // A column of the statement's current row as the file keeps it: a text
    // stays UTF-8 until it is read back.
    void write(ByteWriter &out, int column) const;
    // The copy ends with its error, which every later read gives.
    bool copyFailed(const DbError &err);
    bool flush(QByteArray &block, DbError *err);
    bool readSpooled(QVariantList &row, DbError *err);

    // The statement is at its end, or no longer needed: it and the stream's
    // own connection go.
    void endStatement();

    // The statement, on the stream's own connection (given back once the
    // statement has ended) or on the program's.
    db::Prepared &statement() const { return *m_source.statement; }
    db::ReadConnection m_source;
    QVariantList m_params;
    Recordset m_names;       // the columns, matched as a recordset's
    QVariantList m_rows[2];  // by row number: even, odd
    int m_read = 0;
    bool m_ended = false;
    bool m_spooled = false;  // the rows come from the spool
    bool m_copied = false;   // every row is in the spool
    DbError m_copyError;
    std::unique_ptr<db::PendingRead> m_pending;
    SpoolFile m_spool;
    std::vector<std::pair<qint64, qsizetype>> m_blocks;
    size_t m_block = 0;
    QByteArray m_bytes;
    ByteReader m_reader{nullptr, nullptr};
};

} // namespace report
