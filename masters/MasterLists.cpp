#include "masters/MasterLists.h"

namespace {

bool readPicks(const QString &sql, const QVariantList &params, QList<PickEntry> *out, DbError *err)
{
    DbError e;
    auto q = db::select(sql, params, &e);
    if (!q) {
        if (err)
            *err = e;
        return false;
    }
    QList<PickEntry> list;
    while (q->next())
        list << PickEntry{q->value(0).toInt(), q->value(1)};
    *out = list;
    return true;
}

template <typename Key>
std::optional<QString> nameOf(const QHash<Key, QString> &names, const Key &key)
{
    const auto it = names.constFind(key);
    if (it == names.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace

namespace department {

bool readPickList(QList<PickEntry> *out, DbError *err)
{
    return readPicks(QStringLiteral("SELECT 部門ID, 部門名 FROM 部門マスター ORDER BY 部門ID"), {}, out, err);
}

} // namespace department

namespace dietkind {

bool read(std::optional<int> bumonId, QList<DietKind> *out, DbError *err)
{
    // 種ID is unique within a department, so one department's rows come by
    // 種ID alone; across departments equal 種ID and 食種名 come together.
    const QVariant bumon = bumonId ? QVariant(*bumonId) : QVariant();
    DbError e;
    auto q = db::select(QStringLiteral("SELECT 部門ID, 種ID, 食種名, 食数 FROM 食種 WHERE ? IS NULL OR 部門ID = ? "
                                       "ORDER BY 種ID, 食種名, 部門ID"),
                        {bumon, bumon}, &e);
    if (!q) {
        if (err)
            *err = e;
        return false;
    }
    QList<DietKind> rows;
    while (q->next())
        rows << DietKind{q->value(0).toInt(), q->value(1).toInt(), q->value(2), q->value(3)};
    *out = rows;
    return true;
}

bool readPickList(int bumonId, QList<PickEntry> *out, DbError *err)
{
    QList<DietKind> rows;
    if (!read(bumonId, &rows, err))
        return false;
    QList<PickEntry> list;
    for (const DietKind &k : std::as_const(rows))
        list << PickEntry{k.syuId, k.name};
    *out = list;
    return true;
}

bool readPickListOfAll(QList<PickEntry> *out, DbError *err)
{
    QList<DietKind> rows;
    if (!read(std::nullopt, &rows, err))
        return false;
    // One entry for each 種ID and 食種名, the rows of its departments being
    // next to one another; a Null name is another name than the empty one.
    const auto sameName = [](const QVariant &a, const QVariant &b) {
        return a.isNull() == b.isNull() && a.toString() == b.toString();
    };
    QList<PickEntry> list;
    for (const DietKind &k : std::as_const(rows)) {
        if (!list.isEmpty() && list.constLast().id == k.syuId && sameName(list.constLast().name, k.name))
            continue;
        list << PickEntry{k.syuId, k.name};
    }
    *out = list;
    return true;
}

} // namespace dietkind

namespace mealname {

bool readPickList(QList<PickEntry> *out, DbError *err)
{
    return readPicks(QStringLiteral("SELECT 食ID, 食事名 FROM 食事名 ORDER BY 食ID"), {}, out, err);
}

} // namespace mealname

bool MasterNames::read(DbError *err)
{
    // A list that cannot be read leaves its keys without names; the others
    // are still read.
    bool ok = true;
    QList<PickEntry> list;
    if (department::readPickList(&list, err)) {
        for (const PickEntry &e : list)
            m_departments.insert(e.id, e.name.toString());
    } else {
        ok = false;
    }
    // Every diet kind at once, those of a department no longer listed too.
    QList<DietKind> kinds;
    if (dietkind::read(std::nullopt, &kinds, err)) {
        for (const DietKind &k : std::as_const(kinds))
            m_dietKinds.insert({k.bumonId, k.syuId}, k.name.toString());
    } else {
        ok = false;
    }
    if (mealname::readPickList(&list, err)) {
        for (const PickEntry &e : list)
            m_meals.insert(e.id, e.name.toString());
    } else {
        ok = false;
    }
    return ok;
}

std::optional<QString> MasterNames::department(qint64 bumonId) const
{
    return nameOf(m_departments, bumonId);
}

std::optional<QString> MasterNames::dietKind(qint64 bumonId, qint64 syuId) const
{
    return nameOf(m_dietKinds, QPair<qint64, qint64>(bumonId, syuId));
}

std::optional<QString> MasterNames::meal(qint64 syokuId) const
{
    return nameOf(m_meals, syokuId);
}
