/*
 * Loads, numbers, saves and deletes departments and their diet kinds through the db helpers,
 * reporting failures through an optional DbError or message string. Each writing function opens a
 * Transaction, returns false at the first failed statement, and calls commit only after every
 * statement succeeded. Deleting with meals goes through deleteMeals, which clears each meal's
 * lines before the meal. check turns screen text into a DietKind that write then stores.
 */
#include "masters/DepartmentData.h"

#include "base/Quantity.h"
#include "db/DatabaseTransaction.h"

namespace {

// An empty string becomes a typed null QString, so optional columns are stored as NULL rather than
// empty text.
QVariant textOrNull(const QString &s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// Every err out-parameter is optional; an error is copied only when the caller gave somewhere to
// put it.
void setErr(DbError *err, const DbError &e)
{
    if (err)
        *err = e;
}

Department departmentFromQuery(const db::Query &q)
{
    Department b;
    b.id = q.value(QStringLiteral("部門ID")).toInt();
    b.name = q.value(QStringLiteral("部門名")).toString();
    b.yakusyoku = q.value(QStringLiteral("役職名")).toString();
    b.ikkatsu = q.value(QStringLiteral("一括発注")).toString();
    b.sisetuName = q.value(QStringLiteral("施設名称")).toString();
    b.sisetuAddr = q.value(QStringLiteral("施設所在地")).toString();
    b.kanriName = q.value(QStringLiteral("管理者氏名")).toString();
    return b;
}

// Deletes the dishes and ingredient lines of the meals the query selects,
// then the meals. Reports one step per meal.
bool deleteMeals(const QString &mealIdsSql, const QVariantList &params,
                 const std::function<void(int, int)> &progress, DbError *err)
{
    // Meal ids are collected and the select is closed at the block's end before any DELETE runs.
    QList<qint64> meals;
    {
        auto q = db::select(mealIdsSql, params, err);
        if (!q)
            return false;
        while (q->next())
            meals << q->value(0).toLongLong();
    }
    int done = 0;
    for (qint64 meal : meals) {
        // Dish lines are found through 給食内訳, so they must go before those rows, and those before
        // the meal.
        if (!db::exec(QStringLiteral("DELETE FROM \"献立内訳\" WHERE \"献立ID\" IN "
                                     "(SELECT \"献立ID\" FROM \"給食内訳\" WHERE \"給食ID\" = ?)"),
                      {meal}, err))
            return false;
        if (!db::exec(QStringLiteral("DELETE FROM \"給食内訳\" WHERE \"給食ID\" = ?"), {meal}, err))
            return false;
        if (!db::exec(QStringLiteral("DELETE FROM \"給食\" WHERE \"ID\" = ?"), {meal}, err))
            return false;
        ++done;
        // Progress counts finished meals out of all selected: three meals report (1,3), (2,3),
        // (3,3); no meals report nothing.
        if (progress)
            progress(done, int(meals.size()));
    }
    return true;
}

} // namespace

namespace department {

std::optional<Department> load(int id, DbError *err)
{
    auto q = db::select(QStringLiteral("SELECT * FROM \"部門マスター\" WHERE \"部門ID\" = ?"), {id}, err);
    if (!q || !q->next())
        return std::nullopt;
    return departmentFromQuery(*q);
}

int nextId(DbError *err)
{
    const QVariant max = db::scalar(QStringLiteral("SELECT Max(\"部門ID\") FROM \"部門マスター\""), {}, err);
    // An empty table gives a null max and so id 1; a largest id of 7 gives 8.
    return max.isNull() ? 1 : max.toInt() + 1;
}

bool save(const Department &b, DbError *err)
{
    Transaction tx;
    // Whether the id already has a row decides between UPDATE and INSERT; both statements take the
    // same values list, with the id last.
    const bool exists = db::scalar(QStringLiteral("SELECT count(*) FROM \"部門マスター\" WHERE \"部門ID\" = ?"),
                                   {b.id}, err).toInt() > 0;
    const QVariantList values = {b.name, textOrNull(b.yakusyoku), b.ikkatsu, textOrNull(b.sisetuName),
                                 textOrNull(b.sisetuAddr), textOrNull(b.kanriName), b.id};
    const QString sql = exists
        ? QStringLiteral("UPDATE \"部門マスター\" SET \"部門名\" = ?, \"役職名\" = ?, \"一括発注\" = ?, "
                         "\"施設名称\" = ?, \"施設所在地\" = ?, \"管理者氏名\" = ? WHERE \"部門ID\" = ?")
        : QStringLiteral("INSERT INTO \"部門マスター\" (\"部門名\", \"役職名\", \"一括発注\", \"施設名称\", "
                         "\"施設所在地\", \"管理者氏名\", \"部門ID\") VALUES (?, ?, ?, ?, ?, ?, ?)");
    if (!db::exec(sql, values, err))
        return false;
    // commit is reached only when the statement succeeded; its own failure is reported through
    // err.
    if (!tx.commit()) {
        setErr(err, tx.error());
        return false;
    }
    return true;
}

bool hasMeals(int id, DbError *err)
{
    return db::scalar(QStringLiteral("SELECT count(*) FROM \"給食\" WHERE \"部門ID\" = ?"), {id}, err).toInt() > 0;
}

bool remove(int id, bool withMeals, const std::function<void(int, int)> &progress, DbError *err)
{
    Transaction tx;
    if (!tx.isActive()) {
        setErr(err, tx.error());
        return false;
    }
    // Meals go first, then the department's standard tables, and the master row last.
    if (withMeals
        && !deleteMeals(QStringLiteral("SELECT \"ID\" FROM \"給食\" WHERE \"部門ID\" = ?"), {id}, progress, err))
        return false;
    static const char *const tables[] = {"群別標準量", "基準栄養量", "荷重平均栄養量", "食品群別食料構成",
                                         "食種", "部門マスター"};
    for (const char *t : tables) {
        // Table names are spliced into the SQL, so they are quoted as identifiers; only the id is
        // bound.
        if (!db::exec(QStringLiteral("DELETE FROM %1 WHERE \"部門ID\" = ?")
                          .arg(db::quoteIdentifier(QString::fromUtf8(t))),
                      {id}, err))
            return false;
    }
    if (!tx.commit()) {
        setErr(err, tx.error());
        return false;
    }
    return true;
}

} // namespace department

namespace dietkind {

QString check(const QString &syuIdText, const QString &nameText, const QString &countText, int bumonId,
              DietKind *out, Field *refused)
{
    bool ok = false;
    // Any refusal blames the id field unless the count check below changes it.
    if (refused)
        *refused = Field::SyuId;
    // Full-width digits count as digits, as an input method types them.
    const QString idText = quantity::narrow(syuIdText).trimmed();
    // Blank is tested before the parse result so it gets its own message; 42 passes, while 256 or
    // -1 are refused.
    const int id = idText.toInt(&ok);
    if (idText.isEmpty())
        return QStringLiteral("食種IDを入力してください。");
    // The ledgers and monthly builders keep a diet kind in one byte.
    if (!ok || id < 0 || id > 255)
        return QStringLiteral("食種IDは0から255までの整数で入力してください。");
    // A blank count stays a typed null Int rather than 0.
    QVariant count(QMetaType(QMetaType::Int));
    const QString c = quantity::narrow(countText).trimmed();
    if (!c.isEmpty()) {
        const int n = c.toInt(&ok);
        if (!ok || n < 0 || n > 32767) {
            if (refused)
                *refused = Field::Count;
            return QStringLiteral("食数は0から32767までの整数で入力してください。");
        }
        count = n;
    }
    // out is filled only once every check passed; an empty returned string means accepted.
    if (out) {
        out->bumonId = bumonId;
        out->syuId = id;
        out->name = nameText.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(nameText);
        out->count = count;
    }
    return {};
}

bool write(const DietKind &row, std::optional<int> originalSyuId, QString *message, bool *keyTaken)
{
    DbError err;
    if (keyTaken)
        *keyTaken = false;
    // The key is checked first so that the user gets a sentence, not an engine error.
    const bool keyChanges = !originalSyuId || *originalSyuId != row.syuId;
    if (keyChanges
        && db::scalar(QStringLiteral("SELECT count(*) FROM \"食種\" WHERE \"部門ID\" = ? AND \"種ID\" = ?"),
                      {row.bumonId, row.syuId}, &err).toInt() > 0) {
        if (message)
            *message = QStringLiteral("食種ID %1 は既に登録されています。別の食種IDを入力してください。").arg(row.syuId);
        if (keyTaken)
            *keyTaken = true;
        return false;
    }
    Transaction tx;
    bool ok;
    // An edit updates the row found by its original id, which lets the key itself change.
    if (originalSyuId)
        ok = db::exec(QStringLiteral("UPDATE \"食種\" SET \"種ID\" = ?, \"食種名\" = ?, \"食数\" = ? "
                                     "WHERE \"部門ID\" = ? AND \"種ID\" = ?"),
                      {row.syuId, row.name, row.count, row.bumonId, *originalSyuId}, &err);
    else
        ok = db::exec(QStringLiteral("INSERT INTO \"食種\" (\"部門ID\", \"種ID\", \"食種名\", \"食数\") VALUES (?, ?, ?, ?)"),
                      {row.bumonId, row.syuId, row.name, row.count}, &err);
    if (ok)
        ok = tx.commit();
    // The message carries the statement's error when one was recorded, otherwise the commit's.
    if (!ok && message)
        *message = QStringLiteral("食種を登録できませんでした。\r%1").arg(err.isError() ? err.text() : tx.error().text());
    return ok;
}

bool hasMeals(int bumonId, int syuId, DbError *err)
{
    return db::scalar(QStringLiteral("SELECT count(*) FROM \"給食\" WHERE \"部門ID\" = ? AND \"種ID\" = ?"),
                      {bumonId, syuId}, err).toInt() > 0;
}

bool remove(int bumonId, int syuId, bool withMeals, DbError *err)
{
    Transaction tx;
    if (!tx.isActive()) {
        setErr(err, tx.error());
        return false;
    }
    // Without meals only the 食種 row is deleted; with them, this kind's meals and its four standard
    // tables, keyed by 食種ID, go first.
    if (withMeals) {
        if (!deleteMeals(QStringLiteral("SELECT \"ID\" FROM \"給食\" WHERE \"部門ID\" = ? AND \"種ID\" = ?"),
                         {bumonId, syuId}, {}, err))
            return false;
        static const char *const tables[] = {"群別標準量", "基準栄養量", "荷重平均栄養量", "食品群別食料構成"};
        for (const char *t : tables) {
            if (!db::exec(QStringLiteral("DELETE FROM %1 WHERE \"部門ID\" = ? AND \"食種ID\" = ?")
                              .arg(db::quoteIdentifier(QString::fromUtf8(t))),
                          {bumonId, syuId}, err))
                return false;
        }
    }
    if (!db::exec(QStringLiteral("DELETE FROM \"食種\" WHERE \"部門ID\" = ? AND \"種ID\" = ?"), {bumonId, syuId}, err))
        return false;
    if (!tx.commit()) {
        setErr(err, tx.error());
        return false;
    }
    return true;
}

} // namespace dietkind
