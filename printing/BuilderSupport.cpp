#include "printing/BuilderSupport.h"

#include "platform/BusyWindow.h"
#include "platform/JapaneseDate.h"
#include "platform/WinLib.h"

#include <QProgressBar>
#include <QSettings>

namespace printing {

QString menuState(qint16 mode)
{
    return mode == 1 ? QStringLiteral("予定") : QStringLiteral("実施");
}

QString stateLinesSql(const QString &columns)
{
    return QStringLiteral("SELECT ") + columns
           + QStringLiteral(" FROM 給食 INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID "
                            "LEFT JOIN 献立内訳 ON 給食内訳.献立ID = 献立内訳.献立ID "
                            "LEFT JOIN 食品 ON 献立内訳.食品ID = 食品.食品ID "
                            "WHERE 給食.区 = ? ORDER BY 給食.月日, 給食内訳.献立ID, 献立内訳.行");
}

QVariant countDishes(const QString &state, DbError *err)
{
    return db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食 INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID "
                                     "WHERE 給食.区 = ?"),
                      {state}, err);
}

QString cookingErrorTitle(qint16 mode)
{
    return mode == 1 ? QStringLiteral("予定・調理表エラー") : QStringLiteral("実施・調理表エラー");
}

int allBumonSetting()
{
    QSettings settings(QStringLiteral("ZenbakoMain"), QStringLiteral("ZenbakoMain"));
    return settings.value(QStringLiteral("ChoriHyo/AllBumon"), 0).toInt();
}

Progress::Progress(int total) : m_total(total) {}

void Progress::step(int done)
{
    if (m_total <= 0)
        return;
    const int percent = int(qint64(done) * 100 / m_total);
    if (percent == m_last || percent < 0 || percent > 100)
        return;
    m_last = percent;
    formAbout::instance()->ProgressBar1->setValue(percent);
}

void showBuildError(const QString &task, const DbError &err, const QString &title)
{
    MsgCritical(task + QStringLiteral("中にエラーが発生しました。\r") + err.text(), title);
}

QString amountIssueText(AmountIssue issue)
{
    switch (issue) {
    case AmountIssue::None:
        return QString();
    case AmountIssue::QuantityUnreadable:
        return QStringLiteral("数量を数として読めません");
    case AmountIssue::ZeroDenominator:
        return QStringLiteral("分数の分母が0です");
    case AmountIssue::NoFactor:
        return QStringLiteral("使用係数が登録されていません");
    case AmountIssue::KiloOverHundred:
        return QStringLiteral("使用係数1000で数量が100を超えています");
    case AmountIssue::NoServings:
        return QStringLiteral("食数が入力されていません");
    }
    return QString();
}

void LineProblems::add(const QVariant &date, const QVariant &dish, const QVariant &food,
                       const QVariant &typed, const QString &why)
{
    const QDate d = dateOfValue(date);
    const QString day = d.isValid() ? QStringLiteral("%1月%2日").arg(d.month()).arg(d.day()) : QString();
    m_lines << QStringLiteral("%1　%2　%3　「%4」：%5")
                   .arg(day, dish.toString(), food.isNull() ? QStringLiteral("（食品なし）") : food.toString(),
                        typed.toString(), why);
}

void LineProblems::show(const QString &title, const QString &lead) const
{
    if (m_lines.isEmpty())
        return;
    constexpr int kShown = 20;
    QStringList text{lead};
    text << m_lines.mid(0, kShown);
    if (m_lines.size() > kShown)
        text << QStringLiteral("ほか %1 件").arg(m_lines.size() - kShown);
    MsgBox(text.join(QLatin1Char('\r')), QMessageBox::Warning, title);
}

} // namespace printing

#include <QSqlDriver>

#include <sqlite3.h>

namespace printing {

namespace {

sqlite3 *connectionHandle(const QSqlDatabase &db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

DbError errorOfConnection(sqlite3 *handle)
{
    if (!handle)
        return DbError{1, QStringLiteral("no database connection")};
    int code = sqlite3_errcode(handle) & 0xff;
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE)
        code = SQLITE_ERROR;
    return DbError{code, QString::fromUtf8(sqlite3_errmsg(handle))};
}

} // namespace

PreparedStatement::PreparedStatement(const QString &sql, QSqlDatabase db) : m_sql(sql), m_db(db)
{
    sqlite3 *handle = connectionHandle(db);
    if (!handle) {
        m_prepareError = DbError{1, QStringLiteral("no database connection")};
        return;
    }
    if (sqlite3_prepare16_v2(handle, sql.utf16(), int(sql.size() * sizeof(char16_t)), &m_stmt, nullptr)
        != SQLITE_OK) {
        m_prepareError = errorOfConnection(handle);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

PreparedStatement::~PreparedStatement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

DbError PreparedStatement::lastError() const
{
    return errorOfConnection(sqlite3_db_handle(m_stmt));
}

bool PreparedStatement::bindAll(const QVariantList &values, DbError *err)
{
    if (db::injectedFailure(m_sql, err))
        return false;
    if (!m_stmt) {
        if (err)
            *err = m_prepareError;
        return false;
    }
    sqlite3_reset(m_stmt);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        int rc = SQLITE_OK;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(m_stmt, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, i + 1, v.toDouble());
                break;
            default: {
                const QString text = v.toString();
                rc = sqlite3_bind_text16(m_stmt, i + 1, text.utf16(), int(text.size() * sizeof(char16_t)),
                                         SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            if (err)
                *err = lastError();
            return false;
        }
    }
    return true;
}

bool PreparedStatement::exec(const QVariantList &values, DbError *err)
{
    if (!bindAll(values, err))
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        if (err)
            *err = lastError();
        sqlite3_reset(m_stmt);
        return false;
    }
    sqlite3_reset(m_stmt);
    return true;
}

bool PreparedStatement::open(const QVariantList &values, DbError *err)
{
    return bindAll(values, err);
}

bool PreparedStatement::first(const QVariantList &values, DbError *err)
{
    DbError stepError;
    if (!open(values, err) || !next(&stepError)) {
        if (stepError.isError() && err)
            *err = stepError;
        return false;
    }
    return true;
}

bool PreparedStatement::next(DbError *err)
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE && err)
        *err = lastError();
    return false;
}

QVariant PreparedStatement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: {
        const auto *text = static_cast<const char16_t *>(sqlite3_column_text16(m_stmt, column));
        const int bytes = sqlite3_column_bytes16(m_stmt, column);
        return QVariant(QString(reinterpret_cast<const QChar *>(text), bytes / int(sizeof(char16_t))));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return QVariant();
    }
}

bool PreparedStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

double PreparedStatement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

qint64 PreparedStatement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

qint64 PreparedStatement::lastInsertId() const
{
    return m_stmt ? sqlite3_last_insert_rowid(sqlite3_db_handle(m_stmt)) : 0;
}

bool runLineBuilder(qint16 mode, LineBuilder build, const QString &task, const QString &errorTitle,
                    const QString &problemTitle, const QString &problemHeading)
{
    bool found = false;
    LineProblems problems;
    DbError err;
    {
        Transaction tx;
        if (!tx.isActive() || !build(mode, &found, &problems, &err) || !tx.commit()) {
            if (!err.isError())
                err = tx.error();
            tx.rollback();
            showBuildError(task, err, errorTitle);
            return false;
        }
    }
    if (!found) {
        ShowKondateNotFound();
        return false;
    }
    problems.show(problemTitle, problemHeading);
    return true;
}

} // namespace printing
