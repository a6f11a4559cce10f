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
            celledit::selectAllOnEntry(box);
            // Checked and stored as it is left (ui/CellEditing.h).
            new celledit::FieldCheck(box, [this, box] { return leaveBox(box); });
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

bool AgeBoxScreen::leaveBox(QLineEdit *box)
{
    Sex sex;
    int index;
    if (!locate(box, &sex, &index))
        return true;
    m_accepting = true;
    const bool ok = acceptBox(sex, index);
    m_accepting = false;
    if (ok)
        m_refused = nullptr;
    else
        refuse(box);
    return ok;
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
    case QEvent::FocusOut:
        // The focus colour goes with the focus, also to another window: a
        // refused box may take the focus back while the window is not active
        // (after its box), and the box the focus was in then gets no other
        // focus-out; its colour comes back with the window's activation.
        // (The box is checked as it is left by its FieldCheck.)
        FieldFocusOff(box);
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter goes on as Tab does, once the box is taken.
            QLineEdit *next = nextBox(sex, index);
            if (next && celledit::FieldCheck::of(box)->leave())
                celledit::moveOnTo(next);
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
