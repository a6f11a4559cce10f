/*
 * Checks the logging functions against a temporary folder, so no real log is touched. LogInit
 * empties the file, LogDateTime writes a timestamp line and LogWrite appends code page 932 lines
 * ending in CR LF; each returns qint16 1 on success. Logger::readLines reads those lines back. The
 * second test loads the same kind of file into LogViewer, compares its text, prints it to a PDF,
 * and sends LogOpen through the replaceable viewer hook so that no window opens.
 */
#include "support/TestSupport.h"

#include "base/Cp932.h"
#include "base/Logger.h"
#include "report/LogViewer.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
// Gives an empty array when the file cannot be opened, so a file that is missing and one that is
// empty compare the same.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestLogger : public QObject {
    Q_OBJECT
private slots:
    // A run starts the file empty, then writes code page 932 lines ending
    // in CR LF; nothing of a line is dropped.
    void linesAreCp932WithCrLf()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/DB_Error_Log.txt");
        // The file is seeded with an earlier line so that the empty read after LogInit proves the
        // file is truncated and not appended to.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier run\r\n");
        old.close();

        QCOMPARE(LogInit(path), qint16(1));
        QCOMPARE(readAll(path), QByteArray());
        QCOMPARE(LogDateTime(path), qint16(1));
        QCOMPARE(LogWrite(path, QStringLiteral("OK    食品.水分     追加   ")), qint16(1));
        // The half-width kana encode in code page 932 but the emoji does not; the check below
        // expects it written as the ASCII text <U+1F600>.
        QCOMPARE(LogWrite(path, QStringLiteral("NG    ｶﾘｳﾑ 😀")), qint16(1));

        const QByteArray bytes = readAll(path);
        // Splitting on LF leaves each line's CR in place, which is why every expected line ends in
        // '\r'.
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.size(), 4); // three lines and the empty rest after the last LF
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}\r$"))
                    .match(QString::fromLatin1(lines[0])).hasMatch());
        QCOMPARE(lines[1], *cp932::encode(QStringLiteral("OK    食品.水分     追加   ")) + '\r');
        QCOMPARE(lines[2], *cp932::encode(QStringLiteral("NG    ｶﾘｳﾑ ")) + "<U+1F600>\r");
        QVERIFY(lines[3].isEmpty());

        // mid(1) skips the timestamp line. Reading back keeps <U+1F600> as literal text, so the
        // emoji is not restored.
        const auto read = Logger::readLines(path);
        QVERIFY(read);
        QCOMPARE(read->mid(1), (QStringList{QStringLiteral("OK    食品.水分     追加   "),
                                            QStringLiteral("NG    ｶﾘｳﾑ <U+1F600>")}));
        // Writing into a folder that does not exist returns 0, not 1.
        QCOMPARE(LogWrite(dir.path() + QStringLiteral("/no/such/folder/x.txt"), QStringLiteral("x")), qint16(0));
    }

    // The viewer shows the log's lines and prints them; LogOpen goes through
    // the seam in tests and names the log it shows.
    void viewerShowsAndPrints()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/DB_Error_Log.txt");
        LogInit(path);
        LogWrite(path, QStringLiteral("OK    食品分類.表示コード     追加   "));
        LogWrite(path, QStringLiteral("NG    食品テーブル    なし"));

        LogViewer viewer(path);
        QVERIFY(viewer.isLoaded());
        QCOMPARE(viewer.windowTitle(), QStringLiteral("DB_Error_Log.txt"));
        // The viewer joins the log's lines with a bare LF, drops the CR and adds no trailing
        // newline.
        QCOMPARE(viewer.text(), QStringLiteral("OK    食品分類.表示コード     追加   \nNG    食品テーブル    なし"));

        const QString pdf = dir.path() + QStringLiteral("/log.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        viewer.printTo(&printer);
        QVERIFY(QFile(pdf).size() > 0);
        // The PDF text is only checked when pdftotext is on the PATH; otherwise the nonzero file
        // size is the only proof that printing worked.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (!pdftotext.isEmpty()) {
            QProcess p;
            p.start(pdftotext, {pdf, QStringLiteral("-")});
            QVERIFY(p.waitForFinished());
            const QString text = QString::fromUtf8(p.readAllStandardOutput());
            QVERIFY2(text.contains(QStringLiteral("食品テーブル")), qPrintable(text));
        }
        if (qEnvironmentVariableIsSet("ZENBAKO_SHOTS")) {
            viewer.show();
            QTest::qWait(50);
            viewer.grab().save(qEnvironmentVariable("ZENBAKO_SHOTS") + QStringLiteral("/logviewer.png"));
        }

        LogViewer missing(dir.path() + QStringLiteral("/none.txt"));
        QVERIFY(!missing.isLoaded());

        QStringList opened;
        // setViewerHook returns the previous hook. It is restored right after the call so that
        // later code gets the real viewer back.
        auto old = LogViewer::setViewerHook([&](QWidget *, const QString &p) { opened << p; });
        QCOMPARE(LogOpen(nullptr, path), qint16(1));
        LogViewer::setViewerHook(old);
        QCOMPARE(opened, QStringList{path});
    }
};

ZENBAKO_TEST_MAIN(TestLogger)
#include "tst_logger.moc"
