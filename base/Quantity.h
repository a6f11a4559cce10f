#pragma once
// The one reader of typed quantities: the `数量` of an ingredient line or a
// recipe-card line, a nutrient box, an imported line. Every amount rule,
// builder, ledger and import reads quantities through parse(), so "1/2",
// " 1 / 2 ", "１／２" and "若干量" mean the same everywhere.
//
// Accepted forms (after narrowing full-width ASCII to half-width and
// trimming blanks, the ideographic blank included):
//   - a decimal number: "50", "12.5", ".5", "5.", "-3", "+2", "1,000"
//     (thousands separators only between groups of three digits);
//   - a fraction of two such numbers "a/b", blanks allowed around each part;
//     the numerator is the text before the first "/", the denominator the
//     rest, so "1/2/3" is unreadable; a zero denominator is unreadable too;
//   - the trace "若干量", worth 0;
//   - nothing: Null, "" or only blanks.
// A number held in a QVariant (int, double) is a Number as it stands.
//
// What a user types into a quantity cell (the ingredient grid's 数量) is the
// part of these forms written with the typing characters alone (digits, ".",
// "/" and blanks, after narrowing): a number without sign or separators, or
// a fraction of two such numbers; no trace. The cell's key filter keeps to
// those characters (isTypingText) and the end of the edit reads the whole
// with parse() (readTyped), so the grid takes what every reader reads.

#include <QString>
#include <QVariant>

#include <optional>

namespace quantity {

inline const QString kTrace = QStringLiteral("若干量");

enum class Kind {
    Empty,            // nothing typed
    Number,           // a plain decimal number
    Fraction,         // "a/b" with b not 0
    Trace,            // "若干量"
    Unreadable,       // typed, but none of the forms above
    ZeroDenominator,  // "a/0"
};

struct Quantity {
    Kind kind = Kind::Empty;
    double value = 0;        // the number, a / b, or 0 (trace, empty, unreadable)
    double numerator = 0;    // Fraction only
    double denominator = 0;  // Fraction only
    // A value that counts: a number, a fraction or a trace.
    bool isValue() const { return kind == Kind::Number || kind == Kind::Fraction || kind == Kind::Trace; }
    // Typed but not readable (unreadable text or a zero denominator).
    bool isBad() const { return kind == Kind::Unreadable || kind == Kind::ZeroDenominator; }
};

// Full-width ASCII (U+FF01..U+FF5E) to half-width and the ideographic blank
// U+3000 to a blank; every other character stays.
QString narrow(const QString &text);

// Reads a typed quantity.
Quantity parse(const QVariant &typed);

// A plain decimal number only (no fraction, no trace), as parse() reads it.
std::optional<double> readNumber(const QString &text);

// A character a quantity cell takes as it is typed (text already narrowed):
// a digit 0-9, ".", "/" or the blank (pasted text may carry blanks between
// the parts).
bool isTypingChar(QChar c);
// Every character of narrowed text is a typing character (the empty text
// too).
bool isTypingText(const QString &narrowed);

// A quantity typed into a cell, as it is stored: the text narrowed and
// trimmed, empty for a blank entry. Nothing when it is not typing characters
// alone, or parse() reads it as neither a number nor a fraction ("3/",
// "1/0", "1.2.3").
std::optional<QString> readTyped(const QString &typed);

// The value of a quantity for totals: a number, a ÷ b, 0 for a trace;
// nothing for an empty, unreadable or zero-denominator quantity.
std::optional<double> valueOf(const QVariant &typed);

} // namespace quantity
