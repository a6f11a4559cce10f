/*
 * Loads, checks, writes, reads and deletes rows of a table described by a MasterTableSpec. The
 * spec's column order is shared by every select list, by each row's value list, by check's typed
 * texts and by the bound parameters of write. A screen calls check to turn typed texts into typed
 * values or a message, then write to insert or update. write refuses a duplicate key first and
 * then writes inside a transaction. Table and column names are quoted as identifiers, and values
 * are bound.
 */
#include "db/MasterTable.h"

#include "base/Cp932.h"
#include "base/Quantity.h"
#include "db/DatabaseTransaction.h"

#include <cmath>
#include <limits>
#include <optional>

// Names come in the spec's column order, which is the position order of every select list and
// value list here.
QStringList MasterTableSpec::columnNames() const
{
    QStringList out;
    for (const MasterColumn &c : columns)
        out << c.name;
    return out;
}

namespace mastertable {

namespace {

QString quotedList(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out << db::quoteIdentifier(n);
    return out.join(QStringLiteral(", "));
}

// Gives a Null that carries the column's type, so an empty cell binds as a typed Null.
QVariant nullOf(MasterColumn::Kind kind)
{
    switch (kind) {
    case MasterColumn::Int16:
    case MasterColumn::Int32: return QVariant(QMetaType(QMetaType::Int));
    case MasterColumn::Number: return QVariant(QMetaType(QMetaType::Double));
    case MasterColumn::Text: break;
    }
    return QVariant(QMetaType(QMetaType::QString));
}

// A whole number as typed: digits with an optional sign. Full-width digits
// and signs are taken too, as an input method in full-width mode types them.
std::optional<qint64> parseWhole(const QString &text)
{
    bool ok = false;
    const qint64 v = quantity::narrow(text).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// Infinity, NaN and any magnitude beyond a float's maximum are refused, so the value fits the
// single precision that displayText rounds to. For example, "1e39" gives nullopt and "1e38"
// passes.
std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const double v = quantity::narrow(text).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return v;
}

} // namespace

QList<QVariantList> load(const MasterTableSpec &spec, const QStringList &orderBy, DbError *err)
{
    QList<QVariantList> rows;
    // Example: orderBy {"名称"} with key "ID" sorts by ORDER BY "名称", "ID"; an empty orderBy sorts
    // by "ID" alone.
    const QStringList order = orderBy.isEmpty() ? QStringList{spec.key().name} : orderBy;
    QStringList orderSql = order;
    // Rows with the same sort value stay in key order.
    if (!order.contains(spec.key().name))
        orderSql << spec.key().name;
    auto q = db::select(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                            .arg(quotedList(spec.columnNames()), db::quoteIdentifier(spec.table),
                                 quotedList(orderSql)),
                        {}, err);
    // A failed select gives an empty list, the same as an empty table.
    if (!q)
        return rows;
    const int n = int(spec.columns.size());
    while (q->next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q->value(i);
        rows << row;
    }
    return rows;
}

QString numberText(qint64 n)
{
    // Large numbers are read in 億 and 万, as they are said.
    const qint64 oku = 100000000, man = 10000;
    // Example: 2147483647 gives "21億4748万3647". 100000005 gives "1億5", because a zero 万 part and a
    // zero remainder are each left out.
    const qint64 a = n < 0 ? -n : n;
    if (a < oku)
        return QString::number(n);
    QString out = n < 0 ? QStringLiteral("-") : QString();
    out += QString::number(a / oku) + QStringLiteral("億");
    if (a % oku / man)
        out += QString::number(a % oku / man) + QStringLiteral("万");
    if (a % man)
        out += QString::number(a % man);
    return out;
}

QString rangeText(qint64 lo, qint64 hi)
{
    return QStringLiteral("%1から%2").arg(numberText(lo), numberText(hi));
}

QString displayText(const MasterColumn &column, const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (column.kind) {
    case MasterColumn::Int16:
    case MasterColumn::Int32: {
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        // A stored value that is not a number shows as its text.
        return ok ? QString::number(v) : value.toString();
    }
    case MasterColumn::Number: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        // A single-precision factor shows as the single holds it (0.1, not 0.100000001).
        return ok ? QString::number(double(float(v)), 'g', 7) : value.toString();
    }
    case MasterColumn::Text: break;
    }
    return value.toString();
}

