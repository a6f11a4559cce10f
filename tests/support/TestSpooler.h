#pragma once
// The print spooler of a test: the cupsd that tests/desktop/with-cupsd
// starts around the test (queues "kitchen", the default, and "office"),
// asked through libcups. A test that prints calls TestSpooler::available()
// first and skips without that spooler.

#include <QList>
#include <QString>
#include <QStringList>

struct SpooledJob {
    int id = 0;
    QString queue;
    QString name;            // job-name
    QString media;
    int copies = 1;
    QString collation;       // multiple-document-handling
    QString sides;
    QString pageRanges;      // the pages the spooler is to pick ("2-2,5-5"); empty: all
    QString document;        // the spooled document's file, as the printer got it
};

namespace TestSpooler {

// Whether the test runs beside its own spooler (ZENBAKO_CUPS_DIR).
bool available();
// Every job the spooler has had on the queue (or on every queue), oldest first.
QList<SpooledJob> jobs(const QString &queue = {});
// The jobs after the given job number.
QList<SpooledJob> jobsAfter(int id, const QString &queue = {});
// The highest job number so far (0 when none).
int lastJobId();
// Sets the queue to refuse new jobs, with the reason an administrator gives
// (cupsreject -r), or to take them again.
bool rejectJobs(const QString &queue, const QString &reason);
bool acceptJobs(const QString &queue);
// Adds a queue that takes every job (as "kitchen" and "office"), or removes
// one with the jobs it holds (lpadmin -x).
bool addQueue(const QString &queue);
bool removeQueue(const QString &queue);

// While one lives, libcups in this process (and on this thread) finds no
// spooler: it is pointed at a socket in the spooler's folder that nobody
// listens on, as a stopped cupsd leaves its own address (its socket gone).
class SpoolerAway {
public:
    SpoolerAway();
    ~SpoolerAway();
    SpoolerAway(const SpoolerAway &) = delete;
    SpoolerAway &operator=(const SpoolerAway &) = delete;
    // The address libcups is given ("…/away.sock").
    QString address() const { return m_address; }

private:
    QString m_address;
};

// Pages and title of a PDF file (pdfinfo); -1 and empty when it cannot be read.
int pdfPageCount(const QString &pdf);
QString pdfTitle(const QString &pdf);
// The page size line of the first page ("841.89 x 595.276 pts (A4)").
QString pdfPageSize(const QString &pdf);
// Words of a PDF file (pdftotext), in order.
QStringList pdfWords(const QString &pdf);

} // namespace TestSpooler
