#include "support/TestSupport.h"

#include "app/BackupRestore.h"

#include "base/Cp932.h"
#include "base/Format.h"
#include "base/Globals.h"
#include "base/SaveFile.h"
#include "db/DatabaseJournal.h"
#include "db/DatabasePrepared.h"
#include "db/DatabaseTransaction.h"
#include "report/PrinterControl.h"
#include "report/Report.h"
#include "report/ReportControl.h"
#include "report/ReportOutput.h"
#include "report/ReportPages.h"
#include "report/ReportPreview.h"
#include "report/ReportRun.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScreen>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <sqlite3.h>

#include <cerrno>
#include <optional>
#include <unistd.h>

using report::Band;
using report::Page;
using report::PageItem;

// A test layout (not one of the system's): dishes per department and diet
// kind (computed key, a sheet each, header repeated), per day (column key),
// two across, tall rows for long names, and every output format the
// system's layouts use.
class TestDishLayout : public report::Layout {
public:
    QString table = QStringLiteral("テスト献立");
    int footerTotal = 0;
    QVariantList lastKey;

protected:
    void initialize() override
    {
        setCaption(QStringLiteral("テスト献立印刷"));
        pageSetup() = report::PageSetup::a4Portrait();
        addField(QStringLiteral("FldKey"));

        Band &ph = pageHeader(700);
        ph.addLabel(QStringLiteral("FTitle"), {0, 0, 8000, 400}, QStringLiteral("テスト献立一覧"))
            .size(14.5).bold();
        addPrintDateAndPage(ph, 8787);

        report::Group &g = addGroup(QStringLiteral("PageGroup"));
        g.keyFunction([this] { return QVariantList{value(QStringLiteral("部門ID")),
                                                   value(QStringLiteral("種ID"))}; });
        g.repeatHeader();
        g.header().setHeight(400);
        g.header().addTextBox(QStringLiteral("FBumon"), {0, 0, 5000, 300})
            .bind(QStringLiteral("部門名"))
            .format(QStringLiteral("\"部門 ： 【\"&&&&&&&&&&&&&&&\"】\""));
        g.header().addTextBox(QStringLiteral("FSyusyu"), {5000, 0, 2000, 300})
            .bind(QStringLiteral("種ID")).format(QStringLiteral("\"種\"@@@"));
        g.footer().setHeight(300).setNewPageAfter();
        g.footer().addTextBox(QStringLiteral("FTotal"), {5000, 0, 2000, 300})
            .bind(QStringLiteral("FldKey")).format(QStringLiteral("#,##0")).right()
            .border(Qt::TopEdge, 2);

        report::Group &day = addGroup(QStringLiteral("日付"));
        day.keyColumns({QStringLiteral("テスト献立.月日")});
        day.header().setHeight(330);
        day.header().addTextBox(QStringLiteral("FDay"), {0, 0, 2400, 330})
            .bind(QStringLiteral("月日")).format(QStringLiteral("yyyy/mm/dd")).size(12);
        day.header().addTextBox(QStringLiteral("FWeek"), {2400, 0, 800, 330})
            .bind(QStringLiteral("月日")).format(QStringLiteral("(aaa)"));
        day.header().addTextBox(QStringLiteral("FEra"), {3200, 0, 2600, 330})
            .bind(QStringLiteral("月日")).format(QStringLiteral("ggge年m月d日")).mincho();
        day.header().addTextBox(QStringLiteral("FEra2"), {5800, 0, 2600, 330})
            .bind(QStringLiteral("月日")).format(QStringLiteral("gggee年m月d日")).mincho();
        day.header().addLine(QStringLiteral("LDay"), {0, 329}, {10600, 329}, 2);
        day.footer().setHeight(0);

        Band &d = detail();
        d.setHeight(283).setColumns(2, report::ColumnOrder::AcrossThenDown, 5300);
        d.addTextBox(QStringLiteral("FName"), {0, 0, 3000, 283})
            .bind(QStringLiteral("献立名１")).multiLine().border(Qt::LeftEdge | Qt::BottomEdge);
        d.addTextBox(QStringLiteral("FSyokusu"), {3000, 0, 1000, 283})
            .bind(QStringLiteral("食数")).format(QStringLiteral("#,##0")).right()
            .border(Qt::BottomEdge);
        d.addTextBox(QStringLiteral("FRyo"), {4000, 0, 1000, 283})
            .bind(QStringLiteral("量")).format(QStringLiteral("##0.0")).right().mincho()
            .border(Qt::BottomEdge | Qt::RightEdge);
        d.addShape(QStringLiteral("SMark"), {5000, 40, 150, 150}).fill(Qt::lightGray);
    }

    report::Query query() override
    {
        return {QStringLiteral("SELECT t.*, t.月日 AS \"テスト献立.月日\", t.献立名 AS 献立名1, "
                               "b.部門名 FROM %1 t "
                               "LEFT JOIN テスト部門 b ON b.部門ID = t.部門ID "
                               "ORDER BY t.部門ID, t.種ID, t.月日, t.順番").arg(table),
                {}};
    }

    bool reportStart() override
    {
        footerTotal = 0;
        lastKey.clear();
        return true;
    }

    void fetchData() override
    {
        // The first record of a sheet is fetched before the footer of the
        // sheet before it prints: restart the total here, on the key.
        const QVariantList key{value(QStringLiteral("部門ID")), value(QStringLiteral("種ID"))};
        if (key != lastKey)
            footerTotal = 0;
        lastKey = key;
        footerTotal += value(QStringLiteral("食数")).toInt();
        setField(QStringLiteral("FldKey"), footerTotal);
    }

    void beforePrint(Band &band) override
    {
        if (band.name() == QStringLiteral("Detail")) {
            // Tall row for names longer than 18 bytes.
            const bool tall = cp932::byteCount(value(QStringLiteral("献立名")).toString()) > 18;
            const int h = tall ? 485 : 283;
            band.setHeight(h);
            band.control(QStringLiteral("FName")).setHeight(h);
            band.control(QStringLiteral("FSyokusu")).setHeight(h);
            band.control(QStringLiteral("FRyo")).setHeight(h);
        }
    }
};

// A second test layout on rows made in memory: down-then-across columns, a
// day band printed over the first row of its day, hidden and zero-height
// bands, a picture drawn at every page start, and bands that never split.
class TestColumnsLayout : public report::Layout {
public:
    struct Options {
        int columns = 2;
        report::ColumnOrder order = report::ColumnOrder::DownThenAcross;
        bool overlayDay = false;
        int detailHeight = 283;
        int top = 566, bottom = 737;
        QList<int> perDay{70, 3};
        bool headerOnly = false;
    } options;
    int pageStarts = 0;

protected:
    void initialize() override
    {
        pageSetup() = report::PageSetup::a4Portrait();
        pageSetup().top = options.top;
        pageSetup().bottom = options.bottom;
        addPrintDateAndPage(pageHeader(585), 8787, 0);

        report::Group &day = addGroup(QStringLiteral("日付表示"));
        day.keyColumns({QStringLiteral("day")});
        day.header().setHeight(285).setOverlayNext(options.overlayDay);
        day.header().addTextBox(QStringLiteral("FDay"), {0, 0, 1400, 285})
            .bind(QStringLiteral("day")).border(Qt::TopEdge, 3);
        day.footer().setHeight(200).setVisible(false).setNewPageAfter();
        day.footer().addLabel(QStringLiteral("LHidden"), {0, 0, 1000, 200}, QStringLiteral("見えない"));
        addGroup(QStringLiteral("Empty"));  // no key, zero-height bands

        detail().setHeight(options.detailHeight)
            .setColumns(options.columns, options.order, 5000);
        detail().addTextBox(QStringLiteral("FItem"), {1400, 0, 3000, options.detailHeight})
            .bind(QStringLiteral("item"));
    }

    bool loadData(report::Recordset &data, DbError *) override
    {
        data = report::Recordset({QStringLiteral("day"), QStringLiteral("item")}, {});
        for (int d = 0; d < options.perDay.size(); ++d)
            for (int i = 1; i <= options.perDay[d]; ++i)
                data.appendRow({QStringLiteral("%1日").arg(d + 1), QStringLiteral("品%1-%2").arg(d + 1).arg(i)});
        return true;
    }

    report::EmptyData emptyData() const override
    {
        return options.headerOnly ? report::EmptyData::HeaderOnlyPage : report::EmptyData::Message;
    }

    void pageStart(report::PageCanvas &page) override
    {
        ++pageStarts;
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QSize paper = page.paperTwips();
        page.drawPicture({paper.width() - 1000 - 800, paper.height() - 500 - 800, 1000, 500}, image);
    }
};

// A list whose one text box prints some records bold (the headings) and the
// others regular, in one family and size.
class TestWeightLayout : public report::Layout {
protected:
    void initialize() override
    {
        pageSetup() = report::PageSetup::a4Portrait();
        detail().setHeight(300);
        detail().addTextBox(QStringLiteral("FName"), {0, 0, 4000, 300}).bind(QStringLiteral("name")).size(9);
    }
    bool loadData(report::Recordset &data, DbError *) override
    {
        data = report::Recordset({QStringLiteral("name"), QStringLiteral("heading")}, {});
        for (const auto &[name, heading] : {std::pair{"朝食", true}, {"精白米", false}, {"牛乳", false},
                                            {"昼食", true}, {"食パン", false}})
            data.appendRow({QString::fromUtf8(name), heading});
        return true;
    }
    void beforePrint(Band &band) override
    {
        if (band.name() == QStringLiteral("Detail"))
            band.control(QStringLiteral("FName")).bold(value(QStringLiteral("heading")).toBool());
    }
};

// A long list on a table of the test database, 40 rows a page, each record
// a little slow: its preview goes on laying out after it opens. Its rows
// stream (番号 is the table's key, so they come in the order the table keeps
// them): a write made while it runs can reach the rows still to come.
class TestLongLayout : public report::Layout {
public:
    static constexpr int kRows = 20000;
    static constexpr int kRowsPerPage = 40;
    static inline const QString kQuery = QStringLiteral("SELECT 番号, 名前 FROM テスト長表 ORDER BY 番号");
    int recordsSeen = 0;

protected:
    void initialize() override
    {
        setCaption(QStringLiteral("長い一覧"));
        pageSetup() = report::PageSetup::a4Portrait();
        addPrintDateAndPage(pageHeader(600), 8787);
        report::Group &page = addGroup(QStringLiteral("PageGroup"));
        page.keyFunction([this] { return QVariantList{value(QStringLiteral("番号")).toInt() / kRowsPerPage}; });
        page.footer().setNewPageAfter();
        detail().setHeight(370);
        detail().addTextBox(QStringLiteral("FItem"), {0, 0, 4000, 370}).bind(QStringLiteral("名前"))
            .border(Qt::BottomEdge);
    }
    report::Query query() override
    {
        return {kQuery, {}};
    }
    void fetchData() override
    {
        ++recordsSeen;
        QThread::usleep(50);
    }
};

// The long list with its rows delivered at once (loadData): its preview
// lays out from memory, with no copy of the rows.
class TestLongLoadedLayout : public TestLongLayout {
protected:
    bool loadData(report::Recordset &data, DbError *) override
    {
        data = report::Recordset({QStringLiteral("番号"), QStringLiteral("名前")}, {});
        for (int i = 0; i < kRows; ++i)
            data.appendRow({i, QStringLiteral("品%1").arg(i)});
        return true;
    }
};

// The long list over values of every kind a column holds (Null, whole
// number, real, empty and other text): the values each record had, as the
// run read them.
class TestLongValuesLayout : public TestLongLayout {
public:
    QStringList valuesSeen;

protected:
    report::Query query() override
    {
        return {QStringLiteral("SELECT 番号, CASE 番号 % 5 WHEN 0 THEN NULL WHEN 1 THEN 番号 * 1000000007 "
                               "WHEN 2 THEN 番号 + 0.25 WHEN 3 THEN '' ELSE 名前 || '・ｶﾅ' END AS 名前 "
                               "FROM テスト長表 ORDER BY 番号"),
                {}};
    }
    void fetchData() override
    {
        TestLongLayout::fetchData();
        const QVariant v = value(QStringLiteral("名前"));
        valuesSeen << QStringLiteral("%1 %2 %3 %4")
                          .arg(QString::fromLatin1(v.typeName()))
                          .arg(v.isNull())
                          .arg(v.typeId() == QMetaType::QString && v.toString().isEmpty() && !v.toString().isNull())
                          .arg(v.toString());
    }
};

