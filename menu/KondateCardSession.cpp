/*
 * Keeps the recipe-card editor's state between screen calls. requery fills m_cards from the chosen
 * page and kana button, m_pos points into that list, and showCard copies the card at m_pos into
 * m_card and loads its ingredient lines. setText edits only m_card; save merges those texts into
 * the listed card (or a new one while adding), writes it through MenuStore and puts the result
 * back into m_cards. setShownId keeps the line set's key and m_card.id together, so it runs
 * whenever the shown card changes, and each change of what is shown ends with cardShown.
 */
#include "menu/KondateCardSession.h"

#include "menu/MenuStore.h"

namespace {
Notice critical(const QString &text, const QString &title)
{
    return Notice{Notice::Icon::Critical, text, title};
}
} // namespace

KondateCardSession::KondateCardSession(QObject *parent) : QObject(parent)
{
    m_lines.setParent(this);
}

// Changes only m_card. Nothing is written or signalled until save copies these texts onto the
// listed card.
void KondateCardSession::setText(Text field, const QString &text)
{
    switch (field) {
    case Name:
        m_card.name = text;
        break;
    case Yomi:
        m_card.yomi = text;
        break;
    case Setumei:
        m_card.setumei = text;
        break;
    case Ryori:
        m_card.ryori = text;
        break;
    case Biko:
        m_card.biko = text;
        break;
    }
}

// Clears the list first, so a failed read or a missing page leaves no cards and m_pos -1; with
// cards the position resets to the first. Without m_page nothing is read and no notice is added.
// m_kanaIndex must be a valid index into kanaButtons().
void KondateCardSession::requery(Notices *notices)
{
    m_cards.clear();
    DbError err;
    if (m_page && !kondatecard::readCards(*m_page, kondatecard::kanaButtons()[m_kanaIndex].condition, &m_cards, &err))
        *notices << dbErrorNotice(QStringLiteral("献立カードを読めませんでした。"), err);
    m_pos = m_cards.isEmpty() ? -1 : 0;
    emit countChanged(cardCount());
}

// With no id the line set has no key and m_card.id becomes 0.
void KondateCardSession::setShownId(std::optional<int> id)
{
    m_lines.setKey(id);
    m_card.id = id.value_or(0);
}

// The card is reset, the key dropped and the lines emptied before cardShown, so the screen's
// handler sees an empty card with no lines.
void KondateCardSession::clear()
{
    m_card = kondatecard::Card();
    setShownId(std::nullopt);
    m_lines.clear();
    emit cardShown();
}

// A position out of range does nothing, not even a signal. cardShown comes before the lines load,
// so the screen fills the texts first; the load's notices follow any earlier ones.
void KondateCardSession::showCard(Notices *notices)
{
    if (m_pos < 0 || m_pos >= m_cards.size())
        return;
    m_card = m_cards[m_pos];
    setShownId(m_card.id);
    emit cardShown();
    *notices << m_lines.load();
}

void KondateCardSession::chooseKana(int index, Notices *notices)
{
    m_kanaIndex = index;
    requery(notices);
    if (m_cards.isEmpty())
        clear();
    else
        showCard(notices);
}

// Returns true without writing when there is no name or no page, or, outside add mode, no valid
// position. In add mode the card is looked up in m_cards by the line set's key, so a second save
// of the same new card updates it in place. Example: adding with id 12 and no listed 12 → a card
// {12, pg = m_pageAtAdding} is saved, appended, and m_pos becomes its index.
bool KondateCardSession::save(Notices *notices)
{
    if (m_card.name.isEmpty() || !m_page)
        return true;
    kondatecard::Card card;
    int at = -1;
    if (!m_adding) {
        if (m_pos < 0 || m_pos >= m_cards.size())
            return true;
        at = m_pos;
        card = m_cards[at];
    } else {
        const int id = m_lines.key().value_or(0);
        for (int i = 0; i < m_cards.size(); ++i)
            if (m_cards[i].id == id)
                at = i;
        if (at >= 0) {
            card = m_cards[at];
        } else {
            card.id = id;
            card.pg = m_pageAtAdding;
        }
    }
    card.name = m_card.name;
    card.yomi = m_card.yomi;
    card.setumei = m_card.setumei;
    card.ryori = m_card.ryori;
    card.biko = m_card.biko;
    // The length check runs before any write; a refusal leaves m_cards and m_pos unchanged.
    if (const QString refusal = kondatecard::checkCardTexts(card.name, card.yomi); !refusal.isEmpty()) {
        *notices << critical(refusal, QStringLiteral("献立登録エラー"));
        return false;
    }
    const MenuStore::Origin own(this);
    DbError err;
    if (!MenuStore::instance()->saveCard(card, &err)) {
        *notices << dbErrorNotice(QStringLiteral("献立カードを保存できませんでした。"), err);
        return false;
    }
    if (at < 0) {
        m_cards << card;
        at = int(m_cards.size()) - 1;
    } else {
        m_cards[at] = card;
    }
    m_pos = at;
    emit countChanged(cardCount());
    return true;
}

// In add mode the position is left alone, the fields are emptied and a fresh number is taken;
// cardShown fires from clear and again here with the new id.
KondateCardSession::Step KondateCardSession::step(int delta, Notices *notices)
{
    if (m_adding) {
        clear();
        setShownId(kondatecard::nextCardId());
        emit cardShown();
        return Step::Added;
    }
    const bool back = delta < 0;
    const Notice edge = critical(back ? QStringLiteral("データの先頭です") : QStringLiteral("データの最後です"),
                                 QStringLiteral("データの移動"));
    if (m_cards.isEmpty() || m_pos < 0 || m_pos >= m_cards.size()) {
        *notices << edge;
        return Step::AtEdge;
    }
    // Example: 3 cards, m_pos 2, delta +1 → 3 is out of range, 「データの最後です」 is added and m_pos is
    // clamped back to 2.
    m_pos += delta;
    if (m_pos < 0 || m_pos >= m_cards.size()) {
        *notices << edge;
        m_pos = back ? 0 : int(m_cards.size()) - 1;
        return Step::AtEdge;
    }
    return Step::Moved;
}

bool KondateCardSession::startAdding(Notices *notices)
{
    if (!m_page) {
        // A card needs a page to be filed in.
        *notices << critical(QStringLiteral("献立ページが登録されていません．先に献立ページを登録して下さい．"),
                             QStringLiteral("設定エラー"));
        return false;
    }
    // The page is captured now, so a later setPage does not change where the new card is filed.
    m_pageAtAdding = *m_page;
    m_adding = true;
    clear();
    DbError err;
    const int id = kondatecard::nextCardId(&err);
    // A failed read is reported, but adding still starts with the id nextCardId returned.
    if (err.isError())
        *notices << dbErrorNotice(QStringLiteral("献立IDを決められませんでした。"), err);
    setShownId(id);
    emit cardShown();
    return true;
}

// Deletes by the line set's key (0 when none is shown), then empties the fields and rereads the
// list; no card is shown until showCard or chooseKana runs.
bool KondateCardSession::deleteShown(Notices *notices)
{
    const MenuStore::Origin own(this);
    DbError err;
    if (!MenuStore::instance()->deleteCard(m_lines.key().value_or(0), &err)) {
        *notices << dbErrorNotice(QStringLiteral("献立カードを削除できませんでした。"), err);
        return false;
    }
    clear();
    requery(notices);
    return true;
}
