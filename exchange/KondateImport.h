#pragma once
// The menu file import without widgets: reading and checking a menu file,
// the three work tables that hold the file, the food check, and the append
// of the file's meals of a date range to one department and diet kind as
// planned meals.
//
// The order of a run (exchange/FormKondateInput.cpp): readMenuFile() (the
// whole file checked before anything changes), fillWorkTables(),
// checkFoods() and writeFoodLog(), then mealsInRange(),
// unknownMealOfDay(), hasPlannedDishes() and appendMeals().

#include "exchange/KondateFile.h"
#include "platform/Database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace kondateimport {

// The import's work tables, in the order they are made and emptied.
QStringList workTableNames();

// A menu file read and checked.
struct FileRead {
    enum Outcome {
        Ok,
        CannotOpen, // the file cannot be opened or read
        Malformed,  // the bytes are not a menu file
        BadDate     // a meal's 月日 is not a date
    };
    Outcome outcome = Ok;
    // The meals with a positive ID, their dishes and lines with positive IDs.
    QList<kondatefile::KyusyokuRec> meals;
    // The message for the user when the outcome is not Ok.
    QString message;
};
FileRead readMenuFile(const QString &path);
// A meal's 月日 as written by the export ("yyyy/mm/dd"; "yyyy/m/d" too); an
// invalid date for any other text.
QDate fileDate(const QString &text);

// Makes missing work tables, empties them and fills them with the meals,
// all in one transaction: on failure the tables are as they were.
struct TablesResult {
    enum Outcome { Ok, EmptyFailed, WriteFailed };
    Outcome outcome = Ok;
    DbError error;
};
TablesResult fillWorkTables(const QList<kondatefile::KyusyokuRec> &meals);

// The foods of every line of the work tables against 食品. A 食品ID of 0 or
// less counts as missing.
struct FoodCheck {
    enum Outcome {
        Ok,
        NoLines,  // the file has no ingredient line
        NoFoods,  // 食品 is empty
        Missing,  // some foods are missing (missing, ascending)
        DbFailed
    };
    Outcome outcome = Ok;
    QList<qint64> missing;
    DbError error;
};
FoodCheck checkFoods();
// The log of a food check: started anew with the date and time and the
// header line, then one line per missing food.
void writeFoodLog(const QString &path, const QList<qint64> &missing);
// g_AppPath + "InputErrLog1.txt".
QString foodLogPath();

// One meal of the work table.
struct FileMeal {
    qint32 id = 0;
    QDate date;
    qint32 syokuId = 0;
};
// The file's meals dated from..to, by date and meal of the day.
std::optional<QList<FileMeal>> mealsInRange(const QDate &from, const QDate &to, DbError *err = nullptr);
// The index of the first meal whose 食ID has no 食事名 row, or -1.
std::optional<int> unknownMealOfDay(const QList<FileMeal> &meals, DbError *err = nullptr);
// Whether the department and diet kind have a planned meal with a dish in
// from..to.
std::optional<bool> hasPlannedDishes(qint32 bumonId, qint32 syuId, const QDate &from, const QDate &to,
                                     DbError *err = nullptr);
// 食数 of the diet kind (0 when it has no row or its 食数 is Null); on a
// failure 0 and err filled.
qint32 GetSyokusu(qint32 bumonId, qint32 syuId, DbError *err = nullptr);

// Appends the meals to the department and diet kind as planned meals, in
// one transaction (keys read inside it): a meal goes into the slot's first
// planned meal, or a new one with 総数 = sousu; its dishes follow the
// slot's last dish with new 献立ID and their lines.
struct AppendResult {
    bool ok = false;
    DbError error;
    int mealsCreated = 0;
    int dishesAdded = 0;
};
AppendResult appendMeals(qint32 bumonId, qint32 syuId, qint32 sousu, const QList<FileMeal> &meals);

} // namespace kondateimport
