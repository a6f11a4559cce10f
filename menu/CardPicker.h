#pragma once
// The menu editor's card picker: the kana buttons above the picker tabs, the
// card pages with their cards (tab 献立リスト) and the card search (tab
// 献立検索). The kana row also narrows the food picker's foods. Copying a
// chosen card into the shown dish is the editor's (cardChosen). The page
// lists its cards again when the menu store tells of a change of cards.

#include <QObject>
#include <QString>

#include <array>

class FocusChain;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

class CardPicker : public QObject {
    Q_OBJECT
public:
    // Builds the kana row on `page` (the screen's page), the pages and cards
    // on `cardTab`, the search on `searchTab`; `screen` is the editor.
    CardPicker(QWidget *screen, QWidget *page, QWidget *cardTab, QWidget *searchTab);

    // Lists the card pages.
    void loadPages();
    // Marks the kana button (0-10; 10 is すべて) and takes its condition.
    void chooseKana(int index);
    const QString &kanaCondition() const { return m_kanaJyoken; }
    void setKanaVisible(bool on);
    // Lists the cards of the chosen page under the kana condition.
    void listPageCards();
    // The chosen page lists its cards again.
    void relistPage();
    // Lists the cards whose lines use foods of the typed reading.
    void search();

    void focusPages();
    void focusCards();
    void focusSearch();

signals:
    void kanaClicked(int index);
    // A card of the list was chosen (double-click, Enter on the card list).
    void cardChosen(QListWidget *list);

protected:
    // The card list and the search's list take their tab's height.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFocusChain();

    QWidget *m_screen;
    QString m_kanaJyoken;
    std::array<QPushButton *, 11> m_commandKana{};
    QListWidget *m_listKondatePage = nullptr;
    QListWidget *m_listKondate = nullptr;
    QLineEdit *m_textSearch = nullptr;
    QPushButton *m_commandKensaku = nullptr;
    QListWidget *m_listSearch = nullptr;
};
