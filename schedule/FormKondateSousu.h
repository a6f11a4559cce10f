#pragma once
// 総数一括変更: the bulk head-count dialog behind the menu editor's hidden
// button. As it stands it changes no data: only the key filter of its
// number box and "閉じる" act; "総数変更" does nothing.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class FormKondateSousu : public QDialog {
    Q_OBJECT
public:
    explicit FormKondateSousu(QWidget *parent = nullptr);

    // Shows the dialog modally and returns when it is closed; a test sets a
    // hook that is run instead of the modal show.
    static void KondateSousu();
    using ShowHook = std::function<void(FormKondateSousu &)>;
    static void setShowHook(ShowHook hook);

    void onCmdExecClick();  // 総数変更: nothing
    void onCmdCloseClick(); // 閉じる

    QLineEdit *txtSosu() const { return m_txtSosu; }
    QPushButton *cmdExec() const { return m_cmdExec; }
    QPushButton *cmdClose() const { return m_cmdClose; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_txtSosu = nullptr;
    QPushButton *m_cmdExec = nullptr;
    QPushButton *m_cmdClose = nullptr;
};
