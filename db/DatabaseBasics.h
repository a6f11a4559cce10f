#pragma once
// What every part of the database layer names: the engine's error and the
// program's connection (db/Database.h is the layer's front door).

#include <QSqlDatabase>
#include <QString>

// An error of the database engine: the engine's number and its description.
struct DbError {
    int number = 0;
    QString description;
    // The system's error number (errno) behind a failure of the disk, where
    // the engine kept one (an open's: its index or log could not be made or
    // grown); 0 otherwise.
    int system = 0;
    bool isError() const { return number != 0 || !description.isEmpty(); }
    // "<number> <description>", as the error messages of the screens show it.
    QString text() const { return QString::number(number) + QLatin1Char(' ') + description; }
};

// The program's connection: the open database file of the data folder.
QSqlDatabase g_DB();

namespace db {

inline constexpr const char* kProgramConnection = "g_DB";

} // namespace db
