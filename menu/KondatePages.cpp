/*
 * Reads the recipe-card page numbers and names from 献立ｾﾚｸﾀ in Pg order; a Null name becomes an
 * empty text.
 */
#include "menu/KondatePages.h"

namespace menumasters {

bool readKondatePages(QList<Page> *out, DbError *err)
{
    DbError e;
    auto q = db::select(QStringLiteral("SELECT Pg, ページ名 FROM 献立ｾﾚｸﾀ ORDER BY Pg"), {}, &e);
    if (!q) {
        if (err)
            *err = e;
        return false;
    }
    QList<Page> pages;
    while (q->next())
        pages << Page{q->value(0).toInt(), q->value(1).isNull() ? QString() : q->value(1).toString()};
    *out = pages;
    return true;
}

} // namespace menumasters
