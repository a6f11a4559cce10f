/*
 * Prints the menu table as a list. MeShow stores the title and the column titles. initialize
 * declares one title field and five column-title fields, which fetchData fills from those stored
 * values. query reads 献立表 with its diet kind and department names, sorted to match the layout. The
 * outer group starts a sheet per department and diet kind. The inner group prints a date band per
 * day, and the detail prints one row of five dish names.
 */
#include "printing/Rep_KondateHyoList.h"

#include "report/ReportRun.h"

using report::Band;
using report::kGothic;
using report::kMincho;

namespace {
const QString kPGothic = QStringLiteral("BIZ UDPGothic");
// Each left edge is the previous left plus its width (0, 0+2126, 2126+2126, 4252+2126, 6378+1984).
// The last column therefore ends at 8362 + 1984 = 10346, the width the title spans.
constexpr int kLefts[] = {0, 2126, 4252, 6378, 8362};
constexpr int kWidths[] = {2126, 2126, 2126, 1984, 1984};
// Detail box k binds 献立名k+1, so element 0 prints 献立名1 under FColTitle0.
const char *const kCells[] = {"FSyokuHinMei", "Field15", "Field16", "Field17", "Field18"};
} // namespace

void Rep_KondateHyoList::MeShow(const QString &title, const QStringList &columnTitles)
{
    auto *rep = report::loaded<Rep_KondateHyoList>();
    rep->setArguments(title, columnTitles);
    report::showPreview(*rep);
}

void Rep_KondateHyoList::initialize()
{
    // No caption of its own.
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Portrait, 10667, 566, 737, 1133, 0);
    addField(QStringLiteral("FldTitle"));
    // Five fields, FldColTitle0 to FldColTitle4, one per entry of kLefts, kWidths and kCells.
    for (int k = 0; k <= 4; ++k)
        addField(QStringLiteral("FldColTitle%1").arg(k));

    Band &ph = pageHeader(1140);
    ph.addTextBox(QStringLiteral("FTitle"), {0, 0, 10346, 567}).bind(QStringLiteral("FldTitle"))
        .font(kGothic, 14.5).center();
    ph.addTextBox(QStringLiteral("FBumonMei"), {0, 0, 3402, 283}).bind(QStringLiteral("部門名")).font(kMincho, 10);
    addPrintDateAndPage(ph, 8787);
    control(QStringLiteral("FPrintDate")).geometry({8787, 0, 1559, 283}).size(10).right();
    control(QStringLiteral("FPage")).geometry({8787, 283, 1559, 284}).size(10).right();
    // The format wraps the diet kind name in brackets.
    ph.addTextBox(QStringLiteral("FSyokusyuMei"), {0, 567, 3402, 283}).bind(QStringLiteral("食種名"))
        .format(QStringLiteral("\"［\"&&&&&&&&&&\"〕\"")).font(kGothic, 10);
    for (int k = 0; k <= 4; ++k)
        ph.addTextBox(QStringLiteral("FColTitle%1").arg(k), {kLefts[k], 850, kWidths[k], 284})
            .bind(QStringLiteral("FldColTitle%1").arg(k)).font(kMincho, 10).center().vcenter().border();

    // One department and diet kind per sheet.
    report::Group &pg = addGroup(QStringLiteral("PageGroup"));
    // These keys are the first two ORDER BY columns, so each department and diet kind pair arrives
    // as one unbroken run of rows and fills its own sheets.
    pg.keyColumns({QStringLiteral("献立表.部門ID"), QStringLiteral("献立表.食種ID")});
    pg.header().setHeight(0);
    pg.footer().setHeight(0).setNewPageAfter(true);

    report::Group &day = addGroup(QStringLiteral("日付"));
    day.keyColumns({QStringLiteral("献立表.月日")});
    day.header().setHeight(420);
    // The empty label is fully bordered, so Field14 leaves out its left edge and uses the label's
    // right side instead.
    day.header().addLabel(QStringLiteral("Label1"), {0, 0, 850, 425}, QString()).font(kPGothic, 9).border();
    day.header().addTextBox(QStringLiteral("Field14"), {850, 0, 9496, 425}).bind(QStringLiteral("日付"))
        .font(kGothic, 14.5).vcenter().border(Qt::TopEdge | Qt::BottomEdge | Qt::RightEdge);
    day.footer().setHeight(0);

    Band &d = detail();
    d.setHeight(300);
    for (int k = 0; k <= 4; ++k)
        d.addTextBox(QString::fromLatin1(kCells[k]), {kLefts[k], 0, kWidths[k], 283})
            .bind(QStringLiteral("献立名%1").arg(k + 1)).font(kMincho, 10).vcenter();
}

report::Query Rep_KondateHyoList::query()
{
    // Columns are aliased with their table prefix so the group keys can name them as "献立表.部門ID"
    // and so on. The LEFT JOINs keep menu rows that have no matching diet kind or department;
    // those names then print blank. The diet kind must match on both 部門ID and 種ID.
    return {QStringLiteral(
                "SELECT 献立表.部門ID AS \"献立表.部門ID\", 献立表.食種ID AS \"献立表.食種ID\", "
                "献立表.月日 AS \"献立表.月日\", 献立表.順番 AS \"献立表.順番\", 献立表.日付, "
                "献立表.献立名1, 献立表.献立名2, 献立表.献立名3, 献立表.献立名4, 献立表.献立名5, "
                "食種.食種名, 部門マスター.部門名 "
                "FROM (献立表 LEFT JOIN 食種 ON 献立表.部門ID = 食種.部門ID AND 献立表.食種ID = 食種.種ID) "
                "LEFT JOIN 部門マスター ON 献立表.部門ID = 部門マスター.部門ID "
                "ORDER BY 献立表.部門ID, 献立表.食種ID, 献立表.月日, 献立表.順番"),
            {}};
}

void Rep_KondateHyoList::fetchData()
{
    setField(QStringLiteral("FldTitle"), m_title);
    for (int k = 0; k <= 4; ++k)
        setField(QStringLiteral("FldColTitle%1").arg(k), m_columnTitles.value(k));
}
