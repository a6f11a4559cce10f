#include "support/core/CoreTestSupport.h"

#include "platform/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

TestDatabase::TestDatabase()
{
    m_path = m_dir.path() + QStringLiteral("/Menudex5.mdb");
    DbError err;
    m_ok = m_dir.isValid() && schema::createDatabase(m_path, &err) && db::open(m_path, &err);
    if (!m_ok)
        qWarning("TestDatabase: %s", qPrintable(err.text()));
}

TestDatabase::~TestDatabase()
{
    db::close();
}

bool TestDatabase::reopen()
{
    db::close();
    return db::open(m_path);
}

void runFixture(const QString &sql, const QVariantList &params)
{
    DbError err;
    if (!db::exec(sql, params, &err))
        qFatal("fixture: %s: %s", qPrintable(sql), qPrintable(err.text()));
}

bool setJournal(db::Journal journal, const QSqlDatabase &db)
{
    const QString mode = journal == db::Journal::WriteAhead ? QStringLiteral("WAL") : QStringLiteral("DELETE");
    // A query of its own, not the statement cache: the connection may be
    // one the test made and closes itself.
    QSqlQuery q(db);
    return q.exec(QStringLiteral("PRAGMA journal_mode = ") + mode) && db::journal(db) == journal;
}

void runFixtureElsewhere(const QString &sql, const QVariantList &params)
{
    const QString connection = QStringLiteral("fixture-elsewhere");
    DbError err;
    const bool ok = db::open(db::filePath(), &err, connection)
                    && db::exec(sql, params, &err, QSqlDatabase::database(connection, false));
    db::close(connection);
    if (!ok)
        qFatal("fixture elsewhere: %s: %s", qPrintable(sql), qPrintable(err.text()));
}

QStringList queryPlan(const QString &sql)
{
    QSqlQuery q(g_DB());
    if (!q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
        return {QStringLiteral("<prepare failed> ") + q.lastError().text()};
    const int params = int(sql.count(QLatin1Char('?')));
    for (int i = 0; i < params; ++i)
        q.bindValue(i, QVariant());
    if (!q.exec())
        return {QStringLiteral("<exec failed> ") + q.lastError().text()};
    QStringList lines;
    const int detail = q.record().indexOf(QStringLiteral("detail"));
    while (q.next())
        lines << q.value(detail).toString();
    return lines;
}
