#pragma once
// A small file system of a test's own, in a child process: a disk that fills.

#include <QByteArray>
#include <QString>

#include <functional>

// Runs work in a child process in which folder is a file system of its own
// of a few pages (a tmpfs, in a user and mount namespace of the child's): a
// write that fills it is refused by the system (ENOSPC) as on a really full
// disk, which the file size limit (EFBIG) does not stand in for. The child
// is a copy of this process, with its connections but no other thread (the
// global thread pool's are let go before); it ends without running
// anything else. Returns what work returned, or a null array with *why
// (this machine gives a process no namespaces of its own, or the child did
// not answer).
//
// size is the file system's size as tmpfs takes it ("64k", "1m").
QByteArray inSmallFileSystem(const QString &folder, const std::function<QByteArray()> &work, QString *why,
                             const QByteArray &size = "64k");
