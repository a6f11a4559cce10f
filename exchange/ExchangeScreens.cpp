#include "exchange/ExchangeScreens.h"

#include "exchange/FormKondateOut.h"
#include "platform/ScreenNames.h"
#include "platform/Screens.h"

void registerExchangeScreens()
{
    registerScreen(screens::FormKondateOut, [](const QVariantList &) { FormKondateOut::Show(); });
}
