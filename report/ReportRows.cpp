/*
 * Reads a layout query's rows one at a time for a report run, keeping only the current row and the
 * one before it in two alternating slots. Rows come either straight from the prepared statement
 * or, once spooled, from a spool file. copy() writes each column as a tag and value into blocks,
 * flush() appends each block and records its offset and size, and readSpooled() walks those blocks
 * back in order. db::PendingRead callbacks, set in the constructor or startCopy(), copy the unread
 * rows before the statement has to end. endStatement() finishes the statement and gives back a
 * connection of the stream's own.
 */
#include "report/ReportRows.h"

#include "db/DatabasePendingRead.h"
#include "db/DatabasePrepared.h"
#include "db/DatabaseReader.h"

#include <QElapsedTimer>

namespace report {

Layout::RowStream::RowStream(const Query &query)
    : m_source(db::takeReadConnection(query.sql, int(query.params.size()))),
      m_params(query.params)
{
    // Only a stream on a connection of its own registers a hook here; one on the program's
    // connection gets its hook from startCopy().
    if (!m_source.connection.isEmpty()) {
        // Closing the program's connection (a restore) ends the statement
        // first: the rest goes into the spool.
        m_pending = std::make_unique<db::PendingRead>(
            [this] {
                // If rows were still unread, the rest now comes from the spool. A stream already
                // at its end only ends its statement.
                m_spooled = m_spooled || !m_ended;
                DbError err;
                if (m_spooled)
                    copy(-1, &err);
                endStatement();
            },
            db::PendingRead::Until::BeforeClose);
    }
}

Layout::RowStream::~RowStream()
{
    endStatement();
}

void Layout::RowStream::endStatement()
{
    if (m_source.statement)
        m_source.statement->finish();
    m_pending.reset();
    // The stream's own connection, and its statement, are given back for
    // the next run.
    if (!m_source.connection.isEmpty())
        db::giveBackReadConnection(std::exchange(m_source, db::ReadConnection()));
}

bool Layout::RowStream::open(DbError *err)
{
    if (!statement().open(m_params, err))
        return false;
    QStringList columns;
    const int n = statement().columnCount();
    for (int i = 0; i < n; ++i)
        columns << statement().columnName(i).remove(QLatin1Char('"'));
    m_names = Recordset(columns, {});
    // Both slots are sized to the column count, so value() and readSpooled() see the same width
    // for every row.
    for (QVariantList &row : m_rows) {
        row.clear();
        row.resize(n);
    }
    // A query with no rows still opens successfully unless next() filled err; rowsRead() then
    // stays 0.
    return next(err) || !err->isError();
}

bool Layout::RowStream::next(DbError *err)
{
    if (m_ended)
        return false;
    // Row parity picks the slot: row 0 goes to m_rows[0], row 1 to m_rows[1], and row 2 overwrites
    // row 0. That is why value() reaches only the last two rows.
    QVariantList &row = m_rows[m_read & 1];
    const bool more = m_spooled ? readSpooled(row, err) : readStatement(row, err);
    if (!more) {
        m_ended = true;
        // A spooled stream's statement was already ended when copy() reached the end.
        if (!m_spooled)
            endStatement();
        return false;
    }
    ++m_read;
    return true;
}

void Layout::RowStream::startCopy()
{
    // On a connection of its own the statement already reads the rows as
    // they were; it is copied only if the program's connection closes.
    if (m_spooled || m_ended || !m_source.connection.isEmpty())
        return;
    // From here on, reads come from the spool. When its blocks run out, readSpooled() copies the
    // rest first.
    m_spooled = true;
    if (!m_pending)
        m_pending = std::make_unique<db::PendingRead>([this] {
            DbError err;
            copy(-1, &err);
        });
}

bool Layout::RowStream::copy(int milliseconds, DbError *err)
{
    if (!m_spooled || m_copied)
        return true;
    if (m_copyError.isError()) {
        *err = m_copyError;
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    QByteArray block;
    ByteWriter out(block);
    DbError stepError;
    int rows = 0;
    bool more = false;
    while ((more = statement().next(&stepError))) {
        for (int i = 0; i < m_rows[0].size(); ++i)
            write(out, i);
        if (block.size() >= kBlockBytes && !flush(block, err))
            return copyFailed(*err);
        // The clock is checked only every 64 rows, so with 30 ms given, the loop stops at the
        // first multiple of 64 rows read after 30 ms have passed.
        if (milliseconds >= 0 && (++rows & 63) == 0 && timer.elapsed() >= milliseconds)
            break;
    }
    if (stepError.isError()) {
        *err = stepError;
        return copyFailed(stepError);
    }
    if (!flush(block, err))
        return copyFailed(*err);
    // Stopped by the time limit: the rows so far are in the spool, but the statement stays open
    // for the rest.
    if (more)
        return false;
    m_copied = true;
    endStatement();
    return true;
}

QVariant Layout::RowStream::columnValue(int column) const
{
    QVariant v = statement().value(column);
    return v.isValid() ? v : QVariant(QMetaType::fromType<QString>());
}

bool Layout::RowStream::readStatement(QVariantList &row, DbError *err)
{
    if (!statement().next(err))
        return false;
    for (int i = 0; i < row.size(); ++i)
        row[i] = columnValue(i);
    return true;
}

void Layout::RowStream::write(ByteWriter &out, int column) const
{
    switch (statement().type(column)) {
    case db::Prepared::Type::Integer:
        out.count(TagInteger);
        out.integer(statement().integer(column));
        break;
    case db::Prepared::Type::Real:
        out.count(TagReal);
        out.real(statement().real(column));
        break;
    case db::Prepared::Type::Text:
        out.count(TagText);
        out.bytes(statement().bytes(column));
        break;
    case db::Prepared::Type::Blob:
        out.count(TagBytes);
        out.bytes(statement().bytes(column));
        break;
    case db::Prepared::Type::Null:
        out.count(TagNull);
        break;
    }
}

bool Layout::RowStream::copyFailed(const DbError &err)
{
    m_copyError = err;
    endStatement();
    return false;
}

bool Layout::RowStream::flush(QByteArray &block, DbError *err)
{
    if (block.isEmpty())
        return true;
    qint64 offset = 0;
    if (!m_spool.write(block, &offset)) {
        // The system's number and reason, as a database error is shown.
        *err = DbError{m_spool.errorNumber() != 0 ? m_spool.errorNumber() : 1,
                       QStringLiteral("%1（印刷データの一時ファイル %2 に書き込めません）")
                           .arg(m_spool.errorReason(), m_spool.errorPlace())};
        return false;
    }
    m_blocks.push_back({offset, block.size()});
    block.clear();
    return true;
}

bool Layout::RowStream::readSpooled(QVariantList &row, DbError *err)
{
    // A new block is loaded only once the reader has used up the last one. Blocks are flushed only
    // between rows, so a row never spans two blocks.
    if (m_reader.atEnd()) {
        if (m_block >= m_blocks.size() && !copy(-1, err))
            return false;
        if (m_block >= m_blocks.size())
            return false;
        const auto [offset, size] = m_blocks[m_block++];
        m_bytes = m_spool.read(offset, size);
        m_reader = ByteReader(m_bytes);
        // A short read means the spool did not give back the whole block that was written.
        if (m_bytes.size() != size) {
            *err = DbError{1, QStringLiteral("印刷データの一時ファイルを読めません．")};
            return false;
        }
    }
    for (QVariant &v : row) {
        switch (m_reader.count()) {
        case TagInteger: v = QVariant(qint64(m_reader.integer())); break;
        case TagReal: v = QVariant(m_reader.real()); break;
        case TagText: v = QVariant(QString::fromUtf8(m_reader.view())); break;
        case TagBytes: v = QVariant(m_reader.bytes()); break;
        // TagNull gives a null text, matching columnValue() for a statement's Null.
        default: v = QVariant(QMetaType::fromType<QString>()); break;
        }
    }
    // A truncated or malformed block shows up here, after the whole row has been decoded.
    if (!m_reader.ok()) {
        *err = DbError{1, QStringLiteral("印刷データの一時ファイルを読めません．")};
        return false;
    }
    return true;
}

} // namespace report
