#include "platform/Database.h"

#include "platform/JapaneseCollation.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

#include <atomic>

namespace {

db::FailureInjector &injector()
{
    static db::FailureInjector f;
    return f;
}

void setError(DbError *err, const DbError &value)
{
    if (err)
        *err = value;
}

} // namespace

QSqlDatabase g_DB()
{
    return QSqlDatabase::database(QString::fromLatin1(db::kProgramConnection), false);
}

namespace db {

DbError errorOf(const QSqlError &e)
{
    DbError out;
    if (e.type() == QSqlError::NoError)
        return out;
    bool ok = false;
    out.number = e.nativeErrorCode().toInt(&ok);
    if (!ok || out.number == 0)
        out.number = 1; // SQLITE_ERROR: a failure without a number of its own
    out.number &= 0xff; // the primary result code (19 for every constraint)
    out.description = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return out;
}

bool open(const QString &path, DbError *err, const QString &connection)
{
    close(connection);
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        setError(err, DbError{14, QStringLiteral("unable to open database file: ") + path});
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    // mode=rw: SQLite must not create the file when it vanished meanwhile.
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        setError(err, errorOf(db.lastError()));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        return false;
    }
    // A file that is not a database opens but fails on the first read.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        setError(err, errorOf(probe.lastError()));
        probe = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        return false;
    }
    probe = QSqlQuery();
    configureConnection(db);
    return true;
}

void close(const QString &connection)
{
    if (!QSqlDatabase::contains(connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

bool isOpen(const QString &connection)
{
    return QSqlDatabase::contains(connection)
        && QSqlDatabase::database(connection, false).isOpen();
}

QString filePath(const QSqlDatabase &db)
{
    QString name = db.databaseName();
    if (name.startsWith(QLatin1String("file:"))) {
        QUrl url(name);
        return url.toLocalFile();
    }
    return name;
}

void configureConnection(QSqlDatabase &db)
{
    QSqlQuery q(db);
    // No foreign keys are declared; the program deletes children itself.
    q.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    q.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    // Reading order of kana texts: "ORDER BY 食品よみ COLLATE JAPANESE".
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        registerJapaneseCollation(*static_cast<void *const *>(handle.constData()));
}

bool injectedFailure(const QString &sql, DbError *err)
{
    if (injector() && injector()(sql)) {
        setError(err, DbError{9999, QStringLiteral("injected failure")});
        return true;
    }
    return false;
}

void setFailureInjector(FailureInjector f)
{
    injector() = std::move(f);
}

static bool prepareAndRun(QSqlQuery &q, const QString &sql, const QVariantList &params,
                          DbError *err)
{
    if (injectedFailure(sql, err))
        return false;
    if (!q.prepare(sql)) {
        setError(err, errorOf(q.lastError()));
        return false;
    }
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) {
        setError(err, errorOf(q.lastError()));
        return false;
    }
    setError(err, DbError{});
    return true;
}

bool exec(const QString &sql, const QVariantList &params, DbError *err, QSqlDatabase db)
{
    if (!db.isOpen()) {
        setError(err, DbError{21, QStringLiteral("database is not open")});
        return false;
    }
    QSqlQuery q(db);
    return prepareAndRun(q, sql, params, err);
}

std::optional<QSqlQuery> select(const QString &sql, const QVariantList &params, DbError *err,
                                QSqlDatabase db, bool forwardOnly)
{
    if (!db.isOpen()) {
        setError(err, DbError{21, QStringLiteral("database is not open")});
        return std::nullopt;
    }
    QSqlQuery q(db);
    q.setForwardOnly(forwardOnly);
    if (!prepareAndRun(q, sql, params, err))
        return std::nullopt;
    return q;
}

QVariant scalar(const QString &sql, const QVariantList &params, DbError *err, QSqlDatabase db)
{
    auto q = select(sql, params, err, db);
    if (!q || !q->next())
        return {};
    return q->value(0);
}

bool tableExists(const QString &table, QSqlDatabase db)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                  {table}, nullptr, db).toInt() > 0;
}

bool viewExists(const QString &view, QSqlDatabase db)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view' AND name = ?"),
                  {view}, nullptr, db).toInt() > 0;
}

QStringList columnNames(const QString &table, QSqlDatabase db)
{
    QStringList names;
    // table_info as a table-valued function takes the name as a bound value.
    auto q = select(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table},
                    nullptr, db);
    if (!q)
        return names;
    while (q->next())
        names << q->value(0).toString();
    return names;
}

bool columnExists(const QString &table, const QString &column, QSqlDatabase db)
{
    // Like the original engine, column names match regardless of ASCII case.
    const QStringList names = columnNames(table, db);
    for (const QString &n : names)
        if (n.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString quoteIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace db

// ---------------------------------------------------------------------------

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    static std::atomic<int> counter{0};
    m_name = QStringLiteral("zb_sp_%1").arg(++counter);
    m_active = db::exec(QStringLiteral("SAVEPOINT ") + m_name, {}, &m_error, m_db);
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    if (!db::exec(QStringLiteral("RELEASE SAVEPOINT ") + m_name, {}, &m_error, m_db)) {
        rollback();
        return false;
    }
    m_active = false;
    return true;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    // The guard's own rollback is never a target of the failure injector.
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
    q.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
}

// ---------------------------------------------------------------------------

QVariant toDbDate(const QDate &date)
{
    if (!date.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QVariant toDbDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDate fromDbDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime fromDbDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    const QString text = value.toString();
    if (text.size() <= 10)
        return QDateTime(fromDbDate(value), QTime(0, 0));
    return QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant toDbBool(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QVariant(QMetaType(QMetaType::Int));
    return fromDbBool(value) ? 1 : 0;
}

bool fromDbBool(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return false;
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    if (value.metaType().id() == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok && d != 0.0;
    }
    return value.toDouble() != 0.0;
}
