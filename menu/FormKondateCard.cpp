/*
 * Builds the recipe-card editor. It has the card's name, reading and three memo fields; kana
 * buttons and a page list that choose which cards are browsed; ingredient lines in an
 * IngredientGrid on the session's line set; and a frame for picking foods by group. Every card
 * value lives in KondateCardSession: widgets push typed text and the chosen page into it, and it
 * sends a shown card back through cardShown and its count through countChanged. Most commands
 * first save the shown card through SaveKondateCard, which shows the session's notices. Focus,
 * Enter and memo-label clicks all pass through one event filter, and every close goes through
 * closeEvent, which saves once and stays open when the save is refused.
 */
#include "menu/FormKondateCard.h"

#include "masters/FormSyokuhinList11.h"
#include "menu/EiyoKeisan.h"
#include "menu/FoodPickers.h"
#include "menu/FormEiyoKeisan.h"
#include "menu/MenuMasters.h"
#include "menu/SyokuhinPages.h"
#include "ui/CellEditing.h"
#include "ui/FormBuilder.h"
#include "ui/NoticeBox.h"
#include "ui/ScreenNames.h"
#include "ui/ScreenPage.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// The kana button of the chosen index is painted kKanaOn and the rest kKanaOff. kTuikaOn marks 追加
// while adding is on.
const QColor kKanaOn = colorFromBgr(0xFFFFC0);
const QColor kKanaOff = colorFromBgr(0xC0C0C0);
const QColor kTuikaOn = colorFromBgr(0xFFC0C0);

// The memo fields' geometries in twips: normal, and enlarged over the area.
const QRect kMemoNormal[3] = {{192, 1440, 2220, 2412}, {2490, 1440, 2316, 4812}, {192, 4224, 2220, 2028}};
// kMemoLarge spans all three normal fields. It runs from x 192 to 4824 (the second field ends at
// 4806) and down to y 6252, where the second and third fields both end (1440+4812, 4224+2028).
const QRect kMemoLarge{192, 1440, 4632, 4812};
// A memo field's place in pixels (20 lower than in the design).
QRect pxRect(const QRect &t) { return form::rect({t.x(), t.y(), t.width(), t.height()}).translated(0, 20); }
// The captions use the memo indexes 0 to 2. While a field is enlarged, label 0 carries that
// field's caption.
const QString kMemoCaptions[3] = {QStringLiteral("料理の説明"), QStringLiteral("調理方法"), QStringLiteral("備　　考")};

// The design's page; under it the row of 栄養計算, レシピ印刷, 印刷 and 閉じる.
// On a shorter window the lines give up height down to the page's
// smallest, and below that the page scrolls.
constexpr QSize kPage(1000, 660);
constexpr int kSmallestPage = 460;
constexpr int kRow = 50;
constexpr int kLinesTop = 164;
constexpr int kGap = 6;
constexpr int kLineButtons = 30;
constexpr int kFoodFrame = 146;
} // namespace

// A loaded editor is only raised. Otherwise a new one is created, and WA_DeleteOnClose deletes it
// once it closes.
void FormKondateCard::Show()
{
    if (raiseLoadedScreen(screens::FormKondateCard))
        return;
    showFixedChildScreen(new FormKondateCard);
}

