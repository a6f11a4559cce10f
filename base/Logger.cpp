#include "base/Logger.h"

#include "base/Cp932.h"
#include "base/SharedFolder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

// The bytes of one line: the text in code page 932 and CR LF. Characters the
// code page cannot hold are written as "<U+XXXX>" instead of being dropped.
QByteArray lineBytes(const QString &text)
{
    QByteArray out;
    if (auto whole = cp932::encode(text)) {
        out = *whole;
    } else {
        for (const uint cp : text.toUcs4()) {
            const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1);
            if (auto b = cp932::encode(ch))
                out += *b;
            else
                out += QByteArray("<U+") + QByteArray::number(cp, 16).toUpper().rightJustified(4, '0')
                       + '>';
        }
    }
    out += "\r\n";
    return out;
}

// Opens the log for writing; a log made here in a folder its group shares
// (the program folder of an office's users) stays writable by the group.
bool openLog(QFile &f, QIODevice::OpenMode mode)
{
    const bool made = !QFileInfo::exists(f.fileName());
    if (!f.open(mode))
        return false;
    if (made)
        shareWithFolderGroup(f.fileName());
    return true;
}

qint16 appendLine(const QString &path, const QString &text)
{
    QFile f(path);
    if (!openLog(f, QIODevice::WriteOnly | QIODevice::Append))
        return 0;
    const QByteArray bytes = lineBytes(text);
    const bool ok = f.write(bytes) == bytes.size();
    f.close();
    return ok && f.error() == QFileDevice::NoError ? 1 : 0;
}

} // namespace

qint16 Logger::InitializeLogFile(const QString &path)
{
    QFile f(path);
    if (!openLog(f, QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.close();
    return 1;
}

qint16 Logger::OutDateTime(const QString &path)
{
    return appendLine(path,
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
}

qint16 Logger::LogOut(const QString &path, const QString &text)
{
    return appendLine(path, text);
}

std::optional<QStringList> Logger::readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto text = cp932::decode(f.readAll());
    if (!text)
        return std::nullopt;
    QString t = *text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line
    return lines;
}

qint16 LogInit(const QString &path)
{
    return Logger::InitializeLogFile(path);
}

qint16 LogDateTime(const QString &path)
{
    return Logger::OutDateTime(path);
}

qint16 LogWrite(const QString &path, const QString &text)
{
    return Logger::LogOut(path, text);
}
