/*
 * Builds two master grids side by side, each in its own group box with an ID column and a
 * page-name column, and places two navigation buttons to the right of the second box. The window's
 * fixed size comes from that box's geometry and the button size. Navigating away or closing first
 * asks each grid to leave its current row. Only when both succeed does the screen unload and the
 * next one open.
 */
#include "menu/FormPage.h"

#include "menu/MenuMasters.h"
#include "ui/MasterGrid.h"
#include "ui/MasterTableModel.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>

namespace {
const QString kPageHint = QStringLiteral("IDは40以下、ﾍﾟｰｼﾞ名は半角10以下で登録して下さい");
}

FormPage::FormPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(screens::FormPage);
    setWindowTitle(QStringLiteral("献立ページの登録"));

    // The box is the grid's parent, and later steps reach it through parentWidget(). Its width
    // comes from the width that placeWithCaptions returns, plus a 20-pixel margin.
    auto makeFrame = [this](const QString &title, const MasterTableSpec &spec, const QString &gridName,
                            const QString &pageCaption, int x) {
        auto *frame = new QGroupBox(title, this);
        auto *grid = new MasterGrid(new MasterTableModel(spec, this), frame);
        grid->setObjectName(gridName);
        grid->setToolTip(kPageHint);
        const int width = grid->placeWithCaptions(10, 40, 20 * 12 + 4, {675, 1815}, {QStringLiteral("ID"), pageCaption});
        frame->setGeometry(x, 8, width + 20, grid->height() + 52);
        // The number column takes no input method (nor composed text), the
        // name column hiragana; also as the grid takes the focus.
        grid->setColumnInputModes(this, {InputMode::Number, InputMode::Hiragana});
        return grid;
    };
    m_gridKondatePage = makeFrame(QStringLiteral("献立ページの登録"), menumasters::kondatePageSpec(),
                                  QStringLiteral("DBGridKondatePage"), QStringLiteral("献立ページ名"), 12);
    // The second box starts 12 pixels right of the first box's right edge.
    const int x2 = m_gridKondatePage->parentWidget()->geometry().right() + 12;
    m_gridSyokuhinPage = makeFrame(QStringLiteral("食品ページの登録"), menumasters::syokuhinPageSpec(),
                                   QStringLiteral("DBGridSyokuhinPage"), QStringLiteral("食品ページ名"), x2);

    const QRect right = m_gridSyokuhinPage->parentWidget()->geometry();
    const int bw = form::px(1500), bh = form::px(420);
    auto *cmdKakusyu = new QPushButton(QStringLiteral("各種の登録"), this);
    cmdKakusyu->setGeometry(right.right() + 16, 16, bw, bh);
    auto *cmdMenu = new QPushButton(QStringLiteral("メインメニュー"), this);
    cmdMenu->setGeometry(right.right() + 16, 16 + bh + 8, bw, bh);
    // The width runs to the buttons plus a margin, and the height follows the second box. Both
    // boxes have the same row count, so they are equally tall.
    setFixedSize(right.right() + 16 + bw + 12, right.bottom() + 12);

    connect(cmdKakusyu, &QPushButton::clicked, this, &FormPage::onCmdKakusyuClicked);
    connect(cmdMenu, &QPushButton::clicked, this, &FormPage::onCmdMenuClicked);

    CenterForm(this);
    m_gridKondatePage->reload();
    m_gridSyokuhinPage->reload();
}

bool FormPage::leaveGrids()
{
    // Evaluation stops at the first refusal, so the food-page grid is not asked to leave its row
    // when the menu-page grid refuses.
    return m_gridKondatePage->leaveCurrentRow() && m_gridSyokuhinPage->leaveCurrentRow();
}

void FormPage::onCmdKakusyuClicked()
{
    if (!leaveGrids())
        return;
    // The current screen is unloaded before the next one is opened.
    unloadMasterScreen(this);
    openScreen(screens::FormKakusyu);
}

void FormPage::onCmdMenuClicked()
{
    if (!leaveGrids())
        return;
    unloadMasterScreen(this);
    openScreen(screens::FormMenu);
}

void FormPage::closeEvent(QCloseEvent *event)
{
    leaveRowsOnClose(event, {m_gridKondatePage, m_gridSyokuhinPage});
}
