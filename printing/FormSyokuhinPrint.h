#pragma once
// 献立の一覧印刷: the small dialog from which the recipe-card editor prints a
// list of the recipe cards, the names only (献立カード一覧) or with their
// ingredient lines (献立カード一覧（食品）), for one card page or all pages, in
// card-number or reading order. It checks the choices in a fixed order, makes
// sure the chosen page holds cards and opens the chosen list's preview; it
// stays open for the next list. While it is loaded the recipe-card editor is
// disabled; it is enabled again however the dialog closes.
//
// Handlers keep the names of the controls they serve: ListSyokuhinPage_Click
// is onListSyokuhinPageClick, CmdPrint_Click onCmdPrintClicked and so on.

#include <QPointer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class FormSyokuhinPrint : public QWidget {
    Q_OBJECT
public:
    explicit FormSyokuhinPrint(QWidget *parent = nullptr);
    ~FormSyokuhinPrint() override;

    // Opens the dialog modeless (a new one each time; brings a loaded one to
    // the front instead). Returns the dialog.
    static FormSyokuhinPrint *Show();

    QLabel *labelPage() const { return m_labelPage; }
    QListWidget *listSyokuhinPage() const { return m_list; }
    QRadioButton *optionZen() const { return m_optionZen; }
    QRadioButton *optionSel(int index) const { return m_optionSel[index]; }
    QRadioButton *optionSort(int index) const { return m_optionSort[index]; }
    QPushButton *cmdPrint() const { return m_cmdPrint; }
    QPushButton *commandEnd() const { return m_commandEnd; }

    // Selects the list entry of that page (test and keyboard convenience).
    bool selectPage(qint32 pg);

    void onListSyokuhinPageClick();
    void onOptionZenClick();
    void onCmdPrintClicked();
    void onCommandEndClicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void LoadKondatePageList();
    void enableEditor();

    QLabel *m_labelPage = nullptr;
    QListWidget *m_list = nullptr;
    QRadioButton *m_optionZen = nullptr;
    QGroupBox *m_frameKondate = nullptr;
    QGroupBox *m_frame1 = nullptr;
    QRadioButton *m_optionSel[2] = {nullptr, nullptr};
    QRadioButton *m_optionSort[2] = {nullptr, nullptr};
    QPushButton *m_cmdPrint = nullptr;
    QPushButton *m_commandEnd = nullptr;
    QList<QPointer<QWidget>> m_disabledEditors;
};
