#pragma once
// 献立印刷: the menu print screen of the planned (mode 1) or served (mode 2)
// menus; the main menu passes the mode of the group it was opened from. It
// offers the periods, the menu-table prints (the 10-day grid and the
// day-by-day list) and the tasting-record prints with their department, diet
// kind, stamp captions and evaluation items, which dishes are printed, and
// the illustration of the 10-day grid. The typed texts live in the settings
// section "KONDATEPRINT" and come back at the next opening. Any close brings
// the main menu back.
//
// Handlers keep the names of the controls they serve: optDate_Click is
// onOptDateClick, CmdPrint_Click onCmdPrintClicked, txtImageFile_Change
// onTxtImageFileChange and so on. The period set-up and the builders are in
// printing/MenuPrintData.h.

#include "printing/MenuPrintData.h"

#include <QImage>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FormKondatePrint : public QWidget {
    Q_OBJECT
public:
    explicit FormKondatePrint(qint16 mode, QWidget *parent = nullptr);
    ~FormKondatePrint() override;

    // Opens the screen modeless for the mode (brings a loaded one to the
    // front instead).
    static FormKondatePrint *Show(qint16 mode);

    // Settings section and the designed texts of the evaluation items.
    static const QString kSettingsSection;
    static const char *const kDesignedSubTitle[7];
    static const char *const kDesignedSubColumn[7];

    QRadioButton *optDate(int i) const { return m_optDate[i]; }
    QLabel *label1() const { return m_label1; }
    QRadioButton *optionSel(int i) const { return m_optionSel[i]; }
    QRadioButton *optionKensyoku(int i) const { return m_optionKensyoku[i]; }
    QLineEdit *txtImageFile() const { return m_txtImageFile; }
    QLineEdit *txtWidth() const { return m_txtWidth; }
    QLineEdit *txtHeight() const { return m_txtHeight; }
    QPushButton *command1() const { return m_command1; }
    QLabel *image1() const { return m_image1; }
    QComboBox *comboBumon() const { return m_comboBumon; }
    QComboBox *comboSyokusyu() const { return m_comboSyokusyu; }
    QLineEdit *textKenin(int i) const { return m_textKenin[i]; }
    QLineEdit *subTitle(int i) const { return m_subTitle[i]; }
    QLineEdit *subColumn(int i) const { return m_subColumn[i]; }
    QRadioButton *optionNo() const { return m_optionNo; }
    QRadioButton *optionAll() const { return m_optionAll; }
    QPushButton *cmdPrint() const { return m_cmdPrint; }
    QPushButton *commandEnd() const { return m_commandEnd; }

    // State the prints read and write.
    const menuprint::PeriodSetup &periods() const { return m_periods; }
    const QList<QDate> &dayList() const { return m_dayList; }
    qint16 printChoice() const { return m_printChoice; }

    void onComboBumonClick();
    void onOptDateClick(int index);
    void onCommand1Click();
    void onTxtImageFileChange();
    void onCmdPrintClicked();
    void onCommandEndClicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void LoadBumon();
    void LoadSyokusyu(qint16 bumonId);
    void SetPrintPeriod();
    void loadSettings();
    void saveSettings();
    // Loads the picture of txtImageFile into Image1; false when it fails.
    bool loadImage(const QString &path);
    // The selected period: planned mode the first selected button's, served mode period 0.
    const menuprint::PrintPeriod &selectedPeriod() const;
    void printGrid();
    void printList();
    void printKensyoku(int layout);

    qint16 m_mode = 1;
    menuprint::PeriodSetup m_periods;
    QList<QDate> m_dayList;
    qint16 m_printChoice = 0;
    QImage m_picture;
    bool m_closing = false;

    QRadioButton *m_optDate[3] = {};
    QLabel *m_label1 = nullptr;
    QRadioButton *m_optionSel[2] = {};
    QRadioButton *m_optionKensyoku[2] = {};
    QButtonGroup *m_layouts = nullptr;
    QLineEdit *m_txtImageFile = nullptr;
    QPushButton *m_command1 = nullptr;
    QLabel *m_image1 = nullptr;
    QLineEdit *m_txtWidth = nullptr;
    QLineEdit *m_txtHeight = nullptr;
    QComboBox *m_comboBumon = nullptr;
    QComboBox *m_comboSyokusyu = nullptr;
    QLineEdit *m_textKenin[3] = {};
    QLineEdit *m_subTitle[7] = {};
    QLineEdit *m_subColumn[7] = {};
    QRadioButton *m_optionYes = nullptr;
    QRadioButton *m_optionNo = nullptr;
    QRadioButton *m_optionAll = nullptr;
    QPushButton *m_cmdPrint = nullptr;
    QPushButton *m_commandEnd = nullptr;
};
