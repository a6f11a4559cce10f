#pragma once
// Readings ("よみ" columns: 食品よみ, 商店よみ, 献立よみ, ...) are half-width
// katakana: the reading filters and the reading order compare them as such.
// Our input method cannot be put into half-width katakana, so a reading box
// converts what was typed when the entry is accepted:
//
//     box->setText(toHalfWidthKatakana(box->text()));
//
// The form builder does it for a box made with InputMode::HalfKatakana
// (ui/FormBuilder.h); a grid cell does it in its commit step.
//
// Hiragana and full-width katakana become half-width katakana; voiced and
// semi-voiced kana become two characters (ガ → ｶﾞ, パ → ﾊﾟ); ー becomes ｰ;
// the small kana that have a half-width form stay small (ャ → ｬ), the others
// (ゎ, ゕ, ゖ) become their full-width katakana, still small; 、。「」・ and
// the separate marks ゛゜ become their half-width forms. Everything else
// (ASCII, digits, kanji, half-width kana) is left as it is. In code page 932
// the result never has more bytes than the text.

#include <QString>

QString toHalfWidthKatakana(const QString &text);
