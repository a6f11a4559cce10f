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

bool readPickList(int bumonId, QList<PickEntry> *out, DbError *err)
{
    return readPicks(QStringLiteral("SELECT 種ID, 食種名 FROM 食種 WHERE 部門ID = ? ORDER BY 種ID"), {bumonId}, out, err);
}

bool readPickListOfAll(QList<PickEntry> *out, DbError *err)
{
    return readPicks(QStringLiteral("SELECT 種ID, 食種名 FROM 食種 GROUP BY 種ID, 食種名 ORDER BY 種ID, 食種名"), {}, out,
                     err);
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
    if (auto q = db::select(QStringLiteral("SELECT 部門ID, 種ID, 食種名 FROM 食種"), {}, err)) {
        while (q->next())
            m_dietKinds.insert({q->value(0).toLongLong(), q->value(1).toLongLong()}, q->value(2).toString());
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
