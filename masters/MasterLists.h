#pragma once
// The three lists every screen and sheet picks a meal's keys from, each read
// here by one statement and nowhere else: the departments (部門マスター) by
// 部門ID, the diet kinds (食種) by 種ID and the meals of the day (食事名) by
// 食ID; and the names they give those keys, for the sheets and lists that
// print names in place of numbers. Plain functions on g_DB, without widgets.

#include "db/Database.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

// A department, a diet kind or a meal of the day as a list offers it: its key
// and its name as stored (a Null name stays Null; name.toString() gives an
// empty text for it).
struct PickEntry {
    int id = 0;
    QVariant name;
};

// Each reader fills out and returns true, or returns false on a database
// error (err filled, out left as it was).
namespace department {
// Every department by 部門ID.
bool readPickList(QList<PickEntry> *out, DbError *err = nullptr);
} // namespace department

// A diet kind as stored: its department, its key and the rows it holds.
struct DietKind {
    int bumonId = 0;
    int syuId = 0;
    QVariant name;   // 食種名 (may be Null)
    QVariant count;  // 食数 (may be Null)
};

namespace dietkind {
// The one reading of the diet kinds: those of department bumonId, or with
// none given those of every department (a department no longer listed
// too), by 種ID, then 食種名 (Null first), then 部門ID. The lists below and
// the diet-kind master's grid are made from its rows.
bool read(std::optional<int> bumonId, QList<DietKind> *out, DbError *err = nullptr);
// The diet kinds of department bumonId by 種ID.
bool readPickList(int bumonId, QList<PickEntry> *out, DbError *err = nullptr);
// The diet kinds of every department, one entry per 種ID and 食種名, by 種ID
// and then 食種名.
bool readPickListOfAll(QList<PickEntry> *out, DbError *err = nullptr);
} // namespace dietkind

namespace mealname {
// Every meal of the day by 食ID.
bool readPickList(QList<PickEntry> *out, DbError *err = nullptr);
} // namespace mealname

// The names of a meal's keys, read once: a key the masters do not hold has
// no name (nothing); a Null name is an empty text.
class MasterNames {
public:
    // Reads the departments, every diet kind of every department and the
    // meals of the day. False when one of them could not be read (err
    // filled): its keys have no names, the others are read all the same.
    bool read(DbError *err = nullptr);

    std::optional<QString> department(qint64 bumonId) const;
    std::optional<QString> dietKind(qint64 bumonId, qint64 syuId) const;
    std::optional<QString> meal(qint64 syokuId) const;

private:
    QHash<qint64, QString> m_departments;
    QHash<QPair<qint64, qint64>, QString> m_dietKinds;
    QHash<qint64, QString> m_meals;
};
