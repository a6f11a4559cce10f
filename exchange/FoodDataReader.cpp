/*
 * Reads the food data file back. readSchemaIni takes the column names, types and widths for one
 * file from the schema.ini in its folder. LineReader checks the header against those columns, then
 * reads one line per next() call: it decodes code page 932, splits the line on commas with quoting
 * and converts each value by its column's type into a row keyed by column name. Problems are
 * collected per line, and a line with any problem is reported Bad rather than stopping the read.
 * read runs the same reader over bytes held in memory and keeps the rows only when no line had a
 * problem.
 */
#include "exchange/FoodDataReader.h"

#include "base/Cp932.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cfloat>
#include <cmath>

namespace fooddatareader {

namespace {

// Lines whose value in this column is empty are passed over.
const QString kCodeColumn = QStringLiteral("食品ID");
// The most characters of a value a problem's text shows.
constexpr int kShownValueLength = 40;

// An optional sign and 1 to 18 digits, so toLongLong cannot overflow; spaces, decimal points and
// exponents are refused.
std::optional<qlonglong> wholeNumber(const QString &v)
{
    static const QRegularExpression re(QStringLiteral("^[-+]?\\d{1,18}$"));
    if (!re.match(v).hasMatch())
        return std::nullopt;
    return v.toLongLong();
}

std::optional<double> decimalNumber(const QString &v)
{
    // The pattern admits forms such as 12, 12., .5 and 1.5E-3, but nothing with spaces or
    // grouping. The C locale keeps the point as the decimal separator, and a value that overflows,
    // such as 1e999, is refused.
    static const QRegularExpression re(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d{1,3})?$"));
    if (!re.match(v).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = QLocale::c().toDouble(v, &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

} // namespace

std::optional<QList<SchemaColumn>> readSchemaIni(const QString &folder, const QString &fileName, QString *error)
{
    auto fail = [error](const QString &text) -> std::optional<QList<SchemaColumn>> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    // fileName only names the section; schema.ini itself is always read from folder.
    QFile file(QDir(folder).filePath(QStringLiteral("schema.ini")));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("schema.iniを開けません。%1").arg(file.errorString()));
    const auto text = cp932::decode(file.readAll());
    if (!text)
        return fail(QStringLiteral("schema.iniがシフトJISとして読めません。"));
    // A column line gives the number, name, type and an optional Width or Attribute. For Col2=食品名
    // Char Width 100, the name is 食品名, the type Char and the width 100; without Width the width is
    // 0.
    static const QRegularExpression colLine(QStringLiteral("^Col(\\d+)=(.+?) (\\S+)(?: Width (\\d+)| Attribute \\d+)?$"));
    QList<SchemaColumn> columns;
    bool inSection = false, found = false;
    for (QString line : text->split(QRegularExpression(QStringLiteral("\r?\n")))) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            // Section names compare without case, and the next section header ends the one for
            // fileName.
            inSection = line.compare(u'[' + fileName + u']', Qt::CaseInsensitive) == 0;
            found = found || inSection;
            continue;
        }
        static const QRegularExpression colKey(QStringLiteral("^Col\\d+="));
        // Other keys of the section, such as ColNameHeader or Format, are skipped, since they do
        // not match Col followed by digits.
        if (!inSection || !colKey.match(line).hasMatch())
            continue;
        const auto m = colLine.match(line);
        // Columns must be numbered Col1, Col2, Col3 and so on, without gaps or reordering; any
        // other number refuses the whole file.
        if (!m.hasMatch() || m.captured(1).toInt() != columns.size() + 1)
            return fail(QStringLiteral("schema.iniの行「%1」が読めません。").arg(line));
        columns << SchemaColumn{m.captured(2), m.captured(3), m.captured(4).toInt()};
    }
    if (!found || columns.isEmpty())
        return fail(QStringLiteral("schema.iniに[%1]の列がありません。").arg(fileName));
    return columns;
}

// Splits one line into its values. An unquoted value runs to the next comma as it stands, spaces
// included. A quoted value ends only at a quote followed by a comma or by the line's end; inside
// it, a doubled quote gives one quote and a lone quote is kept, so "a""b",c gives a"b and c. A
// trailing comma adds an empty value, and an empty line gives one empty value.
std::optional<QStringList> splitLine(const QString &line, QString *problem)
{
    QStringList out;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (true) {
        QString value;
        if (i < n && line[i] == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = line[i];
                if (c == u'"') {
                    if (i + 1 == n || line[i + 1] == u',') {
                        closed = true;
                        ++i;
                        break;
                    }
                    // A doubled quote, or a lone one of an older file.
                    value += u'"';
                    // i + 1 is below n here, since a quote at the line's end would already have
                    // closed the value.
                    i += line[i + 1] == u'"' ? 2 : 1;
                    continue;
                }
                value += c;
                ++i;
            }
            if (!closed) {
                if (problem)
                    *problem = QStringLiteral("引用符が閉じていません。");
                return std::nullopt;
            }
        } else {
            const qsizetype comma = line.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            value = line.mid(i, end - i);
            i = end;
        }
        out << value;
        if (i >= n)
            break;
        ++i;  // the comma
        if (i == n) {
            out << QString();
            break;
        }
    }
    return out;
}

