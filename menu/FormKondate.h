#pragma once
// 予定献立 / 実施献立: the menu editor. One meal slot (day, department, diet
// kind, meal of the day) at a time, the meal's head count, one dish of the
// meal and its ingredient lines. The main menu opens it after it set
// g_KondateMode (1 planned, 2 served). Handlers keep the names of the
// controls they serve (ComboBumon_Click becomes onComboBumonClick).
//
// The meal recordset (the dishes of the shown slot with the shown dish as
// its current row) is a kondate::MealCursor; the dish list moves it through
// showDish. The slot bar (periods, day, department, diet kind, meal, head
// count) is a MealSlotBar, the recipe cards of the picker tabs with the kana
// row a CardPicker, the tab of foods a FoodPicker, the dish's texts
// DishFields, the command buttons a DishCommandBar, and what the dish and
// meal commands do is KondateCommands'; the editor itself keeps the shown
// dish, its lines, the dish steps and the card copy. Enter, the arrows and
// what the focus does are told control by control in FocusChains.

#include "menu/CardPicker.h"
#include "menu/DishCommandBar.h"
#include "menu/DishFields.h"
#include "menu/FoodPicker.h"
#include "menu/IngredientGrid.h"
#include "menu/KondateCommands.h"
#include "menu/KondateData.h"
#include "menu/MealSlotBar.h"

#include <QDate>
#include <QList>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

class FormKondate : public QWidget {
    Q_OBJECT
public:
    explicit FormKondate(QWidget *parent = nullptr);
    ~FormKondate() override;

    // The loaded editor, null when none is loaded.
    static FormKondate *instance();
    // Opens the editor (raises it when loaded).
    static void Show();

    // Public members other screens use.
    int KondateNen() const { return m_slotBar->kondateNen(); }
    void setKondateNen(int year) { m_slotBar->setKondateNen(year); }
    int KondateTuki() const { return m_slotBar->kondateTuki(); }
    void setKondateTuki(int month) { m_slotBar->setKondateTuki(month); }
    int MaxKondateID();
    void Redraw() { ShowKyusyoku(); }
    bool MoveKyusyoku(const QDate &date, int bumonId, int syuId, int syokuId, int kondateId, int jyunban);
    void LoadKyusyoku();
    // The date index's move: chooses the listed day of that date, whose
    // Click shows the slot; false when the list does not hold the day.
    bool chooseListedDay(const QDate &date) { return m_slotBar->chooseListedDay(date); }
    // The calendar's choice of a day: the list holds the days of that day's
    // 旬 with the day chosen, and KondateNen becomes its year. False (nothing
    // changed) when the shown dish could not be saved first.
    bool takePickedDay(const QDate &date);
    // The period buttons' older Click (0-2), which no control calls: in
    // served mode button 0 opens the calendar of fixed days beside it.
    void SelectPeriodDays(int index);
    // Lists the foods of the chosen group (also when the food list unloads).
    void GridSyokuhinGun_SelChange() { m_foods->listGroupFoods(m_cards->kanaCondition()); }

    // Meal and dish operations.
    int ShowKyusyoku();
    // Saves the meal's head count and the shown dish when it has a name and a
    // day is chosen. False when a check or the database refused the save.
    bool SaveKyusyoku();
    void SaveIfNamed();
    void ClearKondate();
    void CheckTuikaMode();
    bool CheckKondateInput();
    bool CheckDate();
    int CountKyusyoku();

    // The slot: the listed day that Textdate's text names (invalid when none)
    // and the keys of the chosen entries.
    QDate slotDate() const { return m_slotBar->slotDate(); }
    kondate::Slot slot() const { return m_slotBar->slot(); }

    // The dish list's move: the meal recordset's dish with that 献立ID (the
    // current one when the meal has none) is shown.
    void showDish(int kondateId);

    // Form state.
    int TuikaMode() const { return m_tuikaMode; }
    void setTuikaMode(int mode);
    bool SlotClickOn() const { return m_slotClickOn; }
    QDate SyunStart() const { return m_slotBar->syunStart(); }
    const std::array<QDate, 3> &SyunStartDates() const { return m_slotBar->syunStartDates(); }
    const QString &KanaJyoken() const { return m_cards->kanaCondition(); }

