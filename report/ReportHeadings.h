#pragma once
// Heading cells of printed forms. The report engine has no vertical text: a
// vertical heading is a ruled cell with one label per character, one under
// the other, each one em high and centred in the cell.

#include "report/Report.h"

namespace report {

// A heading cell: a ruled box with its text, horizontal or (vertical) one
// character under the other. The characters of a vertical heading are labels
// named name + "#" + their index; joinedHeading() reads them back from a page.
void addHeading(Band &band, const QString &name, const QRect &box, const QString &text, double pointSize,
                bool vertical, const QString &font = kGothic);
QString joinedHeading(const Page &page, const QString &name);

} // namespace report
