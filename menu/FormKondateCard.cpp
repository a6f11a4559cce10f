#include "menu/FormKondateCard.h"

#include "masters/FormSyokuhinList11.h"
#include "menu/EiyoKeisan.h"
#include "menu/FoodPickers.h"
#include "menu/FormEiyoKeisan.h"
#include "menu/MenuMasters.h"
#include "menu/MenuStore.h"
#include "menu/SyokuhinPages.h"
#include "platform/FormBuilder.h"
#include "platform/NoticeBox.h"
#include "platform/ScreenNames.h"
#include "platform/Screens.h"
#include "platform/WinLib.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QColor kKanaOn = colorFromBgr(0xFFFFC0);
const QColor kKanaOff = colorFromBgr(0xC0C0C0);
const QColor kTuikaOn = colorFromBgr(0xFFC0C0);

// The memo fields' geometries in twips: normal, and enlarged over the area.
const QRect kMemoNormal[3] = {{192, 1440, 2220, 2412}, {2490, 1440, 2316, 4812}, {192, 4224, 2220, 2028}};
const QRect kMemoLarge{192, 1440, 4632, 4812};
// A memo field's place in pixels (20 lower than in the design).
QRect pxRect(const QRect &t) { return form::rect({t.x(), t.y(), t.width(), t.height()}).translated(0, 20); }
const QString kMemoCaptions[3] = {QStringLiteral("料理の説明"), QStringLiteral("調理方法"), QStringLiteral("備　　考")};
} // namespace

void FormKondateCard::Show()
{
    if (raiseLoadedScreen(screens::FormKondateCard))
        return;
    showFixedChildScreen(new FormKondateCard);
}

