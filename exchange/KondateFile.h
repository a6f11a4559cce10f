#pragma once
// The menu file ("*.KDT"): planned meals with their dishes and ingredient
// lines, carried from one installation to another.
//
// The file is binary, little-endian, and has no header, count or trailer:
// meal records follow one another from the first byte to the last.
//   16-bit / 32-bit number: signed, two's complement.
//   Text: a 16-bit byte count, then that many bytes of code page 932, no
//         terminator ("" is 00 00).
//   List: 16-bit dimension count; 0 for an empty list and nothing follows;
//         else 1, a 32-bit element count, a 32-bit lower bound (0) and the
//         elements one after another.
// Members follow in the order of the structs below, without padding.
//
// Both directions are pure: records in, bytes out, and bytes in, records
// out; RecordReader reads them from a device one at a time. Nothing here
// touches the database.

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kondatefile {

// One ingredient line (a 献立内訳 row). 16 bytes plus its two texts.
struct KondateUtiwakeRec {
    qint32 KondateID = 0;   // 献立ID, the dish's key
    qint16 Gyo = 0;         // 行
    qint16 Ko = 0;          // 項
    qint32 SyokuhinID = 0;  // 食品ID, the user's food code
    QString SyokuhinMei;    // 食品名 (carried, not used by the reader)
    QString Suryo;          // 数量 as stored ("50", "1/2", "")
    bool operator==(const KondateUtiwakeRec &) const = default;
};

// One dish (a 給食内訳 row). 24 bytes plus its five texts and its line list.
struct KyusyokuUtiwakeRec {
    qint32 KondateID = 0;    // 献立ID
    qint32 KyusyokuID = 0;   // 給食ID, the meal's ID
    QString KondateMei;      // 献立名
    QString KondateYomi;     // 献立よみ
    qint16 Syokusu = 0;      // 食数
    QString Setumei;         // 料理の説明
    QString Chouri;          // 調理方法
    QString Bikou;           // 備考
    qint16 Junban = 0;       // 順番
    qint16 KondateInsatu = 0;  // 献立印刷: -1 True, 0 False or Null
    QList<KondateUtiwakeRec> Utiwake;
    bool operator==(const KyusyokuUtiwakeRec &) const = default;
};

// One planned meal (a 給食 row). 16 bytes plus its three texts and its dish list.
struct KyusyokuRec {
    qint32 ID = 0;         // 給食.ID
    QString Tukihi;        // 月日 "yyyy/mm/dd", "" without a date
    QString BumonMei;      // 部門名 (carried, not used by the reader)
    qint16 SyuID = 0;      // 種ID
    qint16 SyokuID = 0;    // 食ID
    qint16 Sousu = 0;      // 総数, 0 when Null (carried, not used)
    QString Ku;            // 区, always "予定"
    QList<KyusyokuUtiwakeRec> Utiwake;
    bool operator==(const KyusyokuRec &) const = default;
};

// The largest text (in bytes) and list (in elements) a file may hold.
inline constexpr int kMaxTextBytes = 32767;
inline constexpr int kMaxListElements = 32767;

// Why records cannot be written: the positions of the meal, dish and line
// (-1 where it is not about one), the member's name as the user knows it
// ("献立名") and what is wrong with it.
struct WriteError {
    int meal = -1;
    int dish = -1;
    int line = -1;
    QString member;
    QString problem;
};

// The bytes of the records, or nothing (and *error) when a text is too long
// or holds a character code page 932 cannot hold, or a list is too long.
std::optional<QByteArray> write(const QList<KyusyokuRec> &meals, WriteError *error = nullptr);
// The bytes of one record appended to *out; false, *out as it was and
// *error (meal -1: the caller knows which) when the record cannot be
// written.
bool writeRecord(const KyusyokuRec &meal, QByteArray *out, WriteError *error = nullptr);

// Why a file cannot be read: the meal record (counted from 1) in which the
// fault lies, its byte offset in the file and what is wrong.
struct ReadError {
    int record = 0;
    qint64 offset = 0;
    QString problem;
    // "<n>件目の献立（<offset>バイト目）: <problem>"
    QString text() const;
};

// Reads a file one meal record at a time, with the checks of parse(): only
// the record in hand is in memory, so a facility's year reads in the memory
// of one meal. Bytes after the last whole record are a fault.
class RecordReader {
public:
    // device: open for reading; its size() is the file's size.
    explicit RecordReader(QIODevice *device);
    ~RecordReader();
    RecordReader(const RecordReader &) = delete;
    RecordReader &operator=(const RecordReader &) = delete;

    // The next record as stored: true and *meal filled; false at the end of
    // the file or at a fault (failed()).
    bool next(KyusyokuRec *meal);
    bool failed() const;
    // The fault is the device's (a read failed), not the bytes'.
    bool unreadable() const;
    const ReadError &error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The reading rules on one record: false for a meal whose ID is 0 or less
// (dropped with all it holds); otherwise the dishes whose 献立ID is 0 or
// less are dropped with their lines, and so are the lines whose 献立ID is 0
// or less.
bool applyReadingRules(KyusyokuRec *meal);

// Parses the whole file before anything is used; every record as stored.
// A bad file gives nothing and *error: a list dimension other than 0 or 1,
// a count larger than the remaining bytes can hold, a text past the end or
// not valid code page 932, or bytes after the last whole record.
std::optional<QList<KyusyokuRec>> parse(const QByteArray &bytes, ReadError *error = nullptr);

// parse() and then applyReadingRules() on every record.
std::optional<QList<KyusyokuRec>> read(const QByteArray &bytes, ReadError *error = nullptr);

} // namespace kondatefile
