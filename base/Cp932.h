#pragma once
// Code page 932 (Shift_JIS as Windows writes it), through glibc iconv "CP932".
// Every file the system writes in the code page, and every byte limit, goes
// through here. A character the code page cannot hold is refused, never
// dropped or replaced.

#include <QByteArray>
#include <QString>

#include <optional>

namespace cp932 {

// The bytes of text, or nothing when a character cannot be held.
std::optional<QByteArray> encode(const QString &text);
// The text of bytes, or nothing when they are not valid code page 932.
std::optional<QString> decode(const QByteArray &bytes);
// Number of bytes text takes (ASCII and half-width katakana 1, others 2), or
// -1 when a character cannot be held.
int byteCount(const QString &text);
bool canEncode(const QString &text);
// The first character of text that the code page cannot hold, or an empty
// string when there is none.
QString firstUnencodable(const QString &text);
// The longest prefix of text that fits in maxBytes bytes (whole characters).
QString truncateToBytes(const QString &text, int maxBytes);

} // namespace cp932

// The message for a character code page 932 cannot hold (every screen and
// file writer that refuses such a character uses it).
QString unencodableCharMessage(const QString &character);
