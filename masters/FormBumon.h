#pragma once
// 部門の登録: the department list with its edit panel and the deletion of a
// department with everything that belongs to it. The panel and the list are
// never usable together, and the screen is left (メインメニュー, 各種の登録)
// only from the list: a department in the panel is stored or dropped first.

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class MasterGrid;
class MasterTableModel;

class FormBumon : public QWidget {
    Q_OBJECT
public:
    explicit FormBumon(QWidget *parent = nullptr);

    // Handlers, named after the buttons they serve (CmdAdd_Click ...).
    void onCmdAddClicked();
    void onCmdEditClicked();
    void onCmdSaveClicked();
    void onCmdCancelClicked();
    void onCmdDeleteClicked();
    void onCmdMenuClicked();
    void onCmdKakusyuClicked();
    void onGridBumonSelChange();
    void onGridBumonDblClick();

    MasterGrid *gridBumon() const { return m_grid; }
    bool isEditMode() const { return m_editMode; }
    // The panel's boxes, in panel order: ID, name, title, facility name,
    // address, manager.
    QLineEdit *field(int index) const;
    QComboBox *comboHachu() const { return m_comboHachu; }
    QPushButton *cmdMenu() const { return m_cmdMenu; }
    QPushButton *cmdKakusyu() const { return m_cmdKakusyu; }

protected:
    // At the program's end a department typed into the panel is stored as
    // 登録 stores it; a refused one (its box shown) keeps the screen open.
    void closeEvent(QCloseEvent *event) override;

private:
    // The panel holds what is not stored: a new department with a text
    // typed, or a stored one changed.
    bool panelTyped() const;
    void ClearBumonFields();
    void LoadBumonGrid();
    bool CheckBumonInput();
    void SetBumonEditMode(bool edit);
    int currentBumonId(bool *ok) const;
    void closeScreen();

    bool m_gridReady = false;
    bool m_editMode = false;
    QFrame *m_frameList = nullptr;
    QFrame *m_frameEdit = nullptr;
    QWidget *m_picEdit = nullptr;
    MasterGrid *m_grid = nullptr;
    MasterTableModel *m_model = nullptr;
    QPushButton *m_cmdAdd = nullptr;
    QPushButton *m_cmdEdit = nullptr;
    QPushButton *m_cmdDelete = nullptr;
    QPushButton *m_cmdSave = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QPushButton *m_cmdMenu = nullptr;
    QPushButton *m_cmdKakusyu = nullptr;
    QLineEdit *m_textBumonId = nullptr;
    QLineEdit *m_textBumonName = nullptr;
    QComboBox *m_comboHachu = nullptr;
    QLineEdit *m_textYakusyoku = nullptr;
    QLineEdit *m_textSisetuName = nullptr;
    QLineEdit *m_textSisetuAddr = nullptr;
    QLineEdit *m_textKanriName = nullptr;
    QLabel *m_lblMsg = nullptr;
    QProgressBar *m_progress = nullptr;
};
