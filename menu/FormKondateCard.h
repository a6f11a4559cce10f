#pragma once
// 献立カードの登録: the recipe-card editor. One card at a time out of the
// cards of a page narrowed by a kana row; the card's texts, its food lines
// on the shared ingredient grid (献立明細) and the food pickers. Every command
// that leaves or uses the shown card saves it first.

#include "menu/IngredientGrid.h"
#include "menu/KondateCards.h"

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
    void ShowSyokuhinList();

    QLabel *labelID() const { return m_labelID; }
    QLabel *labelCount() const { return m_labelCount; }
    QLineEdit *textKondateMei() const { return m_textKondateMei; }
    QLineEdit *textKondateYomi() const { return m_textKondateYomi; }
    QPlainTextEdit *textSetuMei() const { return m_textSetuMei; }
    QPlainTextEdit *textRyori() const { return m_textRyori; }
    QPlainTextEdit *textBiko() const { return m_textBiko; }
    QListWidget *listKondatePage() const { return m_listKondatePage; }
    QListWidget *listSyokuhinPage() const { return m_listSyokuhinPage; }
    QListWidget *listSyokuhin() const { return m_listSyokuhin; }
    QGroupBox *frameSyokuhin() const { return m_frameSyokuhin; }
    QPushButton *commandKana(int i) const { return m_kana[i]; }
    IngredientGrid *gridSyokuhinMeisai() const { return m_grid; }
    bool TuikaMode() const { return m_tuikaMode; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setShownCard(std::optional<int> id);
    bool SaveKondateCard();
    void ShowKondateCard();
    void ClearCardFields();
    void ShowNoKondateName();
    void ShowTuikaGuide();
    void requery();
    int selectedPage(bool *ok) const;

    QList<kondatecard::Card> m_cards;
    int m_pos = -1; // -1 before the first card, m_cards.size() after the last
    bool m_tuikaMode = false;
    int m_kanaIndex = 0;
    bool m_memoLarge = false;
    int m_pageAtTuika = 0;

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
    // The shown card's lines; their key is the shown card's 献立ID (none
    // when no card is shown), which LabelID shows.
    IngredientLineSet *m_cardLines = nullptr;
    IngredientGrid *m_grid = nullptr;
};
