#pragma once
// The status line of the main window: the current plan period, the newest
// period holding "保留" meals and the newest period holding "実施" meals.
// ShowSyoriTuki reads them from the database, sets g_YoteiNen and g_YoteiTuki
// and hands the texts to the main window, which registers itself as the view.
// Any screen may call it after it changed the meals or the plan period.

#include "db/Database.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// What the strip shows after a refresh.
struct StatusLineTexts {
    // The plan row: NoRow leaves everything as it was; BadMonth (a month
    // outside 1 to 12, Null included) sets the plan year and month to 0 and
    // leaves the label; Valid sets them and, when planText has a value, the
    // label.
    enum class Plan { NoRow, BadMonth, Valid };
    Plan plan = Plan::NoRow;
    qint16 planYear = 0;
    qint16 planMonth = 0;
    std::optional<QString> planText; // no value: leave the label as it was
    std::optional<QString> horyuText; // no value: hide the "保留献立" pair
    std::optional<QString> jissiText; // no value: hide the "実施献立" pair
};

// Reads the strip's data; false (and err) when a statement failed.
bool readStatusLine(StatusLineTexts *out, DbError *err = nullptr);

using StatusLineView = std::function<void(const StatusLineTexts &)>;
// The main window registers how it shows the texts (empty to unregister).
void setStatusLineView(StatusLineView view);

// Refreshes the strip and the plan year and month. A database error leaves
// the strip and the variables as they were and returns false (err filled).
bool ShowSyoriTuki(DbError *err = nullptr);
