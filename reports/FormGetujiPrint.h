#pragma once
// 月次印刷: the monthly work. The user picks a month with closed meals and a
// department, types the daily meal cost per person of each diet kind served
// in the month (saved at once), and prints the monthly status report or the
// facility nutrition report. Closing the screen brings the main menu back.

#include "reports/GetujiCosts.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

class FormGetujiPrint : public QWidget {
    Q_OBJECT
public:
    // Shows the screen modeless (or brings the loaded one to the front).
    static void Show();
    static FormGetujiPrint *loadedScreen();
    ~FormGetujiPrint() override;

    // Handlers.
    void onComboNenGetuChanged();
    void onOptionGetujiClicked(int index);
    void onCmdPrintClicked();
    void onCommandEndClicked();
    // A committed edit of the cost cell of a grid row (from 0): checks the
    // text, shows it, saves it. False when refused (message shown) or when
    // the save failed (message shown, the stored value shown again).
    bool commitCostEdit(int row, const QString &text);

    QComboBox *comboNenGetu() const { return m_comboNenGetu; }
    QRadioButton *optionGetuji(int i) const { return m_optionGetuji[i]; }
    QCheckBox *chkAllKeisan() const { return m_chkAllKeisan; }
    QCheckBox *checkBumon() const { return m_checkBumon; }
    QTableWidget *listGrid() const { return m_grid; }
    QPushButton *cmdPrint() const { return m_cmdPrint; }
    QPushButton *commandEnd() const { return m_commandEnd; }

private:
    FormGetujiPrint();
    bool loadMonths();
    void SetBumonList();
    void SetKyusyokuhiGrid();
    const getuji::ClosedMonth *selectedMonth() const;

    QList<getuji::ClosedMonth> m_months;
    QList<getuji::CostRow> m_rows;

    QLabel *m_label2 = nullptr;
    QComboBox *m_comboNenGetu = nullptr;
    QLabel *m_label1 = nullptr;
    QComboBox *m_comboBumon = nullptr;
    QGroupBox *m_frame2 = nullptr;
    QRadioButton *m_optionGetuji[2] = {};
    QCheckBox *m_chkAllKeisan = nullptr;
    QCheckBox *m_checkBumon = nullptr;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_cmdPrint = nullptr;
    QPushButton *m_commandEnd = nullptr;
};
