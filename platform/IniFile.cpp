/*
 * Reads and writes the configuration file. parseIni splits the bytes on LF, drops a trailing CR,
 * decodes each line from code page 932 and keeps only the "[KYUSYOKU]" and "[BACKUP]" assignments;
 * readIniFile passes a file's bytes to it. defaultIniBytes builds the default text with CR LF line
 * ends, and writeDefaultIni writes it through QSaveFile.
 */
#include "platform/IniFile.h"

#include "platform/Cp932.h"

#include <QFile>
#include <QSaveFile>

IniSettings parseIni(const QByteArray &bytes)
{
    IniSettings out;
    const QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray raw : lines) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        // A line that is not valid code page 932 is passed over.
        const auto decoded = cp932::decode(raw);
        if (!decoded)
            continue;
        const QString line = decoded->trimmed();
        // The comment check comes after trimming, so an indented "'" line is skipped as well.
        if (line.isEmpty() || line.startsWith(QLatin1Char('\'')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // The key is upper-cased and the split is at the first "=", so "[Backup] = D:/a=b/" gives
        // key "[BACKUP]" and value "D:/a=b/".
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
    // A missing or unreadable file gives the same empty settings as a file with neither key.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseIni(f.readAll());
}

QByteArray defaultIniBytes(const QString &appPath)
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
        // A program folder whose name the code page cannot hold is written
        // with replacement-free UTF-8 bytes rather than lost.
        out += cp932::encode(l).value_or(l.toUtf8());
        out += "\r\n";
    }
    return out;
}

bool writeDefaultIni(const QString &path, const QString &appPath)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(defaultIniBytes(appPath));
    // The target is replaced only when commit succeeds; commit's result is what reports failure.
    return f.commit();
}
