#pragma once
// 標準食料構成栄養量の設定: the requirements per person of one department and
// one nutrient for the 26 age groups of each sex. Only the first box of each
// age bracket of the nutrient takes input; an accepted value is rounded to
// the nutrient's format, written at once and copied through its bracket.

#include "standards/AgeBoxScreen.h"

#include "report/ReportControl.h"

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace standards {

class FormHyojunSettei : public AgeBoxScreen {
    Q_OBJECT
public:
    explicit FormHyojunSettei(QWidget *parent = nullptr);

    QComboBox *comboBumon() const { return ComboBumon; }
    QComboBox *comboEiyo() const { return ComboEiyo; }
    QLabel *labelTani() const { return LabelTani; }
    QPushButton *commandPrint() const { return CommandPrint; }
    QPushButton *commandEnd() const { return CommandEnd; }
    report::ReportControl &report() { return Report; }

    void onComboBumonClick();
    void onComboEiyoClick();
    void onCommandPrintClick();

protected:
    bool acceptBox(Sex sex, int index) override;
    QLineEdit *nextBox(Sex sex, int index) const override;

private:
    void LoadBumon();
    void LoadEiyo();
    void SetAgeMask();
    void showNutrient();
    std::optional<qint64> selectedBumon() const;
    int selectedEiyo() const;

    QComboBox *ComboBumon = nullptr;
    QComboBox *ComboEiyo = nullptr;
    QLabel *LabelTani = nullptr;
    QPushButton *CommandPrint = nullptr;
    QPushButton *CommandEnd = nullptr;
    report::ReportControl Report;
    AgeMask m_mask{};
    int m_shownBumon = -1; // list indexes of the values shown
    int m_shownEiyo = -1;
};

} // namespace standards
