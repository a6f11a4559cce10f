/*
 * Prints the ten-day menu table on A3 landscape, with one sheet group per department and diet
 * kind, meal headings, and rows of dish names over eleven columns. MeShow stores the title, the
 * column titles and the picture arguments before the preview runs. reportStart() loads the picture
 * once, and fetchData() copies the stored titles into their fields on every row. beforePrint()
 * then picks each detail row's height from its longest dish name. pageStart() draws the picture in
 * the bottom-right corner of every page.
 */
#include "printing/Rep_SyunkanKondateHyo.h"

#include "base/Cp932.h"
#include "printing/MenuPrintData.h"
#include "report/ReportRun.h"
#include "ui/WinLib.h"

using report::Band;
using report::kGothic;
using report::kMincho;

namespace {
const QString kPGothic = QStringLiteral("BIZ UDPGothic");
// The detail cells, bound to day columns 1 to 11 in this order.
const char *const kCells[] = {"FSyokuHinMei", "Field15", "Field16", "Field17", "Field18", "Field31",
                              "Field32",      "Field33", "Field34", "Field35", "Field36"};
} // namespace

void Rep_SyunkanKondateHyo::MeShow(const QString &title, const QVariantList &columnTitles,
                                   const QString &imageFile, double imageWidth, double imageHeight)
{
    // Arguments are stored before the preview because reportStart(), fetchData() and pageStart()
    // read them during the run.
    auto *rep = report::loaded<Rep_SyunkanKondateHyo>();
    rep->setArguments(title, columnTitles, imageFile, imageWidth, imageHeight);
    report::showPreview(*rep);
}

void Rep_SyunkanKondateHyo::setArguments(const QString &title, const QVariantList &columnTitles,
                                         const QString &imageFile, double imageWidth, double imageHeight)
{
    m_title = title;
    m_columnTitles = columnTitles;
    m_imageFile = imageFile;
    // Rounded half to even after scaling by kHimetricPerUnit. pageStart() subtracts these sizes
    // from paperTwips(), so they must end up in that unit.
    m_imageWidth = qint32(menuprint::roundHalfEven(imageWidth * menuprint::kHimetricPerUnit));
    m_imageHeight = qint32(menuprint::roundHalfEven(imageHeight * menuprint::kHimetricPerUnit));
}

void Rep_SyunkanKondateHyo::initialize()
{
    setCaption(QStringLiteral("旬間献立表印刷"));
    pageSetup() = report::PageSetup::make(QPageSize::A3, QPageLayout::Landscape, 21334, 566, 737, 1133, 0);
    addField(QStringLiteral("FldTitle"));
    for (int k = 0; k <= 10; ++k)
        addField(QStringLiteral("FldColTitle%1").arg(k));

    pageHeader(0);

    // One department and diet kind: its names, the title and the day
    // titles, again at the top of every page it continues on.
    report::Group &pg = addGroup(QStringLiteral("PageGroup"));
    // Keys use the quoted aliases from query(), dots included. The header repeats at the top of
    // each continuation page.
    pg.keyColumns({QStringLiteral("旬間献立表.部門ID"), QStringLiteral("旬間献立表.食種ID")}).repeatHeader();
    Band &h = pg.header();
    h.setHeight(1560);
    h.addTextBox(QStringLiteral("FBumonMei"), {0, 0, 3402, 283}).bind(QStringLiteral("部門名")).font(kMincho, 10);
    h.addTextBox(QStringLiteral("FSyokusyuMei"), {0, 283, 3402, 284}).bind(QStringLiteral("食種名"))
        .format(QStringLiteral("\"［\"&&&&&&&&&&\"〕\"")).font(kGothic, 10);
    h.addTextBox(QStringLiteral("FTitle"), {0, 567, 21824, 567}).bind(QStringLiteral("FldTitle"))
        .font(kGothic, 14.5).center();
    addPrintDateAndPage(h, 20268);
    // These reposition the date and page controls that addPrintDateAndPage created, as two
    // right-aligned lines of 283 and 284.
    control(QStringLiteral("FPrintDate")).geometry({20268, 0, 1559, 283}).size(10).right();
    control(QStringLiteral("FPage")).geometry({20268, 283, 1559, 284}).size(10).right();
    for (int k = 0; k <= 10; ++k)
        h.addTextBox(QStringLiteral("FColTitle%1").arg(k), {kColumnWidth * k, 1134, kColumnWidth, 425})
            .bind(QStringLiteral("FldColTitle%1").arg(k)).format(QStringLiteral("m月 d日  （aaa）"))
            .font(kMincho, 10).center().vcenter().border();
    pg.footer().setHeight(30).setNewPageAfter(true);
    pg.footer().addLine(QStringLiteral("Line1"), {0, 0}, {21827, 0});

    // One meal: its name in the first cell, the day cells empty.
    report::Group &meal = addGroup(QStringLiteral("食事"));
    meal.keyColumns({QStringLiteral("旬間献立表.食ID")});
    Band &mh = meal.header();
    mh.setHeight(570);
    // An empty bordered cell as the meal heading's background, with the shape and the name drawn
    // over it.
    mh.addLabel(QStringLiteral("Label1"), {0, 0, kColumnWidth, 567}, QString()).border();
    mh.addShape(QStringLiteral("Shape1"), {200, 200, 1701, 283});
    mh.addTextBox(QStringLiteral("FSyokujiMei"), {142, 140, 1701, 283}).bind(QStringLiteral("食事名"))
        .font(kMincho, 10).center().vcenter();
    for (int k = 1; k <= 10; ++k)
        mh.addLabel(QStringLiteral("Label%1").arg(k + 1), {kColumnWidth * k, 0, k == 1 ? 1985 : kColumnWidth, 567},
                    QString())
            .font(kPGothic, 9).border();
    meal.footer().setHeight(0);

    Band &d = detail();
    d.setHeight(kShortRow);
    for (int k = 0; k <= 10; ++k)
        d.addTextBox(QString::fromLatin1(kCells[k]), {kColumnWidth * k, 0, kColumnWidth, kShortRow})
            .bind(QStringLiteral("日付毎献立名%1").arg(k + 1)).font(kMincho, 10).multiLine().vcenter()
            .border(Qt::LeftEdge | Qt::RightEdge);
}

