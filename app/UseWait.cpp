/*
 * Shows a modal waiting window with an endless progress bar and a cancel button, and asks a
 * caller-given check on a timer whether the wait is over. The constructor builds the controls and
 * starts the timer. Each timeout runs tryMark, which accepts the dialog once the check returns
 * true, while the cancel button rejects it. wait() runs the dialog with exec and turns Accepted
 * into true.
 */
#include "app/UseWait.h"

#include "ui/BusyWindow.h"
#include "ui/FormBuilder.h"
#include "ui/WinLib.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

UseWait::UseWait(std::function<bool()> tryAgain, QWidget *parent)
    : QDialog(parent), m_tryAgain(std::move(tryAgain))
{
    setObjectName(QStringLiteral("UseWait"));
    setWindowTitle(QStringLiteral("メッセージ"));
    setFixedSize(form::size(5730, 2490));
    setWindowIcon(QIcon(busyPicture()));

    FormBuilder f(this);
    QLabel *icon = f.label(QString(), {240, 240, 480, 480});
    icon->setPixmap(busyPicture());
    QLabel *message = f.label(QStringLiteral("別に起動しているプログラムが、データベースのバックアップか復元などを"
                                             "実行しています．\n終わるまでお待ちください．"),
                              {960, 192, 4428, 684}, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("LabelMsg"));
    message->setWordWrap(true);
    f.label(QStringLiteral("待たずに終了するときは［中　止］をクリックしてください．"), {192, 960, 5196, 396},
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("LabelMsg2"));
    auto *bar = new QProgressBar(this);
    bar->setGeometry(form::rect({288, 1344, 5004, 204}));
    bar->setRange(0, 0); // no end known: the bar moves while the window waits
    bar->setTextVisible(false);
    m_cancel = f.button(QStringLiteral("中　止"), {4092, 1764, 1200, 480}, QStringLiteral("CommandCancel"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_timer = new QTimer(this);
    m_timer->setInterval(kRetryMs);
    connect(m_timer, &QTimer::timeout, this, &UseWait::tryMark);
    // The first check comes one interval after the window opens (kRetryMs, 300 ms), not at once.
    m_timer->start();
    CenterForm(this);
}

void UseWait::tryMark()
{
    // A false result leaves the timer running, so the next timeout checks again.
    if (!m_tryAgain())
        return;
    // Stopped before accepting, so the check is not called again once the wait has ended.
    m_timer->stop();
    accept();
}

bool UseWait::wait(const std::function<bool()> &tryAgain)
{
    UseWait dialog(tryAgain);
    return dialog.exec() == QDialog::Accepted;
}
