#pragma once
// The menu file export without widgets: the choices the screen offers, the
// file name, and the planned meals of a selection as menu file records,
// written to the file as they are read (writeFile) or collected in memory
// (collect, for a small selection).

#include "db/Database.h"
#include "exchange/KondateFile.h"
#include "exchange/WholeFile.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kondateexport {

// One entry of a choice list: its text and the ID it carries.
struct Choice {
    QString text;
    qint32 value = 0;
};

// Departments that have planned meals (部門ID, 部門名), by 部門ID: the list
// the menu editor's date index reads (mokuji::readBumonList).
std::optional<QList<Choice>> departments(DbError *err = nullptr);
// Diet kinds of a department that have planned meals (種ID, 食種名).
std::optional<QList<Choice>> dietKinds(qint32 bumonId, DbError *err = nullptr);
// Meals of the day that have planned meals in any department (食ID, 食事名).
std::optional<QList<Choice>> mealsOfDay(DbError *err = nullptr);

// The diet kind's name made safe as part of a file name: "/", "\", ":",
// control characters and leading dots become "_".
QString cleanFilePart(const QString &text);
// "yyyymmdd_" + the cleaned diet kind + ".KDT".
QString fileName(const QDate &day, const QString &dietKind);

// A selection: a value of 0 or less adds no condition for that list.
struct Selection {
    qint32 bumonId = 0;
    qint32 syuId = 0;
    qint32 syokuId = 0;
};

struct Collection {
    enum Outcome {
        Ok,        // records holds at least one meal
        NoMeal,    // no planned meal matched the selection
        NoDish,    // meals matched, but none has a dish
        Refused,   // a value cannot go into the file (message says which)
        DbFailed,  // a statement failed (dbError)
    };
    Outcome outcome = NoMeal;
    QList<kondatefile::KyusyokuRec> records;
    // For each record: "yyyy/mm/dd 食種名 食事名", for messages.
    QStringList labels;
    QString message;
    DbError dbError;
};

// Reads the planned meals of the selection in ascending 月日 (ties by ID),
// each with its dishes by 順番 and each dish with its lines by 行; a meal
// without a dish and a line whose food is missing from 食品 are left out,
// as is a meal whose department, diet kind or meal of the day has no row.
// A meal holding a text longer than the import takes into its column
// (exchange/KondateLimits.h) is Refused, the message naming meal, dish and
// line. progress, when set, runs after each dish.
Collection collect(const Selection &selection, const std::function<void()> &progress = {});

// The bytes of a collection, or nothing and *message naming the meal and
// dish when a value cannot be written.
std::optional<QByteArray> encode(const Collection &collection, QString *message);

// The export itself: the meals of the selection, read as collect() reads
// them, each written to the file as soon as it is read, so that only the
// meal in hand is in memory. On Ok the file holds every record and waits
// for the caller's commit() (after the overwrite question); on any other
// outcome it is cancelled and an old file stays as it was.
struct Written {
    enum Outcome {
        Ok,
        NoMeal,       // no planned meal matched the selection
        NoDish,       // meals matched, but none has a dish
        Refused,      // a value cannot go into the file (message says which)
        DbFailed,     // a statement failed (dbError)
        WriteFailed,  // the file could not be written (the writer's error())
    };
    Outcome outcome = Ok;
    QString message;
    DbError dbError;
    int meals = 0;  // records written
};
Written writeFile(const Selection &selection, exchange::WholeFileWriter &file,
                  const std::function<void()> &progress = {});

} // namespace kondateexport