// Converts one text value by its schema.ini type. An empty value is Null for every type, so an
// empty quoted text also comes back as Null.
std::optional<QVariant> convert(const QString &value, const SchemaColumn &column, QString *problem)
{
    auto fail = [problem](const QString &text) -> std::optional<QVariant> {
        if (problem)
            *problem = text;
        return std::nullopt;
    };
    if (value.isEmpty())
        return QVariant();
    const QString &t = column.type;
    if (t == QLatin1String("Char") || t == QLatin1String("LongChar")) {
        // Only Char is held to a width; LongChar is taken at any length.
        if (t == QLatin1String("Char") && column.width > 0 && value.size() > column.width)
            return fail(QStringLiteral("%1文字を超えています。").arg(column.width));
        return QVariant(value);
    }
    if (t == QLatin1String("Bit")) {
        // True and False are matched without case and stored as 1 and 0.
        if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QVariant(1);
        if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QVariant(0);
        return fail(QStringLiteral("True か False ではありません。"));
    }
    if (t == QLatin1String("Byte") || t == QLatin1String("Short") || t == QLatin1String("Integer")) {
        const auto n = wholeNumber(value);
        if (!n)
            return fail(QStringLiteral("整数ではありません。"));
        // Byte is 0 to 255, Short is 16-bit signed and Integer is 32-bit signed; 300 in a Byte
        // column is refused, and the message names the range.
        const qlonglong lo = t == QLatin1String("Byte") ? 0 : t == QLatin1String("Short") ? -32768 : -2147483648LL;
        const qlonglong hi = t == QLatin1String("Byte") ? 255 : t == QLatin1String("Short") ? 32767 : 2147483647LL;
        if (*n < lo || *n > hi)
            return fail(QStringLiteral("%1から%2の範囲にありません。").arg(lo).arg(hi));
        return QVariant(*n);
    }
    if (t == QLatin1String("Single") || t == QLatin1String("Float") || t == QLatin1String("Currency")) {
        const auto d = decimalNumber(value);
        if (!d)
            return fail(QStringLiteral("数値ではありません。"));
        if (t == QLatin1String("Single")) {
            // A Single is range-checked and then rounded to the nearest float, the same value the
            // writer prints.
            if (std::fabs(*d) > FLT_MAX)
                return fail(QStringLiteral("単精度の範囲にありません。"));
            return QVariant(double(float(*d)));
        }
        if (t == QLatin1String("Currency"))
            return QVariant(std::round(*d * 10000.0) / 10000.0);
        return QVariant(*d);
    }
    if (t == QLatin1String("Date")) {
        static const QRegularExpression re(
            QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})(?: (\\d{1,2}):(\\d{2}):(\\d{2}))?$"));
        const auto m = re.match(value);
        // QDate refuses impossible days, so a well-formed text with month 2 and day 30 is not a
        // date.
        const QDate d = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                                     : QDate();
        if (!d.isValid())
            return fail(QStringLiteral("日付ではありません。"));
        // Dates are stored as ISO text. A midnight time is dropped, just as the writer drops it.
        if (m.captured(4).isEmpty())
            return QVariant(d.toString(Qt::ISODate));
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        // An hour of 24 or more, or minutes or seconds of 60 or more, make the time invalid.
        if (!time.isValid())
            return fail(QStringLiteral("日付ではありません。"));
        if (time == QTime(0, 0))
            return QVariant(d.toString(Qt::ISODate));
        return QVariant(d.toString(Qt::ISODate) + u' ' + time.toString(QStringLiteral("HH:mm:ss")));
    }
    // Any other type name refuses each non-empty value of that column.
    return fail(QStringLiteral("schema.iniの型「%1」は読めません。").arg(t));
}

