#include "masters/SyokuhinScreens.h"

#include "masters/FormSyokuhin.h"
#include "masters/FormSyokuhinListMove.h"
#include "masters/Rep_Syokuhin.h"
#include "masters/Rep_Syokuhin2.h"
#include "platform/Screens.h"

namespace {

QList<qint32> codesOf(const QVariant &v)
{
    if (v.canConvert<QList<qint32>>() && v.metaType() == QMetaType::fromType<QList<qint32>>())
        return v.value<QList<qint32>>();
    QList<qint32> codes;
    for (const QVariant &c : v.toList())
        codes << c.toInt();
    return codes;
}

} // namespace

void registerSyokuhinScreens()
{
    registerScreen(QStringLiteral("FormSyokuhin"), [](const QVariantList &args) {
        FormSyokuhin::SetParameter(args.value(0).toInt());
    });
    registerScreen(QStringLiteral("FormSyokuhinListMove"), [](const QVariantList &args) {
        FormSyokuhinListMove::SetParameter(codesOf(args.value(0)), args.value(1).toString());
    });
    registerScreen(QStringLiteral("Rep_Syokuhin"), [](const QVariantList &) {
        Rep_Syokuhin::MeShow(Rep_Syokuhin::sourceFromFoodList());
    });
    registerScreen(QStringLiteral("Rep_Syokuhin2"), [](const QVariantList &args) {
        Rep_Syokuhin2::MeShow(static_cast<qint16>(args.value(0).toInt()), static_cast<qint16>(args.value(1).toInt()));
    });
}