FormKondateCard::FormKondateCard(QWidget *parent) : QWidget(parent), m_session(new KondateCardSession(this))
{
    setObjectName(screens::FormKondateCard);
    setWindowTitle(QStringLiteral("献立カードの登録"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *screenPage = new ScreenPage(this, kPage, kSmallestPage, kRow);
    QWidget *page = screenPage->page();
    FormBuilder f(page, this);
    FormBuilder row(screenPage->commandRow(), this);

    // Card fields.
    f.label(QStringLiteral("献立ID"), form::pixels(12, 10, 60, 22));
    // Shows the session's card id, or nothing when the card has none (showCard).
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
    // These three arrays run in parallel: index i gives the memo member, its object name and its
    // label's object name.
    QPlainTextEdit **memos[3] = {&m_textSetuMei, &m_textRyori, &m_textBiko};
    const char *memoNames[3] = {"TextSetuMei", "TextRyori", "TextBiko"};
    const char *labelNames[3] = {"Label4", "Label5", "Label6"};
    for (int i = 0; i < 3; ++i) {
        *memos[i] = new QPlainTextEdit(page);
        (*memos[i])->setObjectName(QString::fromLatin1(memoNames[i]));
        (*memos[i])->setGeometry(pxRect(kMemoNormal[i]));
        // pxRect already moves each memo 20 pixels down. The label sits 20 above the memo, at the
        // memo's design height.
        const QRect g = pxRect(kMemoNormal[i]);
        m_memoLabel[i] = f.label(kMemoCaptions[i], form::pixels(g.x(), g.y() - 20, 120, 22),
                                 Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(labelNames[i]));
        m_memoLabel[i]->setCursor(Qt::PointingHandCursor);
        // The filter catches mouse releases on the label, so onMemoLabelClick(i) acts as the
        // label's click.
        m_memoLabel[i]->installEventFilter(this);
    }
    m_memoLabel[0]->setToolTip(QStringLiteral("クリックすると拡大します。"));
    // The casts give the initializer list one element type.
    for (QWidget *box : {static_cast<QWidget *>(m_textKondateMei), static_cast<QWidget *>(m_textSetuMei),
                         static_cast<QWidget *>(m_textRyori), static_cast<QWidget *>(m_textBiko)})
        form::setInputMode(box, InputMode::Hiragana, this);
    form::setInputMode(m_textKondateYomi, InputMode::HalfKatakana, this);

    // Kana rows, page, browsing.
    const auto &buttons = kondatecard::kanaButtons();
    // Button i sits at x 340+44·i. Button 10 is 60 wide instead of 40, so it spans x 780 to 840;
    // it is also the kana chosen at load.
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton *b = f.button(buttons[i].caption, form::pixels(340 + i * 44, 8, i == 10 ? 60 : 40, 28),
                                  QStringLiteral("CommandKana_%1").arg(i));
        b->setToolTip(buttons[i].toolTip);
        b->installEventFilter(this);
        // i is captured by value, so each button passes its own index.
        connect(b, &QPushButton::clicked, this, [this, i] { onCommandKanaClick(i); });
        m_kana << b;
    }
    f.label(QStringLiteral("献立ページ"), form::pixels(340, 42, 120, 22));
    m_listKondatePage = new QListWidget(page);
    m_listKondatePage->setObjectName(QStringLiteral("ListKondatePage"));
    m_listKondatePage->setGeometry(340, 64, 200, 92);
    // With this filter, focusing the page list hides the food frame.
    m_listKondatePage->installEventFilter(this);
    QPushButton *mae = f.button(QStringLiteral("前"), form::pixels(556, 64, 60, 30), QStringLiteral("CommandMae"));
    QPushButton *tugi = f.button(QStringLiteral("次"), form::pixels(620, 64, 60, 30), QStringLiteral("CommandTugi"));
    f.label(QStringLiteral("表示件数"), form::pixels(556, 100, 60, 22));
    m_labelCount = f.label(QString(), form::pixels(620, 100, 60, 22), Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("LabelCount"));
    m_labelCount->setFrameShape(QFrame::Panel);
    m_labelCount->setFrameShadow(QFrame::Sunken);
    // Kept as a member because its colour and the enabled kana row show adding mode
    // (onCommandTuikaClick).
    m_commandTuika = f.button(QStringLiteral("追加"), form::pixels(700, 64, 70, 30), QStringLiteral("CommandTuika"));
    QPushButton *del = f.button(QStringLiteral("削除"), form::pixels(774, 64, 70, 30), QStringLiteral("CommandDel"));
    for (QPushButton *b : {mae, tugi, m_commandTuika})
        b->installEventFilter(this);

    // Ingredient lines and their commands.
    m_grid = new IngredientGrid(m_session->lineSet(), page);
    // Notices raised while lines are edited appear at once in their own boxes.
    connect(m_session->lineSet(), &IngredientLineSet::noticesRaised, this, [](const Notices &n) { showNotices(n); });
    m_grid->setObjectName(QStringLiteral("GridSyokuhinMeisai"));
    m_grid->move(340, kLinesTop);
    // Through the filter, the grid's focus runs onGridGotFocus, which saves the card and shows the
    // food frame.
    m_grid->installEventFilter(this);
    QPushButton *detail = f.button(QStringLiteral("詳細登録"), form::pixels(340, 0, 90, kLineButtons), QStringLiteral("CmdSyokuhin1"));
    QPushButton *foodDel = f.button(QStringLiteral("食品削除"), form::pixels(434, 0, 90, kLineButtons), QStringLiteral("CommandSyokuhinDel"));
    QPushButton *foods = f.button(QStringLiteral("食品登録"), form::pixels(528, 0, 90, kLineButtons), QStringLiteral("CommandSyokuhin"));

    m_frameSyokuhin = new QGroupBox(QStringLiteral("食品リスト"), page);
    m_frameSyokuhin->setObjectName(QStringLiteral("FrameSyokuhin"));
    m_frameSyokuhin->resize(650, kFoodFrame);
    // The food frame at the page's foot, the line buttons over it and the
    // lines down to them: the lines take the page's height.
    const auto placeByHeight = [this, detail, foodDel, foods](int height) {
        const int frameTop = height - kGap - kFoodFrame;
        const int buttonsTop = frameTop - kGap - kLineButtons;
        m_frameSyokuhin->move(340, frameTop);
        for (QPushButton *b : {detail, foodDel, foods})
            b->move(b->x(), buttonsTop);
        m_grid->resize(650, buttonsTop - kGap - kLinesTop);
    };
    // Run once with the design height, so the layout is right before any pageResized arrives.
    placeByHeight(kPage.height());
    connect(screenPage, &ScreenPage::pageResized, this, placeByHeight);
    // Positions are relative to the group box, not to the page.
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
    QPushButton *eiyo = row.button(QStringLiteral("栄養計算"), form::pixels(12, kGap, 100, 36), QStringLiteral("CommandEiyo"));
    QPushButton *resipi = row.button(QStringLiteral("レシピ印刷"), form::pixels(116, kGap, 100, 36), QStringLiteral("CommandResipi"));
    QPushButton *print = row.button(QStringLiteral("印刷"), form::pixels(220, kGap, 100, 36), QStringLiteral("CmdPrint"));
    QPushButton *menu = row.button(QStringLiteral("閉じる"), form::pixels(324, kGap, 100, 36), QStringLiteral("CommandMenu"));

    // Enter and focus handling for the text fields also goes through eventFilter.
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
        // setPage runs here as well, because the selection signal can come before
        // currentItemChanged. onListKondatePageClick then lists the page's cards again under the
        // kana already chosen.
        if (const QListWidgetItem *page = m_listKondatePage->currentItem(); page && page->isSelected()) {
            // The selection is told before the new current row is.
            m_session->setPage(page->data(Qt::UserRole).toInt());
            onListKondatePageClick();
        }
    });
    // A group chosen by mouse or arrow keys lists its foods (not the first
    // row made current, unchosen, when the list takes the focus).
    connect(m_listSyokuhinPage, &QListWidget::itemSelectionChanged, this, [this] {
        // The isSelected test skips a row that became current without being chosen.
        if (const QListWidgetItem *group = m_listSyokuhinPage->currentItem(); group && group->isSelected())
            onListSyokuhinPageClick();
    });
    // A double-click on a food places it in the grid, but only for a card with an id
    // (onListSyokuhinDblClick).
    connect(m_listSyokuhin, &QListWidget::itemDoubleClicked, this, &FormKondateCard::onListSyokuhinDblClick);
    connect(detail, &QPushButton::clicked, this, &FormKondateCard::onCmdSyokuhin1Click);
    // Deleting a line goes straight to the grid, with no save first.
    connect(foodDel, &QPushButton::clicked, m_grid, &IngredientGrid::deleteCurrentLine);
    connect(foods, &QPushButton::clicked, this, &FormKondateCard::onCommandSyokuhinClick);
    connect(eiyo, &QPushButton::clicked, this, &FormKondateCard::onCommandEiyoClick);
    connect(resipi, &QPushButton::clicked, this, &FormKondateCard::onCommandResipiClick);
    connect(print, &QPushButton::clicked, this, &FormKondateCard::onCmdPrintClick);
    connect(menu, &QPushButton::clicked, this, &FormKondateCard::onCommandMenuClick);

    // The session: what is typed and chosen goes in, what it shows comes out.
    connect(m_textKondateMei, &QLineEdit::textChanged, m_session,
            [this](const QString &t) { m_session->setText(KondateCardSession::Name, t); });
    // textChanged also fires when showCard fills the boxes, so the session is handed back the
    // values it has just shown.
    connect(m_textKondateYomi, &QLineEdit::textChanged, m_session,
            [this](const QString &t) { m_session->setText(KondateCardSession::Yomi, t); });
    const std::pair<QPlainTextEdit *, KondateCardSession::Text> memoTexts[3] = {
        {m_textSetuMei, KondateCardSession::Setumei},
        {m_textRyori, KondateCardSession::Ryori},
        {m_textBiko, KondateCardSession::Biko}};
    // Each lambda captures its own memo and its key, so the three memos feed three different
    // texts.
    for (const auto &[memo, text] : memoTexts)
        connect(memo, &QPlainTextEdit::textChanged, m_session,
                [this, memo, text] { m_session->setText(text, memo->toPlainText()); });
    // The page is the list's current row, highlighted or not (Ctrl+click can
    // take the highlight off it).
    connect(m_listKondatePage, &QListWidget::currentItemChanged, m_session, [this](const QListWidgetItem *page) {
        // A list with no current row sets no page (nullopt).
        m_session->setPage(page ? std::optional<int>(page->data(Qt::UserRole).toInt()) : std::nullopt);
    });
    // A card the session shows fills every field through showCard. A card the user types reaches
    // the session through the textChanged connections above.
    connect(m_session, &KondateCardSession::cardShown, this, &FormKondateCard::showCard);
    connect(m_session, &KondateCardSession::countChanged, m_labelCount,
            [this](int count) { m_labelCount->setText(QString::number(count)); });

    // Form_Load.
    CenterForm(this);
    SetTextLimit(this);
    // Fills the page list from the database before the first kana choice uses it.
    KondatePageListSet(m_listKondatePage);
    DbError err;
    QList<kondate::ListEntry> groups;
    // When reading the groups fails, the rest of the load is skipped. That includes hiding the
    // frame and the first kana choice.
    if (!syokuhinpage::readGroupsInPrintOrder(&groups, &err)) {
        showDbError(QStringLiteral("食品群の追加でエラーが発生しました。"), err, windowTitle(), QMessageBox::Warning);
        return;
    }
    for (const kondate::ListEntry &group : groups) {
        auto *item = new QListWidgetItem(group.text);
        // The group id kept in UserRole is the one onListSyokuhinPageClick reads foods by.
        item->setData(Qt::UserRole, group.id);
        m_listSyokuhinPage->addItem(item);
    }
    // Having no groups only warns; the load goes on with an empty group list.
    if (groups.isEmpty())
        MsgBox(QStringLiteral("食品群が未登録です。先に食品群の登録をおこなってください。"), QMessageBox::Warning,
               windowTitle());
    // The frame stays hidden until the grid takes the focus.
    m_frameSyokuhin->hide();
    // Choosing kana 10 paints the row and lets the session list and show the first cards. After
    // that the name box tells which focus to give.
    onCommandKanaClick(10);
    // The window's first field is the card name, whose focus asks for 追加
    // when no card is shown: a page without cards opens on the page list.
    if (m_textKondateMei->text().isEmpty())
        m_listKondatePage->setFocus();
}

