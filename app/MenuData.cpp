/*
 * Small data queries and texts for the main menu.
 */
#include "app/MenuData.h"

QString kondateModeState(qint16 mode)
{
    return mode == 2 ? QStringLiteral("実施") : QStringLiteral("予定");
}

bool HasHoryuOrJissi(bool *found, DbError *err)
{
    DbError e;
    const QVariant v = db::scalar(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM 給食 WHERE ((区 = ?) OR (区 = ?)));"),
        {QStringLiteral("保留"), QStringLiteral("実施")}, &e);
    // On a failed query *found is left untouched and false is returned, with the error copied when
    // err is given.
    if (e.isError()) {
        if (err)
            *err = e;
        return false;
    }
    *found = v.toInt() != 0;
    return true;
}

QStringList barcodeArguments(const QString &barcodeDatabase)
{
    return {barcodeDatabase, QStringLiteral("/cmd"), barcodeDatabase, db::filePath()};
}
