/*
 * Prints the register data of one food group, one ruled line per food, from a query chosen by the
 * group code and the sort. setArguments, which MeShow calls, stores the values the next run reads:
 * loadData and the query use the code and sort, and pageStart uses the two captions. fetchData
 * maps the texts of the current record to Field1 and onward. Before each detail line, beforePrint
 * shrinks the right-aligned values and takes the page break from the line counter, which
 * reportStart resets for each run.
 */
#include "masters/Rep_Syokuhin2.h"

#include "masters/Rep_Syokuhin.h"
#include "report/ReportRun.h"
#include "ui/WinLib.h"

using namespace foodprint;

namespace {

struct Column {
    int field;
    int left;
    int width;
    const char *upper;   // upper heading line; "" when the previous column's spans this one
    const char *lower;   // lower heading line; "" for a heading of both lines
    // Set on both columns of a 単位 and 係数 pair; only the first of the pair carries the upper text.
    bool ruledBetween;   // a line between the upper and the lower text
    Qt::Alignment align;
    double size;
};

const Column kColumns[] = {
    {1, 0, 567, "食品", "番号", false, Qt::AlignRight, 8.5},
    {2, 567, 3118, "食　品　名", "", false, Qt::AlignLeft, 9},
    {3, 3685, 1417, "食品ヨミ", "", false, Qt::AlignLeft, 9},
    {4, 5102, 426, "使　用", "単位", true, Qt::AlignRight, 9},
    {5, 5528, 425, "", "係数", true, Qt::AlignRight, 9},
    {6, 5953, 425, "調　理", "単位", true, Qt::AlignRight, 9},
    {7, 6378, 425, "", "係数", true, Qt::AlignRight, 9},
    {8, 6803, 425, "発　注", "単位", true, Qt::AlignRight, 9},
    {9, 7228, 426, "", "係数", true, Qt::AlignRight, 9},
    {10, 7654, 3118, "商　　店　　１", "", false, Qt::AlignLeft, 8.5},
    {11, 10772, 3118, "商　　店　　２", "", false, Qt::AlignLeft, 8.5},
    {12, 13890, 425, "計算", "単独", false, Qt::AlignHCenter, 9},
    {13, 14315, 425, "発注", "発注", false, Qt::AlignHCenter, 9},
    {14, 14740, 425, "調理", "実量", false, Qt::AlignHCenter, 9},
};

// The lower heading line starts one line below the upper one: 850 + 284 = 1134.
constexpr int kUpperTop = 850, kLowerTop = 1134, kLine = 284;

// The code and the factors in the fixed-pitch mincho, whose digits are half
// an em wide, so figures line up in their columns; texts in the
// proportional one.
QString fieldFont(const Column &c)
{
    // Field 1 is the code, and fields 5, 7 and 9 are the factors.
    return (c.field == 1 || c.field == 5 || c.field == 7 || c.field == 9) ? kMincho : kPMincho;
}

} // namespace

qint16 Rep_Syokuhin2::MeShow(qint16 groupCode, qint16 sort, const QString &bunrui, const QString &gun)
{
    auto *rep = report::loaded<Rep_Syokuhin2>();
    rep->setArguments(groupCode, sort, bunrui, gun);
    report::showPreview(*rep, true);
    // The preview is modal, so this returns only after it closes, always with 0.
    return 0;
}

void Rep_Syokuhin2::setArguments(qint16 groupCode, qint16 sort, const QString &bunrui, const QString &gun)
{
    m_groupCode = groupCode;
    m_sort = sort;
    m_bunrui = bunrui;
    m_gun = gun;
}

