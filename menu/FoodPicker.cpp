/*
 * Builds and drives the food picker tab: a group grid above a food grid, with the two master-data
 * buttons at the foot. Choosing a group row emits groupChosen, and the editor then relists the
 * foods through listGroupFoods. Each grid keeps a parallel list of its row keys, so currentFood
 * maps the current food row to its ID. Selection is switched off, so the current row is shown by
 * painting it red. The food grid and the buttons follow the tab's height through placeByHeight.
 */
#include "menu/FoodPicker.h"

#include "menu/FocusChain.h"
#include "menu/FoodPickers.h"
#include "menu/KondateData.h"
#include "ui/FormBuilder.h"
#include "ui/WinLib.h"

#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

namespace {
// The design's tab page is 600 high: the foods end 40 above its foot and
// the buttons stand 34 above it.
constexpr int kFoodsFoot = 40;
// kFoodsTop must equal the food grid's top set in build. placeByHeight uses all three constants to
// size the grid and place the buttons.
constexpr int kButtonsFoot = 34;
constexpr int kFoodsTop = 210;
} // namespace

void FoodPicker::build()
{
    m_gridSyokuhinGun = new QTableWidget(0, 2, this);
    m_gridSyokuhinGun->setObjectName(QStringLiteral("GridSyokuhinGun"));
    m_gridSyokuhinGun->setGeometry(4, 4, 272, 200);
    m_gridSyokuhinGun->setHorizontalHeaderLabels({QStringLiteral("食品群一覧"), QStringLiteral("群コード")});
    m_gridSyokuhinGun->setColumnWidth(0, form::px(1695) + 80);
    // The hidden code column only mirrors the codes; lookups go through m_groupCodes.
    m_gridSyokuhinGun->setColumnHidden(1, true);
    m_gridSyokuhin = new QTableWidget(0, 4, this);
    m_gridSyokuhin->setObjectName(QStringLiteral("GridSyokuhin"));
    m_gridSyokuhin->setGeometry(4, kFoodsTop, 272, 350);
    m_gridSyokuhin->setHorizontalHeaderLabels({QStringLiteral("食品コード"), QStringLiteral("食　　品　　名"),
                                               QStringLiteral("総"), QStringLiteral("使用係数")});
    m_gridSyokuhin->setColumnHidden(0, true);
    m_gridSyokuhin->setColumnWidth(1, form::px(2835) - 60);
    m_gridSyokuhin->setColumnWidth(2, form::px(315));
    // The unit and its factor, "本 (200)", whole in the room left beside
    // the scroll bar.
    m_gridSyokuhin->setColumnWidth(3, form::px(870) + 36);
    // One chain serves both grids. When either grid gets focus, the current rows of both are
    // painted as current and the grid is handed to FieldFocusOn. FieldFocusOff runs on every
    // focus-out.
    auto *chain = new FocusChain(this);
    for (QTableWidget *g : {m_gridSyokuhinGun, m_gridSyokuhin}) {
        g->verticalHeader()->hide();
        g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        g->verticalHeader()->setDefaultSectionSize(20);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionMode(QAbstractItemView::NoSelection);
        chain->gotFocus(g, [this, g] {
            highlightRow(m_gridSyokuhinGun, m_gridSyokuhinGun->currentRow(), true);
            highlightRow(m_gridSyokuhin, m_gridSyokuhin->currentRow(), true);
            FieldFocusOn(g);
        });
        chain->lostFocus(g, [g] { FieldFocusOff(g); });
    }
    // Enter on the food grid emits foodChosen and is consumed, the same as a double-click.
    chain->enter(m_gridSyokuhin, [this] { emit foodChosen(); });
    auto *cmdSyokuhin0 = new QPushButton(QStringLiteral("食品登録"), this);
    cmdSyokuhin0->setObjectName(QStringLiteral("CmdSyokuhin0"));
    cmdSyokuhin0->setGeometry(4, 566, 132, 30);
    auto *cmdSyokuhin1 = new QPushButton(QStringLiteral("詳細登録"), this);
    cmdSyokuhin1->setObjectName(QStringLiteral("CmdSyokuhin1"));
    cmdSyokuhin1->setGeometry(144, 566, 132, 30);
    m_cmdSyokuhin[0] = cmdSyokuhin0;
    m_cmdSyokuhin[1] = cmdSyokuhin1;
    // Placing now fits the controls to the present height; resizeEvent repeats this on every
    // resize.
    placeByHeight();
    connect(cmdSyokuhin0, &QPushButton::clicked, this, &FoodPicker::foodListAsked);
    connect(cmdSyokuhin1, &QPushButton::clicked, this, &FoodPicker::foodDetailAsked);
    // The old row is unpainted only when it differs from the new one. groupChosen fires only on a
    // real row change, so moving between columns of the same row does not relist the foods.
    connect(m_gridSyokuhinGun, &QTableWidget::currentCellChanged, this, [this](int row, int, int oldRow, int) {
        if (oldRow >= 0 && oldRow != row)
            highlightRow(m_gridSyokuhinGun, oldRow, false);
        highlightRow(m_gridSyokuhinGun, row, true);
        if (row != oldRow)
            emit groupChosen();
    });
    connect(m_gridSyokuhin, &QTableWidget::currentCellChanged, this, [this](int row, int, int oldRow, int) {
        if (oldRow >= 0 && oldRow < m_gridSyokuhin->rowCount() && oldRow != row)
            highlightRow(m_gridSyokuhin, oldRow, false);
        highlightRow(m_gridSyokuhin, row, true);
    });
    connect(m_gridSyokuhin, &QTableWidget::cellDoubleClicked, this, [this] { emit foodChosen(); });
}

void FoodPicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeByHeight();
}

void FoodPicker::placeByHeight()
{
    // Nothing is placed before build has made the grid, or while the page is no taller than the
    // foods' top.
    if (!m_gridSyokuhin || height() <= kFoodsTop)
        return;
    // Worked example for a height of 600: the grid height is 600 - 40 - 210 = 350, and its
    // bottom() is 559. The buttons then go to 559 + 1 + 40 - 34 = 566, the y given in build. The
    // grid height never drops below 60.
    m_gridSyokuhin->resize(m_gridSyokuhin->width(), std::max(60, height() - kFoodsFoot - kFoodsTop));
    for (QWidget *b : m_cmdSyokuhin)
        b->move(b->x(), m_gridSyokuhin->geometry().bottom() + 1 + kFoodsFoot - kButtonsFoot);
}

void FoodPicker::LoadSyokuhinGun()
{
    QList<pickers::Group> groups;
    DbError err;
    // Blocking keeps the refill from emitting currentCellChanged and so groupChosen. On a read
    // error the grid and the code list stay empty.
    const QSignalBlocker block(m_gridSyokuhinGun);
    m_gridSyokuhinGun->setRowCount(0);
    m_groupCodes.clear();
    if (!pickers::readFoodGroups(&groups, &err)) {
        showDbError(QStringLiteral("食品群を読めませんでした。"), err);
        return;
    }
    m_gridSyokuhinGun->setRowCount(int(groups.size()));
    for (int r = 0; r < groups.size(); ++r) {
        m_gridSyokuhinGun->setItem(r, 0, new QTableWidgetItem(groups[r].name));
        m_gridSyokuhinGun->setItem(r, 1, new QTableWidgetItem(QString::number(groups[r].code)));
        // m_groupCodes grows in step with the rows, so row r's code is m_groupCodes[r].
        m_groupCodes << groups[r].code;
    }
    // No group is current afterwards, so no foods are listed until a group is chosen.
    m_gridSyokuhinGun->setCurrentCell(-1, -1);
}

void FoodPicker::clearFoods()
{
    m_gridSyokuhin->setRowCount(0);
    m_foodIds.clear();
}

void FoodPicker::listGroupFoods(const QString &kanaCondition)
{
    const int row = m_gridSyokuhinGun->currentRow();
    // With no group chosen the food list is left as it is, not cleared.
    if (row < 0 || row >= m_groupCodes.size())
        return;
    QList<pickers::Food> foods;
    DbError err;
    // On a failed read the previous foods stay listed.
    if (!pickers::readGroupFoods(m_groupCodes[row], kanaCondition, &foods, &err)) {
        showDbError(QStringLiteral("食品を読めませんでした。"), err);
        return;
    }
    const QSignalBlocker block(m_gridSyokuhin);
    m_gridSyokuhin->setRowCount(0);
    m_gridSyokuhin->setRowCount(int(foods.size()));
    m_foodIds.clear();
    for (int r = 0; r < foods.size(); ++r) {
        const pickers::Food &f = foods[r];
        m_gridSyokuhin->setItem(r, 0, new QTableWidgetItem(QString::number(f.id)));
        m_foodIds << f.id;
        m_gridSyokuhin->setItem(r, 1, new QTableWidgetItem(f.name));
        auto *mark = new QTableWidgetItem(f.mark);
        mark->setTextAlignment(Qt::AlignCenter);
        m_gridSyokuhin->setItem(r, 2, mark);
        m_gridSyokuhin->setItem(r, 3, new QTableWidgetItem(f.unitText));
    }
    // No food row is current afterwards, so currentFood gives nothing until the user moves in the
    // grid.
    m_gridSyokuhin->setCurrentCell(-1, -1);
}

std::optional<int> FoodPicker::currentFood() const
{
    const int row = m_gridSyokuhin->currentRow();
    // Checked against the ID list as well as -1, so a row without a stored ID counts as no food.
    if (row < 0 || row >= m_foodIds.size())
        return std::nullopt;
    return m_foodIds[row];
}

void FoodPicker::linesEntered()
{
    // This call is not blocked, so choosing the first group emits groupChosen and the editor lists
    // its foods. Both grids are then unpainted because the focus is on the lines.
    if (m_gridSyokuhinGun->currentRow() < 0 && m_gridSyokuhinGun->rowCount() > 0)
        m_gridSyokuhinGun->setCurrentCell(0, 0);
    highlightRow(m_gridSyokuhinGun, m_gridSyokuhinGun->currentRow(), false);
    highlightRow(m_gridSyokuhin, m_gridSyokuhin->currentRow(), false);
}

void FoodPicker::focusGroups()
{
    m_gridSyokuhinGun->setFocus();
}

QWidget *FoodPicker::groupGrid() const
{
    return m_gridSyokuhinGun;
}

QWidget *FoodPicker::foodGrid() const
{
    return m_gridSyokuhin;
}

void FoodPicker::highlightRow(QTableWidget *grid, int row, bool on)
{
    // Rows out of range, including -1, are ignored. Turning a row off restores the default
    // brushes, and only cells that have items are painted.
    if (row < 0 || row >= grid->rowCount())
        return;
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (QTableWidgetItem *it = grid->item(row, c)) {
            it->setBackground(on ? QBrush(QColor(0xFF, 0, 0)) : QBrush());
            it->setForeground(on ? QBrush(Qt::white) : QBrush());
        }
    }
}
