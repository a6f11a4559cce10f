#pragma once
// データの控作成 / データの復元: the dialog of the backup and the restore.

#include <QDialog>

class QLabel;
class QPushButton;

class FormBackUp : public QDialog {
    Q_OBJECT
public:
    explicit FormBackUp(QWidget *parent = nullptr);

    // Sets the mode (restore true, backup false) and shows the dialog modally.
    static void FormBackUpShow(bool restore);
    void setRestoreMode(bool restore);
    bool isRestoreMode() const { return m_restore; }
    // Position of the picture of the removable medium and of the hard disk.
    QPoint pictureFDPos() const;
    QPoint pictureHDPos() const;
    QPushButton *commandExec() const { return m_exec; }
    QPushButton *commandCan() const { return m_cancel; }
    void onCommandExecClicked();

private:
    bool m_restore = false;
    QLabel *m_pictureFD = nullptr;
    QLabel *m_pictureHD = nullptr;
    QLabel *m_labelTop = nullptr;
    QLabel *m_labelBottom = nullptr;
    QPushButton *m_exec = nullptr;
    QPushButton *m_cancel = nullptr;
};