void Rep_Syokuhin2::initialize()
{
    setCaption(QStringLiteral("食品の登録（詳細）"));
    // A4 landscape, print width 15599, margins left 1133, right 0, top 566, bottom 0.
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Landscape, 15599, 566, 0, 1133, 0);

    for (const char *f : {"Gun", "Bunrui", "PageNo", "PrintDate"})
        addField(QString::fromUtf8(f));
    for (int n = 1; n <= 14; ++n)
        addField(QStringLiteral("Field%1").arg(n));

    report::Band &ph = pageHeader(1425);
    ph.addLabel(QStringLiteral("FTitle"), {0, 0, 15165, 567}, kTitle).font(kGothic, 14.5).center().vcenter();
    ph.addTextBox(QStringLiteral("FBunrui"), {0, 283, 5386, 283}).bind(QStringLiteral("Bunrui")).font(kGothic, 9).left();
    ph.addTextBox(QStringLiteral("FGun"), {0, 567, 5386, 283}).bind(QStringLiteral("Gun")).font(kGothic, 9).left();
    ph.addTextBox(QStringLiteral("FPage"), {13606, 283, 1559, 283})
        .bind(QStringLiteral("PageNo")).format(report::kPageNumberFormat).font(kMincho, 9).right();
    ph.addTextBox(QStringLiteral("FPrintDate"), {13606, 567, 1559, 283})
        .bind(QStringLiteral("PrintDate")).format(QStringLiteral("yyyy/mm/dd")).font(kMincho, 9).right();

    const int n = int(std::size(kColumns));
    for (int i = 0; i < n; ++i) {
        const Column &c = kColumns[i];
        const QString upper = QString::fromUtf8(c.upper);
        const QString lower = QString::fromUtf8(c.lower);
        const QString name = QStringLiteral("H%1").arg(c.field);
        if (c.ruledBetween) {
            // A group heading over two columns, ruled off from 単位 and 係数.
            if (!upper.isEmpty()) {
                // A non-empty upper text in a ruled pair appears only on its first column, so
                // entry i + 1 is its partner; for example, 使用 spans 426 + 425 = 851.
                const int width = c.width + kColumns[i + 1].width;
                addHeading(ph, name + QStringLiteral("U"), {c.left, kUpperTop, width, kLine}, upper, 9, false);
            }
            // The lower cell is 285 high and ends at 1419, the same bottom as the two-line cells,
            // 850 + 2 × 284 + 1.
            addHeading(ph, name, {c.left, kLowerTop, c.width, kLine + 1}, lower, 9, false);
        } else if (lower.isEmpty()) {
            addHeading(ph, name, {c.left, kUpperTop, c.width, 2 * kLine + 1}, upper, 9, false);
        } else {
            // Two texts in one cell, no line between them.
            ph.addLabel(name, {c.left, kUpperTop, c.width, 2 * kLine + 1}, QString()).border();
            ph.addLabel(name + QStringLiteral("#0"), {c.left, kUpperTop, c.width, kLine}, upper)
                .font(kGothic, 9).center().vcenter();
            ph.addLabel(name + QStringLiteral("#1"), {c.left, kLowerTop, c.width, kLine}, lower)
                .font(kGothic, 9).center().vcenter();
        }
    }

    detail().setHeight(285);
    for (const Column &c : kColumns) {
        const QString field = QStringLiteral("Field%1").arg(c.field);
        detail().addTextBox(field, {c.left, 0, c.width, 283})
            .bind(field)
            .font(fieldFont(c), c.size)
            .align(c.align | Qt::AlignVCenter)
            .border(c.field == 14 ? (Qt::LeftEdge | Qt::BottomEdge | Qt::RightEdge) : (Qt::LeftEdge | Qt::BottomEdge));
    }
    pageFooter(360);
}

bool Rep_Syokuhin2::loadData(report::Recordset &data, DbError *err)
{
    Q_UNUSED(err);
    const report::Query q = registerQuery(m_groupCode, m_sort);
    DbError e;
    auto rs = report::Recordset::open(q.sql, q.params, &e);
    if (!rs) {
        // The sheet still opens, without lines, after telling what failed.
        showDbError(QStringLiteral("食品明細印刷中にエラーが発生しました。"), e, caption(), QMessageBox::Warning);
        data = report::Recordset();
        // The run still succeeds with an empty recordset, so the preview shows a header-only page.
        return true;
    }
    data = std::move(*rs);
    return true;
}

bool Rep_Syokuhin2::reportStart()
{
    m_counter.setLimit(kRowsPerPage);
    m_counter.reset();
    return true;
}

void Rep_Syokuhin2::fetchData()
{
    const QStringList line = registerLine(data(), currentRow());
    for (int i = 0; i < line.size(); ++i)
        setField(QStringLiteral("Field%1").arg(i + 1), line.at(i));
}

void Rep_Syokuhin2::beforePrint(report::Band &band)
{
    if (&band != &detail())
        return;
    // Right-aligned values shrink to fit their boxes; names, readings and
    // shops are cut at their boxes.
    for (const Column &c : kColumns) {
        // This picks columns 1 and 4 to 9; centered flags and left-aligned texts keep their size.
        if (!(c.align & Qt::AlignRight))
            continue;
        const QString name = QStringLiteral("Field%1").arg(c.field);
        band.control(name).size(fittingSize(field(name).toString(), fieldFont(c), c.size, c.width));
    }
    band.setNewPageAfter(m_counter.afterLine());
}

void Rep_Syokuhin2::pageStart(report::PageCanvas &page)
{
    setField(QStringLiteral("Bunrui"), bunruiText(m_bunrui));
    setField(QStringLiteral("Gun"), gunText(m_gun));
    setField(QStringLiteral("PageNo"), pageNoText(page.pageNumber()));
    const QVariant today = field(report::kPrintDateField);
    setField(QStringLiteral("PrintDate"), printDateText(today.toDate().isValid() ? today.toDate() : QDate::currentDate()));
}