FormKondateCard::FormKondateCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(screens::FormKondateCard);
    setWindowTitle(QStringLiteral("献立カードの登録"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 660);
    FormBuilder f(this, this);

    // Card fields.
    f.label(QStringLiteral("献立ID"), form::pixels(12, 10, 60, 22));
    m_labelID = f.label(QString(), form::pixels(76, 10, 80, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("LabelID"));
    m_labelID->setFrameShape(QFrame::Panel);
    m_labelID->setFrameShadow(QFrame::Sunken);
    f.label(QStringLiteral("献立名"), form::pixels(12, 38, 60, 22));
    m_textKondateMei = f.box(form::pixels(76, 38, 246, 24), 0, InputMode::Keep, form::FocusColours::None,
                             QStringLiteral("TextKondateMei"));
    m_textKondateMei->setMaxLength(50);
    f.label(QStringLiteral("献立ﾖﾐ"), form::pixels(12, 66, 60, 22));
    m_textKondateYomi = f.box(form::pixels(76, 66, 246, 24), 0, InputMode::Keep, form::FocusColours::None,
                              QStringLiteral("TextKondateYomi"));
    m_textKondateYomi->setMaxLength(50);
    QPlainTextEdit **memos[3] = {&m_textSetuMei, &m_textRyori, &m_textBiko};
    const char *memoNames[3] = {"TextSetuMei", "TextRyori", "TextBiko"};
    const char *labelNames[3] = {"Label4", "Label5", "Label6"};
    for (int i = 0; i < 3; ++i) {
        *memos[i] = new QPlainTextEdit(this);
        (*memos[i])->setObjectName(QString::fromLatin1(memoNames[i]));
        (*memos[i])->setGeometry(pxRect(kMemoNormal[i]));
        const QRect g = pxRect(kMemoNormal[i]);
        m_memoLabel[i] = f.label(kMemoCaptions[i], form::pixels(g.x(), g.y() - 20, 120, 22),
                                 Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(labelNames[i]));
        m_memoLabel[i]->setCursor(Qt::PointingHandCursor);
        m_memoLabel[i]->installEventFilter(this);
    }
    m_memoLabel[0]->setToolTip(QStringLiteral("クリックすると拡大します。"));
    for (QWidget *box : {static_cast<QWidget *>(m_textKondateMei), static_cast<QWidget *>(m_textSetuMei),
                         static_cast<QWidget *>(m_textRyori), static_cast<QWidget *>(m_textBiko)})
        form::setInputMode(box, InputMode::Hiragana, this);
    form::setInputMode(m_textKondateYomi, InputMode::HalfKatakana, this);

    // Kana rows, page, browsing.
    const auto &buttons = kondatecard::kanaButtons();
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton *b = f.button(buttons[i].caption, form::pixels(340 + i * 44, 8, i == 10 ? 60 : 40, 28),
                                  QStringLiteral("CommandKana_%1").arg(i));
        b->setToolTip(buttons[i].toolTip);
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, i] { onCommandKanaClick(i); });
        m_kana << b;
    }
    f.label(QStringLiteral("献立ページ"), form::pixels(340, 42, 120, 22));
    m_listKondatePage = new QListWidget(this);
    m_listKondatePage->setObjectName(QStringLiteral("ListKondatePage"));
    m_listKondatePage->setGeometry(340, 64, 200, 92);
    m_listKondatePage->installEventFilter(this);
    QPushButton *mae = f.button(QStringLiteral("前"), form::pixels(556, 64, 60, 30), QStringLiteral("CommandMae"));
    QPushButton *tugi = f.button(QStringLiteral("次"), form::pixels(620, 64, 60, 30), QStringLiteral("CommandTugi"));
    f.label(QStringLiteral("表示件数"), form::pixels(556, 100, 60, 22));
    m_labelCount = f.label(QString(), form::pixels(620, 100, 60, 22), Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("LabelCount"));
    m_labelCount->setFrameShape(QFrame::Panel);
    m_labelCount->setFrameShadow(QFrame::Sunken);
    m_commandTuika = f.button(QStringLiteral("追加"), form::pixels(700, 64, 70, 30), QStringLiteral("CommandTuika"));
    QPushButton *del = f.button(QStringLiteral("削除"), form::pixels(774, 64, 70, 30), QStringLiteral("CommandDel"));
    for (QPushButton *b : {mae, tugi, m_commandTuika})
        b->installEventFilter(this);

    // Ingredient lines and their commands.
    m_cardLines = new IngredientLineSet(utiwake::Table::Card, this);
    m_grid = new IngredientGrid(m_cardLines, this);
    connect(m_cardLines, &IngredientLineSet::noticesRaised, this, [](const Notices &n) { showNotices(n); });
    m_grid->setObjectName(QStringLiteral("GridSyokuhinMeisai"));
    m_grid->setGeometry(340, 164, 650, 300);
    m_grid->installEventFilter(this);
    QPushButton *detail = f.button(QStringLiteral("詳細登録"), form::pixels(340, 470, 90, 30), QStringLiteral("CmdSyokuhin1"));
    QPushButton *foodDel = f.button(QStringLiteral("食品削除"), form::pixels(434, 470, 90, 30), QStringLiteral("CommandSyokuhinDel"));
    QPushButton *foods = f.button(QStringLiteral("食品登録"), form::pixels(528, 470, 90, 30), QStringLiteral("CommandSyokuhin"));

    m_frameSyokuhin = new QGroupBox(QStringLiteral("食品リスト"), this);
    m_frameSyokuhin->setObjectName(QStringLiteral("FrameSyokuhin"));
    m_frameSyokuhin->setGeometry(340, 506, 650, 146);
    FormBuilder inFrame(m_frameSyokuhin, this);
    inFrame.label(QStringLiteral("食品群"), form::pixels(8, 18, 120, 22));
    m_listSyokuhinPage = new QListWidget(m_frameSyokuhin);
    m_listSyokuhinPage->setObjectName(QStringLiteral("ListSyokuhinPage"));
    m_listSyokuhinPage->setGeometry(8, 40, 200, 98);
    inFrame.label(QStringLiteral("食品名リスト"), form::pixels(216, 18, 120, 22));
    m_listSyokuhin = new QListWidget(m_frameSyokuhin);
    m_listSyokuhin->setObjectName(QStringLiteral("ListSyokuhin"));
    m_listSyokuhin->setGeometry(216, 40, 426, 98);
    for (QWidget *w : {static_cast<QWidget *>(m_listSyokuhinPage), static_cast<QWidget *>(m_listSyokuhin)})
        w->installEventFilter(this);

    // Other commands.
    QPushButton *eiyo = f.button(QStringLiteral("栄養計算"), form::pixels(12, 560, 100, 36), QStringLiteral("CommandEiyo"));
    QPushButton *resipi = f.button(QStringLiteral("レシピ印刷"), form::pixels(116, 560, 100, 36), QStringLiteral("CommandResipi"));
    QPushButton *print = f.button(QStringLiteral("印刷"), form::pixels(220, 560, 100, 36), QStringLiteral("CmdPrint"));
    QPushButton *menu = f.button(QStringLiteral("閉じる"), form::pixels(220, 610, 100, 36), QStringLiteral("CommandMenu"));

    for (QWidget *w : {static_cast<QWidget *>(m_textKondateMei), static_cast<QWidget *>(m_textKondateYomi),
                       static_cast<QWidget *>(m_textSetuMei), static_cast<QWidget *>(m_textRyori),
                       static_cast<QWidget *>(m_textBiko)})
        w->installEventFilter(this);

    connect(mae, &QPushButton::clicked, this, &FormKondateCard::onCommandMaeClick);
    connect(tugi, &QPushButton::clicked, this, &FormKondateCard::onCommandTugiClick);
    connect(m_commandTuika, &QPushButton::clicked, this, &FormKondateCard::onCommandTuikaClick);
    connect(del, &QPushButton::clicked, this, &FormKondateCard::onCommandDelClick);
    // A page chosen by mouse, arrow keys or code lists its cards (once it is
    // selected: a mouse press makes the row current before selecting it).
    connect(m_listKondatePage, &QListWidget::itemSelectionChanged, this, [this] {
        if (const QListWidgetItem *page = m_listKondatePage->currentItem(); page && page->isSelected())
            onListKondatePageClick();
    });
    // A group chosen by mouse or arrow keys lists its foods (not the first
    // row made current, unchosen, when the list takes the focus).
    connect(m_listSyokuhinPage, &QListWidget::itemSelectionChanged, this, [this] {
        if (const QListWidgetItem *group = m_listSyokuhinPage->currentItem(); group && group->isSelected())
            onListSyokuhinPageClick();
    });
    connect(m_listSyokuhin, &QListWidget::itemDoubleClicked, this, &FormKondateCard::onListSyokuhinDblClick);
    connect(detail, &QPushButton::clicked, this, &FormKondateCard::onCmdSyokuhin1Click);
    connect(foodDel, &QPushButton::clicked, m_grid, &IngredientGrid::deleteCurrentLine);
    connect(foods, &QPushButton::clicked, this, &FormKondateCard::onCommandSyokuhinClick);
    connect(eiyo, &QPushButton::clicked, this, &FormKondateCard::onCommandEiyoClick);
    connect(resipi, &QPushButton::clicked, this, &FormKondateCard::onCommandResipiClick);
    connect(print, &QPushButton::clicked, this, &FormKondateCard::onCmdPrintClick);
    connect(menu, &QPushButton::clicked, this, &FormKondateCard::onCommandMenuClick);

    // Form_Load.
    CenterForm(this);
    SetTextLimit(this);
    KondatePageListSet(m_listKondatePage);
    DbError err;
    QList<kondate::ListEntry> groups;
    if (!syokuhinpage::readGroupsInPrintOrder(&groups, &err)) {
        showDbError(QStringLiteral("食品群の追加でエラーが発生しました。"), err, windowTitle(), QMessageBox::Warning);
        return;
    }
    for (const kondate::ListEntry &group : groups) {
        auto *item = new QListWidgetItem(group.text);
        item->setData(Qt::UserRole, group.id);
        m_listSyokuhinPage->addItem(item);
    }
    if (groups.isEmpty())
        MsgBox(QStringLiteral("食品群が未登録です。先に食品群の登録をおこなってください。"), QMessageBox::Warning,
               windowTitle());
    m_frameSyokuhin->hide();
    onCommandKanaClick(10);
    // The window's first field is the card name, whose focus asks for 追加
    // when no card is shown: a page without cards opens on the page list.
    if (m_textKondateMei->text().isEmpty())
        m_listKondatePage->setFocus();
}

