#pragma once
// Data side of the menu print screen (献立印刷): the periods it offers, the
// days of the 10-day grid, and the two builders of the menu tables, the
// 10-day grid (旬間献立表) and the day-by-day list (献立表). No widgets here:
// the screen reads its controls and calls these.
//
// Mode: 1 reads the planned meals (区 "予定"), any other value the served
// ones ("実施"). Print choice: 0 every dish, 1 the dishes whose
// 給食内訳.献立印刷 is not ticked, anything else the ticked ones (a Null flag
// counts as not ticked).
//
// Both builders run in one transaction: on any database error nothing of
// the table changes and the error comes back. Rows of a group are written
// in creation order with a running 順番, which the layouts sort by.

#include "base/Notice.h"
#include "db/Database.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

namespace menuprint {

// ---------------------------------------------------------------------------
// Periods

struct PrintPeriod {
    QString caption;   // "７月上旬"
    QString startText; // "2009/7/01", as the period starts are kept
    QString endText;   // "2009/7/10" or "2009/7/31"
    QDate start, end;  // the same days as dates
    bool isSet() const { return start.isValid(); }
};

struct PeriodSetup {
    enum class Status {
        Ok,
        NoPlanRow,      // no row ID 1 in 現在予定処理月
        NoServedMeals,  // served mode and no served meal
        Error           // database error or an unusable plan row (message filled)
    };
    Status status = Status::Ok;
    std::array<PrintPeriod, 3> periods;
    int visibleButtons = 3; // planned mode 3, served mode 1
    DbError error;          // Status::Error
};

// The periods of the screen (SetPrintPeriod): the plan period and the next
// two in planned mode, the period of the latest served meal in served mode.
PeriodSetup setPrintPeriod(qint16 mode);

// "m月d日 - m月d日" of a period (empty for a period not set up).
QString periodLabel(const PrintPeriod &period);

// ---------------------------------------------------------------------------
// The 10-day grid

// At most eleven days with meals of the mode, ascending: within first..last
// in planned mode, the earliest served days whatever the period otherwise.
// No value after a database error.
std::optional<QList<QDate>> gridDays(qint16 mode, const QDate &first, const QDate &last, DbError *err);

// The grid's title: "７月 上 旬 予 定 献 立 表" (served: " 実 施 献 立 表").
QString gridTitle(qint16 mode, const QDate &first);

// Progress of a builder: percent 0..100.
using Progress = std::function<void(int percent)>;

// Empties and refills 旬間献立表 for the days (day column i = days[i - 1],
// at most 11). Returns false with err on a database error (nothing changed).
bool MakeSyunkanKondateHyo(const QList<QDate> &days, qint16 printChoice, qint16 mode,
                           const Progress &progress, DbError *err);

// ---------------------------------------------------------------------------
// The menu table list

enum class BuildResult { Ok, NoMeals, Error };

// Empties and refills 献立表 for the days of first..last (planned mode) or
// every served day (served mode). NoMeals when no day has meals of the mode
// (the table is then empty); the caller shows the message.
BuildResult MakeKondateHyo(qint16 mode, const QDate &first, const QDate &last, qint16 printChoice,
                           const Progress &progress, DbError *err);

// "予定献立が見つかりません．" / "実施献立が見つかりません．" under "献立エラー",
// a critical notice for the screen to show.
Notice kondateNotFoundNotice(qint16 mode);

// The list's title: "予　定　・　献　立　表" or "実　施　・　献　立　表".
QString listTitle(qint16 mode);
// The meal names of 食事名 in 食ID order, and one empty text after them.
std::optional<QStringList> mealNames(DbError *err);

// ---------------------------------------------------------------------------
// The illustration

// Size in the screen's units: the picture's size in HIMETRIC (hundredths of
// a millimetre at the picture's own resolution) divided by 26.455223880597,
// to the nearest whole number, halves to the even one. A picture at 96 dpi so
// gives its size in pixels.
inline constexpr double kHimetricPerUnit = 26.455223880597;
struct PictureSize {
    qint32 width = 0;
    qint32 height = 0;
};

// Loads the picture of a file. An empty name gives an empty picture (size
// 0 × 0). Only regular files are read (a device or pipe would block the
// screen); ok false when the file is not a loadable picture.
QImage loadPicture(const QString &path, bool *ok);
PictureSize pictureSize(const QImage &image);
// A whole number, halves to the even one (the platform's conversion).
qint64 roundHalfEven(double value);
// The text of a size box as a number, or nothing when it does not read as one.
std::optional<double> readNumber(const QString &text);

} // namespace menuprint
