#pragma once
// The small tables of the menu side: meal names (食事名), recipe-card pages
// (献立ｾﾚｸﾀ) and food pages (ｾﾚｸﾀ品), as their in-place grids edit them, and
// the recipe-card page list of the screens that offer one (its pages read
// by menu/KondatePages.h).

#include "db/MasterTable.h"
#include "menu/KondatePages.h"

#include <QList>
#include <QString>

class QListWidget;

namespace menumasters {

const MasterTableSpec &syokujiSpec();
const MasterTableSpec &kondatePageSpec();
const MasterTableSpec &syokuhinPageSpec();

} // namespace menumasters

// Fills a screen's page list (ListKondatePage) with the recipe-card pages,
// each carrying its Pg as item data, and chooses the first; an empty table
// leaves the list empty with nothing chosen. A database error is shown and
// leaves the list empty.
void KondatePageListSet(QListWidget *listKondatePage);
