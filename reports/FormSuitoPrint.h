#pragma once
// 栄養出納帖印刷: the ledger print screen. The main menu opens it with print
// mode 1 (planned meals) or 2 (served meals); the user picks a department
// and one of the offered ten-day periods and prints: busy window, builder,
// check of 栄養出納表, modal preview. The main menu stays visible but
// disabled until the screen is gone, however it closes.

#include "reports/SuitoPeriod.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class FormSuitoPrint : public QWidget {
    Q_OBJECT
public:
    // Mode 1 or 2: shows the screen modeless and returns at once. Another
    // mode: the box "予期せぬエラーが発生しました。…" and no screen.
    static void SetParameter(qint16 printMode);
    // The loaded screen, or null.
    static FormSuitoPrint *loadedScreen();

    ~FormSuitoPrint() override;

    // Handlers (optDate_Click, CmdPrint_Click, CmdClose_Click).
    void onOptDateClicked(int index);
    void onCmdPrintClicked();
    void onCmdCloseClicked();

    QComboBox *comboBumon() const { return m_comboBumon; }
    QRadioButton *optDate(int index) const { return m_optDate[index]; }
    QLabel *label1() const { return m_label1; }
    QCheckBox *chkAllKeisan() const { return m_chkAllKeisan; }
    QPushButton *cmdPrint() const { return m_cmdPrint; }
    QPushButton *cmdClose() const { return m_cmdClose; }

protected:
    // Form_Unload, however the screen closes: the main menu is usable again.
    void closeEvent(QCloseEvent *event) override;

private:
    explicit FormSuitoPrint(qint16 printMode);
    void giveBackMenu();
    void LoadBumonList();
    bool SetSuitoPeriod();
    int chosenOption() const;
    void updatePrintEnabled();
    // The ledger built into the print table for the period, with its boxes;
    // true when there is one to show.
    bool buildLedger(const suito::PeriodOption &period, qint32 bumon, qint16 allDishes);

    qint16 m_printMode = 1;
    QList<suito::PeriodOption> m_options;
    QList<QPointer<QWidget>> m_disabledMenus;

    QLabel *m_label2 = nullptr;
    QComboBox *m_comboBumon = nullptr;
    QGroupBox *m_frame1 = nullptr;
    QRadioButton *m_optDate[3] = {};
    QLabel *m_label1 = nullptr;
    QCheckBox *m_chkAllKeisan = nullptr;
    QPushButton *m_cmdPrint = nullptr;
    QPushButton *m_cmdClose = nullptr;
};
