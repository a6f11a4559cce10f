#pragma once
// The format function of screens and sheets: numbers, dates, Japanese eras
// and character places, in the pattern language the designs use ("##0.0",
// "yyyy/mm/dd", "gggee年", "@@@@"), rounding and placing as below.
// Every screen, sheet and builder formats through this one function. A
// pattern is read once and what was read is kept by the pattern's text (a
// sheet formats thousands of values through a few dozen patterns); the text
// is the one the pattern read anew gives (formatReadingPatternAnew).
//
// Values: double (also a single column's value passed as double), int, a
// text holding a number ("12.5", "1,234"), QDate/QDateTime, or a date text
// as the database keeps it ("2019-05-01", also "2019/5/1"). Null or invalid
// gives an empty text. A text that is no number under a number pattern (a
// typed fraction "1/2", "若干量") and a text that is no date under a date
// pattern come back unchanged.
//
// Numbers: "0" digit or 0, "#" digit or nothing, "." point, "," between
// whole-part places = thousands separators, literal text in double quotes or
// after "\" (other characters are literal too), sections positive;negative;
// zero. Rounding is half away from zero on the decimal value: 2.25 -> "2.3",
// 1.005 -> "1.01"; a double is read to 15 significant digits first (so
// 2.01 * 100 gives 201), and a double that is exactly a 32-bit single's value
// is read as the single's shortest text (2.35f -> "2.4"). "#,###" of 0 is
// empty; a minus sign goes in front of the whole text; a negative value that
// rounds to zero shows no minus ("0.0").
//
// Quotes are part of the pattern: the meal-count box is
//   "(食数　"#,###"食)"   i.e. QStringLiteral("\"(食数　\"#,###\"食)\"")
// and the page number "ﾍﾟｰｼﾞ："@@@@ (the quoted text, then four places).
//
// Dates: yyyy yy m mm d dd aaa (日..土) aaaa (日曜日) h hh n nn s ss, and eras
// g (H), gg (平), ggg (平成), e (era year), ee (two digits, 令和01): see
// JapaneseDate.h for the eras' first days.
//
// Texts: "@" a character or a blank, "&" a character or nothing; places fill
// from the right (so "@@@@" right-aligns), a longer text is never cut.
//
// An empty pattern or "General Number" gives the plain text of the value.

#include <QString>
#include <QVariant>

QString Format(const QVariant &value, const QString &pattern);

// What Format gives, with the pattern read again at this call. Format reads
// a pattern once and keeps what it read, by the pattern's text; tests compare
// the two.
QString formatReadingPatternAnew(const QVariant &value, const QString &pattern);

// The number Format(value, pattern).toDouble() gives for a pattern of digit
// places alone ("##0", "##0.0", "###0", "0.00": "#" and "0", at most one
// point), without making the text: the value rounded half away from zero on
// its decimal form to the pattern's decimals. Other patterns go through
// Format. For builders that round thousands of sums as they store them.
double formattedNumber(double value, const QString &pattern);

// Full-width form of a text: ASCII digits, letters and signs become their
// full-width forms (the blank U+3000) and half-width katakana (with voiced
// marks) full-width katakana ("ｶﾞ" -> "ガ"); other characters stay. Used for
// period names ("１２月中旬"), `日付` texts and era month captions.
QString toFullWidth(const QString &text);

// The plain text of a single-precision value as a grid shows it: its
// shortest form with at most seven significant digits, so a value stored
// from a single reads as typed ("72.3", not "72.30000305175781"); plain
// digits, never an exponent.
QString singleText(double value);
