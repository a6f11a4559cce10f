#pragma once
// 献立カードの登録 (from the menu editor): the dish the editor shows becomes a
// new recipe card on the page chosen here, with the dish's stored lines. A
// card of the same name is replaced after a question; a card of the chosen
// page can be deleted. The editor is disabled while the dialog is open, the
// dialog stays in front of the editor's window, and as it closes the
// editor's control that opened it has the focus again; the menu store tells
// its card list of a registration or a delete.

#include <QDialog>
#include <QPointer>

class KondateEditorLink;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class FormKondateCopy : public QDialog {
    Q_OBJECT
public:
    explicit FormKondateCopy(KondateEditorLink *editor);
    ~FormKondateCopy() override;

    // Opens the dialog over the editor, without waiting.
    static FormKondateCopy *Show(KondateEditorLink *editor);

    void onListKondatePageClick();
    void onCommandExecClick();
    void onCommandDelClick();

    QLineEdit *textKondate() const { return m_textKondate; }
    QLineEdit *textKondateYomi() const { return m_textKondateYomi; }
    QListWidget *listKondatePage() const { return m_listKondatePage; }
    QListWidget *listKondate() const { return m_listKondate; }
    QLabel *labelHelp() const { return m_labelHelp; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The editor's window (null once it closed) and its link, used only
    // while the window is there.
    QPointer<QWidget> m_editor;
    KondateEditorLink *m_link = nullptr;
    QLineEdit *m_textKondate = nullptr;
    QLineEdit *m_textKondateYomi = nullptr;
    QListWidget *m_listKondatePage = nullptr;
    QListWidget *m_listKondate = nullptr;
    QLabel *m_labelHelp = nullptr;
};
