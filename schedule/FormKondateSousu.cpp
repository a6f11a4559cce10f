/*
 * Builds the fixed-size 総数一括変更 dialog and shows it through KondateSousu, which runs a replaceable
 * show hook in place of the modal exec when one is set. The constructor lays out three caption and
 * value label pairs, a 総数 number box and two buttons, and every key press in the box goes through
 * eventFilter before the box sees it.
 */
#include "schedule/FormKondateSousu.h"

#include "ui/FormBuilder.h"
#include "ui/WinLib.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
FormKondateSousu::ShowHook &showHook()
{
    // A function-local static, so the hook exists on first use whichever of setShowHook or
    // KondateSousu comes first; it starts empty, and KondateSousu then falls back to exec.
    static FormKondateSousu::ShowHook hook;
    return hook;
}
} // namespace

void FormKondateSousu::setShowHook(ShowHook hook)
{
    // Replaces any earlier hook; passing an empty function brings back the modal show.
    showHook() = std::move(hook);
}

void FormKondateSousu::KondateSousu()
{
    // The dialog lives on the stack and is destroyed when the hook or exec returns, so a hook must
    // not keep a reference to it.
    FormKondateSousu dialog;
    if (showHook())
        showHook()(dialog);
    else
        dialog.exec();
}

FormKondateSousu::FormKondateSousu(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKondateSousu"));
    setWindowTitle(QStringLiteral("総数一括変更"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(400, 250);

    auto *frame1 = new QGroupBox(QStringLiteral("総数の一括変更"), this);
    frame1->setGeometry(12, 8, 376, 172);
    FormBuilder f(frame1, this);
    // Frame2 and Shape1 only decorate.
    auto *frame2 = new QFrame(frame1);
    frame2->setGeometry(12, 24, 352, 100);
    frame2->setFrameShape(QFrame::Box);
    const char *captions[3] = {"　部　　　門", "　食　　　種", "　食　　　事"};
    const char *values[3] = {"Label4", "Label4", "Label5"};
    // Rows are 30 pixels apart: y is 32, 62 and 92, each 24 high, so the last row ends at 116,
    // inside frame2, which spans 24 to 124.
    for (int i = 0; i < 3; ++i) {
        f.label(QString::fromUtf8(captions[i]), form::pixels(20, 32 + i * 30, 100, 24));
        QLabel *value = f.label(QString::fromUtf8(values[i]), form::pixels(124, 32 + i * 30, 232, 24));
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
    }
    f.label(QStringLiteral("総数"), form::pixels(20, 134, 60, 26));
    m_txtSosu = new QLineEdit(QStringLiteral("Text1"), frame1);
    m_txtSosu->setGeometry(84, 134, 100, 26);
    // The number input mode is set before the filter is installed; eventFilter then drops any
    // printable key that IsNumericKey rejects.
    form::setInputMode(m_txtSosu, InputMode::Number, this);
    m_txtSosu->installEventFilter(this);

    m_cmdExec = new QPushButton(QStringLiteral("総数変更"), this);
    m_cmdExec->setGeometry(140, 196, 116, 40);
    m_cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    m_cmdClose->setGeometry(272, 196, 116, 40);
    connect(m_cmdExec, &QPushButton::clicked, this, &FormKondateSousu::onCmdExecClick);
    connect(m_cmdClose, &QPushButton::clicked, this, &FormKondateSousu::onCmdCloseClick);
}

bool FormKondateSousu::eventFilter(QObject *watched, QEvent *event)
{
    // Only digits, "." and Backspace reach the box.
    if (watched == m_txtSosu && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (!text.isEmpty()) {
            const char16_t c = text.front().unicode();
            // Only the first character of the key text is checked. Control characters below 0x20
            // and DEL pass, so Backspace still works, while a printable character is swallowed by
            // returning true.
            if (c >= 0x20 && c != 0x7F && !IsNumericKey(qint16(c)))
                return true;
        }
    }
    // Everything else, including keys with empty text such as arrows, goes to the base handler.
    return QDialog::eventFilter(watched, event);
}

void FormKondateSousu::onCmdExecClick()
{
}

void FormKondateSousu::onCmdCloseClick()
{
    // Ends exec with Rejected, so KondateSousu returns.
    reject();
}
