#include "masters/FormTani.h"
#include "ui/FormBuilder.h"
#include "ui/ScreenNames.h"

#include "masters/SmallMasterData.h"
#include "ui/WinLib.h"

#include <QPushButton>

void FormTani::showModal(QWidget *caller)
{
    FormTani form(caller);
    form.exec();
}

FormTani::FormTani(QWidget *caller) : m_caller(caller)
{
    setObjectName(screens::FormTani);
    setWindowTitle(QStringLiteral("単位の登録"));

    const int gx = 12, gy = 34;
    auto *model = new MasterTableModel(unit::spec(), this);
    m_grid = new MasterGrid(model, this);
    const int gridWidth = m_grid->placeWithCaptions(gx, gy, 20 * 14 + 4, {675, 1050, 765},
                                                    {QStringLiteral("単位ID"), QStringLiteral("単 位 名"),
                                                     QStringLiteral("係数")});

    const int bw = form::px(1200), bh = form::px(420);
    auto *cmdMenu = new QPushButton(QStringLiteral("閉 じ る"), this);
    cmdMenu->setAutoDefault(false);
    cmdMenu->setGeometry(gx + gridWidth - bw, gy + m_grid->height() + 10, bw, bh);
    setFixedSize(gx + gridWidth + 12, cmdMenu->geometry().bottom() + 12);

    // The input method is off in every column; the ID and the factor never
    // take composed text, the unit name may ("個" typed with it switched on).
    m_grid->setColumnInputModes(this, {InputMode::Number, InputMode::Off, InputMode::Number});
    connect(cmdMenu, &QPushButton::clicked, this, &FormTani::onCmdMenuClicked);

    // Form_Load: the opener stays disabled while this screen is open.
    CenterForm(this);
    if (m_caller)
        m_caller->setEnabled(false);
    m_grid->reload();
}

MasterTableModel *FormTani::model() const
{
    return m_grid->masterModel();
}

bool FormTani::prepareClose()
{
    if (!m_grid->leaveCurrentRow())
        return false;
    if (m_caller)
        m_caller->setEnabled(true);
    return true;
}

void FormTani::onCmdMenuClicked()
{
    if (!prepareClose())
        return;
    finish();
}
