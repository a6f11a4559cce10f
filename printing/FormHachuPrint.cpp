/*
 * Shop-order print screen. The user picks one of five sheets, department grouping and the shop;
 * 印刷実行 runs the matching builder, then previews or prints. The builders come from a function-local
 * static set, the standard one unless setBuildersForTesting replaced it. On load the screen
 * disables every enabled main menu and remembers it. giveBackMenu enables these menus again, once,
 * from closeEvent or the destructor, and reopens the main menu when none is left. Each print
 * branch unloads the busy window before showing a sheet, and BusyGuard repeats that and resets the
 * pointer when the click handler returns.
 */
#include "printing/FormHachuPrint.h"

#include "db/Database.h"
#include "printing/OrderPrintSteps.h"
#include "printing/Rep_KensyuKirokuBo.h"
#include "printing/Rep_SyotenHattyuHyo.h"
#include "printing/Rep_SyotenHattyuHyo_Gyo2.h"
#include "printing/SheetProcedures.h"
#include "report/ReportFilePrint.h"
#include "ui/BusyWindow.h"
#include "ui/FormBuilder.h"
#include "ui/LongWork.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <iterator>

namespace {

const QString kSelectError = QStringLiteral("選択エラー");
const QString kPrintError = QStringLiteral("印刷エラー");

// Function-local static: made with the standard set on first use, and a replacement set by
// setBuildersForTesting stays for every later print.
OrderPrintBuilders &currentBuilders()
{
    static OrderPrintBuilders builders = OrderPrintBuilders::standard();
    return builders;
}

QGroupBox *makeFrame(QWidget *parent, const QString &name, const QString &caption, const form::Twips &at)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    frame->setGeometry(form::rect(at));
    return frame;
}

template <class Button>
Button *makeOption(QWidget *parent, const QString &name, const QString &caption, const form::Twips &at)
{
    auto *option = new Button(caption, parent);
    option->setObjectName(name);
    option->setGeometry(form::rect(at));
    // The frame's caption colour is its own; the options keep the usual one.
    QPalette pal = option->palette();
    pal.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    option->setPalette(pal);
    return option;
}

// Puts the busy window and the pointer back however a print ends.
struct BusyGuard {
    ~BusyGuard()
    {
        formAbout::unload();
        setMainMousePointer(0);
    }
};

} // namespace

OrderPrintBuilders OrderPrintBuilders::standard()
{
    return {MakePHattyu1, MakePHattyu2, MakeHattyu};
}

void FormHachuPrint::setBuildersForTesting(const OrderPrintBuilders &builders)
{
    // A set whose makePHattyu1 is empty restores the standard set; only that member is checked, so
    // the other two are taken as given.
    currentBuilders() = builders.makePHattyu1 ? builders : OrderPrintBuilders::standard();
}

