#include "app/MDIFormTop.h"

#include "app/FormMenu.h"
#include "app/TableFixups.h"
#include "app/TitlePictures.h"

#include "report/PrinterControl.h"
#include "ui/FormBuilder.h"
#include "ui/LongWork.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {
QPointer<MDIFormTop> &theWindow()
{
    static QPointer<MDIFormTop> w;
    return w;
}

// Sizes of the strip's labels (twips of the design, in pixels).
constexpr int kLabelTop = form::px(60);
constexpr int kLabelHeight = form::px(330);
constexpr int kLabelWidth = form::px(1068);
constexpr int kYoteiTitleWidth = form::px(972);
constexpr int kStripHeight = kLabelTop * 2 + kLabelHeight + 2;

QLabel *statusLabel(QWidget *parent, const QString &name, const QString &text, quint32 bgr, int width)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, colorFromBgr(bgr));
    pal.setColor(QPalette::WindowText, colorFromBgr(0xFFFFFF));
    l->setPalette(pal);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->resize(width, kLabelHeight);
    l->move(0, kLabelTop);
    return l;
}

// The windows the program's end closes, in the order it closes them: a
// modal one first (a box, a dialog over a screen), then the other windows
// of their own, then the main window's screens from the one in front back.
QList<QPointer<QWidget>> openWindows(const QWidget *main, const QMdiArea *area)
{
    QList<QPointer<QWidget>> out;
    auto add = [&out](QWidget *w) {
        if (!out.contains(QPointer<QWidget>(w)))
            out << w;
    };
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != main)
        add(modal);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w != main && w->isVisible() && (type == Qt::Window || type == Qt::Dialog))
            add(w);
    }
    const QList<QMdiSubWindow *> subs = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = subs.crbegin(); it != subs.crend(); ++it)
        if ((*it)->isVisible())
            add(*it);
    return out;
}

// The boxes and dialogs waiting for an answer, closed through their own
// close (a box as its Esc answers it); one that refuses is rejected.
void closeModalWindows(const QWidget *main)
{
    for (int i = 0; i < 16; ++i) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == main)
            return;
        if (modal->close())
            continue;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->hide();
    }
}

// The boxes waiting for an answer above long work, answered as their Esc
// answers them and written to the standard error, as the boxes after them
// are (endUnattended); the work's own dialog stays.
void closeWaitingBoxes()
{
    for (int i = 0; i < 16; ++i) {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        QString text = box->text();
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QTextStream(stderr) << "ZenbakoMain: at the end, answered as its Esc answers it: " << box->windowTitle()
                            << ": " << text << Qt::endl;
        if (!box->close())
            box->reject();
    }
}
} // namespace

MDIFormTop::MDIFormTop()
{
    theWindow() = this;
    setObjectName(QStringLiteral("MDIFormTop"));
    setWindowTitle(QStringLiteral("Menudex（５訂対応版）"));
    setWindowIcon(programIcon());

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PictureTitle = new QWidget(central);
    PictureTitle->setObjectName(QStringLiteral("PictureTitle"));
    PictureTitle->setFixedHeight(kStripHeight);
    PictureTitle->setAutoFillBackground(true);
    QPalette stripPal = PictureTitle->palette();
    stripPal.setColor(QPalette::Window, QColor(0xE4, 0xE2, 0xDA));
    PictureTitle->setPalette(stripPal);
    PictureTitle->installEventFilter(this);

    LabelYotei[0] = statusLabel(PictureTitle, QStringLiteral("LabelYotei(0)"), QStringLiteral("予定献立"),
                                0x808000, kYoteiTitleWidth);
    LabelYotei[1] = statusLabel(PictureTitle, QStringLiteral("LabelYotei(1)"), {}, 0x808000, kLabelWidth);
    LabelHoryu[0] = statusLabel(PictureTitle, QStringLiteral("LabelHoryu(0)"), QStringLiteral("保留献立"),
                                0x800000, kLabelWidth);
    LabelHoryu[1] = statusLabel(PictureTitle, QStringLiteral("LabelHoryu(1)"), {}, 0x800000, kLabelWidth);
    LabelJissi[0] = statusLabel(PictureTitle, QStringLiteral("LabelJissi(0)"), QStringLiteral("実施献立"),
                                0x800080, kLabelWidth);
    LabelJissi[1] = statusLabel(PictureTitle, QStringLiteral("LabelJissi(1)"), {}, 0x800080, kLabelWidth);

    m_area = new QMdiArea(central);
    m_area->setObjectName(QStringLiteral("MDIClient"));
    m_area->setBackground(QColor(0x80, 0x80, 0x80));
    layout->addWidget(PictureTitle);
    layout->addWidget(m_area, 1);
    setCentralWidget(central);
    setMainMdiArea(m_area);

    TimerEvents = new QTimer(this);
    TimerEvents->setObjectName(QStringLiteral("TimerEvents"));
    TimerEvents->setInterval(0);

    setStatusLineView([this](const StatusLineTexts &t) { showStatus(t); });
    layoutStatus();
}

MDIFormTop::~MDIFormTop()
{
    setStatusLineView({});
    if (mainMdiArea() == m_area)
        setMainMdiArea(nullptr);
}

