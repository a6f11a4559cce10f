#include "exchange/FoodDataExport.h"

#include "platform/FileDialogs.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace fooddataexport {

namespace {
// The most characters of a food's name a message shows.
constexpr int kShownNameLength = 40;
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

std::optional<Foods> selectFoods(const QDate &since, QString *error)
{
    Foods f;
    QString unknown;
    const auto columns = fooddatafile::foodColumns(&unknown);
    if (!columns) {
        if (error)
            *error = QStringLiteral("食品テーブルの列「%1」の型がわかりません。").arg(unknown);
        return std::nullopt;
    }
    f.columns = *columns;
    QStringList names;
    for (const auto &c : f.columns)
        names << db::quoteIdentifier(c.name);
    QString sql = QStringLiteral("SELECT %1 FROM 食品").arg(names.join(QStringLiteral(", ")));
    QVariantList params;
    if (since.isValid()) {
        sql += QStringLiteral(" WHERE 登録年月日 >= ?");
        params << toDbDate(since);
    }
    sql += QStringLiteral(" ORDER BY 食品ID");
    DbError err;
    auto q = db::select(sql, params, &err);
    if (!q) {
        if (error)
            *error = err.text();
        return std::nullopt;
    }
    const int n = int(f.columns.size());
    while (q->next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q->value(i);
        f.rows << row;
    }
    return f;
}

std::optional<QByteArray> encode(const Foods &foods, QString *message, const std::function<void(int)> &progress)
{
    fooddatafile::WriteError e;
    auto bytes = fooddatafile::write(foods.columns, foods.rows, &e, progress);
    if (bytes)
        return bytes;
    if (message) {
        QString code, name;
        if (e.row >= 0) {
            for (int i = 0; i < foods.columns.size(); ++i) {
                if (foods.columns[i].name == QStringLiteral("食品ID"))
                    code = foods.rows[e.row].value(i).toString();
                else if (foods.columns[i].name == QStringLiteral("食品名"))
                    name = foods.rows[e.row].value(i).toString();
            }
        }
        // A name holding a line break is shown on one line, a long one cut.
        name.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
        if (name.size() > kShownNameLength)
            name = name.left(kShownNameLength) + QStringLiteral("…");
        *message = QStringLiteral("食品データをファイルに出力できません。\r食品コード %1「%2」の%3: %4")
                       .arg(code.isEmpty() ? QStringLiteral("（なし）") : code, name, e.column, e.problem);
    }
    return std::nullopt;
}

QString filePath(const QString &folder)
{
    QString path = folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + QLatin1String(fooddatafile::kFileName);
}

QString GetFolderName(const QString &title, QWidget *owner, const QString &initialFolder)
{
    return getExistingDirectory(owner, title, initialFolder);
}

} // namespace fooddataexport
