#pragma once
// 食品データのファイル入力: reads a food data file ("FoodData.dat") into 食品
// by one of three modes. Opened modally by the food list's "食品ﾌｧｲﾙ入力"
// (openScreen("FormSyokuhinRead")); no arguments, no result.
//
// The chosen file is copied into a private work folder "ZX_WORK…" in the
// temporary folder with its "schema.ini" (exchange/WorkFolder.h), read and
// checked whole (exchange/FoodDataReader.h), and only then stored in one
// transaction (exchange/FoodDataImport.h). The work folder goes on every way
// out. CmdInport_Click is onCmdInportClicked.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

class FormSyokuhinRead : public QDialog {
    Q_OBJECT
public:
    explicit FormSyokuhinRead(QWidget *parent = nullptr);
    static void Show();

    void onCmdInportClicked();

    QRadioButton *option(int mode) const;
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *cmdInport() const { return m_inport; }
    bool isRunning() const { return m_running; }
    // The log of refused lines and rows, in the program folder.
    static QString logPath();
    // The work folder of the last import (gone once it ended).
    QString lastWorkFolder() const { return m_lastWorkFolder; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    int chosenMode() const;
    void setRunning(bool running);
    // What follows the import once it is over: its log shown, the dialog
    // closed.
    struct ImportEnd {
        bool showLog = false;
        bool close = false;
    };
    ImportEnd runImport(const QString &chosenFile, int mode);

    QRadioButton *m_options[3] = {};
    QProgressBar *m_progress = nullptr;
    QPushButton *m_inport = nullptr;
    QPushButton *m_cancel = nullptr;
    QString m_lastWorkFolder;
    bool m_running = false;
};
