#pragma once
// 予定献立 / 実施献立: the menu editor. One meal slot (day, department, diet
// kind, meal of the day) at a time, the meal's head count, one dish of the
// meal and its ingredient lines. It opens in the mode the main menu passes
// (1 planned, 2 served: the screen's argument). Handlers keep the names of
// the controls they serve (ComboBumon_Click becomes onComboBumonClick).
//
// What the editor edits, and every load, save, delete and command on it, is
// its KondateSession (menu/KondateSession.h, no widget): the slot with its
// periods and lists, the shown meal and dish, the commands of the bar. The
// panels show the session and hand it what the user does: the slot bar
// (periods, day, department, diet kind, meal, head count) is a MealSlotBar,
// the tabs of recipe cards (with the kana row) and foods a PickerPanel, the
// dish's texts DishFields, the command buttons a DishCommandBar, the lines
// an IngredientGrid on the session's line set. What the session tells and
// asks the user (boxes, questions, focus, the windows its commands open)
// goes through KondateScreenUser. Enter, the arrows and what the focus does
// are told control by control in FocusChains. Other screens reach the loaded
// editor through KondateEditorLink.

#include "menu/CardPicker.h"
#include "menu/DishCommandBar.h"
#include "menu/DishFields.h"
#include "menu/FoodPicker.h"
#include "menu/IngredientGrid.h"
#include "menu/KondateEditorLink.h"
#include "menu/KondateScreenUser.h"
#include "menu/KondateSession.h"
#include "menu/MealSlotBar.h"
#include "menu/PickerPanel.h"

#include <QDate>
#include <QList>
#include <QWidget>

#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

class FormKondate : public QWidget, public KondateEditorLink {
    Q_OBJECT
public:
    // mode: 1 planned, 2 served.
    explicit FormKondate(int mode, QWidget *parent = nullptr);
    ~FormKondate() override;

    // Opens the editor in that mode (raises it when loaded).
    static void Show(int mode);

    KondateSession *session() override { return m_session; }
    // The period buttons' older Click (0-2), which no control calls: in
    // served mode button 0 opens the calendar of fixed days beside it.
    void SelectPeriodDays(int index);

    // Handlers.
    void onSlotGotFocus();
    void onCommandEndClick();
    void onGridMeisaiGotFocus();
    // Copies the card of the list's selected entry into the shown dish (the
    // double-click or Enter of ListKondate and ListSearch).
    void CopyKondateCard(QListWidget *list);

    // KondateEditorLink.
    QWidget *editorWindow() override { return this; }
    void focusDayList() override { m_slotBar->focusDays(); }

protected:
    // However the editor closes (閉 じ る, or the main window closing every
    // screen before the program ends), it saves first as 閉 じ る does; a
    // refused save keeps it open.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildScreen();
    void bindSession();
    void buildFocusChain();
    void Form_Load();
    // The close's steps before the editor goes (a quantity still in its
    // cell editor has been stored before them, ui/CellEditing.h): an added
    // dish taken in, the meal and the shown dish saved; false when
    // something was refused (its box shown).
    bool saveBeforeClose();
    bool m_inGridFocus = false;
    bool m_closing = false; // the close has saved: a second close saves nothing again

    KondateSession *m_session;
    MealSlotBar *m_slotBar = nullptr;
    QLabel *m_labelID = nullptr;
    QLabel *m_labelKondateID = nullptr;
    DishFields *m_dish = nullptr;
    DishCommandBar *m_commands = nullptr;
    QPushButton *m_commandEnd = nullptr;
    QPushButton *m_cmdSyokuhinDel = nullptr;
    IngredientGrid *m_gridMeisai = nullptr;
    PickerPanel *m_pickers = nullptr;
    std::unique_ptr<KondateScreenUser> m_user;
};

// Registers the menu editor (args: {mode}), the meal-name and page editors,
// the dish list and the recipe-card editor.
void registerMenuScreens();