FormHachuPrint::FormHachuPrint(qint16 mode, QWidget *parent) : QWidget(parent), m_mode(mode)
{
    setObjectName(QString(screens::FormHachuPrint));
    setWindowTitle(QStringLiteral("商店別発注印刷"));
    setFixedSize(form::size(6870, 3465));

    m_frame1 = makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("印刷の選択"), {192, 240, 2625, 2145});
    {
        QPalette pal = m_frame1->palette();
        pal.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xC0)); // &H00C00000
        m_frame1->setPalette(pal);
    }
    // The indices do not follow the screen order: 0 is form 1, 3 form 2, 1 form 3 and 2 the
    // dietitian's sheet; onCmdPrintClicked dispatches by index.
    m_optionSel[0] = makeOption<QRadioButton>(m_frame1, QStringLiteral("OptionSel0"),
                                              QStringLiteral("業者用（形式１）"), {192, 420, 2220, 204});
    m_optionSel[3] = makeOption<QRadioButton>(m_frame1, QStringLiteral("OptionSel3"),
                                              QStringLiteral("業者用（形式２）"), {192, 776, 2220, 204});
    m_optionSel[1] = makeOption<QRadioButton>(m_frame1, QStringLiteral("OptionSel1"),
                                              QStringLiteral("業者用（形式３）"), {192, 1132, 2220, 204});
    m_optionSel[2] = makeOption<QRadioButton>(m_frame1, QStringLiteral("OptionSel2"), QStringLiteral("栄養士用"),
                                              {192, 1488, 1740, 204});
    m_optionKensyu = makeOption<QRadioButton>(m_frame1, QStringLiteral("OptionKensyu"), QStringLiteral("検収記録簿"),
                                              {192, 1845, 1356, 204});

    m_frame2 = makeFrame(this, QStringLiteral("Frame2"), QString(), {2760, 225, 2028, 2160});
    m_optionGroup = makeOption<QCheckBox>(m_frame2, QStringLiteral("OptionGroup"), QStringLiteral("部門別印刷"),
                                          {192, 840, 1644, 405});

    m_frame3 = makeFrame(this, QStringLiteral("Frame3"), QString(), {192, 2520, 4560, 588});
    m_optionSyoten[0] = makeOption<QRadioButton>(m_frame3, QStringLiteral("OptionSyoten0"),
                                                 QStringLiteral("商店１へ発注"), {192, 192, 1740, 300});
    m_optionSyoten[1] = makeOption<QRadioButton>(m_frame3, QStringLiteral("OptionSyoten1"),
                                                 QStringLiteral("商店２へ発注"), {2208, 192, 1740, 300});
    // The first shop starts checked, so syoten is 0 unless the second shop is picked.
    m_optionSyoten[0]->setChecked(true);

    FormBuilder f(this);
    m_cmdPrint = f.button(QStringLiteral("印刷実行"), {5040, 1680, 1455, 495}, QStringLiteral("CmdPrint"));
    SetBackColor(m_cmdPrint, QColor(0xC0, 0xFF, 0xFF));   // &H00FFFFC0
    m_commandEnd = f.button(QStringLiteral("閉 じ る"), {5040, 2625, 1455, 495}, QStringLiteral("CommandEnd"));
    SetBackColor(m_commandEnd, QColor(0xC0, 0xFF, 0xC0)); // &H00C0FFC0

    connect(m_cmdPrint, &QPushButton::clicked, this, &FormHachuPrint::onCmdPrintClicked);
    connect(m_commandEnd, &QPushButton::clicked, this, &FormHachuPrint::onCommandEndClicked);
    // A second click while a builder runs would rebuild the table it reads.
    blockInputWhileBusy(this);

    // Form_Load
    for (QWidget *menu : loadedScreens(QString(screens::FormMenu))) {
        // Only menus enabled now are disabled and recorded, so giveBackMenu never enables a menu
        // that something else had disabled.
        if (menu->isEnabled()) {
            menu->setEnabled(false);
            m_disabledMenus << menu;
        }
    }
    // Department grouping starts on; printGyo2 copies the box into the report's outer-group
    // setting on each print.
    m_optionGroup->setChecked(true);
}

FormHachuPrint::~FormHachuPrint()
{
    giveBackMenu();
}

FormHachuPrint *FormHachuPrint::Show(qint16 mode)
{
    // A loaded screen is raised and returned with its own mode; the loop body runs at most once.
    for (QWidget *w : loadedScreens(QString(screens::FormHachuPrint))) {
        raiseLoadedScreen(QString(screens::FormHachuPrint));
        return qobject_cast<FormHachuPrint *>(w);
    }
    auto *form = new FormHachuPrint(mode);
    showChildScreen(form);
    CenterForm(form);
    return form;
}

void FormHachuPrint::onCmdPrintClicked()
{
    SetPreviewWindow(Report);
    // With no shop checked, refuseEntry gets the first shop option, in the same way as the print
    // check below gets the first print option.
    if (!m_optionSyoten[0]->isChecked() && !m_optionSyoten[1]->isChecked()) {
        refuseEntry(m_optionSyoten[0], {QMessageBox::Critical, QStringLiteral("発注先商店を選択して下さい．"), kSelectError,
                                        QMessageBox::Ok, QMessageBox::Ok});
        setMainMousePointer(0);
        return;
    }
    // No print chosen: said before any busy window comes up, and the choice
    // is made where the focus then is, not with 印刷実行 again.
    const bool chosen = m_optionKensyu->isChecked()
                     || std::any_of(std::begin(m_optionSel), std::end(m_optionSel),
                                    [](const QRadioButton *o) { return o->isChecked(); });
    if (!chosen) {
        refuseEntry(m_optionSel[0], {QMessageBox::Critical, QStringLiteral("印刷の選択を行って下さい．"), kSelectError,
                                     QMessageBox::Ok, QMessageBox::Ok});
        setMainMousePointer(0);
        return;
    }
    // The build lets window events run: the program's end waits for it.
    const LongWork work(windowTitle());
    // Made only after both checks pass, so a refused click shows no busy window; locals unwind in
    // reverse order, so the guard ends before work.
    BusyGuard guard;
    setMainMousePointer(11);
    KeisanMsgShow();

    // Example: grouping checked and shop 2 chosen give bumonBetu 1 and syoten 1; grouping
    // unchecked and shop 1 give 0 and 0.
    const qint16 bumonBetu = m_optionGroup->isChecked() ? 1 : 0;
    const qint16 syoten = m_optionSyoten[0]->isChecked() ? 0 : 1;
    // Index 0 goes to printGyo, 1 and 2 to printOrderSheet with 1 or 2, and 3 to printGyo2.
    // Because chosen was true, the last branch is reached only with 検収記録簿, which becomes option 4.
    if (m_optionSel[0]->isChecked())
        printGyo(bumonBetu, syoten);
    else if (m_optionSel[1]->isChecked() || m_optionSel[2]->isChecked())
        printOrderSheet(m_optionSel[1]->isChecked() ? 1 : 2, bumonBetu, syoten);
    else if (m_optionSel[3]->isChecked())
        printGyo2(bumonBetu, syoten);
    else
        printOrderSheet(4, bumonBetu, syoten);
}

