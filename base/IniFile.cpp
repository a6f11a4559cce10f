#include "base/IniFile.h"

#include "base/Cp932.h"
#include "base/SaveFile.h"

#include <QFile>
#include <QSaveFile>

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
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(*bytes) != bytes->size()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return commitWhole(f, error);
}
