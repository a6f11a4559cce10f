#pragma once
// Stores the rows of a food data file into 食品 in one transaction, by one
// of three modes, matching rows by 食品ID:
//   1 ReplaceAll: a stored food is replaced, a new one added;
//   2 AddOnly:    only foods not stored yet are added;
//   3 AddNewer:   new foods are added, and a stored food is replaced when
//                 the file's 登録年月日 is at least one day later (or the
//                 stored one is empty).
// Every stored row, replaced or added, gets the next 食品番号 from Max + 1,
// in file order. The columns of copiedColumns() come from the file; the
// shops, the three factors and the two copy columns of a replaced food keep
// their values (an added food gets the table's defaults there).

#include "db/Database.h"
#include "exchange/FoodDataReader.h"

#include <functional>

namespace fooddataimport {

enum Mode { ReplaceAll = 1, AddOnly = 2, AddNewer = 3 };

// The columns CopySyokuhinRow takes from the file, in its order (食品番号
// comes from the running number, not from the file).
const QStringList &copiedColumns();

struct Outcome {
    bool ok = false;       // committed
    DbError error;         // when not ok
    int added = 0;
    int replaced = 0;
    int passedOver = 0;    // left as stored by the mode
    int refused = 0;       // rows with an empty Pg
    QStringList refusedLog;  // "<食品番号> <食品名>のデータが異常です。" per refused row
};

// progress, when set, runs after each row.
Outcome apply(const QList<fooddatareader::Row> &rows, Mode mode, const std::function<void()> &progress = {});

// The import of a file: reads it a line at a time (fooddatareader::
// LineReader) and stores each row as it is read, all in one transaction, so
// that only the line in hand is in memory. A file with a fault (the header,
// or any line) stores nothing: the transaction is taken back and every
// faulty line is listed. progress, when set, runs after each line with the
// bytes read and the file's size.
struct FileOutcome {
    bool empty = false;        // no line at all
    QString headerProblem;     // the header does not name the columns
    QList<fooddatareader::Problem> problems;  // every faulty line, in file order
    int passedOver = 0;        // lines with an empty 食品ID
    Outcome stored;            // ok when committed
    bool fileOk() const { return !empty && headerProblem.isEmpty() && problems.isEmpty(); }
};
FileOutcome importFile(QIODevice *file, const QList<fooddatareader::SchemaColumn> &columns, Mode mode,
                       const std::function<void(qint64 done, qint64 total)> &progress = {});

} // namespace fooddataimport
