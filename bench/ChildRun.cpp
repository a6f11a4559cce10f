/*
 * Measures one operation per child process. The parent starts this same program with --child
 * through runChild, the child ends with reportFromChild, and the parent parses the child's last
 * output line into figures. measure repeats runChild and reduces the figures of its runs.
 */
#include "bench/ChildRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bench {

bool isChild(int argc, char *argv[])
{
    return argc > 1 && std::strcmp(argv[1], "--child") == 0;
}

qint64 peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "VmHWM:    12345 kB" leaves "12345 kB" after the prefix and the trim, whose first field
        // gives 12345.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void reportFromChild(const QList<QPair<QString, QString>> &figures)
{
    QStringList parts;
    for (const auto &f : figures)
        parts << f.first + u'=' + f.second;
    parts << QStringLiteral("hwm_kb=%1").arg(peakMemoryKb());
    // Pairs are separated by spaces, so a key or value holding a space is split apart when
    // runChild parses the line.
    std::printf("%s\n", qPrintable(parts.join(u' ')));
    std::fflush(stdout);
}

ChildResult runChild(const QStringList &arguments, int timeoutSeconds)
{
    ChildResult r;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + arguments);
    if (!child.waitForStarted()) {
        r.problem = QStringLiteral("could not start: ") + child.errorString();
        return r;
    }
    // The timeout is converted to milliseconds; after kill, the second wait reaps the killed
    // child.
    if (!child.waitForFinished(timeoutSeconds * 1000)) {
        child.kill();
        child.waitForFinished();
        r.problem = QStringLiteral("did not finish within %1 s").arg(timeoutSeconds);
        return r;
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        r.problem = QStringLiteral("failed (exit code %1)").arg(child.exitCode());
        return r;
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    // Only the last line of standard output is parsed, so the child may print other lines first. A
    // pair with no '=' or an empty key is skipped, and a value keeps any later '='.
    for (const QByteArray &pair : lines.last().split(' ')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0)
            r.figures.insert(QString::fromUtf8(pair.left(eq)), QString::fromUtf8(pair.mid(eq + 1)));
    }
    // Only reportFromChild appends hwm_kb, so its presence shows that the child reached its
    // report.
    r.finished = r.figures.contains(QStringLiteral("hwm_kb"));
    if (!r.finished)
        r.problem = QStringLiteral("printed no figures");
    return r;
}

Measured measure(const QStringList &arguments, int runs, int timeoutSeconds)
{
    Measured m;
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        const ChildResult r = runChild(arguments, timeoutSeconds);
        // The first failed run ends the whole measurement, and ms stays -1.
        if (!r.finished) {
            m.problem = r.problem;
            return m;
        }
        times << r.number(QStringLiteral("ms"));
        m.mb = std::max(m.mb, r.number(QStringLiteral("hwm_kb")) / 1024.0);
        m.figures = r.figures;
    }
    m.ms = median(times);
    return m;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    // Runs of 120, 90 and 100 ms sort to 90, 100, 120, and index 3 / 2 = 1 gives 100.
    return values.at(values.size() / 2);
}

double fileMb(const QString &path)
{
    return QFileInfo(path).size() / (1024.0 * 1024.0);
}

QByteArray loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("?");
}

int fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    return 1;
}

QList<int> scalesFromArguments(int argc, char *argv[])
{
    if (argc < 2)
        return {1, 4};
    QList<int> scales;
    // A part that is not a number becomes 0.
    for (const QByteArray &s : QByteArray(argv[1]).split(','))
        scales << s.toInt();
    return scales;
}

} // namespace bench
