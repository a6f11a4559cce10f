#pragma once
// Memory figures of the benchmarks: a benchmark runs itself again as a child
// ("<program> --child <task> <arguments>") for each measured operation, so
// that the child's peak resident memory (VmHWM of /proc/self/status) belongs
// to that operation alone. The child prints its figures as one line of
// "key=value" pairs ending with hwm_kb (reportFromChild); the parent reads
// them back (runChild).
//
//   int main(int argc, char *argv[])
//   {
//       if (bench::isChild(argc, argv))
//           return childMain(argc, argv);   // ... bench::reportFromChild({{"ms", ...}});
//       ...
//       const auto r = bench::runChild({"import", db, file}, 600);
//       r.number("ms"), r.number("hwm_kb")
//       // or the median of three runs and their peak memory:
//       const auto m = bench::measure({"import", db, file}, 3, 600);
//   }

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace bench {

// Whether this process is a child run (its first argument is "--child").
bool isChild(int argc, char *argv[]);

// The peak resident memory of this process so far, in kB; -1 where the
// system does not tell.
qint64 peakMemoryKb();

// In a child: prints the figures and hwm_kb, the peak memory, as the last
// line of standard output.
void reportFromChild(const QList<QPair<QString, QString>> &figures);

struct ChildResult {
    bool finished = false;  // ended within the time allowed, with exit code 0
    QString problem;        // why not, for the report
    QMap<QString, QString> figures;
    double number(const QString &key) const { return figures.value(key).toDouble(); }
};

// Runs this program with "--child" and the arguments and waits at most
// timeoutSeconds (then the child is killed). The child's standard error
// goes through to this one's.
ChildResult runChild(const QStringList &arguments, int timeoutSeconds);

// `runs` child runs of the same arguments: the median of their "ms", the
// largest peak memory in MB, and the other figures of the last run.
struct Measured {
    double ms = -1;
    double mb = -1;
    QMap<QString, QString> figures;
    QString problem;  // of the first run that did not finish
    bool ok() const { return problem.isEmpty(); }
    double number(const QString &key) const { return figures.value(key).toDouble(); }
};
Measured measure(const QStringList &arguments, int runs, int timeoutSeconds);

// The median of the values (the upper of the two middle ones for an even
// count); -1 for none.
double median(QList<double> values);

// The size of a file in MB.
double fileMb(const QString &path);

// The system's load average over 1, 5 and 15 minutes ("12.34 11.59 12.77"),
// which a run prints beside its figures.
QByteArray loadAverage();

// Prints what went wrong on stderr; 1, the exit code of a failed run.
int fail(const QString &what);

// The scales a benchmark runs at: its first argument ("1", "4", "1,4"), or
// 1 and 4 without one.
QList<int> scalesFromArguments(int argc, char *argv[]);

} // namespace bench
