/*
 * Runs the nutrition ledger print screen in one of two modes: 1 plans and 2 served meals. Only one
 * is open at a time, and while it is open it disables every loaded main menu, re-enabling them
 * when it closes or is deleted. Opening first asks suito for the period offer; the offer's options
 * become the captions of up to three period buttons. Print is enabled only with a department and a
 * chosen option that has valid start and end dates. Printing builds the ledger data, checks that
 * it has rows, then opens the ledger report.
 */
#include "reports/FormSuitoPrint.h"

#include "db/Database.h"
#include "menu/EntryCombo.h"
#include "printing/BuilderSupport.h"
#include "printing/SheetProcedures.h"
#include "reports/Rep_Suito.h"
#include "reports/SuitoBuilder.h"
#include "ui/BusyWindow.h"
#include "ui/FormBuilder.h"
#include "ui/LongWork.h"
#include "ui/NoticeBox.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

namespace {

const QString kCaption = QStringLiteral("栄養出納帖印刷");
const QString kNoMenus = QStringLiteral("指定された旬間に献立はありませんでした。");

QPointer<FormSuitoPrint> &loaded()
{
    static QPointer<FormSuitoPrint> screen;
    return screen;
}

} // namespace

void FormSuitoPrint::SetParameter(qint16 printMode)
{
    // Only modes 1 and 2 exist; any other value shows a box and opens nothing.
    if (printMode != 1 && printMode != 2) {
        MsgBox(QStringLiteral("予期せぬエラーが発生しました。不正な印刷モードです。PrintMode = %1").arg(printMode),
               QMessageBox::Warning, kCaption);
        return;
    }
    if (loadedScreen()) {
        raiseLoadedScreen(QStringLiteral("FormSuitoPrint"));
        return;
    }
    auto *screen = new FormSuitoPrint(printMode);
    // The period offer is read before the screen is registered or shown, so a refused offer leaves
    // no loaded screen behind.
    if (!screen->SetSuitoPeriod()) {
        // The offer failed and said why: the screen goes at once.
        delete screen;
        return;
    }
    loaded() = screen;
    showChildScreen(screen);
    CenterForm(screen);
    screen->m_optDate[0]->setChecked(true);
    // setChecked does not emit clicked, so the handler is called directly to fill the period label
    // and set the print button for the first option.
    screen->onOptDateClicked(0);
}

FormSuitoPrint *FormSuitoPrint::loadedScreen()
{
    return loaded().data();
}

FormSuitoPrint::FormSuitoPrint(qint16 printMode)
    : m_printMode(printMode)
{
    setObjectName(QStringLiteral("FormSuitoPrint"));
    setWindowTitle(kCaption + (printMode == 1 ? QStringLiteral(" - [予定献立]") : QStringLiteral(" - [実施献立]")));
    setFixedSize(form::size(6240, 3030));

    // The main menu stays visible but cannot be used while the screen is open.
    for (QWidget *menu : loadedScreens(QStringLiteral("FormMenu"))) {
        if (menu->isEnabled()) {
            menu->setEnabled(false);
            m_disabledMenus << menu;
        }
    }

    m_label2 = new QLabel(QStringLiteral("部門の選択"), this);
    m_label2->setGeometry(form::rect({480, 240, 1215, 255}));
    m_comboBumon = new QComboBox(this);
    m_comboBumon->setGeometry(form::rect({1680, 120, 3975, 300}));

    m_frame1 = new QGroupBox(QStringLiteral("印刷範囲"), this);
    m_frame1->setGeometry(form::rect({480, 600, 5175, 1335}));
    m_label1 = new QLabel(m_frame1);
    m_label1->setGeometry(form::rect({405, 315, 4320, 330}));
    QFont labelFont(QStringLiteral("BIZ UDPGothic"));
    labelFont.setPointSizeF(11.25);
    m_label1->setFont(labelFont);
    const int lefts[3] = {405, 1875, 3345};
    for (int i = 0; i < 3; ++i) {
        // The placeholder text stays only on buttons beyond the offered options; SetSuitoPeriod
        // sets a caption for each option it has.
        m_optDate[i] = new QRadioButton(QStringLiteral("Option1"), m_frame1);
        m_optDate[i]->setGeometry(form::rect({lefts[i], 840, 1380, 435}));
        connect(m_optDate[i], &QRadioButton::clicked, this, [this, i] { onOptDateClicked(i); });
    }

    m_chkAllKeisan = new QCheckBox(QStringLiteral("全ての献立を計算する"), this);
    m_chkAllKeisan->setGeometry(form::rect({600, 2040, 4695, 255}));

    m_cmdPrint = new QPushButton(QStringLiteral("印　　刷"), this);
    m_cmdPrint->setGeometry(form::rect({2880, 2400, 1335, 495}));
    m_cmdPrint->setToolTip(QStringLiteral("献立表を印刷します"));
    connect(m_cmdPrint, &QPushButton::clicked, this, &FormSuitoPrint::onCmdPrintClicked);
    m_cmdClose = new QPushButton(QStringLiteral("閉 じ る"), this);
    m_cmdClose->setGeometry(form::rect({4440, 2400, 1335, 495}));
    m_cmdClose->setToolTip(QStringLiteral("献立印刷画面を閉じます"));
    connect(m_cmdClose, &QPushButton::clicked, this, &FormSuitoPrint::onCmdCloseClicked);
    connect(m_comboBumon, &QComboBox::currentIndexChanged, this, [this] { updatePrintEnabled(); });

    // The build lets window events run: nothing on the screen may start a
    // second one meanwhile.
    blockInputWhileBusy(this);

    LoadBumonList();
    // m_options is still empty here, so the print button starts disabled until SetSuitoPeriod has
    // run.
    updatePrintEnabled();
}

