#pragma once
// 献立のファイル入力: reads a menu file ("*.KDT") and appends its planned
// meals of one ten-day period (or one day of it) to a chosen department and
// diet kind. Opened modally by the menu editor's "献立入力"
// (openScreen("FormKondateInput") with the editor's mode); no result. The
// meals are appended through the menu store (menu/MenuStore.h), which tells
// the editor; after a completed import the screen closes.
//
// The work is in exchange/KondateImport.h; this class holds the choices and
// the messages. Handlers keep the names of their controls: CmdExec1_Click is
// onCmdExec1Clicked, and so on.

#include <QDate>
#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

class FormKondateInput : public QDialog {
    Q_OBJECT
public:
    // mode: the editor's, 1 planned, 2 served.
    explicit FormKondateInput(qint16 mode, QWidget *parent = nullptr);
    // Shows the screen modally (the registered opener).
    static void Show(qint16 mode);

    void onComboBumonActivated(int index);
    void onCmdDateClicked(int index);
    // The open dialog; Cancel keeps the name chosen before.
    void onComSearchClicked();
    void onCmdExec1Clicked();

    QLineEdit *txtTargetFile() const { return m_file; }
    QComboBox *comboBumon() const { return m_bumon; }
    QComboBox *comboSyokusyu() const { return m_syokusyu; }
    QComboBox *textdate() const { return m_days; }
    QPushButton *cmdDate(int index) const { return m_periodButtons.at(index); }
    QPushButton *cmdExec1() const { return m_exec; }
    int kikanIndex() const { return m_kikanIndex; }
    QDate kikanStart(int index) const { return m_kikanStart.at(index); }
    bool isRunning() const { return m_running; }
    // The dates the import takes: the chosen day, or with "全日付" (or no
    // entry) the first day of the chosen period to the last listed day.
    // False (after the message) when the chosen entry is not a date.
    bool range(QDate *from, QDate *to);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void fillDietKinds();
    void SetInputPeriod();
    void fillDays(const QDate &start, const QString &format);
    // The import after the question; true when it completed.
    bool runImport(const QString &path, const QDate &from, const QDate &to);

    qint16 m_mode = 1;
    QLineEdit *m_file = nullptr;
    QPushButton *m_search = nullptr;
    QComboBox *m_bumon = nullptr;
    QComboBox *m_syokusyu = nullptr;
    std::array<QPushButton *, 3> m_periodButtons{};
    QComboBox *m_days = nullptr;
    QPushButton *m_exec = nullptr;
    QPushButton *m_cancel = nullptr;
    std::array<QDate, 3> m_kikanStart{};
    int m_kikanIndex = 0;
    bool m_hasPeriod = false;
    bool m_running = false;
};
