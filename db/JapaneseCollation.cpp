/*
 * Turns each text into a list of collation elements with three weight levels, compares two such
 * lists level by level, and settles full ties on the raw UTF-8 bytes. japaneseCompare decodes
 * UTF-16 and japaneseCompareUtf8 decodes UTF-8 bytes; both feed code points one at a time to
 * append. append maps hiragana and half-width katakana onto full-width katakana and reads their
 * weights from a katakana table built on first use. Voiced marks and the long-vowel mark change or
 * copy the element before them, so code points must be appended in text order. SQLite reaches the
 * same comparison through sqliteCompare once registerJapaneseCollation has installed it on a
 * handle.
 */
#include "db/JapaneseCollation.h"

#include <QVarLengthArray>

#include <sqlite3.h>

#include <array>
#include <cstring>

namespace {

// One collation element: the primary weight (which letter), the secondary
// (unvoiced, voiced, semi-voiced) and the tertiary (small, normal, long-vowel
// mark, old kana).
struct Element {
    quint32 primary;
    quint8 secondary;
    quint8 tertiary;
};

// The tier sits in the top byte of the primary weight, so every basic element sorts before every
// kana, and every kana before every other character. The low bits hold the gojūon index for a
// kana, else the code point: カ (index 5) weighs 0x01000005, 'A' weighs 0x41.
enum : quint32 { TierBasic = 0u << 24, TierKana = 1u << 24, TierOther = 2u << 24 };
// Tertiary order: a small kana before its large form, then a long-vowel element, then ヰ and ヱ,
// which share their primary with イ and エ.
enum : quint8 { Small = 0, Normal = 1, LongMark = 2, OldKana = 3 };

constexpr int kNoVowel = -1;

struct KanaWeight {
    qint8 index = -1; // gojūon position 0..45, -1 when not a kana
    quint8 voice = 0;
    quint8 size = Normal;
};

// Full-width katakana U+30A1..U+30F6 and their weights, built once.
struct KanaTable {
    // Each table is indexed by code point minus its range's first value: U+30A1..U+30F6 for
    // katakana, U+FF66..U+FF9D for halfToFull. The half and full strings below pair up position by
    // position.
    std::array<KanaWeight, 0x30F6 - 0x30A1 + 1> katakana{};
    std::array<char16_t, 0xFF9D - 0xFF66 + 1> halfToFull{};

