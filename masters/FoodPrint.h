#pragma once
// What the two food printouts share and the data they print, kept apart from
// the layouts so that tests can read it without a preview:
//   Rep_Syokuhin  - the composition values of the rows the food list shows;
//   Rep_Syokuhin2 - the register data (units, factors, shops, flags) of the
//                   foods of one group.

#include "report/Report.h"
#include "report/ReportHeadings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace foodprint {

// Fonts of the sheets: the designs ask for a gothic and a mincho face, fixed
// and proportional; these are the program's.
inline const QString kGothic = QStringLiteral("BIZ UDGothic");
inline const QString kPGothic = QStringLiteral("BIZ UDPGothic");
inline const QString kMincho = QStringLiteral("BIZ UDMincho");
inline const QString kPMincho = QStringLiteral("BIZ UDPMincho");

inline const QString kTitle = QStringLiteral("食　品　の　登　録");

// What Rep_Syokuhin prints: the food list's tree and label as they stand,
// and the cell texts of the grid's food rows (45 columns each, numbered as
// the list numbers them; the three heading rows are not included).
struct CompositionSource {
    QString bunrui;  // text of the parent of the tree's selected node
    QString gun;     // caption of the list's group label
    QList<QStringList> rows;
};

// The 42 texts of one printed line (Field1..Field19, Field21..Field43) from
// a grid row's cells: Field1 the code followed by one blank, Field2..Field19
// columns 3..20, Field21..Field42 columns 21..42, Field43 column 44.
QStringList compositionLine(const QStringList &cells);
// The names of the 42 detail fields in that order.
QStringList compositionFieldNames();

// The register data of one food as Rep_Syokuhin2 prints it.
struct RegisterLine {
    QStringList fields;  // Field1..Field14
};

// The statement of Rep_Syokuhin2: the foods of the group with the names of
// both shops ("商店名1", "商店名2"), by reading (sort 0) or by code.
report::Query registerQuery(int groupCode, int sort);
// Field1..Field14 of one row of that statement.
QStringList registerLine(const report::Recordset &data, int row);

// Page header values: "分　類: " + class, "食品群: " + group, "No." + page,
// and the print date written yyyy.mm.dd.
QString bunruiText(const QString &className);
QString gunText(const QString &groupName);
QString pageNoText(int page);
QString printDateText(const QDate &date);

// The line counter of both sheets: it starts at 1; after every printed line
// it counts one more and, when it reaches the limit, asks for a new page and
// starts again at 0. So the first page holds limit - 1 lines and the others
// limit lines.
class LineCounter {
public:
    explicit LineCounter(int limit = 44) : m_limit(limit) {}
    void reset() { m_count = 1; }
    // Counts a printed line; true when a new page must follow it.
    bool afterLine();
    int limit() const { return m_limit; }
    void setLimit(int limit) { m_limit = limit; }

private:
    int m_limit;
    int m_count = 1;
};

// The point size at which text fits a box of the given width in twips (the
// outputs keep 30 twips free on each side): the design size when it fits,
// smaller when it does not, so that no digit of a value is ever cut off.
double fittingSize(const QString &text, const QString &family, double designSize, int boxWidth);

// Heading cells (report/ReportHeadings.h), in the sheets' gothic by default.
using report::addHeading;
using report::joinedHeading;

} // namespace foodprint
