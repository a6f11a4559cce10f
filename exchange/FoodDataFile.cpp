/*
 * Turns the rows of 食品 into the lines of the food data file. foodColumns types each physical
 * column from the schema catalogue, and headerLine encodes the column names. appendLine renders
 * one row through valueText, column by column, and appends it to the caller's text; when any value
 * is refused, that text is left as it was. valueText rejects CR, LF and characters code page 932
 * cannot hold, so a text built only from appended lines encodes as a whole.
 */
#include "exchange/FoodDataFile.h"

#include "base/Cp932.h"
#include "db/Database.h"
#include "db/DatabaseValues.h"

#include <cmath>
#include <cstdio>

namespace fooddatafile {

using schema::JetType;

namespace {

// Formats v with the given number of significant digits in %G style, which drops trailing zeros.
// For example, the float nearest 0.1 gives "0.1" at 7 digits, while its 15 digits would read
// 0.100000001490116.
QString printfG(double v, int digits)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", digits, v);
    return QString::fromLatin1(buf);
}

// Succeeds for an integer, or for a real with no fraction such as 3.0. A real beyond 9.0e15 is
// refused, which keeps to the range where a double holds every whole number exactly.
bool wholeNumber(const QVariant &v, qlonglong *out)
{
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok) {
        *out = n;
        return true;
    }
    // A whole number stored as a real (3.0).
    const double d = v.toDouble(&ok);
    if (!ok || d != std::floor(d) || std::fabs(d) > 9.0e15)
        return false;
    *out = qlonglong(d);
    return true;
}

} // namespace

std::optional<QList<Column>> foodColumns(QString *unknown)
{
    QList<Column> out;
    for (const QString &name : db::columnNames(QStringLiteral("食品"))) {
        const schema::Column *c = schema::column(QStringLiteral("食品"), name);
        if (!c) {
            if (unknown)
                *unknown = name;
            return std::nullopt;
        }
        // Only Text columns carry a width, so appendLine's length check never applies to Memo or
        // numeric columns.
        out << Column{name, c->type, c->type == JetType::Text ? c->size : 0};
    }
    return out;
}

std::optional<QString> valueText(const QVariant &value, JetType type, QString *problem)
{
    auto fail = [problem](const QString &text) -> std::optional<QString> {
        if (problem)
            *problem = text;
        return std::nullopt;
    };
    if (type == JetType::Text || type == JetType::Memo) {
        // Null text is written as "", which the reader's convert turns back into Null, just as it
        // does an empty text.
        const QString s = value.isNull() ? QString() : value.toString();
        if (s.contains(u'\r') || s.contains(u'\n'))
            return fail(QStringLiteral("改行を含んでいます。"));
        if (!cp932::canEncode(s))
            return fail(unencodableCharMessage(cp932::firstUnencodable(s)));
        QString quoted = s;
        // An inner quote is doubled, so a"b is written "a""b".
        quoted.replace(u'"', QStringLiteral("\"\""));
        return u'"' + quoted + u'"';
    }
    if (value.isNull())
        return QString();
    const QString notOfType = QStringLiteral("「%1」は列の型に合いません。").arg(value.toString());
    switch (type) {
    case JetType::YesNo:
        // As the check boxes read it (fromDbBool): -1 or "True" is True, a
        // text that is no flag False.
        return fromDbBool(value) ? QStringLiteral("True") : QStringLiteral("False");
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long: {
        qlonglong n = 0;
        if (!wholeNumber(value, &n))
            return fail(notOfType);
        return QString::number(n);
    }
    case JetType::Single:
    case JetType::Double:
    case JetType::Currency: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return fail(notOfType);
        if (type == JetType::Single)
            return printfG(double(float(d)), 7);
        if (type == JetType::Double)
            return printfG(d, 15);
        // Currency keeps four decimals, then drops trailing zeros and a bare point: 12.5 gives
        // 12.5000 and then 12.5, and 3 gives 3.0000 and then 3. A tiny negative that rounds to
        // -0.0000 ends as -0 and is written 0.
        QString s = QString::number(d, 'f', 4);
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    }
    case JetType::DateTime: {
        const QString raw = value.toString();
        const QDateTime dt = fromDbDateTime(value);
        // A stored value longer than a date alone is read as a date and time. Midnight is written
        // as the date alone; otherwise the time follows after a space.
        if (dt.isValid() && raw.size() > 10) {
            const QString date = dt.date().toString(QStringLiteral("yyyy/MM/dd"));
            if (dt.time() == QTime(0, 0))
                return date;
            return date + u' ' + dt.time().toString(QStringLiteral("H:mm:ss"));
        }
        // Otherwise the value must read as a date by itself.
        const QDate d = fromDbDate(value);
        if (!d.isValid())
            return fail(notOfType);
        return d.toString(QStringLiteral("yyyy/MM/dd"));
    }
    case JetType::Text:
    case JetType::Memo:
        break;
    }
    return fail(notOfType);
}

std::optional<QByteArray> headerLine(const QList<Column> &columns, WriteError *error)
{
    QStringList names;
    for (const Column &c : columns)
        names << c.name;
    // The header is encoded as one text. A name code page 932 cannot hold refuses the whole
    // header, with no column named in the error.
    auto bytes = cp932::encode(names.join(u',') + QStringLiteral("\r\n"));
    if (!bytes && error)
        *error = {{}, QStringLiteral("シフトJISに変換できませんでした。")};
    return bytes;
}

bool appendLine(const QList<Column> &columns, const QVariantList &row, QString *text, WriteError *error)
{
    // The text's size on entry, so that a refused value can cut away the part of this line already
    // appended.
    const qsizetype before = text->size();
    for (int i = 0; i < columns.size(); ++i) {
        QString problem;
        // A row shorter than the columns gives Null for the missing values.
        const QVariant value = i < row.size() ? row[i] : QVariant();
        auto v = valueText(value, columns[i].type, &problem);
        // The width counts the characters of the stored value, before quotes are doubled; this is
        // the same count the reader's Char check uses after unquoting.
        if (v && columns[i].width > 0 && !value.isNull() && value.toString().size() > columns[i].width) {
            problem = QStringLiteral("%1文字を超えています。").arg(columns[i].width);
            v.reset();
        }
        if (!v) {
            text->truncate(before);
            if (error)
                *error = {columns[i].name, problem};
            return false;
        }
        if (i > 0)
            *text += u',';
        *text += *v;
    }
    *text += QStringLiteral("\r\n");
    return true;
}

} // namespace fooddatafile