    KanaTable()
    {
        // Positions: ア..オ 0..4, then rows of five up to モ 34, ヤ ユ ヨ 35..37, ラ..ロ 38..42, ワ 43, ヲ
        // 44, ン 45; vowelOf depends on this layout.
        const QString gojuon = QStringLiteral(
            "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン");
        const QString small = QStringLiteral("ァィゥェォッャュョヮヵヶ");
        // Each small kana takes the base at the same position, so ッ weighs as ツ and ヵ as カ, both
        // with tertiary Small.
        const QString smallBase = QStringLiteral("アイウエオツヤユヨワカケ");
        for (char16_t c = 0x30A1; c <= 0x30F6; ++c) {
            KanaWeight w;
            QChar ch(c);
            QChar base = ch;
            if (const int s = small.indexOf(ch); s >= 0) {
                base = smallBase.at(s);
                w.size = Small;
            } else if (ch == QChar(0x30F0)) { // ヰ
                base = QChar(0x30A4);
                w.size = OldKana;
            } else if (ch == QChar(0x30F1)) { // ヱ
                base = QChar(0x30A8);
                w.size = OldKana;
            } else {
                // A voiced or semi-voiced kana decomposes to its base plus U+3099 or U+309A. ガ
                // gives カ with voice 1, パ gives ハ with voice 2, and ヴ gives ウ with voice 1.
                const QString d = ch.decomposition();
                if (d.size() == 2 && d.at(1) == QChar(0x3099)) {
                    base = d.at(0);
                    w.voice = 1;
                } else if (d.size() == 2 && d.at(1) == QChar(0x309A)) {
                    base = d.at(0);
                    w.voice = 2;
                }
            }
            // A base that is not in gojuon gives index -1, and append then sends the character to
            // its later branches.
            w.index = static_cast<qint8>(gojuon.indexOf(base));
            katakana[c - 0x30A1] = w;
        }
        const QString half = QStringLiteral(
            "ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝ");
        const QString full = QStringLiteral(
            "ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン");
        for (int i = 0; i < half.size(); ++i)
            halfToFull[half.at(i).unicode() - 0xFF66] = full.at(i).unicode();
    }
};

// Built once on first use; a function-local static is initialised only once, even with concurrent
// first callers.
const KanaTable &table()
{
    static const KanaTable t;
    return t;
}

// Gives the gojūon index of a kana's vowel (ア 0, イ 1, ウ 2, エ 3, オ 4); ン (45) and out-of-range
// indexes have none. Example: コ (9) gives 4, ル (40) gives 2, ヨ (37) gives 4.
int vowelOf(int index)
{
    if (index < 0 || index >= 45)
        return kNoVowel;
    if (index < 35)
        return index % 5;
    switch (index) {
    case 35: return 0; // ヤ
    case 36: return 2; // ユ
    case 37: return 4; // ヨ
    case 43: return 0; // ワ
    case 44: return 4; // ヲ
    default: return index - 38; // ラ行
    }
}

using Elements = QVarLengthArray<Element, 64>;

void append(Elements &out, char32_t cp)
{
    const KanaTable &t = table();
    // Voiced and semi-voiced marks, half-width, combining or spacing.
    quint8 voice = 0;
    if (cp == 0xFF9E || cp == 0x3099 || cp == 0x309B)
        voice = 1;
    else if (cp == 0xFF9F || cp == 0x309A || cp == 0x309C)
        voice = 2;
    // After a kana, a voiced mark only sets that kana's secondary weight, so ｶﾞ (two code points)
    // makes one element equal to that of ガ. A mark after a long-vowel element, after a non-kana or
    // at the start stands alone in the other tier.
    if (voice) {
        if (!out.isEmpty() && (out.back().primary & 0xFF000000u) == TierKana
            && out.back().tertiary != LongMark) {
            out.back().secondary = voice;
            return;
        }
        out.append({TierOther | cp, 0, Normal});
        return;
    }
    // Long-vowel mark: the vowel of the kana before it.
    if (cp == 0xFF70 || cp == 0x30FC) {
        // Example: カー appends カ (5) and then a LongMark element of vowel 0, so it sorts like カア
        // and just after it. After ン, which has no vowel, the mark repeats ン's index.
        if (!out.isEmpty() && (out.back().primary & 0xFF000000u) == TierKana) {
            const int index = static_cast<int>(out.back().primary & 0xFFFFu);
            const int vowel = vowelOf(index);
            out.append({TierKana | static_cast<quint32>(vowel == kNoVowel ? index : vowel), 0,
                        LongMark});
            return;
        }
        out.append({TierOther | cp, 0, Normal});
        return;
    }
    char32_t kata = 0;
    // Half-width katakana go through the table and hiragana move up 0x60 to their katakana, so all
    // three scripts reach the same weights.
    if (cp >= 0xFF66 && cp <= 0xFF9D)
        kata = t.halfToFull[cp - 0xFF66];
    else if (cp >= 0x3041 && cp <= 0x3096)
        kata = cp + 0x60;
    else if (cp >= 0x30A1 && cp <= 0x30F6)
        kata = cp;
    if (kata) {
        const KanaWeight &w = t.katakana[kata - 0x30A1];
        if (w.index >= 0) {
            out.append({TierKana | static_cast<quint32>(w.index), w.voice, w.size});
            return;
        }
    }
    // Subtracting 0xFEE0 gives the ASCII code: Ａ (U+FF21) weighs as 'A' (0x41).
    if (cp >= 0xFF01 && cp <= 0xFF5E) { // full-width ASCII
        out.append({TierBasic | (cp - 0xFEE0), 0, Normal});
        return;
    }
    if (cp == 0x3000) { // ideographic space
        out.append({TierBasic | 0x20, 0, Normal});
        return;
    }
    // Every character below the hiragana block is basic with tertiary Small, so half-width 'A'
    // sorts just before full-width 'Ａ', which has Normal.
    if (cp < 0x3040) {
        out.append({TierBasic | cp, 0, Small});
        return;
    }
    // Kanji and every other remaining character sort by code point, after all kana.
    out.append({TierOther | cp, 0, Normal});
}

void elementsOf(QStringView s, Elements &out)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t cp = s.at(i).unicode();
        // A surrogate without a partner is appended as its own code unit.
        if (QChar::isHighSurrogate(cp) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
            ++i;
        }
        append(out, cp);
    }
}

