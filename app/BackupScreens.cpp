#include "app/BackupScreens.h"

#include "app/FormBackUp.h"
#include "app/FormMent1.h"
#include "platform/Screens.h"

void registerBackupScreens()
{
    registerScreen(QStringLiteral("FormBackUp"), [](const QVariantList &args) {
        FormBackUp::FormBackUpShow(!args.isEmpty() && args.first().toBool());
    });
    registerScreen(QStringLiteral("FormMent1"), [](const QVariantList &) {
        auto *form = new FormMent1;
        form->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(form, &QDialog::finished, [] { openScreen(QStringLiteral("FormKakusyu")); });
        form->open();
    });
}
