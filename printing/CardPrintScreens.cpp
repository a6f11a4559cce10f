#include "printing/CardPrintScreens.h"

#include "platform/Screens.h"
#include "printing/FormSyokuhinPrint.h"
#include "printing/Rep_Recipe.h"

void registerCardPrintScreens()
{
    registerScreen(QStringLiteral("FormSyokuhinPrint"), [](const QVariantList &) { FormSyokuhinPrint::Show(); });
    registerScreen(QStringLiteral("Rep_Recipe"), [](const QVariantList &args) {
        Rep_Recipe::MeShow(args.value(0).value<qint32>());
    });
}
