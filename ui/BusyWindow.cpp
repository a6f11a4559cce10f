/*
 * Keeps one shared busy window, reached through a function-local QPointer that clears itself when
 * the window is deleted, and two static lists: the widgets registered for blocking and those this
 * window itself disabled. showBusy places the window once (as a child screen, then centred),
 * raises it and disables each registered widget still enabled; showEvent does the same. hideEvent,
 * unload and the destructor enable again only the widgets on the disabled-by-us list.
 * BusyWindowAside hides a visible window while it lives and calls showBusy again at its end if the
 * window is still loaded.
 */
#include "ui/FormBuilder.h"
#include "ui/BusyWindow.h"

#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>

namespace {
// Being a QPointer, this becomes null as soon as the window is deleted, so instance() then builds
// a fresh one with the design texts.
QPointer<formAbout> &current()
{
    static QPointer<formAbout> f;
    return f;
}
QList<QPointer<QWidget>> &registered()
{
    static QList<QPointer<QWidget>> r;
    return r;
}
// Holds only widgets that were enabled when blocked, so a widget something else had disabled stays
// disabled on release.
QList<QPointer<QWidget>> &disabledByUs()
{
    static QList<QPointer<QWidget>> d;
    return d;
}

// A label that breaks lines at CR, LF and at the pairs CR LF and LF CR, as
// the messages of the callers are written; text() keeps what was set.
class MessageLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QString raw = text();
        QString shown;
        shown.reserve(raw.size());
        for (int i = 0; i < raw.size(); ++i) {
            const QChar c = raw[i];
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // A CR followed by LF, or an LF followed by CR, is one break: "a\n\r\n\rb" gives
                // "a\n\nb", one empty line between the texts.
                const QChar pair = c == QLatin1Char('\r') ? QLatin1Char('\n') : QLatin1Char('\r');
                if (i + 1 < raw.size() && raw[i + 1] == pair)
                    ++i;
                shown += QLatin1Char('\n');
            } else {
                shown += c;
            }
        }
        QPainter p(this);
        // The text is drawn here rather than by QLabel, so the colour must follow the enabled
        // state from the palette by hand.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        p.drawText(contentsRect(), int(alignment()) | Qt::TextWordWrap, shown);
    }
};

// An hourglass drawn for the window's corner, once: the window is made
// anew for each long work.
QImage drawnHourglass()
{
    QImage pm(32, 32, QImage::Format_ARGB32_Premultiplied);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
    p.drawLine(7, 3, 25, 3);
    p.drawLine(7, 29, 25, 29);
    QPolygonF glass;
    glass << QPointF(9, 4) << QPointF(23, 4) << QPointF(17, 16) << QPointF(23, 28)
          << QPointF(9, 28) << QPointF(15, 16);
    p.setBrush(QColor(0xE0, 0xF0, 0xFF));
    p.setPen(QPen(QColor(0x30, 0x50, 0x90), 1.5));
    p.drawPolygon(glass);
    QPolygonF sand;
    sand << QPointF(11, 27) << QPointF(21, 27) << QPointF(16, 20);
    p.setBrush(QColor(0xD8, 0xA0, 0x30));
    p.setPen(Qt::NoPen);
    p.drawPolygon(sand);
    p.drawRect(QRectF(15.3, 15, 1.4, 6));
    p.end();
    return pm;
}

QPixmap hourglassPicture()
{
    // Drawn once per process; each call only converts the kept image to a pixmap.
    static const QImage drawn = drawnHourglass();
    return QPixmap::fromImage(drawn);
}
} // namespace

