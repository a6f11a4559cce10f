#pragma once
// Reading order of Japanese texts (the kana readings 食品よみ, 献立よみ,
// 商店よみ ...), as a Japanese reader expects it in a list:
//   - kana in gojūon order ア イ ウ … ワ ヲ ン, whatever their script:
//     half-width katakana, full-width katakana and hiragana sort alike;
//   - a small kana sorts with its large form (ｧ with ｱ, ｯ with ﾂ), just
//     before it when the texts are otherwise equal;
//   - a voiced kana sorts with its unvoiced base, after it when the texts are
//     otherwise equal (ｶ < ｶﾞ < ｷ, ﾊ < ﾊﾞ < ﾊﾟ); ｶﾞ comes before ｶﾝ;
//   - the long-vowel mark ｰ counts as the vowel of the kana before it;
//   - ASCII, digits and signs come before the kana, kanji and other
//     characters after them; full-width letters and digits sort with their
//     half-width forms.
// Texts that compare equal by these rules fall back to their binary order,
// so the order is total and only identical texts are equal.
//
// Every connection of the program carries it as the SQLite collation
// "JAPANESE" (db::configureConnection): write "ORDER BY 食品よみ COLLATE
// JAPANESE" wherever a list is sorted by a reading.

#include <QString>
#include <QStringView>

inline constexpr const char *kJapaneseCollation = "JAPANESE";

// < 0, 0 or > 0 like strcmp.
int japaneseCompare(QStringView a, QStringView b);
// The same on UTF-8 bytes (the form in which SQLite hands texts over).
int japaneseCompareUtf8(const char *a, int lengthA, const char *b, int lengthB);

// Registers the collation on an open SQLite handle (sqlite3*). Returns false
// when SQLite refused it.
bool registerJapaneseCollation(void *sqliteHandle);
