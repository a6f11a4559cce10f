#include "exchange/FoodDataExport.h"

#include "base/Cp932.h"
#include "db/DatabaseValues.h"

#include <QRegularExpression>
#include <QSqlError>

namespace fooddataexport {

namespace {

// The most characters of a food's name a message shows.
constexpr int kShownNameLength = 40;

// The columns of 食品, or nothing and *error.
std::optional<QList<fooddatafile::Column>> columnsOrError(QString *error)
{
    QString unknown;
    auto columns = fooddatafile::foodColumns(&unknown);
    if (!columns && error)
        *error = QStringLiteral("食品テーブルの列「%1」の型がわかりません。").arg(unknown);
    return columns;
}

// The condition that picks the foods registered on or after since (every
// food when since is invalid), with its parameter.
QString sinceCondition(const QDate &since, QVariantList *params)
{
    if (!since.isValid())
        return {};
    *params << toDbDate(since);
    return QStringLiteral(" WHERE 登録年月日 >= ?");
}

// The foods of since by ascending 食品ID (empty codes first), with the
// columns' values in their order.
std::optional<db::Query> openFoods(const QList<fooddatafile::Column> &columns, const QDate &since, QString *error)
{
    QStringList names;
    for (const auto &c : columns)
        names << db::quoteIdentifier(c.name);
    QVariantList params;
    const QString sql = QStringLiteral("SELECT %1 FROM 食品").arg(names.join(QStringLiteral(", ")))
                        + sinceCondition(since, &params) + QStringLiteral(" ORDER BY 食品ID");
    DbError err;
    auto q = db::select(sql, params, &err);
    if (!q && error)
        *error = err.text();
    return q;
}

QVariantList rowOf(const db::Query &q, int columns)
{
    QVariantList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i)
        row << q.value(i);
    return row;
}

// Why a food cannot be written, naming it by code and name.
QString refusal(const QList<fooddatafile::Column> &columns, const QVariantList &row,
                const fooddatafile::WriteError &e)
{
    QString code, name;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name == QStringLiteral("食品ID"))
            code = row.value(i).toString();
        else if (columns[i].name == QStringLiteral("食品名"))
            name = row.value(i).toString();
    }
    // A name holding a line break is shown on one line, a long one cut.
    name.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    if (name.size() > kShownNameLength)
        name = name.left(kShownNameLength) + QStringLiteral("…");
    return QStringLiteral("食品データをファイルに出力できません。\r食品コード %1「%2」の%3: %4")
        .arg(code.isEmpty() ? QStringLiteral("（なし）") : code, name, e.column, e.problem);
}

} // namespace

std::optional<QDate> latestRegistration(DbError *err)
{
    DbError e;
    const QVariant v = db::scalar(QStringLiteral("SELECT Max(登録年月日) AS 登録年月日の最大 FROM 食品"), {}, &e);
    if (e.isError()) {
        if (err)
            *err = e;
        return std::nullopt;
    }
    if (v.isNull())
        return QDate();
    const QDate d = fromDbDate(v.toString().left(10));
    return d;
}

QDate parseDate(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

std::optional<int> countFoods(const QDate &since, QString *error)
{
    QVariantList params;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM 食品") + sinceCondition(since, &params);
    DbError err;
    const QVariant n = db::scalar(sql, params, &err);
    if (err.isError()) {
        if (error)
            *error = err.text();
        return std::nullopt;
    }
    return n.toInt();
}

Written writeFile(const QDate &since, exchange::WholeFileWriter &file, const std::function<void(int)> &progress)
{
    Written w;
    auto stop = [&](Written::Outcome outcome, const QString &message = {}) {
        file.cancel();
        w.outcome = outcome;
        w.message = message;
        return w;
    };
    QString error;
    const auto columns = columnsOrError(&error);
    if (!columns)
        return stop(Written::DbFailed, error);
    fooddatafile::WriteError e;
    const auto header = fooddatafile::headerLine(*columns, &e);
    if (!header)
        return stop(Written::Refused, QStringLiteral("食品データをファイルに出力できません。\r") + e.problem);
    auto q = openFoods(*columns, since, &error);
    if (!q)
        return stop(Written::DbFailed, error);
    if (!file.write(*header))
        return stop(Written::WriteFailed);
    // Lines are gathered into pieces of about this many characters, each
    // encoded and written as a whole.
    constexpr qsizetype kPieceChars = 32 * 1024;
    const int n = int(columns->size());
    QString piece;
    piece.reserve(kPieceChars + 4096);
    // Every character of the lines was checked, so a piece encodes.
    auto flush = [&] {
        const auto bytes = cp932::encode(piece);
        piece.clear();
        if (!bytes)
            return Written::Refused;
        return file.write(*bytes) ? Written::Ok : Written::WriteFailed;
    };
    const QString notEncoded = QStringLiteral("食品データをファイルに出力できません。\rシフトJISに変換できませんでした。");
    while (q->next()) {
        const QVariantList row = rowOf(*q, n);
        if (!fooddatafile::appendLine(*columns, row, &piece, &e))
            return stop(Written::Refused, refusal(*columns, row, e));
        ++w.foods;
        if (piece.size() >= kPieceChars) {
            if (const auto o = flush(); o != Written::Ok)
                return stop(o, o == Written::Refused ? notEncoded : QString());
        }
        if (progress)
            progress(w.foods);
    }
    if (q->lastError().isValid())
        return stop(Written::DbFailed, db::errorOf(q->lastError()).text());
    if (const auto o = flush(); o != Written::Ok)
        return stop(o, o == Written::Refused ? notEncoded : QString());
    return w;
}

QString filePath(const QString &folder)
{
    QString path = folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + QLatin1String(fooddatafile::kFileName);
}

} // namespace fooddataexport