QString Problem::text() const
{
    // A problem of the whole line names no column, only the line.
    if (column.isEmpty())
        return QStringLiteral("%1行目: %2").arg(line).arg(problem);
    // A value too long for its column is shown by its start.
    const QString shown = value.size() > kShownValueLength ? value.left(kShownValueLength) + QStringLiteral("…") : value;
    return QStringLiteral("%1行目 %2「%3」: %4").arg(line).arg(column, shown, problem);
}

LineReader::LineReader(QIODevice *device, const QList<SchemaColumn> &columns)
    : m_device(device), m_columns(columns)
{
}

bool LineReader::nextLine(QByteArray *line)
{
    if (m_device->atEnd())
        return false;
    *line = m_device->readLine();
    // Both LF and CR LF endings are stripped.
    if (line->endsWith('\n'))
        line->chop(1);
    if (line->endsWith('\r'))
        line->chop(1);
    // m_lineNo counts every line read from 1, empty lines included.
    ++m_lineNo;
    return true;
}

bool LineReader::readHeader()
{
    // Empty lines at the end of the file are not lines of it: a file of
    // nothing else is empty.
    QByteArray first;
    if (!nextLine(&first)) {
        m_empty = true;
        return false;
    }
    // When the first line is empty, lines are read on until one is not; the file is empty only if
    // nothing but empty lines follow.
    if (first.isEmpty()) {
        QByteArray line;
        do {
            if (!nextLine(&line)) {
                m_empty = true;
                return false;
            }
        } while (line.isEmpty());
    }

    const auto headerText = cp932::decode(first);
    const auto header = headerText ? splitLine(*headerText) : std::nullopt;
    if (!header) {
        m_headerProblem = QStringLiteral("1行目（見出し）が読めません。");
        return false;
    }
    QStringList expected;
    for (const SchemaColumn &c : m_columns)
        expected << c.name;
    QStringList missing, unknown, repeated;
    QSet<QString> seen;
    for (const QString &name : *header) {
        // A repeated name is listed once, however often it recurs; an unknown name that recurs is
        // listed both as unknown and as repeated.
        if (seen.contains(name)) {
            if (!repeated.contains(name))
                repeated << name;
        } else if (!expected.contains(name)) {
            unknown << name;
        }
        seen.insert(name);
    }
    for (const QString &name : expected)
        if (!seen.contains(name))
            missing << name;
    if (!missing.isEmpty() || !unknown.isEmpty() || !repeated.isEmpty()) {
        QStringList parts;
        if (!missing.isEmpty())
            parts << QStringLiteral("ない列: ") + missing.join(QStringLiteral("、"));
        if (!unknown.isEmpty())
            parts << QStringLiteral("知らない列: ") + unknown.join(QStringLiteral("、"));
        if (!repeated.isEmpty())
            parts << QStringLiteral("重複した列: ") + repeated.join(QStringLiteral("、"));
        // The parts are joined by CR, the same line break the other messages here use.
        m_headerProblem = parts.join(u'\r');
        return false;
    }
    // The schema column of each position of the file.
    for (const QString &name : *header)
        for (const SchemaColumn &c : m_columns)
            if (c.name == name)
                m_byPosition << &c;
    // m_byPosition points into the reader's own m_columns and, once the header has passed, holds
    // one entry per header value. m_codeAt is -1 when the columns lack 食品ID, and then no line is
    // passed over.
    m_codeAt = header->indexOf(kCodeColumn);
    return true;
}

