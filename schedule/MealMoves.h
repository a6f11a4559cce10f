#pragma once
// Moving meals between slots without a screen: the swap and the copy of the
// meals of days between departments, diet kinds and meals of the day (the
// picker FormKondateItiran and its dialog FormKondateAction), the checks of
// the picker's two selections, and the key exchange of two meals (the swap
// mode of the menu index).
//
// A slot is one day, department (部門ID), diet kind (種ID) and meal of the
// day (食ID). Every change runs in one transaction with bound values and
// ISO dates; a failure rolls everything back and tells which step failed.

#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace mealmove {

// One side of a swap or copy: side 0 the source, side 1 the destination.
struct ActionSide {
    qint16 BumonID = 0;
    qint16 SyokusyuID = 0;
    QList<QDate> Days;        // top to bottom; one day for the swap
    QList<qint16> SyokuID;    // meal i pairs with meal i of the other side
    QStringList SyokujiMei;   // the names of those meals, for the labels
    qint32 Sousu = 0;         // default head count of the diet kind (食種.食数, 0 when none)
};

// --- the picker's checks ----------------------------------------------------

// What a pane of the picker has selected.
struct PaneSelection {
    bool hasBumon = false;
    bool hasSyokusyu = false;
    qint16 bumonId = 0;
    qint16 syuId = 0;
    bool daySelected = false; // some row of the day list is selected
    int dayRows = 0;          // rows the selection covers
    QList<QDate> days;        // the selected days, from the first row down to the first row without a day
    bool mealSelected = false;
    QList<qint16> syokuIds;   // meals of the selected columns (a first pair without a meal gives none)
    QStringList syokujiMei;
};

enum class Action { Swap = 1, Copy = 2 };

// The pane names the messages start with.
QString paneName(int pane); // "献立一覧（コピー元）", "献立一覧（貼り付け先）"

// The first refusal of the two selections in the order the screen checks
// them, or "" when the action may go on. The selections must not share a
// slot: any source day, department, diet kind and meal that is also a
// destination slot is refused, whatever pair it belongs to.
QString checkSelections(Action action, const PaneSelection &source, const PaneSelection &destination);
// The duplicate refusal alone.
QString duplicateSlotText();
bool sharesSlot(const PaneSelection &source, const PaneSelection &destination);

// --- what the picker shows ---------------------------------------------------

// A dish of a day's meals, of any state, in 食ID then 順番 order.
struct DayDish {
    qint16 syokuId = 0;
    qint32 kondateId = 0;
    QString name;
};
bool readDayDishes(const QDate &day, qint16 bumonId, qint16 syuId, QList<DayDish> *out, DbError *err = nullptr);
// Whether the department and diet kind have a meal of any state on day.
bool hasMealOn(const QDate &day, qint16 bumonId, qint16 syuId, bool *out, DbError *err = nullptr);

// --- the dialog's look-ups ---------------------------------------------------

// 食数 of the diet kind as a whole number; 0 when it has no row or no value.
bool GetSyokusu(qint16 bumonId, qint16 syuId, qint32 *out, DbError *err = nullptr);
// The largest key plus one (1 for an empty table). Only the two key columns
// of the copy are known: 給食.ID and 給食内訳.献立ID.
enum class KeyColumn { KyusyokuID, KondateID };
bool GetNewID(KeyColumn column, qint32 *out, DbError *err = nullptr);

// The number of TxtSosu: a number rounded to a whole one (half to even, as
// the platform rounded), which must lie in 1 to 32767. No value otherwise.
std::optional<qint16> servingsNumber(const QString &text);
QString servingsRefusalText();   // "食数に不正な文字が入力されています。"
QString noChangeOptionText();    // "献立の入れ替えの処理を選択して下さい。"

// --- the operations ----------------------------------------------------------

// Called once per meal pair, before the pair is worked on (the progress bar).
using Progress = std::function<void(int done, int total)>;

// How an operation ended. failedStep names the step for the error title.
enum class Outcome { Done, Refused, Failed };
struct Result {
    Outcome outcome = Outcome::Done;
    QString failedStep;   // Failed: the step that failed
    QString refusal;      // Refused: the message
    int code = 0;         // Refused: which refusal, where the caller tells them apart
    DbError error;
};

// The swap of the first day of each side, meal pair by meal pair: the meal
// keys trade slots, each slot keeps its own 総数 and 区; a meal moved into an
// empty slot keeps its own 区 and takes the slot's default head count. A
// meal row without dishes counts as an empty slot and goes. A slot holding
// more than one meal row is refused before anything is written.
Result ChangeSyokubetu(const ActionSide &source, const ActionSide &destination, const Progress &progress = {});

struct CopyOptions {
    std::optional<qint16> servings; // "献立食数一括変更": every copied dish and created meal
    bool erase = false;             // "貼り付け先の献立を消去", else "貼り付け先に献立追加"
};

// The copy of every source day's meal i onto destination day d's meal i,
// with dishes and ingredient lines under new keys. A created meal is "予定"
// with the servings number under bulk servings, else the source meal's 総数.
Result CopySyokubetu(const ActionSide &source, const ActionSide &destination, const CopyOptions &options,
                     const Progress &progress = {});

// --- the swap of the menu index ---------------------------------------------

// Trades the keys of two meal rows through a free temporary key, in one
// transaction: the dishes stay where they are and so follow the other slot.
// Refused (nothing changed) when the two keys are equal or either meal is
// gone; refusal then holds the index's message.
Result swapMealKeys(qint32 firstId, qint32 secondId);

} // namespace mealmove
