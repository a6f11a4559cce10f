#include "support/core/CoreTestSupport.h"

#include "platform/Schema.h"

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
