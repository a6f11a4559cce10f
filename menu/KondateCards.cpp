/*
 * Reads and writes the recipe cards and their lines with bound SQL through db::select, db::scalar
 * and db::exec. The helpers fail and run copy a database error into the caller's optional DbError
 * and return false, so each public function chains its steps with || and returns at the first
 * failure. Writers that touch several rows open a Transaction first and commit only after every
 * step succeeded. kCardColumns and cardOf share one column order, so every select built from the
 * first is read by the second.
 */
#include "menu/KondateCards.h"

#include "db/DatabaseTransaction.h"
#include "menu/FoodPickers.h"

namespace kondatecard {

namespace {
// Always false, so "ok || fail(e, err)" is the step's result; err may be null.
bool fail(const DbError &e, DbError *err)
{
    if (err)
        *err = e;
    return false;
}

bool run(const QString &sql, const QVariantList &params, DbError *err)
{
    DbError e;
    return db::exec(sql, params, &e) || fail(e, err);
}

// A Null column becomes an empty QString.
QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

const QString kCardColumns = QStringLiteral("献立ID, 献立名, 献立よみ, 料理の説明, 調理方法, 備考, Pg");

// Indexes follow kCardColumns: 献立ID at 0 through Pg at 6.
Card cardOf(const db::Query &q)
{
    Card c;
    c.id = q.value(0).toInt();
    c.name = text(q.value(1));
    c.yomi = text(q.value(2));
    c.setumei = text(q.value(3));
    c.ryori = text(q.value(4));
    c.biko = text(q.value(5));
    c.pg = q.value(6).toInt();
    return c;
}

} // namespace

const QList<KanaButton> &kanaButtons()
{
    // Built on the first call and shared afterwards. The ten captions pair index by index with the
    // ten ranges, and すべて is appended last with no condition, so index 10 lists the whole page.
    static const QList<KanaButton> buttons = [] {
        const QStringList captions{"ア", "カ", "サ", "タ", "ナ", "ハ", "マ", "ヤ", "ラ", "ワ"};
        const QStringList ranges{"[ｱ-ｵ]", "[ｶ-ｺ]", "[ｻ-ｿ]", "[ﾀ-ﾄ]", "[ﾅ-ﾉ]",
                                 "[ﾊ-ﾎ]", "[ﾏ-ﾓ]", "[ﾔ-ﾖ]", "[ﾗ-ﾛ]", "ﾜ"};
        QList<KanaButton> list;
        for (int i = 0; i < captions.size(); ++i)
            list << KanaButton{captions[i], captions[i] + QStringLiteral("行で絞り込みます"),
                               QStringLiteral("Like '%1*'").arg(ranges[i])};
        list << KanaButton{QStringLiteral("すべて"), QStringLiteral("すべてを表示できます"), QString()};
        return list;
    }();
    return buttons;
}

// The kana clause comes from pickers::kanaCondition, which may append its own values to params;
// these come before Pg's value because the clause stands before "Pg = ?". When it returns empty
// text only the page filters.
bool readCards(int pg, const QString &kanaJyoken, QList<Card> *out, DbError *err, bool skipUnnamed)
{
    QVariantList params;
    QString sql = QStringLiteral("SELECT ") + kCardColumns + QStringLiteral(" FROM 献立カード WHERE ");
    if (const QString kana = pickers::kanaCondition(QStringLiteral("献立よみ"), kanaJyoken, &params); !kana.isEmpty())
        sql += QStringLiteral("(") + kana + QStringLiteral(") AND ");
    sql += QStringLiteral("Pg = ?");
    params << pg;
    if (skipUnnamed)
        sql += QStringLiteral(" AND 献立名 IS NOT NULL");
    sql += QStringLiteral(" ORDER BY 献立よみ COLLATE JAPANESE, 献立ID");
    DbError e;
    auto q = db::select(sql, params, &e);
    if (!q)
        return fail(e, err);
    QList<Card> cards;
    while (q->next())
        cards << cardOf(*q);
    *out = cards;
    return true;
}

// A missing card is not an error: true with *found false and *out untouched.
bool readCard(int id, Card *out, bool *found, DbError *err)
{
    DbError e;
    auto q = db::select(QStringLiteral("SELECT ") + kCardColumns + QStringLiteral(" FROM 献立カード WHERE 献立ID = ?"),
                        {id}, &e);
    if (!q)
        return fail(e, err);
    *found = q->next();
    if (*found)
        *out = cardOf(*q);
    return true;
}

// MAX over no rows is Null, giving 1; example: largest 献立ID 41 → 42. A failed query is copied into
// err but a number is still returned, so callers check err.isError() rather than the result.
int nextCardId(DbError *err)
{
    DbError e;
    const QVariant v = db::scalar(QStringLiteral("SELECT MAX(献立ID) FROM 献立カード"), {}, &e);
    if (e.isError() && err)
        *err = e;
    return v.isNull() ? 1 : v.toInt() + 1;
}

// The existence check and the write share one transaction. The UPDATE leaves Pg alone, so a stored
// card keeps its page; only an insert uses c.pg. The 献立ID always comes from the card.
bool saveCard(const Card &c, DbError *err)
{
    Transaction tx;
    DbError e;
    const QVariant exists = db::scalar(QStringLiteral("SELECT 1 FROM 献立カード WHERE 献立ID = ?"), {c.id}, &e);
    if (e.isError())
        return fail(e, err);
    // Same order as the first five placeholders of both statements.
    const QVariantList texts{c.name, c.yomi, c.setumei, c.ryori, c.biko};
    if (exists.isNull()) {
        if (!run(QStringLiteral("INSERT INTO 献立カード (献立名, 献立よみ, 料理の説明, 調理方法, 備考, Pg, 献立ID) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 texts + QVariantList{c.pg, c.id}, err))
            return false;
    } else if (!run(QStringLiteral("UPDATE 献立カード SET 献立名 = ?, 献立よみ = ?, 料理の説明 = ?, 調理方法 = ?, "
                                   "備考 = ? WHERE 献立ID = ?"),
                    texts + QVariantList{c.id}, err)) {
        return false;
    }
    return tx.commit() || fail(tx.error(), err);
}

// Lines are deleted before the card; either failure returns before commit.
bool deleteCard(int id, DbError *err)
{
    Transaction tx;
    if (!run(QStringLiteral("DELETE FROM 献立明細 WHERE 献立ID = ?"), {id}, err)
        || !run(QStringLiteral("DELETE FROM 献立カード WHERE 献立ID = ?"), {id}, err))
        return false;
    return tx.commit() || fail(tx.error(), err);
}

// out is cleared first, so empty text or a failed select leaves it empty. Rows come from 献立明細, so
// each matching line gives its own entry; only id, name and reading are filled and pg stays 0.
bool searchCards(const QString &typed, QList<Card> *out, DbError *err)
{
    out->clear();
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return true;
    DbError e;
    auto q = db::select(QStringLiteral("SELECT c.献立ID, c.献立名, c.献立よみ "
                                       "FROM (献立明細 AS m LEFT JOIN 献立カード AS c ON m.献立ID = c.献立ID) "
                                       "LEFT JOIN 食品 AS f ON m.食品ID = f.食品ID "
                                       "WHERE instr(f.食品名, ?) > 0 OR instr(f.食品よみ, ?) > 0 "
                                       "ORDER BY c.献立よみ COLLATE JAPANESE, c.献立ID, m.行"),
                        {t, t}, &e);
    if (!q)
        return fail(e, err);
    while (q->next()) {
        Card c;
        c.id = q->value(0).toInt();
        c.name = text(q->value(1));
        c.yomi = text(q->value(2));
        *out << c;
    }
    return true;
}

// The card's lines are read in full and the select released (q.reset) before the dish is changed.
// Ordering by 行 then rowid keeps lines sharing a 行 in the order they were stored. Example: card
// lines with 行 2, 2, 5 become dish 行 1, 2, 3. *copied is set also when it is 0.
bool copyCardLinesToDish(int cardId, int kondateId, int *copied, DbError *err)
{
    Transaction tx;
    DbError e;
    auto q = db::select(QStringLiteral("SELECT 項, 食品ID, 数量 FROM 献立明細 WHERE 献立ID = ? ORDER BY 行, rowid"),
                        {cardId}, &e);
    if (!q)
        return fail(e, err);
    QList<QVariantList> lines;
    while (q->next())
        lines << QVariantList{q->value(0), q->value(1), q->value(2)};
    q.reset();
    if (copied)
        *copied = lines.size();
    if (lines.isEmpty())
        return true;
    if (!run(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID = ?"), {kondateId}, err))
        return false;
    int n = 0;
    for (const auto &l : lines)
        if (!run(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, ?, ?, ?)"),
                 {kondateId, ++n, l[0], l[1], l[2]}, err))
            return false;
    return tx.commit() || fail(tx.error(), err);
}

// Lengths are counted in QString units. The name is checked first, so when both are too long only
// the name's refusal comes back and *readingRefused stays false.
QString checkCardTexts(const QString &name, const QString &yomi, bool *readingRefused)
{
    if (readingRefused)
        *readingRefused = false;
    if (name.size() > 50)
        return QStringLiteral("献立名は50文字以内で入力して下さい．");
    if (yomi.size() > 50) {
        if (readingRefused)
            *readingRefused = true;
        return QStringLiteral("献立ﾖﾐは50文字以内で入力して下さい．");
    }
    return {};
}

// The lowest 献立ID among exact name matches.
bool findCardByName(const QString &name, int *id, DbError *err)
{
    DbError e;
    const QVariant v =
        db::scalar(QStringLiteral("SELECT 献立ID FROM 献立カード WHERE 献立名 = ? ORDER BY 献立ID LIMIT 1"), {name}, &e);
    if (e.isError())
        return fail(e, err);
    *id = v.isNull() ? 0 : v.toInt();
    return true;
}

// The old card is deleted first, so nextCardId, taken afterwards, reuses its number when it was
// the largest: cards 1..7 with replaceId 7 → the new card is 7. The dish's lines are copied with
// their own 行 values, not renumbered. *newId is set only after commit.
bool registerDish(const Card &texts, int kondateId, int replaceId, int *newId, DbError *err)
{
    Transaction tx;
    if (replaceId != 0 && !deleteCard(replaceId, err))
        return false;
    DbError e;
    const int id = nextCardId(&e);
    if (e.isError())
        return fail(e, err);
    Card c = texts;
    c.id = id;
    // Foods placed on a new card that was left without a name stay under its
    // number, which is offered again: the registered card holds only the
    // dish's lines.
    if (!run(QStringLiteral("DELETE FROM 献立明細 WHERE 献立ID = ?"), {id}, err)
        || !run(QStringLiteral("INSERT INTO 献立カード (献立ID, 献立名, 献立よみ, 料理の説明, 調理方法, 備考, Pg) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {c.id, c.name, c.yomi, c.setumei, c.ryori, c.biko, c.pg}, err)
        || !run(QStringLiteral("INSERT INTO 献立明細 (献立ID, 行, 項, 食品ID, 数量) "
                               "SELECT ?, 行, 項, 食品ID, 数量 FROM 献立内訳 WHERE 献立ID = ? ORDER BY 行, 項"),
                {id, kondateId}, err))
        return false;
    if (!tx.commit())
        return fail(tx.error(), err);
    *newId = id;
    return true;
}

} // namespace kondatecard
