#pragma once
// The reader of the food data file in the work folder: it takes the column
// types from the file's section of "schema.ini" (MakeSchemaIni) and reads
// the comma-separated file against them, whole (read) or a line at a time
// (LineReader). Pure apart from reading the two files; nothing is written
// anywhere.
//
// The first line names the columns; it must name exactly the columns the
// schema declares, each once, in any order, and values map to columns by
// those names. Every line is checked: a wrong value count, an unclosed
// quote, a value outside its column's type or range, or bytes that are not
// code page 932 refuse the file (read() then hands out no row; the import,
// which stores rows as LineReader hands them out, takes them all back).
//
// Values: a quoted value may hold commas; an inner quote is doubled, and a
// lone quote of older files (written undoubled) is taken as it stands - a
// quote closes the value only before a comma or the line end. An empty
// place, quoted or not, is Null.

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace fooddatareader {

struct SchemaColumn {
    QString name;
    QString type;   // "Bit", "Byte", "Short", "Integer", "Currency", "Single", "Float", "Date", "Char", "LongChar"
    int width = 0;  // Char: the most characters
};

// The column lines of the section [fileName] of folder/schema.ini; nothing
// and *error when the file or the section cannot be read.
std::optional<QList<SchemaColumn>> readSchemaIni(const QString &folder, const QString &fileName,
                                                 QString *error = nullptr);

// The values of one line; nothing and *problem for an unclosed quote.
std::optional<QStringList> splitLine(const QString &line, QString *problem = nullptr);

// One value converted for the database (Bit 0/1, whole numbers, Single as
// its float value, Date as ISO text, texts as they stand); an empty value
// is Null. Nothing and *problem when it does not fit the column.
std::optional<QVariant> convert(const QString &value, const SchemaColumn &column, QString *problem = nullptr);

struct Problem {
    int line = 0;  // line of the file, from 1
    QString column;
    QString value;
    QString problem;
    // "<line>行目 <column>「<value>」: <problem>" (a long value cut to its start)
    QString text() const;
};

struct Row {
    int line = 0;
    QVariantMap values;  // by column name, converted
};

struct Result {
    // A header that does not name the schema's columns: what differs.
    QString headerProblem;
    QList<Problem> problems;  // every bad line, in file order
    QList<Row> rows;          // the rows with a 食品ID, in file order
    int passedOver = 0;       // lines with an empty 食品ID
    bool empty = false;       // no line at all
    bool ok() const { return headerProblem.isEmpty() && problems.isEmpty(); }
};

// Reads the whole file against the columns. rows is filled only when ok().
Result read(const QByteArray &bytes, const QList<SchemaColumn> &columns);

// Reads a file line by line against the columns, with the checks of read():
// only the line in hand is in memory, so the import can store each row as
// it is read (fooddataimport::importFile).
class LineReader {
public:
    // device: open for reading.
    LineReader(QIODevice *device, const QList<SchemaColumn> &columns);

    // Reads the header line: false when the file has no line at all
    // (empty()) or its header does not name the columns (headerProblem()).
    bool readHeader();
    bool empty() const { return m_empty; }
    const QString &headerProblem() const { return m_headerProblem; }

    enum Next {
        Good,        // *row holds the line's values
        PassedOver,  // a line with an empty 食品ID
        Bad,         // the line's problems were appended to *problems
        End
    };
    // The next line after the header. An empty line counts only when a
    // line follows it.
    Next next(Row *row, QList<Problem> *problems);

private:
    bool nextLine(QByteArray *line);

    QIODevice *m_device;
    const QList<SchemaColumn> &m_columns;
    QList<const SchemaColumn *> m_byPosition;  // the file's positions
    qsizetype m_codeAt = -1;
    int m_lineNo = 0;      // of the last line taken from the device
    QByteArray m_held;     // a line read ahead past empty lines
    int m_heldNo = 0;
    int m_pendingEmpty = 0;  // empty lines before m_held not yet told
    int m_pendingFrom = 0;
    bool m_empty = false;
    QString m_headerProblem;
};

} // namespace fooddatareader
