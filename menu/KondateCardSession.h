#pragma once
// What the recipe-card editor edits, without a widget: the cards of the
// chosen page narrowed by a kana button, the position of the shown card,
// the card's texts as typed, its ingredient lines and the add mode. Every
// write goes through the menu store (menu/MenuStore.h). What the user must
// answer ("削除してもよろしいですか？") is the screen's, asked before it calls
// the session; what the session has to say comes back as notices, in order.
//
// The screen hands in what the user types and chooses (setPage, setText),
// runs the steps in the order its buttons ask, and follows the signals:
//
//     KondateCardSession s;
//     connect(&s, &KondateCardSession::cardShown, this, &Screen::fillFields);
//     s.setPage(1);
//     s.chooseKana(10, &notices);          // the page's cards, the first shown
//     s.setText(KondateCardSession::Name, QStringLiteral("煮物"));
//     s.save(&notices);

#include "menu/IngredientLineSet.h"
#include "menu/KondateCards.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class KondateCardSession : public QObject {
    Q_OBJECT
public:
    explicit KondateCardSession(QObject *parent = nullptr);

    // The shown card's texts as typed: set quietly (no signal).
    enum Text { Name, Yomi, Setumei, Ryori, Biko };
    void setText(Text field, const QString &text);
    // The texts of the shown card (its id, page and texts; id 0 with none).
    const kondatecard::Card &card() const { return m_card; }
    // The 献立ID of the shown card (the new card's in add mode), none when
    // no card is shown.
    std::optional<int> cardId() const { return m_lines.key(); }
    IngredientLineSet *lineSet() { return &m_lines; }
    const QList<utiwake::Line> &lines() const { return m_lines.lines(); }

    // The page list's current page; none when the list has none.
    void setPage(std::optional<int> pg) { m_page = pg; }
    int kanaIndex() const { return m_kanaIndex; }
    // The cards listed.
    int cardCount() const { return int(m_cards.size()); }
    bool adding() const { return m_adding; }

    // Lists the cards of the page whose name starts as the kana button
    // (index into kondatecard::kanaButtons()) asks and shows the first; the
    // fields are emptied when there is none.
    void chooseKana(int index, Notices *notices);
    // Stores the shown texts when the card has a name and a page is chosen
    // (a card added is filed in the page chosen at 追加). False when the
    // texts were refused or the database failed (the notice says which).
    bool save(Notices *notices);

    // 前 (delta -1) and 次 (+1), after the save. In add mode the fields are
    // emptied for the next new card (Added). Otherwise the position moves;
    // AtEdge, with the notice, when it could not (the end card stays the
    // position). showCard then shows the card of the position.
    enum class Step { Added, AtEdge, Moved };
    Step step(int delta, Notices *notices);
    void showCard(Notices *notices);

    // 追加 on: the fields are emptied for a new card of the chosen page,
    // whose number is taken now. False (with the notice) without a page.
    bool startAdding(Notices *notices);
    // 追加 off, after the save of the new card.
    void endAdding() { m_adding = false; }
    // Deletes the shown card and its lines; the fields are emptied and the
    // page's cards listed again. False (with the notice) when it failed.
    bool deleteShown(Notices *notices);

signals:
    // Another card (or none) is shown: the texts and the id changed.
    void cardShown();
    void countChanged(int count);

private:
    void requery(Notices *notices);
    void clear();
    void setShownId(std::optional<int> id);

    QList<kondatecard::Card> m_cards;
    int m_pos = -1; // -1 before the first card
    kondatecard::Card m_card;
    std::optional<int> m_page;
    int m_kanaIndex = 0;
    bool m_adding = false;
    int m_pageAtAdding = 0;
    IngredientLineSet m_lines{utiwake::Table::Card};
};