MDIFormTop *MDIFormTop::instance()
{
    return theWindow();
}

void MDIFormTop::MDIForm_Load()
{
    OpenCurrentPrinter();
    CheckPHattyu();
}

void MDIFormTop::MDIForm_Activate()
{
    // While the menu editor is open the strip is left as it is.
    if (isScreenLoaded(screens::FormKondate))
        return;
    ShowSyoriTuki();
}

bool MDIFormTop::closeWindows()
{
    QList<QPointer<QWidget>> passed; // refused while no one answers
    // A window that closes may have opened another: each round closes what
    // is open then.
    for (int round = 0; round < 8; ++round) {
        QList<QPointer<QWidget>> open = openWindows(this, m_area);
        open.removeIf([&passed](const QPointer<QWidget> &w) { return passed.contains(w); });
        if (open.isEmpty())
            break;
        for (const QPointer<QWidget> &w : open) {
            // One closed along with another is gone or hidden already.
            if (!w || !w->isVisible() || w->close())
                continue;
            auto *sub = qobject_cast<QMdiSubWindow *>(w.data());
            QWidget *screen = sub && sub->widget() ? sub->widget() : w.data();
            if (!m_unattended) {
                bringScreenBack(screen);
                return false;
            }
            QTextStream(stderr) << "ZenbakoMain: at the end, not stored: what 「" << screen->windowTitle()
                                << "」 refused to store" << Qt::endl;
            passed << w;
        }
    }
    // A window still open after the rounds (one that opens another as it
    // closes) was not closed either.
    return passed.isEmpty() && openWindows(this, m_area).isEmpty();
}

void MDIFormTop::waitForWork()
{
    if (!m_endWaits) {
        m_endWaits = true;
        QTextStream(stderr) << "ZenbakoMain: the end waits until the work under way is over: 「"
                            << LongWork::current() << "」" << Qt::endl;
    }
    LongWork::afterWork(this, [this] {
        m_endWaits = false;
        close();
    });
}

void MDIFormTop::closeEvent(QCloseEvent *event)
{
    if (LongWork::running()) {
        // Its handler is on the stack under the events it lets run: the
        // close waits for its end.
        event->ignore();
        waitForWork();
        return;
    }
    m_closing = true;
    setProgramEnding(true);
    const bool closed = closeWindows();
    m_closing = false;
    if (!closed && !m_unattended) {
        setProgramEnding(false);
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (FormMenu::programEnd())
        FormMenu::programEnd()();
}

void MDIFormTop::endUnattended()
{
    if (m_unattended)
        return;
    m_unattended = true;
    // No one answers a box now: it goes to the standard error and gets the
    // answer that changes nothing, so no box holds the end up.
    setMessageHook([](const MessageRequest &r) {
        QString text = r.text;
        text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        QTextStream(stderr) << "ZenbakoMain: at the end, not shown: " << r.title << ": " << text << Qt::endl;
        if (r.buttons.testFlag(QMessageBox::Cancel))
            return QMessageBox::Cancel;
        if (r.buttons.testFlag(QMessageBox::No))
            return QMessageBox::No;
        return QMessageBox::Ok;
    });
    if (m_closing) {
        // The close under way waits on a box: it is answered as its Esc
        // would answer it, and the close goes on unattended.
        closeModalWindows(this);
        return;
    }
    if (LongWork::running()) {
        // The work's boxes from now on go to the standard error; one that
        // waits already is answered, and the end follows the work's end.
        closeWaitingBoxes();
        waitForWork();
        return;
    }
    close();
}

void MDIFormTop::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        MDIForm_Activate();
}

bool MDIFormTop::eventFilter(QObject *watched, QEvent *event)
{
    // The strip's width follows the window; keep the quarters where they are.
    if (watched == PictureTitle && event->type() == QEvent::Resize)
        layoutStatus();
    return QMainWindow::eventFilter(watched, event);
}

void MDIFormTop::layoutStatus()
{
    const double q = PictureTitle->width() / 4.0;
    auto place = [](QLabel *title, QLabel *value, int at) {
        title->move(at - title->width(), kLabelTop);
        value->move(at, kLabelTop);
    };
    place(LabelYotei[0], LabelYotei[1], int(q));
    place(LabelHoryu[0], LabelHoryu[1], int(2 * q));
    place(LabelJissi[0], LabelJissi[1], int(std::lround(3 * q)));
}

void MDIFormTop::showStatus(const StatusLineTexts &t)
{
    layoutStatus();
    if (t.plan == StatusLineTexts::Plan::Valid && t.planText)
        LabelYotei[1]->setText(*t.planText);
    auto pair = [](QLabel *const labels[2], const std::optional<QString> &text) {
        if (text) {
            labels[1]->setText(*text);
            labels[0]->setVisible(true);
            labels[1]->setVisible(true);
        } else {
            labels[0]->setVisible(false);
            labels[1]->setVisible(false);
            labels[1]->clear();
        }
    };
    pair(LabelHoryu, t.horyuText);
    pair(LabelJissi, t.jissiText);
}
