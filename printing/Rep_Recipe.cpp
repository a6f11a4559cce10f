/*
 * Prints the recipe of one card. MeShow stores the card number, query fetches that card's rows
 * through cardprint::recipeQuery, and reportStart names the sheet from the first row's dish name.
 * initialize builds a page header, two key-less groups and a two-column ingredient detail.
 * GroupHeader1 carries the explanation and the notes. GroupHeader2 carries the material captions
 * and the cooking method. beforePrint measures the three memo texts with wrappedHeight and grows
 * their boxes and bands so each text prints in full.
 */
#include "printing/Rep_Recipe.h"

#include "printing/CardPrintData.h"
#include "report/ReportRun.h"

#include <cmath>

using report::Band;
using report::kGothic;
using report::kMincho;

#include <QFont>
#include <QFontMetricsF>

namespace {
constexpr int kPrintWidth = 10346;
constexpr int kLine = 283;

// Height in twips that the text needs when wrapped in a box of that width,
// measured as the output draws it (pixel size in twips, 30 twips inside
// each side).
int wrappedHeight(const QString &family, double pointSize, int width, const QString &text)
{
    QFont font(family);
    // A point is 20 twips, so using point size × 20 as the pixel size makes the metrics come out
    // in twips directly; 12 pt gives 240. qMax keeps the size at least 1.
    font.setPixelSize(qMax(1, qRound(pointSize * 20)));
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    QString t = text;
    // CR LF and a lone CR both become LF, so each line break in the memo counts exactly once.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The box height of 1e6 is effectively unbounded, so only the width (minus 30 twips each side)
    // limits the text. ceil rounds a fractional height up so the last line is never cut off.
    const QRectF r = QFontMetricsF(font).boundingRect(QRectF(0, 0, width - 60, 1e6), Qt::TextWordWrap, t);
    return int(std::ceil(r.height()));
}
} // namespace

void Rep_Recipe::MeShow(qint32 kondateId)
{
    auto *rep = report::loaded<Rep_Recipe>();
    rep->setKondateId(kondateId);
    report::showPreview(*rep);
}

