#pragma once
// 荷重平均栄養所要量の算出: the head counts of one department and diet kind
// by age group and sex (written as each box is left), the share of animal
// protein of the pair, and 栄養量登録, which stores the head-count-weighted
// mean of the department's requirements as the pair's 16 nutrient targets.

#include "standards/AgeBoxScreen.h"

#include "report/ReportControl.h"

#include <optional>

class QComboBox;
class QPushButton;

namespace standards {

class FormKajuHeikin : public AgeBoxScreen {
    Q_OBJECT
public:
    explicit FormKajuHeikin(QWidget *parent = nullptr);

    QComboBox *comboBumon() const { return ComboBumon; }
    QComboBox *comboSyokusyu() const { return ComboSyokusyu; }
    QLineEdit *textDoTanpaku() const { return TextDoTanpaku; }
    QPushButton *commandToroku() const { return CommandToroku; }
    QPushButton *commandKijunPrint() const { return CommandKijunPrint; }
    QPushButton *commandPrint() const { return CommandPrint; }
    QPushButton *commandEnd() const { return CommandEnd; }
    report::ReportControl &report() { return Report; }
    std::optional<Pair> currentPair() const { return m_current; }

    void onComboBumonClick();
    void onComboSyokusyuClick();
    void onCommandTorokuClick();
    void onCommandKijunPrintClick();
    void onCommandPrintClick();

protected:
    bool acceptBox(Sex sex, int index) override;
    QLineEdit *nextBox(Sex sex, int index) const override;
    bool prepareClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadBumon();
    bool LoadSyokusyu();
    void showPair();
    void noPair();
    bool acceptRatio();
    bool settleAll();
    void selectCurrentPair();

    QComboBox *ComboBumon = nullptr;
    QComboBox *ComboSyokusyu = nullptr;
    QLineEdit *TextDoTanpaku = nullptr;
    QPushButton *CommandKijunPrint = nullptr;
    QPushButton *CommandToroku = nullptr;
    QPushButton *CommandPrint = nullptr;
    QPushButton *CommandEnd = nullptr;
    report::ReportControl Report;
    std::optional<Pair> m_current;
    bool m_ratioRefused = false;
    bool m_acceptingRatio = false;
};

} // namespace standards
