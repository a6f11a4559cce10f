#include "exchange/KondateFile.h"

#include "platform/Cp932.h"
#include "platform/WinLib.h"

#include <QtEndian>

namespace kondatefile {

namespace {

// ---------------------------------------------------------------------------
// Writing

class Writer {
public:
    QByteArray out;
    WriteError err;
    int meal = -1, dish = -1, line = -1;

    void i16(qint16 v)
    {
        char b[2];
        qToLittleEndian<qint16>(v, b);
        out.append(b, 2);
    }
    void i32(qint32 v)
    {
        char b[4];
        qToLittleEndian<qint32>(v, b);
        out.append(b, 4);
    }
    bool fail(const QString &member, const QString &problem)
    {
        err = {meal, dish, line, member, problem};
        return false;
    }
    bool text(const QString &value, const QString &member)
    {
        const auto bytes = cp932::encode(value);
        if (!bytes)
            return fail(member, unencodableCharMessage(cp932::firstUnencodable(value)));
        if (bytes->size() > kMaxTextBytes)
            return fail(member, QStringLiteral("%1バイトあり、ファイルに書ける%2バイトを超えています。")
                                    .arg(bytes->size()).arg(kMaxTextBytes));
        i16(qint16(bytes->size()));
        out.append(*bytes);
        return true;
    }
    // The list header; false when it holds too many elements.
    bool listHeader(qsizetype count, const QString &member)
    {
        if (count > kMaxListElements)
            return fail(member, QStringLiteral("%1件あり、ファイルに書ける%2件を超えています。")
                                    .arg(count).arg(kMaxListElements));
        if (count == 0) {
            i16(0);
            return true;
        }
        i16(1);
        i32(qint32(count));
        i32(0);
        return true;
    }

    bool lineRec(const KondateUtiwakeRec &l)
    {
        i32(l.KondateID);
        i16(l.Gyo);
        i16(l.Ko);
        i32(l.SyokuhinID);
        return text(l.SyokuhinMei, QStringLiteral("食品名")) && text(l.Suryo, QStringLiteral("数量"));
    }
    bool dishRec(const KyusyokuUtiwakeRec &d)
    {
        i32(d.KondateID);
        i32(d.KyusyokuID);
        if (!text(d.KondateMei, QStringLiteral("献立名")) || !text(d.KondateYomi, QStringLiteral("献立よみ")))
            return false;
        i16(d.Syokusu);
        if (!text(d.Setumei, QStringLiteral("料理の説明")) || !text(d.Chouri, QStringLiteral("調理方法"))
            || !text(d.Bikou, QStringLiteral("備考")))
            return false;
        i16(d.Junban);
        i16(d.KondateInsatu);
        if (!listHeader(d.Utiwake.size(), QStringLiteral("材料の行")))
            return false;
        for (line = 0; line < d.Utiwake.size(); ++line)
            if (!lineRec(d.Utiwake[line]))
                return false;
        line = -1;
        return true;
    }
    bool mealRec(const KyusyokuRec &m)
    {
        i32(m.ID);
        if (!text(m.Tukihi, QStringLiteral("月日")) || !text(m.BumonMei, QStringLiteral("部門名")))
            return false;
        i16(m.SyuID);
        i16(m.SyokuID);
        i16(m.Sousu);
        if (!text(m.Ku, QStringLiteral("区")))
            return false;
        if (!listHeader(m.Utiwake.size(), QStringLiteral("献立")))
            return false;
        for (dish = 0; dish < m.Utiwake.size(); ++dish)
            if (!dishRec(m.Utiwake[dish]))
                return false;
        dish = -1;
        return true;
    }
};

// ---------------------------------------------------------------------------
// Reading

// Smallest sizes of the list elements: a line with two empty texts, a dish
// with five empty texts and an empty line list.
constexpr qint64 kMinLineBytes = 16;
constexpr qint64 kMinDishBytes = 24 + 2;

struct Failure {
    qint64 offset;
    QString problem;
};

class Reader {
public:
    explicit Reader(const QByteArray &b) : bytes(b) {}
    const QByteArray &bytes;
    qint64 pos = 0;

    qint64 remaining() const { return bytes.size() - pos; }

