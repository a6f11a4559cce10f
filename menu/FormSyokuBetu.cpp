/*
 * Edits meal names in one master grid, with two navigation buttons placed to its right. Each
 * button first asks the grid to leave its current row, and stops there if the row is refused.
 * Otherwise it unloads this screen and opens the chosen one. Closing the window applies the same
 * rule through leaveRowsOnClose.
 */
#include "menu/FormSyokuBetu.h"

#include "menu/MenuMasters.h"
#include "ui/MasterGrid.h"
#include "ui/MasterTableModel.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QCloseEvent>
#include <QPushButton>

FormSyokuBetu::FormSyokuBetu(QWidget *parent) : QWidget(parent)
{
    setObjectName(screens::FormSyokuBetu);
    setWindowTitle(QStringLiteral("食別の登録"));

    const int gx = 12, gy = 34;
    m_grid = new MasterGrid(new MasterTableModel(menumasters::syokujiSpec(), this), this);
    m_grid->setObjectName(QStringLiteral("DBGridSyokuBetu"));
    m_grid->setToolTip(QStringLiteral("食事名を半角６文字以内で入力して下さい"));
    // The returned width positions the buttons. With a width of 400, for example, bx = 12 + 400 +
    // 16 = 428.
    const int gridWidth = m_grid->placeWithCaptions(gx, gy, 20 * 10 + 4, {675, 1815},
                                                    {QStringLiteral("ＩＤ"), QStringLiteral("食事名")});

    const int bx = gx + gridWidth + 16, bw = form::px(1500), bh = form::px(420);
    auto *cmdKakusyu = new QPushButton(QStringLiteral("各種の登録"), this);
    cmdKakusyu->setGeometry(bx, gy, bw, bh);
    auto *cmdMain = new QPushButton(QStringLiteral("メインメニュ"), this);
    cmdMain->setGeometry(bx, gy + bh + 8, bw, bh);
    // The height is the grid's top plus its height and a 12-pixel margin, so the grid sets the
    // window's height.
    setFixedSize(bx + bw + 12, gy + m_grid->height() + 12);

    // The number column takes no input method (nor composed text), the name
    // column hiragana.
    m_grid->setColumnInputModes(this, {InputMode::Number, InputMode::Hiragana});
    connect(cmdKakusyu, &QPushButton::clicked, this, &FormSyokuBetu::onCommandKakusyuClicked);
    connect(cmdMain, &QPushButton::clicked, this, &FormSyokuBetu::onCommandMainClicked);

    CenterForm(this);
    m_grid->reload();
}

MasterTableModel *FormSyokuBetu::model() const
{
    return m_grid->masterModel();
}

void FormSyokuBetu::onCommandKakusyuClicked()
{
    // A refused row keeps this screen open and opens nothing.
    if (!m_grid->leaveCurrentRow())
        return;
    unloadMasterScreen(this);
    openScreen(screens::FormKakusyu);
}

void FormSyokuBetu::onCommandMainClicked()
{
    if (!m_grid->leaveCurrentRow())
        return;
    unloadMasterScreen(this);
    openScreen(screens::FormMenu);
}

void FormSyokuBetu::closeEvent(QCloseEvent *event)
{
    leaveRowsOnClose(event, {m_grid});
}
