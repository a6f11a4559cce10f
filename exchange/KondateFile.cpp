/*
 * Turns menu file records into bytes and reads them back. Writer appends each member little-endian
 * to a caller's array, tracking which dish and line it is in so that a failure (a text outside
 * code page 932 or too long, a list too long) can say where it happened. Reader pulls the device
 * through a sliding window and throws a Failure carrying the byte offset on short or malformed
 * data. RecordReader::next catches that Failure, keeps the fault and stops reading for good. parse
 * gathers every record through a RecordReader over a QBuffer, and read then applies
 * applyReadingRules to each record.
 */
#include "exchange/KondateFile.h"

#include "base/Cp932.h"

#include <QBuffer>
#include <QtEndian>

namespace kondatefile {

namespace {

// ---------------------------------------------------------------------------
// Writing

class Writer {
public:
    // Writer only appends to out, so writeRecord can cut out back to its earlier size when a
    // record fails halfway.
    explicit Writer(QByteArray &o) : out(o) {}
    QByteArray &out;
    WriteError err;
    // These are the indices of the dish and line being written, or -1 outside one; fail() copies
    // them into err and leaves meal at -1.
    int dish = -1, line = -1;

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
        err = {-1, dish, line, member, problem};
        return false;
    }
    // Encoding comes first so that the limit is checked in bytes, not characters; the check keeps
    // the length within qint16, so the cast below cannot go negative.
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
        // An empty list is just 00 00; three elements give 01 00, 03 00 00 00, 00 00 00 00 and
        // then the elements.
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

    // The order of members must match Reader::lineRec exactly, since the file carries no names or
    // tags.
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
        // line doubles as the loop index so that a failing lineRec reports it; it is reset
        // afterwards so that later errors in the dish are not tied to a line.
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
        // dish is used the same way as line in dishRec, so an error reports the dish position
        // within the meal.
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
// The fixed part is 4+4+2+2+2 = 14 bytes, plus 2 for each of the five text lengths gives 24, plus
// 2 for an empty line list.
constexpr qint64 kMinDishBytes = 24 + 2;
// How much of the file is read at a time.
constexpr qint64 kChunkBytes = 1 << 20;

// A Failure is thrown only inside Reader and caught only in RecordReader::next, which turns it
// into a ReadError.
struct Failure {
    qint64 offset;
    QString problem;
    bool unreadable = false;  // the device failed, not the bytes
};

// The bytes of the device, a window at a time: pos is the offset in the
// file, remaining() what the file holds after it.
class Reader {
public:
    explicit Reader(QIODevice *d) : device(d), total(d->size()) {}
    QIODevice *device;
    qint64 total;
    QByteArray window;    // the file's bytes from windowStart on
    qint64 windowStart = 0;
    qint64 pos = 0;

    qint64 remaining() const { return total - pos; }