FormSuitoPrint::~FormSuitoPrint()
{
    giveBackMenu();
}

void FormSuitoPrint::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // The menus come back on an accepted close as well as in the destructor. A screen that is only
    // hidden after a close still returns them at once.
    if (event->isAccepted())
        giveBackMenu();
}

void FormSuitoPrint::giveBackMenu()
{
    // std::exchange empties the list first, so a second call, from the destructor after a close,
    // does nothing. QPointer skips menus deleted meanwhile.
    for (const QPointer<QWidget> &menu : std::exchange(m_disabledMenus, {}))
        if (menu)
            menu->setEnabled(true);
}

void FormSuitoPrint::LoadBumonList()
{
    // A list that cannot be read says so and stays empty: printing then
    // waits for a department.
    kondate::fillBumonCombo(m_comboBumon);
}

bool FormSuitoPrint::SetSuitoPeriod()
{
    const suito::PeriodOffer offer = suito::suitoPeriodOffer(m_printMode);
    switch (offer.status) {
    // Only these two statuses refuse the screen; Error still uses whatever options the offer
    // carries.
    case suito::OfferStatus::NoPlanRow:
        MsgCritical(QStringLiteral("処理月が登録されていないため実行できません．"), QStringLiteral("実行エラー"));
        return false;
    case suito::OfferStatus::NoServedMeal:
        MsgCritical(QStringLiteral("実施献立はありません。"), QStringLiteral("栄養出納表エラー"));
        return false;
    case suito::OfferStatus::Error:
        // The screen stays open; printing waits for a period it can use.
        showDbError(QStringLiteral("ボタンの文字列設定中にエラーが発生しました。"), offer.error, windowTitle(), QMessageBox::Warning);
        break;
    case suito::OfferStatus::Ok:
        break;
    }
    m_options = offer.options;
    for (int i = 0; i < 3; ++i) {
        // Mode 1 shows all three period buttons, mode 2 only the first.
        m_optDate[i]->setVisible(m_printMode == 1 || i == 0);
        if (i < m_options.size())
            m_optDate[i]->setText(m_options.at(i).caption);
    }
    updatePrintEnabled();
    return true;
}

int FormSuitoPrint::chosenOption() const
{
    for (int i = 0; i < 3; ++i)
        if (m_optDate[i]->isChecked())
            return i;
    // With no button checked the first option counts, which matches SetParameter checking it at
    // once.
    return 0;
}

void FormSuitoPrint::updatePrintEnabled()
{
    // Printing needs a department and a period with limits.
    const int i = chosenOption();
    // For example, an option whose end date is invalid keeps print disabled even with a department
    // chosen.
    const bool period = i < m_options.size() && m_options.at(i).start.isValid() && m_options.at(i).end.isValid();
    m_cmdPrint->setEnabled(m_comboBumon->currentIndex() >= 0 && period);
}

void FormSuitoPrint::onOptDateClicked(int index)
{
    m_label1->setText(index < m_options.size() ? suito::periodLabel(m_options.at(index)) : QString());
    updatePrintEnabled();
}

void FormSuitoPrint::onCmdPrintClicked()
{
    const int i = chosenOption();
    // Checked again because the button's state can lag behind the lists; an out-of-range option
    // does nothing.
    if (m_comboBumon->currentIndex() < 0 || i >= m_options.size())
        return;
    const suito::PeriodOption period = m_options.at(i);
    const qint32 bumon = m_comboBumon->currentData().toInt();
    const qint16 allDishes = m_chkAllKeisan->isChecked() ? 1 : 0;
    if (!buildLedger(period, bumon, allDishes))
        return;
    Rep_Suito::MeShow(m_printMode == 1 ? QStringLiteral("予定・献立出納表") : QStringLiteral("実施・献立出納表"),
                      period.start, period.end, allDishes);
}

bool FormSuitoPrint::buildLedger(const suito::PeriodOption &period, qint32 bumon, qint16 allDishes)
{
    // The build lets window events run: the program's end waits for it and
    // its boxes, not for the preview, which waits for the user.
    const LongWork work(windowTitle());
    KeisanMsgShow();
    // Lets the busy message paint before the build starts.
    QApplication::processEvents();
    printing::LineProblems problems;
    const suito::BuildOutcome outcome =
        suito::buildEiyoSuitoHyo(bumon, m_printMode, period.start, period.end, allDishes, &problems,
                                 [](int percent) { printing::showOnBusyWindow(percent, QString()); });
    showNotices(outcome.notices);
    formAbout::unload();

    const suito::BuildResult built = outcome.result;
    // A failed build returns with no further box; its notices were already shown.
    if (built == suito::BuildResult::Failed)
        return false;
    if (built == suito::BuildResult::NotFound) {
        // An empty period gets a box only in mode 1; in mode 2 it returns with none.
        if (m_printMode == 1)
            MsgBox(kNoMenus, QMessageBox::Warning, windowTitle());
        return false;
    }
    DbError err;
    // A built ledger is still checked for rows: a negative count is a read error and zero rows
    // counts as no menus.
    const int rows = suito::countLedgerRows(&err);
    if (rows < 0) {
        showDbError(QStringLiteral("印刷テーブルチェック中にエラーが発生しました。"), err, windowTitle(), QMessageBox::Warning);
        return false;
    }
    if (rows == 0) {
        MsgBox(kNoMenus, QMessageBox::Warning, windowTitle());
        return false;
    }
    // The build's line problems are shown only once the ledger is known to have rows to print.
    showNotices(problems.notices(windowTitle(), printing::kIntakeTotalsLead));
    return true;
}

void FormSuitoPrint::onCmdCloseClicked()
{
    unloadScreen(this);
}
