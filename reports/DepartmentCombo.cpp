/*
 * Refills a combo box from the department pick list, each name shown with its id as item data,
 * selecting the first entry when there is one.
 */
#include "reports/DepartmentCombo.h"

#include "masters/MasterLists.h"

#include <QComboBox>

namespace reportscreen {

void listDepartments(QComboBox *combo)
{
    combo->clear();
    QList<PickEntry> departments;
    department::readPickList(&departments);
    for (const PickEntry &d : departments)
        combo->addItem(d.name.toString(), d.id);
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

} // namespace reportscreen
