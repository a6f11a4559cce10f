#include "menu/FormKondate.h"

#include "masters/FoodListNotifier.h"
#include "menu/FocusChain.h"
#include "menu/FormKondateCalender.h"
#include "ui/CellEditing.h"
#include "ui/FormBuilder.h"
#include "ui/NoticeBox.h"
#include "ui/ScreenNames.h"
#include "ui/ScreenPage.h"
#include "ui/Screens.h"
#include "ui/StatusLine.h"
#include "ui/WinLib.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
QString idText(std::optional<int> id)
{
    return id ? QString::number(*id) : QString();
}
} // namespace

FormKondate::FormKondate(int mode, QWidget *parent) : QWidget(parent), m_session(new KondateSession(mode, this))
{
    setObjectName(screens::FormKondate);
    setAttribute(Qt::WA_DeleteOnClose);
    setLoaded(this);
    buildScreen();
    Form_Load();
}

FormKondate::~FormKondate()
{
    m_session->setUser(nullptr);
    if (loaded() == this)
        setLoaded(nullptr);
}

void FormKondate::Show(int mode)
{
    if (raiseLoadedScreen(screens::FormKondate))
        return;
    showFixedChildScreen(new FormKondate(mode));
}

// --- the screen --------------------------------------------------------

// The design's page; under it the row of 閉じる and 食品削除. On a shorter
// window the lines and the pickers give up height down to the page's
// smallest, and below that the page scrolls.
namespace {
constexpr QSize kPage(1060, 640);
constexpr int kSmallestPage = 430;
constexpr int kRow = 50;
constexpr int kLinesTop = 290;
constexpr int kFootGap = 6;
} // namespace