// The page is the list's current row, highlighted or not (Ctrl+click can
// take the highlight off it).
int FormKondateCard::selectedPage(bool *ok) const
{
    const QListWidgetItem *item = m_listKondatePage->currentItem();
    *ok = item != nullptr;
    return *ok ? item->data(Qt::UserRole).toInt() : 0;
}

// --- the card list -------------------------------------------------------

void FormKondateCard::requery()
{
    bool ok = false;
    const int pg = selectedPage(&ok);
    m_cards.clear();
    DbError err;
    if (ok && !kondatecard::readCards(pg, kondatecard::kanaButtons()[m_kanaIndex].condition, &m_cards, &err))
        showDbError(QStringLiteral("献立カードを読めませんでした。"), err);
    m_labelCount->setText(QString::number(m_cards.size()));
    m_pos = m_cards.isEmpty() ? -1 : 0;
}

void FormKondateCard::onCommandKanaClick(int index)
{
    SaveKondateCard();
    for (int i = 0; i < m_kana.size(); ++i)
        SetBackColor(m_kana[i], i == index ? kKanaOn : kKanaOff);
    m_kanaIndex = index;
    requery();
    if (m_cards.isEmpty())
        ClearCardFields();
    else
        ShowKondateCard();
}

void FormKondateCard::onListKondatePageClick()
{
    onCommandKanaClick(m_kanaIndex);
}

