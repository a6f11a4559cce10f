#pragma once
// The format function of screens and sheets: numbers, dates, Japanese eras
// and character places, rendered as the original platform rendered them.

#include <QString>
#include <QVariant>

// Renders value by pattern ("#,##0", "0.0", "yyyy/mm/dd", "ggge年m月d日",
// "@@@@", ...). A Null value gives an empty text.
QString Format(const QVariant &value, const QString &pattern);

// Full-width form of a text: ASCII digits, letters and signs become their
// full-width forms and half-width katakana (with voiced marks) full-width
// katakana; other characters stay.
QString toFullWidth(const QString &text);