// --- the card list -------------------------------------------------------

void FormKondateCard::onCommandKanaClick(int index)
{
    // The save's result is not checked: after a refused save, its notices are shown and the kana
    // still switches.
    SaveKondateCard();
    for (int i = 0; i < m_kana.size(); ++i)
        SetBackColor(m_kana[i], i == index ? kKanaOn : kKanaOff);
    Notices notices;
    m_session->chooseKana(index, &notices);
    showNotices(notices);
}

void FormKondateCard::onListKondatePageClick()
{
    // Re-runs the current kana choice, so the new page's cards are listed under the same kana.
    onCommandKanaClick(m_session->kanaIndex());
}

void FormKondateCard::showCard()
{
    // Every setter below fires its textChanged connection, so the session receives these same
    // values back.
    const kondatecard::Card &c = m_session->card();
    const std::optional<int> id = m_session->cardId();
    m_labelID->setText(id ? QString::number(*id) : QString());
    m_textKondateMei->setText(c.name);
    m_textKondateYomi->setText(c.yomi);
    m_textSetuMei->setPlainText(c.setumei);
    m_textRyori->setPlainText(c.ryori);
    m_textBiko->setPlainText(c.biko);
}

// Returns the session's result after its notices are shown. onCommandResipiClick and closeEvent go
// on only when it is true.
bool FormKondateCard::SaveKondateCard()
{
    Notices notices;
    const bool saved = m_session->save(&notices);
    showNotices(notices);
    return saved;
}

