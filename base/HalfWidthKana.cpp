#include "base/HalfWidthKana.h"

#include <QHash>

namespace {
// Full-width katakana (and marks) to their half-width spelling.
const QHash<QChar, QString> &table()
{
    static const QHash<QChar, QString> t = [] {
        QHash<QChar, QString> m;
        // Plain kana, in the order of the half-width block.
        const QString full = QStringLiteral("ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
                                            "ハヒフヘホマミムメモヤユヨラリルレロワン");
        const QString half = QStringLiteral("ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉ"
                                            "ﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝ");
        for (qsizetype i = 0; i < full.size(); ++i)
            m.insert(full.at(i), QString(half.at(i)));
        // Voiced: the plain kana and ﾞ.
        const QString voiced = QStringLiteral("ガギグゲゴザジズゼゾダヂヅデドバビブベボ");
        const QString voicedBase = QStringLiteral("ｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ");
        for (qsizetype i = 0; i < voiced.size(); ++i)
            m.insert(voiced.at(i), QString(voicedBase.at(i)) + QChar(0xFF9E));
        const QString semi = QStringLiteral("パピプペポ");
        const QString semiBase = QStringLiteral("ﾊﾋﾌﾍﾎ");
        for (qsizetype i = 0; i < semi.size(); ++i)
            m.insert(semi.at(i), QString(semiBase.at(i)) + QChar(0xFF9F));
        m.insert(QChar(0x30F4), QStringLiteral("ｳﾞ")); // ヴ
        m.insert(QChar(0x30F7), QStringLiteral("ﾜﾞ")); // ヷ
        m.insert(QChar(0x30FA), QStringLiteral("ｦﾞ")); // ヺ
        // Marks and punctuation of the half-width block.
        m.insert(QChar(0x309B), QStringLiteral("ﾞ")); // ゛
        m.insert(QChar(0x309C), QStringLiteral("ﾟ")); // ゜
        m.insert(QChar(0x3099), QStringLiteral("ﾞ")); // combining voiced mark
        m.insert(QChar(0x309A), QStringLiteral("ﾟ")); // combining semi-voiced mark
        m.insert(QChar(0x3001), QStringLiteral("､"));
        m.insert(QChar(0x3002), QStringLiteral("｡"));
        m.insert(QChar(0x300C), QStringLiteral("｢"));
        m.insert(QChar(0x300D), QStringLiteral("｣"));
        m.insert(QChar(0x30FB), QStringLiteral("･"));
        return m;
    }();
    return t;
}
} // namespace

QString toHalfWidthKatakana(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        // Hiragana ぁ..ゖ and the iteration marks ゝゞ sit 0x60 below their
        // katakana.
        if ((c.unicode() >= 0x3041 && c.unicode() <= 0x3096) || c.unicode() == 0x309D || c.unicode() == 0x309E)
            c = QChar(c.unicode() + 0x60);
        const auto it = table().constFind(c);
        if (it != table().constEnd())
            out += *it;
        else
            out += c;
    }
    return out;
}
