/*
 * Reads a screen's QVariantList arguments by position with exact type checks. Missing means out of
 * range or an invalid QVariant. Each typed getter goes through need and fail, which throw
 * ScreenArgumentError naming the screen and position. Fallback overloads apply only when an
 * argument is absent.
 */
#include "ui/ScreenArgs.h"

#include <QWidget>

#include <limits>

namespace {
// Only true integer types count; a numeric string or a double is refused.
bool isIntegerType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}
} // namespace

ScreenArgs::ScreenArgs(const QString &name, const QVariantList &args)
    : m_name(name)
    , m_args(args)
{
}

bool ScreenArgs::has(int i) const
{
    return i >= 0 && i < m_args.size() && m_args.at(i).isValid();
}

bool ScreenArgs::isInteger(int i) const
{
    return has(i) && isIntegerType(m_args.at(i));
}

bool ScreenArgs::isText(int i) const
{
    return has(i) && m_args.at(i).typeId() == QMetaType::QString;
}

bool ScreenArgs::isWidget(int i) const
{
    // The stored type must be exactly QWidget *, so a pointer held as another type is refused; a
    // null QWidget * still counts as present.
    return has(i) && m_args.at(i).metaType() == QMetaType::fromType<QWidget *>();
}

void ScreenArgs::fail(int i, const char *expected) const
{
    // An absent or invalid argument is reported as got "nothing".
    const QString got = has(i) ? QString::fromLatin1(m_args.at(i).typeName()) : QStringLiteral("nothing");
    throw ScreenArgumentError(QStringLiteral("%1: argument %2 must be %3, got %4")
                                  .arg(m_name)
                                  .arg(i)
                                  .arg(QString::fromLatin1(expected), got)
                                  .toStdString());
}

const QVariant &ScreenArgs::need(int i, const char *expected) const
{
    // fail always throws, so a reference is returned only for a present argument.
    if (!has(i))
        fail(i, expected);
    return m_args.at(i);
}

qint64 ScreenArgs::integer(int i, qint64 min, qint64 max, const char *expected) const
{
    const QVariant &v = need(i, expected);
    if (!isIntegerType(v))
        fail(i, expected);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    // For example, a UInt 70000 read by int16 exceeds 32767 and throws. The extra test refuses an
    // unsigned 64-bit value above the largest qint64, whatever toLongLong made of it.
    if (!ok || n < min || n > max
        || (v.typeId() == QMetaType::ULongLong && v.toULongLong() > quint64(std::numeric_limits<qint64>::max())))
        throw ScreenArgumentError(QStringLiteral("%1: argument %2 (%3) is out of the range of %4")
                                      .arg(m_name)
                                      .arg(i)
                                      .arg(v.toString(), QString::fromLatin1(expected))
                                      .toStdString());
    return n;
}

qint16 ScreenArgs::int16(int i) const
{
    // The cast cannot narrow wrongly, since integer has already checked the qint16 range.
    return static_cast<qint16>(integer(i, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(),
                                       "a 16-bit integer"));
}

qint16 ScreenArgs::int16(int i, qint16 fallback) const
{
    // The fallback covers only absence; a present argument of the wrong type still throws.
    return has(i) ? int16(i) : fallback;
}

qint32 ScreenArgs::int32(int i) const
{
    return static_cast<qint32>(integer(i, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(),
                                       "a 32-bit integer"));
}

qint32 ScreenArgs::int32(int i, qint32 fallback) const
{
    return has(i) ? int32(i) : fallback;
}

bool ScreenArgs::boolean(int i) const
{
    const QVariant &v = need(i, "a bool");
    if (v.typeId() != QMetaType::Bool)
        fail(i, "a bool");
    return v.toBool();
}

bool ScreenArgs::boolean(int i, bool fallback) const
{
    return has(i) ? boolean(i) : fallback;
}

QString ScreenArgs::text(int i) const
{
    const QVariant &v = need(i, "a text");
    if (v.typeId() != QMetaType::QString)
        fail(i, "a text");
    return v.toString();
}

QString ScreenArgs::text(int i, const QString &fallback) const
{
    return has(i) ? text(i) : fallback;
}

QWidget *ScreenArgs::widget(int i) const
{
    if (!isWidget(i))
        fail(i, "a QWidget *");
    return m_args.at(i).value<QWidget *>();
}

QWidget *ScreenArgs::widget(int i, QWidget *fallback) const
{
    return has(i) ? widget(i) : fallback;
}

QPoint ScreenArgs::point(int i) const
{
    const QVariant &v = need(i, "a QPoint");
    if (v.typeId() != QMetaType::QPoint)
        fail(i, "a QPoint");
    return v.toPoint();
}

QPoint ScreenArgs::point(int i, const QPoint &fallback) const
{
    return has(i) ? point(i) : fallback;
}

QList<qint32> ScreenArgs::int32List(int i) const
{
    const QVariant &v = need(i, "a list of 32-bit integers");
    // A list passed as QList<qint32> is returned as it stands, with no per-element check.
    if (v.metaType() == QMetaType::fromType<QList<qint32>>())
        return v.value<QList<qint32>>();
    if (v.typeId() != QMetaType::QVariantList)
        fail(i, "a list of 32-bit integers");
    QList<qint32> out;
    const QVariantList items = v.toList();
    out.reserve(items.size());
    for (int k = 0; k < items.size(); ++k) {
        // Each element is read as argument k of a list named "<screen> argument <i>", so an error
        // names both positions.
        const ScreenArgs element(QStringLiteral("%1 argument %2").arg(m_name).arg(i), items);
        out << element.int32(k);
    }
    return out;
}
