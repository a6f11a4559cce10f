#pragma once
// The department list of the ledger and monthly print screens
// (FormSuitoPrint, FormGetujiPrint): every department by 部門ID, its name
// shown and its key as the item's data, the first chosen. A list that cannot
// be read stays empty, and the screen then waits for a department.

class QComboBox;

namespace reportscreen {

void listDepartments(QComboBox *combo);

} // namespace reportscreen
