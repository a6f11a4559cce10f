#pragma once
// The menu editor's food picker, the tab 食品リスト: the food groups, the
// foods of the chosen group narrowed by the kana row, and the two buttons
// to the food master data. Placing a chosen food on the lines is the
// editor's (foodChosen).

#include <QList>
#include <QWidget>

#include <optional>

class QTableWidget;

class FoodPicker : public QWidget {
    Q_OBJECT
public:
    // An empty page: build() makes the controls once the page is a tab of
    // the screen and the card picker's controls exist, so that Tab reaches
    // the foods after the card search, as the design's order has it.
    FoodPicker() = default;
    void build();

    // Lists the food groups (none chosen) and no foods.
    void LoadSyokuhinGun();
    void clearFoods();
    // Lists the foods of the chosen group whose reading the kana condition
    // takes.
    void listGroupFoods(const QString &kanaCondition);
    // The food of the current row of the foods, none when no row is current.
    std::optional<int> currentFood() const;
    // The lines were entered: a group is chosen, the rows are no longer
    // marked as current.
    void linesEntered();
    void focusGroups();

    QWidget *groupGrid() const;
    QWidget *foodGrid() const;

signals:
    void foodChosen();
    void foodListAsked();
    void foodDetailAsked();
    // The chosen group changed: the editor lists its foods.
    void groupChosen();

protected:
    // The foods take the tab's height; the two buttons stay at its foot.
    void resizeEvent(QResizeEvent *event) override;

private:
    void highlightRow(QTableWidget *grid, int row, bool on);
    void placeByHeight();

    QTableWidget *m_gridSyokuhinGun = nullptr;
    QTableWidget *m_gridSyokuhin = nullptr;
    QWidget *m_cmdSyokuhin[2] = {};
    // The keys of the listed rows: 群コード of the groups, 食品ID of the foods.
    QList<int> m_groupCodes;
    QList<int> m_foodIds;
};
