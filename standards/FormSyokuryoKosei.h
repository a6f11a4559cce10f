#pragma once
// 食品群別食料構成の算出: the planned daily grams of every food group of one
// department and diet kind, what they supply beside the pair's targets, the
// targets of the main food classes from four percentages, 初期化, the print
// and the registration of the plan (栄養量登録).
//
// Handlers keep their designed names: Form_Load is the constructor,
// Form_Activate runs when the screen's window becomes the active one again,
// onComboBumonClick is ComboBumon_Click, and so on.

#include "standards/CompositionGrid.h"
#include "standards/StandardsScreen.h"

#include "report/ReportControl.h"

#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace standards {

class FormSyokuryoKosei : public StandardsScreen {
    Q_OBJECT
public:
    explicit FormSyokuryoKosei(QWidget *parent = nullptr);

    QComboBox *comboBumon() const { return ComboBumon; }
    QComboBox *comboSyokusyu() const { return ComboSyokusyu; }
    QListWidget *listBunrui() const { return ListBunrui; }
    CompositionGrid *grid() const { return DBGridSyokuhinGun; }
    CompositionGridModel *gridModel() const { return m_model; }
    // The ratio boxes by class group: 0 穀類, 1 動物性食品, 2 豆類, 3 油脂類.
    QLineEdit *ratioBox(int classGroup) const { return m_ratioBoxes.value(classGroup); }
    QLabel *labelSyoKei(int i) const { return LabelSyoKei.value(i); }
    QLabel *labelSoRyo(int i) const { return LabelSoRyo.value(i); }
    QLabel *labelKijunRyo(int i) const { return LabelKijunRyo.value(i); } // 1..3
    QLabel *labelMokuhyo() const { return LabelMokuhyo; }
    QLabel *labelComment() const { return LabelComment; }
    QWidget *picMokuhyo() const { return m_picMokuhyo; }
    QPushButton *commandInit() const { return CommandInit; }
    QPushButton *commandPrint() const { return CommandPrint; }
    QPushButton *commandToroku() const { return CommandToroku; }
    QPushButton *commandEnd() const { return CommandEnd; }
    report::ReportControl &report() { return Report; }
    std::optional<Pair> currentPair() const { return m_current; }
    bool henkouFlag() const { return HenkouFlag; }
    bool daitaiFlag() const { return DaitaiFlag; }

    void Form_Activate();
    // The user chose the entry index of a list (the list shows it when the
    // handler goes on).
    void onComboBumonClick(int index);
    void onComboSyokusyuClick(int index);
    void onListBunruiClick();
    void onCommandInitClick();
    void onCommandPrintClick();
    void onCommandTorokuClick();

protected:
    bool prepareClose() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadBumon();
    void LoadSyokusyu();
    void LoadBunrui();
    // The diet kind of the list entry index and everything that follows it.
    void showSyokusyu(int index);
    void ShowKijunRyo();
    void AddGunRows();
    void MakeGunHeikin();
    void ShowSyoKei();
    void ShowSoRyo();
    void showPair();
    void noPair();
    void clearSums();
    void selectCurrentPair();
    composition::TargetInputs targetInputs() const;

    // A pair with the names the questions show.
    struct NamedPair {
        Pair pair;
        QString bumonName;
        QString syokusyuName;
    };
    enum class Registration { Done, Declined, Failed };
    // 栄養量登録 of a pair: the question, then the registration.
    Registration registerPair(const NamedPair &pair);
    // The usage question before the lists switch or the screen closes:
    // false when the registration it started failed (the switch stops).
    bool usageQuestion();
    void onUsageWritten();
    // A ratio box left: its value stored and the target line of its class
    // group, or a beep for a text that is not a number.
    void ratioBoxLeft(int classGroup);
    // The pair shown before a list switch (the lists show it while asking).
    bool leavePair();

    QComboBox *ComboBumon = nullptr;
    QComboBox *ComboSyokusyu = nullptr;
    QListWidget *ListBunrui = nullptr;
    QLineEdit *TextKokuruiEne = nullptr;
    QLineEdit *TextDobutuTanpaku = nullptr;
    QLineEdit *TextSiboEne = nullptr;
    QLineEdit *TextFukusyoku = nullptr;
    QList<QLineEdit *> m_ratioBoxes; // by class group 0..3
    CompositionGridModel *m_model = nullptr;
    CompositionGrid *DBGridSyokuhinGun = nullptr;
    QList<QLabel *> LabelSyoKei;
    QList<QLabel *> LabelSoRyo;
    QList<QLabel *> LabelKijunRyo; // element 0 unused
    QWidget *m_picMokuhyo = nullptr;
    QLabel *LabelTitle = nullptr;
    QLabel *LabelMokuhyo = nullptr;
    QLabel *LabelComment = nullptr;
    QPushButton *CommandInit = nullptr;
    QPushButton *CommandPrint = nullptr;
    QPushButton *CommandToroku = nullptr;
    QPushButton *CommandEnd = nullptr;
    report::ReportControl Report;

    std::optional<Pair> m_current;
    composition::KijunRyo m_kijun;
    bool HenkouFlag = false;
    bool DaitaiFlag = false;
    std::optional<NamedPair> m_changed; // whose usage HenkouFlag is about
    bool m_leavingRatio = false;
    bool m_shownByPress = false; // a press on the class list has shown its class group
    QWidget *m_lastActive = nullptr;
};

} // namespace standards
