/*
 * Registers four screens by name with factories that open them. Every factory ignores its argument
 * list except FormKondateInput's, which reads the first argument as a 16-bit integer through
 * ScreenArgs and passes it to Show.
 */
#include "exchange/ExchangeScreens.h"

#include "exchange/FormKondateInput.h"
#include "exchange/FormKondateOut.h"
#include "exchange/FormSyokuhinRead.h"
#include "exchange/FormSyokuhinWrite.h"
#include "ui/ScreenArgs.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

void registerExchangeScreens()
{
    registerScreen(screens::FormKondateInput, [](const QVariantList &list) {
        FormKondateInput::Show(ScreenArgs(screens::FormKondateInput, list).int16(0));
    });
    registerScreen(screens::FormKondateOut, [](const QVariantList &) { FormKondateOut::Show(); });
    registerScreen(screens::FormSyokuhinWrite, [](const QVariantList &) { FormSyokuhinWrite::Show(); });
    registerScreen(screens::FormSyokuhinRead, [](const QVariantList &) { FormSyokuhinRead::Show(); });
}