void Rep_Recipe::initialize()
{
    // No caption of its own: the preview shows the card's recipe, named
    // after its dish (reportStart).
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Portrait, kPrintWidth, 566, 733, 1133, 0);

    Band &ph = pageHeader(690);
    ph.addTextBox(QStringLiteral("FKondateYomi"), {0, 0, 1984, kLine}).bind(QStringLiteral("献立よみ"))
        .font(kMincho, 10);
    // The name in a box with its shadow laid behind, down and right.
    ph.addShape(QStringLiteral("Shape1"), {70, 360, 4252, 284}, 0).fill(QColor(0x80, 0x80, 0x80));
    ph.addTextBox(QStringLiteral("FKondateMei"), {0, 283, 4252, 284}).bind(QStringLiteral("献立名"))
        .font(kGothic, 14.5).fill(Qt::white).border().vcenter();
    ph.addTextBox(QStringLiteral("FPegeRui"), {4535, 283, 3119, 284}).bind(QStringLiteral("ページ名"))
        .font(kGothic, 12).vcenter();
    addPrintDateAndPage(ph, 8787);
    control(QStringLiteral("FPrintDate")).geometry({8787, 0, 1559, 283}).size(10).right();
    control(QStringLiteral("FPage")).geometry({8787, 283, 1559, 284}).size(10).right();

    // Two groups without key: each prints once around all lines of the card.
    report::Group &g1 = addGroup(QStringLiteral("GroupHeader1"));
    g1.header().setHeight(330);
    g1.header().addTextBox(QStringLiteral("FRyoriSetumei"), {0, 0, kPrintWidth, kLine})
        .bind(QStringLiteral("料理の説明")).font(kMincho, 12).border(Qt::TopEdge).multiLine();
    report::Group &g2 = addGroup(QStringLiteral("GroupHeader2"));
    g2.header().setHeight(567);
    g2.header().addLabel(QStringLiteral("Label1"), {0, 0, 1701, kLine}, QStringLiteral("≪材　　料≫"))
        .font(kGothic, 12, true);
    struct Caption { const char *text; int x, w; };
    const Caption captions[] = {{"項", 0, 283},       {"食　　　品　　　名", 283, 3260},
                                {"使　用　量", 3543, 1650}, {"項", 5193, 284},
                                {"食　　　品　　　名", 5477, 3310}, {"使　用　量", 8787, 1559}};
    // The six captions abut: 0+283, +3260, +1650, +284, +3310, +1559 end at 10346. Each cell's
    // right side is the next cell's left edge, so only the last cell (c == 5) draws its own right
    // edge.
    for (int c = 0; c < 6; ++c) {
        Qt::Edges edges = Qt::TopEdge | Qt::LeftEdge | Qt::BottomEdge;
        if (c == 5)
            edges |= Qt::RightEdge;
        g2.header().addLabel(QStringLiteral("LCaption%1").arg(c + 1), {captions[c].x, 283, captions[c].w, 284},
                             QString::fromUtf8(captions[c].text))
            .font(kMincho, 10).center().vcenter().border(edges);
    }
    g2.footer().setHeight(765);
    g2.footer().addLine(QStringLiteral("Line1"), {0, 70}, {kPrintWidth, 70});
    g2.footer().addLabel(QStringLiteral("Label9"), {0, 142, 2409, kLine}, QStringLiteral("調理方法"))
        .font(kMincho, 12, true);
    g2.footer().addTextBox(QStringLiteral("Field5"), {567, 425, 9779, 284}).bind(QStringLiteral("調理方法"))
        .font(kMincho, 12).multiLine();
    g1.footer().setHeight(570);
    g1.footer().addLabel(QStringLiteral("Label10"), {0, 0, 2409, kLine}, QStringLiteral("備　　考"))
        .font(kMincho, 12, true);
    g1.footer().addTextBox(QStringLiteral("Field6"), {567, 283, 9779, 284}).bind(QStringLiteral("備考"))
        .font(kMincho, 12).multiLine();

    Band &d = detail();
    d.setHeight(315);
    d.setColumns(2, report::ColumnOrder::AcrossThenDown, kColumnPitch);
    d.addTextBox(QStringLiteral("Field1"), {0, 0, 283, kLine}).bind(QStringLiteral("項")).font(kMincho, 10).center();
    d.addTextBox(QStringLiteral("Field2"), {283, 0, 3260, kLine}).bind(QStringLiteral("食品名")).font(kMincho, 10);
    d.addTextBox(QStringLiteral("Field3"), {3543, 0, 1276, kLine}).bind(QStringLiteral("数量"))
        .font(kMincho, 10).right();
    d.addTextBox(QStringLiteral("Field4"), {4819, 0, 425, kLine}).bind(QStringLiteral("使用単位"))
        .font(kMincho, 10);
}

void Rep_Recipe::beforePrint(Band &band)
{
    // The explanation, the cooking method and the notes are memos: their
    // boxes and bands grow to hold the whole text, wrapped at the box width.
    static const struct { const char *box; const char *column; } memos[] = {
        {"FRyoriSetumei", "料理の説明"}, {"Field5", "調理方法"}, {"Field6", "備考"}};
    for (const auto &m : memos) {
        report::Control *c = band.findControl(QString::fromUtf8(m.box));
        // beforePrint runs for every band, and each memo box lives on only one of them; a band
        // without the box skips it.
        if (!c)
            continue;
        const QString text = value(QString::fromUtf8(m.column)).toString();
        // An empty memo needs 0, so its box keeps its laid-out height; boxes and bands only ever
        // grow.
        const int need = text.isEmpty() ? 0
            : wrappedHeight(kMincho, c->pointSize(), c->rect().width(), text);
        if (need > c->rect().height()) {
            const int extra = need - c->rect().height();
            c->setHeight(need);
            // Example: a box 284 high whose text needs 600 grows by 316, and its band grows by the
            // same 316, so the space below the box is kept.
            band.setHeight(band.height() + extra);
        }
    }
}

report::Query Rep_Recipe::query()
{
    return cardprint::recipeQuery(m_kondateId);
}

bool Rep_Recipe::reportStart()
{
    // The sheet is named after the card's dish: "レシピ（肉じゃが）".
    const QString name = data().rowCount() > 0 ? data().value(0, QStringLiteral("献立名")).toString().trimmed()
                                               : QString();
    // With no rows, or a blank name, the sheet is named plain "レシピ".
    setSheetName(name.isEmpty() ? QStringLiteral("レシピ") : QStringLiteral("レシピ（%1）").arg(name));
    return true;
}
