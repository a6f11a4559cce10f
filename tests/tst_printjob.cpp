// A print job as the print dialog leaves the printer: it reaches the queue
// the dialog names, with the chosen pages and copies, the layout's paper and
// the sheet's name, as the same PDF that PDF保存 writes; a job the spooler
// refuses is a failure with the spooler's reason, never a print.
// Runs beside a spooler of its own (tests/desktop/with-cupsd).
#include "support/TestSpooler.h"
#include "support/TestSupport.h"

#include "report/ReportOutput.h"

#include <QPrinter>
#include <QTemporaryDir>

namespace {

const QString kTitle = QStringLiteral("予定・献立明細表");

// Three landscape pages, each saying which it is.
report::Document threePages()
{
    report::Document doc;
    doc.title = kTitle;
    doc.setup = report::PageSetup::make(QPageSize::A4, QPageLayout::Landscape, 15366, 566, 737, 1133, 0);
    for (int i = 1; i <= 3; ++i) {
        report::Page page;
        page.number = i;
        report::PageItem item;
        item.rect = QRect(1133, 566, 9000, 500);
        item.text = QStringLiteral("献立明細 %1ページ目").arg(i);
        item.fontFamily = report::kGothic;
        item.pointSize = 14;
        page.items << item;
        doc.pages << page;
    }
    return doc;
}

QStringList wordsOfPages(const report::Document &doc, int from, int to)
{
    QStringList words;
    for (int i = from; i <= to; ++i)
        for (const QString &text : doc.pages.at(i - 1).texts())
            words << text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words;
}

// A4 and wider than high (pdfinfo: "842 x 595 pts (A4)").
bool landscapeA4(const QString &pageSize)
{
    const QStringList parts = pageSize.split(QLatin1Char(' '));
    return pageSize.endsWith(QStringLiteral("(A4)")) && parts.size() > 2
           && parts.at(0).toDouble() > parts.at(2).toDouble();
}

} // namespace

