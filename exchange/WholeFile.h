#pragma once
// Whole-file writes of the exports: the bytes go to a temporary file beside
// the target, which replaces an old file only when every byte was written
// (QSaveFile). A failed write leaves an old file as it was.
//
// writeWholeFile() writes bytes held in memory; WholeFileWriter writes a
// file piece by piece as an export produces it, so that a large export never
// holds the whole file:
//
//   exchange::WholeFileWriter file(path);
//   for (...) if (!file.write(piece)) break;   // nothing is made before the first write
//   if (!file.failed() && wanted) file.commit(); else file.cancel();

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QSaveFile;

namespace exchange {

// Why a write failed: the system's error number (errno) and its text
// (systemErrorText) when the system gave one, as a full disk does; else the
// device's (QFileDevice::FileError and its text).
struct FileWriteError {
    int number = 0;
    QString description;
};

bool writeWholeFile(const QString &path, const QByteArray &bytes, FileWriteError *error = nullptr);

class WholeFileWriter {
public:
    explicit WholeFileWriter(const QString &path);
    // Without commit() the temporary file is removed and an old file stays.
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter &) = delete;
    WholeFileWriter &operator=(const WholeFileWriter &) = delete;

    // Appends bytes, making the temporary file at the first call; false
    // after a failure (error() tells it; later writes do nothing).
    bool write(const QByteArray &bytes);
    // Puts the written file in place of the target (an empty file when
    // nothing was written); false and error() on a failure, the target then
    // as it was.
    bool commit();
    // Drops what was written; the target stays as it was. The writer is
    // done: a later write() or commit() fails and changes nothing.
    void cancel();
    bool failed() const { return m_failed; }
    const FileWriteError &error() const { return m_error; }
    const QString &path() const { return m_path; }

private:
    bool open();
    bool fail(int number, const QString &description);
    // fail() with the system's error number (0: none) or else the device's.
    bool failOnSystem(int number);

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    bool m_failed = false;
    bool m_ended = false; // cancelled or committed
    FileWriteError m_error;
};

// Test seam: when set and it returns true for a path, the write fails after
// the temporary file was written, as a full disk would make it fail.
using WriteFailureInjector = std::function<bool(const QString &path)>;
void setWriteFailureInjector(WriteFailureInjector injector);

} // namespace exchange
