#pragma once
// The recipe-card pages (献立ｾﾚｸﾀ) as the screens that offer a page list read
// them, without a screen.

#include "db/Database.h"

#include <QList>
#include <QString>

namespace menumasters {

struct Page {
    int pg = 0;
    QString name; // "" when the page has no name
};
// The recipe-card pages in Pg order.
bool readKondatePages(QList<Page> *out, DbError *err = nullptr);

} // namespace menumasters
