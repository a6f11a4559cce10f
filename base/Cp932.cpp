/*
 * Converts between QString and code page 932 bytes through iconv, with one thread-local converter
 * per direction opened on first use. encode goes from QString to UTF-8 to CP932 and decode goes
 * back the other way. Input iconv rejects gives nullopt instead of being replaced. byteCount,
 * canEncode, firstUnencodable and truncateToBytes all build on encode, and the last two test one
 * character at a time, taking a surrogate pair as one character.
 */
#include "base/Cp932.h"

#include <iconv.h>

#include <cerrno>

namespace {

// One converter per direction and thread, opened on first use.
class Converter {
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        // iconv_open gives (iconv_t)-1 on failure, and such a converter is never closed and never
        // converts.
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    std::optional<QByteArray> convert(const QByteArray &in)
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return std::nullopt;
        // The converter is reused across calls, so shift state left by an earlier failed call is
        // cleared first.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // reset state
        QByteArray out;
        // Starts at four output bytes per input byte plus 16. On E2BIG the buffer doubles, keeping
        // what was already written.
        out.resize(in.size() * 4 + 16);
        char *inPtr = const_cast<char *>(in.constData());
        size_t inLeft = size_t(in.size());
        char *outPtr = out.data();
        size_t outLeft = size_t(out.size());
        while (inLeft > 0) {
            if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
                if (errno == E2BIG) {
                    const qsizetype used = outPtr - out.data();
                    out.resize(out.size() * 2);
                    outPtr = out.data() + used;
                    outLeft = size_t(out.size() - used);
                    continue;
                }
                return std::nullopt; // EILSEQ or EINVAL: not convertible
            }
        }
        out.resize(outPtr - out.data());
        return out;
    }

private:
    iconv_t m_cd;
};

Converter &toCp932()
{
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

Converter &fromCp932()
{
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

} // namespace

namespace cp932 {

std::optional<QByteArray> encode(const QString &text)
{
    if (text.isEmpty())
        return QByteArray();
    return toCp932().convert(text.toUtf8());
}

std::optional<QString> decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    auto utf8 = fromCp932().convert(bytes);
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(*utf8);
}

int byteCount(const QString &text)
{
    auto bytes = encode(text);
    // Gives -1 when any character cannot be encoded.
    return bytes ? int(bytes->size()) : -1;
}

bool canEncode(const QString &text)
{
    return encode(text).has_value();
}

QString firstUnencodable(const QString &text)
{
    for (int i = 0; i < text.size();) {
        // A high surrogate at the very end of the text has no partner and is taken alone.
        const int len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, len);
        if (!canEncode(ch))
            return ch;
        i += len;
    }
    return {};
}

QString truncateToBytes(const QString &text, int maxBytes)
{
    int used = 0;
    int i = 0;
    while (i < text.size()) {
        const int len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const int n = byteCount(text.mid(i, len));
        // Stops at the first character that cannot be encoded or that would pass maxBytes. With
        // "aあb" and a limit of 2, "a" uses 1 byte and あ would make 3, so the result is "a".
        if (n < 0 || used + n > maxBytes)
            break;
        used += n;
        i += len;
    }
    return text.left(i);
}

} // namespace cp932

QString unencodableCharMessage(const QString &character)
{
    return QStringLiteral("「%1」は使用できない文字です。別の文字で入力して下さい。").arg(character);
}
