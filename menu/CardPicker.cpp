/*
 * Builds the menu editor's kana row, the card-page and card lists, and the card search, and
 * reports what the user chooses through kanaClicked and cardChosen. chooseKana stores a condition
 * in m_kanaJyoken, and listPageCards applies it each time the chosen page changes. relistPage
 * lists the cards again by re-selecting the current page. Double-click on either card list, or
 * Enter on the page's card list, both send cardChosen. Each list item holds its page or card ID in
 * Qt::UserRole.
 */
#include "menu/CardPicker.h"

#include "menu/FocusChain.h"
#include "menu/KondateCards.h"
#include "menu/KondateData.h"
#include "menu/MenuMasters.h"
#include "menu/MenuStore.h"
#include "ui/CellEditing.h"
#include "ui/FormBuilder.h"
#include "ui/WinLib.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {
// Colours of the design are &HBBGGRR.
QColor bgr(quint32 v)
{
    // The low byte is red, so 0xC0C0FF gives red 0xFF, green 0xC0 and blue 0xC0.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}
} // namespace

CardPicker::CardPicker(QWidget *screen, QWidget *page, QWidget *cardTab, QWidget *searchTab)
    : QObject(screen), m_screen(screen)
{
    FormBuilder onForm(page, screen);
    FormBuilder onCards(cardTab, screen);
    FormBuilder onSearch(searchTab, screen);
    // The kana rows above the panel.
    const auto &kana = kondatecard::kanaButtons();
    for (int i = 0; i < 11; ++i) {
        // Buttons 0–9 are 22 wide at 23-pixel steps from x 764, so button 9 sits at 971. Button 10
        // is 58 wide at x 994.
        QPushButton *b = onForm.button(kana[i].caption, form::pixels(i < 10 ? 764 + i * 23 : 994, 10, i < 10 ? 22 : 58, 30),
                                       QStringLiteral("CommandKana_%1").arg(i));
        b->setToolTip(kana[i].toolTip);
        b->setAutoDefault(false);
        // i is captured by value, so each button reports its own index. The picker only emits
        // here; marking the button is left to chooseKana.
        connect(b, &QPushButton::clicked, this, [this, i] { emit kanaClicked(i); });
        m_commandKana[i] = b;
    }

    onCards.label(QStringLiteral("献立ﾍﾟｰｼﾞ"), form::pixels(4, 4, 200, 22));
    m_listKondatePage = new QListWidget(cardTab);
    m_listKondatePage->setObjectName(QStringLiteral("ListKondatePage"));
    m_listKondatePage->setGeometry(4, 26, 272, 150);
    onCards.label(QStringLiteral("献立名リスト"), form::pixels(4, 184, 200, 22));
    m_listKondate = new QListWidget(cardTab);
    m_listKondate->setObjectName(QStringLiteral("ListKondate"));
    // This height only holds until the first resize of the tab; eventFilter then sets it from the
    // tab's height.
    m_listKondate->setGeometry(4, 206, 272, 384);

    onSearch.label(QStringLiteral("検索条件"), form::pixels(4, 4, 200, 22));
    m_textSearch = onSearch.box(form::pixels(4, 26, 272, 24), 0, InputMode::HalfKatakana, form::FocusColours::None,
                                QStringLiteral("TextSearch"));
    m_textSearch->setToolTip(QStringLiteral("食品のフリガナを入力してください"));
    m_commandKensaku = onSearch.button(QStringLiteral("検　索"), form::pixels(196, 56, 80, 30), QStringLiteral("CommandKensaku"));
    m_commandKensaku->setAutoDefault(false);
    m_commandKensaku->setToolTip(QStringLiteral("検索条件がすべて一致したものを抽出します"));
    QLabel *hint = onSearch.label(QStringLiteral("検索条件に食品名を入力して検索ﾎﾞﾀﾝを押すと献立をさがします"),
                                  form::pixels(4, 92, 272, 40));
    hint->setWordWrap(true);
    onSearch.label(QStringLiteral("献立名の検索結果"), form::pixels(4, 138, 200, 22));
    m_listSearch = new QListWidget(searchTab);
    m_listSearch->setObjectName(QStringLiteral("ListSearch"));
    m_listSearch->setGeometry(4, 160, 272, 430);
    m_listSearch->setToolTip(QStringLiteral("検索した結果を表示します．クリックすると登録ができます"));

    // Both tabs are watched so that eventFilter can stretch their long list whenever the tab is
    // resized.
    cardTab->installEventFilter(this);
    searchTab->installEventFilter(this);

    // relistPage depends on this connection: any change of the current page row lists that page's
    // cards.
    connect(m_listKondatePage, &QListWidget::currentRowChanged, this, [this] { listPageCards(); });
    connect(m_listKondate, &QListWidget::itemDoubleClicked, this, [this] { emit cardChosen(m_listKondate); });
    connect(m_listSearch, &QListWidget::itemDoubleClicked, this, [this] { emit cardChosen(m_listSearch); });
    connect(m_commandKensaku, &QPushButton::clicked, this, &CardPicker::search);
    // Cards registered or deleted anywhere: the page lists its cards again.
    connect(MenuStore::instance(), &MenuStore::cardsChanged, this, &CardPicker::relistPage);
    // Called last, because the focus chain needs every list, box and button to exist already.
    buildFocusChain();
}

