#include "exchange/WholeFile.h"

#include <QSaveFile>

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
    QSaveFile file(path);
    auto failed = [&](int number, const QString &text) {
        file.cancelWriting();
        if (error)
            *error = {number, text};
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.error(), file.errorString());
    if (file.write(bytes) != bytes.size())
        return failed(file.error(), file.errorString());
    if (injector() && injector()(path))
        return failed(QFileDevice::WriteError, QStringLiteral("書き込みに失敗しました（試験）"));
    if (!file.commit())
        return failed(file.error(), file.errorString());
    return true;
}

} // namespace exchange
