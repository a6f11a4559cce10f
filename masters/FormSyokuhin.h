#pragma once
// 食品の詳細登録: the modal dialog that edits the purchasing and cooking data
// of one food (reading, units and factors, flags, order shops).
//
// Callers in this library call FormSyokuhin::SetParameter(食品ID) directly;
// screens of other folders use openScreen("FormSyokuhin", {食品ID}). Both
// wait until the dialog is closed; the result is always 0.
//
// The buttons "単位登録" and "商店登録" show FormTani / FormSyoten modally
// over this dialog (showModal(this)): the screen disables the dialog while it
// is open and enables it again when it closes; the dialog then carries on
// where it was, its lists not refilled. g_SyotenCaller is not involved.
//
// At the program's end (the main window closing every window, a log-out)
// the dialog closes as OK closes it: a change is stored, with a line on the
// standard error; a factor OK refuses keeps it open, its box saying why.
//
// Handlers keep the names of the events they serve (CmdOk_Click is
// onCmdOkClicked, the LostFocus of a factor box is onFactorLostFocus, ...).

#include "masters/FoodDetail.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FormSyokuhin : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog for the food modally; returns 0 when it has closed.
    // keepInView (global coordinates), when given, is what the dialog must
    // leave uncovered: the food list passes its grid's header and current
    // row, and the dialog opens just below them (above them when there is no
    // room below); otherwise it opens over the middle of its parent.
    static qint16 SetParameter(qint32 foodId, QWidget *parent = nullptr, const QRect &keepInView = QRect());
    // Where a dialog of the given frame size goes beside keepInView within
    // the available area: below it, else above it; none when neither fits.
    static std::optional<QPoint> placeBeside(const QSize &frame, const QRect &keepInView, const QRect &available);

    explicit FormSyokuhin(qint32 foodId, QWidget *parent = nullptr);

    // Form_Load: fills the lists and the fields (LoadSyokuhin). SetParameter
    // runs it before showing the dialog; tests call it themselves.
    void Form_Load();

    void onCmdOkClicked();
    void onCmdCancelClicked();
    void onCommandTaniClicked();
    void onCommandSyotenClicked();
    // Click and LostFocus of a unit box (0 使用, 1 調理, 2 発注).
    void onUnitClick(int index);
    // LostFocus of a factor box: the factor check; false when it failed.
    bool onFactorLostFocus(int index);

    // The controls, for the callers' tests and screenshots.
    QLabel *lblNumber() const { return m_lblNumber; }
    QLabel *lblName() const { return m_lblName; }
    QLabel *labelId() const { return m_labelId; }
    QLineEdit *textSyokuhinYomi() const { return m_textYomi; }
    QComboBox *unitCombo(int index) const { return m_unitCombo[index]; }
    QLineEdit *factorBox(int index) const { return m_factorBox[index]; }
    QComboBox *cmbShop(int index) const { return index == 0 ? m_cmbShop1 : m_cmbShop2; }
    QCheckBox *optionTandoku() const { return m_optionTandoku; }
    QCheckBox *optionHachu() const { return m_optionHachu; }
    QCheckBox *optionJituryo() const { return m_optionJituryo; }
    QPushButton *cmdOk() const { return m_cmdOk; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // What the boxes hold, as OK writes it.
    fooddetail::FoodEdit currentEdit() const;
    // OK's checks and its write; nothing when a factor box is refused (its
    // box shown).
    std::optional<fooddetail::SaveResult> save();
    bool LoadSyokuhin();
    int LoadTaniCombo();
    int LoadSyotenCombo();
    void SetTaniKeisu(const QString &unitName, QLineEdit *factorBox);
    void warn(const QString &text);

    qint32 m_foodId = 0;
    qint16 m_result = 0;
    std::optional<fooddetail::FoodEdit> m_loaded; // as the load showed it
    QLabel *m_lblNumber = nullptr;
    QLabel *m_lblName = nullptr;
    QLabel *m_labelId = nullptr;
    QLineEdit *m_textYomi = nullptr;
    QComboBox *m_unitCombo[3] = {};
    QLineEdit *m_factorBox[3] = {};
    QComboBox *m_cmbShop1 = nullptr;
    QComboBox *m_cmbShop2 = nullptr;
    QCheckBox *m_optionTandoku = nullptr;
    QCheckBox *m_optionHachu = nullptr;
    QCheckBox *m_optionJituryo = nullptr;
    QPushButton *m_cmdOk = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QPushButton *m_commandTani = nullptr;
    QPushButton *m_commandSyoten = nullptr;
};
