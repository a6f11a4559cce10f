/*
 * A side panel of tabs for the menu editor: recipe cards (tab 0), foods (tab 1) and card search
 * (tab 2). Signals from the CardPicker and FoodPicker are routed to the session's ingredient grid
 * and to other screens. The food tab is open only while the session has a saved dish (kondateId).
 * m_tabByProgram tells onTabChosen whether showTab or the user changed the tab, so that only a
 * user's choice moves the focus.
 */
#include "menu/PickerPanel.h"

#include "masters/FoodListNotifier.h"
#include "masters/FormSyokuhinList11.h"
#include "menu/CardPicker.h"
#include "menu/FocusChain.h"
#include "menu/FoodPicker.h"
#include "menu/FoodPickers.h"
#include "menu/IngredientGrid.h"
#include "menu/KondateSession.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QSignalBlocker>
#include <QTabWidget>

PickerPanel::PickerPanel(QWidget *screen, QWidget *page, KondateSession *session, IngredientGrid *lines)
    : QObject(screen), m_screen(screen), m_session(session), m_lines(lines)
{
    m_tabList = new QTabWidget(page);
    m_tabList->setObjectName(QStringLiteral("SSTabList"));
    m_tabList->setGeometry(764, 46, 288, 630);
    auto *cardTab = new QWidget;
    m_foods = new FoodPicker;
    auto *searchTab = new QWidget;
    // The order the tabs are added in fixes the indices 0, 1 and 2 that buildArrows, chooseKana
    // and onTabChosen test.
    m_tabList->addTab(cardTab, QStringLiteral("献立リスト"));
    m_tabList->addTab(m_foods, QStringLiteral("食品リスト"));
    m_tabList->addTab(searchTab, QStringLiteral("献立検索"));
    m_cards = new CardPicker(screen, page, cardTab, searchTab);
    connect(m_cards, &CardPicker::kanaClicked, this, &PickerPanel::chooseKana);
    connect(m_cards, &CardPicker::cardChosen, this, &PickerPanel::cardChosen);
    connect(m_tabList, &QTabWidget::currentChanged, this, &PickerPanel::onTabChosen);
    m_foods->build();
    connect(m_foods, &FoodPicker::foodListAsked, this, &PickerPanel::openFoodList);
    connect(m_foods, &FoodPicker::foodDetailAsked, this, &PickerPanel::openFoodDetail);
    connect(m_foods, &FoodPicker::groupChosen, this, &PickerPanel::listGroupFoods);
    connect(m_foods, &FoodPicker::foodChosen, this, &PickerPanel::placeChosenFood);
}

void PickerPanel::buildArrows(FocusChain *chain)
{
    // The arrows move between the lines and the food picker (tab 1 only).
    auto onFoods = [this] { return m_tabList->currentIndex() == 1; };
    QWidget *groups = m_foods->groupGrid();
    QWidget *foods = m_foods->foodGrid();
    // From the lines, arrows reach the food grids only on the food tab and only while no cell is
    // being edited, so arrow keys inside an editor stay in the cell.
    chain->arrows(m_lines, foods, groups, [this, onFoods] { return onFoods() && !m_lines->isEditing(); });
    chain->arrows(groups, nullptr, foods, onFoods);
    chain->arrows(foods, groups, m_lines, onFoods);
}

void PickerPanel::setBottom(int bottom)
{
    // The top edge is kept and only the height changes; for example, with y 46 and bottom 700 the
    // height becomes 654.
    m_tabList->resize(m_tabList->width(), bottom - m_tabList->y());
}

void PickerPanel::show()
{
    m_tabList->setVisible(true);
    m_cards->setKanaVisible(true);
}

void PickerPanel::hide()
{
    m_tabList->setVisible(false);
    m_cards->setKanaVisible(false);
}

void PickerPanel::showTab(int index)
{
    // setCurrentIndex emits currentChanged at once, so onTabChosen runs while the flag is still
    // set; an unchanged index emits nothing.
    m_tabByProgram = true;
    m_tabList->setCurrentIndex(index);
    m_tabByProgram = false;
}

void PickerPanel::chooseKana(int index)
{
    m_cards->chooseKana(index);
    // The kana choice filters whichever list is showing: the page of cards on tab 0, otherwise the
    // foods of the chosen group.
    if (m_tabList->currentIndex() == 0)
        m_cards->listPageCards();
    else
        listGroupFoods();
}

void PickerPanel::onTabChosen()
{
    const int tab = m_tabList->currentIndex();
    // A tab set by the program moves no focus; it only refuses the food tab when there is no saved
    // dish.
    if (m_tabByProgram) {
        // Foods are picked only for a saved dish.
        if (tab == 1 && !m_session->kondateId()) {
            // The blocker keeps the switch back to tab 0 from calling onTabChosen again.
            const QSignalBlocker block(m_tabList);
            m_tabList->setCurrentIndex(0);
        }
        return;
    }
    if (m_session->kondateId()) {
        if (tab == 0)
            m_cards->focusPages();
        else if (tab == 1)
            m_foods->focusGroups();
        else
            m_cards->focusSearch();
        return;
    }
    // Foods are picked only for a saved dish.
    if (tab == 0) {
        m_cards->focusCards();
    } else if (tab == 1) {
        {
            const QSignalBlocker block(m_tabList);
            m_tabList->setCurrentIndex(0);
        }
        m_cards->focusPages();
    } else {
        m_cards->focusSearch();
    }
}

void PickerPanel::listGroupFoods()
{
    m_foods->listGroupFoods(m_cards->kanaCondition());
}

void PickerPanel::placeChosenFood()
{
    if (const std::optional<int> food = m_foods->currentFood())
        m_lines->placeFood(*food);
}

void PickerPanel::openFoodList()
{
    openScreen(screens::FormSyokuhinList11, {1});
    const int id = m_lines->foodOfRow(m_lines->currentRow());
    int group = 0;
    DbError err;
    // A row without a food (id 0) still opens the list, just not at a group.
    if (id != 0 && !pickers::groupOfFood(id, &group, &err)) {
        showDbError(QStringLiteral("食品群コード取得中にエラーが発生しました。"), err, m_screen->windowTitle(),
                    QMessageBox::Warning);
        return;
    }
    FormSyokuhinList11 *list = FormSyokuhinList11::instance();
    // The list may not exist even after openScreen, so it is checked before use.
    if (group == 0 || !list)
        return;
    list->showGroupAtFood(group, id);
}

void PickerPanel::openFoodDetail()
{
    const int id = m_lines->foodOfRow(m_lines->currentRow());
    if (id != 0) {
        FormSyokuhinList11::returnTo(1);
        openScreen(screens::FormSyokuhin, {id});
    }
    listGroupFoods();
    m_lines->setFocus();
    // The row is kept before the reload, so the same row, if it still exists, gets the quantity
    // cell again.
    const int r = m_lines->currentRow();
    m_lines->LoadKondateUtiwake();
    if (r >= 0 && m_lines->rowCount() > r)
        m_lines->setCurrentCell(r, IngredientGrid::ColSuryo);
}
