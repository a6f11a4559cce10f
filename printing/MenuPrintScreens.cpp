#include "printing/MenuPrintScreens.h"

#include "platform/ScreenNames.h"
#include "platform/Screens.h"
#include "printing/FormKondatePrint.h"

void registerMenuPrintScreens()
{
    registerScreen(screens::FormKondatePrint, [](const QVariantList &) { FormKondatePrint::Show(); });
}
