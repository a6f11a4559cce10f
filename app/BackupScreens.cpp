/*
 * Registers FormBackUp, whose first argument (false when absent) goes to FormBackUpShow, and
 * FormMent1, a dialog deleted on close that opens FormKakusyu once it finishes.
 */
#include "app/BackupScreens.h"

#include "app/FormBackUp.h"
#include "app/FormMent1.h"
#include "platform/Screens.h"

void registerBackupScreens()
{
    registerScreen(screens::FormBackUp, [](const QVariantList &args) {
        FormBackUp::FormBackUpShow(ScreenArgs(screens::FormBackUp, args).boolean(0, false));
    });
    registerScreen(screens::FormMent1, [](const QVariantList &) {
        auto *form = new FormMent1;
        form->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(form, &QDialog::finished, [] { openScreen(screens::FormKakusyu); });
        form->open();
    });
}
