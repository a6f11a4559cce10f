/*
 * Implements the shared close path of the standards screens and the helpers that build their value
 * boxes and captions. leaveTo and closeEvent each run prepareClose once, then set m_leaving so the
 * close that follows skips it, and after the close is accepted the screen named in m_returnTo is
 * opened.
 */
#include "standards/StandardsScreen.h"

#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>

namespace standards {

QColor bgrColor(quint32 bgr)
{
    // &HBBGGRR puts red in the low byte, green in the next and blue in the third; 0x0000FF gives
    // pure red.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

StandardsScreen::StandardsScreen(QWidget *parent) : QWidget(parent) {}

bool StandardsScreen::leaveTo(const QString &screen)
{
    // A second leaveTo while the screen is already closing is refused.
    if (m_leaving)
        return false;
    if (!prepareClose())
        return false;
    m_leaving = true;
    m_returnTo = screen;
    // closeEvent then finds m_leaving set and does not repeat prepareClose.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
    return true;
}

void StandardsScreen::closeEvent(QCloseEvent *event)
{
    if (!m_leaving) {
        // The window's own close box and every other way of closing go
        // through the same checks and back to the sub-menu.
        if (!prepareClose()) {
            event->ignore();
            return;
        }
        m_leaving = true;
        // A close not started by leaveTo returns to the sub-menu.
        m_returnTo = QString(screens::FormKakusyu);
    }
    event->accept();
    const QString target = m_returnTo;
    // An empty target opens no screen.
    if (!target.isEmpty())
        openScreen(target);
}

QLineEdit *makeValueBox(FormBuilder &f, const QString &objectName, const form::Twips &at)
{
    // The input method cannot be switched on in a value box.
    QLineEdit *box = f.box(at, 0, InputMode::Number, form::FocusColours::None, objectName);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

QLabel *makeCaption(FormBuilder &f, const QString &text, const form::Twips &at, quint32 bgr)
{
    QLabel *label = f.label(text, at, Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, bgrColor(bgr));
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    return label;
}

QLabel *makeLabel(FormBuilder &f, const QString &text, const form::Twips &at, bool bold)
{
    QLabel *label = f.label(text, at);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

void StandardsScreen::enterBox(QLineEdit *box)
{
    FieldFocusOn(box);
}

} // namespace standards
