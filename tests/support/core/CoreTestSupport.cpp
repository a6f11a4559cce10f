#include "support/core/CoreTestSupport.h"

#include "platform/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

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

void runFixtureElsewhere(const QString &sql, const QVariantList &params)
{
    const QString connection = QStringLiteral("fixture-elsewhere");
    // g_DB names its file by a URI.
    const QUrl name(g_DB().databaseName());
    const QString file = name.isLocalFile() ? name.toLocalFile() : g_DB().databaseName();
    DbError err;
    const bool ok = db::open(file, &err, connection)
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
