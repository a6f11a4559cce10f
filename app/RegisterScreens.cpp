/*
 * Fills the screen registry. Each registerScreen call ties a screen identifier to a function that
 * takes the screen's QVariantList of arguments and shows it. app's two menus and its backup and
 * maintenance screens are registered here; each other folder's registration function is then
 * called in turn.
 */
#include "app/RegisterScreens.h"

#include "app/FormBackUp.h"
#include "app/FormKakusyu.h"
#include "app/FormMent1.h"
#include "app/FormMenu.h"

#include "exchange/ExchangeScreens.h"
#include "masters/RegisterScreens.h"
#include "menu/FormKondate.h"
#include "menu/MenuIndexScreens.h"
#include "printing/CardPrintScreens.h"
#include "printing/MenuPrintScreens.h"
#include "printing/RegisterPrinting.h"
#include "reports/ReportScreens.h"
#include "schedule/MealSchedule.h"
#include "standards/StandardsScreens.h"
#include "ui/Screens.h"

namespace {
void registerBackupScreens()
{
    registerScreen(screens::FormBackUp, [](const QVariantList &args) {
        // The first argument, read as a boolean, with false when it is not given.
        FormBackUp::FormBackUpShow(ScreenArgs(screens::FormBackUp, args).boolean(0, false));
    });
    registerScreen(screens::FormMent1, [](const QVariantList &) {
        auto *form = new FormMent1;
        // The dialog deletes itself when closed, as nothing else keeps the pointer.
        form->setAttribute(Qt::WA_DeleteOnClose);
        // Whatever the dialog's result, FormKakusyu opens when it finishes.
        QObject::connect(form, &QDialog::finished, [] { openScreen(screens::FormKakusyu); });
        // open() shows the dialog window-modal and returns at once, so the registered function
        // does not wait for it.
        form->open();
    });
}
} // namespace

// Each folder registers its screens through its own registration file
// (masters/RegisterScreens.h, ...); app/ registers its own here.
void RegisterScreens()
{
    // app: the two menus
    registerScreen(screens::FormMenu, [](const QVariantList &) { FormMenu::Show(); });
    registerScreen(screens::FormKakusyu, [](const QVariantList &) { FormKakusyu::Show(); });
    registerBackupScreens();
    registerMastersScreens();
    registerReportScreens();
    registerStandardsScreens();
    registerMenuScreens();
    registerMenuIndexScreens();
    registerCardPrintScreens();
    registerMenuPrintScreens();
    registerExchangeScreens();
    registerPrintingScreens();
    registerScheduleProcedures();
}
