/*
 * Keeps the maintenance access code as a salt and a salted SHA-256 in the settings group
 * "FormMent1", reads and writes the current plan period held in row ID 1 of "現在予定処理月", and empties
 * fixed groups of tables. The period save and the clears each run their SQL inside one Transaction
 * and report an outcome as message text, where an empty string means success. A clear first takes
 * exclusive use of the database file and only then starts its transaction.
 */
#include "app/Maintenance.h"

#include "db/Database.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseUse.h"
#include "db/PlanPeriod.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSettings>

namespace maintenance {

namespace {

// The default code, kept as salt and SHA-256 of salt + code only.
const char *const kDefaultSalt = "f3a91c07d2b54e68";
const char *const kDefaultHash = "9010d8dd80561deedb14fa244f2cc4241a577e6d7d32b2b634e2e17e3c53a31f";

// Hashes the salt bytes followed by the code's UTF-8 bytes, and returns the digest as lowercase
// hex text so that it compares directly with the stored hash.
QByteArray hashOf(const QByteArray &salt, const QString &code)
{
    return QCryptographicHash::hash(salt + code.toUtf8(), QCryptographicHash::Sha256).toHex();
}

} // namespace

// When no code has been set in the settings, the default salt and hash are used. The typed text is
// trimmed, as setAccessCode trims the code, so blanks around it never change the result.
bool checkAccessCode(const QString &typed)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("FormMent1"));
    const QByteArray salt = settings.value(QStringLiteral("AccessCodeSalt"), QByteArray(kDefaultSalt)).toByteArray();
    const QByteArray hash = settings.value(QStringLiteral("AccessCodeHash"), QByteArray(kDefaultHash)).toByteArray();
    return hashOf(salt, typed.trimmed()) == hash;
}

void setAccessCode(const QString &code)
{
    // A fresh 64-bit random salt is drawn on each call and written as hex digits, so setting the
    // same code twice stores different hashes.
    QByteArray salt = QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    QSettings settings;
    settings.beginGroup(QStringLiteral("FormMent1"));
    settings.setValue(QStringLiteral("AccessCodeSalt"), salt);
    settings.setValue(QStringLiteral("AccessCodeHash"), hashOf(salt, code.trimmed()));
}

// When the query fails or the row is missing, the result keeps exists false and empty fields. A
// null year or month becomes empty text, and a null 旬 becomes 上旬.
Period loadPeriod()
{
    Period p;
    auto q = db::select(QStringLiteral("SELECT \"現在予定処理年\", \"現在予定処理月\", \"現在予定処理旬\" "
                                       "FROM \"現在予定処理月\" WHERE \"ID\" = 1"));
    if (!q || !q->next())
        return p;
    p.exists = true;
    p.year = q->value(0).isNull() ? QString() : QString::number(q->value(0).toInt());
    p.month = q->value(1).isNull() ? QString() : QString::number(q->value(1).toInt());
    p.syun = q->value(2).isNull() ? QStringLiteral("上旬") : q->value(2).toString();
    return p;
}

// Returns an empty string on success, otherwise the message to show. Year or month text that is
// not a number is checked as 0.
QString savePeriod(const QString &yearText, const QString &monthText, const QString &syun, PeriodField *refused)
{
    PeriodField ignored;
    if (!refused)
        refused = &ignored;
    *refused = PeriodField::None;
    bool yearOk = false, monthOk = false;
    const int year = yearText.trimmed().toInt(&yearOk);
    const int month = monthText.trimmed().toInt(&monthOk);
    switch (planperiod::checkPlanValues(yearOk ? year : 0, monthOk ? month : 0, syun)) {
    case planperiod::PlanCheck::BadYear:
        *refused = PeriodField::Year;
        return QStringLiteral("処理年を正しく入力してください．");
    case planperiod::PlanCheck::BadMonth:
        *refused = PeriodField::Month;
        return QStringLiteral("処理月は1から12までの数字で入力してください．");
    case planperiod::PlanCheck::BadJun:
        *refused = PeriodField::Syun;
        return QStringLiteral("旬は上旬、中旬、下旬のいずれかを選んでください．");
    case planperiod::PlanCheck::Ok:
        break;
    }
    DbError err;
    Transaction tx;
    // The count runs inside the transaction and picks UPDATE or INSERT. If the count fails, err is
    // set and the exec is skipped.
    const bool exists = db::scalar(QStringLiteral("SELECT count(*) FROM \"現在予定処理月\" WHERE \"ID\" = 1"), {}, &err).toInt() > 0;
    const QString sql = exists
        ? QStringLiteral("UPDATE \"現在予定処理月\" SET \"現在予定処理年\" = ?, \"現在予定処理月\" = ?, "
                         "\"現在予定処理旬\" = ? WHERE \"ID\" = 1")
        : QStringLiteral("INSERT INTO \"現在予定処理月\" (\"現在予定処理年\", \"現在予定処理月\", "
                         "\"現在予定処理旬\", \"ID\") VALUES (?, ?, ?, 1)");
    if (!err.isError() && db::exec(sql, {year, month, syun}, &err) && tx.commit())
        return {};
    // No error came from the SQL itself, so the failure was the commit's and its error is
    // reported.
    if (!err.isError())
        err = tx.error();
    return QStringLiteral("処理月の保存中にエラーが発生しました．\r") + err.text();
}

QString clear(ClearKind kind)
{
    QStringList tables;
    switch (kind) {
    case ClearKind::Kyusyoku:
        tables = {QStringLiteral("給食"), QStringLiteral("給食内訳"), QStringLiteral("献立内訳")};
        break;
    case ClearKind::KondateCard:
        tables = {QStringLiteral("献立カード"), QStringLiteral("献立明細")};
        break;
    case ClearKind::Syokuhin:
        tables = {QStringLiteral("食品")};
        break;
    }
    // Emptying tables under another running copy would pull its data away.
    const db::ExclusiveUse use(db::filePath(g_DB()));
    if (!use.isTaken())
        return use.message();
    DbError err;
    Transaction tx;
    // The first failure stops the loop, and no commit follows. The returned message then says the
    // data is as it was.
    bool ok = tx.isActive();
    for (const QString &t : tables) {
        if (!ok)
            break;
        ok = db::exec(QStringLiteral("DELETE FROM ") + db::quoteIdentifier(t), {}, &err);
    }
    if (ok && tx.commit())
        return {};
    if (!err.isError())
        err = tx.error();
    return QStringLiteral("初期化中にエラーが発生しました．データは元のままです．\r") + err.text();
}

// Returns the notice for a finished clear, or an empty string for a kind outside the three.
QString clearedNotice(ClearKind kind)
{
    switch (kind) {
    case ClearKind::Kyusyoku: return QStringLiteral("給食を初期化しました．");
    case ClearKind::KondateCard: return QStringLiteral("献立カードを初期化しました．");
    case ClearKind::Syokuhin: return QStringLiteral("食品を初期化しました．");
    }
    return {};
}

} // namespace maintenance
