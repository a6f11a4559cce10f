/*
 * Copies the dish shown in the menu editor into a new recipe card on a chosen page. The
 * constructor lays out the name and reading boxes, the page list and the card list, fills the
 * boxes from the editor session's dish, fills the page list and locks the editor through an
 * OpenerLock. Choosing a page reloads that page's cards. 登録 checks the texts, asks before a
 * same-name card and passes the card, the session's kondate id and the same-name result to the
 * menu store. 削除 removes the selected card after a question.
 */
#include "menu/FormKondateCopy.h"

#include "menu/KondateCards.h"
#include "menu/KondateEditorLink.h"
#include "menu/KondateSession.h"
#include "menu/MenuMasters.h"
#include "menu/MenuStore.h"
#include "ui/FormBuilder.h"
#include "ui/OpenerLock.h"
#include "ui/WinLib.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

// The dialog has no parent and deletes itself when it closes, so the returned pointer is valid
// only while the dialog is open.
FormKondateCopy *FormKondateCopy::Show(KondateEditorLink *editor)
{
    auto *dialog = new FormKondateCopy(editor);
    // Every way the dialog closes (閉じる, Esc, a finished registration) frees it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

// No parent widget: the editor is disabled while the dialog is open, and a
// child window of a disabled widget would be disabled with it.
FormKondateCopy::FormKondateCopy(KondateEditorLink *editor)
    : QDialog(nullptr), m_editor(editor ? editor->editorWindow() : nullptr), m_link(editor)
{
    setObjectName(QStringLiteral("FormKondateCopy"));
    setWindowTitle(QStringLiteral("献立カードの登録"));
    resize(516, 428);
    FormBuilder f(this, this);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;

    f.label(QStringLiteral("献立名"), form::pixels(12, 12, 70, 22), left, QStringLiteral("Label1"));
    m_textKondate = f.box(form::pixels(86, 10, 320, 24), 0, InputMode::Hiragana, form::FocusColours::None,
                          QStringLiteral("TextKondate"));
    f.label(QStringLiteral("献立ﾖﾐ"), form::pixels(12, 42, 70, 22), left, QStringLiteral("Label4"));
    m_textKondateYomi = f.box(form::pixels(86, 40, 320, 24), 0, InputMode::HalfKatakana, form::FocusColours::None,
                              QStringLiteral("TextKondateYomi"));

    f.label(QStringLiteral("献立ﾍﾟｰｼﾞ"), form::pixels(12, 76, 180, 22), left, QStringLiteral("Label2"));
    m_listKondatePage = new QListWidget(this);
    m_listKondatePage->setObjectName(QStringLiteral("ListKondatePage"));
    m_listKondatePage->setGeometry(12, 98, 180, 224);
    f.label(QStringLiteral("献     立     名     一     覧"), form::pixels(204, 76, 300, 22), left, QStringLiteral("Label3"));
    m_listKondate = new QListWidget(this);
    m_listKondate->setObjectName(QStringLiteral("ListKondate"));
    m_listKondate->setGeometry(204, 98, 300, 224);
    m_labelHelp = f.label(QString(), form::pixels(12, 330, 492, 44), left, QStringLiteral("LabelHelp"));

    static const form::ButtonDef commands[] = {
        {"CommandExec", "登　　録", form::pixels(200, 382, 96, 34)},
        {"CommandDel", "削　　除", form::pixels(304, 382, 96, 34)},
        {"CommandCan", "閉じる", form::pixels(408, 382, 96, 34)},
    };
    const QList<QPushButton *> buttons = f.buttons(commands);
    // With auto-default off, Enter in a text box does not press 登録 or 削除.
    for (QPushButton *b : buttons)
        b->setAutoDefault(false);
    QPushButton *exec = buttons[0], *del = buttons[1], *can = buttons[2];
    // This is connected before the page list is filled at the end of the constructor, so a current
    // row set while filling also loads that page's cards.
    connect(m_listKondatePage, &QListWidget::currentRowChanged, this, &FormKondateCopy::onListKondatePageClick);
    connect(exec, &QPushButton::clicked, this, &FormKondateCopy::onCommandExecClick);
    connect(del, &QPushButton::clicked, this, &FormKondateCopy::onCommandDelClick);
    connect(can, &QPushButton::clicked, this, &QWidget::close);
    // Esc anywhere closes the dialog, before the control sees it.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    // Load. The editor is disabled while the dialog is open, which keeps
    // the keys and stays in front of it, and gets its focus back as the
    // dialog closes.
    CenterForm(this);
    // Without an editor window there is no lock, the boxes stay empty, and 登録 returns at once.
    if (m_editor)
        new OpenerLock(this, m_editor);
    if (m_editor) {
        const kondate::DishInput &shown = m_link->session()->dish();
        m_textKondate->setText(shown.name);
        m_textKondateYomi->setText(shown.yomi);
    }
    m_labelHelp->setText(QStringLiteral("献立カードに登録します．\n\r登録する献立カードを選択して実行して下さい．"));
    KondatePageListSet(m_listKondatePage);
}

FormKondateCopy::~FormKondateCopy() = default;

void FormKondateCopy::onListKondatePageClick()
{
    // The list is cleared first, so with no current page or a failed read it stays empty instead
    // of showing the previous page's cards.
    m_listKondate->clear();
    const QListWidgetItem *page = m_listKondatePage->currentItem();
    if (m_listKondatePage->currentRow() < 0 || !page)
        return;
    QList<kondatecard::Card> cards;
    DbError err;
    if (!kondatecard::readCards(page->data(Qt::UserRole).toInt(), QString(), &cards, &err)) {
        showDbError(QStringLiteral("献立カードを読めませんでした。"), err);
        return;
    }
    for (const auto &c : cards) {
        auto *item = new QListWidgetItem(c.name, m_listKondate);
        item->setData(Qt::UserRole, c.id);
    }
}

void FormKondateCopy::onCommandExecClick()
{
    // m_editor is a QPointer, so it is null once the editor's window has gone or when no link was
    // given; the session is then not read.
    if (!m_editor)
        return;
    // The card needs a page.
    const QListWidgetItem *page = m_listKondatePage->currentItem();
    if (!page || m_listKondatePage->currentRow() < 0) {
        MsgCritical(QStringLiteral("献立ページが登録されていません．先に献立ページを登録して下さい．"),
                    QStringLiteral("設定エラー"));
        return;
    }
    kondatecard::Card card;
    // Name and reading come from the boxes, which may have been edited; the other texts come from
    // the session's dish.
    card.name = m_textKondate->text();
    card.yomi = m_textKondateYomi->text();
    const kondate::DishInput &shown = m_link->session()->dish();
    card.setumei = shown.setumei;
    card.ryori = shown.ryori;
    card.biko = shown.biko;
    card.pg = page->data(Qt::UserRole).toInt();
    bool readingRefused = false;
    // An empty refusal means the texts pass. Otherwise readingRefused picks the box that gets the
    // focus back: the reading box when the reading was at fault, else the name box.
    if (const QString refusal = kondatecard::checkCardTexts(card.name, card.yomi, &readingRefused); !refusal.isEmpty()) {
        refuseEntry(readingRefused ? m_textKondateYomi : m_textKondate,
                    {QMessageBox::Critical, refusal, QStringLiteral("献立登録エラー"), QMessageBox::Ok, QMessageBox::Ok});
        return;
    }
    int sameName = 0;
    DbError err;
    if (!kondatecard::findCardByName(card.name, &sameName, &err)) {
        showDbError(QStringLiteral("献立カードを読めませんでした。"), err);
        return;
    }
    // Zero means no card has this name; any other value asks first, and No stops before anything
    // is stored.
    if (sameName != 0
        && MsgYesNo(QStringLiteral("同名の献立が存在します\n\r続行しますか？"), QStringLiteral("同名献立")) != vbYes)
        return;
    int newId = 0;
    // A session without a kondate id passes 0.
    if (!MenuStore::instance()->registerDish(card, m_link->session()->kondateId().value_or(0), sameName, &newId,
                                             &err)) {
        showDbError(QStringLiteral("献立カードを登録できませんでした。"), err);
        return;
    }
    MsgCritical(QStringLiteral("登録が完了しました．"), QStringLiteral("カードの複写"));
    m_editor->setEnabled(true);
    // With WA_DeleteOnClose this ends the dialog, so nothing may use its members after this call.
    close();
}

void FormKondateCopy::onCommandDelClick()
{
    const QListWidgetItem *entry = m_listKondate->currentItem();
    // A current item that is not selected does not count, so nothing is deleted.
    if (!entry || !entry->isSelected())
        return;
    bool deleted = false;
    if (MsgYesNo(entry->text() + QStringLiteral("を削除しますか？"), QStringLiteral("献立の削除")) == vbYes) {
        DbError err;
        deleted = MenuStore::instance()->deleteCard(entry->data(Qt::UserRole).toInt(), &err);
        if (!deleted)
            showDbError(QStringLiteral("献立カードを削除できませんでした。"), err);
        // The card list is reloaded after Yes, whether or not the delete succeeded.
        onListKondatePageClick();
    }
    // Yes or No, the card lists open elsewhere show the cards as they stand
    // now (a delete tells them itself).
    if (!deleted)
        MenuStore::instance()->recheckCards();
}

bool FormKondateCopy::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the key from the child control that had the focus.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FormKondateCopy::keyPressEvent(QKeyEvent *event)
{
    // This covers Esc when the dialog itself has the focus, using close() in place of QDialog's
    // own Esc handling.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