void FormHachuPrint::printGyo(qint16 bumonBetu, qint16 syoten)
{
    // A false builder result ends the print with no sheet; BusyGuard then takes the busy window
    // down.
    if (!currentBuilders().makePHattyu1(m_mode, bumonBetu, syoten))
        return;
    DbError err;
    // The meal names are read after the build, and the busy window comes down before either the
    // error message or the preview.
    const auto names = orderprint::mealNames(&err);
    formAbout::unload();
    if (!names) {
        showDbError(QStringLiteral("食事名の読み込み中にエラーが発生しました。"), err, kPrintError);
        return;
    }
    Rep_SyotenHattyuHyo_Gyo::MeShow(orderprint::mealNameSlots(*names));
}

// option: 1 業者用（形式３）, 2 栄養士用, 4 検収記録簿.
void FormHachuPrint::printOrderSheet(int option, qint16 bumonBetu, qint16 syoten)
{
    // Options 1, 2 and 4 share the table made by makeHattyu; only the inspection record then
    // prunes it with DeleteHiKensyu.
    if (!currentBuilders().makeHattyu(m_mode, bumonBetu, syoten))
        return;
    if (option == 4) {
        DbError err;
        // On a database error the message names the inspection record, and no sheet is shown.
        const bool pruned = DeleteHiKensyu(&err);
        formAbout::unload();
        if (!pruned) {
            showDbError(QStringLiteral("検収記録簿の作成中にエラーが発生しました。"), err, kPrintError);
            return;
        }
        Rep_KensyuKirokuBo::MeShow();
        return;
    }
    formAbout::unload();
    // Option 1 is the vendor sheet (form 3); any other value here, in practice 2, gives the
    // dietitian's sheet.
    if (option == 1)
        Rep_SyotenHattyuHyo_Gyousya::MeShow();
    else
        Rep_SyotenHattyuHyo_EiyoSi::MeShow();
}

void FormHachuPrint::printGyo2(qint16 bumonBetu, qint16 syoten)
{
    setDatabaseDataFiles(Report, 0);
    // Set on every print, so an ungrouped print does not leave the next
    // grouped one ungrouped.
    Report.OuterGroupCleared = !m_optionGroup->isChecked();
    // The builder runs after both report settings are made, and the meal formulas are set only
    // once it succeeds.
    if (!currentBuilders().makePHattyu2(m_mode, bumonBetu, syoten))
        return;
    DbError err;
    const auto names = orderprint::mealNames(&err);
    formAbout::unload();
    if (!names) {
        showDbError(QStringLiteral("食事名の読み込み中にエラーが発生しました。"), err, kPrintError);
        return;
    }
    // One formula per meal name, each set at its own index i of the report.
    const QStringList formulas = orderprint::mealFormulas(*names);
    for (int i = 0; i < formulas.size(); ++i)
        Report.setFormulas(i, formulas.at(i));
    // This form is printed from the report file of Rep_SyotenHattyuHyo_Gyo2 on A4 portrait, not
    // through a MeShow preview.
    printReportFile(Report, Rep_SyotenHattyuHyo_Gyo2::fileName(), QStringLiteral("A4縦"));
}

void FormHachuPrint::onCommandEndClicked()
{
    // Unloading closes the screen, and closeEvent gives the menu back.
    unloadScreen(this);
}

void FormHachuPrint::closeEvent(QCloseEvent *event)
{
    // Form_Unload, by 閉 じ る or by the window's close box alike.
    QWidget::closeEvent(event);
    // giveBackMenu runs only when the close stands accepted after the base handler.
    if (event->isAccepted())
        giveBackMenu();
}

void FormHachuPrint::giveBackMenu()
{
    // Both closeEvent and the destructor call this; the flag lets only the first call act.
    if (m_menuGiven)
        return;
    m_menuGiven = true;
    // any stays false when no recorded menu survives, including when none was enabled at load; an
    // empty list with no main menu loaded leads to a new one.
    bool any = false;
    // QPointer reads null for a menu destroyed since load, so such a menu is skipped and does not
    // count toward any.
    for (const QPointer<QWidget> &menu : std::as_const(m_disabledMenus)) {
        if (menu) {
            menu->setEnabled(true);
            any = true;
        }
    }
    m_disabledMenus.clear();
    // The main menu closed itself when it opened this screen: load it again.
    if (!any && !isScreenLoaded(QString(screens::FormMenu)))
        openScreen(QString(screens::FormMenu));
}