// The lead byte sets the sequence length, and continuation bytes give their low six bits. A
// sequence cut short by the end, or an unrecognised lead byte, becomes U+FFFD and advances one
// byte.
void elementsOfUtf8(const unsigned char *p, int n, Elements &out)
{
    int i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        char32_t cp;
        int len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < n) {
            cp = ((c & 0x1F) << 6) | (p[i + 1] & 0x3F);
            len = 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < n) {
            cp = ((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
            len = 3;
        } else if ((c & 0xF8) == 0xF0 && i + 3 < n) {
            cp = ((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6)
                | (p[i + 3] & 0x3F);
            len = 4;
        } else {
            cp = 0xFFFD;
            len = 1;
        }
        append(out, cp);
        i += len;
    }
}

// All primary weights decide first, then the element count, then secondary, then tertiary. ｶﾞ vs
// ｶﾝ: the first primaries are equal and ｶﾞ has one element against two, so it comes first. ｶ vs
// ｶﾞ: same primaries and count, and secondary 0 < 1 decides.
int compareElements(const Elements &a, const Elements &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i].primary != b[i].primary)
            return a[i].primary < b[i].primary ? -1 : 1;
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = 0; i < n; ++i)
        if (a[i].secondary != b[i].secondary)
            return a[i].secondary < b[i].secondary ? -1 : 1;
    for (qsizetype i = 0; i < n; ++i)
        if (a[i].tertiary != b[i].tertiary)
            return a[i].tertiary < b[i].tertiary ? -1 : 1;
    return 0;
}

// SQLite passes byte lengths with unterminated texts; the user-data pointer is not used.
int sqliteCompare(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    return japaneseCompareUtf8(static_cast<const char *>(a), lengthA,
                               static_cast<const char *>(b), lengthB);
}

} // namespace

int japaneseCompare(QStringView a, QStringView b)
{
    Elements ea, eb;
    elementsOf(a, ea);
    elementsOf(b, eb);
    if (const int c = compareElements(ea, eb))
        return c;
    // Equal by the rules: the binary order of the UTF-8 forms decides, as in
    // the database.
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return japaneseCompareUtf8(ua.constData(), static_cast<int>(ua.size()), ub.constData(),
                               static_cast<int>(ub.size()));
}

int japaneseCompareUtf8(const char *a, int lengthA, const char *b, int lengthB)
{
    Elements ea, eb;
    elementsOfUtf8(reinterpret_cast<const unsigned char *>(a), lengthA, ea);
    elementsOfUtf8(reinterpret_cast<const unsigned char *>(b), lengthB, eb);
    if (const int c = compareElements(ea, eb))
        return c;
    // Full-width and half-width forms of one kana tie on all three levels, so their bytes decide;
    // when one text is a proper prefix of the other, the prefix sorts first.
    const int n = std::min(lengthA, lengthB);
    if (const int c = std::memcmp(a, b, static_cast<size_t>(n)))
        return c < 0 ? -1 : 1;
    return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}

bool registerJapaneseCollation(void *sqliteHandle)
{
    if (!sqliteHandle)
        return false;
    // SQLITE_UTF8 makes SQLite hand both texts over as UTF-8, the form sqliteCompare expects; no
    // user data and no destructor are given.
    return sqlite3_create_collation_v2(static_cast<sqlite3 *>(sqliteHandle), kJapaneseCollation,
                                       SQLITE_UTF8, nullptr, &sqliteCompare, nullptr)
        == SQLITE_OK;
}
