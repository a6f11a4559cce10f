#pragma once
// Adding, deleting and copying foods of the food list, without the screen.
// Each runs in one transaction: the next record number is read just before
// its insert, inside the same transaction.

#include "db/Database.h"

#include <QDate>
#include <QString>

namespace foodcmd {

// The largest 食品番号 plus one; 1 for an empty table or only Nulls.
bool nextRecordNo(qlonglong *recordNo, DbError *err);

struct AddResult {
    bool ok = false;
    qlonglong recordNo = 0;
    QString message; // the message to show when !ok
};

// A new food "新しい食品" in the group: no code, page 1, every value 0,
// today's date.
AddResult addFood(int groupCode, const QDate &today = QDate::currentDate());

// The group (群コード) of a food looked up by its code: *found false when no
// food has the code, *group 0 when its group is Null. False on a read error.
bool groupOfFood(qlonglong code, bool *found, int *group, DbError *err);

// The first use of a code by an ingredient line of a meal, as the delete's
// message describes it ("月日 部門名 食事名 献立名"); empty when unused.
bool firstUse(qlonglong code, QString *description, DbError *err);

QString msgUsedCannotDelete(const QString &use);
QString msgDeleteFailed(const DbError &e);

// Deletes the food with that record number.
bool deleteFood(qlonglong recordNo, DbError *err);

struct CopyResult {
    enum Status { Copied, SourceNotFound, Failed };
    Status status = Failed;
    qlonglong recordNo = 0;
    QString message;
};

// A copy of the food with that code: a new record number, no code, the name
// and reading marked as a copy, every other value of the source.
CopyResult copyFood(qlonglong code, const QDate &today = QDate::currentDate());

} // namespace foodcmd
