/*
 * Registers the print screens and the tasting-record procedure by name. Each lambda reads its
 * arguments from the QVariantList by position and passes them on. The MakeKensyokubo procedure
 * returns true only when the build succeeds. On no meals or a database error it shows the notice
 * itself and returns false, so the caller needs only the boolean.
 */
#include "printing/MenuPrintScreens.h"

#include "printing/FormKondatePrint.h"
#include "printing/KensyokuboBuilder.h"
#include "printing/Rep_Kensyokubo.h"
#include "ui/BusyWindow.h"
#include "ui/NoticeBox.h"
#include "ui/ScreenArgs.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QCoreApplication>
#include <QProgressBar>

void registerMenuPrintScreens()
{
    registerScreen(screens::FormKondatePrint, [](const QVariantList &list) {
        FormKondatePrint::Show(ScreenArgs(screens::FormKondatePrint, list).int16(0));
    });
    // The tasting-record builder; it shows its own message when it returns false.
    registerProcedure(procs::MakeKensyokubo, [](const QVariantList &a) {
        // Argument 5 is read once because both the builder and the not-found notice need the same
        // mode. Arguments 0 to 4 go to the builder in their list order.
        const qint16 mode = qint16(a.value(5).toInt());
        DbError err;
        // The caller shows the busy window around the call.
        auto progress = [](int percent) {
            if (!formAbout::isLoaded())
                return;
            formAbout::instance()->setProgress(qBound(0, percent, 100));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        const menuprint::BuildResult r = kensyokubo::MakeKensyokubo(qint16(a.value(0).toInt()), qint16(a.value(1).toInt()),
                                             a.value(2).toDate(), a.value(3).toDate(), qint16(a.value(4).toInt()),
                                             mode, progress, &err);
        // Every outcome other than Ok falls through to the false return, after its notice has been
        // shown.
        switch (r) {
        case menuprint::BuildResult::Ok:
            return QVariant(true);
        case menuprint::BuildResult::NoMeals:
            showNotice(menuprint::kondateNotFoundNotice(mode));
            break;
        case menuprint::BuildResult::Error:
            showDbError(QStringLiteral("検食簿の作成中にエラーが発生しました。"), err, QStringLiteral("印刷エラー"));
            break;
        }
        return QVariant(false);
    });
    registerScreen(screens::Rep_Kensyokubo1, [](const QVariantList &a) {
        Rep_Kensyokubo1::MeShow(qint16(a.value(0).toInt()), a.value(1).toStringList(), a.value(2).toStringList(),
                                a.value(3).toStringList());
    });
    registerScreen(screens::Rep_Kensyokubo2, [](const QVariantList &a) {
        Rep_Kensyokubo2::MeShow(qint16(a.value(0).toInt()), qint16(a.value(1).toInt()), a.value(2).toStringList(),
                                a.value(3).toStringList(), a.value(4).toStringList());
    });
}
