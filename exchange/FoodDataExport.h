#pragma once
// The food data export without widgets: the latest registration date, the
// strict date of "registered since", the count of the foods to write and
// the file written a food at a time (writeFile), and the file path. The
// screen's folder dialog is exchangeui::GetFolderName (ExchangeWidgets.h).

#include "db/Database.h"
#include "exchange/FoodDataFile.h"
#include "exchange/WholeFile.h"

#include <QDate>

#include <functional>

namespace fooddataexport {

// Max(登録年月日) of 食品: an invalid date when no food has one; nothing (and
// *err) when the statement fails.
std::optional<QDate> latestRegistration(DbError *err = nullptr);

// A date typed as yyyy/M/d (four-digit year, one- or two-digit month and
// day, after trimming blanks); an invalid date for anything else.
QDate parseDate(const QString &text);

// How many foods writeFile(since) writes: every food (since invalid) or
// those whose 登録年月日 is on or after since. Nothing and *error on failure.
std::optional<int> countFoods(const QDate &since, QString *error = nullptr);

// The export itself: the header and the foods of since by ascending 食品ID
// (empty codes first), each food written to the file as soon as it is read,
// so that only the food in hand (and a piece of the file) is in memory. On
// Ok the file holds every line and waits for the caller's commit(); on any
// other outcome it is cancelled and an old file stays as it was; Refused
// names the food (code and name) whose value cannot be written.
struct Written {
    enum Outcome {
        Ok,
        Refused,      // a value cannot go into the file (message names the food)
        DbFailed,     // the foods could not be read (message)
        WriteFailed,  // the file could not be written (the writer's error())
    };
    Outcome outcome = Ok;
    QString message;
    int foods = 0;  // food lines written
};
// progress, when set, runs after each food with the number written.
Written writeFile(const QDate &since, exchange::WholeFileWriter &file,
                  const std::function<void(int)> &progress = {});

// folder + "/" (unless it ends with one) + "FoodData.dat".
QString filePath(const QString &folder);

} // namespace fooddataexport
