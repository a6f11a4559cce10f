#include "standards/AgeBoxScreen.h"

#include "ui/CellEditing.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace standards {

AgeBoxScreen::AgeBoxScreen(QWidget *parent) : StandardsScreen(parent) {}

void AgeBoxScreen::buildAgeFrames(const form::Twips &menFrame, const form::Twips &womenFrame)
{
    struct Side {
        const form::Twips *at;
        QString heading;
        quint32 back, headBack;
        QList<QLineEdit *> *boxes;
        QFrame **frame;
        QString name, boxName;
    };
    const Side sides[] = {
        {&menFrame, QStringLiteral("男性の設定"), 0xFFC0C0, 0x800000, &TextOtoko, &Frame1,
         QStringLiteral("Frame1"), QStringLiteral("TextOtoko(%1)")},
        {&womenFrame, QStringLiteral("女性の設定"), 0xC0C0FF, 0x000080, &TextOnna, &Frame2,
         QStringLiteral("Frame2"), QStringLiteral("TextOnna(%1)")},
    };
    for (const Side &side : sides) {
        auto *frame = new QFrame(this);
        frame->setObjectName(side.name);
        frame->setGeometry(side.at->toPixels());
        frame->setFrameShape(QFrame::Box);
        frame->setAutoFillBackground(true);
        QPalette pal = frame->palette();
        pal.setColor(QPalette::Window, bgrColor(side.back));
        frame->setPalette(pal);
        *side.frame = frame;
        FormBuilder f(frame, this);
        makeCaption(f, side.heading, {120, 90, side.at->width - 240, 330}, side.headBack);
        for (int i = 0; i < kAgeGroupCount; ++i) {
            const int column = i / 13, row = i % 13;
            const int x = 240 + column * (side.at->width / 2 - 60), y = 540 + row * 390;
            Label1 << makeLabel(f, ageLabel(i), {x, y, 900, 330});
            QLineEdit *box = makeValueBox(f, side.boxName.arg(i), {x + 960, y, 1080, 330});
            box->installEventFilter(this);
            *side.boxes << box;
        }
    }
    // Label1: the men's labels first, then the women's.
    // Tab order: the men's boxes 0-25, then the women's.
    const QList<QLineEdit *> order = TextOtoko + TextOnna;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

bool AgeBoxScreen::locate(QObject *watched, Sex *sex, int *index) const
{
    for (Sex s : {Sex::Male, Sex::Female}) {
        const int i = (s == Sex::Male ? TextOtoko : TextOnna).indexOf(static_cast<QLineEdit *>(watched));
        if (i >= 0) {
            *sex = s;
            *index = i;
            return true;
        }
    }
    return false;
}

void AgeBoxScreen::refuse(QLineEdit *box)
{
    QApplication::beep();
    m_refused = box;
}

bool AgeBoxScreen::settlePendingBox()
{
    QLineEdit *box = m_refused;
    if (!box) {
        // The screen's own focus child, not the application's: while another
        // program is in front (a log-out, a kill from a terminal) the
        // application has no focus widget, yet the box still holds what was
        // typed into it.
        QWidget *focus = focusWidget();
        Sex sex;
        int index;
        if (focus && locate(focus, &sex, &index))
            box = static_cast<QLineEdit *>(focus);
    }
    if (!box)
        return true;
    Sex sex;
    int index;
    if (!locate(box, &sex, &index) || !box->isEnabled()) {
        m_refused = nullptr;
        return true;
    }
    m_accepting = true;
    const bool ok = acceptBox(sex, index);
    m_accepting = false;
    if (!ok) {
        // The refused text all selected: the next keys replace it.
        refuse(box);
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        return false;
    }
    m_refused = nullptr;
    return true;
}

bool AgeBoxScreen::eventFilter(QObject *watched, QEvent *event)
{
    Sex sex;
    int index;
    if (!locate(watched, &sex, &index))
        return StandardsScreen::eventFilter(watched, event);
    auto *box = static_cast<QLineEdit *>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        enterBox(box);
        break;
    case QEvent::FocusOut: {
        // The focus colour goes with the focus, also to another window: a
        // refused box may take the focus back while the window is not active
        // (after its box), and the box the focus was in then gets no other
        // focus-out; its colour comes back with the window's activation.
        FieldFocusOff(box);
        // A box is left only when the focus moves inside the screen; a
        // message box or another window taking it leaves the box as it is.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_accepting
            || !box->isEnabled())
            break;
        // While a refused box takes the focus back, the box it passes through
        // is not left by the user (nor shown as the focused one).
        if (celledit::refusalPending())
            break;
        // A box the check shows comes once the focus has moved on; a refused
        // box then takes the focus back, its text all selected.
        celledit::FieldSave save(box);
        m_accepting = true;
        const bool ok = acceptBox(sex, index);
        m_accepting = false;
        save.setRefused(!ok);
        if (ok)
            m_refused = nullptr;
        else
            refuse(box);
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (QLineEdit *next = nextBox(sex, index))
                next->setFocus(Qt::TabFocusReason);
            return true; // the Enter itself is swallowed
        }
        break;
    }
    default:
        break;
    }
    return StandardsScreen::eventFilter(watched, event);
}

} // namespace standards