LineReader::Next LineReader::next(Row *row, QList<Problem> *problems)
{
    int lineNo = 0;
    QByteArray bytes;
    // Lines owed from an earlier call come first: the empty lines counted ahead, then the
    // non-empty line held after them.
    if (m_pendingEmpty > 0) {
        --m_pendingEmpty;
        lineNo = m_pendingFrom++;
    } else if (!m_held.isNull()) {
        bytes = m_held;
        lineNo = m_heldNo;
        m_held = QByteArray();
    } else {
        if (!nextLine(&bytes))
            return End;
        lineNo = m_lineNo;
        // An empty line counts only if a non-empty line follows it. With the fifth to seventh
        // lines empty and the eighth not, this call reads ahead to the eighth and holds it,
        // reports the fifth, and leaves two pending lines from the sixth. The next calls report
        // the sixth and seventh, then the held eighth. Empty lines that run to the end give End.
        if (bytes.isEmpty()) {
            // An empty line counts only when a line follows it.
            const int firstEmpty = lineNo;
            QByteArray line;
            while (true) {
                if (!nextLine(&line))
                    return End;
                if (!line.isEmpty())
                    break;
            }
            m_held = line;
            m_heldNo = m_lineNo;
            m_pendingEmpty = m_lineNo - firstEmpty - 1;
            m_pendingFrom = firstEmpty + 1;
        }
    }

    // An empty line decodes to an empty text and splits into one empty value, so it fails the
    // count unless the file has a single column.
    const auto text = cp932::decode(bytes);
    if (!text) {
        *problems << Problem{lineNo, {}, {}, QStringLiteral("シフトJISとして読めないバイトがあります。")};
        return Bad;
    }
    QString problem;
    const auto values = splitLine(*text, &problem);
    if (!values) {
        *problems << Problem{lineNo, {}, {}, problem};
        return Bad;
    }
    if (values->size() != m_byPosition.size()) {
        *problems << Problem{lineNo, {}, {},
                             QStringLiteral("値が%1個あります（%2個のはずです）。").arg(values->size()).arg(m_byPosition.size())};
        return Bad;
    }
    // A line without a code is passed over (the import matches by it).
    if (m_codeAt >= 0 && values->at(m_codeAt).isEmpty())
        return PassedOver;
    // The row is filled only after the line's shape is checked. After a failed value the remaining
    // values are still converted, so the line lists each of its bad values.
    row->line = lineNo;
    row->values.clear();
    bool good = true;
    for (qsizetype i = 0; i < values->size(); ++i) {
        const auto v = convert(values->at(i), *m_byPosition[i], &problem);
        if (!v) {
            *problems << Problem{lineNo, m_byPosition[i]->name, values->at(i), problem};
            good = false;
            continue;
        }
        row->values.insert(m_byPosition[i]->name, *v);
    }
    // A Bad row may hold only some of its values; the callers here keep or store only Good rows.
    return good ? Good : Bad;
}

Result read(const QByteArray &bytes, const QList<SchemaColumn> &columns)
{
    Result r;
    // The bytes are read through an in-memory device, so the same LineReader serves both reading a
    // whole file at once and reading it line by line.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    LineReader reader(&buffer, columns);
    if (!reader.readHeader()) {
        r.empty = reader.empty();
        r.headerProblem = reader.headerProblem();
        return r;
    }
    Row row;
    while (true) {
        const auto next = reader.next(&row, &r.problems);
        if (next == LineReader::End)
            break;
        if (next == LineReader::PassedOver)
            ++r.passedOver;
        else if (next == LineReader::Good)
            r.rows << row;
    }
    // A file with any faulty line yields no rows, only its problems.
    if (!r.problems.isEmpty())
        r.rows.clear();
    return r;
}

} // namespace fooddatareader
