#pragma once
// 食品データのファイル出力: writes the food master, or the foods registered on
// or after a date, into "FoodData.dat" in a folder the user picks. Opened
// modally by the food list's "食品ﾌｧｲﾙ出力" (openScreen("FormSyokuhinWrite"));
// no arguments, no result. The work is in exchange/FoodDataExport.h.
// CmdExport_Click is onCmdExportClicked, and so on.

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class FormSyokuhinWrite : public QDialog {
    Q_OBJECT
public:
    explicit FormSyokuhinWrite(QWidget *parent = nullptr);
    static void Show();

    void onCmdExportClicked();

    QRadioButton *option1() const { return m_option1; }
    QRadioButton *option2() const { return m_option2; }
    QLineEdit *txtDate() const { return m_txtDate; }
    QLabel *label3() const { return m_label3; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *cmdExport() const { return m_export; }
    bool isRunning() const { return m_running; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void optionChanged();
    void setRunning(bool running);

    QRadioButton *m_option1 = nullptr;
    QRadioButton *m_option2 = nullptr;
    QLineEdit *m_txtDate = nullptr;
    QLabel *m_label3 = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_running = false;
};