// --- browsing and adding --------------------------------------------------

void FormKondateCard::onCommandMaeClick()
{
    SaveKondateCard();
    Notices notices;
    // Step::Added returns at once, with no refresh. Otherwise the shown card is refreshed. Here
    // the focus moves before the refresh; in onCommandTugiClick it moves after. onTextGotFocus
    // reads the name box as it is at that moment.
    const KondateCardSession::Step step = m_session->step(-1, &notices);
    showNotices(notices);
    if (step == KondateCardSession::Step::Added)
        return;
    if (step == KondateCardSession::Step::Moved)
        m_textKondateMei->setFocus();
    Notices shown;
    m_session->showCard(&shown);
    showNotices(shown);
}

void FormKondateCard::onCommandTugiClick()
{
    SaveKondateCard();
    Notices notices;
    // Same steps as onCommandMaeClick with a step of +1, except that the name box takes the focus
    // only after the card is shown.
    const KondateCardSession::Step step = m_session->step(1, &notices);
    showNotices(notices);
    if (step == KondateCardSession::Step::Added)
        return;
    Notices shown;
    m_session->showCard(&shown);
    showNotices(shown);
    if (step == KondateCardSession::Step::Moved)
        m_textKondateMei->setFocus();
}

void FormKondateCard::onCommandTuikaClick()
{
    // While adding starts, the kana row and page list are disabled, so the browsed card list stays
    // as it is. Notices are shown whether or not adding started.
    if (!m_session->adding()) {
        Notices notices;
        const bool started = m_session->startAdding(&notices);
        if (started) {
            SetBackColor(m_commandTuika, kTuikaOn);
            for (QPushButton *b : std::as_const(m_kana))
                b->setEnabled(false);
            m_listKondatePage->setEnabled(false);
        }
        showNotices(notices);
        if (started)
            m_textKondateMei->setFocus();
        return;
    }
    // Leaving adding mode: the card is saved while the session still reports adding, and only then
    // is endAdding called.
    SetBackColor(m_commandTuika, palette().color(QPalette::Button));
    SaveKondateCard();
    m_listKondatePage->setEnabled(true);
    for (QPushButton *b : std::as_const(m_kana))
        b->setEnabled(true);
    m_session->endAdding();
}

