#pragma once
// 食別の入れ替え / 食別の複写: the confirmation dialog through which the
// picker FormKondateItiran swaps or copies meals. It shows both sides
// (department, diet kind, meal, first and last day), offers the copy's
// options and runs the operation (mealmove::ChangeSyokubetu or
// CopySyokubetu) behind its execute button, with a progress bar, one step
// per meal pair. Handlers keep the names of their controls
// (CmdExec_Click becomes onCmdExecClick).

#include "schedule/MealMoves.h"

#include <QDialog>

#include <array>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class FormKondateAction : public QDialog {
    Q_OBJECT
public:
    explicit FormKondateAction(QWidget *parent = nullptr);

    // The labels' department and diet-kind names of both sides, as the
    // picker's lists show them (index 0 the source).
    struct Names {
        std::array<QString, 2> bumon;
        std::array<QString, 2> syokusyu;
    };

    // Prepares the dialog for mode 1 (swap) or any other (copy), shows it
    // modally and returns 1 when an operation completed, else 0. A database
    // error while preparing is reported and nothing is shown (0).
    static qint16 KondateAction(int mode, const mealmove::ActionSide &source, const mealmove::ActionSide &destination,
                                const Names &names, QWidget *parent = nullptr);

    // A test sets a hook that is run instead of the modal show.
    using ShowHook = std::function<void(FormKondateAction &)>;
    static void setShowHook(ShowHook hook);

    void onCmdExecClick();   // 複写実行
    void onCmdChangeClick(); // 入替実行

    const mealmove::ActionSide &side(int i) const { return m_sides[i]; }
    qint16 okFlag() const { return m_ok; }
    QRadioButton *optionCopy(int i) const { return m_optionCopy[i]; }
    QRadioButton *optionChange(int i) const { return m_optionChange[i]; }
    QLineEdit *txtSosu() const { return m_txtSosu; }
    QPushButton *cmdExec() const { return m_cmdExec; }
    QPushButton *cmdChange() const { return m_cmdChange; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *lblBumon(int i) const { return m_lblBumon[i]; }
    QLabel *lblSyokuji(int i) const { return m_lblSyokuji[i]; }
    QLabel *lblStartDate(int i) const { return m_lblStartDate[i]; }
    QLabel *lblEndDate(int i) const { return m_lblEndDate[i]; }
    QLabel *arrow(int i) const { return m_arrows[i]; }

    // The display of a day on the labels: "4月1日(木)".
    static QString dayLabel(const QDate &day);

private:
    bool prepare(int mode, const mealmove::ActionSide &source, const mealmove::ActionSide &destination,
                 const Names &names);
    void run(bool copy);

    int m_mode = 2;
    std::array<mealmove::ActionSide, 2> m_sides;
    qint16 m_ok = 0;

    QGroupBox *m_frame1 = nullptr;
    QGroupBox *m_frame2 = nullptr;
    std::array<QRadioButton *, 2> m_optionCopy{};
    std::array<QRadioButton *, 2> m_optionChange{};
    QButtonGroup *m_changeGroup = nullptr;
    QLineEdit *m_txtSosu = nullptr;
    std::array<QLabel *, 2> m_lblBumon{};
    std::array<QLabel *, 2> m_lblSyokusyu{};
    std::array<QLabel *, 2> m_lblSyokuji{};
    std::array<QLabel *, 2> m_lblStartDate{};
    std::array<QLabel *, 2> m_lblEndDate{};
    std::array<QLabel *, 5> m_arrows{};
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cmdExec = nullptr;
    QPushButton *m_cmdChange = nullptr;
    QPushButton *m_cmdClose = nullptr;
};