formAbout::formAbout()
{
    setObjectName(QStringLiteral("formAbout"));
    setWindowTitle(QStringLiteral("メッセージ"));
    setFixedSize(form::size(5730, 2205));
    // Painted whole, so that the bar's moves repaint the window alone and
    // not the screens beneath it.
    setAutoFillBackground(true);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setGeometry(form::rect({240, 240, 480, 480}));
    picIcon->setPixmap(hourglassPicture());
    setWindowIcon(QIcon(hourglassPicture()));

    LabelMsg = new MessageLabel(this);
    LabelMsg->setObjectName(QStringLiteral("LabelMsg"));
    LabelMsg->setGeometry(form::rect({960, 192, 4428, 684}));
    LabelMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelMsg->setWordWrap(true);

    LabelMsg2 = new MessageLabel(this);
    LabelMsg2->setObjectName(QStringLiteral("LabelMsg2"));
    LabelMsg2->setGeometry(form::rect({192, 960, 5196, 396}));
    LabelMsg2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(form::rect({288, 1344, 5004, 204}));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    QFont small = font();
    small.setPointSizeF(7.5);
    Label1 = new QLabel(QStringLiteral("0"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(form::rect({192, 1632, 204, 204}));
    Label1->setFont(small);
    Label2 = new QLabel(QStringLiteral("100(%)"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Wider to the left than designed, as the text needs in our font; its
    // right edge stays where it was designed.
    Label2->setGeometry(form::rect({4908, 1632, 768, 204}));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setFont(small);

    // The separator: a grey line over a white one.
    auto *grey = new QFrame(this);
    // The window's size is fixed above, so width() here is already final and the lines span it.
    grey->setGeometry(0, form::px(1917), width(), 1);
    grey->setStyleSheet(QStringLiteral("background-color: #808080;"));
    auto *white = new QFrame(this);
    white->setGeometry(0, form::px(1917) + 1, width(), 1);
    white->setStyleSheet(QStringLiteral("background-color: #ffffff;"));
}

formAbout::~formAbout()
{
    releaseRegistered();
}

formAbout *formAbout::instance()
{
    if (!current())
        current() = new formAbout;
    return current();
}

bool formAbout::isLoaded()
{
    return !current().isNull();
}

void formAbout::unload()
{
    formAbout *f = current();
    if (!f)
        return;
    // Cleared before deletion so that isLoaded() turns false at once and a BusyWindowAside ending
    // later does not show this window again.
    current() = nullptr;
    f->releaseRegistered();
    // Inside the main window the form sits in a QMdiSubWindow, which is hidden and deleted with
    // the form inside it.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(f->parentWidget())) {
        sub->hide();
        sub->deleteLater();
    } else {
        f->hide();
        f->deleteLater();
    }
}

void formAbout::setProgress(int percent)
{
    constexpr qint64 kFrameMs = 16;
    // Skips an unchanged value, or a move less than 16 ms after the last one. With moves at 0 ms
    // and 10 ms, the second is dropped and shows only once a later call passes. Before the first
    // move the timer is invalid, so the first move always passes.
    if (percent == ProgressBar1->value() || (m_barMoved.isValid() && m_barMoved.elapsed() < kFrameMs))
        return;
    ProgressBar1->setValue(percent);
    m_barMoved.start();
}

void formAbout::showBusy()
{
    // The first call places the window; later calls only show it again where it was.
    if (!m_placed) {
        m_placed = true;
        // The sub-window has a title but no close box: only the caller
        // unloads the window.
        showChildScreen(this);
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            // Changing the flags hides the sub-window, hence the show() that follows.
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
            sub->show();
        }
        CenterForm(this);
    } else if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        sub->show();
    } else {
        show();
    }
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->raise();
    else
        raise();
    // showEvent blocks too; running twice adds nothing, as the widgets already blocked are no
    // longer enabled.
    blockRegistered();
}

void formAbout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    blockRegistered();
}

void formAbout::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    releaseRegistered();
}

void formAbout::blockRegistered()
{
    for (const QPointer<QWidget> &w : registered()) {
        if (w && w->isEnabled()) {
            w->setEnabled(false);
            disabledByUs() << w;
        }
    }
}

void formAbout::releaseRegistered()
{
    // The list is emptied before widgets are enabled, so a second release (hideEvent, then the
    // destructor) finds nothing to do.
    const auto list = std::exchange(disabledByUs(), {});
    for (const QPointer<QWidget> &w : list) {
        if (w)
            w->setEnabled(true);
    }
}

void KeisanMsgShow()
{
    formAbout *f = formAbout::instance();
    f->LabelMsg->setText(QStringLiteral("ただいま計算中です．．．") + QStringLiteral("\n\r\n\r"));
    f->LabelMsg->setText(f->LabelMsg->text() + QStringLiteral("しばらくお待ちください．"));
    f->showBusy();
    // Lets the window paint before the caller's work holds the thread.
    QApplication::processEvents();
}

void blockInputWhileBusy(QWidget *widget)
{
    // Entries whose widget was deleted are dropped, and a widget is registered once at most.
    registered().removeAll(nullptr);
    if (widget && !registered().contains(widget))
        registered() << widget;
}

QPixmap busyPicture()
{
    return hourglassPicture();
}

BusyWindowAside::BusyWindowAside()
{
    formAbout *f = current();
    // Only a shown window is hidden; m_hidden records it so the destructor shows again just what
    // it hid.
    if (!f || !f->isVisible())
        return;
    m_hidden = true;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(f->parentWidget()))
        sub->hide();
    else
        f->hide();
}

BusyWindowAside::~BusyWindowAside()
{
    // A window unloaded meanwhile stays gone. showBusy blocks the registered widgets again, since
    // the hide released them.
    if (m_hidden && current())
        current()->showBusy();
}
