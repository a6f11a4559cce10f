#pragma once
// The lists of departments, diet kinds and meals in the combo boxes of the
// menu and schedule screens.

#include "masters/MasterLists.h"

#include <QList>
#include <QString>

class QComboBox;

namespace kondate {

// Clears combo and lists the entries (the name, the key as item data) with
// its signals blocked, none chosen.
void listEntriesQuietly(QComboBox *combo, const QList<PickEntry> &list);

// The key of the chosen entry; 0 when none is chosen.
int selectedKey(const QComboBox *combo);

// Clear combo and list the departments, the diet kinds of the department
// chosen in bumon (none when none is chosen) or the meals, choosing the first
// entry. A failed read shows the database error box and lists what was read.
// With leading, that meal entry (key 0) comes first when there are meals.
void fillBumonCombo(QComboBox *combo);
void fillSyokusyuCombo(QComboBox *combo, const QComboBox *bumon);
void fillSyokujiCombo(QComboBox *combo, const QString &leading = {});

} // namespace kondate
