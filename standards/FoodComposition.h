#pragma once
// The food-group composition of a department and diet kind
// (食品群別食料構成): the planned daily grams of every food group with the
// group's nutrients per 100 g taken from past meals, the class targets that
// four percentages call for, and the registration of the plan as the pair's
// standard group amounts and standard nutrient sums. No widgets: the screen
// FormSyokuryoKosei reads its controls and calls these.
//
// Rules kept here for every caller:
// - A pair's rows are found by (部門ID, 食種ID, 食品群ID) (a unique index);
//   a row carries its group's present class (分類ID).
// - Sums that the database returns without a value count 0.
// - Every multi-statement write is one transaction.

#include "standards/NutrientTables.h"

#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace standards::composition {

// The seven class groups of the class list, in list order (item data 0..6).
struct ClassGroup {
    QString label;
    QList<int> classIds; // 分類ID of its food classes
};
const QList<ClassGroup> &classGroups();
inline constexpr int kClassGroupCount = 7;

// ---------------------------------------------------------------------------
// Rows of the plan

// Adds the missing group rows of every (部門ID, 種ID) pair of 食種 and moves
// rows whose group changed class to the group's present class. One
// transaction, with the write lock taken as it begins, when there is
// anything to change.
bool addGunRows(DbError *err);

// The 基準量 row of a pair: the energy, protein and fat targets rounded as the
// screen shows them ("##0", "##0.0", "##0.0"), a missing value as 0; and the
// four stored percentages (Null when empty). A pair without a 基準栄養量 row
// gets one holding only the keys.
struct KijunRyo {
    double energy = 0;
    double protein = 0;
    double fat = 0;
    QVariant kokuruiEne;   // 穀類エネルギー比
    QVariant dobutuTanpaku; // 動物性蛋白比
    QVariant siboEne;      // 脂肪エネルギー比
    QVariant fukusyoku;    // 副食蛋白構成比
};
bool loadKijunRyo(const Pair &pair, KijunRyo *out, DbError *err);

// The ratio boxes' columns of 基準栄養量, by box: 0 穀類, 1 動物性食品, 2 豆類,
// 3 油脂類 (the class group each box belongs to).
QString ratioColumn(int classGroup);

// One group row of the grid (a row of Q_食品群別食料構成).
struct GroupRow {
    qint64 groupCode = 0;
    QString name;
    QVariant usage;   // 使用量, Null when empty
    QVariant energy;  // 熱量 of the usage
    QVariant protein; // 蛋白
    QVariant fat;     // 脂肪
};
// The pair's rows of a class group, in the groups' 順 order.
bool readGroupRows(const Pair &pair, int classGroup, QList<GroupRow> *rows, DbError *err);
// One row again (after its usage was written); false with no row found.
bool readGroupRow(const Pair &pair, qint64 groupCode, GroupRow *row, DbError *err);
// Writes a usage through the query Q_食品群別食料構成.
bool writeUsage(const Pair &pair, qint64 groupCode, double usage, DbError *err);

struct Sums {
    double usage = 0;
    double energy = 0;
    double protein = 0;
    double fat = 0;
};
// 小計: the sums over the given rows, an empty value counting 0.
Sums subtotal(const QList<GroupRow> &rows);
// 総量: the sums over every group of the pair.
bool totals(const Pair &pair, Sums *sums, DbError *err);
// The four texts of a 小計 or 総量 row: "##0", "##0", "##0.0", "##0.0".
QStringList sumTexts(const Sums &sums);

// ---------------------------------------------------------------------------
// Group profiles

// The newest 月日 of all meals (every department, diet kind and state);
// invalid when there is no meal.
bool newestMealDate(QDate *date, DbError *err);
// The first and last day of the profile window (91 days up to newest).
QDate windowStart(const QDate &newest);