void FormKondate::buildScreen()
{
    auto *screenPage = new ScreenPage(this, kPage, kSmallestPage, kRow);
    QWidget *page = screenPage->page();
    FormBuilder f(page, this);
    FormBuilder row(screenPage->commandRow(), this);

    m_slotBar = new MealSlotBar(m_session, this, page);
    m_labelID = f.label(QString(), form::pixels(130, 198, 90, 22));
    m_labelKondateID = f.label(QString(), form::pixels(230, 198, 90, 22));
    m_labelID->setObjectName(QStringLiteral("LabelID"));
    m_labelKondateID->setObjectName(QStringLiteral("LabelKondateID"));
    for (QLabel *l : {m_labelID, m_labelKondateID}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setStyleSheet(QString()); // default palette
    }

    // The shown dish.
    m_dish = new DishFields(this, page);

    // Dish navigation and commands.
    m_commands = new DishCommandBar(this, page);
    m_commandEnd = row.button(QStringLiteral("閉 じ る"), form::pixels(248, kFootGap, 80, 36), QStringLiteral("CommandEnd"));

    // Ingredient lines.
    m_gridMeisai = new IngredientGrid(m_session->lineSet(), page);
    m_gridMeisai->setGeometry(336, kLinesTop, 420, kPage.height() - kFootGap - kLinesTop);
    m_cmdSyokuhinDel = row.button(QStringLiteral("食品削除"), form::pixels(336, kFootGap, 80, 36),
                                  QStringLiteral("CmdSyokuhinDel"));
    bindSession();
    // Enter goes to the boxes' own handling, never to a default button.
    for (QWidget *parent : {page, screenPage->commandRow()})
        for (QPushButton *b : parent->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
            b->setAutoDefault(false);

    // Pickers.
    m_pickers = new PickerPanel(this, page, m_session, m_gridMeisai);
    m_pickers->setBottom(kPage.height() - kFootGap);
    // The lines and the pickers take the page's height.
    connect(screenPage, &ScreenPage::pageResized, this, [this](int height) {
        m_gridMeisai->resize(m_gridMeisai->width(), height - kFootGap - kLinesTop);
        m_pickers->setBottom(height - kFootGap);
    });
    m_user = std::make_unique<KondateScreenUser>(this, this, m_slotBar, m_dish, m_commands, m_pickers);
    m_session->setUser(m_user.get());
    connect(m_pickers, &PickerPanel::cardChosen, this, &FormKondate::CopyKondateCard);
    connect(m_cmdSyokuhinDel, &QPushButton::clicked, m_gridMeisai, &IngredientGrid::deleteCurrentLine);
    connect(FoodListNotifier::instance(), &FoodListNotifier::foodListChanged, m_pickers, &PickerPanel::listGroupFoods);

    // Handlers.
    connect(m_slotBar, &MealSlotBar::entered, this, &FormKondate::onSlotGotFocus);
    connect(m_slotBar, &MealSlotBar::headCountEntered, m_pickers, &PickerPanel::hide);
    // 総数 is stored as it is left (ui/CellEditing.h): Tab, Enter, a click
    // elsewhere; a refused 総数 keeps, or gets back, the focus.
    new celledit::FieldCheck(m_slotBar->headCountBox(), [this] {
        Notices told;
        bool refused = false;
        m_session->SaveKyusyoku(&told, &refused);
        m_user->tell(told);
        return !refused;
    });
    connect(m_commands, &DishCommandBar::clicked, m_session, &KondateSession::run);
    connect(m_commands, &DishCommandBar::stepFocused, m_session, [this] {
        if (!celledit::refusalPending())
            m_session->CheckDate();
    });
    connect(m_commandEnd, &QPushButton::clicked, this, &FormKondate::onCommandEndClick);

    m_slotBar->buildFocusChain();
    buildFocusChain();
}

// The panels show the session and hand it what the user types.
void FormKondate::bindSession()
{
    KondateSession *s = m_session;
    connect(m_dish, &DishFields::textEdited, s, &KondateSession::setDishText);
    connect(m_dish, &DishFields::noPrintEdited, s, &KondateSession::setNoPrint);
    connect(s, &KondateSession::dishShown, m_dish, [this, s] {
        const kondate::DishInput &d = s->dish();
        m_dish->setTexts({d.name, d.yomi, d.setumei, d.ryori, d.biko});
        m_dish->setServings(d.syokusuText);
        m_dish->setNoPrint(d.noPrint);
    });
    connect(s, &KondateSession::idsChanged, this, [this, s] {
        m_labelID->setText(idText(s->mealId()));
        m_labelKondateID->setText(idText(s->kondateId()));
    });
    connect(s, &KondateSession::tuikaModeChanged, m_commands, [this](int mode) { m_commands->markAddMode(mode == 1); });
    connect(s, &KondateSession::noticesRaised, this, [](const Notices &notices) { showNotices(notices); });
}

// Where Enter and the arrows lead and what the focus does, control by
// control (the slot bar keeps its own).
void FormKondate::buildFocusChain()
{
    auto *chain = new FocusChain(this);
    m_commands->buildFocusChain();
    m_dish->buildFocusChain(m_gridMeisai);
    // While a refusal waits for its box and its put-back, a control the focus
    // went to on the way was not entered by the user: its entry checks
    // (the day, the add mode, the dish, the meal's save) do nothing.
    connect(m_dish, &DishFields::entered, m_session, [this](kondate::DishField field) {
        if (!celledit::refusalPending())
            m_session->enterDishField(field);
    });
    chain->gotFocus(m_gridMeisai, [this] { onGridMeisaiGotFocus(); });
    chain->lostFocus(m_gridMeisai, [this] { FieldFocusOff(m_gridMeisai); });
    m_pickers->buildArrows(chain);
}

// --- load --------------------------------------------------------------

void FormKondate::Form_Load()
{
    CenterForm(this);
    SetTextLimit(this);
    m_pickers->foods()->clearFoods();
    m_commands->enablePlannedOnly(m_session->planned());
    if (m_session->planned()) {
        setWindowTitle(QStringLiteral("予定献立"));
    } else {
        setWindowTitle(QStringLiteral("実施献立"));
        showNotices(m_session->takeUpHeldMeals());
    }
    SlotChoices *slot = m_session->slotChoices();
    slot->loadPeriods();
    m_pickers->chooseKana(10); // すべて
    slot->loadBumon();
    slot->loadSyokuji();
    m_pickers->cards()->loadPages();
    m_pickers->foods()->LoadSyokuhinGun();
    m_pickers->hide();
    ShowSyoriTuki();
    if (m_session->planned())
        slot->choosePeriod(0);
    else if (!slot->mealSlot().days.isEmpty())
        slot->chooseDay(0);
}

// --- the slot ----------------------------------------------------------

void FormKondate::onSlotGotFocus()
{
    if (celledit::refusalPending())
        return;
    m_pickers->hide();
    m_session->SaveKyusyoku();
}

void FormKondate::SelectPeriodDays(int index)
{
    // The shown dish is saved first, as the period buttons do, so that the
    // slot shown again below loses nothing typed.
    if (index < 0 || index > 2 || !m_session->SaveKyusyoku())
        return;
    m_session->ShowKyusyoku();
    if (index == 0 && !m_session->planned()) {
        const QWidget *b = m_slotBar->periodButton(0);
        FormKondateCalender picker(this);
        picker.move(b->mapToGlobal(QPoint(b->width() + form::px(100), 0)));
        // A taken day has listed its own period and chosen itself.
        if (picker.exec() == QDialog::Accepted)
            return;
    }
    m_session->slotChoices()->listPeriod(index);
}

// --- recipe cards -------------------------------------------------------

void FormKondate::CopyKondateCard(QListWidget *list)
{
    // Nothing is chosen: nothing to copy.
    const QListWidgetItem *entry = list->currentItem();
    if (!entry || !entry->isSelected())
        return;
    m_session->CopyKondateCard(entry->data(Qt::UserRole).toInt());
}

void FormKondate::onGridMeisaiGotFocus()
{
    if (m_inGridFocus)
        return;
    if (celledit::refusalPending()) {
        // Passed through, or a refused line's own cell put back: no check.
        FieldFocusOn(m_gridMeisai);
        return;
    }
    m_inGridFocus = true;
    m_pickers->foods()->linesEntered();
    if (!m_session->CheckDate() || !m_session->CheckKondateInput()) {
        m_inGridFocus = false;
        return;
    }
    FieldFocusOn(m_gridMeisai);
    m_pickers->show();
    m_pickers->showTab(1);
    // The meal and the dish are stored first, so every line has a dish.
    m_session->SaveKyusyoku();
    m_inGridFocus = false;
}

bool FormKondate::saveBeforeClose()
{
    if (m_session->tuikaMode() == 1)
        m_session->run(KondateCommand::Tuika);
    return m_session->SaveKyusyoku();
}

void FormKondate::onCommandEndClick()
{
    // Closed as every close closes it (closeEvent); a refused save keeps the
    // editor open, so nothing typed is lost.
    unloadScreen(this);
    if (!m_closing)
        return;
    openScreen(screens::FormMenu);
}

void FormKondate::closeEvent(QCloseEvent *event)
{
    if (!m_closing && !saveBeforeClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    QWidget::closeEvent(event);
}