// The same layout served as a report file through the report control.
class TestFileLayout : public report::ReportFileLayout {
protected:
    void initialize() override
    {
        // The caller switches the paper of the program's printer settings.
        pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Portrait, 15366,
                                              566, 737, 1133, 0);
        pageSetup().paperFromPrinterSettings = true;
        addField(QStringLiteral("FldTitle"));
        Band &ph = pageHeader(500);
        ph.addTextBox(QStringLiteral("FTitle"), {0, 0, 8000, 400}).bind(QStringLiteral("FldTitle"));
        addPrintDateAndPage(ph, 13000);
        detail().setHeight(283);
        detail().addTextBox(QStringLiteral("FName"), {0, 0, 4000, 283}).bind(QStringLiteral("献立名"));
    }
    report::Query query() override
    {
        return {QStringLiteral("SELECT 献立名 FROM テスト献立 ORDER BY 順番"), {}};
    }
    void fetchData() override
    {
        setField(QStringLiteral("FldTitle"), request().formula(QStringLiteral("Title")));
    }
};
static const bool s_fileRegistered =
    report::registerReportFile<TestFileLayout>(QStringLiteral("テスト明細表.rpt"));

// The drawing commands of a one-page PDF (A4, one unit a twip) that paint
// draws: the page's content stream, uncompressed.
static QByteArray pdfPageContent(const std::function<void(QPainter &)> &paint)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(report::kTwipsPerInch);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&writer);
        paint(p);
    }
    const QByteArray pdf = buffer.data();
    // The page's /Contents object is the first stream (the fonts follow).
    const qsizetype start = pdf.indexOf("stream\n");
    const qsizetype end = pdf.indexOf("endstream", start);
    if (start < 0 || end < 0)
        return {};
    QByteArray zipped(4, '\0'); // qUncompress wants a size hint first; it grows as needed
    zipped += pdf.mid(start + 7, end - start - 7);
    zipped[3] = 1;
    return qUncompress(zipped);
}

// Each text of a PDF's pages from the top down, with its font's family and
// weight as the PDF names the font it is printed in ("朝食 BIZUDGothic Bold").
static QStringList textWeights(const QString &pdf)
{
    QProcess run;
    run.start(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-q"),
                                           QStringLiteral("-stdout"), pdf});
    if (!run.waitForFinished(30000))
        return {QStringLiteral("pdftohtml did not finish")};
    const QString xml = QString::fromUtf8(run.readAllStandardOutput());
    QHash<QString, QString> families;
    static const QRegularExpression fontspec(QStringLiteral("<fontspec id=\"(\\d+)\"[^>]* family=\"([^\"]*)\""));
    for (auto m = fontspec.globalMatch(xml); m.hasNext();) {
        const auto match = m.next();
        families.insert(match.captured(1), match.captured(2));
    }
    // A text in a bold font is marked <b>.
    static const QRegularExpression text(QStringLiteral("<text [^>]*font=\"(\\d+)\"[^>]*>(<b>)?(.*?)(</b>)?</text>"));
    QStringList out;
    for (auto m = text.globalMatch(xml); m.hasNext();) {
        const auto match = m.next();
        out << QStringLiteral("%1 %2 %3").arg(match.captured(3), families.value(match.captured(1)),
                                             match.captured(2).isEmpty() ? QStringLiteral("Regular")
                                                                         : QStringLiteral("Bold"));
    }
    return out;
}

// Has the test database keep the journal for the rest of a test, and the
// rollback journal again after it (a failure says so; the next test's own
// call checks again).
[[nodiscard]] static auto keepJournal(db::Journal journal)
{
    if (!setJournal(journal))
        qFatal("the test database cannot change its journal");
    return qScopeGuard([] {
        if (!setJournal(db::Journal::Rollback))
            qCritical("the test database keeps the write-ahead log");
    });
}

// The connections the report engine opened of its own to read a preview's
// rows that hold a read now (one kept idle for the next run holds none).
static int readingConnections()
{
    const QStringList names = QSqlDatabase::connectionNames();
    return int(std::count_if(names.begin(), names.end(), [](const QString &name) {
        if (!name.startsWith(QLatin1String("zenbako_rows_")))
            return false;
        const QSqlDatabase c = QSqlDatabase::database(name, false);
        const QVariant handle = c.driver() ? c.driver()->handle() : QVariant();
        return handle.isValid()
            && sqlite3_txn_state(*static_cast<sqlite3 *const *>(handle.constData()), nullptr) != SQLITE_TXN_NONE;
    }));
}

// How many open handles of this process are on the file: its path as the
// system names an open file, also once the file was renamed over or deleted.
static int handlesOn(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        if (n <= 0)
            continue;
        const QByteArray name(target, n);
        count += name == path || name == path + " (deleted)";
    }
    return count;
}

static void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class TestReport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    int m_longRow = -1;

    void fill()
    {
        QVERIFY(db::exec(QStringLiteral("CREATE TABLE テスト部門 (部門ID INTEGER, 部門名 TEXT)")));
        QVERIFY(db::exec(QStringLiteral("CREATE TABLE テスト献立 (部門ID INTEGER, 種ID INTEGER, "
                                        "月日 TEXT, 順番 INTEGER, 献立名 TEXT, 食数 INTEGER, 量 REAL)")));
        QVERIFY(db::exec(QStringLiteral("INSERT INTO テスト部門 VALUES (1, '本館'), (11, '東館病棟')")));
        auto add = [](int bumon, int syu, const char *day, int order, const QString &name, int n,
                      double ryo) {
            return db::exec(QStringLiteral("INSERT INTO テスト献立 VALUES (?,?,?,?,?,?,?)"),
                            {bumon, syu, QString::fromLatin1(day), order, name, n, ryo});
        };
        // Department 1 / kind 1: 101 dishes on one day, more than a page.
        for (int i = 1; i <= 100; ++i)
            QVERIFY(add(1, 1, "2026-04-01", i, QStringLiteral("献立%1").arg(i), i * 10, i * 0.25));
        QVERIFY(add(1, 1, "2026-04-01", 101, QStringLiteral("とても長い名前の献立です"), 1250, 2.25));
        // Department 1 / kind 12 and department 11 / kind 2: keys that run
        // together alike ("112") stay apart.
        QVERIFY(add(1, 12, "2026-04-02", 1, QStringLiteral("ご飯"), 50, 80));
        QVERIFY(add(1, 12, "2026-04-02", 2, QStringLiteral("味噌汁"), 50, 150.05));
        QVERIFY(add(11, 2, "2026-04-02", 1, QStringLiteral("パン"), 30, 60));
        QVERIFY(add(11, 2, "2026-04-03", 1, QStringLiteral("牛乳"), 30, 206));
        QVERIFY(db::exec(QStringLiteral("CREATE TABLE テスト長表 (番号 INTEGER PRIMARY KEY, 名前 TEXT)")));
        QVERIFY(db::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                        "INSERT INTO テスト長表 SELECT i, '品' || i FROM n"),
                         {TestLongLayout::kRows - 1}));
    }

