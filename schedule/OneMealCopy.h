#pragma once
// The copy of one meal (食別の複写, FormSyokuBetuCopy) without a screen: the
// lists the dialog offers, the look-ups of the source and destination
// meals, the typed source date, and the copy itself, which replaces what
// the destination slot holds in one transaction.

#include "db/Database.h"
#include "menu/KondateData.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace onemeal {

// The days with meals in the mode's state (1 "予定", else "実施"), oldest first.
bool sourceDates(int mode, QList<QDate> *out, DbError *err = nullptr);
// The destination days offered: the days of the oldest date's 旬, the third
// running to the last day the month has in year.
QList<int> destinationDays(const QDate &oldest, int year);

// A typed source date "yyyy/mm/dd" (month and day with or without their
// leading zero); invalid when the text names no day.
QDate parseTypedDate(const QString &text);

// The first meal of the slot in any state, 0 when there is none.
bool sourceMeal(const kondate::Slot &slot, qint32 *id, DbError *err = nullptr);
// The meal rows of the slot, any state.
bool slotMealCount(const kondate::Slot &slot, int *count, DbError *err = nullptr);

// In one transaction: deletes every meal of the destination slot with its
// dishes and lines, adds the destination meal (key Max+1, 区 by mode,
// 総数 = the destination diet kind's 食数, Null when it has no row) and
// copies the source meal's dishes (name, reading, description, method,
// 順番; new 献立ID by the editor's rule, one after another) with their
// lines. 食数, 備考 and 献立印刷 stay Null. newId gets the new meal's key.
bool copyMeal(qint32 sourceId, const kondate::Slot &destination, int mode, qint32 *newId, DbError *err = nullptr);

} // namespace onemeal