void FormKondateCard::setShownCard(std::optional<int> id)
{
    m_cardLines->setKey(id);
    m_labelID->setText(id ? QString::number(*id) : QString());
}

void FormKondateCard::ShowKondateCard()
{
    if (m_pos < 0 || m_pos >= m_cards.size())
        return;
    const kondatecard::Card &c = m_cards[m_pos];
    setShownCard(c.id);
    m_textKondateMei->setText(c.name);
    m_textKondateYomi->setText(c.yomi);
    m_textSetuMei->setPlainText(c.setumei);
    m_textRyori->setPlainText(c.ryori);
    m_textBiko->setPlainText(c.biko);
    m_grid->LoadKondateUtiwake();
}

void FormKondateCard::ClearCardFields()
{
    setShownCard(std::nullopt);
    m_textKondateMei->clear();
    m_textKondateYomi->clear();
    m_textSetuMei->clear();
    m_textRyori->clear();
    m_textBiko->clear();
    m_grid->ClearKondateUtiwake();
}

bool FormKondateCard::SaveKondateCard()
{
    bool ok = false;
    selectedPage(&ok);
    if (m_textKondateMei->text().isEmpty() || !ok)
        return true;
    kondatecard::Card card;
    int at = -1;
    if (!m_tuikaMode) {
        if (m_pos < 0 || m_pos >= m_cards.size())
            return true;
        at = m_pos;
        card = m_cards[at];
    } else {
        const int id = m_cardLines->key().value_or(0);
        for (int i = 0; i < m_cards.size(); ++i)
            if (m_cards[i].id == id)
                at = i;
        if (at >= 0) {
            card = m_cards[at];
        } else {
            card.id = id;
            card.pg = m_pageAtTuika;
        }
    }
    card.name = m_textKondateMei->text();
    card.yomi = m_textKondateYomi->text();
    card.setumei = m_textSetuMei->toPlainText();
    card.ryori = m_textRyori->toPlainText();
    card.biko = m_textBiko->toPlainText();
    if (const QString refusal = kondatecard::checkCardTexts(card.name, card.yomi); !refusal.isEmpty()) {
        MsgCritical(refusal, QStringLiteral("献立登録エラー"));
        return false;
    }
    const MenuStore::Origin own(this);
    DbError err;
    if (!MenuStore::instance()->saveCard(card, &err)) {
        showDbError(QStringLiteral("献立カードを保存できませんでした。"), err);
        return false;
    }
    if (at < 0) {
        m_cards << card;
        at = m_cards.size() - 1;
    } else {
        m_cards[at] = card;
    }
    m_pos = at;
    m_labelCount->setText(QString::number(m_cards.size()));
    return true;
}

// --- browsing and adding --------------------------------------------------

void FormKondateCard::onCommandMaeClick()
{
    SaveKondateCard();
    if (m_tuikaMode) {
        ClearCardFields();
        setShownCard(kondatecard::nextCardId());
        return;
    }
    if (m_cards.isEmpty() || m_pos < 0) {
        MsgCritical(QStringLiteral("データの先頭です"), QStringLiteral("データの移動"));
        return;
    }
    if (--m_pos < 0) {
        MsgCritical(QStringLiteral("データの先頭です"), QStringLiteral("データの移動"));
        m_pos = 0;
        ShowKondateCard();
        return;
    }
    m_textKondateMei->setFocus();
    ShowKondateCard();
}

void FormKondateCard::onCommandTugiClick()
{
    SaveKondateCard();
    if (m_tuikaMode) {
        ClearCardFields();
        setShownCard(kondatecard::nextCardId());
        return;
    }
    if (m_cards.isEmpty() || m_pos >= m_cards.size()) {
        MsgCritical(QStringLiteral("データの最後です"), QStringLiteral("データの移動"));
        return;
    }
    if (++m_pos >= m_cards.size()) {
        MsgCritical(QStringLiteral("データの最後です"), QStringLiteral("データの移動"));
        m_pos = m_cards.size() - 1;
        ShowKondateCard();
        return;
    }
    ShowKondateCard();
    m_textKondateMei->setFocus();
}