    void need(qint64 n, const char *what)
    {
        if (remaining() < n)
            throw Failure{pos, QStringLiteral("%1の途中でファイルが終わっています。").arg(QString::fromUtf8(what))};
    }
    qint16 i16(const char *what)
    {
        need(2, what);
        const qint16 v = qFromLittleEndian<qint16>(bytes.constData() + pos);
        pos += 2;
        return v;
    }
    qint32 i32(const char *what)
    {
        need(4, what);
        const qint32 v = qFromLittleEndian<qint32>(bytes.constData() + pos);
        pos += 4;
        return v;
    }
    QString text(const char *what)
    {
        const qint64 at = pos;
        const qint16 n = i16(what);
        if (n < 0)
            throw Failure{at, QStringLiteral("%1の長さ(%2)が正しくありません。").arg(QString::fromUtf8(what)).arg(n)};
        need(n, what);
        const auto value = cp932::decode(bytes.mid(pos, n));
        if (!value)
            throw Failure{pos, QStringLiteral("%1がシフトJISの文字として読めません。").arg(QString::fromUtf8(what))};
        pos += n;
        return *value;
    }
    // The element count of a list, checked against what the remaining bytes
    // can hold.
    qint32 listCount(const char *what, qint64 minElement)
    {
        const qint64 at = pos;
        const qint16 dims = i16(what);
        if (dims == 0)
            return 0;
        if (dims != 1)
            throw Failure{at, QStringLiteral("%1の次元数(%2)が正しくありません。").arg(QString::fromUtf8(what)).arg(dims)};
        const qint64 countAt = pos;
        const qint32 count = i32(what);
        i32(what);  // lower bound: the reader does not need it
        if (count < 0 || count > remaining() / minElement)
            throw Failure{countAt, QStringLiteral("%1の件数(%2)がファイルの残りに収まりません。")
                                       .arg(QString::fromUtf8(what)).arg(count)};
        return count;
    }

    KondateUtiwakeRec lineRec()
    {
        KondateUtiwakeRec l;
        l.KondateID = i32("材料の行");
        l.Gyo = i16("材料の行");
        l.Ko = i16("材料の行");
        l.SyokuhinID = i32("材料の行");
        l.SyokuhinMei = text("食品名");
        l.Suryo = text("数量");
        return l;
    }
    KyusyokuUtiwakeRec dishRec()
    {
        KyusyokuUtiwakeRec d;
        d.KondateID = i32("献立");
        d.KyusyokuID = i32("献立");
        d.KondateMei = text("献立名");
        d.KondateYomi = text("献立よみ");
        d.Syokusu = i16("献立");
        d.Setumei = text("料理の説明");
        d.Chouri = text("調理方法");
        d.Bikou = text("備考");
        d.Junban = i16("献立");
        d.KondateInsatu = i16("献立");
        const qint32 n = listCount("材料の行の一覧", kMinLineBytes);
        d.Utiwake.reserve(n);
        for (qint32 i = 0; i < n; ++i)
            d.Utiwake << lineRec();
        return d;
    }
    KyusyokuRec mealRec()
    {
        KyusyokuRec m;
        m.ID = i32("献立の日");
        m.Tukihi = text("月日");
        m.BumonMei = text("部門名");
        m.SyuID = i16("献立の日");
        m.SyokuID = i16("献立の日");
        m.Sousu = i16("献立の日");
        m.Ku = text("区");
        const qint32 n = listCount("献立の一覧", kMinDishBytes);
        m.Utiwake.reserve(n);
        for (qint32 i = 0; i < n; ++i)
            m.Utiwake << dishRec();
        return m;
    }
};

} // namespace

std::optional<QByteArray> write(const QList<KyusyokuRec> &meals, WriteError *error)
{
    Writer w;
    for (w.meal = 0; w.meal < meals.size(); ++w.meal) {
        if (!w.mealRec(meals[w.meal])) {
            if (error)
                *error = w.err;
            return std::nullopt;
        }
    }
    return w.out;
}

QString ReadError::text() const
{
    return QStringLiteral("%1件目の献立（%2バイト目）: %3").arg(record).arg(offset).arg(problem);
}

std::optional<QList<KyusyokuRec>> parse(const QByteArray &bytes, ReadError *error)
{
    Reader r(bytes);
    QList<KyusyokuRec> meals;
    while (r.remaining() > 0) {
        try {
            meals << r.mealRec();
        } catch (const Failure &f) {
            if (error)
                *error = {int(meals.size()) + 1, f.offset, f.problem};
            return std::nullopt;
        }
    }
    return meals;
}

std::optional<QList<KyusyokuRec>> read(const QByteArray &bytes, ReadError *error)
{
    auto meals = parse(bytes, error);
    if (!meals)
        return meals;
    QList<KyusyokuRec> kept;
    for (KyusyokuRec &m : *meals) {
        if (m.ID <= 0)
            continue;
        QList<KyusyokuUtiwakeRec> dishes;
        for (KyusyokuUtiwakeRec &d : m.Utiwake) {
            if (d.KondateID <= 0)
                continue;
            QList<KondateUtiwakeRec> lines;
            for (const KondateUtiwakeRec &l : d.Utiwake)
                if (l.KondateID > 0)
                    lines << l;
            d.Utiwake = lines;
            dishes << d;
        }
        m.Utiwake = dishes;
        kept << m;
    }
    return kept;
}

} // namespace kondatefile