QString check(const MasterTableSpec &spec, const QStringList &texts, QVariantList *values, int *column)
{
    QVariantList out;
    // *column is set before each column is checked, so a refusal leaves the failing index there;
    // after every column passes it becomes -1.
    for (int i = 0; i < spec.columns.size(); ++i) {
        if (column)
            *column = i;
        const MasterColumn &c = spec.columns.at(i);
        const QString text = texts.value(i);
        // Emptiness is judged on the trimmed text, but a non-empty text is stored untrimmed.
        const bool empty = text.trimmed().isEmpty();
        // Only the key may not be empty; any other empty cell becomes a typed Null.
        if (i == spec.keyColumn && empty)
            return QStringLiteral("%1を入力してください。").arg(c.caption);
        if (empty) {
            out << nullOf(c.kind);
            continue;
        }
        switch (c.kind) {
        case MasterColumn::Int16:
        case MasterColumn::Int32: {
            const qint64 lo = c.kind == MasterColumn::Int16 ? -32768 : std::numeric_limits<qint32>::min();
            const qint64 hi = c.kind == MasterColumn::Int16 ? 32767 : std::numeric_limits<qint32>::max();
            const auto v = parseWhole(text);
            // Example: Int16 refuses 40000 with the range "-32768から32767". Int32's range reads
            // "-21億4748万3648から21億4748万3647".
            if (!v || *v < lo || *v > hi)
                return QStringLiteral("%1は%2までの整数で入力してください。").arg(c.caption, rangeText(lo, hi));
            out << int(*v);
            break;
        }
        case MasterColumn::Number: {
            const auto v = parseNumber(text);
            if (!v)
                return QStringLiteral("%1は数値で入力してください。").arg(c.caption);
            out << *v;
            break;
        }
        case MasterColumn::Text: {
            // The code page check comes first, so a text with a character the code page cannot
            // hold is refused for that, even when it is also too long.
            const QString bad = cp932::firstUnencodable(text);
            if (!bad.isEmpty())
                return QStringLiteral("%1に使えない文字「%2」が含まれています。").arg(c.caption, bad);
            // The length is counted in UTF-16 units of the QString.
            if (text.size() > c.maxChars)
                return QStringLiteral("%1は%2文字以内で入力してください。").arg(c.caption).arg(c.maxChars);
            out << text;
            break;
        }
        }
    }
    if (column)
        *column = -1;
    // values is written only when every column passes, so a refused row leaves it as it was.
    if (values)
        *values = out;
    return {};
}

bool write(const MasterTableSpec &spec, const QVariantList &values, const QVariant &storedKey,
           QString *message, bool *keyTaken)
{
    if (keyTaken)
        *keyTaken = false;
    const MasterColumn &key = spec.key();
    const QVariant newKey = values.value(spec.keyColumn);
    const QString table = db::quoteIdentifier(spec.table);
    const QString keyName = db::quoteIdentifier(key.name);
    DbError err;
    // Keys compare as whole numbers. A new row, or a stored row whose key number changes, must
    // first show that the new key is unused.
    const bool keyChanges = storedKey.isNull() || storedKey.toLongLong() != newKey.toLongLong();
    if (keyChanges) {
        const QVariant n = db::scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(table, keyName),
                                      {newKey}, &err);
        // When the count fails, err stays set; the write is then skipped and err's text becomes
        // the message.
        if (!err.isError() && n.toInt() > 0) {
            if (message)
                *message = QStringLiteral("%1 %2 は既に登録されています。別の%1を入力してください。")
                               .arg(key.caption, newKey.toString());
            if (keyTaken)
                *keyTaken = true;
            return false;
        }
    }
    bool ok = !err.isError();
    if (ok) {
        // The insert or update and its commit share one transaction. The duplicate count runs
        // before it.
        Transaction tx;
        if (storedKey.isNull()) {
            QStringList marks;
            for (int i = 0; i < spec.columns.size(); ++i)
                marks << QStringLiteral("?");
            ok = db::exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table, quotedList(spec.columnNames()), marks.join(QStringLiteral(", "))),
                          values, &err);
        } else {
            QStringList sets;
            for (const MasterColumn &c : spec.columns)
                sets << db::quoteIdentifier(c.name) + QStringLiteral(" = ?");
            // The stored key goes last, for the WHERE mark, so the row is found by its old key
            // even when values carries a new one.
            QVariantList params = values;
            params << storedKey;
            ok = db::exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                              .arg(table, sets.join(QStringLiteral(", ")), keyName),
                          params, &err);
        }
        if (ok && !tx.commit()) {
            err = tx.error();
            ok = false;
        }
    }
    // The message names the subject and, after a carriage return, the database's error text.
    if (!ok && message)
        *message = QStringLiteral("%1を登録できませんでした。\r%2").arg(spec.subject, err.text());
    return ok;
}

bool readRow(const MasterTableSpec &spec, const QVariant &key, QVariantList *values, DbError *err)
{
    auto q = db::select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                            .arg(quotedList(spec.columnNames()), db::quoteIdentifier(spec.table),
                                 db::quoteIdentifier(spec.key().name)),
                        {key}, err);
    // values is dereferenced without a check, so the caller must pass one; it is written only once
    // a row is found.
    if (!q || !q->next())
        return false;
    QVariantList row;
    for (int i = 0; i < spec.columns.size(); ++i)
        row << q->value(i);
    *values = row;
    return true;
}

bool remove(const MasterTableSpec &spec, const QVariant &key, DbError *err)
{
    // Deletes every row whose key column equals key; the result is whatever db::exec returns.
    return db::exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                        .arg(db::quoteIdentifier(spec.table), db::quoteIdentifier(spec.key().name)),
                    {key}, err);
}

} // namespace mastertable