void FormKondateCard::onCommandTuikaClick()
{
    if (!m_tuikaMode) {
        bool ok = false;
        m_pageAtTuika = selectedPage(&ok);
        if (!ok) {
            // A card needs a page to be filed in.
            MsgCritical(QStringLiteral("献立ページが登録されていません．先に献立ページを登録して下さい．"),
                        QStringLiteral("設定エラー"));
            return;
        }
        m_tuikaMode = true;
        SetBackColor(m_commandTuika, kTuikaOn);
        for (QPushButton *b : std::as_const(m_kana))
            b->setEnabled(false);
        m_listKondatePage->setEnabled(false);
        ClearCardFields();
        DbError err;
        const int id = kondatecard::nextCardId(&err);
        if (err.isError())
            showDbError(QStringLiteral("献立IDを決められませんでした。"), err);
        setShownCard(id);
        m_textKondateMei->setFocus();
        return;
    }
    SetBackColor(m_commandTuika, palette().color(QPalette::Button));
    SaveKondateCard();
    m_listKondatePage->setEnabled(true);
    for (QPushButton *b : std::as_const(m_kana))
        b->setEnabled(true);
    m_tuikaMode = false;
}

void FormKondateCard::onCommandDelClick()
{
    if (m_tuikaMode) {
        MsgCritical(QStringLiteral("追加モードを解除してください．"), QStringLiteral("操作エラー"));
        return;
    }
    if (!m_cardLines->key())
        return;
    m_frameSyokuhin->hide();
    if (MsgYesNo(QStringLiteral("｢") + m_textKondateMei->text() + QStringLiteral("｣を削除してもよろしいですか？"),
                 QStringLiteral("献立カードの削除"))
        != vbYes)
        return;
    const MenuStore::Origin own(this);
    DbError err;
    if (!MenuStore::instance()->deleteCard(m_cardLines->key().value_or(0), &err)) {
        showDbError(QStringLiteral("献立カードを削除できませんでした。"), err);
        return;
    }
    ClearCardFields();
    requery();
}

// --- food pickers and fields ---------------------------------------------

void FormKondateCard::onListSyokuhinPageClick()
{
    const QListWidgetItem *group = m_listSyokuhinPage->currentItem();
    if (!group)
        return;
    m_listSyokuhin->clear();
    DbError err;
    QList<pickers::Food> foods;
    if (!pickers::readGroupFoods(group->data(Qt::UserRole).toInt(), QString(), &foods, &err)) {
        showDbError(QStringLiteral("食品を読めませんでした。"), err);
        return;
    }
    for (const pickers::Food &food : foods) {
        auto *item = new QListWidgetItem(food.name);
        item->setData(Qt::UserRole, food.id);
        m_listSyokuhin->addItem(item);
    }
}

void FormKondateCard::onListSyokuhinDblClick()
{
    const QListWidgetItem *food = m_listSyokuhin->currentItem();
    if (!food || !m_cardLines->key())
        return;
    m_grid->placeFood(food->data(Qt::UserRole).toInt());
}

void FormKondateCard::ShowNoKondateName()
{
    MsgCritical(QStringLiteral("献立名が登録されていません．"), QStringLiteral("献立登録エラー"));
    m_textKondateMei->setFocus();
}

void FormKondateCard::ShowTuikaGuide()
{
    MsgCritical(QStringLiteral("追加の場合は追加ボタンを押して下さい"), QStringLiteral("設定エラー"));
    m_listKondatePage->setFocus();
}

void FormKondateCard::onTextGotFocus(QWidget *field)
{
    if (m_textKondateMei->text().isEmpty() && !m_tuikaMode) {
        ShowTuikaGuide();
        return;
    }
    FieldFocusOn(field);
    if (field == m_textKondateMei || field == m_textKondateYomi)
        m_frameSyokuhin->hide();
}

void FormKondateCard::onGridGotFocus()
{
    if (m_textKondateMei->text().isEmpty() && !m_tuikaMode) {
        ShowNoKondateName();
        return;
    }
    SaveKondateCard();
    m_frameSyokuhin->show();
}

