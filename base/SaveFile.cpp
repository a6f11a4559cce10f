#include "base/SaveFile.h"

#include <QSaveFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <unistd.h>

bool commitWhole(QSaveFile &file, QString *why, int *number)
{
    if (number)
        *number = 0;
    auto fail = [&](int system, const QString &reason) {
        file.cancelWriting(); // the temporary file goes with the object
        if (why)
            *why = reason;
        if (number)
            *number = system;
        return false;
    };
    errno = 0;
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        // A failed flush leaves the device without a reason of its own: the
        // system's is in errno.
        const int system = errno;
        return fail(system, system != 0 ? systemErrorText(system) : file.errorString());
    }
    if (::fsync(file.handle()) != 0) {
        const int system = errno;
        return fail(system, systemErrorText(system));
    }
    if (!file.commit()) {
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}

QString systemErrorText(int number)
{
    char buffer[256];
    return QString::fromLocal8Bit(::strerror_r(number, buffer, sizeof buffer));
}

QString systemErrorNumberAndText(int number)
{
    return QString::number(number) + QLatin1Char(' ') + systemErrorText(number);
}
