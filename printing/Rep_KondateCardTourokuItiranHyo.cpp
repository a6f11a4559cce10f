/*
 * Lists the names of the registered recipe cards. MeShow stores the page and order on the loaded
 * layout and opens its preview. initialize lays out three parts: a page header with the title, the
 * date and page number, the shadowed page name and two name captions; a group keyed on 献立カード.Pg
 * whose only visible effect is a sheet break; and a two-column detail band of names. query passes
 * the stored page and order to cardprint::registeredCardsQuery, which picks and sorts the rows.
 */
#include "printing/Rep_KondateCardTourokuItiranHyo.h"

#include "printing/CardPrintData.h"
#include "report/ReportRun.h"

using report::Band;
using report::kGothic;

namespace {
const QString kPGothic = QStringLiteral("BIZ UDPGothic");
} // namespace

void Rep_KondateCardTourokuItiranHyo::MeShow(qint16 page, qint16 order)
{
    auto *rep = report::loaded<Rep_KondateCardTourokuItiranHyo>();
    rep->setArguments(page, order);
    report::showPreview(*rep);
}

void Rep_KondateCardTourokuItiranHyo::initialize()
{
    setCaption(QStringLiteral("献立カード登録一覧表印刷"));
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Portrait, 10667, 566, 737, 1133, 0);

    Band &ph = pageHeader(1440);
    ph.addTextBox(QStringLiteral("FTitle"), {0, 0, 10346, 567}).text(QStringLiteral("献立カード登録一覧表"))
        .font(kGothic, 14.5).center();
    addPrintDateAndPage(ph, 8787);
    control(QStringLiteral("FPrintDate")).geometry({8787, 0, 1559, 283}).size(10).right();
    control(QStringLiteral("FPage")).geometry({8787, 283, 1559, 284}).size(10).right();
    // The page name in a box with its shadow laid behind, down and right.
    ph.addShape(QStringLiteral("Shape2"), {70, 709, 2267, 233}, 0).fill(QColor(0x80, 0x80, 0x80));
    ph.addTextBox(QStringLiteral("Field17"), {0, 567, 2268, 283}).bind(QStringLiteral("ページ名"))
        .font(report::kMincho, 10).fill(Qt::white).border().vcenter();
    ph.addLabel(QStringLiteral("Label5"), {283, 1134, 4819, 283}, QStringLiteral("献　　　立　　　名"))
        .font(report::kMincho, 10).center();
    ph.addLabel(QStringLiteral("Label32"), {5528, 1134, 4818, 283}, QStringLiteral("献　　　立　　　名"))
        .font(report::kMincho, 10).center();
    ph.addLine(QStringLiteral("Line2"), {0, 1417}, {10346, 1417});

    report::Group &pg = addGroup(QStringLiteral("PageGroup"));
    pg.keyColumns({QStringLiteral("献立カード.Pg")});
    pg.header().setHeight(0);
    // Header and footer are both zero high, so the group prints nothing itself and only forces a
    // new sheet each time the card page changes.
    pg.footer().setHeight(0).setNewPageAfter(true);

    Band &d = detail();
    d.setHeight(285);
    // kColumnPitch is 5244 and the name box is 5102 wide, so the two columns leave 5244 − 5102 =
    // 142 twips between them.
    d.setColumns(2, report::ColumnOrder::DownThenAcross, kColumnPitch);
    d.addTextBox(QStringLiteral("FKondateMei"), {0, 0, 5102, 283}).bind(QStringLiteral("献立名"))
        .format(QStringLiteral("\"   \"&")).font(kPGothic, 9).vcenter()
        .border(Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge);
}

report::Query Rep_KondateCardTourokuItiranHyo::query()
{
    // The rows must carry 献立カード.Pg for the group and 献立名 and ページ名 for the bound boxes.
    return cardprint::registeredCardsQuery(m_page, m_order);
}
