#include "base/IniFile.h"

#include "base/Cp932.h"
#include "base/SaveFile.h"
#include "base/SharedFolder.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

IniSettings parseIni(const QByteArray &bytes)
{
    IniSettings out;
    // No second byte of a code page 932 character is CR or LF, so the bytes
    // can be split into lines before they are decoded.
    QByteArray normalized = bytes;
    normalized.replace("\r\n", "\n");
    normalized.replace('\r', '\n');
    const QList<QByteArray> lines = normalized.split('\n');
    for (const QByteArray &raw : lines) {
        // A line that is not valid code page 932 is passed over.
        const auto decoded = cp932::decode(raw);
        if (!decoded)
            continue;
        const QString line = decoded->trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('\'')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toUpper();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("[KYUSYOKU]"))
            out.dataPath = value;
        else if (key == QLatin1String("[BACKUP]"))
            out.backupPath = value;
    }
    return out;
}

IniSettings readIniFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseIni(f.readAll());
}

std::optional<QByteArray> defaultIniBytes(const QString &appPath)
{
    const QStringList lines = {
        QStringLiteral("'"),
        QStringLiteral("'給食情報のデータパスのあるディレクトリを指定します。"),
        QStringLiteral("'"),
        QStringLiteral("[KYUSYOKU] = ") + appPath + QStringLiteral("DATABASE/"),
        QString(),
        QString(),
        QString(),
        QStringLiteral("'"),
        QStringLiteral("'給食情報のバックアップするディレクトリを指定します。"),
        QStringLiteral("'"),
        QStringLiteral("[BACKUP] = ") + appPath + QStringLiteral("BUCKUP/"),
        QString(),
    };
    QByteArray out;
    for (const QString &l : lines) {
        const auto bytes = cp932::encode(l);
        if (!bytes)
            return std::nullopt;
        out += *bytes;
        out += "\r\n";
    }
    return out;
}

bool writeDefaultIni(const QString &path, const QString &appPath, QString *error)
{
    const auto bytes = defaultIniBytes(appPath);
    if (!bytes) {
        if (error)
            *error = QStringLiteral("プログラムのフォルダ名に「%1」が含まれているため書き込めません。")
                         .arg(cp932::firstUnencodable(appPath));
        return false;
    }
    // The whole file is written under a name of its own beside the target
    // and flushed, then linked in under the target's name, which fails when
    // that name is taken: an existing file, made meanwhile or not, is never
    // replaced, and no half-written file ever stands under its name.
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = target + ".new" + QByteArray::number(qint64(::getpid()));
    const auto failed = [&](int number) {
        if (error)
            *error = systemErrorText(number);
        return false;
    };
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return failed(errno);
    qsizetype done = 0;
    while (done < bytes->size()) {
        const ssize_t n = ::write(fd, bytes->constData() + done, size_t(bytes->size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    const int writeError = done == bytes->size() ? 0 : (errno ? errno : EIO);
    const bool synced = writeError == 0 && ::fsync(fd) == 0;
    const int syncError = synced ? 0 : (writeError ? writeError : errno);
    if (::close(fd) != 0 || !synced) {
        const int number = syncError ? syncError : errno;
        ::unlink(temp.constData());
        return failed(number);
    }
    // In a folder its group shares (an office's program folder), the group
    // may write it too.
    shareWithFolderGroup(QFile::decodeName(temp));
    int number = 0;
    if (::link(temp.constData(), target.constData()) != 0) {
        number = errno;
        // A file system without hard links: a rename that never replaces.
        if (number != EEXIST
            && ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            number = 0;
        else if (number != EEXIST)
            number = errno;
    }
    ::unlink(temp.constData());
    if (number != 0)
        return failed(number);
    // The link recorded on the disk.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return true;
}
