#include "platform/Format.h"

// Placeholder until the format function is written.
QString Format(const QVariant &value, const QString &)
{
    return value.toString();
}

QString toFullWidth(const QString &text)
{
    return text;
}
