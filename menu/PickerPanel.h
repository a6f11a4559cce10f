#pragma once
// The menu editor's picker panel beside the ingredient lines: the tabs of
// recipe cards (with the kana row, a CardPicker), foods (a FoodPicker) and
// the card search. It lists what the kana and the tabs choose, places a
// chosen food on the current line of the grid and opens the food list and
// the food detail from it; a chosen card goes to the editor (cardChosen).
// Foods are picked only for a saved dish: the session says whether one is
// shown.

#include <QListWidget>
#include <QObject>

class CardPicker;
class FocusChain;
class FoodPicker;
class IngredientGrid;
class KondateSession;
class QTabWidget;
class QWidget;

class PickerPanel : public QObject {
    Q_OBJECT
public:
    // Builds the tabs and the kana row on `page` (the screen's page) at the
    // design's places; `screen` is the editor.
    PickerPanel(QWidget *screen, QWidget *page, KondateSession *session, IngredientGrid *lines);

    CardPicker *cards() const { return m_cards; }
    // The tabs end at `bottom` on the page (their lists take the height).
    void setBottom(int bottom);
    FoodPicker *foods() const { return m_foods; }

    // The arrows between the lines and the food tab's grids.
    void buildArrows(FocusChain *chain);
    // ShowTabList / HideTabList: the tabs with the kana row.
    void show();
    void hide();
    // Shows a tab (0 cards, 1 foods, 2 search) for the control that has the
    // focus, which keeps it: the ingredient grid turns to the foods as it is
    // entered, and the keys typed into its line stay there. The food tab is
    // refused without a shown dish, as when the user chooses it.
    void showTab(int index);
    // A kana button: lists the cards (card tab) or foods of that kana.
    void chooseKana(int index);
    // SSTabList Click: the focus goes into the chosen tab; without a shown
    // dish the food tab is refused (the card pages are shown instead).
    void onTabChosen();
    // GridSyokuhinGun SelChange: the foods of the chosen group.
    void listGroupFoods();
    // The chosen food goes on the current line of the grid.
    void placeChosenFood();
    // 食品リスト: the food list at the current line's food.
    void openFoodList();
    // 食品詳細: the current line's food in its detail editor, then the
    // lines read again.
    void openFoodDetail();

signals:
    // A card of the lists was chosen (double-click or Enter).
    void cardChosen(QListWidget *list);

private:
    QWidget *m_screen;
    KondateSession *m_session;
    IngredientGrid *m_lines;
    QTabWidget *m_tabList = nullptr;
    CardPicker *m_cards = nullptr;
    FoodPicker *m_foods = nullptr;
    bool m_tabByProgram = false; // showTab: the tab changes, the focus stays
};
