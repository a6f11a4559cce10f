#include "menu/FormKondate.h"

#include "masters/FoodListNotifier.h"
#include "menu/FocusChain.h"
#include "menu/FormKondateCalender.h"
#include "platform/FormBuilder.h"
#include "platform/NoticeBox.h"
#include "platform/ScreenNames.h"
#include "platform/Screens.h"
#include "platform/StatusLine.h"
#include "platform/WinLib.h"

#include <QLabel>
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

void FormKondate::buildScreen()
{
    resize(1060, 690);
    FormBuilder f(this, this);

    m_slotBar = new MealSlotBar(m_session->mode(), this);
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
    m_dish = new DishFields(this);

    // Dish navigation and commands.
    m_commands = new DishCommandBar(this);
    m_commandEnd = f.button(QStringLiteral("閉 じ る"), form::pixels(248, 640, 80, 36), QStringLiteral("CommandEnd"));

    // Ingredient lines.
    m_gridMeisai = new IngredientGrid(m_session->lineSet(), this);
    m_gridMeisai->setGeometry(336, 290, 420, 344);
    m_cmdSyokuhinDel = f.button(QStringLiteral("食品削除"), form::pixels(336, 640, 80, 36), QStringLiteral("CmdSyokuhinDel"));
    bindSession();
    // Enter goes to the boxes' own handling, never to a default button.
    for (QPushButton *b : findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        b->setAutoDefault(false);

    // Pickers.
    m_pickers = new PickerPanel(this, m_session, m_gridMeisai);
    m_cmds = std::make_unique<KondateCommands>(this, m_session, m_commands, m_slotBar, m_pickers);
    connect(m_pickers, &PickerPanel::cardChosen, this, &FormKondate::CopyKondateCard);
    connect(m_cmdSyokuhinDel, &QPushButton::clicked, m_gridMeisai, &IngredientGrid::deleteCurrentLine);
    connect(FoodListNotifier::instance(), &FoodListNotifier::foodListChanged, m_pickers, &PickerPanel::listGroupFoods);

    // Handlers.
    connect(m_slotBar, &MealSlotBar::bumonClicked, this, &FormKondate::onComboBumonClick);
    connect(m_slotBar, &MealSlotBar::syokusyuClicked, this, &FormKondate::onComboSyokusyuClick);
    connect(m_slotBar, &MealSlotBar::syokuBetuClicked, this, [this] {
        if (m_slotClickOn)
            ShowKyusyoku();
    });
    connect(m_slotBar, &MealSlotBar::dayClicked, this, [this] {
        if (m_slotClickOn)
            ShowKyusyoku();
        m_slotBar->rememberDay();
    });
    connect(m_slotBar, &MealSlotBar::dayEntered, this, &FormKondate::onTextdateEnter);
    connect(m_slotBar, &MealSlotBar::entered, this, &FormKondate::onSlotGotFocus);
    connect(m_slotBar, &MealSlotBar::leaving, this, &FormKondate::SaveKyusyoku);
    connect(m_slotBar, &MealSlotBar::headCountEntered, m_pickers, &PickerPanel::hide);
    connect(m_slotBar, &MealSlotBar::headCountLeft, this, &FormKondate::SaveKyusyoku);
    connect(m_commands, &DishCommandBar::clicked, this, &FormKondate::onCommandClicked);
    connect(m_commands, &DishCommandBar::stepFocused, this, &FormKondate::CheckDate);
    connect(m_commandEnd, &QPushButton::clicked, this, &FormKondate::onCommandEndClick);

    m_slotBar->buildFocusChain();
    buildFocusChain();
}

// The panels show the session and hand it what the user types.
void FormKondate::bindSession()
{
    KondateSession *s = m_session;
    connect(m_slotBar, &MealSlotBar::slotEdited, this, [this, s] { s->setSlot(m_slotBar->slot()); });
    connect(m_slotBar, &MealSlotBar::headCountEdited, s, &KondateSession::setHeadCount);
    connect(s, &KondateSession::headCountShown, m_slotBar, [this](const QString &t) { m_slotBar->setHeadCount(t); });
    connect(s, &KondateSession::dishCountShown, m_slotBar, [this](int n) { m_slotBar->setDishCount(n); });
    connect(m_dish, &DishFields::textEdited, s, [s](DishFields::Field field, const QString &text) {
        s->setDishText(KondateSession::Text(int(field)), text);
    });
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
    connect(m_dish, &DishFields::entered, this, &FormKondate::onDishFieldGotFocus);
    chain->gotFocus(m_gridMeisai, [this] { onGridMeisaiGotFocus(); });
    chain->lostFocus(m_gridMeisai, [this] { FieldFocusOff(m_gridMeisai); });
    m_pickers->buildArrows(chain);
}

// --- load --------------------------------------------------------------

void FormKondate::Form_Load()
{
    CenterForm(this);
    SetTextLimit(this);
    m_slotClickOn = true;
    m_pickers->foods()->clearFoods();
    m_commands->enablePlannedOnly(m_session->planned());
    if (m_session->planned()) {
        setWindowTitle(QStringLiteral("予定献立"));
    } else {
        setWindowTitle(QStringLiteral("実施献立"));
        showNotices(m_session->takeUpHeldMeals());
    }
    m_slotBar->loadPeriods();
    m_pickers->chooseKana(10); // すべて
    m_slotBar->LoadBumon();
    m_slotBar->LoadSyokuji();
    m_pickers->cards()->loadPages();
    m_pickers->foods()->LoadSyokuhinGun();
    m_pickers->hide();
    ShowSyoriTuki();
    if (m_session->planned()) {
        if (m_slotBar->periodKnown())
            m_slotBar->choosePeriod(0);
    } else if (!m_slotBar->listedDays().isEmpty()) {
        m_slotBar->setDayIndex(0);
    }
}

// --- slot controls -----------------------------------------------------

void FormKondate::onComboBumonClick()
{
    if (!m_slotClickOn)
        return;
    m_slotBar->LoadSyokusyu();
    ShowKyusyoku();
}

void FormKondate::onComboSyokusyuClick()
{
    if (!m_slotClickOn)
        return;
    if (ShowKyusyoku() != 0 || !m_slotBar->syokusyuChosen() || !m_slotBar->bumonChosen())
        return;
    Notices notices;
    m_session->proposeDietHeadCount(&notices);
    showNotices(notices);
}

void FormKondate::onSlotGotFocus()
{
    m_pickers->hide();
    SaveKyusyoku();
}

void FormKondate::onTextdateEnter()
{
    if (!m_slotBar->takeTypedDay())
        return;
    ShowKyusyoku();
    m_slotBar->focusSyokusyu();
}

KondateEditorLink::SlotTexts FormKondate::slotTexts() const
{
    const MealSlotBar::Texts t = m_slotBar->texts();
    return {t.day, t.bumon, t.syokusyu, t.syokuji};
}

// --- meals and dishes: the session's, with their boxes ------------------

int FormKondate::ShowKyusyoku()
{
    // The slot as the bar shows it now (a list may have been filled quietly).
    m_session->setSlot(m_slotBar->slot());
    Notices notices;
    const int count = m_session->show(&notices);
    showNotices(notices);
    return count;
}

void FormKondate::LoadKyusyoku()
{
    Notices notices;
    m_session->load(&notices);
    showNotices(notices);
}

bool FormKondate::SaveKyusyoku()
{
    Notices notices;
    bool headCountRefused = false;
    const bool saved = m_session->save(&notices, &headCountRefused);
    showNotices(notices);
    if (headCountRefused)
        m_slotBar->focusHeadCount();
    return saved;
}

void FormKondate::CheckTuikaMode()
{
    const Notices notices = m_session->checkTuikaMode();
    if (notices.isEmpty())
        return;
    showNotices(notices);
    m_slotBar->focusDays();
}

bool FormKondate::CheckKondateInput()
{
    bool nameMissing = false;
    const Notices notices = m_session->checkDishInput(&nameMissing);
    showNotices(notices);
    if (nameMissing)
        m_dish->focusName();
    return notices.isEmpty();
}

bool FormKondate::CheckDate()
{
    const Notices notices = m_session->checkDate();
    if (notices.isEmpty())
        return true;
    showNotices(notices);
    m_slotBar->focusDays();
    return false;
}

bool FormKondate::MoveKyusyoku(const QDate &date, int bumonId, int syuId, int syokuId, int kondateId,
                               int /*jyunban*/)
{
    m_slotClickOn = false;
    m_slotBar->clearChoices();
    if (m_session->planned() && m_slotBar->periodKnown())
        m_slotBar->choosePeriod(m_slotBar->periodOf(date));
    m_slotBar->chooseDayOf(date);
    m_slotBar->chooseBumon(bumonId);
    m_slotBar->LoadSyokusyu();
    m_slotBar->chooseSyokusyuQuietly(syuId);
    m_slotBar->chooseSyokuBetu(syokuId);
    ShowKyusyoku();
    m_slotClickOn = true;
    // Step through the dishes to the one asked for, each once; when the meal
    // has no such dish the last one stays shown.
    while (m_session->walksOnTo(kondateId)) {
        SaveKyusyoku();
        m_session->nextRow();
        LoadKyusyoku();
    }
    return true;
}

void FormKondate::showDish(int kondateId)
{
    m_session->moveToDish(kondateId);
    LoadKyusyoku();
}

bool FormKondate::takePickedDay(const QDate &date)
{
    if (!date.isValid() || !SaveKyusyoku())
        return false;
    return m_slotBar->listPickedDay(date);
}

void FormKondate::SelectPeriodDays(int index)
{
    // The shown dish is saved first, as the period buttons do, so that the
    // slot shown again below loses nothing typed.
    if (index < 0 || index > 2 || !SaveKyusyoku())
        return;
    ShowKyusyoku();
    if (index == 0 && !m_session->planned()) {
        const QWidget *b = m_slotBar->periodButton(0);
        FormKondateCalender picker(this);
        picker.move(b->mapToGlobal(QPoint(b->width() + form::px(100), 0)));
        // A taken day has listed its own period and chosen itself.
        if (picker.exec() == QDialog::Accepted)
            return;
    } else if (m_slotBar->periodKnown()) {
        m_slotBar->usePeriodStart(index);
    }
    if (!m_slotBar->periodKnown())
        return;
    m_slotBar->listPeriodDays(m_slotBar->syunStart());
    m_slotBar->setDayIndex(0);
}

// --- recipe cards -------------------------------------------------------

void FormKondate::CopyKondateCard(QListWidget *list)
{
    // Nothing is chosen: nothing to copy.
    const QListWidgetItem *entry = list->currentItem();
    if (!entry || !entry->isSelected())
        return;
    // The lines need a saved dish of a chosen day.
    if (!CheckDate())
        return;
    if (!m_session->dish().name.isEmpty()
        && MsgYesNo(QStringLiteral("献立名がすでに登録されています．\n\r献立名と食品を置き換えますか？"),
                    QStringLiteral("問い合わせ"))
               != vbYes)
        return;
    Notices notices;
    bool headCountRefused = false;
    const bool copied = m_session->copyCard(entry->data(Qt::UserRole).toInt(), &notices, &headCountRefused);
    showNotices(notices);
    if (headCountRefused)
        m_slotBar->focusHeadCount();
    if (!copied)
        return;
    m_pickers->hide();
    m_dish->focusName();
}

void FormKondate::onGridMeisaiGotFocus()
{
    if (m_inGridFocus)
        return;
    m_inGridFocus = true;
    m_pickers->foods()->linesEntered();
    if (!CheckDate() || !CheckKondateInput()) {
        m_inGridFocus = false;
        return;
    }
    FieldFocusOn(m_gridMeisai);
    m_pickers->show();
    m_pickers->showTab(1);
    // The meal and the dish are stored first, so every line has a dish.
    SaveKyusyoku();
    m_inGridFocus = false;
}

// --- commands ----------------------------------------------------------

void FormKondate::onCommandClicked(DishCommandBar::Command command)
{
    using C = DishCommandBar;
    switch (command) {
    case C::First: onStepClick(0); break;
    case C::Previous: onStepClick(1); break;
    case C::Next: onStepClick(2); break;
    case C::Last: onStepClick(3); break;
    case C::Tuika: onCommandTuikaClick(); break;
    case C::KondateSel: onCommandKondateSelClick(); break;
    default: m_cmds->run(command); break;
    }
}

void FormKondate::onDishFieldGotFocus(DishFields::Field field)
{
    using F = DishFields::Field;
    const bool nameFields = field == F::Name || field == F::Yomi || field == F::Servings;
    if (nameFields)
        m_pickers->hide();
    if (nameFields || field == F::Setumei || field == F::Ryori)
        CheckDate();
    CheckTuikaMode();
}

void FormKondate::onStepClick(int which)
{
    if (m_session->tuikaMode() == 1) {
        // The dish typed so far becomes a new dish; the fields clear for the next.
        if (SaveKyusyoku())
            m_session->clear();
        return;
    }
    if (!SaveKyusyoku() || m_session->meal().rows().isEmpty())
        return;
    using Step = kondate::MealCursor::Step;
    m_session->stepDish(which == 0 ? Step::First : which == 1 ? Step::Previous : which == 2 ? Step::Next : Step::Last);
    LoadKyusyoku();
}

void FormKondate::onCommandKondateSelClick()
{
    if (!CheckDate())
        return;
    if (m_session->kondateId() || m_session->tuikaMode() == 1) {
        m_pickers->show();
        m_pickers->showTab(0);
        m_pickers->cards()->focusPages();
    } else {
        MsgCritical(QStringLiteral("〔追加〕の場合は献立追加、〔修正〕の場合は修正する献立を表示させてください．"),
                    QStringLiteral("操作エラー"));
        m_commands->unmark(DishCommandBar::KondateSel);
    }
}

void FormKondate::onCommandTuikaClick()
{
    if (!CheckDate())
        return;
    if (m_session->tuikaMode() != 1) {
        m_session->setTuikaMode(1);
        m_session->clear();
        m_dish->focusName();
    } else {
        m_session->setTuikaMode(0);
        // A named dish typed in add mode is stored.
        if (!m_session->kondateId() && !m_session->dish().name.isEmpty())
            SaveKyusyoku();
    }
}

void FormKondate::onCommandEndClick()
{
    if (m_session->tuikaMode() == 1)
        onCommandTuikaClick();
    // A refused save keeps the editor open, so nothing typed is lost.
    if (!SaveKyusyoku())
        return;
    unloadScreen(this);
    openScreen(screens::FormMenu);
}