enum class ProfileResult { Written, NoMeals };
// MakeGunHeikin: averages the per-100 g values of the foods of every
// ingredient line of source's meals in the window, per food group, and
// stores them in target's group rows (added when missing). Lines of foods
// with no energy value, and foods whose group or class is missing, take no
// part. Each average adds its lines in the order of the meals (by date,
// then 食ID), their dishes (順番) and lines (行), as SQLite's AVG added them
// (docs/speed.md). NoMeals when the meal table is empty (nothing written).
// One transaction, with the write lock taken as it begins.
bool makeGunHeikin(const Pair &source, const Pair &target, ProfileResult *result, DbError *err);

// Whether the pair has a meal with at least one dish, at any date and state.
bool hasMeals(const Pair &pair, bool *has, DbError *err);

// 初期化: deletes the pair's rows of 食品群別食料構成 and 群別標準量, computes
// its profiles again and adds the missing rows, in one transaction.
bool initializePair(const Pair &pair, ProfileResult *result, DbError *err);

// ---------------------------------------------------------------------------
// Class targets

// One sum over the pair's rows of Q_食品群別食料構成 whose class is in
// classIds: column is 使用量, 蛋白 or 脂肪. No value counts 0.
bool classSum(const Pair &pair, const QString &column, const QList<int> &classIds, double *sum, DbError *err);

// What the three computations return: the value, and the message to show
// (title "入力エラー") when a ratio is missing.
struct TargetResult {
    double value = 0;
    QString message;
};
// CalcYasaiMokuhyo: twice the usage of the classes 8, 9 and 10.
bool calcYasaiMokuhyo(const Pair &pair, TargetResult *out, DbError *err);
// CalcSiboMokuhyo: the fat that 油脂類 should supply. A ratio text that is
// not a number counts as empty (message, 0).
bool calcSiboMokuhyo(const Pair &pair, const QString &siboText, double energyStandard, TargetResult *out,
                     DbError *err);
// CalcTanpakuMokuhyo: the protein that 豆類 should supply. Empty text:
// message and 0; a text that is not a number, or 0: 0 without a message.
bool calcTanpakuMokuhyo(const Pair &pair, const QString &fukusyokuText, double proteinStandard,
                        TargetResult *out, DbError *err);

// The screen's inputs of the target line.
struct TargetInputs {
    QString kokuruiText;   // TextKokuruiEne
    QString dobutuText;    // TextDobutuTanpaku
    QString fukusyokuText; // TextFukusyoku
    QString siboText;      // TextSiboEne
    double energyStandard = 0;  // the 基準量 row as shown
    double proteinStandard = 0;
};
// The target display of a class group in the class view.
struct ClassTarget {
    bool visible = true;
    std::optional<QString> line; // the new target line; none: keep the old one
    QString comment;             // the note line
    QString message;             // an input message (title "入力エラー")
    int focusBox = -1;           // the ratio box the message refuses (class group number)
};
bool classTarget(const Pair &pair, int classGroup, const TargetInputs &inputs, ClassTarget *out, DbError *err);

// The target line a ratio box gives when it is left holding a number and its
// class group is shown ("熱量-->", "蛋白--->", "脂肪--->"). box is the box's
// class group (0..3).
bool ratioBoxLine(const Pair &pair, int box, double ratio, const TargetInputs &inputs, QString *line,
                  DbError *err);

// ---------------------------------------------------------------------------
// Registration

// The 16 標準 columns the registration writes, in order, with their formats.
struct StandardColumn {
    QString column;
    QString format;
};
const QList<StandardColumn> &registrationColumns();

// CommandToroku: the pair's planned usage becomes 群別標準量.標準量 of each
// group of the plan, and the plan's nutrient sums the 16 標準 columns of its
// 基準栄養量 row (protein split by the stored 動物性蛋白比; an empty sum and
// an empty ratio count 0), each rounded to its format. One transaction;
// nothing is written on a failure.
bool registerComposition(const Pair &pair, DbError *err);

} // namespace standards::composition
