/*
 * Gives the menu export screen its choice lists and turns the planned meals of a selection into
 * menu file records. readMeals runs one query for the meals, then one per meal for its dishes and
 * one per dish for its lines with food names. It converts whole numbers into record members,
 * refusing any value that does not fit, and hands each meal with a dish, once checked against the
 * import's text widths, to a taker. collect keeps every meal in memory for encode to write later.
 * writeFile encodes and writes each meal as soon as it is read, and cancels the file on any
 * outcome other than Ok.
 */
#include "exchange/KondateExport.h"

#include "db/DatabaseValues.h"
#include "exchange/KondateLimits.h"
#include "menu/MokujiItiran.h"

#include <QSqlError>

namespace kondateexport {

namespace {

// Only meals whose 区 holds this value are read, whatever the selection holds.
const QString kPlanned = QStringLiteral("予定");

// A list of the planned meals' keys (the menu index's readers, mode 1), as
// the export screen's choices.
std::optional<QList<Choice>> choices(bool read, const QList<PickEntry> &list)
{
    // A failed read gives an empty optional and the list is ignored; a successful read with no
    // entries gives an empty list.
    if (!read)
        return std::nullopt;
    QList<Choice> out;
    for (const PickEntry &e : list)
        out << Choice{e.name.toString(), e.id};
    return out;
}

// A whole number of the database as a 16- or 32-bit member; Null is 0.
template <typename T>
bool member(const QVariant &v, T *out)
{
    // Null becomes 0. A value that is not a whole number, or lies outside T's range, fails without
    // touching out: 70,000 for a qint16 member fails, its maximum being 32,767.
    if (v.isNull()) {
        *out = 0;
        return true;
    }
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
        return false;
    *out = T(n);
    return true;
}

QString dateText(const QVariant &v)
{
    // A date that fromDbDate cannot make valid gives an empty text.
    const QDate d = fromDbDate(v);
    return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

} // namespace

std::optional<QList<Choice>> departments(DbError *err)
{
    QList<PickEntry> list;
    const bool read = mokuji::readBumonList(1, &list, err);
    return choices(read, list);
}

std::optional<QList<Choice>> dietKinds(qint32 bumonId, DbError *err)
{
    QList<PickEntry> list;
    const bool read = mokuji::readSyokusyuList(1, bumonId, &list, err);
    return choices(read, list);
}

std::optional<QList<Choice>> mealsOfDay(DbError *err)
{
    QList<PickEntry> list;
    const bool read = mokuji::readSyokujiList(1, &list, err);
    return choices(read, list);
}

// Slashes, backslashes, colons and control characters become "_", and so do leading dots, so
// "..a/b" gives "__a_b"; every other character stays.
QString cleanFilePart(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    for (qsizetype i = 0; i < out.size() && out[i] == u'.'; ++i)
        out[i] = u'_';
    return out;
}

// A diet kind "A:B" gives the day as yyyyMMdd followed by "_A_B.KDT".
QString fileName(const QDate &day, const QString &dietKind)
{
    return day.toString(QStringLiteral("yyyyMMdd")) + u'_' + cleanFilePart(dietKind) + QStringLiteral(".KDT");
}

namespace {

// The most characters of a dish's name a message shows.
constexpr int kShownNameLength = 40;

// A dish's name as a message shows it: "（名前なし）" for none, a long one cut.
QString shownDish(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("（名前なし）");
    // A name of 45 characters shows its first 40 followed by "…"; a name of 40 or fewer shows
    // whole.
    return name.size() > kShownNameLength ? name.left(kShownNameLength) + QStringLiteral("…") : name;
}

// "献立をファイルに出力できません。" and where the value that cannot be
// written lies: the meal's label, the dish and the line (with its food).
QString refusal(const QString &label, const kondatefile::KyusyokuRec &meal, const kondatefile::WriteError &e)
{
    QString where = label;
    // The dish and the line are named only when their indexes fall inside the meal's lists, so -1
    // or an out-of-range index leaves just the label.
    if (e.dish >= 0 && e.dish < meal.Utiwake.size()) {
        const auto &dish = meal.Utiwake[e.dish];
        where += QStringLiteral(" 「%1」").arg(shownDish(dish.KondateMei));
        if (e.line >= 0 && e.line < dish.Utiwake.size()) {
            const QString food = dish.Utiwake[e.line].SyokuhinMei;
            where += QStringLiteral(" %1行目").arg(e.line + 1);
            if (!food.isEmpty())
                where += QStringLiteral("（%1）").arg(food);
        }
    }
    return QStringLiteral("献立をファイルに出力できません。\r%1の%2: %3").arg(where, e.member, e.problem);
}

// Hands each planned meal of the selection that has a dish, with its
// dishes and lines and its label, to take() as soon as it is read; take()
// returns false to stop the reading (the outcome is then Ok). Nothing is
// kept here: the caller decides what stays in memory.
using Taker = std::function<bool(const kondatefile::KyusyokuRec &meal, const QString &label)>;
Collection readMeals(const Selection &sel, const Taker &take, const std::function<void()> &progress)
{
    Collection c;
    QString sql = QStringLiteral(
        "SELECT 給食.ID, 給食.月日, 給食.種ID, 給食.食ID, 給食.総数, 給食.区,"
        " 部門マスター.部門名, 食種.食種名, 食事名.食事名"
        " FROM ((給食 INNER JOIN 部門マスター ON 給食.部門ID = 部門マスター.部門ID)"
        " INNER JOIN 食種 ON (給食.種ID = 食種.種ID) AND (給食.部門ID = 食種.部門ID))"
        " INNER JOIN 食事名 ON 給食.食ID = 食事名.食ID"
        " WHERE 給食.区 = ?");
    // A filter is added only for an id above 0, so 0 means every department, diet kind or meal of
    // the day; the params are appended in the same order as their placeholders.
    QVariantList params{kPlanned};
    if (sel.bumonId > 0) {
        sql += QStringLiteral(" AND 給食.部門ID = ?");
        params << sel.bumonId;
    }
    if (sel.syuId > 0) {
        sql += QStringLiteral(" AND 給食.種ID = ?");
        params << sel.syuId;
    }
    if (sel.syokuId > 0) {
        sql += QStringLiteral(" AND 給食.食ID = ?");
        params << sel.syokuId;
    }
    // Ordering by day and then ID puts the meals into the file in date order, with a fixed order
    // among meals of the same day.
    sql += QStringLiteral(" ORDER BY 給食.月日, 給食.ID");

    // fail and refuse set the outcome on c and return a copy of it, so each return through them
    // leaves readMeals at once.
    auto fail = [&c](const DbError &e) {
        c.outcome = Collection::DbFailed;
        c.dbError = e;
        return c;
    };
    auto refuse = [&c](const QString &label, const QString &dish, const QString &memberName) {
        c.outcome = Collection::Refused;
        c.message = QStringLiteral("献立をファイルに出力できません。\r%1%2の%3が、ファイルに書ける範囲を超えています。")
                        .arg(label, dish.isNull() ? QString() : QStringLiteral(" 「%1」").arg(dish), memberName);
        return c;
    };

    // The import refuses a file holding a text longer than its column: such
    // a meal is not written.
    const kondatelimits::TextWidths widths = kondatelimits::textWidths();
    DbError err;
    auto meals = db::select(sql, params, &err);
    if (!meals)
        return fail(err);
    bool anyMeal = false;
    bool anyDish = false;
    while (meals->next()) {
        anyMeal = true;
        kondatefile::KyusyokuRec m;
        // The label is built before any member is converted, so a refusal can name the meal even
        // when its ID does not fit.
        const QString label = QStringLiteral("%1 %2 %3")
                                  .arg(dateText(meals->value(1)), meals->value(7).toString(),
                                       meals->value(8).toString());
        if (!member(meals->value(0), &m.ID))
            return refuse(label, {}, QStringLiteral("ID"));
        m.Tukihi = dateText(meals->value(1));
        m.BumonMei = meals->value(6).toString();
        if (!member(meals->value(2), &m.SyuID))
            return refuse(label, {}, QStringLiteral("種ID"));
        if (!member(meals->value(3), &m.SyokuID))
            return refuse(label, {}, QStringLiteral("食ID"));
        if (!member(meals->value(4), &m.Sousu))
            return refuse(label, {}, QStringLiteral("総数"));
        m.Ku = meals->value(5).toString();

        auto dishes = db::select(QStringLiteral("SELECT 献立ID, 給食ID, 献立名, 献立よみ, 食数, 料理の説明,"
                                                " 調理方法, 備考, 順番, 献立印刷"
                                                " FROM 給食内訳 WHERE 給食ID = ? ORDER BY 順番, 献立ID"),
                                 {meals->value(0)}, &err);
        if (!dishes)
            return fail(err);
        while (dishes->next()) {
            kondatefile::KyusyokuUtiwakeRec d;
            const QString dishName = dishes->value(2).toString();
            const QString dishLabel = shownDish(dishName);
            if (!member(dishes->value(0), &d.KondateID))
                return refuse(label, dishLabel, QStringLiteral("献立ID"));
            if (!member(dishes->value(1), &d.KyusyokuID))
                return refuse(label, dishLabel, QStringLiteral("給食ID"));
            d.KondateMei = dishName;
            d.KondateYomi = dishes->value(3).toString();
            if (!member(dishes->value(4), &d.Syokusu))
                return refuse(label, dishLabel, QStringLiteral("食数"));
            d.Setumei = dishes->value(5).toString();
            d.Chouri = dishes->value(6).toString();
            d.Bikou = dishes->value(7).toString();
            if (!member(dishes->value(8), &d.Junban))
                return refuse(label, dishLabel, QStringLiteral("順番"));
            // A true print flag is stored as -1 and a false one as 0.
            d.KondateInsatu = fromDbBool(dishes->value(9)) ? -1 : 0;

            auto lines = db::select(QStringLiteral("SELECT 献立内訳.献立ID, 献立内訳.行, 献立内訳.項,"
                                                   " 献立内訳.食品ID, 食品.食品名, 献立内訳.数量"
                                                   " FROM 献立内訳 INNER JOIN 食品 ON 献立内訳.食品ID = 食品.食品ID"
                                                   " WHERE 献立内訳.献立ID = ? ORDER BY 献立内訳.行"),
                                    {dishes->value(0)}, &err);
            if (!lines)
                return fail(err);
            while (lines->next()) {
                kondatefile::KondateUtiwakeRec l;
                // The four numbers share one refusal text, so the message does not tell which of
                // them failed.
                if (!member(lines->value(0), &l.KondateID) || !member(lines->value(1), &l.Gyo)
                    || !member(lines->value(2), &l.Ko) || !member(lines->value(3), &l.SyokuhinID))
                    return refuse(label, dishLabel, QStringLiteral("材料の行番号・食品コード"));
                l.SyokuhinMei = lines->value(4).toString();
                l.Suryo = lines->value(5).toString();
                d.Utiwake << l;
            }
            // A row error ends next() just as the end of the rows does, so lastError is checked
            // after each loop to tell the two apart.
            if (lines->lastError().isValid())
                return fail(db::errorOf(lines->lastError()));
            m.Utiwake << d;
            // progress is called once for each dish read, not for each meal or line.
            if (progress)
                progress();
        }
        // A meal without dishes is skipped; it only sets anyMeal, so a selection whose meals all
        // lack dishes gives NoDish.
        if (!m.Utiwake.isEmpty()) {
            anyDish = true;
            // The width check comes before take, so a meal with a text too long is never handed
            // on; the message names its dish and line.
            if (const auto t = kondatelimits::firstTooLong(m, widths)) {
                c.outcome = Collection::Refused;
                c.message = refusal(label, m, {-1, t->dish, t->line, t->member, t->problem()});
                return c;
            }
            // Stopping at take's request reports Ok even when later meals are still unread.
            if (!take(m, label)) {
                c.outcome = Collection::Ok;
                return c;
            }
        }
    }
    if (meals->lastError().isValid())
        return fail(db::errorOf(meals->lastError()));
    // NoMeal when no row matched, NoDish when rows matched but none had a dish, otherwise Ok.
    c.outcome = !anyMeal ? Collection::NoMeal : !anyDish ? Collection::NoDish : Collection::Ok;
    return c;
}

} // namespace

Collection collect(const Selection &sel, const std::function<void()> &progress)
{
    QList<kondatefile::KyusyokuRec> records;
    QStringList labels;
    Collection c = readMeals(
        sel,
        [&](const kondatefile::KyusyokuRec &meal, const QString &label) {
            records << meal;
            labels << label;
            return true;
        },
        progress);
    // The gathered records and labels are moved into c only on Ok; on any other outcome they are
    // dropped.
    if (c.outcome == Collection::Ok) {
        c.records = std::move(records);
        c.labels = std::move(labels);
    }
    return c;
}

// Appends each record's bytes to one buffer, in the order collected; the first record that
// writeRecord refuses stops the encoding, and the message names it by its own label.
std::optional<QByteArray> encode(const Collection &c, QString *message)
{
    QByteArray out;
    for (qsizetype i = 0; i < c.records.size(); ++i) {
        kondatefile::WriteError e;
        if (!kondatefile::writeRecord(c.records[i], &out, &e)) {
            if (message)
                *message = refusal(c.labels.value(i), c.records[i], e);
            return std::nullopt;
        }
    }
    return out;
}

Written writeFile(const Selection &sel, exchange::WholeFileWriter &file, const std::function<void()> &progress)
{
    Written w;
    QByteArray bytes;
    const Collection c = readMeals(
        sel,
        [&](const kondatefile::KyusyokuRec &meal, const QString &label) {
            // bytes is reused for each meal and cleared first, so each write carries only this
            // meal.
            bytes.clear();
            kondatefile::WriteError e;
            if (!kondatefile::writeRecord(meal, &bytes, &e)) {
                w.outcome = Written::Refused;
                w.message = refusal(label, meal, e);
                return false;
            }
            // A failed write sets WriteFailed without a message.
            if (!file.write(bytes)) {
                w.outcome = Written::WriteFailed;
                return false;
            }
            ++w.meals;
            return true;
        },
        progress);
    // A failure inside the taker stops readMeals with Ok, so the taker's outcome is checked first
    // and takes precedence over c's.
    if (w.outcome != Written::Ok) {
        file.cancel();
        return w;
    }
    switch (c.outcome) {
    case Collection::Ok:
        break;
    case Collection::NoMeal:
        w.outcome = Written::NoMeal;
        break;
    case Collection::NoDish:
        w.outcome = Written::NoDish;
        break;
    case Collection::Refused:
        w.outcome = Written::Refused;
        w.message = c.message;
        break;
    case Collection::DbFailed:
        w.outcome = Written::DbFailed;
        w.dbError = c.dbError;
        break;
    }
    // NoMeal, NoDish, Refused and DbFailed cancel the file too, so only Ok leaves it to the caller
    // to commit.
    if (w.outcome != Written::Ok)
        file.cancel();
    return w;
}

} // namespace kondateexport
