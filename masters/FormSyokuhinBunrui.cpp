/*
 * Builds the food class screen: one MasterGrid over a MasterTableModel of foodclass::spec(),
 * captioned 分類ID, 順番 and 分類名, with two buttons to its right that open the registration sub-menu or
 * the main menu. Every way out, either button or closing the window, first makes the grid leave
 * its current row, so the row in edit is written or the exit stops.
 */
#include "masters/FormSyokuhinBunrui.h"

#include "masters/SmallMasterData.h"
#include "ui/FormBuilder.h"
#include "ui/MasterGrid.h"
#include "ui/MasterTableModel.h"
#include "ui/Screens.h"

#include <QCloseEvent>
#include <QPushButton>

FormSyokuhinBunrui::FormSyokuhinBunrui(QWidget *parent) : QWidget(parent)
{
    setObjectName(screens::FormSyokuhinBunrui);
    setWindowTitle(QStringLiteral("食品分類の登録"));

    const int gx = 12, gy = 34;
    auto *model = new MasterTableModel(foodclass::spec(), this);
    m_grid = new MasterGrid(model, this);
    const int gridWidth = m_grid->placeWithCaptions(gx, gy, 20 * 16 + 4, {675, 675, 1815},
                                                    {QStringLiteral("分類ID"), QStringLiteral("順番"),
                                                     QStringLiteral("分　　類　　名")});

    // The buttons start 16 pixels right of the width placeWithCaptions returns, and the fixed size
    // keeps a 12-pixel margin right of the buttons and below the grid.
    const int bx = gx + gridWidth + 16, bw = form::px(1500), bh = form::px(420);
    auto *cmdKakusyu = new QPushButton(QStringLiteral("各種の登録"), this);
    cmdKakusyu->setGeometry(bx, gy, bw, bh);
    auto *cmdMenu = new QPushButton(QStringLiteral("メインメニュー"), this);
    cmdMenu->setGeometry(bx, gy + bh + 8, bw, bh);
    setFixedSize(bx + bw + 12, gy + m_grid->height() + 12);

    // The input method follows the column: on for the class name only.
    m_grid->setColumnInputModes(this, {InputMode::Number, InputMode::Number, InputMode::Hiragana});
    connect(cmdKakusyu, &QPushButton::clicked, this, &FormSyokuhinBunrui::onCmdKakusyuClicked);
    connect(cmdMenu, &QPushButton::clicked, this, &FormSyokuhinBunrui::onCmdMenuClicked);

    // Form_Load: the grid shows the whole table.
    m_grid->reload();
}

MasterTableModel *FormSyokuhinBunrui::model() const
{
    return m_grid->masterModel();
}

void FormSyokuhinBunrui::onCmdKakusyuClicked()
{
    // When the row in edit cannot be left, the screen stays open and nothing else happens;
    // otherwise it is unloaded before the sub-menu opens.
    if (!m_grid->leaveCurrentRow())
        return;
    unloadMasterScreen(this);
    openScreen(screens::FormKakusyu);
}

void FormSyokuhinBunrui::onCmdMenuClicked()
{
    if (!m_grid->leaveCurrentRow())
        return;
    unloadMasterScreen(this);
    openScreen(screens::FormMenu);
}

void FormSyokuhinBunrui::closeEvent(QCloseEvent *event)
{
    leaveRowsOnClose(event, {m_grid});
}
