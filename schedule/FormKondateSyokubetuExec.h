#pragma once
// 【食種別複写】－【複写先設定】: the destination dialog of the copy by diet
// kind. The dish-count list (FormKondateSyokusyuCopy) opens it through
// MeShow with the first and last day of its range and stays open below it:
// the dialog reads the list's mode, range, choices and current row through
// the list's public members (keys, never list positions), and changes
// nothing of it. The dialog chooses the destination department, diet kind
// and meal, and either every source day ("全献立日", planned mode only) or
// one day of the three offered plan periods; "複写実行" checks, asks and
// copies (schedule/DietKindCopy.h).

#include <QDate>
#include <QDialog>

#include <array>

class FormKondateSyokusyuCopy;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FormKondateSyokubetuExec : public QDialog {
    Q_OBJECT
public:
    // source: the dish-count list whose choices the dialog reads.
    FormKondateSyokubetuExec(FormKondateSyokusyuCopy *source, const QDate &motoStart, const QDate &motoEnd,
                             QWidget *parent = nullptr);
    ~FormKondateSyokubetuExec() override;

    // Shows the dialog modally over the open dish-count list (nothing
    // happens when none is open).
    static void MeShow(const QDate &motoStart, const QDate &motoEnd);

    // Handlers.
    void optDateClick(int k); // k = 1, 2, 3
    void ComboDateClick();
    void CmdExecClick();      // 複写実行
    // The destination check: dates, refusals and the replacement question.
    bool CheckCopySaki();

    QComboBox *comboDate() const { return m_comboDate; }
    QComboBox *comboSyokusyu() const { return m_comboSyokusyu; }
    QComboBox *comboSyokuji() const { return m_comboSyokuji; }
    QRadioButton *optDate(int k) const { return m_optDate[k - 1]; }
    QCheckBox *chkSyokusu() const { return m_chkSyokusu; }
    QDate SakiStartDate() const { return m_sakiStart; }
    QDate SakiEndDate() const { return m_sakiEnd; }

private:
    void buildScreen();
    void SetYoteiPeriod();
    void LoadBumon();
    void LoadSyokusyu();
    void LoadSyokuji();
    bool planned() const;
    bool allDaysChosen() const;
    bool sourceHasRow() const;
    void selectDateEntry(int index);

    FormKondateSyokusyuCopy *m_source;
    QDate m_motoStart;
    QDate m_motoEnd;
    QDate m_sakiStart;
    QDate m_sakiEnd;
    std::array<QDate, 3> m_kikanDate;
    int m_kikanIndex = 0;

    QComboBox *m_comboDate = nullptr;
    std::array<QRadioButton *, 3> m_optDate{};
    QLineEdit *m_textStartMonth = nullptr;
    QLineEdit *m_textStartDay = nullptr;
    QLineEdit *m_textEndMonth = nullptr;
    QLineEdit *m_textEndDay = nullptr;
    QLabel *m_labelStartYear = nullptr;
    QLabel *m_labelEndYear = nullptr;
    QCheckBox *m_chkSyokusu = nullptr;
    QComboBox *m_comboBumon = nullptr;
    QComboBox *m_comboSyokusyu = nullptr;
    QComboBox *m_comboSyokuji = nullptr;
    QPushButton *m_cmdExec = nullptr;
    QPushButton *m_cmdCancel = nullptr;
};

// Registers the procedure "FormKondateSyokubetuExec.MeShow".
void registerKondateSyokubetuExec();