private slots:
    void initTestCase()
    {
        report::Layout::setTodayForTesting(QDate(2026, 4, 1));
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        fill();
    }

    void cleanupTestCase()
    {
        report::unload<TestDishLayout>();
        report::unload<TestFileLayout>();
        report::unload<TestLongLayout>();
        processDeferredDeletes();
        m_db.reset();
    }

    void pagesGroupsAndColumns()
    {
        TestDishLayout layout;
        const auto doc = report::run(layout);
        QVERIFY(doc);
        // Sheet per (department, kind): 101 dishes take two pages, then one
        // page each for (1,12) and (11,2); no blank page at the end.
        QCOMPARE(doc->pages.size(), 4);
        QCOMPARE(doc->title, QStringLiteral("テスト献立印刷"));
        const QSize paper = doc->setup.paperTwips();
        QCOMPARE(paper, QSize(11906, 16838));

        for (const Page &p : doc->pages) {
            // The page header on every page.
            QCOMPARE(p.textsOf(QStringLiteral("FTitle")), QStringList{QStringLiteral("テスト献立一覧")});
            // Bands never cross the bottom margin.
            for (const PageItem &item : p.items)
                QVERIFY2(item.rect.bottom() < paper.height() - 737,
                         qPrintable(QStringLiteral("%1 on page %2").arg(item.name).arg(p.number)));
            // Each page starts with the department header (repeated on page 2).
            QCOMPARE(p.textsOf(QStringLiteral("FBumon")).size(), 1);
        }
        // The day header is not repeated: only page 1 of the first sheet has it.
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("FDay")).size(), 1);
        QCOMPARE(doc->pages[1].textsOf(QStringLiteral("FDay")).size(), 0);
        QCOMPARE(doc->pages[3].textsOf(QStringLiteral("FDay")).size(), 2);

        // Every dish printed once, in order, across then down.
        QStringList names;
        for (const Page &p : doc->pages)
            names += p.textsOf(QStringLiteral("FName"));
        QCOMPARE(names.size(), 105);
        QCOMPARE(names.first(), QStringLiteral("献立1"));
        QCOMPARE(names.at(100), QStringLiteral("とても長い名前の献立です"));
        const auto p1 = doc->pages[0].itemsNamed(QStringLiteral("FName"));
        QCOMPARE(p1[0]->rect.left(), 1133);
        QCOMPARE(p1[1]->rect.left(), 1133 + 5300);
        QCOMPARE(p1[1]->rect.top(), p1[0]->rect.top());
        QCOMPARE(p1[2]->rect.left(), 1133);
        QCOMPARE(p1[2]->rect.top(), p1[0]->rect.top() + 283);
        // Page 1 rows: header 700 + group 400 + day 330 from the top margin.
        QCOMPARE(p1[0]->rect.top(), 566 + 700 + 400 + 330);
        const int rowsOnPage1 = (16838 - 737 - p1[0]->rect.top()) / 283;
        QCOMPARE(p1.size(), 2 * rowsOnPage1);

        // The long name gets a tall row (485) and its footer follows it.
        const Page &p2 = doc->pages[1];
        const auto longItems = p2.itemsNamed(QStringLiteral("FName"));
        const PageItem *tall = longItems.last();
        QCOMPARE(tall->text, QStringLiteral("とても長い名前の献立です"));
        QCOMPARE(tall->rect.height(), 485);
        QCOMPARE(tall->rect.left(), 1133);  // 101st record: first column
        const PageItem *total = p2.itemsNamed(QStringLiteral("FTotal")).first();
        QCOMPARE(total->rect.top(), tall->rect.top() + 485);
        QCOMPARE(total->borderTop, 30);
        // Page 2 starts with the repeated department header under the page header.
        QCOMPARE(p2.itemsNamed(QStringLiteral("FBumon")).first()->rect.top(), 566 + 700);
        QCOMPARE(longItems.first()->rect.top(), 566 + 700 + 400);

        // Borders, fonts and shapes reach the page list.
        QCOMPARE(p1[0]->borderLeft, 15);
        QCOMPARE(p1[0]->borderBottom, 15);
        QCOMPARE(p1[0]->borderTop, 0);
        QCOMPARE(p1[0]->fontFamily, report::kGothic);
        QVERIFY(p1[0]->multiLine);
        const PageItem *ryo = doc->pages[0].itemsNamed(QStringLiteral("FRyo")).first();
        QCOMPARE(ryo->fontFamily, report::kMincho);
        QVERIFY(ryo->alignment & Qt::AlignRight);
        QCOMPARE(doc->pages[0].itemsNamed(QStringLiteral("SMark")).first()->kind, PageItem::Kind::Rect);
        const PageItem *line = doc->pages[0].itemsNamed(QStringLiteral("LDay")).first();
        QCOMPARE(line->kind, PageItem::Kind::Line);
        QCOMPARE(line->lineWidth, 30);
        QCOMPARE(line->line.y1(), 566 + 700 + 400 + 329.0);
    }

    void computedKeyIsATuple()
    {
        TestDishLayout layout;
        const auto doc = report::run(layout);
        QVERIFY(doc);
        // (1,12) and (11,2) would both read "112" run together: separate sheets.
        QCOMPARE(doc->pages[2].textsOf(QStringLiteral("FName")),
                 (QStringList{QStringLiteral("ご飯"), QStringLiteral("味噌汁")}));
        QCOMPARE(doc->pages[3].textsOf(QStringLiteral("FName")),
                 (QStringList{QStringLiteral("パン"), QStringLiteral("牛乳")}));
        // Footers print with the last record of their group, before the
        // next group's hooks.
        QCOMPARE(doc->pages[2].textsOf(QStringLiteral("FTotal")).size(), 1);
    }

    void downThenAcrossAndPageStart()
    {
        TestColumnsLayout layout;
        const auto doc = report::run(layout);
        QVERIFY(doc);
        QCOMPARE(doc->pages.size(), 2);  // day 2 does not fit under the full column
        QCOMPARE(layout.pageStarts, 2);
        const int top = 566 + 585;
        const int perColumn = (16838 - 737 - top - 285) / 283;  // under the day band
        const auto items = doc->pages[0].itemsNamed(QStringLiteral("FItem"));
        QCOMPARE(items.size(), 70);
        QCOMPARE(items[0]->rect.topLeft(), QPoint(1133 + 1400, top + 285));
        QCOMPARE(items[1]->rect.top(), top + 285 + 283);
        QCOMPARE(items[perColumn - 1]->rect.left(), 1133 + 1400);
        QCOMPARE(items[perColumn]->rect.topLeft(), QPoint(1133 + 5000 + 1400, top + 285));
        // Day 2: its band goes below the longer column, then a new section.
        const auto days = doc->pages[0].itemsNamed(QStringLiteral("FDay"));
        QCOMPARE(days.size(), 1);
        QCOMPARE(doc->pages[1].textsOf(QStringLiteral("FDay")), QStringList{QStringLiteral("2日")});
        QCOMPARE(doc->pages[1].itemsNamed(QStringLiteral("FItem")).size(), 3);
        QCOMPARE(doc->pages[1].itemsNamed(QStringLiteral("FItem"))[2]->rect.left(), 1133 + 1400);
        for (const Page &p : doc->pages) {
            QVERIFY(p.itemsNamed(QStringLiteral("LHidden")).isEmpty());
            QCOMPARE(p.items.first().kind, PageItem::Kind::Picture);  // drawn at page start
            QCOMPARE(p.items.first().rect, QRect(11906 - 1800, 16838 - 1300, 1000, 500));
        }
    }

    void dayBandOverlaysFirstRow()
    {
        TestColumnsLayout layout;
        layout.options.columns = 1;
        layout.options.overlayDay = true;
        layout.options.perDay = {55, 2};
        const auto doc = report::run(layout);
        QVERIFY(doc);
        const int top = 566 + 585;
        const int rows = (16838 - 737 - top) / 283;
        const Page &p1 = doc->pages[0];
        const auto items = p1.itemsNamed(QStringLiteral("FItem"));
        QCOMPARE(items.size(), rows);
        // The day band takes no height: it stands in the first row of its day.
        QCOMPARE(p1.itemsNamed(QStringLiteral("FDay")).first()->rect.top(), top);
        QCOMPARE(items[0]->rect.top(), top);
        // Day 1 runs on to page 2; day 2's band is over its own first row.
        const Page &p2 = doc->pages[1];
        const auto items2 = p2.itemsNamed(QStringLiteral("FItem"));
        QCOMPARE(items2.size(), 55 - rows + 2);
        const auto day2 = p2.itemsNamed(QStringLiteral("FDay"));
        QCOMPARE(day2.size(), 1);
        QCOMPARE(day2.first()->rect.top(), items2[55 - rows]->rect.top());
        QCOMPARE(items2[55 - rows]->text, QStringLiteral("品2-1"));
    }

    void tallBandsNeverSplit_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("perPage");
        // Two bands of 7890 and a header of 585 need 16365 twips.
        QTest::newRow("margins 350/100: two a page") << 350 << 100 << 2;
        QTest::newRow("margins 566/737: one a page") << 566 << 737 << 1;
    }
    void tallBandsNeverSplit()
    {
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(int, perPage);
        TestColumnsLayout layout;
        layout.options.columns = 1;
        layout.options.overlayDay = true;
        layout.options.detailHeight = 7890;
        layout.options.top = top;
        layout.options.bottom = bottom;
        layout.options.perDay = {5};
        const auto doc = report::run(layout);
        QVERIFY(doc);
        QCOMPARE(doc->pages.size(), (5 + perPage - 1) / perPage);
        for (const Page &p : doc->pages) {
            const auto items = p.itemsNamed(QStringLiteral("FItem"));
            QVERIFY(items.size() <= perPage);
            for (const PageItem *i : items)
                QVERIFY(i->rect.bottom() < 16838 - bottom);
        }
    }

    void acrossThenDownThreeColumns()
    {
        TestColumnsLayout layout;
        layout.options.columns = 3;
        layout.options.order = report::ColumnOrder::AcrossThenDown;
        layout.options.perDay = {4, 2};
        const auto doc = report::run(layout);
        QVERIFY(doc);
        QCOMPARE(doc->pages.size(), 1);  // the hidden footer breaks no page
        const auto items = doc->pages[0].itemsNamed(QStringLiteral("FItem"));
        const int y0 = 566 + 585 + 285;
        const QList<QPoint> expected{{0, y0}, {5000, y0}, {10000, y0}, {0, y0 + 283},
                                     // day 2 starts a new row under its band
                                     {0, y0 + 2 * 283 + 285}, {5000, y0 + 2 * 283 + 285}};
        QCOMPARE(items.size(), expected.size());
        for (int i = 0; i < items.size(); ++i)
            QCOMPARE(items[i]->rect.topLeft(), expected[i] + QPoint(1133 + 1400, 0));
    }

    void formats_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("texts");
        auto row = [](const char *tag, int page, const char *control, QStringList texts) {
            QTest::newRow(tag) << page << QString::fromUtf8(control) << texts;
        };
        row("print date", 0, "FPrintDate", {QStringLiteral("2026/04/01")});
        row("page 1", 0, "FPage", {QStringLiteral("ﾍﾟｰｼﾞ：   1")});
        row("page 4", 3, "FPage", {QStringLiteral("ﾍﾟｰｼﾞ：   4")});
        row("& places", 3, "FBumon", {QStringLiteral("部門 ： 【東館病棟】")});
        row("@ places", 3, "FSyusyu", {QStringLiteral("種  2")});
        row("yyyy/mm/dd", 3, "FDay", {QStringLiteral("2026/04/02"), QStringLiteral("2026/04/03")});
        row("(aaa)", 3, "FWeek", {QStringLiteral("(木)"), QStringLiteral("(金)")});
        row("ggge", 0, "FEra", {QStringLiteral("令和8年4月1日")});
        row("gggee", 0, "FEra2", {QStringLiteral("令和08年4月1日")});
        row("#,##0", 2, "FSyokusu", {QStringLiteral("50"), QStringLiteral("50")});
        row("##0.0 half away from zero", 2, "FRyo", {QStringLiteral("80.0"), QStringLiteral("150.1")});
        row("#,##0 running total", 2, "FTotal", {QStringLiteral("100")});
    }
    void formats()
    {
        QFETCH(int, page);
        QFETCH(QString, control);
        QFETCH(QStringList, texts);
        TestDishLayout layout;
        const auto doc = report::run(layout);
        QVERIFY(doc);
        QCOMPARE(doc->pages[page].textsOf(control), texts);
    }

    void tallRowFormats()
    {
        TestDishLayout layout;
        const auto doc = report::run(layout);
        QVERIFY(doc);
        const Page &p2 = doc->pages[1];
        QCOMPARE(p2.textsOf(QStringLiteral("FSyokusu")).last(), QStringLiteral("1,250"));
        QCOMPARE(p2.textsOf(QStringLiteral("FRyo")).last(), QStringLiteral("2.3"));
        // Running total of the first sheet: 10+20+...+1000 + 1250.
        QCOMPARE(p2.textsOf(QStringLiteral("FTotal")), QStringList{QStringLiteral("51,750")});
    }

    void pdfTextAndFonts()
    {
        TestDishLayout layout;
        const QString pdf = m_db->folder() + QStringLiteral("テスト.pdf");
        QString error;
        QVERIFY2(report::renderToPdf(layout, pdf, &error), qPrintable(error));

        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(
            QStringLiteral("Pages:\\s+4"))));

        QProcess fonts;
        fonts.start(QStringLiteral("pdffonts"), {pdf});
        QVERIFY(fonts.waitForFinished(30000));
        const QString fontList = QString::fromUtf8(fonts.readAllStandardOutput());
        QVERIFY2(fontList.contains(QStringLiteral("BIZUDGothic")), qPrintable(fontList));
        QVERIFY2(fontList.contains(QStringLiteral("BIZUDMincho")), qPrintable(fontList));
        for (const QString &line : fontList.split(QLatin1Char('\n')).mid(2))
            if (!line.trimmed().isEmpty())  // emb column "yes"
                QVERIFY2(line.contains(QStringLiteral(" yes ")), qPrintable(line));

        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                  pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        QStringList expected{QStringLiteral("テスト献立一覧"), QStringLiteral("とても長い名前の献立です"),
                             QStringLiteral("献立100"), QStringLiteral("味噌汁"),
                             QStringLiteral("牛乳")};
        expected << QStringLiteral("ﾍﾟｰｼﾞ：   1") << QStringLiteral("部門 ： 【東館病棟】")
                     << QStringLiteral("令和08年4月1日") << QStringLiteral("令和8年4月1日")
                     << QStringLiteral("(木)") << QStringLiteral("2026/04/01")
                     << QStringLiteral("1,250") << QStringLiteral("150.1");
        // pdftotext writes one blank for a run of blanks (it places words by
        // their positions): compare the blanks as one.
        const QString outSimple = out.simplified();
        for (const QString &e : expected)
            QVERIFY2(outSimple.contains(e.simplified()), qPrintable(e + QStringLiteral(" not in:\n") + out.left(2000)));
    }

    // A bold and a regular text of one family and size each print in their
    // own weight, whichever the output met first: the page header's regular
    // texts before a bold heading, the same text in both weights, and
    // regular again after bold.
    void pdfPrintsEachTextInItsWeight()
    {
        const QList<std::pair<QString, bool>> texts{
            {QStringLiteral("2026/04/01"), false}, {QStringLiteral("献立明細表"), false},
            {QStringLiteral("４月１日"), true},    {QStringLiteral("朝食"), true},
            {QStringLiteral("朝食"), false},       {QStringLiteral("精白米"), false},
            {QStringLiteral("昼食"), true}};
        Page page;
        page.number = 1;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            PageItem item;
            item.text = texts[i].first;
            item.bold = texts[i].second;
            item.fontFamily = report::kGothic;
            item.pointSize = 9;
            item.rect = QRect(1133, 600 + int(i) * 400, 4000, 300);
            page.items << item;
        }
        const QString pdf = m_db->folder() + QStringLiteral("太字.pdf");
        report::PdfOutput out(pdf);
        QVERIFY(out.begin(QStringLiteral("太字"), report::PageSetup::a4Portrait()));
        for (int n = 1; n <= 2; ++n) {  // the second page as the first
            page.number = n;
            QVERIFY(out.addPage(page));
        }
        QVERIFY2(out.end(), qPrintable(out.error()));

        QStringList expected;
        for (int n = 1; n <= 2; ++n)
            for (const auto &[text, bold] : texts)
                expected << text + (bold ? QStringLiteral(" BIZUDGothic Bold") : QStringLiteral(" BIZUDGothic Regular"));
        QCOMPARE(textWeights(pdf), expected);
    }

    // A text box whose weight changes from record to record keeps each
    // record's weight in the preview's pages, which the preview keeps in its
    // spool and reads back, and in the PDF saved from them.
    void previewKeepsTheWeightOfEachRecord()
    {
        TestWeightLayout layout;
        QVERIFY(report::showPreview(layout));
        QTRY_VERIFY(!layout.isRunning());
        const report::PageSource *pages = report::previewWindow(layout)->pages();
        QCOMPARE(pages->pageCount(), 1);
        QStringList shown;
        const Page page = pages->page(0);
        for (const PageItem *item : page.itemsNamed(QStringLiteral("FName")))
            shown << item->text + (item->bold ? QStringLiteral(" Bold") : QStringLiteral(" Regular"));
        const QStringList expected{QStringLiteral("朝食 Bold"), QStringLiteral("精白米 Regular"),
                                   QStringLiteral("牛乳 Regular"), QStringLiteral("昼食 Bold"),
                                   QStringLiteral("食パン Regular")};
        QCOMPARE(shown, expected);

        const QString pdf = m_db->folder() + QStringLiteral("太字の行.pdf");
        QString error;
        QVERIFY2(report::writePdf(*pages, pdf, &error), qPrintable(error));
        QStringList printed;
        for (const QString &text : textWeights(pdf))
            printed << QString(text).remove(QStringLiteral(" BIZUDGothic"));
        QCOMPARE(printed, expected);
        report::previewWindow(layout)->close();
    }

    // A single-line text is drawn exactly where QPainter::drawText puts it
    // in its box less the inset, with the box's alignment (the engine lays
    // the text out once to measure and draw it; drawText is the reference);
    // one wider than that room is cut at the box's sides and in a band of
    // three box heights, a centred one then starting at the left.
    void singleLineTextsSitWhereDrawTextPutsThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QSize>("box"); // twips
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("cut");
        const QString longName = QStringLiteral("とても長い名前の献立です");
        const int left = Qt::AlignLeft, right = Qt::AlignRight, centre = Qt::AlignHCenter;
        const int top = Qt::AlignTop, middle = Qt::AlignVCenter, bottom = Qt::AlignBottom;
        QTest::newRow("fits, left, top") << QStringLiteral("献立") << (left | top) << QSize(2000, 300)
                                         << report::kGothic << false << false;
        QTest::newRow("fits, right, middle") << QStringLiteral("1,250") << (right | middle) << QSize(1200, 300)
                                             << report::kGothic << false << false;
        QTest::newRow("fits, centred, bottom, blanks round it")
            << QStringLiteral("  牛乳  ") << (centre | bottom) << QSize(1501, 400) << report::kMincho << false << false;
        QTest::newRow("tab and line breaks are blanks") << QStringLiteral("味噌汁\t（豆腐）\r\n大") << (left | middle)
                                                        << QSize(3000, 300) << report::kGothic << false << false;
        QTest::newRow("half-width kana, digits, bold") << QStringLiteral("ｶﾞｰﾘｯｸﾄｰｽﾄ200ml") << (right | top)
                                                       << QSize(2400, 300) << report::kGothic << true << false;
        QTest::newRow("low box, line taller than it") << QStringLiteral("ご飯") << (left | middle) << QSize(1200, 120)
                                                      << report::kGothic << false << false;
        QTest::newRow("too wide, left") << longName << (left | top) << QSize(1200, 300) << report::kGothic << false
                                        << true;
        QTest::newRow("too wide, centred starts at the left")
            << longName << (centre | middle) << QSize(1200, 300) << report::kMincho << false << true;
        QTest::newRow("too wide, right keeps its end") << longName << (right | middle) << QSize(1200, 300)
                                                       << report::kGothic << true << true;
        QTest::newRow("too wide, low box cut above and below")
            << longName << (left | bottom) << QSize(1000, 80) << report::kGothic << false << true;
    }
    void singleLineTextsSitWhereDrawTextPutsThem()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(QSize, box);
        QFETCH(QString, family);
        QFETCH(bool, bold);
        QFETCH(bool, cut);
        PageItem item;
        item.text = text;
        item.fontFamily = family;
        item.pointSize = 10;
        item.bold = bold;
        item.alignment = Qt::Alignment(alignment);
        item.rect = QRect(QPoint(400, 400), box);
        QCOMPARE(!report::textFitsBox(item), cut);

        const QByteArray engine = pdfPageContent([&](QPainter &p) {
            Page page;
            page.items << item;
            report::paintPage(p, page);
        });
        const QByteArray expected = pdfPageContent([&](QPainter &p) {
            // paintPage's frame around the text.
            p.save();
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            QFont font(family);
            font.setPixelSize(qRound(item.pointSize * 20));
            font.setBold(bold);
            font.setKerning(false);
            font.setHintingPreference(QFont::PreferNoHinting);
            p.setFont(font);
            p.setPen(Qt::black);
            const QRectF r(item.rect);
            Qt::Alignment a = item.alignment;
            if (cut) {
                p.save();
                p.setClipRect(QRectF(r.left(), r.top() - r.height(), r.width(), 3 * r.height()));
                if (a & Qt::AlignHCenter)
                    a = (a & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
            }
            p.drawText(r.adjusted(30, 0, -30, 0), int(a) | Qt::TextSingleLine | Qt::TextDontClip, text);
            if (cut)
                p.restore();
            p.restore();
        });
        QVERIFY(engine.contains(" Tj"));
        QCOMPARE(engine, expected);
    }

    // A disk that fills up while the PDF is written, in its middle or in its
    // last bytes, from a page list or from the run as it lays the pages out:
    // the write reports failure and leaves no file, and an earlier file stays
    // whole.
    void pdfCutShortIsNotSaved_data()
    {
        QTest::addColumn<int>("cut");  // bytes short of the whole file
        QTest::addColumn<bool>("earlierFile");
        QTest::addColumn<bool>("fromRun");
        QTest::newRow("last byte") << 1 << false << false;
        QTest::newRow("last bytes, earlier file kept") << 100 << true << false;
        QTest::newRow("middle") << -1 << false << false;
        QTest::newRow("from the run, last byte") << 1 << false << true;
        QTest::newRow("from the run, middle, earlier file kept") << -1 << true << true;
    }
    void pdfCutShortIsNotSaved()
    {
        QFETCH(int, cut);
        QFETCH(bool, earlierFile);
        QFETCH(bool, fromRun);
        TestDishLayout layout;
        const auto doc = report::run(layout);
        QVERIFY(doc);
        QTemporaryDir dir;
        const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
        QVERIFY(report::writePdf(*doc, whole));
        const qint64 size = QFileInfo(whole).size();
        QVERIFY(size > 1000);
        const QString path = dir.filePath(QStringLiteral("献立.pdf"));
        const QByteArray earlier("%PDF-1.4 earlier file");
        if (earlierFile) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(earlier) == earlier.size());
        }

        QString error;
        bool written = true;
        {
            const FileSizeLimit full(cut > 0 ? size - cut : size / 2);
            QVERIFY(full.isActive());
            written = fromRun ? report::renderToPdf(layout, path, &error) : report::writePdf(*doc, path, &error);
        }

        QVERIFY(!written);
        // The system's number and reason, never "Unknown error".
        QCOMPARE(error, systemErrorNumberAndText(EFBIG));
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.removeOne(QStringLiteral("whole.pdf"));
        if (earlierFile) {
            QCOMPARE(left, QStringList{QStringLiteral("献立.pdf")});
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), earlier);
        } else {
            QCOMPARE(left, QStringList());
        }
    }

    void previewOpensAndCloses()
    {
        auto *layout = report::loaded<TestDishLayout>();
        QVERIFY(report::isLoaded<TestDishLayout>());
        QVERIFY(report::showPreview(*layout));
        report::PreviewWindow *w = report::previewWindow(*layout);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(!w->isModal());
        QCOMPARE(w->windowTitle(), QStringLiteral("テスト献立印刷"));
        QCOMPARE(w->pageCount(), 4);
        // Every preview opens maximised; restored, it fits the screen.
        QVERIFY(w->windowState() & Qt::WindowMaximized);
        const QRect available = w->screen()->availableGeometry();
        QVERIFY(w->normalGeometry().width() <= available.width() && w->normalGeometry().height() <= available.height());

        // The close tool is the last tool, with ID 999.
        const QList<QAction *> tools = w->toolBar()->actions();
        QCOMPARE(tools.last()->text(), QStringLiteral(" 閉じる [&E]..."));
        QCOMPARE(tools.last()->data().toInt(), 999);

        // Other tools neither close nor unload.
        w->clickTool(report::ToolNextPage);
        w->clickTool(report::ToolLastPage);
        QCOMPARE(w->currentPage(), 3);
        w->clickTool(report::ToolZoomIn);
        QCOMPARE(w->zoom(), 125);
        QVERIFY(w->isVisible());
        QVERIFY(report::isLoaded<TestDishLayout>());
        const QImage shot = w->grab().toImage();
        QVERIFY(!shot.isNull());

        // A second show rebuilds the same window, at the size its user gave it.
        w->showNormal();
        QVERIFY(report::showPreview(*layout));
        QCOMPARE(report::previewWindow(*layout), w);
        QCOMPARE(w->currentPage(), 0);
        QVERIFY(!(w->windowState() & Qt::WindowMaximized));

        QPointer<report::PreviewWindow> guard(w);
        QPointer<report::Layout> layoutGuard(layout);
        w->clickTool(report::kCloseToolId);
        QVERIFY(!report::isLoaded<TestDishLayout>());
        processDeferredDeletes();
        QVERIFY(layoutGuard.isNull());
        QVERIFY(guard.isNull());
    }

    // The zoom box always names the zoom the page shows: the ＋ and － tools
    // go in steps of 25 from the zoom in use (from 100 % at ページ幅), and a
    // zoom its list does not name (175 %, 350 %) is an entry of its own
    // while it is in use; picking from the list again leaves the list as it
    // was.
    void zoomBoxNamesTheZoomInUse_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("presses");
        QTest::addColumn<int>("zoom");
        QTest::newRow("ページ幅, ＋ three times") << 0 << QStringLiteral("+++") << 175;
        QTest::newRow("100%, ＋ three times") << 100 << QStringLiteral("+++") << 175;
        QTest::newRow("ページ幅, ＋ three times, then －") << 0 << QStringLiteral("+++-") << 150;
        QTest::newRow("300%, ＋ twice") << 300 << QStringLiteral("++") << 350;
        QTest::newRow("300%, ＋ five times (400% at most)") << 300 << QStringLiteral("+++++") << 400;
        QTest::newRow("ページ幅, － three times") << 0 << QStringLiteral("---") << 25;
        QTest::newRow("25%, ＋") << 25 << QStringLiteral("+") << 50;
    }
    void zoomBoxNamesTheZoomInUse()
    {
        QFETCH(int, start);
        QFETCH(QString, presses);
        QFETCH(int, zoom);
        report::Document doc;
        doc.title = QStringLiteral("拡大率");
        doc.pages << Page{};
        report::PreviewWindow w(nullptr);
        w.setDocument(doc);
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *box = w.toolBar()->findChild<QComboBox *>();
        QVERIFY(box);
        auto entries = [box] {
            QStringList texts;
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
            return texts;
        };
        const QStringList list = entries();
        QCOMPARE(list.first(), QStringLiteral("ページ幅"));

        w.setZoom(start);
        for (const QChar press : presses)
            w.clickTool(press == u'+' ? report::ToolZoomIn : report::ToolZoomOut);
        QCOMPARE(w.zoom(), zoom);
        const QString named = QStringLiteral("%1%").arg(zoom);
        QCOMPARE(box->currentText(), named);
        QCOMPARE(box->currentData().toInt(), zoom);
        // The page is shown at the zoom the box names.
        const double scale = zoom / 100.0 * w.logicalDpiX() / double(report::kTwipsPerInch);
        const QWidget *view = w.findChild<QScrollArea *>()->widget();
        QCOMPARE(view->width() - 24, qRound(doc.setup.paperTwips().width() * scale));
        // The list is the list, with at most the zoom in use besides, in its
        // place.
        QStringList shown = entries();
        if (!list.contains(named)) {
            QCOMPARE(shown.count(named), 1);
            shown.removeOne(named);
        }
        QCOMPARE(shown, list);
        QVERIFY(box->currentIndex() == 0 || box->itemData(box->currentIndex() - 1).toInt() < zoom);

        // Picked from the box again: ページ幅, and the list as it was.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        QCOMPARE(w.zoom(), 0);
        QCOMPARE(box->currentText(), QStringLiteral("ページ幅"));
        QCOMPARE(entries(), list);
    }

    // The save tool asks the file-dialog hook for the path: Cancel writes
    // nothing, a chosen path gets the PDF and a notice that says where. The
    // dialog starts in the documents folder, then in the last folder used.
    void saveToolWritesThePdfThroughTheDialogHook()
    {
        QSettings().remove(QStringLiteral("ReportPreview"));
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(QDir().mkpath(documents));
        TestDishLayout layout;
        QVERIFY(report::showPreview(layout));
        report::PreviewWindow *w = report::previewWindow(layout);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("献立.pdf"));
        {
            FileDialogScript dialogs;
            MessageScript notice;
            notice.answer(QMessageBox::Ok);
            dialogs.cancel().answer(path).cancel();
            w->clickTool(report::ToolSavePdf);
            QVERIFY(!QFile::exists(path));
            QVERIFY(notice.shown().isEmpty());
            w->clickTool(report::ToolSavePdf);
            w->clickTool(report::ToolSavePdf);
            VERIFY_FILE_DIALOGS(dialogs);
            VERIFY_MESSAGES(notice);
            QCOMPARE(dialogs.shown().size(), 3);
            QCOMPARE(dialogs.shown().first().kind, FileDialogKind::Save);
            QCOMPARE(dialogs.shown().first().title, QStringLiteral("PDFファイルに保存"));
            QCOMPARE(dialogs.shown().at(0).initialPath, documents + QStringLiteral("/テスト献立印刷.pdf"));
            QCOMPARE(dialogs.shown().at(2).initialPath, dir.path() + QStringLiteral("/テスト献立印刷.pdf"));
            QCOMPARE(notice.texts(), QStringList{QStringLiteral("PDFファイルを保存しました．\r") + path});
            QCOMPARE(notice.shown().first().icon, QMessageBox::Information);
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        // A folder that has gone since is not offered.
        QVERIFY(QDir(dir.path()).removeRecursively());
        QCOMPARE(report::PreviewWindow::pdfFolder(), documents);
        QSettings().remove(QStringLiteral("ReportPreview"));
        w->close();
    }

    void closeToolOnAnOwnedLayoutOnlyCloses()
    {
        TestDishLayout layout;  // not made by loaded<T>()
        QVERIFY(report::showPreview(layout));
        report::previewWindow(layout)->clickTool(report::kCloseToolId);
        processDeferredDeletes();
        QVERIFY(report::previewWindow(layout));
        QVERIFY(!report::previewWindow(layout)->isVisible());
    }

    void modalPreviewReturnsOnClose()
    {
        auto *layout = report::loaded<TestDishLayout>();
        QTimer::singleShot(0, [layout] {
            QVERIFY(report::previewWindow(*layout)->isModal());
            QVERIFY(report::previewWindow(*layout)->windowState() & Qt::WindowMaximized);
            report::previewWindow(*layout)->clickTool(report::kCloseToolId);
        });
        QVERIFY(report::showPreview(*layout, true));
        QVERIFY(!report::isLoaded<TestDishLayout>());
        processDeferredDeletes();
    }

    void reportControlRunsRegisteredLayout()
    {
        report::ReportControl control;
        SetPreviewWindow(control);
        QCOMPARE(control.WindowState, 2);
        QCOMPARE(control.WindowTitle, QStringLiteral("Menudexプレビュー"));
        for (int i = 0; i <= 5; ++i)
            control.setDataFiles(i, m_db->path());
        control.setFormulas(0, QStringLiteral("Title='予定・献立明細表'"));
        control.ReportFileName = g_AppPath + QStringLiteral("\\テスト明細表.rpt");
        printercontrol::resetSettings(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                  QMarginsF()));
        QVERIFY(SetPrinterPaper(QStringLiteral("A4横")));
        QVERIFY(control.setAction(1));
        RestorePrinterPaper();
        auto *layout = static_cast<TestFileLayout *>(control.lastLayout());
        QVERIFY(layout);
        QCOMPARE(layout->request().dataFiles.value(5), m_db->path());
        QCOMPARE(layout->request().formula(QStringLiteral("Title")), QStringLiteral("予定・献立明細表"));
        report::PreviewWindow *w = report::previewWindow(*layout);
        QCOMPARE(w->windowTitle(), QStringLiteral("Menudexプレビュー"));
        QVERIFY(w->isMaximized() || w->windowState() & Qt::WindowMaximized);
        QCOMPARE(w->document().pages.first().textsOf(QStringLiteral("FTitle")),
                 QStringList{QStringLiteral("予定・献立明細表")});
        QCOMPARE(w->document().setup.orientation, QPageLayout::Landscape);
        w->clickTool(report::kCloseToolId);
        QVERIFY(!report::isLoaded<TestFileLayout>());
        processDeferredDeletes();

        // An unknown report file: a message, nothing shown.
        MessageScript script;
        script.answer(QMessageBox::Ok);
        control.ReportFileName = QStringLiteral("無い.rpt");
        QVERIFY(!control.setAction(1));
        VERIFY_MESSAGES(script);
        QCOMPARE(script.shown().first().title, QStringLiteral("印刷エラー"));
    }

    void emptyDataAndErrors_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QStringLiteral("(SELECT * FROM テスト献立 WHERE 0)")
                               << QStringLiteral("印刷") << QStringLiteral("印刷するデータがありません．");
        QTest::newRow("missing table") << QStringLiteral("無い表") << QStringLiteral("印刷エラー")
                                       << QStringLiteral("印刷データの読み込み中にエラーが発生しました。");
        QTest::newRow("missing column")
            << QStringLiteral("(SELECT 部門ID, 種ID, 月日, 順番, 献立名, 食数 FROM テスト献立)")
            << QStringLiteral("印刷エラー") << QStringLiteral("項目「量」がありません．");
    }
    void emptyDataAndErrors()
    {
        QFETCH(QString, table);
        QFETCH(QString, title);
        QFETCH(QString, text);
        auto *layout = report::loaded<TestDishLayout>();
        layout->table = table;
        MessageScript script;
        script.answer(QMessageBox::Ok);
        QVERIFY(!report::showPreview(*layout));
        VERIFY_MESSAGES(script);
        QCOMPARE(script.shown().first().title, title);
        QVERIFY2(script.shown().first().text.contains(text), qPrintable(script.shown().first().text));
        QVERIFY(!report::previewWindow(*layout));
        report::unload<TestDishLayout>();
        processDeferredDeletes();
    }

    // A file put in place of the program's while it runs (a copy put back
    // by hand, renamed or copied over it), whatever the journal: a print
    // reads nothing, neither the file the program opened nor the one put
    // in, and its box says that the file was replaced.
    void aFileReplacedIsNotPrinted_data() { putBackRows(); }
    void aFileReplacedIsNotPrinted()
    {
        QFETCH(bool, writeAhead);
        QFETCH(int, how);
        {
            TestDatabase t;
            QVERIFY(setJournal(writeAhead ? db::Journal::WriteAhead : db::Journal::Rollback));
            fill();
            QVERIFY(putBackACopy(PutBy(how), [](const QString &) {
                return db::exec(QStringLiteral("DELETE FROM テスト献立 WHERE 部門ID = 11"));
            }));
            TestDishLayout layout;
            MessageScript script;
            script.answer(QMessageBox::Ok);
            QVERIFY(!report::run(layout));
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown().first().title, QStringLiteral("印刷エラー"));
            QCOMPARE(script.texts(), QStringList{QStringLiteral("印刷データの読み込み中にエラーが発生しました。\r8 ")
                                                 + QString::fromUtf8(db::kFileReplacedMessage)});
        }
        QVERIFY(m_db->reopen());
    }

    // The engine's own run shows no box (the strict hook would fail the
    // test): it says what happened and the caller decides.
    void executeReportsWithoutBoxes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("pages") << QStringLiteral("テスト献立") << int(report::RunResult::Pages) << QString();
        QTest::newRow("empty") << QStringLiteral("(SELECT * FROM テスト献立 WHERE 0)")
                               << int(report::RunResult::NoData) << QString();
        QTest::newRow("missing table") << QStringLiteral("無い表") << int(report::RunResult::Error)
                                       << QStringLiteral("印刷データの読み込み中にエラーが発生しました。");
        QTest::newRow("missing column")
            << QStringLiteral("(SELECT 部門ID, 種ID, 月日, 順番, 献立名, 食数 FROM テスト献立)")
            << int(report::RunResult::Error) << QStringLiteral("項目「量」がありません．");
    }
    void executeReportsWithoutBoxes()
    {
        QFETCH(QString, table);
        QFETCH(int, status);
        QFETCH(QString, text);
        TestDishLayout layout;
        layout.table = table;
        const report::RunResult result = layout.execute();
        QCOMPARE(int(result.status), status);
        QVERIFY2(result.message.contains(text), qPrintable(result.message));
        QCOMPARE(layout.document().has_value(), result.hasPages());
        if (result.hasPages())
            QVERIFY(!layout.document()->pages.isEmpty());
    }

    // A long preview shows its first page at once and lays out the rest
    // between events; the page count grows to its end. Pages live in the
    // preview's spool file, each compressed, each read back when it is
    // shown: the preview holds where each page starts, never the pages.
    // What the run shows is the data as they were when it started, whatever
    // changes meanwhile.
    void longPreviewReadsEachPageBackWhenShown()
    {
        const int pages = TestLongLayout::kRows / TestLongLayout::kRowsPerPage;
        TestLongLayout layout;
        QVERIFY(report::showPreview(layout));
        report::PreviewWindow *w = report::previewWindow(layout);
        QVERIFY(layout.isRunning());
        QVERIFY(w->pageCount() >= 1 && w->pageCount() < pages);
        QCOMPARE(w->shownPage().number, 1);
        QCOMPARE(w->shownPage().textsOf(QStringLiteral("FItem")).first(), QStringLiteral("品0"));
        w->clickTool(report::ToolNextPage);
        QCOMPARE(w->shownPage().number, 2);

        QVERIFY(db::exec(QStringLiteral("UPDATE テスト長表 SET 名前 = '変更'")));
        QTRY_VERIFY_WITH_TIMEOUT(!layout.isRunning(), 60000);
        QVERIFY(db::exec(QStringLiteral("UPDATE テスト長表 SET 名前 = '品' || 番号")));
        QCOMPARE(w->pageCount(), pages);
        QCOMPARE(layout.recordsSeen, TestLongLayout::kRows);
        w->clickTool(report::ToolLastPage);
        QCOMPARE(w->shownPage().number, pages);
        QCOMPARE(w->shownPage().textsOf(QStringLiteral("FPage")), QStringList{QStringLiteral("ﾍﾟｰｼﾞ： %1").arg(pages)});
        QCOMPARE(w->shownPage().textsOf(QStringLiteral("FItem")).last(),
                 QStringLiteral("品%1").arg(TestLongLayout::kRows - 1));
        QVERIFY(!w->grab().toImage().isNull());

        const auto *store = dynamic_cast<const report::PageStore *>(w->pages());
        QVERIFY(store);
        QVERIFY(store->isComplete());
        const QString sizes = QStringLiteral("%1 bytes of pages, %2 on disk, %3 in memory")
                                  .arg(store->pageBytes())
                                  .arg(store->spoolBytes())
                                  .arg(store->memoryBytes());
        QVERIFY2(store->memoryBytes() < 16 * 1024 && store->pageBytes() > 40 * store->memoryBytes(), qPrintable(sizes));
        // On disk: the first pages as they are, the rest compressed.
        QVERIFY2(store->spoolBytes() > 0 && store->spoolBytes() <= store->pageBytes() + store->pageCount(),
                 qPrintable(sizes));
        w->close();
    }

    // A preview shows the rows as they were when it opened, whatever writes
    // to the database while it still lays out its pages: a statement, a
    // query that writes, a prepared statement (run bare or with values), a
    // transaction (whatever it then writes: here a write of its own, past
    // the database layer), a connection opened beside the program's, and the
    // program's connection closed and opened again (both written to the same
    // way). The rows stream, so a write that came first would reach the rows
    // still to come. With the rollback journal each write has the row copy
    // finish first; with the write-ahead log the preview reads on a
    // connection of its own, which the write leaves reading (only closing
    // the program's connection ends it), and which goes with the last row.
    void writesLeaveAPreviewsRowsAsTheyWere_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("writeAhead");
        const std::pair<const char *, const char *> writers[] = {
            {"statement", "statement"},
            {"query", "query"},
            {"prepared statement", "prepared"},
            {"prepared statement with values", "prepared values"},
            {"transaction", "transaction"},
            {"second connection", "connection"},
            {"program's connection reopened", "reopened"},
        };
        for (const bool writeAhead : {false, true})
            for (const auto &[name, writer] : writers)
                QTest::addRow("%s, %s", name, writeAhead ? "write-ahead log" : "rollback journal")
                    << QString::fromLatin1(writer) << writeAhead;
    }
    void writesLeaveAPreviewsRowsAsTheyWere()
    {
        QFETCH(QString, writer);
        QFETCH(bool, writeAhead);
        const auto journalBack = keepJournal(writeAhead ? db::Journal::WriteAhead : db::Journal::Rollback);
        const QString plan = queryPlan(TestLongLayout::kQuery).join(QLatin1Char('\n'));
        QVERIFY2(!plan.contains(QStringLiteral("TEMP B-TREE")), qPrintable(plan));
        const QString change = QStringLiteral("UPDATE テスト長表 SET 名前 = '変更'");
        // A write that goes past the database layer.
        auto writeBare = [&](const QSqlDatabase &connection, DbError *err) {
            QSqlQuery q(connection);
            const bool ok = q.exec(change);
            *err = db::errorOf(q.lastError());
            return ok;
        };
        TestLongLayout layout;
        QVERIFY(report::showPreview(layout));
        QVERIFY(layout.isRunning());
        DbError err;
        if (writer == QStringLiteral("statement")) {
            QVERIFY2(db::exec(change, {}, &err), qPrintable(err.text()));
        } else if (writer == QStringLiteral("query")) {
            const auto q = db::select(change + QStringLiteral(" RETURNING 番号"), {}, &err);
            QVERIFY2(q, qPrintable(err.text()));
        } else if (writer == QStringLiteral("prepared")) {
            db::Prepared update(change);
            QVERIFY2(update.run(&err), qPrintable(err.text()));
        } else if (writer == QStringLiteral("prepared values")) {
            db::Prepared update(QStringLiteral("UPDATE テスト長表 SET 名前 = ?"));
            QVERIFY2(update.exec({QStringLiteral("変更")}, &err), qPrintable(err.text()));
        } else if (writer == QStringLiteral("transaction")) {
            Transaction t(g_DB(), Transaction::Lock::Write);
            QVERIFY(t.isActive());
            QVERIFY2(writeBare(g_DB(), &err), qPrintable(err.text()));
            QVERIFY2(t.commit(&err), qPrintable(err.text()));
        } else if (writer == QStringLiteral("reopened")) {
            db::close();
            QVERIFY2(db::open(m_db->path(), &err), qPrintable(err.text()));
            QVERIFY2(writeBare(g_DB(), &err), qPrintable(err.text()));
        } else {
            const QString second = QStringLiteral("second");
            QVERIFY2(db::open(db::filePath(), &err, second), qPrintable(err.text()));
            const bool written = writeBare(QSqlDatabase::database(second, false), &err);
            db::close(second);
            QVERIFY2(written, qPrintable(err.text()));
        }
        QVERIFY(layout.isRunning());
        QCOMPARE(readingConnections(), writeAhead && writer != QStringLiteral("reopened") ? 1 : 0);
        QTRY_VERIFY_WITH_TIMEOUT(!layout.isRunning(), 60000);
        QCOMPARE(readingConnections(), 0);
        QVERIFY(db::exec(QStringLiteral("UPDATE テスト長表 SET 名前 = '品' || 番号")));
        report::PreviewWindow *w = report::previewWindow(layout);
        QCOMPARE(w->pageCount(), TestLongLayout::kRows / TestLongLayout::kRowsPerPage);
        w->clickTool(report::ToolLastPage);
        QCOMPARE(w->shownPage().textsOf(QStringLiteral("FItem")).last(),
                 QStringLiteral("品%1").arg(TestLongLayout::kRows - 1));
        w->close();
    }

    // A restore closes the program's connection and opens the restored
    // file while a preview still lays out its pages, or once a preview has
    // read its rows: the preview keeps showing the rows as they were when
    // it opened, the next preview shows the restored ones, and the process
    // holds the database file open once, as before: the connection the
    // restore closed keeps no hold on it, nor on the file it replaced, and
    // no reader's connection keeps the restore from replacing the file.
    void restoreWhileAPreviewReadsLeavesOneHandleOnTheFile_data()
    {
        QTest::addColumn<bool>("writeAhead");
        QTest::addColumn<bool>("whileReading");
        QTest::newRow("rollback journal") << false << true;
        QTest::newRow("write-ahead log") << true << true;
        QTest::newRow("write-ahead log, a preview read before") << true << false;
    }
    void restoreWhileAPreviewReadsLeavesOneHandleOnTheFile()
    {
        QFETCH(bool, writeAhead);
        QFETCH(bool, whileReading);
        const auto journalBack = keepJournal(writeAhead ? db::Journal::WriteAhead : db::Journal::Rollback);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("still in use")));
        const QString live = QFileInfo(db::filePath()).canonicalFilePath();
        QCOMPARE(handlesOn(live), 1);
        backup::Paths paths;
        paths.appPath = m_db->folder() + QStringLiteral("prog/");
        paths.dataPath = m_db->folder();
        paths.backupPath = m_db->folder() + QStringLiteral("BUCKUP/");
        QVERIFY(QDir().mkpath(paths.backupPath));
        QFile::remove(paths.backupFile());
        QVERIFY(db::exec(QStringLiteral("VACUUM INTO ?"), {paths.backupFile()}));
        QVERIFY(db::exec(QStringLiteral("UPDATE テスト長表 SET 名前 = '復元前' || 番号")));
        const auto lastItem = [](TestLongLayout &layout) {
            report::PreviewWindow *w = report::previewWindow(layout);
            w->clickTool(report::ToolLastPage);
            const QString last = w->shownPage().textsOf(QStringLiteral("FItem")).last();
            w->close();
            return last;
        };

        TestLongLayout layout;
        QVERIFY(report::showPreview(layout));
        QVERIFY(layout.isRunning());
        if (!whileReading)
            QTRY_VERIFY_WITH_TIMEOUT(!layout.isRunning(), 60000);
        {
            MessageScript none;
            QVERIFY(backup::RestoreDatabase(paths, QStringLiteral("データの復元")));
            VERIFY_MESSAGES(none);
        }
        QCOMPARE(handlesOn(live), 1);
        // The restored file keeps the journal of its folder.
        QCOMPARE(db::journal(), db::journalFor(live));
        QCOMPARE(db::scalar(QStringLiteral("SELECT 名前 FROM テスト長表 WHERE 番号 = 0")).toString(),
                 QStringLiteral("品0"));
        QTRY_VERIFY_WITH_TIMEOUT(!layout.isRunning(), 60000);
        QCOMPARE(report::previewWindow(layout)->pageCount(), TestLongLayout::kRows / TestLongLayout::kRowsPerPage);
        QCOMPARE(lastItem(layout), QStringLiteral("復元前%1").arg(TestLongLayout::kRows - 1));
        QCOMPARE(handlesOn(live), 1);

        TestLongLayout next;
        QVERIFY(report::showPreview(next));
        QTRY_VERIFY_WITH_TIMEOUT(!next.isRunning(), 60000);
        QCOMPARE(lastItem(next), QStringLiteral("品%1").arg(TestLongLayout::kRows - 1));
    }

    // An office copies "Menudex5.mdb" alone while the program runs (to a USB
    // stick, a nightly copy): within seconds of the last save the file holds
    // every save, its log moved into it after each transaction. A preview
    // reading its rows on a connection of its own meanwhile holds the move
    // back only until it has read them.
    void savesReachTheFileAloneWithinSeconds_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("saves alone") << false;
        QTest::newRow("saves while a preview reads its rows") << true;
    }
    void savesReachTheFileAloneWithinSeconds()
    {
        QFETCH(bool, preview);
        constexpr int kSaves = 20;
        const auto journalBack = keepJournal(db::Journal::WriteAhead);
        runFixture(QStringLiteral("CREATE TABLE テスト保存 (保存 INTEGER, 行 INTEGER)"));
        const auto dropSaves = qScopeGuard([] { runFixture(QStringLiteral("DROP TABLE テスト保存")); });
        std::optional<TestLongLayout> layout;
        if (preview) {
            layout.emplace();
            QVERIFY(report::showPreview(*layout));
            QVERIFY(layout->isRunning());
        }
        // Each save a transaction of a dozen rows, as an editor stores a dish.
        for (int save = 1; save <= kSaves; ++save) {
            Transaction t;
            for (int line = 1; line <= 12; ++line)
                QVERIFY(db::exec(QStringLiteral("INSERT INTO テスト保存 (保存, 行) VALUES (?, ?)"), {save, line}));
            QVERIFY(t.commit());
        }
        if (preview) {
            QVERIFY(layout->isRunning());
            QCOMPARE(readingConnections(), 1);
            QTRY_VERIFY_WITH_TIMEOUT(!layout->isRunning(), 60000);
        }
        // The copy is read on a connection the database layer does not know,
        // which moves nothing into the live file.
        QTemporaryDir copies;
        const QString copy = copies.filePath(QStringLiteral("Menudex5.mdb"));
        const auto savesInACopy = [&] {
            QFile::remove(copy);
            if (!QFile::copy(db::filePath(), copy))
                return -1;
            int saves = -1;
            {
                QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
                c.setDatabaseName(copy);
                c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
                QSqlQuery q(c);
                if (c.open() && q.exec(QStringLiteral("SELECT count(DISTINCT 保存) FROM テスト保存")) && q.next())
                    saves = q.value(0).toInt();
                q = QSqlQuery();
                c.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("copy"));
            return saves;
        };
        QTRY_COMPARE_WITH_TIMEOUT(savesInACopy(), kSaves, 5000);
        if (layout)
            report::previewWindow(*layout)->close();
    }

    // The rows a preview reads from its own spool are the values the
    // statement gives: each kind comes back as it went in.
    void previewSpoolKeepsEachValueAsRead()
    {
        TestLongValuesLayout direct;
        QVERIFY(direct.execute().hasPages());
        QCOMPARE(direct.valuesSeen.size(), TestLongLayout::kRows);

        TestLongValuesLayout previewed;
        QVERIFY(report::showPreview(previewed));
        QVERIFY(previewed.isRunning());
        QVERIFY(previewed.valuesSeen.size() < TestLongLayout::kRows);
        QTRY_VERIFY_WITH_TIMEOUT(!previewed.isRunning(), 60000);
        QCOMPARE(previewed.valuesSeen, direct.valuesSeen);
        QVERIFY(direct.valuesSeen.contains(QStringLiteral("QString 1 0 ")));
        QVERIFY(direct.valuesSeen.contains(QStringLiteral("QString 0 1 ")));
        QVERIFY(direct.valuesSeen.contains(QStringLiteral("double 0 0 19997.25")));
        QVERIFY(direct.valuesSeen.contains(QStringLiteral("qlonglong 0 0 19996000139972")));
        QVERIFY(direct.valuesSeen.contains(QStringLiteral("QString 0 0 品19999・ｶﾅ")));
        report::previewWindow(previewed)->close();
    }

    // Closing a preview that is still laying out ends its run, by the frame
    // or by the close tool (which unloads and deletes the layout); nothing
    // runs on afterwards. Print and save first lay out the rest.
    void closingAPreviewMidLayoutEndsIt()
    {
        {
            TestLongLayout layout;
            QVERIFY(report::showPreview(layout));
            QVERIFY(layout.isRunning());
            report::previewWindow(layout)->close();
            QVERIFY(!layout.isRunning());
            const int seen = layout.recordsSeen;
            // The next step of the run was posted before the close.
            QVERIFY(postedEventsHandled());
            QCOMPARE(layout.recordsSeen, seen);
            QVERIFY(seen < TestLongLayout::kRows);
        }
        auto *layout = report::loaded<TestLongLayout>();
        QVERIFY(report::showPreview(*layout));
        QVERIFY(layout->isRunning());
        QPointer<report::Layout> guard(layout);
        report::previewWindow(*layout)->clickTool(report::kCloseToolId);
        processDeferredDeletes();
        QVERIFY(guard.isNull());
        // Nothing of the deleted layout's run is left to run.
        QVERIFY(postedEventsHandled());

        TestLongLayout saved;
        QVERIFY(report::showPreview(saved));
        QVERIFY(saved.isRunning());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("長い一覧.pdf"));
        {
            FileDialogScript dialogs;
            MessageScript notice;
            notice.answer(QMessageBox::Ok);
            dialogs.answer(path);
            report::previewWindow(saved)->clickTool(report::ToolSavePdf);
            VERIFY_FILE_DIALOGS(dialogs);
            VERIFY_MESSAGES(notice);
        }
        QVERIFY(!saved.isRunning());
        QCOMPARE(report::previewWindow(saved)->pageCount(), TestLongLayout::kRows / TestLongLayout::kRowsPerPage);
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {path});
        QVERIFY(info.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+500\\b"))));
        report::previewWindow(saved)->close();
    }

    // Each page read back from the preview's spool is the page as the run
    // handed it over, item by item and field by field, whichever page is
    // read first: texts null, empty or not, each item's own weight, style
    // and rectangle (a control's items differ from one another in any of
    // them, a page's first items start afresh), lines of reals, points,
    // boxes and pictures; kept as they are or packed.
    void pageSpoolGivesBackEachPageAsWritten_data()
    {
        QTest::addColumn<qint64>("packFrom");
        QTest::newRow("as they are") << report::PageStore::kPackFrom;
        QTest::newRow("packed") << qint64(0);
    }
    void pageSpoolGivesBackEachPageAsWritten()
    {
        QFETCH(qint64, packFrom);
        auto text = [](const QString &name, QRect rect, const QString &value, bool bold = false) {
            PageItem item;
            item.name = name;
            item.band = QStringLiteral("Detail");
            item.rect = rect;
            item.text = value;
            item.fontFamily = QStringLiteral("BIZ UDGothic");
            item.bold = bold;
            return item;
        };
        auto other = [](PageItem::Kind kind, const QString &name, QRect rect) {
            PageItem item;
            item.kind = kind;
            item.name = name;
            item.band = QStringLiteral("PageHeader");
            item.rect = rect;
            item.lineWidth = 15;
            item.lineColor = Qt::blue;
            return item;
        };
        QImage picture(3, 2, QImage::Format_ARGB32);
        picture.fill(Qt::green);

        Page first;
        first.number = 1;
        first.items << text(QStringLiteral("FName"), {100, 200, 3000, 283}, QStringLiteral("朝食"), true)
                    << text(QStringLiteral("FName"), {100, 483, 3000, 283}, QStringLiteral(""))
                    << text(QStringLiteral("FName"), {-50, -10, 0, 0}, QString());
        PageItem quantity = text(QStringLiteral("FQty"), {3100, 200, 900, 283}, QStringLiteral("12.5"));
        quantity.pointSize = 9.5;
        quantity.alignment = Qt::AlignRight | Qt::AlignVCenter;
        quantity.multiLine = true;
        quantity.textColor = Qt::red;
        quantity.borderLeft = 1;
        quantity.borderTop = 2;
        quantity.borderRight = 3;
        quantity.borderBottom = 4;
        quantity.fill = QColor(255, 255, 0, 128);
        first.items << quantity;
        PageItem line = other(PageItem::Kind::Line, QStringLiteral("Line1"), {0, 0, 10000, 0});
        line.line = QLineF(0.5, 10.25, 9999.75, 10.25);
        first.items << line;
        line.rect = {20, 30, 0, 0};
        line.line = QLineF(20, 30, 20, 30);
        first.items << line;
        first.items << other(PageItem::Kind::Rect, QStringLiteral("Box"), {10, 10, 500, 500});
        PageItem pictureItem = other(PageItem::Kind::Picture, QStringLiteral("Pic"), {600, 10, 300, 200});
        pictureItem.image = picture;
        first.items << pictureItem
                    << text(QStringLiteral("FName"), {100, 766, 2900, 300}, QStringLiteral("精白米"));
        Page second;
        second.number = 2;
        second.items << text(QStringLiteral("FQty"), {3100, 200, 900, 283}, QStringLiteral("3"))
                     << text(QStringLiteral("FName"), {100, 200, 3000, 283}, QStringLiteral("昼食"), true)
                     << text(QStringLiteral("FName"), {100, 483, 3000, 283}, QStringLiteral("食パン"));
        // A band's texts carry its corner as their line, one band after
        // another; texts of every kind of character.
        for (const auto &[corner, value] : std::initializer_list<std::pair<QPointF, QString>>{
                 {{1133, 766}, QStringLiteral("1,234.5")}, {{1133, 766}, QStringLiteral("café")},
                 {{1133, 1049}, QStringLiteral("ｶﾞｰﾘｯｸ 200g")}, {{1133, 1049}, QStringLiteral("\x7f~")},
                 {{1133, 766}, QStringLiteral("𠀋")}, {{-20, 1049}, QString()}}) {
            PageItem item = text(QStringLiteral("FBand"), {1133 + 100, int(corner.y()), 900, 283}, value);
            item.line = QLineF(corner, corner);
            second.items << item;
        }

        auto described = [](const Page &page) {
            QStringList items{QString::number(page.number)};
            for (const PageItem &i : page.items)
                items << QStringLiteral("%1 %2/%3 (%4,%5 %6x%7) (%8,%9 %10,%11) [%12]%13 %14 %15 %16 %17 %18 %19 "
                                        "%20 %21 %22 %23 %24 %25 %26 %27")
                             .arg(int(i.kind))
                             .arg(i.name, i.band)
                             .arg(i.rect.x())
                             .arg(i.rect.y())
                             .arg(i.rect.width())
                             .arg(i.rect.height())
                             .arg(i.line.x1())
                             .arg(i.line.y1())
                             .arg(i.line.x2())
                             .arg(i.line.y2())
                             .arg(i.text, i.text.isNull() ? QStringLiteral("null") : QString(), i.fontFamily)
                             .arg(i.pointSize)
                             .arg(i.bold)
                             .arg(int(i.alignment))
                             .arg(i.multiLine)
                             .arg(i.textColor.name(QColor::HexArgb))
                             .arg(i.borderLeft)
                             .arg(i.borderTop)
                             .arg(i.borderRight)
                             .arg(i.borderBottom)
                             .arg(i.lineWidth)
                             .arg(i.lineColor.name(QColor::HexArgb),
                                  i.fill.isValid() ? i.fill.name(QColor::HexArgb) : QStringLiteral("none"))
                             .arg(i.image.isNull() ? QStringLiteral("no picture")
                                                   : QStringLiteral("%1x%2 %3")
                                                         .arg(i.image.width())
                                                         .arg(i.image.height())
                                                         .arg(i.image.pixel(0, 0), 0, 16));
            return items;
        };

        report::PageStore store(packFrom);
        QVERIFY(store.begin(QStringLiteral("読み戻し"), report::PageSetup::a4Portrait()));
        Page written = first;
        QVERIFY(store.addPage(written));
        written = second;
        QVERIFY(store.addPage(written));
        QVERIFY(store.end());
        QCOMPARE(store.pageCount(), 2);
        QCOMPARE(described(store.page(1)), described(second));
        QCOMPARE(described(store.page(0)), described(first));
        QCOMPARE(store.page(0).items.at(1).text.isNull(), false);
        QCOMPARE(store.page(0).items.at(2).text.isNull(), true);
        QCOMPARE(store.page(2).items.size(), 0);
        if (packFrom == 0)
            QVERIFY(store.spoolBytes() < store.pageBytes());
        else
            QCOMPARE(store.spoolBytes(), store.pageBytes() + 2);
    }

    // A spool file that the disk cuts short, in a block larger than the
    // file's buffer or in one it holds: the write fails with the system's
    // number and reason (never "Unknown error") and the file it is, later
    // writes fail too, and what was written before reads back whole.
    void spoolWriteCutShortSaysWhy_data()
    {
        QTest::addColumn<int>("piece");
        QTest::newRow("a block larger than the buffer") << 100000;
        QTest::newRow("small blocks") << 1000;
    }
    void spoolWriteCutShortSaysWhy()
    {
        QFETCH(int, piece);
        report::SpoolFile spool;
        const QByteArray first(piece, 'a');
        qint64 offset = -1;
        QVERIFY(spool.write(first, &offset));
        QCOMPARE(offset, qint64(0));
        bool written = true;
        {
            const FileSizeLimit full(qint64(piece) * 3 + piece / 2);
            QVERIFY(full.isActive());
            for (int i = 0; written && i < 10; ++i)
                written = spool.write(QByteArray(piece, char('b' + i)));
        }
        QVERIFY(!written);
        QCOMPARE(spool.errorNumber(), EFBIG);
        QVERIFY2(spool.error().startsWith(systemErrorNumberAndText(EFBIG)) && spool.error().contains(QStringLiteral("zenbako-spool-")),
                 qPrintable(spool.error()));
        QVERIFY(!spool.write(QByteArray(10, 'z')));
        QCOMPARE(spool.size(), qint64(piece) * 3);
        QCOMPARE(spool.read(0, piece), first);
        QCOMPARE(spool.read(2 * qint64(piece), piece), QByteArray(piece, 'c'));
    }

    // A preview whose run fails before its last page (its page spool or its
    // copy of the rows cannot be written: a full temporary folder) keeps the
    // pages it has, says in its page label and its title that they are only
    // part of the sheet, and refuses to print them or save them as a PDF
    // with a box that gives the cause, with the system's number and reason:
    // whether the run failed between events (its own box then) or while
    // print or save laid out the rest.
    void partOfASheetIsNeverPrintedOrSaved_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("firstTool"); // 0: the run fails between events first
        // "pages": the page spool is full; "rows": the copy of the rows finds
        // no folder for its file; "rows full": the disk fills in the middle
        // of the copy's first block.
        QTest::newRow("page spool, between events") << "pages" << 0;
        QTest::newRow("page spool, while print lays out the rest") << "pages" << int(report::ToolPrint);
        QTest::newRow("row copy, between events") << "rows" << 0;
        QTest::newRow("row copy, while save lays out the rest") << "rows" << int(report::ToolSavePdf);
        QTest::newRow("row copy cut short, between events") << "rows full" << 0;
        QTest::newRow("row copy cut short, while print lays out the rest") << "rows full" << int(report::ToolPrint);
    }
    void partOfASheetIsNeverPrintedOrSaved()
    {
        QFETCH(QString, fault);
        QFETCH(int, firstTool);
        const bool rowCopy = fault != QStringLiteral("pages");
        std::unique_ptr<TestLongLayout> layout(rowCopy ? new TestLongLayout : new TestLongLoadedLayout);
        QVERIFY(report::showPreview(*layout));
        report::PreviewWindow *w = report::previewWindow(*layout);
        QVERIFY(layout->isRunning());
        const auto *store = dynamic_cast<const report::PageStore *>(w->pages());
        QVERIFY(store);

        // The fault: the pages to come no longer fit their spool file, the
        // copy of the rows finds no folder to make its file in, or its file
        // can take a part of the first block only (the page spool takes
        // nothing while the rows are copied).
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath(QStringLiteral("file"));
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QByteArray tmpdir = qgetenv("TMPDIR");
        std::optional<FileSizeLimit> full;
        if (fault == QStringLiteral("rows"))
            qputenv("TMPDIR", QFile::encodeName(notAFolder));
        else if (fault == QStringLiteral("rows full"))
            full.emplace(64 * 1024);
        else
            full.emplace(store->spoolBytes() + 100);
        auto mend = [&] {
            full.reset();
            if (tmpdir.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", tmpdir);
        };
        // Mended however the test ends (a check that fails returns early).
        const auto mendAtEnd = qScopeGuard(mend);
        const QString cause = fault == QStringLiteral("rows")
                                  ? QStringLiteral("印刷データの一時ファイル %1 に書き込めません")
                                        .arg(QDir::toNativeSeparators(QFileInfo(notAFolder).canonicalFilePath()))
                              : fault == QStringLiteral("rows full") // the file's name ends in a random part
                                  ? QStringLiteral("印刷データの一時ファイル %1")
                                        .arg(QDir::toNativeSeparators(QDir::tempPath() + QStringLiteral("/zenbako-spool-")))
                                  : QStringLiteral("印刷するページを一時ファイルに書き込めません．");
        const QString reason = systemErrorNumberAndText(fault == QStringLiteral("rows") ? ENOTDIR : EFBIG);

        MessageScript boxes;
        FileDialogScript dialogs; // none: no file is asked for
        bool printDialog = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QPrintDialog *>(top); d && d->isVisible()) {
                    printDialog = true;
                    d->reject();
                }
        });
        watch.start(20);
        if (firstTool == 0) {
            boxes.answer(QMessageBox::Ok); // the failure, as it comes
            QTRY_VERIFY_WITH_TIMEOUT(!layout->isRunning(), 60000);
        }
        const int first = firstTool != 0 ? firstTool : int(report::ToolSavePdf);
        for (int tool : {first, first == report::ToolPrint ? int(report::ToolSavePdf) : int(report::ToolPrint)}) {
            boxes.answer(QMessageBox::Ok);
            w->clickTool(tool);
        }
        watch.stop();
        mend();
        VERIFY_MESSAGES(boxes);
        VERIFY_FILE_DIALOGS(dialogs);
        QVERIFY(!printDialog);
        QVERIFY(!layout->isRunning());

        const QStringList texts = boxes.texts();
        QCOMPARE(texts.size(), firstTool == 0 ? 3 : 2);
        for (const QString &text : texts)
            QVERIFY2(text.contains(cause) && text.contains(reason), qPrintable(text));
        const QStringList refusals = texts.mid(texts.size() - 2);
        const QString printed = QStringLiteral("印刷できませんでした．");
        const QString saved = QStringLiteral("PDFファイルを保存できませんでした．");
        QVERIFY2(refusals.at(0).startsWith(first == report::ToolPrint ? printed : saved), qPrintable(refusals.at(0)));
        QVERIFY2(refusals.at(1).startsWith(first == report::ToolPrint ? saved : printed), qPrintable(refusals.at(1)));
        for (const QString &text : refusals)
            QVERIFY2(text.contains(QStringLiteral("途中まで（%1ページ）").arg(w->pageCount())), qPrintable(text));

        // The pages kept are the sheet's first pages, each whole; the preview
        // says they are part of it.
        QVERIFY(w->pageCount() >= 1 && w->pageCount() < TestLongLayout::kRows / TestLongLayout::kRowsPerPage);
        w->clickTool(report::ToolLastPage);
        QCOMPARE(w->shownPage().number, w->pageCount());
        QCOMPARE(w->shownPage().textsOf(QStringLiteral("FItem")).size(), TestLongLayout::kRowsPerPage);
        QVERIFY2(w->windowTitle().startsWith(QStringLiteral("長い一覧"))
                     && w->windowTitle().contains(QStringLiteral("途中までのページです")),
                 qPrintable(w->windowTitle()));
        QStringList labels;
        for (const QLabel *label : w->findChildren<QLabel *>())
            labels << label->text();
        QVERIFY2(labels.contains(QStringLiteral("%1 / %1（途中まで）").arg(w->pageCount())), qPrintable(labels.join(u'|')));
        w->close();
    }

    void headerOnlyPageWhenChosen()
    {
        TestColumnsLayout layout;
        layout.options.perDay = {};
        layout.options.headerOnly = true;
        const auto doc = report::run(layout);
        QVERIFY(doc);
        QCOMPARE(doc->pages.size(), 1);
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("FPage")), QStringList{QStringLiteral("ﾍﾟｰｼﾞ：   1")});
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("FPrintDate")), QStringList{QStringLiteral("2026/04/01")});
        QVERIFY(doc->pages[0].itemsNamed(QStringLiteral("FItem")).isEmpty());
    }

    // A preview paints only the items that reach the part of the page it
    // shows: there its pixels must be those of the whole page's paint, also
    // where a tall line of a low box, a cut text, a multi-line text, a thick
    // line or an outline reaches past its own box.
    void aPartOfThePagePaintsAsTheWholePage_data()
    {
        QTest::addColumn<QRect>("part"); // twips
        QTest::newRow("above a low box, its tall line reaching up") << QRect(500, 2700, 4000, 290);
        QTest::newRow("below a low box") << QRect(500, 3110, 4000, 250);
        QTest::newRow("above a cut text") << QRect(500, 4700, 2000, 290);
        QTest::newRow("below a cut text") << QRect(500, 5310, 2000, 280);
        QTest::newRow("below a multi-line text") << QRect(4800, 5310, 3000, 600);
        QTest::newRow("the edge of a thick line") << QRect(500, 6950, 9000, 28);
        QTest::newRow("beside a slanting line") << QRect(500, 8300, 9000, 200);
        QTest::newRow("an outline's corner") << QRect(1960, 9960, 60, 60);
        QTest::newRow("a bordered text's side") << QRect(7990, 9900, 40, 600);
        QTest::newRow("a band across everything") << QRect(0, 2000, 11906, 9000);
    }
    void aPartOfThePagePaintsAsTheWholePage()
    {
        QFETCH(QRect, part);
        Page page;
        const auto text = [&](const QString &t, QRect r, double size, Qt::Alignment a, bool multi = false) {
            PageItem item;
            item.text = t;
            item.pointSize = size;
            item.alignment = a;
            item.rect = r;
            item.multiLine = multi;
            page.items << item;
            return &page.items.last();
        };
        text(QStringLiteral("高い字の行"), QRect(1000, 3000, 3000, 100), 24, Qt::AlignLeft | Qt::AlignVCenter);
        text(QStringLiteral("箱より長い名前の献立の行"), QRect(1000, 5000, 800, 300), 12, Qt::AlignLeft | Qt::AlignBottom);
        text(QStringLiteral("一行目\n二行目\n三行目\n四行目"), QRect(5000, 5000, 2000, 300), 11, Qt::AlignLeft | Qt::AlignTop,
             true);
        PageItem line;
        line.kind = PageItem::Kind::Line;
        line.line = QLineF(1000, 7000, 9000, 7000);
        line.lineWidth = 60;
        page.items << line;
        line.line = QLineF(1000, 8000, 9000, 9000);
        line.lineWidth = 20;
        page.items << line;
        PageItem box;
        box.kind = PageItem::Kind::Rect;
        box.rect = QRect(2000, 10000, 3000, 2000);
        box.lineWidth = 40;
        box.fill = QColor(0xe0, 0xe0, 0xe0);
        page.items << box;
        PageItem *bordered = text(QStringLiteral("枠"), QRect(6000, 10000, 2000, 400), 10, Qt::AlignCenter);
        bordered->borderLeft = bordered->borderTop = bordered->borderRight = bordered->borderBottom = 30;

        const double scale = 0.1; // pixels a twip
        const QRect pixels = QRectF(part.x() * scale, part.y() * scale, part.width() * scale, part.height() * scale)
                                 .toAlignedRect();
        QImage whole(1200, 1700, QImage::Format_ARGB32_Premultiplied), inPart = whole;
        whole.fill(Qt::white);
        inPart.fill(Qt::white);
        // Both under the clip of the part, as a paint event clips them.
        {
            QPainter p(&whole);
            p.setClipRect(pixels);
            p.scale(scale, scale);
            report::paintPage(p, page);
        }
        {
            QPainter p(&inPart);
            p.setClipRect(pixels);
            p.scale(scale, scale);
            report::paintPage(p, page, nullptr, p.transform().inverted().mapRect(QRectF(pixels)));
        }
        // A text's own clip replaces the painter's (a paint event's region
        // holds whatever the painter clips): the part alone is compared.
        QCOMPARE(inPart.copy(pixels), whole.copy(pixels));
    }

    // The preview lays out each text once and draws it again: a page shows
    // the pixels paintPage gives it without kept texts, at each zoom and
    // after other pages with the same texts in other fonts were shown.
    void aPreviewPaintsEachPageAsThePageIs()
    {
        const auto text = [](const QString &t, QRect r, const QString &family, double size, bool bold,
                             Qt::Alignment a) {
            PageItem item;
            item.text = t;
            item.rect = r;
            item.fontFamily = family;
            item.pointSize = size;
            item.bold = bold;
            item.alignment = a;
            return item;
        };
        const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter, left = Qt::AlignLeft | Qt::AlignTop;
        report::Document doc;
        doc.title = QStringLiteral("再描画");
        Page first, second;
        first.number = 1;
        second.number = 2;
        int y = 1000;
        for (const QString &t : {QStringLiteral("12.5"), QStringLiteral("精白米"), QStringLiteral("0.0")}) {
            first.items << text(t, {1000, y, 2000, 300}, report::kGothic, 10, false, right)
                        << text(t, {4000, y, 2000, 300}, report::kMincho, 12, true, left)
                        << text(t, {7000, y, 600, 300}, report::kGothic, 10, true, right); // wider than its box
            second.items << text(t, {1000, y, 2000, 300}, report::kMincho, 10, false, right)
                         << text(t, {4000, y, 2000, 300}, report::kGothic, 12, false, left)
                         << text(t, {7000, y, 2000, 300}, report::kGothic, 9, true, right);
            y += 400;
        }
        doc.pages << first << second;
        report::PreviewWindow w(nullptr);
        w.setDocument(doc);
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        const auto check = [&](const Page &page) {
            const double scale = w.zoom() / 100.0 * w.logicalDpiX() / double(report::kTwipsPerInch);
            QWidget *view = w.findChild<QScrollArea *>()->widget();
            const QSize paper(qRound(doc.setup.paperTwips().width() * scale),
                              qRound(doc.setup.paperTwips().height() * scale));
            const int gap = (view->width() - paper.width()) / 2;
            const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QImage expected(paper, QImage::Format_ARGB32_Premultiplied);
            expected.fill(Qt::white);
            QPainter p(&expected);
            p.scale(scale, scale);
            report::paintPage(p, page);
            p.end();
            return shown.copy(QRect(QPoint(gap, gap), paper)) == expected;
        };
        w.setZoom(100);
        QVERIFY(check(first));
        QTest::keyClick(&w, Qt::Key_PageDown);
        QCOMPARE(w.currentPage(), 1);
        QVERIFY(check(second));
        w.clickTool(report::ToolZoomIn);
        QVERIFY(check(second));
        QTest::keyClick(&w, Qt::Key_PageUp);
        QCOMPARE(w.currentPage(), 0);
        QVERIFY(check(first));
        w.clickTool(report::ToolZoomOut);
        QVERIFY(check(first));
    }

    void hooksDoNotLeakIntoTheNextRun()
    {
        TestDishLayout layout;
        QVERIFY(report::run(layout));
        // The detail height changed per record; a new run starts from the design.
        QVERIFY(report::run(layout));
        QCOMPARE(layout.document()->pages[0].itemsNamed(QStringLiteral("FName")).first()->rect.height(), 283);
        QCOMPARE(layout.document()->pages.size(), 4);
    }
};

ZENBAKO_TEST_MAIN(TestReport)
#include "tst_report.moc"
