#pragma once
// 献立カードの登録: the recipe-card editor. One card at a time out of the
// cards of a page narrowed by a kana row; the card's texts, its food lines
// on the shared ingredient grid (献立明細) and the food pickers. Every command
// that leaves or uses the shown card saves it first. What it edits, and the
// saves, moves and deletes, is its KondateCardSession (no widget); the
// screen asks the questions, shows the notices and keeps the focus.

#include "menu/IngredientGrid.h"
#include "menu/KondateCardSession.h"

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QGroupBox;

class FormKondateCard : public QWidget {
    Q_OBJECT
public:
    explicit FormKondateCard(QWidget *parent = nullptr);
    // Opens the editor (raises it when loaded).
    static void Show();

    // What the editor edits: the card list, the shown card and its lines.
    KondateCardSession *session() { return m_session; }

    // Rebuilds 栄養計算 from the card's lines on screen.
    bool EiyoTableSet();

    // Handlers (named after the controls they serve).
    void onCommandKanaClick(int index);
    void onListKondatePageClick();
    void onCommandMaeClick();
    void onCommandTugiClick();
    void onCommandTuikaClick();
    void onCommandDelClick();
    void onListSyokuhinPageClick();
    void onListSyokuhinDblClick();
    void onTextGotFocus(QWidget *field);
    void onGridGotFocus();
    void onMemoLabelClick(int which); // 0 Label4, 1 Label5, 2 Label6
    void onCmdSyokuhin1Click();
    void onCommandSyokuhinClick();
    void onCommandResipiClick();
    void onCmdPrintClick();
    void onCommandMenuClick();
    void onCommandEiyoClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // However the editor closes (閉じる, or the main window closing every
    // screen before the program ends), the shown card is saved first, the
    // quantity still in its cell editor with it; a refused save keeps the
    // editor open.
    void closeEvent(QCloseEvent *event) override;

private:
    // The session's card in the fields, its id and the count.
    void showCard();
    // The session's save, its boxes shown; false when refused or failed.
    bool SaveKondateCard();
    // The close's steps before the editor goes (a quantity still in its
    // cell editor has been stored before them, ui/CellEditing.h).
    bool saveBeforeClose();
    void ShowNoKondateName();
    void ShowTuikaGuide();

    KondateCardSession *m_session;
    bool m_memoLarge = false;
    bool m_closing = false; // the close has saved: a second close saves nothing again

    QLabel *m_labelID = nullptr;
    QLabel *m_labelCount = nullptr;
    QLineEdit *m_textKondateMei = nullptr;
    QLineEdit *m_textKondateYomi = nullptr;
    QPlainTextEdit *m_textSetuMei = nullptr;
    QPlainTextEdit *m_textRyori = nullptr;
    QPlainTextEdit *m_textBiko = nullptr;
    QLabel *m_memoLabel[3] = {};
    QListWidget *m_listKondatePage = nullptr;
    QListWidget *m_listSyokuhinPage = nullptr;
    QListWidget *m_listSyokuhin = nullptr;
    QGroupBox *m_frameSyokuhin = nullptr;
    QList<QPushButton *> m_kana;
    QPushButton *m_commandTuika = nullptr;
    IngredientGrid *m_grid = nullptr;
};
