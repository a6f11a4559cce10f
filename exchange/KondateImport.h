#pragma once
// The menu file import without widgets: reading and checking a menu file,
// the three work tables that hold the file, the food check, and the append
// of the file's meals of a date range to one department and diet kind as
// planned meals.
//
// The order of a run (exchange/FormKondateInput.cpp): loadFile() (the
// whole file checked and stored in the work tables, or nothing changed),
// checkFoods() and writeFoodLog(), then mealsInRange(),
// unknownMealOfDay(), hasPlannedDishes() and appendMeals(). Time and memory
// grow with the file alone: the file is read a record at a time, and the
// append finds a meal's dishes and a dish's lines through the work tables'
// indexes (bench/bench_kondatefile.cpp).

#include "db/Database.h"
#include "exchange/KondateFile.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace kondateimport {

// The import's work tables, in the order they are made and emptied.
QStringList workTableNames();

// Reads a menu file into the work tables one meal record at a time, with
// the reading rules: makes missing work tables, empties
// them and fills them, all in one transaction. The whole file is checked on
// the way; a file that cannot be read, is not a menu file, holds a meal
// whose 月日 is no date or a text longer than the column it goes into
// (献立名 and 献立よみ of 給食内訳, 数量 of 献立内訳: exchange/KondateLimits.h,
// which the export checks too) leaves the work tables as they were, and so does a
// failure of the database. Only the meal in hand is in memory.
struct FileLoad {
    enum Outcome {
        Ok,
        CannotOpen,   // the file cannot be opened or read (message)
        Malformed,    // the bytes are not a menu file (message)
        BadDate,      // a meal's 月日 is not a date (message)
        TooLong,      // a text is longer than its column (message naming meal, dish and line)
        EmptyFailed,  // a work table could not be emptied (error)
        WriteFailed   // a work table could not be made or filled (error)
    };
    Outcome outcome = Ok;
    // The message for the user of CannotOpen, Malformed, BadDate and TooLong.
    QString message;
    DbError error;
    int meals = 0;  // rows of Temp_給食
};
FileLoad loadFile(const QString &path);
// A meal's 月日 as written by the export ("yyyy/mm/dd"; "yyyy/m/d" too); an
// invalid date for any other text.
QDate fileDate(const QString &text);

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
