/*
 * Reads and writes the detail columns of one food in 食品 and prepares the unit and shop lists that
 * select its values. Both lists come from loadEntries with an empty entry at the head; a stored
 * unit text is matched against them by narrowed text in findUnitEntry, a stored shop key by
 * findShopEntry. Factor texts all go through one parse, factorNumber, whether they are checked,
 * tested as missing or saved, and factorText shows stored values back as plain decimals. saveFood
 * checks all three factors before touching the database, then updates one row by rowid.
 */
#include "masters/FoodDetail.h"

#include "db/DatabaseValues.h"

#include <QHash>
#include <QRegularExpression>

#include <charconv>
#include <cfloat>
#include <cmath>

namespace fooddetail {

namespace {

ListLoad loadEntries(const QString &sql, QList<ComboEntry> *entries, bool skipNullNames,
                     DbError *err)
{
    entries->clear();
    DbError e;
    auto q = db::select(sql, {}, &e);
    if (!q) {
        if (err)
            *err = e;
        return ListLoad::Failed;
    }
    QList<ComboEntry> rows;
    // any is set for every row, skipped ones too, so a master whose rows all lack names still
    // returns Filled with only the empty entry.
    bool any = false;
    while (q->next()) {
        any = true;
        const QVariant name = q->value(1);
        if (skipNullNames && name.isNull())
            continue;
        rows.append({name.toString().trimmed(), q->value(0).toInt()});
    }
    if (!any)
        return ListLoad::Empty;
    entries->append(ComboEntry{});
    entries->append(rows);
    return ListLoad::Filled;
}

// Full-width katakana (and the few full-width signs of the half-width block)
// to their half-width forms, built once from the half-width block itself.
const QHash<QChar, QString> &katakanaToNarrow()
{
    // The first loop inverts NFKC over the half-width katakana block: ｱ normalises to ア, so ア maps
    // back to ｱ. The second pairs each kana with the half-width voiced and semi-voiced marks; when
    // NFKC composes a pair into one character, as ｶ plus ﾞ into ガ, that character maps back to the
    // two-character pair. The first mapping found for a character is kept.
    static const QHash<QChar, QString> map = [] {
        QHash<QChar, QString> m;
        for (char16_t c = 0xFF61; c <= 0xFF9F; ++c) {
            const QString half(QChar{c});
            const QString wide = half.normalized(QString::NormalizationForm_KC);
            if (wide.size() == 1 && wide != half && !m.contains(wide.at(0)))
                m.insert(wide.at(0), half);
        }
        for (char16_t c = 0xFF66; c <= 0xFF9D; ++c) {
            for (char16_t mark : {char16_t(0xFF9E), char16_t(0xFF9F)}) {
                const QString half = QString(QChar{c}) + QChar{mark};
                const QString wide = half.normalized(QString::NormalizationForm_KC);
                if (wide.size() == 1 && !m.contains(wide.at(0)))
                    m.insert(wide.at(0), half);
            }
        }
        return m;
    }();
    return map;
}

const QRegularExpression &plainNumber()
{
    // Allows an optional sign, digits and a point: 2, -0.5, 5. and .5 pass; 1e3, 1,000 and a lone
    // point do not.
    static const QRegularExpression re(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    return re;
}

// The number a factor text holds, when it is a plain decimal number that a
// single can hold.
std::optional<double> factorNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (!plainNumber().match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Magnitudes beyond FLT_MAX are refused even when the double reads them, so any value accepted
    // here fits a float.
    if (!ok || !std::isfinite(v) || std::fabs(v) > double(FLT_MAX))
        return std::nullopt;
    return v;
}

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

ListLoad loadUnitEntries(QList<ComboEntry> *entries, DbError *err)
{
    return loadEntries(QStringLiteral("SELECT \"単位ID\", \"単位名\" FROM \"単位マスター\" ORDER BY \"単位ID\""),
                       entries, true, err);
}

ListLoad loadShopEntries(QList<ComboEntry> *entries, DbError *err)
{
    return loadEntries(QStringLiteral("SELECT \"商店ID\", \"商店名\" FROM \"商店マスター\" ORDER BY \"商店ID\""),
                       entries, false, err);
}

std::optional<FoodDetail> loadFood(qint32 id, DbError *err)
{
    auto q = db::select(QStringLiteral(
                            "SELECT \"食品ID\", \"食品名\", \"食品よみ\", \"使用単位\", \"調理単位\", \"発注単位\","
                            " \"使用係数\", \"調理係数\", \"発注係数\", \"単総区分\", \"発在区分\", \"実括区分\","
                            " \"商店1ID\", \"商店2ID\" FROM \"食品\" WHERE \"食品ID\" = ? ORDER BY rowid LIMIT 1"),
                        {id}, err);
    // A failed statement and a missing row both give nothing; with several rows for one 食品ID the
    // lowest rowid is taken.
    if (!q || !q->next())
        return std::nullopt;
    FoodDetail d;
    d.id = id;
    d.code = q->value(0);
    d.name = q->value(1);
    d.yomi = q->value(2);
    d.siyoTani = q->value(3);
    d.choriTani = q->value(4);
    d.hachuTani = q->value(5);
    d.siyoKeisu = q->value(6);
    d.choriKeisu = q->value(7);
    d.hachuKeisu = q->value(8);
    d.tandoku = q->value(9);
    d.hachu = q->value(10);
    d.jituryo = q->value(11);
    d.shop1 = q->value(12);
    d.shop2 = q->value(13);
    return d;
}

QString factorText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    // The double is narrowed to float, so to_chars writes the shortest fixed text that reads back
    // as that float: a stored 0.1000000015 shows as 0.1. A non-finite float or a failed conversion
    // falls back to the double's own text.
    const float f = static_cast<float>(d);
    if (!std::isfinite(f))
        return QString::number(d);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    if (res.ec != std::errc())
        return QString::number(d);
    QString s = QString::fromLatin1(buf, int(res.ptr - buf));
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString toNarrow(const QString &text)
{
    const QHash<QChar, QString> &kana = katakanaToNarrow();
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Full-width forms U+FF01 to U+FF5E sit at a fixed offset from ASCII 0x21 to 0x7E: Ａ
        // (U+FF21) becomes A (0x41).
        if (u >= 0xFF01 && u <= 0xFF5E)
            out += QChar(char16_t(u - 0xFF01 + 0x21));
        else if (u == 0x3000)
            out += QLatin1Char(' ');
        else if (auto it = kana.constFind(c); it != kana.constEnd())
            out += *it;
        else
            out += c;
    }
    return out;
}

int findUnitEntry(const QList<ComboEntry> &entries, const QString &stored)
{
    // Both sides are narrowed, so a stored キロ matches an entry ｷﾛ, and an empty stored text
    // matches the empty head entry at index 0.
    const QString target = toNarrow(stored.trimmed()).trimmed();
    for (int i = 0; i < entries.size(); ++i) {
        if (toNarrow(entries.at(i).text).trimmed() == target)
            return i;
    }
    return -1;
}

int findShopEntry(const QList<ComboEntry> &entries, qint64 key)
{
    for (int i = 0; i < entries.size(); ++i) {
        // Key 0 matches the empty head entry of a filled list.
        if (entries.at(i).key == key)
            return i;
    }
    return -1;
}

QString unitNotRegisteredMessage(const QString &target)
{
    return QStringLiteral("「") + target + QStringLiteral("」が単位に登録されていません。「") + target
        + QStringLiteral("」を単位登録で登録してください。");
}

QString shopNotRegisteredMessage(qint64 shopId)
{
    return QStringLiteral("商店ID ") + QString::number(shopId)
        + QStringLiteral(" が商店登録されていません。商店登録をやりなおしてください。");
}

bool factorMissing(const QString &text)
{
    const auto v = factorNumber(text);
    // An unreadable text, 0 and -0 all count as missing.
    return !v || *v == 0.0;
}

std::optional<QString> unitFactor(const QString &unitName, DbError *err)
{
    auto q = db::select(QStringLiteral("SELECT \"単位名\", \"係数\" FROM \"単位マスター\" WHERE \"単位名\" = ?"
                                       " ORDER BY \"単位ID\" LIMIT 1"),
                        {unitName}, err);
    // An unknown unit, a Null 係数 and a failed statement all give nothing.
    if (!q || !q->next() || q->value(1).isNull())
        return std::nullopt;
    return factorText(q->value(1));
}

QString checkFactor(Factor which, const QString &text, QVariant *value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        if (value)
            *value = QVariant();
        return {};
    }
    if (const auto v = factorNumber(t)) {
        if (value)
            *value = static_cast<double>(static_cast<float>(*v));
        return {};
    }
    switch (which) {
    case Factor::Siyo:
        return QStringLiteral("使用係数の値が不正です。数値を設定してください。");
    case Factor::Chori:
        return QStringLiteral("調理係数の値が不正です。数値を設定してください。");
    case Factor::Hachu:
        // Hachu falls through to the message after the switch.
        break;
    }
    return QStringLiteral("発注係数の値が不正です。数値を設定してください。");
}

SaveResult saveFood(qint32 id, const FoodEdit &edit, DbError *err)
{
    QVariant factors[3];
    const QString texts[3] = {edit.siyoKeisu, edit.choriKeisu, edit.hachuKeisu};
    for (int i = 0; i < 3; ++i) {
        // The cast depends on Factor's values 0, 1 and 2 following the order of texts; any bad
        // factor ends the save before the database is read.
        if (!checkFactor(static_cast<Factor>(i), texts[i], &factors[i]).isEmpty())
            return SaveResult::BadFactor;
    }
    DbError e;
    // The row is found by rowid first, the lowest for that 食品ID, so the UPDATE changes only that
    // row.
    const QVariant rowid = db::scalar(
        QStringLiteral("SELECT rowid FROM \"食品\" WHERE \"食品ID\" = ? ORDER BY rowid LIMIT 1"), {id}, &e);
    if (e.isError()) {
        if (err)
            *err = e;
        return SaveResult::Failed;
    }
    // An empty result is NotFound, without an error in err.
    if (!rowid.isValid() || rowid.isNull())
        return SaveResult::NotFound;
    const QString yomi = edit.yomi.trimmed();
    // The reading is trimmed but the unit texts are written untrimmed, and the shop keys as given,
    // 0 included.
    const bool ok = db::exec(
        QStringLiteral("UPDATE \"食品\" SET \"食品よみ\" = ?, \"使用係数\" = ?, \"調理係数\" = ?, \"発注係数\" = ?,"
                       " \"単総区分\" = ?, \"発在区分\" = ?, \"実括区分\" = ?,"
                       " \"使用単位\" = ?, \"調理単位\" = ?, \"発注単位\" = ?, \"商店1ID\" = ?, \"商店2ID\" = ?"
                       " WHERE rowid = ?"),
        {textOrNull(yomi), factors[0], factors[1], factors[2], toDbBool(edit.tandoku),
         toDbBool(edit.hachu), toDbBool(edit.jituryo), textOrNull(edit.siyoTani),
         textOrNull(edit.choriTani), textOrNull(edit.hachuTani), edit.shop1, edit.shop2, rowid},
        &e);
    if (!ok) {
        if (err)
            *err = e;
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

} // namespace fooddetail
