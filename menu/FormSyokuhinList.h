#pragma once
// 食品一覧表示: the foods of one food page (ｾﾚｸﾀ品), ordered by reading
// (食品かな chosen, as at load) or by food code (食品ID chosen). A click
// marks or unmarks a food; the marked foods are listed apart with their
// count and stay marked across pages and orders. A double-click opens the
// food detail editor for the food. The last entry "［…新規作成…］" is shown
// but opens nothing: the detail editor edits existing foods only.

#include <QWidget>

class QComboBox;
class QItemSelection;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class FormSyokuhinList : public QWidget {
    Q_OBJECT
public:
    explicit FormSyokuhinList(QWidget *parent = nullptr);

    static QString newEntryText(); // "［　　　　　　　新規作成　　　　　　　］"

    // Handlers.
    void onListSyokuhinPageClick();
    void onListSyokuhinDblClick(int row);
    void onCommandKanaClick();
    void onCommandIDClick();

    QListWidget *listSyokuhinPage() const { return m_listPage; }
    QListWidget *listSyokuhin() const { return m_listSyokuhin; }
    QListWidget *listSelSyokuhin() const { return m_listSel; }
    QLabel *labelCount() const { return m_labelCount; }
    QPushButton *commandKana() const { return m_commandKana; }
    QPushButton *commandID() const { return m_commandID; }

private:
    void LoadSyokuhinPage();
    void LoadGunCombo();
    void chooseOrder(bool byKana);
    void onFoodSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);

    QListWidget *m_listPage = nullptr;
    QListWidget *m_listSyokuhin = nullptr;
    QListWidget *m_listSel = nullptr;
    QLabel *m_labelCount = nullptr;
    QPushButton *m_commandKana = nullptr;
    QPushButton *m_commandID = nullptr;
    QComboBox *m_comboGun = nullptr;
    QLineEdit *m_textGunId = nullptr;
    QLineEdit *m_textKana = nullptr;
    bool m_byKana = true;
    bool m_refilling = false;
};
