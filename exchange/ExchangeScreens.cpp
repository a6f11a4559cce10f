#include "exchange/ExchangeScreens.h"

#include "exchange/FormKondateOut.h"
#include "platform/Screens.h"

void registerExchangeScreens()
{
    registerScreen(QStringLiteral("FormKondateOut"), [](const QVariantList &) { FormKondateOut::Show(); });
}
