#pragma once
// 調理表印刷の選択: the screen behind the main menu's 保存用 button. The user
// chooses the dietitian's copy of the cooking sheet (Rep_ChoriHyo2) or the
// record of food kept after cooking (Rep_SyokuHinHokanKiroku) and types up
// to three names for the record's approval stamp boxes. 印刷 runs the
// cooking-sheet builder for the screen's mode (its argument, 1 planned or 2
// served; the main menu opens it with 1) under the busy window (the screen
// takes no input meanwhile) and previews the chosen sheet; the screen stays
// open. The stamp names come from "DISHPRINT"/"STAMP1".."STAMP3" and go back
// there whenever the screen closes; however it closes, the main menu comes
// back.
//
// CommandPrint_Click is onCommandPrintClicked, CmdMenu_Click onCmdMenuClicked,
// Form_QueryUnload closeEvent.

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;

class FormChoriHyo : public QWidget {
    Q_OBJECT
public:
    explicit FormChoriHyo(qint16 mode, QWidget *parent = nullptr);
    ~FormChoriHyo() override;

    // Opens the screen modeless for the mode (brings a loaded one, with its
    // own mode, to the front instead).
    static FormChoriHyo *Show(qint16 mode);

    qint16 mode() const { return m_mode; }

    QRadioButton *optionChorihyo() const { return m_optionChorihyo; }
    QRadioButton *optionKirokubo() const { return m_optionKirokubo; }
    QLineEdit *textKenin(int index) const { return m_kenin[index]; }
    QPushButton *commandPrint() const { return m_commandPrint; }
    QPushButton *cmdMenu() const { return m_cmdMenu; }

    void onCommandPrintClicked();
    void onCmdMenuClicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void saveStamps() const;

    qint16 m_mode = 1;
    QRadioButton *m_optionChorihyo = nullptr;
    QRadioButton *m_optionKirokubo = nullptr;
    QLineEdit *m_kenin[3] = {nullptr, nullptr, nullptr};
    QPushButton *m_commandPrint = nullptr;
    QPushButton *m_cmdMenu = nullptr;
};