void FormKondateCard::onCommandDelClick()
{
    // Deleting is refused while adding, and a card with no id has nothing to delete.
    if (m_session->adding()) {
        MsgCritical(QStringLiteral("追加モードを解除してください．"), QStringLiteral("操作エラー"));
        return;
    }
    if (!m_session->cardId())
        return;
    m_frameSyokuhin->hide();
    // Any answer but Yes, including closing the box, cancels the delete.
    if (MsgYesNo(QStringLiteral("｢") + m_textKondateMei->text() + QStringLiteral("｣を削除してもよろしいですか？"),
                 QStringLiteral("献立カードの削除"))
        != vbYes)
        return;
    Notices notices;
    m_session->deleteShown(&notices);
    showNotices(notices);
}

// --- food pickers and fields ---------------------------------------------

void FormKondateCard::onListSyokuhinPageClick()
{
    const QListWidgetItem *group = m_listSyokuhinPage->currentItem();
    if (!group)
        return;
    // The list is cleared before the read, so a failed read leaves it empty.
    m_listSyokuhin->clear();
    DbError err;
    QList<pickers::Food> foods;
    // The group's foods are read with an empty second argument.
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
    // Both a current food and a card id are needed. A card not yet saved with an id takes no
    // foods.
    if (!food || !m_session->cardId())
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
    // An empty name outside adding mode shows the 追加 guide and sends the focus to the page list.
    // The field then gets no focus highlight.
    if (m_textKondateMei->text().isEmpty() && !m_session->adding()) {
        ShowTuikaGuide();
        return;
    }
    FieldFocusOn(field);
    // Only the name and reading boxes hide the food frame; the memos leave it as it is.
    if (field == m_textKondateMei || field == m_textKondateYomi)
        m_frameSyokuhin->hide();
}