    // Handlers.
    void onCmdDateClick(int index) { m_slotBar->choosePeriod(index); }
    void onComboBumonClick();
    void onComboSyokusyuClick();
    void onComboSyokuBetuClick();
    void onTextdateClick();
    void onSlotGotFocus();
    void onTextdateEnter();
    void onCommandTuikaClick();
    void onCommandEndClick();
    void onGridMeisaiGotFocus();
    // Dish navigation: 0 first, 1 previous, 2 next, 3 last.
    void onStepClick(int which);
    void onCommandKondateSelClick();
    // The dish and meal commands are KondateCommands'.
    void onCommandKondateDelClick() { m_cmds->onCommandKondateDelClick(); }
    void onCommandKondateListClick() { m_cmds->onCommandKondateListClick(); }
    void onCommandSosuHenkoClick() { m_cmds->onCommandSosuHenkoClick(); }
    void onCommandSyokubetuDelClick() { m_cmds->onCommandSyokubetuDelClick(); }
    void onCommandMokujiClick() { m_cmds->onCommandMokujiClick(); }
    void onCmdSyokubetuClick() { m_cmds->onCmdSyokubetuClick(); }
    void onCommandSyokubetuCopyClick() { m_cmds->onCommandSyokubetuCopyClick(); }
    void onCmdSousuClick() { m_cmds->onCmdSousuClick(); }
    void onCmdInputClick() { m_cmds->onCmdInputClick(); }
    void onCmdOutPutClick() { m_cmds->onCmdOutPutClick(); }
    // 栄養計算: rebuilds 栄養計算 from the lines on screen; true when a line
    // with a food was written.
    bool MakeEiyoKeisan() { return m_cmds->MakeEiyoKeisan(); }
    void onCommandEiyoKeisanClick() { m_cmds->onCommandEiyoKeisanClick(); }
    void onGridSyokuhinChoose();
    void onCmdSyokuhin0Click();
    void onCmdSyokuhin1Click();
    void onCmdSyokuhinDelClick() { m_gridMeisai->deleteCurrentLine(); }
    void ShowTabList();
    void HideTabList();
    void LoadSyokuhinGun() { m_foods->LoadSyokuhinGun(); }

    // The picker panel's recipe cards.
    void onCommandKanaClick(int index);
    void onListKondatePageClick() { m_cards->listPageCards(); }
    void onSSTabListClick();
    void onCommandKensakuClick() { m_cards->search(); }
    // Copies the card of the list's selected entry into the shown dish (the
    // double-click or Enter of ListKondate and ListSearch).
    void CopyKondateCard(QListWidget *list);
    // カード登録: opens the dialog that registers the shown dish as a card.
    void onCommandCardCopyClick() { m_cmds->onCommandCardCopyClick(); }

    // What other screens read of the editor and tell it. Tests reach the
    // controls themselves by object name (tests/support/KondateControls.h).
    // The days the day list offers, in order.
    QList<QDate> listedDays() const { return m_slotBar->listedDays(); }
    // The captions of the chosen day, department, diet kind and meal.
    struct SlotTexts {
        QString day, bumon, syokusyu, syokuji;
    };
    SlotTexts slotTexts() const;
    // The shown meal's 給食ID and dish's 献立ID, 0 when none is shown.
    int shownMealId() const;
    int shownKondateId() const;
    // The shown dish's texts as typed.
    struct DishTexts {
        QString name, yomi, setumei, ryori, biko;
    };
    DishTexts shownDishTexts() const;
    // Another screen stored a dish's name, a dish's servings or a meal's
    // head count: the editor shows it when that dish or meal is shown.
    void dishRenamed(int kondateId, const QString &name);
    void servingsChanged(int kondateId, int servings);
    void headCountChanged(int mealId, int headCount);
    // The card pages' list lists the chosen page's cards again.
    void relistCardPage() { m_cards->relistPage(); }
    // The focus goes to the day list.
    void focusDayList() { m_slotBar->focusDays(); }
    // Re-reads the meal recordset for the slot it was last read for; the
    // dish with the given 献立ID becomes the current row (else the first).
    void reopenMeal(std::optional<int> current = std::nullopt);

private:
    void buildScreen();
    void buildFocusChain();
    void Form_Load();
    void onDishFieldGotFocus(DishFields::Field field);
    void onCommandClicked(DishCommandBar::Command command);
    bool m_inGridFocus = false;

    int m_tuikaMode = 0;
    bool m_slotClickOn = true;

    kondate::MealCursor m_meal;

    MealSlotBar *m_slotBar = nullptr;
    QLabel *m_labelID = nullptr;
    QLabel *m_labelKondateID = nullptr;
    DishFields *m_dish = nullptr;
    DishCommandBar *m_commands = nullptr;
    QPushButton *m_commandEnd = nullptr;
    QPushButton *m_cmdSyokuhinDel = nullptr;
    IngredientGrid *m_gridMeisai = nullptr;
    QTabWidget *m_tabList = nullptr;
    CardPicker *m_cards = nullptr;
    FoodPicker *m_foods = nullptr;
    std::unique_ptr<KondateCommands> m_cmds;
};

// Registers the menu editor, the meal-name and page editors and the
// procedure "FormKondate.Redraw".
void registerMenuScreens();