void FormKondateCard::onMemoLabelClick(int which)
{
    QPlainTextEdit *memos[3] = {m_textSetuMei, m_textRyori, m_textBiko};
    if (which == 0 && m_memoLarge) {
        for (int i = 0; i < 3; ++i) {
            memos[i]->setGeometry(pxRect(kMemoNormal[i]));
            m_memoLabel[i]->setText(kMemoCaptions[i]);
        }
        m_memoLabel[1]->show();
        m_memoLabel[2]->show();
        m_memoLabel[0]->setToolTip(QStringLiteral("クリックすると拡大します。"));
        m_memoLarge = false;
        return;
    }
    if (which != 0 && m_memoLarge)
        return; // the other labels are hidden while a field is enlarged
    m_memoLabel[0]->setText(kMemoCaptions[which]);
    m_memoLabel[1]->hide();
    m_memoLabel[2]->hide();
    memos[which]->setGeometry(pxRect(kMemoLarge));
    memos[which]->raise();
    m_memoLabel[0]->setToolTip(QStringLiteral("クリックすると縮小します。"));
    m_memoLarge = true;
}

bool FormKondateCard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 3; ++i)
            if (watched == m_memoLabel[i])
                onMemoLabelClick(i);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_textKondateMei) {
                m_textKondateYomi->setFocus();
                return true;
            }
            if (watched == m_textKondateYomi) {
                m_textSetuMei->setFocus();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QWidget::eventFilter(watched, event);
        if (watched == m_grid) {
            onGridGotFocus();
        } else if (watched == m_textKondateMei || watched == m_textKondateYomi || watched == m_textSetuMei
                   || watched == m_textRyori || watched == m_textBiko) {
            onTextGotFocus(static_cast<QWidget *>(watched));
        } else if (watched == m_listKondatePage || watched == m_listSyokuhinPage || watched == m_listSyokuhin) {
            if (watched == m_listKondatePage)
                m_frameSyokuhin->hide();
            FieldFocusOn(static_cast<QWidget *>(watched));
        } else if (qobject_cast<QPushButton *>(watched)) {
            m_frameSyokuhin->hide();
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (!qobject_cast<QPushButton *>(watched) && watched != m_grid)
            if (auto *w = qobject_cast<QWidget *>(watched))
                FieldFocusOff(w);
    }
    return QWidget::eventFilter(watched, event);
}

// --- other screens ----------------------------------------------------------

void FormKondateCard::onCmdSyokuhin1Click()
{
    const int id = m_grid->foodOfRow(m_grid->currentRow());
    if (id != 0) {
        FormSyokuhinList11::returnTo(2);
        openScreen(screens::FormSyokuhin, {id});
    }
    m_grid->setFocus();
    const int r = m_grid->currentRow();
    m_grid->LoadKondateUtiwake();
    if (r >= 0 && m_grid->rowCount() > r)
        m_grid->setCurrentCell(r, IngredientGrid::ColSuryo);
}

void FormKondateCard::onCommandSyokuhinClick()
{
    SaveKondateCard();
    openScreenOrPlaceholder(screens::FormSyokuhinList11, {qint16(2)});
}

void FormKondateCard::onCommandResipiClick()
{
    if (m_tuikaMode) {
        MsgCritical(QStringLiteral("追加モードを解除して下さい．"), QStringLiteral("操作エラー"));
        return;
    }
    if (!m_cardLines->key() || m_textKondateMei->text().isEmpty())
        return;
    if (!SaveKondateCard())
        return; // the refusal or failure has been shown
    openScreenOrPlaceholder(screens::Rep_Recipe, {qint32(m_cardLines->key().value_or(0))});
}

void FormKondateCard::onCmdPrintClick()
{
    if (m_tuikaMode) {
        MsgCritical(QStringLiteral("追加モードを解除して下さい．"), QStringLiteral("操作エラー"));
        return;
    }
    SaveKondateCard();
    openScreenOrPlaceholder(screens::FormSyokuhinPrint);
}

void FormKondateCard::onCommandMenuClick()
{
    if (!SaveKondateCard())
        return; // nothing typed is lost
    close();
    openScreen(screens::FormMenu);
}

bool FormKondateCard::EiyoTableSet()
{
    bool written = false;
    DbError err;
    if (!eiyo::EiyoTableSet(m_grid->lines(), &written, &err)) {
        showDbError(QStringLiteral("栄養計算の表を作れませんでした。"), err);
        return false;
    }
    return true;
}

void FormKondateCard::onCommandEiyoClick()
{
    SaveKondateCard();
    if (!EiyoTableSet())
        return;
    FormEiyoKeisan::showForCard(this, m_textKondateMei->text());
}

void FormKondateCard::ShowSyokuhinList()
{
    openScreenOrPlaceholder(QStringLiteral("FormSyokuhinList"));
}
