#include "app/FormMent1.h"
#include "platform/FormBuilder.h"
#include "platform/ScreenNames.h"

#include "app/Maintenance.h"
#include "app/TitlePictures.h"
#include "platform/WinLib.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using form::px;

QLabel *olive(const QString &text, QWidget *parent, int l, int t, int w, int h)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(px(l), px(t), px(w), px(h));
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colorFromBgr(0x008080));
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLineEdit *box(QWidget *parent, int l, int t, int w, int h)
{
    auto *e = new QLineEdit(parent);
    e->setGeometry(px(l), px(t), px(w), px(h));
    return e;
}

} // namespace

FormMent1::FormMent1(QWidget *parent) : QDialog(parent)
{
    setObjectName(screens::FormMent1);
    setWindowTitle(QStringLiteral("メンテナンス"));
    setFixedSize(px(5985), px(3630));

    olive(QStringLiteral("パスワード"), this, 390, 285, 1095, 330);
    m_textPass = box(this, 1440, 288, 780, 330);
    m_textPass->setEchoMode(QLineEdit::Password);
    m_textPass->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_textPass->installEventFilter(this);

    auto *labelNen = olive(QStringLiteral("処理年"), this, 360, 765, 810, 330);
    m_textNen = box(this, 1080, 768, 684, 330);
    auto *labelTuki = olive(QStringLiteral("処理月"), this, 2400, 768, 684, 330);
    m_textTuki = box(this, 3072, 768, 396, 330);
    m_comboSyun = new QComboBox(this);
    m_comboSyun->addItems({QStringLiteral("上旬"), QStringLiteral("中旬"), QStringLiteral("下旬")});
    m_comboSyun->setGeometry(px(4128), px(768), px(972), px(330));
    m_comboSyun->setCurrentIndex(-1);
    m_textNen->installEventFilter(this);
    m_textTuki->installEventFilter(this);
    auto *labelData = olive(QStringLiteral("初期化データベース"), this, 360, 1245, 2025, 300);
    m_listData = new QListWidget(this);
    m_listData->addItems({QStringLiteral("給食"), QStringLiteral("献立カード"), QStringLiteral("食品")});
    m_listData->setSelectionMode(QAbstractItemView::MultiSelection);
    m_listData->setGeometry(px(360), px(1560), px(2028), px(1425));
    auto *exec = new QPushButton(QStringLiteral("初期化実行"), this);
    exec->setGeometry(px(2592), px(2520), px(1455), px(495));
    auto *end = new QPushButton(QStringLiteral("閉じる"), this);
    end->setGeometry(px(4320), px(2520), px(1455), px(495));
    auto *label1 = new QLabel(QStringLiteral("パスワードを入力してください"), this);
    label1->setGeometry(px(390), px(3165), px(5385), px(300));
    label1->setAutoFillBackground(true);
    QPalette p = label1->palette();
    p.setColor(QPalette::Window, colorFromBgr(0xC0FFFF));
    label1->setPalette(p);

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
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && watched == m_textPass) {
            onTextPassEnter();
            return true;
        }
        if (enter && (watched == m_textNen || watched == m_textTuki))
            return true; // Enter is swallowed in the period boxes
    }
    return QDialog::eventFilter(watched, event);
}

void FormMent1::onTextPassEnter()
{
    if (!maintenance::checkAccessCode(m_textPass->text())) {
        MsgBox(QStringLiteral("パスワードが違います"), QMessageBox::Warning, QStringLiteral("パスワードエラー"));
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
    if (!p.exists)
        return;
    m_textNen->setText(p.year);
    m_textTuki->setText(p.month);
    m_comboSyun->setCurrentText(p.syun);
}

void FormMent1::onCommandExecClicked()
{
    if (!m_listData->currentItem())
        return;
    if (MsgBox(QStringLiteral("データベースを初期化します．"), QMessageBox::Information,
               QStringLiteral("データベース初期化"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const maintenance::ClearKind kinds[] = {maintenance::ClearKind::Kyusyoku, maintenance::ClearKind::KondateCard,
                                            maintenance::ClearKind::Syokuhin};
    for (int i = 0; i < 3; ++i) {
        if (!m_listData->item(i)->isSelected())
            continue;
        const QString error = maintenance::clear(kinds[i]);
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
    const QString error = maintenance::savePeriod(m_textNen->text(), m_textTuki->text(), m_comboSyun->currentText());
    if (error.isEmpty())
        return true;
    MsgCritical(error, QStringLiteral("メンテナンス"));
    return false;
}

void FormMent1::reject()
{
    // Esc and the window's close button behave like 閉じる.
    if (onCommandEndClicked())
        QDialog::reject();
}
