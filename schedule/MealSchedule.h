#pragma once
// The meal schedule's main road: registering the planned meals of the plan
// period ("予定" → "保留") and the served meals ("実施" → "固定"), the advance
// of the plan period, and the purges of meals a year older than the newest
// closed ("固定") meal.
//
// The statements are in schedule/MealRegistration.h. Every change runs in a
// transaction: a failed step leaves the database as it was, is reported in a
// message box and is never followed by a completion notice.

#include <QString>

// Advances the plan period by one 旬 and refreshes the status line. A row
// that is not usable is refused with the 実行エラー box; a missing row
// changes nothing. False when nothing was advanced.
bool YoteiTukiNext();
// The purge after a planned registration: no question, no message unless a
// database error occurs. False on an error (reported).
bool KoteiDataSeiri();
// The two registrations: kind "予定" or "実施"; any other text does nothing.
void KondateTouroku(const QString &kind);
// The main menu's "給食データ更新".
void CmdKurikosi_Click();

// Registers the procedures the main menu calls and the screens of the meal
// schedule (the menu index, the dish-count list).
void registerScheduleProcedures();