void FormKondateCard::onGridGotFocus()
{
    // With no name outside adding mode, the focus goes back to the name box. Otherwise the card is
    // saved before the food frame appears.
    if (m_textKondateMei->text().isEmpty() && !m_session->adding()) {
        ShowNoKondateName();
        return;
    }
    SaveKondateCard();
    m_frameSyokuhin->show();
}

// For example, a click on label 1 enlarges TextRyori to kMemoLarge, raises it and shows 調理方法 on
// label 0. The next click on label 0 puts all three fields and captions back.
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
        // Enter in the name box moves to the reading, and in the reading to the first memo.
        // Returning true consumes the key; in the memos Enter is left to the editor.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_textKondateMei) {
                celledit::moveOnTo(m_textKondateYomi);
                return true;
            }
            if (watched == m_textKondateYomi) {
                celledit::moveOnTo(m_textSetuMei);
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus that comes back on window activation or when a popup closes runs no checks, so
        // switching windows raises no guide or error boxes.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QWidget::eventFilter(watched, event);
        if (watched == m_grid) {
            onGridGotFocus();
        } else if (watched == m_textKondateMei || watched == m_textKondateYomi || watched == m_textSetuMei
                   || watched == m_textRyori || watched == m_textBiko) {
            onTextGotFocus(static_cast<QWidget *>(watched));
        } else if (watched == m_listKondatePage || watched == m_listSyokuhinPage || watched == m_listSyokuhin) {
            // Only the page list hides the food frame. The two food lists sit inside it and keep
            // it shown.
            if (watched == m_listKondatePage)
                m_frameSyokuhin->hide();
            FieldFocusOn(static_cast<QWidget *>(watched));
        } else if (qobject_cast<QPushButton *>(watched)) {
            m_frameSyokuhin->hide();
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Buttons and the grid never get FieldFocusOn here, so their loss of focus is skipped.
        if (!qobject_cast<QPushButton *>(watched) && watched != m_grid)
            if (auto *w = qobject_cast<QWidget *>(watched))
                FieldFocusOff(w);
    }
    return QWidget::eventFilter(watched, event);
}