class TestPrintJob : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!TestSpooler::available())
            QSKIP("needs its own print spooler: run it under tests/desktop/with-cupsd");
    }

    // The job lands on the queue the printer names, with the pages, copies
    // and collation asked for, on A4 (the sheet's landscape pages turned by
    // the spooler), named and titled by the sheet, and its words are those
    // of the sheet's PDF file.
    void jobAsTheDialogLeftIt_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::newRow("default queue, all pages") << "kitchen" << 0 << 0 << 1 << true;
        QTest::newRow("second queue, pages 2-3, two copies") << "office" << 2 << 3 << 2 << true;
        QTest::newRow("second queue, page 2, three uncollated") << "office" << 2 << 2 << 3 << false;
    }
    void jobAsTheDialogLeftIt()
    {
        QFETCH(QString, queue);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        const report::Document doc = threePages();
        QPrinter printer(QPrinter::HighResolution);
        report::preparePrinter(printer, doc);
        QCOMPARE(printer.printerName(), QStringLiteral("kitchen")); // the program's printer first
        printer.setPrinterName(queue);
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        const int before = TestSpooler::lastJobId();

        QString error;
        QVERIFY2(report::printDocument(doc, printer, from, to, &error), qPrintable(error));

        const QList<SpooledJob> jobs = TestSpooler::jobsAfter(before);
        QCOMPARE(jobs.size(), 1);
        const SpooledJob &job = jobs.first();
        QCOMPARE(job.queue, queue);
        QCOMPARE(job.name, kTitle);
        QCOMPARE(job.media, QStringLiteral("iso_a4_210x297mm"));
        QCOMPARE(job.copies, copies);
        if (copies > 1)
            QCOMPARE(job.collation, collate ? QStringLiteral("separate-documents-collated-copies")
                                            : QStringLiteral("separate-documents-uncollated-copies"));
        const int first = from > 0 ? from : 1, last = to > 0 ? to : 3;
        QTRY_VERIFY(QFileInfo(job.document).size() > 0);
        QCOMPARE(TestSpooler::pdfPageCount(job.document), last - first + 1);
        QCOMPARE(TestSpooler::pdfTitle(job.document), kTitle);
        QVERIFY2(landscapeA4(TestSpooler::pdfPageSize(job.document)), qPrintable(TestSpooler::pdfPageSize(job.document)));
        QCOMPARE(TestSpooler::pdfWords(job.document), wordsOfPages(doc, first, last));
    }

    // A queue that refuses jobs: the print fails with the spooler's reason
    // and the one its administrator gave, and no job is left anywhere.
    void refusedJob()
    {
        const report::Document doc = threePages();
        QPrinter printer(QPrinter::HighResolution);
        report::preparePrinter(printer, doc);
        printer.setPrinterName(QStringLiteral("office"));
        const int before = TestSpooler::lastJobId();

        QVERIFY(TestSpooler::rejectJobs(QStringLiteral("office"), QStringLiteral("トナー交換中")));
        QString error;
        const bool printed = report::printDocument(doc, printer, 0, 0, &error);
        QVERIFY(TestSpooler::acceptJobs(QStringLiteral("office")));
        QVERIFY(!printed);
        QVERIFY2(error.contains(QStringLiteral("office")) && error.contains(QStringLiteral("トナー交換中")),
                 qPrintable(error));
        QCOMPARE(TestSpooler::jobsAfter(before).size(), 0);
    }

    // The printer chosen in the dialog went away before 印刷: its queue was
    // removed, or the spooler stopped. The reason names the printer that is
    // not found, or the spooler that cannot be reached and where it was
    // looked for, not libcups's own "No such file or directory"; no job.
    void printerGone_data()
    {
        QTest::addColumn<bool>("spoolerStopped");
        QTest::newRow("queue removed") << false;
        QTest::newRow("spooler stopped") << true;
    }
    void printerGone()
    {
        QFETCH(bool, spoolerStopped);
        const QString queue = QStringLiteral("pantry");
        QVERIFY(TestSpooler::addQueue(queue));
        const report::Document doc = threePages();
        QPrinter printer(QPrinter::HighResolution);
        report::preparePrinter(printer, doc);
        printer.setPrinterName(queue);
        QCOMPARE(printer.printerName(), queue);
        const int before = TestSpooler::lastJobId();

        QString error;
        bool printed = false;
        QString expected;
        if (spoolerStopped) {
            TestSpooler::SpoolerAway away;
            printed = report::printDocument(doc, printer, 0, 0, &error);
            expected = QStringLiteral("印刷スプーラ（CUPS）に接続できません（接続先：%1）").arg(away.address());
        } else {
            QVERIFY(TestSpooler::removeQueue(queue));
            printed = report::printDocument(doc, printer, 0, 0, &error);
            expected = QStringLiteral("プリンタ「pantry」が見つかりません．");
        }
        TestSpooler::removeQueue(queue);
        QVERIFY(!printed);
        QVERIFY2(error.startsWith(expected), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("No such file")), qPrintable(error));
        QCOMPARE(TestSpooler::jobsAfter(before).size(), 0);
    }

    // The dialog's print to file: the chosen pages into the file it names,
    // titled by the sheet; a file that cannot be written is a failure.
    void printToFile()
    {
        const report::Document doc = threePages();
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        report::preparePrinter(printer, doc);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("明細.pdf")));
        const int before = TestSpooler::lastJobId();
        QString error;
        QVERIFY2(report::printDocument(doc, printer, 1, 2, &error), qPrintable(error));
        QCOMPARE(TestSpooler::pdfPageCount(printer.outputFileName()), 2);
        QCOMPARE(TestSpooler::pdfTitle(printer.outputFileName()), kTitle);
        QCOMPARE(TestSpooler::pdfWords(printer.outputFileName()), wordsOfPages(doc, 1, 2));
        QCOMPARE(TestSpooler::jobsAfter(before).size(), 0);

        printer.setOutputFileName(dir.filePath(QStringLiteral("ない/明細.pdf")));
        QVERIFY(!report::printDocument(doc, printer, 0, 0, &error));
        QVERIFY(!error.isEmpty());
    }
};

ZENBAKO_TEST_MAIN(TestPrintJob)
#include "tst_printjob.moc"
