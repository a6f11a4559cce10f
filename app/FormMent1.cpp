/*
 * A maintenance dialog that keeps its period and clearing controls hidden until the access code
 * typed in the code box is accepted with Enter. Once unlocked, it loads the stored plan period
 * into the year and month boxes and the syun combo. It also lets the user clear any of three data
 * kinds, after a confirmation. Closing through 閉じる, Esc or the window's close button always runs
 * onCommandEndClicked. That call writes the period only when unlocked and keeps the dialog open
 * while a value is refused. m_unlocked and the m_hidden widget list are the state shared by these
 * steps.
 */
#include "app/FormMent1.h"
#include "ui/FormBuilder.h"
#include "ui/ScreenNames.h"

#include "app/Maintenance.h"
#include "app/TitlePictures.h"
#include "db/PlanPeriod.h"
#include "ui/WinLib.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProxyStyle>
#include <QPushButton>

namespace {

// The olive captions of the design (white centred text).
const form::LabelDef kCaptions[] = {
    {nullptr, "パスワード", {390, 285, 1095, 330}, Qt::AlignCenter},
    {nullptr, "処理年", {360, 765, 810, 330}, Qt::AlignCenter},
    {nullptr, "処理月", {2400, 768, 684, 330}, Qt::AlignCenter},
    {nullptr, "初期化データベース", {360, 1245, 2025, 300}, Qt::AlignCenter},
};

// The code box shows "*" for each character typed (the style's round dot
// is wider, and the box is narrow).
class AsteriskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Only the password-character hint is replaced; every other hint goes to the base style,
        // so the box otherwise draws like the other boxes.
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

FormMent1::FormMent1(QWidget *parent) : QDialog(parent)
{
    setObjectName(screens::FormMent1);
    setWindowTitle(QStringLiteral("メンテナンス"));
    setFixedSize(form::size(5985, 3630));
    FormBuilder f(this);

    const QList<QLabel *> captions = f.labels(kCaptions);
    for (QLabel *caption : captions) {
        SetBackColor(caption, colorFromBgr(0x008080));
        SetForeColor(caption, Qt::white);
    }
    m_textPass = f.box({1440, 288, 780, 330}, 0, InputMode::Keep);
    m_textPass->setEchoMode(QLineEdit::Password);
    auto *asterisks = new AsteriskStyle;
    // The style gets the box as parent so it is deleted with it, because QWidget::setStyle does
    // not take ownership of the style object.
    asterisks->setParent(m_textPass);
    m_textPass->setStyle(asterisks);
    // With the input method off, the code can't be typed through character composition; keys reach
    // the box, and the event filter, as plain key presses.
    m_textPass->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_textPass->installEventFilter(this);

    // The captions are taken by position in kCaptions: 1 is 処理年, 2 is 処理月 and 3 is 初期化データベース,
    // while 0 (パスワード) stays visible.
    QLabel *labelNen = captions.at(1);
    m_textNen = f.box({1080, 768, 684, 330}, 0, InputMode::Keep);
    QLabel *labelTuki = captions.at(2);
    m_textTuki = f.box({3072, 768, 396, 330}, 0, InputMode::Keep);
    m_comboSyun = new QComboBox(this);
    for (const planperiod::Jun jun : {planperiod::Jun::Jo, planperiod::Jun::Chu, planperiod::Jun::Ge})
        m_comboSyun->addItem(planperiod::junText(jun));
    m_comboSyun->setGeometry(form::rect({4128, 768, 972, 330}));
    // No item is selected until a stored period sets one, so with no stored period currentText()
    // stays empty and that empty text is what savePeriod receives.
    m_comboSyun->setCurrentIndex(-1);
    m_textNen->installEventFilter(this);
    m_textTuki->installEventFilter(this);
    QLabel *labelData = captions.at(3);
    m_listData = new QListWidget(this);
    m_listData->addItems({QStringLiteral("給食"), QStringLiteral("献立カード"), QStringLiteral("食品")});
    // In MultiSelection each click toggles one row, so any mix of the three kinds can be cleared
    // in one run.
    m_listData->setSelectionMode(QAbstractItemView::MultiSelection);
    m_listData->setGeometry(form::rect({360, 1560, 2028, 1425}));
    QPushButton *exec = f.button(QStringLiteral("初期化実行"), {2592, 2520, 1455, 495});
    QPushButton *end = f.button(QStringLiteral("閉じる"), {4320, 2520, 1455, 495});
    QLabel *label1 = f.label(QStringLiteral("パスワードを入力してください"), {390, 3165, 5385, 300});
    SetBackColor(label1, colorFromBgr(0xC0FFFF));

    // The password box, its caption, 閉じる and the prompt label are left out here, so they are the
    // only widgets shown while the dialog is locked.
    m_hidden = {labelNen, m_textNen, labelTuki, m_textTuki, labelData, m_listData, exec, m_comboSyun};
    for (QWidget *w : m_hidden)
        w->hide();
    connect(exec, &QPushButton::clicked, this, &FormMent1::onCommandExecClicked);
    connect(end, &QPushButton::clicked, this, [this] {
        if (onCommandEndClicked())
            accept();
    });
    m_textPass->setFocus();
}

bool FormMent1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both the main Return key and the keypad Enter key count as Enter.
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && watched == m_textPass) {
            onTextPassEnter();
            return true;
        }
        if (enter && (watched == m_textNen || watched == m_textTuki))
            return true; // Enter is swallowed in the period boxes
    }
    // Every other event, and Enter in any other watched widget, goes on to the base class
    // unchanged.
    return QDialog::eventFilter(watched, event);
}