bool CardPicker::eventFilter(QObject *watched, QEvent *event)
{
    // The design's tab page is 600 high and both lists end 10 above its foot.
    constexpr int kListFoot = 10;
    if (event->type() == QEvent::Resize)
        for (QListWidget *list : {m_listKondate, m_listSearch})
            if (list->parentWidget() == watched) {
                // With a tab 600 high, the card list at y 206 gets 600 − 10 − 206 = 384 and the
                // search list at y 160 gets 430. These match the initial geometry. No list is made
                // shorter than 60.
                const int height = static_cast<QWidget *>(watched)->height() - kListFoot - list->y();
                list->resize(list->width(), std::max(60, height));
            }
    // The base result is returned, so the resize is filtered by nothing and still reaches the tab.
    return QObject::eventFilter(watched, event);
}

void CardPicker::buildFocusChain()
{
    auto *chain = new FocusChain(this);
    for (QListWidget *l : {m_listKondatePage, m_listKondate}) {
        chain->gotFocus(l, [l] { FieldFocusOn(l); });
        chain->lostFocus(l, [l] { FieldFocusOff(l); });
    }
    // Enter on the card list sends the same signal as a double-click. Enter on the search list
    // does not.
    chain->enter(m_listKondate, [this] { emit cardChosen(m_listKondate); });
    celledit::selectAllOnEntry(m_textSearch);
    // Enter in the search box moves focus on to the search button first and then runs the search.
    chain->enter(m_textSearch, [this] {
        celledit::moveOnTo(m_commandKensaku);
        search();
    });
}

void CardPicker::loadPages()
{
    KondatePageListSet(m_listKondatePage);
}

void CardPicker::chooseKana(int index)
{
    // All eleven buttons are reset to grey, and only the chosen one is shown light.
    for (int i = 0; i < 11; ++i)
        SetBackColor(m_commandKana[i], bgr(i == index ? 0xFFFFC0 : 0xC0C0C0));
    // Only the condition is stored. The cards shown change only when listPageCards runs again.
    m_kanaJyoken = kondatecard::kanaButtons()[index].condition;
}

void CardPicker::setKanaVisible(bool on)
{
    for (QPushButton *b : m_commandKana)
        b->setVisible(on);
}

void CardPicker::listPageCards()
{
    const QListWidgetItem *page = m_listKondatePage->currentItem();
    // With no page chosen, the card list is left exactly as it is rather than cleared.
    if (m_listKondatePage->currentRow() < 0 || !page)
        return;
    m_listKondate->clear();
    QList<kondatecard::Card> cards;
    DbError err;
    // The card list has already been cleared, so a read failure leaves it empty behind the error
    // message.
    if (!kondatecard::readCards(page->data(Qt::UserRole).toInt(), m_kanaJyoken, &cards, &err, true)) {
        showDbError(QStringLiteral("献立カードを読めませんでした。"), err);
        return;
    }
    for (const auto &c : cards) {
        auto *item = new QListWidgetItem(c.name, m_listKondate);
        item->setData(Qt::UserRole, c.id);
    }
}

void CardPicker::relistPage()
{
    const int row = m_listKondatePage->currentRow();
    // Passing through row −1 makes the next call a real change, so currentRowChanged fires and
    // listPageCards runs. If no page was chosen, both calls do nothing.
    m_listKondatePage->setCurrentRow(-1);
    m_listKondatePage->setCurrentRow(row);
}

void CardPicker::search()
{
    const QString text = m_textSearch->text().trimmed();
    // Text that is empty or only spaces starts no search and keeps the previous results. Otherwise
    // the trimmed text is written back into the box.
    if (text.isEmpty())
        return;
    // The button shows a busy colour for as long as the search runs.
    SetBackColor(m_commandKensaku, bgr(0xC0C0FF));
    m_textSearch->setText(text);
    m_listSearch->clear();
    QList<kondatecard::Card> found;
    DbError err;
    const bool ok = kondatecard::searchCards(text, &found, &err);
    // Results are listed before ok is checked, so any cards in found appear even when the search
    // failed.
    for (const auto &c : found) {
        auto *item = new QListWidgetItem(c.name, m_listSearch);
        item->setData(Qt::UserRole, c.id);
    }
    // The colour is restored before the error is shown, so it is reset on failure too.
    SetBackColor(m_commandKensaku, m_screen->palette().color(QPalette::Button));
    if (!ok)
        showDbError(QStringLiteral("献立カードを検索できませんでした。"), err);
}

void CardPicker::focusPages()
{
    m_listKondatePage->setFocus();
}

void CardPicker::focusCards()
{
    m_listKondate->setFocus();
}

void CardPicker::focusSearch()
{
    m_textSearch->setFocus();
}
