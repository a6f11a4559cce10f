#include "exchange/WholeFile.h"

#include "base/SaveFile.h"

#include <QSaveFile>

#include <cerrno>

namespace exchange {

namespace {
WriteFailureInjector &injector()
{
    static WriteFailureInjector i;
    return i;
}
} // namespace

void setWriteFailureInjector(WriteFailureInjector i)
{
    injector() = std::move(i);
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, FileWriteError *error)
{
    WholeFileWriter file(path);
    if (file.write(bytes) && file.commit())
        return true;
    if (error)
        *error = file.error();
    return false;
}

WholeFileWriter::WholeFileWriter(const QString &path) : m_path(path) {}

WholeFileWriter::~WholeFileWriter()
{
    cancel();
}

bool WholeFileWriter::fail(int number, const QString &description)
{
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
    m_failed = true;
    m_error = {number, description};
    return false;
}

bool WholeFileWriter::failOnSystem(int number)
{
    // A write the system cut short (a full disk) leaves the device without a
    // reason of its own ("Unknown error"): the system's is in errno.
    if (number != 0)
        return fail(number, systemErrorText(number));
    return fail(m_file->error() != QFileDevice::NoError ? m_file->error() : QFileDevice::WriteError,
                m_file->errorString());
}

bool WholeFileWriter::open()
{
    if (m_file)
        return true;
    m_file = std::make_unique<QSaveFile>(m_path);
    errno = 0;
    if (!m_file->open(QIODevice::WriteOnly))
        return failOnSystem(errno);
    return true;
}

bool WholeFileWriter::write(const QByteArray &bytes)
{
    if (m_failed || m_ended || !open())
        return false;
    errno = 0;
    if (m_file->write(bytes) != bytes.size())
        return failOnSystem(errno);
    return true;
}

bool WholeFileWriter::commit()
{
    // After cancel() or a commit there is nothing of this writer's to put in
    // place: opening again would replace the target with an empty file.
    if (m_ended && !m_failed)
        return fail(QFileDevice::AbortError, QStringLiteral("書き込みは取り消されています"));
    if (m_failed || !open())
        return false;
    if (injector() && injector()(m_path))
        return fail(QFileDevice::WriteError, QStringLiteral("書き込みに失敗しました（試験）"));
    QString why;
    int number = 0;
    if (!commitWhole(*m_file, &why, &number))
        return number != 0 ? fail(number, why)
                           : fail(m_file->error() != QFileDevice::NoError ? m_file->error() : QFileDevice::WriteError,
                                  why);
    m_file.reset();
    m_ended = true;
    return true;
}

void WholeFileWriter::cancel()
{
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
    m_ended = true;
}

} // namespace exchange
