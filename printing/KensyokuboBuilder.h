#pragma once
// The meal-tasting record (検食簿) work table: one row per day of one
// department and diet kind, with the dish names of breakfast, lunch and
// dinner as multi-line texts (each name followed by a carriage return alone).
// No widgets here: the menu print screen reads its controls and calls this.
//
// Mode 1 reads the planned meals (区 "予定") of first..last; any other value
// the served ones ("実施") of every day, whatever the period. Print choice:
// 0 every dish, 1 the dishes whose 給食内訳.献立印刷 is not ticked, anything
// else the ticked ones (a Null flag counts as not ticked).
//
// The texts keep the record's long-standing shape: at most the first twelve
// dishes of a meal by 順番; a meal with dishes is filled up to twelve lines
// with carriage returns, but only once the day's row exists (a day's row is
// made by its first written dish, so a breakfast none of whose dishes is
// printed stays Null and writes no filling); the twelfth name gets no
// carriage return when it is appended to an existing row.

#include "db/Database.h"
#include "printing/MenuPrintData.h"

#include <QDate>

namespace kensyokubo {

// Empties and refills 検食簿 in one transaction. NoMeals when no day of the
// department and diet kind has a meal of the mode (the table is then
// empty); Error with err on a database error (the table is as before).
menuprint::BuildResult MakeKensyokubo(qint16 bumon, qint16 syokusyu, const QDate &first, const QDate &last,
                                         qint16 printChoice, qint16 mode, const menuprint::Progress &progress,
                                         DbError *err);

// The day text of a row: the era date "gggee年m月d日" in full-width, a
// blank and the weekday suffix ("平成１５年４月１日 (火)").
QString dayText(const QDate &day);

} // namespace kensyokubo
