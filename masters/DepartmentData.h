#pragma once
// Departments (部門マスター) and diet kinds (食種): reading, saving and the
// deletions that take a department's or a diet kind's meals with them.
// Plain functions on g_DB; the screens FormBumon and FormSyokusyu call them.
// Their lists, and the diet kinds the grid shows, are read in MasterLists.h.

#include "db/Database.h"
#include "masters/MasterLists.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

struct Department {
    int id = 0;
    QString name;         // 部門名, never empty
    QString yakusyoku;    // 役職名 ("" stored as Null)
    QString ikkatsu;      // 一括発注: "はい" or "いいえ"
    QString sisetuName;   // 施設名称
    QString sisetuAddr;   // 施設所在地
    QString kanriName;    // 管理者氏名
};

namespace department {

std::optional<Department> load(int id, DbError *err = nullptr);
// The largest 部門ID plus one; 1 for an empty table.
int nextId(DbError *err = nullptr);
// Inserts the department when its id is not stored yet, else updates it.
// Empty optional texts are stored as Null.
bool save(const Department &b, DbError *err = nullptr);
bool hasMeals(int id, DbError *err = nullptr);

// Deletes a department with everything that belongs to it, children first:
// when withMeals, the ingredient lines, dishes and meals of the department;
// then its food-group standard amounts, nutrient targets, head counts by age
// and sex, food-group composition, its diet kinds and the department itself.
// 標準食料構成設定 and 給食費 are left as they are. One transaction: on
// failure nothing is deleted. progress(done, total) is called per meal.
bool remove(int id, bool withMeals, const std::function<void(int, int)> &progress = {},
            DbError *err = nullptr);

} // namespace department

namespace dietkind {

// The value a refusal names.
enum class Field { SyuId, Count };

// Checks a row as typed in the grid; returns the message for the user or an
// empty text when it can be written (and *refused the value it names).
// Fills out with the values to store.
QString check(const QString &syuIdText, const QString &nameText, const QString &countText,
              int bumonId, DietKind *out, Field *refused = nullptr);

// Writes a row: inserted when originalSyuId is empty, else the row with that
// stored key is updated. A 種ID that the department already has is refused
// with a message (returned in message, *keyTaken true).
bool write(const DietKind &row, std::optional<int> originalSyuId, QString *message, bool *keyTaken = nullptr);

bool hasMeals(int bumonId, int syuId, DbError *err = nullptr);
// Deletes the diet kind. With withMeals its meals (every state and date) with
// their dishes and ingredient lines, and its rows of the four standards
// tables go first; without, only the 食種 row goes. One transaction.
bool remove(int bumonId, int syuId, bool withMeals, DbError *err = nullptr);

} // namespace dietkind