void FormMent1::onTextPassEnter()
{
    // A refused code leaves m_unlocked false and the hidden widgets hidden, so closing afterwards
    // writes nothing.
    if (!maintenance::checkAccessCode(m_textPass->text())) {
        refuseEntry(m_textPass, {QMessageBox::Warning, QStringLiteral("パスワードが違います"), QStringLiteral("パスワードエラー")});
        return;
    }
    m_unlocked = true;
    for (QWidget *w : m_hidden)
        w->show();
    LoadSyoriTuki();
}

void FormMent1::LoadSyoriTuki()
{
    const maintenance::Period p = maintenance::loadPeriod();
    // With no stored period the boxes stay empty and the combo keeps no selection.
    if (!p.exists)
        return;
    m_textNen->setText(p.year);
    m_textTuki->setText(p.month);
    // For this non-editable combo, setCurrentText selects only an item with exactly that text; any
    // other text leaves the selection as it was.
    m_comboSyun->setCurrentText(p.syun);
}

void FormMent1::onCommandExecClicked()
{
    // The rows actually cleared are the selected ones checked below; without a current item the
    // button does nothing and no question is asked.
    if (!m_listData->currentItem())
        return;
    if (MsgBox(QStringLiteral("データベースを初期化します．"), QMessageBox::Information,
               QStringLiteral("データベース初期化"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The order follows the list rows 0 to 2 (給食, 献立カード, 食品), so row i is cleared as kinds[i].
    const maintenance::ClearKind kinds[] = {maintenance::ClearKind::Kyusyoku, maintenance::ClearKind::KondateCard,
                                            maintenance::ClearKind::Syokuhin};
    for (int i = 0; i < 3; ++i) {
        if (!m_listData->item(i)->isSelected())
            continue;
        const QString error = maintenance::clear(kinds[i]);
        // The first failure ends the run. For example, with all three rows selected and 献立カード
        // failing, 給食 is already cleared and reported, while 食品 is never touched.
        if (!error.isEmpty()) {
            MsgCritical(error, QStringLiteral("データベースの初期化"));
            return;
        }
        MsgBox(maintenance::clearedNotice(kinds[i]), QMessageBox::Information, QStringLiteral("データベースの初期化"));
    }
}

bool FormMent1::onCommandEndClicked()
{
    // The stored plan period is touched only once the code was accepted.
    if (!m_unlocked)
        return true;
    // savePeriod names the field it refused through this value, so the message can be tied to that
    // field; None means no single field is to blame.
    maintenance::PeriodField refused = maintenance::PeriodField::None;
    const QString error =
        maintenance::savePeriod(m_textNen->text(), m_textTuki->text(), m_comboSyun->currentText(), &refused);
    if (error.isEmpty())
        return true;
    const MessageRequest box{QMessageBox::Critical, error, QStringLiteral("メンテナンス"), QMessageBox::Ok, QMessageBox::Ok};
    switch (refused) {
    case maintenance::PeriodField::Year: refuseEntry(m_textNen, box); break;
    case maintenance::PeriodField::Month: refuseEntry(m_textTuki, box); break;
    case maintenance::PeriodField::Syun: refuseEntry(m_comboSyun, box); break;
    // An error that belongs to no field is shown without moving focus.
    case maintenance::PeriodField::None: showMessage(box); break;
    }
    // Returning false stops both the 閉じる lambda and reject() from closing the dialog.
    return false;
}

void FormMent1::reject()
{
    // Esc and the window's close button behave like 閉じる.
    if (onCommandEndClicked())
        QDialog::reject();
}
