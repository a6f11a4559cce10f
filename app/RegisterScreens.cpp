#include "app/RegisterScreens.h"

#include "app/BackupScreens.h"
#include "app/FormKakusyu.h"
#include "app/FormMenu.h"

#include "exchange/ExchangeScreens.h"
#include "masters/BumonScreens.h"
#include "masters/RegisterFoodList.h"
#include "masters/SmallMasterScreens.h"
#include "masters/SyokuhinScreens.h"
#include "menu/FormKondate.h"
#include "platform/Screens.h"
#include "standards/StandardsScreens.h"
#include "printing/CardPrintScreens.h"
#include "printing/MenuPrintScreens.h"
#include "printing/RegisterPrinting.h"
#include "reports/ReportScreens.h"

// Each folder registers its screens here, by the screen's class name.
void RegisterScreens()
{
    // app: the two menus
    registerScreen(screens::FormMenu, [](const QVariantList &) { FormMenu::Show(); });
    registerScreen(screens::FormKakusyu, [](const QVariantList &) { FormKakusyu::Show(); });
    registerBackupScreens();
    registerBumonScreens();
    registerMastersFoodList();
    registerSmallMasterScreens();
    registerSyokuhinScreens();
    registerReportScreens();
    registerStandardsScreens();
    registerMenuScreens();
    registerCardPrintScreens();
    registerMenuPrintScreens();
    registerExchangeScreens();
    registerPrintingScreens();
}
