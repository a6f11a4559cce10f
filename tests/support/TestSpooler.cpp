/*
 * Asks the test's cupsd about its jobs over IPP, changes its queues with the CUPS command-line
 * tools, and reads printed PDFs with pdfinfo and pdftotext. jobs() sends one Get-Jobs request and
 * turns the answer's flat attribute list into SpooledJob records, and jobsAfter() and lastJobId()
 * are built on it. SpoolerAway points libcups at an address nobody serves for its lifetime and
 * points it back when it ends. Each outside tool gets 10 seconds, and a tool that fails or times
 * out gives false, -1 or empty.
 */
#include "support/TestSpooler.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cups/cups.h>

#include <algorithm>

namespace TestSpooler {

namespace {

// Empty when the variable is unset, which available() reads as no spooler.
QString spoolerDir() { return qEnvironmentVariable("ZENBAKO_CUPS_DIR"); }

// Takes only the first value of the attribute, as UTF-8.
QString text(ipp_attribute_t *a) { return QString::fromUtf8(ippGetString(a, 0, nullptr)); }

bool runTool(const QString &tool, const QStringList &args)
{
    // Searched for only in these two folders, not on PATH; a tool found in neither makes the call
    // fail without running anything.
    const QString path = QStandardPaths::findExecutable(tool, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    if (path.isEmpty())
        return false;
    QProcess p;
    p.start(path, args);
    // Success needs a normal exit with code 0 within 10 seconds, so a crash, a timeout or a
    // non-zero code all count as failure.
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString pdfinfoLine(const QString &pdf, const QString &key)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    // pdfinfo prints "Key: value" lines, and the first line with the key gives the rest after the
    // colon, trimmed: key Pages and the line "Pages:     3" give "3".
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

} // namespace

bool available()
{
    return !spoolerDir().isEmpty() && QDir(spoolerDir()).exists();
}

QList<SpooledJob> jobs(const QString &queue)
{
    // An empty queue asks the server's root, which answers for every queue; a named queue's
    // printer URI limits the answer to that queue.
    const QByteArray uri = queue.isEmpty() ? QByteArray("ipp://localhost/")
                                           : "ipp://localhost/printers/" + queue.toUtf8();
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    // "all" also brings completed and cancelled jobs, not only pending ones, so a job that has
    // already printed is still listed.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    static const char *const wanted[] = {"job-id", "job-name", "job-printer-uri", "media", "copies",
                                         "multiple-document-handling", "sides", "page-ranges"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(wanted)), nullptr, wanted);
    // cupsDoRequest frees the request. With no server the response is null, the loop below finds
    // no attribute, and the list comes back empty.
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");

    QList<SpooledJob> result;
    SpooledJob job;
    // Keeps the job gathered so far if it got an id, then starts a blank one. The path follows the
    // spool naming: job 42 gives <dir>/spool/d00042-001, the job's first document.
    auto flush = [&] {
        if (job.id > 0) {
            job.document = QStringLiteral("%1/spool/d%2-001").arg(spoolerDir()).arg(job.id, 5, 10, QLatin1Char('0'));
            result << job;
        }
        job = SpooledJob();
    };
    for (ipp_attribute_t *a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        const char *name = ippGetName(a);
        // Each job's attributes come as one group, and the groups are split by an attribute with
        // no name; that, or any attribute outside a job group, closes the current job.
        if (ippGetGroupTag(a) != IPP_TAG_JOB || !name) {
            flush();
            continue;
        }
        const QByteArray n(name);
        if (n == "job-id")
            job.id = ippGetInteger(a, 0);
        else if (n == "job-name")
            job.name = text(a);
        else if (n == "job-printer-uri")
            job.queue = text(a).section(QLatin1Char('/'), -1);
        else if (n == "media")
            job.media = text(a);
        else if (n == "copies")
            job.copies = ippGetInteger(a, 0);
        else if (n == "multiple-document-handling")
            job.collation = text(a);
        else if (n == "sides")
            job.sides = text(a);
        else if (n == "page-ranges")
            for (int i = 0; i < ippGetCount(a); ++i) {
                // Each range is written as lower-upper and joined by commas: ranges 2..2 and 5..5
                // give "2-2,5-5".
                int upper = 0;
                const int lower = ippGetRange(a, i, &upper);
                job.pageRanges += (job.pageRanges.isEmpty() ? QString() : QStringLiteral(","))
                                  + QStringLiteral("%1-%2").arg(lower).arg(upper);
            }
    }
    // The last job has no separator after it, so it is kept here.
    flush();
    ippDelete(response);
    // Sorted by id, so the oldest comes first and last() has the highest number, which lastJobId()
    // reads.
    std::sort(result.begin(), result.end(), [](const SpooledJob &a, const SpooledJob &b) { return a.id < b.id; });
    return result;
}

QList<SpooledJob> jobsAfter(int id, const QString &queue)
{
    QList<SpooledJob> after;
    // Asks again for every job and keeps the higher numbers; noting lastJobId() before printing
    // and passing it here leaves only the jobs printed since then.
    for (const SpooledJob &j : jobs(queue))
        if (j.id > id)
            after << j;
    return after;
}

int lastJobId()
{
    const QList<SpooledJob> all = jobs();
    // Asks every queue, so this is the spooler's highest number, not one queue's.
    return all.isEmpty() ? 0 : all.last().id;
}

bool rejectJobs(const QString &queue, const QString &reason)
{
    return runTool(QStringLiteral("cupsreject"), {QStringLiteral("-r"), reason, queue});
}

bool acceptJobs(const QString &queue)
{
    return runTool(QStringLiteral("cupsaccept"), {queue});
}

bool addQueue(const QString &queue)
{
    // -E enables the queue and lets it take jobs, and the file:/dev/null device throws the printed
    // data away.
    return runTool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                                               QStringLiteral("file:/dev/null")});
}

bool removeQueue(const QString &queue)
{
    return runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
}

SpoolerAway::SpoolerAway()
    : m_address(spoolerDir() + QStringLiteral("/away.sock"))
{
    // A server name that starts with / makes libcups use a local socket at that path, and with
    // nobody listening there every request fails to connect.
    cupsSetServer(QFile::encodeName(m_address).constData());
}

SpoolerAway::~SpoolerAway()
{
    cupsSetServer(nullptr); // back to CUPS_SERVER, the test's spooler
}

int pdfPageCount(const QString &pdf)
{
    bool ok = false;
    const int pages = pdfinfoLine(pdf, QStringLiteral("Pages")).toInt(&ok);
    // An unreadable file gives an empty line, which toInt rejects, so the result is -1 rather than
    // 0.
    return ok ? pages : -1;
}

QString pdfTitle(const QString &pdf)
{
    return pdfinfoLine(pdf, QStringLiteral("Title"));
}

QString pdfPageSize(const QString &pdf)
{
    return pdfinfoLine(pdf, QStringLiteral("Page size"));
}

QStringList pdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    // Any run of white space splits words, so line ends and page breaks both count as gaps; the
    // pattern is static, so it is compiled once.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString::fromUtf8(p.readAllStandardOutput()).split(blanks, Qt::SkipEmptyParts);
}

} // namespace TestSpooler