report::Query Rep_SyunkanKondateHyo::query()
{
    return {QStringLiteral(
                "SELECT 旬間献立表.部門ID AS \"旬間献立表.部門ID\", 旬間献立表.食種ID AS \"旬間献立表.食種ID\", "
                "旬間献立表.食ID AS \"旬間献立表.食ID\", 旬間献立表.順番 AS \"旬間献立表.順番\", "
                "旬間献立表.日付毎献立名1, 旬間献立表.日付毎献立名2, 旬間献立表.日付毎献立名3, "
                "旬間献立表.日付毎献立名4, 旬間献立表.日付毎献立名5, 旬間献立表.日付毎献立名6, "
                "旬間献立表.日付毎献立名7, 旬間献立表.日付毎献立名8, 旬間献立表.日付毎献立名9, "
                "旬間献立表.日付毎献立名10, 旬間献立表.日付毎献立名11, "
                "食種.食種名, 部門マスター.部門名, 食事名.食事名 "
                "FROM ((旬間献立表 LEFT JOIN 食種 ON 旬間献立表.部門ID = 食種.部門ID "
                "AND 旬間献立表.食種ID = 食種.種ID) "
                "LEFT JOIN 食事名 ON 旬間献立表.食ID = 食事名.食ID) "
                "LEFT JOIN 部門マスター ON 旬間献立表.部門ID = 部門マスター.部門ID "
                "ORDER BY 旬間献立表.部門ID, 旬間献立表.食種ID, 旬間献立表.食ID, 旬間献立表.順番"),
            {}};
}

bool Rep_SyunkanKondateHyo::reportStart()
{
    // The picture is read once per run; one that cannot be read is left out.
    m_picture = QImage();
    if (!m_imageFile.isEmpty()) {
        bool ok = false;
        m_picture = menuprint::loadPicture(m_imageFile, &ok);
        if (!ok) {
            // On a failed read the picture is dropped and printing goes on without it after the
            // message.
            m_picture = QImage();
            MsgBox(QStringLiteral("挿絵の画像ファイル「%1」を読み込めませんでした．\n挿絵なしで印刷します．")
                       .arg(m_imageFile),
                   QMessageBox::Information, QStringLiteral("旬間献立表印刷"));
        }
    }
    return true;
}

void Rep_SyunkanKondateHyo::fetchData()
{
    setField(QStringLiteral("FldTitle"), m_title);
    for (int k = 0; k <= 10; ++k)
        setField(QStringLiteral("FldColTitle%1").arg(k), k < m_columnTitles.size() ? m_columnTitles.at(k) : QVariant(QString()));
}

void Rep_SyunkanKondateHyo::beforePrint(Band &band)
{
    if (band.name() != QStringLiteral("Detail"))
        return;
    // A dish name of more than 18 bytes (ten full-width characters or more)
    // makes the whole row tall, so the names wrap onto a second line.
    bool tall = false;
    for (int k = 1; k <= 11 && !tall; ++k)
        tall = cp932::byteCount(value(QStringLiteral("日付毎献立名%1").arg(k)).toString()) > 18;
    const int h = tall ? kTallRow : kShortRow;
    band.setHeight(h);
    // Every detail cell name in kCells starts with F, so all eleven cells take the new height
    // together.
    for (const auto &c : band.controls())
        if (c->name().startsWith(QLatin1Char('F')))
            c->setHeight(h);
}

void Rep_SyunkanKondateHyo::pageStart(report::PageCanvas &page)
{
    // Nothing is drawn without a picture or with a zero or negative size.
    if (m_picture.isNull() || m_imageWidth <= 0 || m_imageHeight <= 0)
        return;
    const QSize paper = page.paperTwips();
    // Placed at the bottom-right corner of the paper, inset by kPictureMargin on both edges.
    page.drawPicture({paper.width() - m_imageWidth - kPictureMargin, paper.height() - m_imageHeight - kPictureMargin,
                      m_imageWidth, m_imageHeight},
                     m_picture);
}
