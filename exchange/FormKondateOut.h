#pragma once
// 献立のファイル出力: writes the planned meals of a department (optionally one
// diet kind and one meal of the day) into a menu file "yyyymmdd_<diet
// kind>.KDT" in a folder the user chooses. Opened modally by the menu
// editor's "献立出力" (openScreen("FormKondateOut")); no arguments, no result.
//
// The work is in exchange/KondateExport.h; this class holds the lists and
// the messages. Handlers keep the names of their controls: CmdExec_Click is
// onCmdExecClicked, and so on.

#include "exchange/KondateExport.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FormKondateOut : public QDialog {
    Q_OBJECT
public:
    explicit FormKondateOut(QWidget *parent = nullptr);
    // Shows the screen modally (the registered opener).
    static void Show();

    void onComboBumonActivated(int index);
    void onComboSyokusyuActivated(int index);
    // Asks for the output folder (the folder dialog); Cancel keeps the old one.
    void onCmdFolderClicked();
    void onCmdExecClicked();

    QComboBox *comboBumon() const { return m_bumon; }
    QComboBox *comboSyokusyu() const { return m_syokusyu; }
    QComboBox *comboSyokuji() const { return m_syokuji; }
    QPushButton *cmdExec() const { return m_exec; }
    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    // The file name shown, and the path it is written to.
    QString fileName() const { return m_fileName; }
    QString filePath() const;
    bool isRunning() const { return m_running; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void fillDietKinds();
    void setFileName();
    kondateexport::Selection selection() const;
    void finishRun(bool closeScreen);

    QComboBox *m_bumon = nullptr;
    QComboBox *m_syokusyu = nullptr;
    QComboBox *m_syokuji = nullptr;
    QLineEdit *m_folderBox = nullptr;
    QPushButton *m_folderButton = nullptr;
    QLabel *m_fileNameLabel = nullptr;
    QPushButton *m_exec = nullptr;
    QPushButton *m_cancel = nullptr;
    QString m_folder;
    QString m_fileName;
    bool m_running = false;
};
