#pragma once
// Whole-file writes of the exports: the bytes go to a temporary file beside
// the target, which replaces an old file only when every byte was written
// (QSaveFile). A failed write leaves an old file as it was.

#include <QByteArray>
#include <QString>

#include <functional>

namespace exchange {

struct FileWriteError {
    int number = 0;        // QFileDevice::FileError
    QString description;
};

bool writeWholeFile(const QString &path, const QByteArray &bytes, FileWriteError *error = nullptr);

// Test seam: when set and it returns true for a path, the write fails after
// the temporary file was written, as a full disk would make it fail.
using WriteFailureInjector = std::function<bool(const QString &path)>;
void setWriteFailureInjector(WriteFailureInjector injector);

} // namespace exchange
