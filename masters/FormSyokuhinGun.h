#pragma once
// 食品群の登録: the food groups in three tabs, all on the rows of one data
// control: "食品群一覧" (the list, edited in place), "食品群ｶｰﾄﾞ" (the
// current group as a card whose lists and check boxes write into the row) and
// "食品群別商店一括変更" (the order shops of every food of a group, changed in
// one transaction). The list sorts by 群コード or by 印刷順番; "印　　刷"
// previews the list of groups. A row is written when the user leaves it; a
// refused write keeps the row in edit with a message. Left through its two
// buttons, back to the registration sub-menu or the main menu.

#include <QWidget>

class DataControlBar;
class MasterGrid;
class MasterTableModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class FormSyokuhinGun : public QWidget {
    Q_OBJECT
public:
    explicit FormSyokuhinGun(QWidget *parent = nullptr);

    enum Tab { TabList, TabCard, TabBulk };

    QTabWidget *tabs() const { return m_tabs; }
    MasterGrid *grid() const { return m_grid; }
    MasterTableModel *model() const;
    DataControlBar *dataControl() const { return m_data; }
    QComboBox *comboBunrui() const { return m_comboBunrui; }
    QComboBox *comboSyoten(int n) const { return n == 1 ? m_comboSyoten1 : m_comboSyoten2; }
    QComboBox *comboNSyoten(int n) const { return n == 1 ? m_comboNSyoten1 : m_comboNSyoten2; }
    QComboBox *comboSyokuhinGun() const { return m_comboSyokuhinGun; }
    QLineEdit *textGun() const { return m_textGun; }
    QLineEdit *textSyokuhinGun() const { return m_textSyokuhinGun; }
    QLineEdit *textJun() const { return m_textJun; }
    QCheckBox *chkKensyuOn() const { return m_chkOn; }
    QCheckBox *chkKensyuOff() const { return m_chkOff; }
    QLabel *labelSyoten(int index) const { return m_labelSyoten[index]; }
    QPushButton *commandSort(int index) const { return m_cmdSort[index]; }

    // Handlers, named after the controls they serve (ComboBunrui_Click ...).
    void onDataSyokuhinGunReposition();
    void onComboBunruiClick();
    void onComboSyoten1Click();
    void onComboSyoten2Click();
    void onChkKensyuOnClick();
    void onChkKensyuOffClick();
    void onCommandSortClicked(int index);
    void onSSTab1Click(int tab);
    void onComboSyokuhinGunClick();
    void onCommandUpdateClicked();
    void onCommandPrintClicked();
    void onCmdKakusyuClicked();
    void onCmdMenuClicked();

protected:
    // The edited row is written before the screen closes, however it
    // closes; a refused row keeps it open.
    void closeEvent(QCloseEvent *event) override;

private:
    void LoadBunruiList();
    void LoadSyotenLists();
    // Shows the current row's values in the card without writing anything.
    void showCardValues();
    void writeCell(int column, const QString &text);

    QTabWidget *m_tabs = nullptr;
    MasterGrid *m_grid = nullptr;
    DataControlBar *m_data = nullptr;
    QComboBox *m_comboBunrui = nullptr;
    QLineEdit *m_textGun = nullptr;
    QLineEdit *m_textSyokuhinGun = nullptr;
    QLineEdit *m_textJun = nullptr;
    QComboBox *m_comboSyoten1 = nullptr;
    QComboBox *m_comboSyoten2 = nullptr;
    QCheckBox *m_chkOn = nullptr;
    QCheckBox *m_chkOff = nullptr;
    QLabel *m_labelSyokuhinGun = nullptr;
    QComboBox *m_comboSyokuhinGun = nullptr;
    QLabel *m_labelSyoten[2] = {nullptr, nullptr};
    QComboBox *m_comboNSyoten1 = nullptr;
    QComboBox *m_comboNSyoten2 = nullptr;
    QPushButton *m_cmdSort[2] = {nullptr, nullptr};
    bool m_syncing = false;
};
