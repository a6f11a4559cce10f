/*
 * Gives what the program creates under a group-shared folder that folder's group and group bits.
 * statOf and isShared decide whether a folder shares, shareWithFolderGroup adjusts one new path,
 * and makeSharedPath creates missing folders top-down and adjusts each one it made.
 */
#include "base/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool statOf(const QString &path, struct stat *st, bool follow = true)
{
    const QByteArray name = QFile::encodeName(path);
    return (follow ? ::stat(name.constData(), st) : ::lstat(name.constData(), st)) == 0;
}

bool isShared(const struct stat &folder)
{
    // A mode of 02775 shares; 0755 does not, having no group write; 01777 does not, having the
    // sticky bit.
    return S_ISDIR(folder.st_mode) && (folder.st_mode & S_IWGRP) && !(folder.st_mode & S_ISVTX);
}

} // namespace

bool sharedByGroup(const QString &folder)
{
    struct stat st {};
    return statOf(folder, &st) && isShared(st);
}

void shareWithFolderGroup(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    struct stat folder {}, made {};
    if (!statOf(QFileInfo(clean).absolutePath(), &folder) || !isShared(folder))
        return;
    // lstat, not stat, so a symbolic link is left alone rather than having chown and chmod act on
    // its target; a path another user owns is skipped too.
    if (!statOf(clean, &made, false) || made.st_uid != ::geteuid() || S_ISLNK(made.st_mode))
        return;
    const QByteArray name = QFile::encodeName(clean);
    // The group first: a change of group may clear the set-group-ID bit.
    if (made.st_gid != folder.st_gid)
        (void)::chown(name.constData(), uid_t(-1), folder.st_gid);
    mode_t want = (made.st_mode & 07777) | S_IRGRP | S_IWGRP;
    if (S_ISDIR(made.st_mode))
        want |= S_IXGRP | (folder.st_mode & S_ISGID);
    (void)::chmod(name.constData(), want);
}

bool makeSharedPath(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return false;
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The missing levels, from the deepest up to the first that is there.
    QStringList missing;
    // For /a/b/c with only /a present the list becomes /a/b, then /a/b/c, so each parent is made
    // and shared before its child checks it. The break ends the walk at the root.
    for (QString at = target; !QFileInfo::exists(at); at = QFileInfo(at).absolutePath()) {
        missing.prepend(at);
        if (at == QFileInfo(at).absolutePath())
            break;
    }
    for (const QString &level : std::as_const(missing)) {
        // Only a folder this call made gets the group and bits; one mkdir finds already there
        // keeps its own.
        if (::mkdir(QFile::encodeName(level).constData(), 0777) == 0)
            shareWithFolderGroup(level);
    }
    return QFileInfo(target).isDir();
}