    // Makes n bytes from pos on available in the window; false at the end
    // of the file.
    bool fill(qint64 n)
    {
        // have is how many bytes are already buffered from pos on.
        qint64 have = windowStart + window.size() - pos;
        if (have >= n)
            return true;
        // Bytes before pos are dropped, so the window holds about one chunk plus the largest
        // single request, not the whole file.
        window.remove(0, pos - windowStart);
        windowStart = pos;
        while (have < n) {
            // At least one chunk is read at a time; a request bigger than a chunk reads exactly
            // what is still missing.
            const qint64 want = std::max(n - have, kChunkBytes);
            const qsizetype old = window.size();
            window.resize(old + want);
            const qint64 got = device->read(window.data() + old, want);
            // On a device error the window is trimmed back to its valid bytes, and the Failure is
            // marked unreadable so callers can tell an I/O fault from bad bytes.
            if (got < 0) {
                window.resize(old);
                throw Failure{pos, device->errorString(), true};
            }
            window.resize(old + got);
            // A read of 0 bytes is the end of the device; at() turns this into the message that
            // the file ends partway through the member.
            if (got == 0)
                return false;
            have += got;
        }
        return true;
    }
    const char *at(qint64 n, const char *what)
    {
        if (!fill(n))
            throw Failure{pos, QStringLiteral("%1の途中でファイルが終わっています。").arg(QString::fromUtf8(what))};
        // The pointer stays valid only until the next fill, which may move or trim the window, so
        // each caller uses it at once.
        const char *p = window.constData() + (pos - windowStart);
        pos += n;
        return p;
    }
    qint16 i16(const char *what) { return qFromLittleEndian<qint16>(at(2, what)); }
    qint32 i32(const char *what) { return qFromLittleEndian<qint32>(at(4, what)); }
    QString text(const char *what)
    {
        const qint64 start = pos;
        const qint16 n = i16(what);
        // A length field of 0x8000 or more reads as negative and is refused at the offset of the
        // length itself.
        if (n < 0)
            throw Failure{start, QStringLiteral("%1の長さ(%2)が正しくありません。").arg(QString::fromUtf8(what)).arg(n)};
        const qint64 bytesAt = pos;
        const char *p = at(n, what);
        // fromRawData wraps the window bytes without copying, which works only because decoding
        // finishes before any further read.
        const auto value = cp932::decode(QByteArray::fromRawData(p, n));
        if (!value)
            throw Failure{bytesAt, QStringLiteral("%1がシフトJISの文字として読めません。").arg(QString::fromUtf8(what))};
        return *value;
    }
    // The element count of a list, checked against what the remaining bytes
    // can hold.
    qint32 listCount(const char *what, qint64 minElement)
    {
        const qint64 start = pos;
        const qint16 dims = i16(what);
        if (dims == 0)
            return 0;
        if (dims != 1)
            throw Failure{start, QStringLiteral("%1の次元数(%2)が正しくありません。").arg(QString::fromUtf8(what)).arg(dims)};
        const qint64 countAt = pos;
        const qint32 count = i32(what);
        i32(what);  // lower bound: the reader does not need it
        // The count is bounded by the bytes left: with 100 bytes remaining and 16-byte lines, at
        // most 6 lines are accepted, so reserve() never receives a huge count from a damaged file.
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
        // Dishes are bounded with their own smallest size, 26 bytes, for the same reason as lines.
        const qint32 n = listCount("献立の一覧", kMinDishBytes);
        m.Utiwake.reserve(n);
        for (qint32 i = 0; i < n; ++i)
            m.Utiwake << dishRec();
        return m;
    }
};

} // namespace

bool writeRecord(const KyusyokuRec &meal, QByteArray *out, WriteError *error)
{
    // Remember the size so that a record that fails halfway leaves out exactly as it was.
    const qsizetype before = out->size();
    Writer w(*out);
    if (w.mealRec(meal))
        return true;
    out->truncate(before);
    if (error)
        *error = w.err;
    return false;
}

std::optional<QByteArray> write(const QList<KyusyokuRec> &meals, WriteError *error)
{
    QByteArray out;
    for (qsizetype i = 0; i < meals.size(); ++i) {
        if (!writeRecord(meals[i], &out, error)) {
            // writeRecord leaves meal at -1; only here is the meal's position known.
            if (error)
                error->meal = int(i);
            return std::nullopt;
        }
    }
    return out;
}

QString ReadError::text() const
{
    // The offset is the byte where the fault was found, counted from the start of the device.
    return QStringLiteral("%1件目の献立（%2バイト目）: %3").arg(record).arg(offset).arg(problem);
}

struct RecordReader::Impl {
    explicit Impl(QIODevice *device) : reader(device) {}
    Reader reader;
    ReadError error;
    bool failed = false;
    bool unreadable = false;
    int records = 0;
};

RecordReader::RecordReader(QIODevice *device) : d(std::make_unique<Impl>(device)) {}

RecordReader::~RecordReader() = default;

bool RecordReader::next(KyusyokuRec *meal)
{
    // After a fault, next keeps returning false. remaining() of 0 is the normal end, so an empty
    // file gives no records and no fault.
    if (d->failed || d->reader.remaining() <= 0)
        return false;
    try {
        *meal = d->reader.mealRec();
    } catch (const Failure &f) {
        d->failed = true;
        d->unreadable = f.unreadable;
        // records + 1 is the record being read when the fault occurred, counted from 1 as
        // ReadError expects.
        d->error = {d->records + 1, f.offset, f.problem};
        return false;
    }
    ++d->records;
    return true;
}

bool RecordReader::failed() const
{
    return d->failed;
}

bool RecordReader::unreadable() const
{
    return d->unreadable;
}

const ReadError &RecordReader::error() const
{
    return d->error;
}

bool applyReadingRules(KyusyokuRec *meal)
{
    if (meal->ID <= 0)
        return false;
    // Dishes are dropped first, so the lines of a dropped dish go with it and are never looked at.
    meal->Utiwake.removeIf([](const KyusyokuUtiwakeRec &dish) { return dish.KondateID <= 0; });
    for (KyusyokuUtiwakeRec &dish : meal->Utiwake)
        dish.Utiwake.removeIf([](const KondateUtiwakeRec &line) { return line.KondateID <= 0; });
    return true;
}

std::optional<QList<KyusyokuRec>> parse(const QByteArray &bytes, ReadError *error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // QBuffer reads the array in place; its size() is the array's size, which Reader takes as the
    // file's total.
    buffer.open(QIODevice::ReadOnly);
    RecordReader reader(&buffer);
    QList<KyusyokuRec> meals;
    KyusyokuRec meal;
    // The same meal variable is reused; each successful next assigns a whole new record to it.
    while (reader.next(&meal))
        meals << meal;
    if (reader.failed()) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    return meals;
}

std::optional<QList<KyusyokuRec>> read(const QByteArray &bytes, ReadError *error)
{
    // read goes through parse, so one bad record gives nothing at all, even if earlier records
    // were sound.
    auto meals = parse(bytes, error);
    if (!meals)
        return meals;
    QList<KyusyokuRec> kept;
    for (KyusyokuRec &meal : *meals)
        if (applyReadingRules(&meal))
            kept << meal;
    return kept;
}

} // namespace kondatefile
