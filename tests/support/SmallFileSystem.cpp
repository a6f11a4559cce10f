/*
 * Runs a piece of work in a forked child that sees a fresh tmpfs of the given size mounted over a
 * folder, and passes the work's bytes back through a pipe. The child enters its own user and mount
 * namespaces, maps its ids to the caller's, makes mounts private and mounts the tmpfs, then sends
 * '=' plus the result or '!' plus an error. The parent reads until end of file and reaps the
 * child; on failure it fills why and returns an empty array.
 */
#include "support/SmallFileSystem.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThreadPool>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

QByteArray inSmallFileSystem(const QString &folder, const std::function<QByteArray()> &work, QString *why,
                             const QByteArray &size)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        *why = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    const QByteArray path = QFile::encodeName(folder);
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    // The child has this thread alone. Qt's raster painter hands a large
    // fill to the threads of the global pool, whose idle ones would not
    // have come along: they are let go first, so that a window the child
    // paints (the start's busy window) starts threads of the child's own.
    QThreadPool::globalInstance()->waitForDone();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // Writes in a loop because write may take part of the message; _exit never returns, so
        // each failed() call ends the child at that step.
        const auto answer = [&](char kind, const QByteArray &text) {
            const QByteArray out = kind + text;
            for (qsizetype at = 0; at < out.size();) {
                const ssize_t n = ::write(pipeFds[1], out.constData() + at, size_t(out.size() - at));
                if (n <= 0)
                    break;
                at += n;
            }
            ::_exit(0);
        };
        const auto failed = [&](const char *what) {
            answer('!', QByteArray(what) + ": " + std::strerror(errno));
        };
        const auto writeFile = [](const char *file, const QByteArray &text) {
            const int fd = ::open(file, O_WRONLY);
            const bool ok = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size();
            if (fd >= 0)
                ::close(fd);
            return ok;
        };
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            failed("unshare");
        // setgroups must be denied before gid_map can be written without privilege; each map sends
        // the caller's own id to itself, one id wide.
        if (!writeFile("/proc/self/setgroups", "deny")
            || !writeFile("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
            || !writeFile("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))
            failed("id map");
        // Mounts are made private recursively so that the tmpfs stays inside the child's
        // namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            failed("private mounts");
        if (::mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, ("size=" + size).constData()) != 0)
            failed("mount tmpfs");
        answer('=', work());
    }
    ::close(pipeFds[1]);
    if (child < 0) {
        ::close(pipeFds[0]);
        *why = QStringLiteral("fork: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        pollfd p{pipeFds[0], POLLIN, 0};
        // Waits at most a second at a time so the 60-second limit, counted from the fork, is
        // checked even while the child stays silent.
        const int ready = ::poll(&p, 1, 1000);
        if (ready > 0) {
            char buffer[4096];
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, n);
        } else if ((ready < 0 && errno != EINTR) || timer.hasExpired(60000)) {
            ::kill(child, SIGKILL);
            out = "!the child did not answer";
            break;
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // '=' marks the work's result; otherwise why gets the child's message without its '!', or a
    // note when the child wrote nothing.
    if (out.startsWith('='))
        return out.mid(1);
    *why = out.isEmpty() ? QStringLiteral("the child ended without an answer") : QString::fromLocal8Bit(out.mid(1));
    return {};
}
