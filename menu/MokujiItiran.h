#pragma once
// The date index of the menu editor without a screen: the departments, diet
// kinds and meals that have meals in the mode's state, the dates of a
// department, the dish count of each meal of a day, and the text of the
// index's heading and lines. The lines are blank-filled cells meant for a
// fixed-pitch font in which a full-width character takes two cells.

#include "masters/MasterLists.h"
#include "menu/KondateData.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace mokuji {

// The departments with meals of the mode's state (1 "予定", otherwise
// "実施"), by 部門ID.
bool readBumonList(int mode, QList<PickEntry> *out, DbError *err = nullptr);
// The diet kinds of the department with meals of the mode's state, by 種ID.
// A diet kind is matched on both 部門ID and 種ID, so one of another
// department that shares the 種ID never shows here.
bool readSyokusyuList(int mode, int bumonId, QList<PickEntry> *out, DbError *err = nullptr);
// The meals of the day with meals of the mode's state, by 食ID.
bool readSyokujiList(int mode, QList<PickEntry> *out, DbError *err = nullptr);

// The days on which the department has meals of the mode's state, in order.
bool readDates(int mode, int bumonId, QList<QDate> *out, DbError *err = nullptr);

// The dishes of each meal of the department and diet kind in the mode's
// state: per day, per 食ID. A meal without a dish has no entry.
using DishCounts = QHash<QDate, QHash<int, int>>;
bool readDishCounts(int mode, int bumonId, int syuId, DishCounts *out, DbError *err = nullptr);

// The text centred in width cells, every character counted as two cells:
// k blanks, the text, k blanks, where k = (width - 2 x characters) / 2
// (halves to the even number) and never below 0, so a text too long for the
// width is returned as it is.
QString CenterText(int width, const QString &text);

// The heading: "月 日" centred in 8 cells, a blank, then each meal name
// centred in 12.
QString headingText(const QStringList &mealNames);

// A line of the index: the day as "mm月dd日", then for each meal (by 食ID,
// in column order) its dish count in full-width digits centred in 12 cells,
// or 12 blanks when the meal has no dish that day.
QString lineText(const QDate &day, const QList<int> &syokuIds, const QHash<int, int> &counts);

} // namespace mokuji
