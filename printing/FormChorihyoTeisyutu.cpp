/*
 * Modal dialog asking whether the submission cooking sheet is totalled over all departments. The
 * check box starts from printing::allBumonSetting. onCommandOKClicked sets the result flag, stores
 * the box as "1" or "0" under "ChoriHyo/AllBumon", and accepts. AllBumonShow returns that flag
 * once exec ends.
 */
#include "printing/FormChorihyoTeisyutu.h"

#include "printing/BuilderSupport.h"
#include "ui/FormBuilder.h"
#include "ui/WinLib.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSettings>

FormChorihyoTeisyutu::FormChorihyoTeisyutu(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormChorihyoTeisyutu"));
    setWindowTitle(QStringLiteral("提出用調理表の問い合わせ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(form::size(5400, 2700));

    FormBuilder f(this);
    f.label(QStringLiteral("提出用調理表の印刷方法を設定してください。"), {240, 180, 4920, 300}, Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("Label1"));

    auto *frame = new QGroupBox(QStringLiteral("印刷設定"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(form::rect({240, 600, 4920, 900}));
    m_checkAll = new QCheckBox(QStringLiteral("全部門合計して印刷する"), frame);
    m_checkAll->setObjectName(QStringLiteral("CheckAll"));
    m_checkAll->setGeometry(form::rect({360, 390, 4200, 330}));

    m_commandOK = f.button(QStringLiteral("印刷"), {3480, 1740, 1680, 495}, QStringLiteral("CommandOK"));
    m_commandOK->setAutoDefault(false);
    connect(m_commandOK, &QPushButton::clicked, this, &FormChorihyoTeisyutu::onCommandOKClicked);

    // Form_Load
    m_checkAll->setChecked(printing::allBumonSetting() != 0);
    // Centred while still hidden, so exec shows it already in place.
    CenterForm(this);
}

bool FormChorihyoTeisyutu::AllBumonShow()
{
    FormChorihyoTeisyutu form;
    // Reset before exec: only onCommandOKClicked sets it true. A close by the title bar's close
    // box leaves it false and writes nothing.
    form.m_result = false;
    form.exec();
    return form.m_result;
}

void FormChorihyoTeisyutu::onCommandOKClicked()
{
    // The flag is set and the setting written before accept, so both hold by the time exec returns
    // in AllBumonShow.
    m_result = true;
    QSettings settings(QStringLiteral("ZenbakoMain"), QStringLiteral("ZenbakoMain"));
    settings.setValue(QStringLiteral("ChoriHyo/AllBumon"),
                      m_checkAll->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    accept();
}
