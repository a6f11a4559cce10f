#include "reports/Rep_Suito.h"

#include "base/Format.h"
#include "base/Globals.h"
#include "report/ReportRun.h"
#include "reports/SuitoBuilder.h"
#include "ui/WinLib.h"

namespace {

// Sheet fonts: the fixed and proportional gothic and mincho faces.
const QString kGothic = QStringLiteral("BIZ UDGothic");
const QString kPGothic = QStringLiteral("BIZ UDPGothic");
const QString kMincho = QStringLiteral("BIZ UDMincho");

// Left edges of the 16 columns and the table's right end.
constexpr int kColumnLeft[17] = {0,    1843, 2693, 3543,  4394,  5244,  6094,  6945, 7795,
                                 8646, 9496, 10346, 11197, 12047, 12898, 13748, 14598};
constexpr int kTitleTop = 604;
constexpr int kRowHeight = 200;
constexpr int kThin = 1;
constexpr int kHeavy = 3;

QString fieldName(int column) { return QStringLiteral("Field%1").arg(column + 1); }

QString nullAsEmpty(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

qint16 Rep_Suito::MeShow(const QString &title, const QDate &startDate, const QDate &endDate, qint16 allDishes)
{
    auto *rep = report::loaded<Rep_Suito>();
    rep->setArguments(title, startDate, endDate, allDishes);
    report::showPreview(*rep, true);
    return 0;
}

void Rep_Suito::setArguments(const QString &title, const QDate &startDate, const QDate &endDate, qint16 allDishes)
{
    m_title = title + (allDishes == 1 ? QStringLiteral("（全献立）") : QString());
    m_start = startDate;
    m_end = endDate;
    // The preview window and the print job carry the sheet's title.
    setSheetName(m_title);
}

void Rep_Suito::initialize()
{
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Landscape, 15599, 506, 0, 1133, 0);

    for (const char *f : {"Type", "Campus", "PageNo", "PrintDate", "Title"})
        addField(QString::fromUtf8(f));
    for (int i = 1; i <= 16; ++i)
        addField(QStringLiteral("Field%1").arg(i));
    for (int i = 1; i <= suito::kMaxDays; ++i)
        addField(QStringLiteral("fdTitle%1").arg(i));

    report::Band &ph = pageHeader(804);
    ph.addTextBox(QStringLiteral("FTitle"), {0, 0, 14595, 465}).bind(QStringLiteral("Title")).font(kGothic, 11.5).center();
    ph.addLabel(QStringLiteral("Label10"), {0, 37, 850, 283}, QStringLiteral("部門名：")).font(kPGothic, 10);
    ph.addTextBox(QStringLiteral("FCampus"), {709, 37, 5385, 283}).bind(QStringLiteral("Campus")).font(kGothic, 10);
    ph.addLabel(QStringLiteral("Label11"), {0, 300, 850, 284}, QStringLiteral("食種名：")).font(kPGothic, 10);
    ph.addTextBox(QStringLiteral("FType"), {709, 300, 5385, 284}).bind(QStringLiteral("Type")).font(kGothic, 10);
    ph.addTextBox(QStringLiteral("FPage"), {13039, 37, 1559, 283})
        .bind(QStringLiteral("PageNo")).format(report::kPageNumberFormat).font(kMincho, 9).right();
    ph.addTextBox(QStringLiteral("FPrintDate"), {13039, 320, 1559, 284})
        .bind(QStringLiteral("PrintDate")).format(report::kPrintDateFormat).font(kMincho, 9).right();

    // Column titles: a heavy rule above, a thin one below, a thin rule on the
    // left of every cell, heavy at both ends of the table.
    for (int c = 0; c < 16; ++c) {
        const QRect box(kColumnLeft[c], kTitleTop, kColumnLeft[c + 1] - kColumnLeft[c], kRowHeight);
        report::Control *title = nullptr;
        if (c == 0)
            title = &ph.addLabel(QStringLiteral("Label5"), box, QStringLiteral("項目　/　日付"));
        else if (c <= suito::kMaxDays)
            title = &ph.addTextBox(QStringLiteral("fdTitle%1").arg(c), box).bind(QStringLiteral("fdTitle%1").arg(c));
        else
            title = &ph.addLabel(QStringLiteral("Label%1").arg(c - 6), box,
                                 QStringList{"旬間合計", "１人平均", "標準量", "過不足率"}.at(c - 12));
        title->font(kPGothic, 8.5).center().vcenter()
            .border(Qt::TopEdge, kHeavy).border(Qt::BottomEdge, kThin)
            .border(Qt::LeftEdge, c == 0 ? kHeavy : kThin);
        if (c == 15)
            title->border(Qt::RightEdge, kHeavy);
    }

    detail().setHeight(kRowHeight);
    for (int c = 0; c < 16; ++c) {
        const QRect box(kColumnLeft[c], 0, kColumnLeft[c + 1] - kColumnLeft[c], kRowHeight);
        report::Control &f = detail().addTextBox(fieldName(c), box).bind(fieldName(c)).size(8.5).vcenter();
        // Labels in mincho, values right-aligned in the fixed-pitch mincho.
        f.font(kMincho, 8.5);
        if (c == 0)
            f.left();
        else
            f.right();
        f.border(Qt::LeftEdge, c == 0 ? kHeavy : kThin);
        if (c == 15)
            f.border(Qt::RightEdge, kHeavy);
    }
    detail().addLine(QStringLiteral("Line1"), {0, 190}, {14598, 190}, kThin).visible(false);
}

bool Rep_Suito::loadData(report::Recordset &data, DbError *err)
{
    Q_UNUSED(err);
    DbError e;
    auto rs = report::Recordset::open(
        QStringLiteral("SELECT * FROM 栄養出納表 ORDER BY 部門ID, 食種ID, モード, 順番"), {}, &e);
    if (!rs) {
        // The run goes on without rows: the sheet shows its headings only.
        showDbError(QStringLiteral("栄養出納表印刷中にエラーが発生しました。"), e,
                    m_title.isEmpty() ? kProgramTitle : m_title, QMessageBox::Warning);
        data = report::Recordset();
        return true;
    }
    data = std::move(*rs);
    // The page headings' names; a master that cannot be read leaves them
    // empty.
    m_names = MasterNames();
    m_names.read();
    return true;
}

void Rep_Suito::fetchData()
{
    static const char *columns[16] = {"日付0", "日付1", "日付2", "日付3", "日付4", "日付5", "日付6", "日付7",
                                      "日付8", "日付9", "日付10", "日付11", "旬間合計", "１人平均", "標準量", "過不足率"};
    for (int c = 0; c < 16; ++c)
        setField(fieldName(c), nullAsEmpty(value(QString::fromUtf8(columns[c]))));
}

void Rep_Suito::beforePrint(report::Band &band)
{
    if (&band != &detail())
        return;
    // The line under a row: heavy under the last row of a block and of the
    // report, thin where the nutrient rows give way to the food groups.
    const int row = currentRow();
    const int next = row + 1;
    report::Control &line = band.control(QStringLiteral("Line1"));
    if (next >= data().rowCount()) {
        line.weight(kHeavy).visible(true);
    } else {
        const int mode = data().value(row, QStringLiteral("モード")).toInt();
        const int nextMode = data().value(next, QStringLiteral("モード")).toInt();
        if (!sameBlock(row, next))
            line.weight(kHeavy).visible(true);
        else if (mode == 1 && nextMode == 2)
            line.weight(kThin).visible(true);
        else
            line.visible(false);
    }
    // Each department and diet kind starts a page of its own, so the page
    // header names the block of every row on the page; a block of more than
    // 49 rows goes on over pages of 49 rows.
    if (row == 0 || !sameBlock(row - 1, row))
        m_blockStart = row;
    const bool blockEnds = next < data().rowCount() && !sameBlock(row, next);
    band.setNewPageAfter(blockEnds || (next - m_blockStart) % kMaxLines == 0);
}

bool Rep_Suito::sameBlock(int row, int other) const
{
    return data().value(row, QStringLiteral("部門ID")) == data().value(other, QStringLiteral("部門ID"))
           && data().value(row, QStringLiteral("食種ID")) == data().value(other, QStringLiteral("食種ID"));
}

void Rep_Suito::lookUpNames(int row)
{
    // Each name keeps its last value when the masters have none.
    const QVariant bumon = data().value(row, QStringLiteral("部門ID"));
    const QVariant kind = data().value(row, QStringLiteral("食種ID"));
    if (bumon.isNull())
        return;
    if (const auto name = m_names.department(bumon.toLongLong()))
        m_bumonName = name->trimmed();
    if (const auto name = kind.isNull() ? std::nullopt : m_names.dietKind(bumon.toLongLong(), kind.toLongLong()))
        m_syokusyuName = name->trimmed();
}

void Rep_Suito::pageStart(report::PageCanvas &page)
{
    if (page.pageNumber() == 1) {
        m_bumonName.clear();
        m_syokusyuName.clear();
    }
    // The names of the page's first row.
    if (currentRow() >= 0 && currentRow() < data().rowCount())
        lookUpNames(currentRow());
    setField(QStringLiteral("Title"), m_title);
    setField(QStringLiteral("Campus"), m_bumonName);
    setField(QStringLiteral("Type"), m_syokusyuName);
    setField(QStringLiteral("PageNo"), QStringLiteral("No.%1").arg(page.pageNumber()));
    const QDate today = field(report::kPrintDateField).toDate();
    setField(QStringLiteral("PrintDate"), (today.isValid() ? today : QDate::currentDate()).toString(QStringLiteral("yyyy.MM.dd")));
    const QList<QDate> days = suito::periodDays(m_start, m_end);
    for (int i = 0; i < suito::kMaxDays; ++i)
        setField(QStringLiteral("fdTitle%1").arg(i + 1), i < days.size() ? Format(days.at(i), QStringLiteral("m月d日")) : QString());
}