// --- other screens ----------------------------------------------------------

void FormKondateCard::onCmdSyokuhin1Click()
{
    // A food id of 0 means the row has no food, so FormSyokuhin is not opened. Otherwise
    // returnTo(2) is set before it opens.
    const int id = m_grid->foodOfRow(m_grid->currentRow());
    if (id != 0) {
        FormSyokuhinList11::returnTo(2);
        openScreen(screens::FormSyokuhin, {id});
    }
    m_grid->setFocus();
    const int r = m_grid->currentRow();
    // After the lines are reloaded, the cursor goes back to the same row's quantity if that row
    // still exists. For example, with r = 3 and only 2 rows left, no cell is set.
    m_grid->LoadKondateUtiwake();
    if (r >= 0 && m_grid->rowCount() > r)
        m_grid->setCurrentCell(r, IngredientGrid::ColSuryo);
}

void FormKondateCard::onCommandSyokuhinClick()
{
    SaveKondateCard();
    // The save's result is not checked; the food list screen opens even after a refusal.
    openScreenOrPlaceholder(screens::FormSyokuhinList11, {qint16(2)});
}

void FormKondateCard::onCommandResipiClick()
{
    if (m_session->adding()) {
        MsgCritical(QStringLiteral("追加モードを解除して下さい．"), QStringLiteral("操作エラー"));
        return;
    }
    // A card without an id or a name is left silently; value_or(0) below therefore always has an
    // id.
    if (!m_session->cardId() || m_textKondateMei->text().isEmpty())
        return;
    if (!SaveKondateCard())
        return; // the refusal or failure has been shown
    openScreenOrPlaceholder(screens::Rep_Recipe, {qint32(m_session->cardId().value_or(0))});
}

void FormKondateCard::onCmdPrintClick()
{
    if (m_session->adding()) {
        MsgCritical(QStringLiteral("追加モードを解除して下さい．"), QStringLiteral("操作エラー"));
        return;
    }
    // The save's result is not checked before the print screen opens.
    SaveKondateCard();
    openScreenOrPlaceholder(screens::FormSyokuhinPrint);
}

bool FormKondateCard::saveBeforeClose()
{
    return SaveKondateCard();
}

void FormKondateCard::onCommandMenuClick()
{
    // Closed as every close closes it (closeEvent); refused, nothing typed
    // is lost.
    if (!close())
        return;
    // Reached only when close() returned true, that is, when closeEvent saved and accepted the
    // close.
    openScreen(screens::FormMenu);
}

void FormKondateCard::closeEvent(QCloseEvent *event)
{
    // m_closing is set after the first accepted save, so a close that follows does not save again.
    if (!m_closing && !saveBeforeClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    QWidget::closeEvent(event);
}

bool FormKondateCard::EiyoTableSet()
{
    bool written = false;
    DbError err;
    // Builds the 栄養計算 work table from the grid's lines; written is not examined. On failure, the
    // error is shown and no window opens.
    if (!eiyo::EiyoTableSet(m_grid->lines(), &written, &err)) {
        showDbError(QStringLiteral("栄養計算の表を作れませんでした。"), err);
        return false;
    }
    return true;
}

void FormKondateCard::onCommandEiyoClick()
{
    // The save's result is not checked. The nutrition window is opened over this editor only once
    // the work table is built.
    SaveKondateCard();
    if (!EiyoTableSet())
        return;
    FormEiyoKeisan::showForCard(this, m_textKondateMei->text());
}
