/*
 * Runs each sheet builder with the busy window's bar as its progress callback, shows the notices
 * the builder hands back and returns whether the table was built. The three order tables share one
 * path through runOrders and differ only in the OrderKind passed on.
 */
#include "printing/SheetProcedures.h"

#include "printing/ChoriHyoBuilder.h"
#include "printing/KondateMeisaiBuilder.h"
#include "printing/OrderBuilders.h"
#include "ui/BusyWindow.h"
#include "ui/NoticeBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace printing {

void showOnBusyBar(int percent)
{
    formAbout::instance()->setProgress(percent);
}

void showOnBusyWindow(int percent, const QString &text)
{
    // Only a window that is already loaded is updated; when it is not, the bar and label are left
    // alone.
    if (formAbout::isLoaded()) {
        formAbout *busy = formAbout::instance();
        if (!text.isEmpty())
            busy->LabelMsg2->setText(text);
        if (percent >= 0)
            busy->setProgress(percent);
    }
    // Runs whether or not the window is loaded, so the caller's long loop still lets the screen
    // repaint.
    QCoreApplication::processEvents();
}

} // namespace printing

namespace {

bool runOrders(OrderKind kind, qint16 mode, qint16 bumonBetu, qint16 syoten)
{
    const OrderOutcome outcome = buildOrders(kind, mode, bumonBetu, syoten, printing::showOnBusyBar);
    showNotices(outcome.notices);
    return outcome.built;
}

} // namespace

bool MakeChoriHyo(qint16 &mode)
{
    const printing::BuildOutcome outcome = buildChoriHyo(mode, printing::showOnBusyBar);
    showNotices(outcome.notices);
    if (!outcome.built)
        return false;
    // Pending events run only after a successful build; a failed build returns at once.
    QCoreApplication::processEvents();
    return true;
}

bool MakeInsatuKondateMeisai(qint16 &mode)
{
    const printing::BuildOutcome outcome = buildKondateMeisai(mode, printing::showOnBusyBar);
    showNotices(outcome.notices);
    return outcome.built;
}

bool MakePHattyu1(qint16 mode, qint16 &bumonBetu, qint16 &syoten)
{
    return runOrders(OrderKind::PHattyu1, mode, bumonBetu, syoten);
}

bool MakePHattyu2(qint16 mode, qint16 &bumonBetu, qint16 &syoten)
{
    return runOrders(OrderKind::PHattyu2, mode, bumonBetu, syoten);
}

bool MakeHattyu(qint16 mode, qint16 &bumonBetu, qint16 &syoten)
{
    return runOrders(OrderKind::Hattyu, mode, bumonBetu, syoten);
}
