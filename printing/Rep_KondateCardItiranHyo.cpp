/*
 * Prints the menu-card list on A4 landscape, grouped by card page and then by card, with each
 * card's foods in three columns across then down. `setArguments` stores the title, page and order
 * before the preview opens. `query` passes the page and order to the shared card query, and
 * `fetchData` fills the title and the 総量 mark for each record.
 */
#include "printing/Rep_KondateCardItiranHyo.h"

#include "printing/CardPrintData.h"
#include "report/ReportRun.h"
#include "rules/PrintRules.h"

using report::Band;
using report::kGothic;
using report::kMincho;

namespace {
// This is the printable width passed to the page setup and used for the full-width rules.
constexpr int kPrintWidth = 15366;
constexpr int kLine = 283;
} // namespace

void Rep_KondateCardItiranHyo::MeShow(const QString &title, qint16 page, qint16 order)
{
    auto *rep = report::loaded<Rep_KondateCardItiranHyo>();
    // The arguments are stored before the preview runs, because `query` and `fetchData` read them.
    rep->setArguments(title, page, order);
    report::showPreview(*rep);
}

void Rep_KondateCardItiranHyo::initialize()
{
    setCaption(QStringLiteral("献立カード一覧印刷"));
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Landscape, kPrintWidth, 566, 737,
                                          1133, 0);
    addField(QStringLiteral("FldTitle"));
    addField(QStringLiteral("FldSouryou"));

    Band &ph = pageHeader(1335);
    ph.addTextBox(QStringLiteral("FTitle"), {0, 0, 15307, 567}).bind(QStringLiteral("FldTitle"))
        .font(kGothic, 14.5).center();
    addPrintDateAndPage(ph, 13748);
    control(QStringLiteral("FPrintDate")).geometry({13748, 0, 1559, 283}).size(10).right();
    control(QStringLiteral("FPage")).geometry({13748, 283, 1559, 284}).size(10).right();
    ph.addLabel(QStringLiteral("Label33"), {0, 567, 1134, 283}, QStringLiteral("登録ページ"))
        .font(kMincho, 8.5);
    ph.addTextBox(QStringLiteral("Field17"), {1134, 567, 2268, 283}).bind(QStringLiteral("ページ名"))
        .font(kMincho, 8.5);
    ph.addLabel(QStringLiteral("Label5"), {0, 992, 4819, 284}, QStringLiteral("　　　献　　　立　　　名"))
        .font(kMincho, 8.5);
    ph.addLabel(QStringLiteral("Label32"), {5102, 992, 10063, 284}, QStringLiteral("料理の説明"))
        .font(kMincho, 8.5);
    ph.addLine(QStringLiteral("Line2"), {0, 1276}, {kPrintWidth, 1276});

    // The card page: its ingredient captions over each of the three columns,
    // repeated at the top of every page the card page continues on.
    report::Group &pg = addGroup(QStringLiteral("PageGroup"));
    // A change of 献立カード.Pg starts a new group. repeatHeader prints the captions again on every
    // page the card page runs onto.
    pg.keyColumns({QStringLiteral("献立カード.Pg")}).repeatHeader();
    pg.header().setHeight(315);
    struct Caption { const char *text; int x, w; bool centred; };
    const Caption captions[] = {{"項", 0, 283, false}, {"食　　品　　名", 283, 3260, false},
                                {"総量", 3543, 425, true}, {"数　量", 3968, 709, true},
                                {"単位", 4677, 425, true}};
    // These are the left edges of the three caption sets, which must match the detail columns laid
    // out at kColumnPitch.
    const int setX[] = {0, kColumnPitch, 10205};
    for (int s = 0; s < 3; ++s) {
        for (int c = 0; c < 5; ++c) {
            report::Control &l = pg.header().addLabel(
                QStringLiteral("LCaption%1_%2").arg(s + 1).arg(c + 1),
                {setX[s] + captions[c].x, 0, captions[c].w, kLine}, QString::fromUtf8(captions[c].text));
            l.font(kMincho, 8.5);
            if (captions[c].centred)
                l.center();
            // Sets 2 and 3 draw a left edge on their first caption to separate them from the set
            // before.
            if (c == 0 && s > 0)
                l.border(Qt::LeftEdge);
        }
    }
    // The zero-height footer adds nothing but a page break, so each card page starts a new sheet.
    pg.footer().setHeight(0).setNewPageAfter(true);

    // One card: its name and explanation.
    report::Group &card = addGroup(QStringLiteral("献立ID"));
    // A change of 献立カード.献立ID starts a new card, with its name and explanation on one line.
    card.keyColumns({QStringLiteral("献立カード.献立ID")});
    card.header().setHeight(283);
    card.header().addTextBox(QStringLiteral("Field21"), {0, 0, 5102, kLine}).bind(QStringLiteral("献立名"))
        .format(QStringLiteral("\"★\"&")).font(kGothic, 10);
    card.header().addTextBox(QStringLiteral("Field22"), {5102, 0, 10205, kLine})
        .bind(QStringLiteral("料理の説明")).font(kMincho, 8.5);
    card.footer().setHeight(70);
    // The footer draws a full-width rule halfway down its 70 height to separate cards.
    card.footer().addLine(QStringLiteral("Line3"), {0, 35}, {kPrintWidth, 35});

    Band &d = detail();
    d.setHeight(285);
    // Foods fill the three columns left to right before moving down a row, each column
    // kColumnPitch apart.
    d.setColumns(3, report::ColumnOrder::AcrossThenDown, kColumnPitch);
    d.addTextBox(QStringLiteral("Field23"), {0, 0, 283, kLine}).bind(QStringLiteral("項")).font(kMincho, 8.5);
    d.addTextBox(QStringLiteral("FKondateMei"), {283, 0, 3260, kLine})
        .bind(QStringLiteral("献立明細クエリー.食品名")).font(kMincho, 8.5);
    d.addTextBox(QStringLiteral("FSouryou"), {3543, 0, 426, kLine}).bind(QStringLiteral("FldSouryou"))
        .font(kMincho, 8.5).center();
    d.addTextBox(QStringLiteral("Field19"), {3969, 0, 708, kLine}).bind(QStringLiteral("数量"))
        .font(kMincho, 8.5);
    d.addTextBox(QStringLiteral("Field20"), {4677, 0, 425, kLine})
        .bind(QStringLiteral("献立明細クエリー.使用単位")).font(kMincho, 8.5);
    // The vertical line at x = kColumnPitch marks the right edge of each food cell.
    d.addLine(QStringLiteral("Line4"), {kColumnPitch, 0}, {kColumnPitch, 285});
}

report::Query Rep_KondateCardItiranHyo::query()
{
    return cardprint::cardListWithFoodsQuery(m_page, m_order);
}

void Rep_KondateCardItiranHyo::fetchData()
{
    // The title is the same on every record; it is set here because fields are filled once per
    // record.
    setField(QStringLiteral("FldTitle"), m_title);
    // The mark under 総量: a quantity that is the total for all servings (or
    // whose food is missing, so unknown) carries "＊".
    setField(QStringLiteral("FldSouryou"),
             isPerPersonQuantity(value(QStringLiteral("単総区分"))) ? QString() : QStringLiteral("＊"));
}
