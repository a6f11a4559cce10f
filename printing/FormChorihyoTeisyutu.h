#pragma once
// 提出用調理表の問い合わせ: the modal question the main menu's 提出用 button
// asks before the submission cooking sheet. One check box, whether to print
// totalled over all departments, kept as "ChoriHyo"/"AllBumon" ("0" or "1")
// and written only when 印刷 is pressed. AllBumonShow returns True only then;
// any other close returns False and leaves the setting as it was.
//
// CommandOK_Click is onCommandOKClicked.

#include <QDialog>

class QCheckBox;
class QPushButton;

class FormChorihyoTeisyutu : public QDialog {
    Q_OBJECT
public:
    explicit FormChorihyoTeisyutu(QWidget *parent = nullptr);

    // Shows the question modally; true when 印刷 was pressed.
    static bool AllBumonShow();

    QCheckBox *checkAll() const { return m_checkAll; }
    QPushButton *commandOK() const { return m_commandOK; }

    void onCommandOKClicked();

private:
    QCheckBox *m_checkAll = nullptr;
    QPushButton *m_commandOK = nullptr;
    bool m_result = false;
};
