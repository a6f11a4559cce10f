// The menu file: its bytes, the reader on bad files, the collection of
// planned meals and the export screen's file handling.

#include "support/TestSupport.h"

#include "base/SaveFile.h"
#include "db/SchemaFunctions.h"
#include "exchange/FormKondateOut.h"
#include "exchange/KondateExport.h"
#include "exchange/KondateFile.h"
#include "exchange/KondateImport.h"
#include "exchange/WholeFile.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QtEndian>

#include <cerrno>

using namespace kondatefile;

namespace {

// Checks the menu file of planned meals from end to end: the writer's exact bytes and sizes, the
// reader's rules and its refusals of damaged files, and the collection and encoding of a
// department's planned meals from the database. It also checks the export screen, and the
// whole-file writer that replaces an old file only on a full commit. Records are built with small
// helpers (meal, dish, line50), written with write, and read back with parse or read, so each test
// compares records member by member. Database tests start from planFixture in a fresh
// TestDatabase. Screen tests script every message box and file dialog with MessageScript or
// FileDialogScript, which must exist before the call that shows them.
QByteArray hex(const char *text)
{
    // Spaces are removed first so expected bytes can be written in readable groups; fromHex then
    // reads the digit pairs.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// One ingredient line shared by many tests: dish 12, 行 1, 項 1, food 1001, quantity "50". Its
// KondateID is positive, so read keeps it.
KondateUtiwakeRec line50()
{
    KondateUtiwakeRec l;
    l.KondateID = 12;
    l.Gyo = 1;
    l.Ko = 1;
    l.SyokuhinID = 1001;
    l.Suryo = QStringLiteral("50");
    return l;
}

// Only the name among the dish's texts is set, so every other text adds just its empty-text bytes
// to the size sums below.
KyusyokuUtiwakeRec dish(qint32 id, qint32 meal, const QString &name, QList<KondateUtiwakeRec> lines = {})
{
    KyusyokuUtiwakeRec d;
    d.KondateID = id;
    d.KyusyokuID = meal;
    d.KondateMei = name;
    d.Junban = 1;
    d.Utiwake = lines;
    return d;
}

// The date, department name and 区 are non-empty, which is why sizesAndSpecialMembers counts 本館 and
// 予定 as texts after clearing the date.
KyusyokuRec meal(qint32 id, QList<KyusyokuUtiwakeRec> dishes)
{
    KyusyokuRec m;
    m.ID = id;
    m.Tukihi = QStringLiteral("2026/04/01");
    m.BumonMei = QStringLiteral("本館");
    m.SyuID = 1;
    m.SyokuID = 2;
    m.Ku = QStringLiteral("予定");
    m.Utiwake = dishes;
    return m;
}

// Returns a marker rather than an empty array when the file can't be opened, so a vanished file
// fails a comparison instead of looking like empty contents.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// QVERIFY returns only from this helper, so a failed open is recorded but the calling test carries
// on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Two departments; department 1 has two planned meals of diet kind 1 (one
// with two dishes, one without a dish), a meal of another diet kind, and a
// served meal.
void planFixture()
{
    runFixture("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')");
    runFixture("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食'), (1, 2, '粥食'), (2, 1, '常食')");
    runFixture("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食'), (3, '夕食')");
    runFixture("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (1001, 'こめ', 1), (1002, 'だいこん', 2)");
    // Meal 10 (4/2, lunch) and meal 11 (4/1, breakfast): 11 comes first by date.
    runFixture("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
               "(10, '2026-04-02', 1, 1, 2, 30, '予定'), (11, '2026-04-01', 1, 1, 1, NULL, '予定'),"
               "(12, '2026-04-03', 1, 1, 3, 5, '予定'), (13, '2026-04-01', 1, 2, 1, 5, '予定'),"
               "(14, '2026-04-01', 1, 1, 1, 5, '実施'), (15, '2026-04-01', 2, 1, 1, 5, '予定')");
    // Meal 10: dish 21 (順番 2, lines 2 and 1 of which food 9999 is missing)
    // and dish 20 (順番 1, no line, 献立印刷 True). Meal 11: dish 22 with Nulls.
    runFixture("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 料理の説明, 調理方法, 備考, 順番, 献立印刷) VALUES "
               "(21, 10, 'ご飯', 'ｺﾞﾊﾝ', 30, '炊く', '釜\\表', 'メモ', 2, 0),"
               "(20, 10, '漬物', NULL, NULL, NULL, NULL, NULL, 1, 1),"
               "(22, 11, '味噌汁', 'ﾐｿｼﾙ', 5, NULL, NULL, NULL, 1, NULL),"
               "(23, 13, '粥', NULL, 5, NULL, NULL, NULL, 1, 0),"
               "(24, 14, '実施の皿', NULL, 5, NULL, NULL, NULL, 1, 0),"
               "(25, 15, '別館の皿', NULL, 5, NULL, NULL, NULL, 1, 0)");
    // Dish 21's lines go in out of 行 order, and one of them names food 9999, which 食品 lacks.
    // collectionDecodesMemberByMember expects them sorted by 行 with that line dropped. Dish 22's
    // line has a Null 数量, which is expected back as an empty text.
    runFixture("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
               "(21, 2, 1, 1002, '1/2'), (21, 1, 1, 1001, '80'), (21, 3, 1, 9999, '5'),"
               "(22, 1, 1, 1002, NULL), (23, 1, 1, 1001, '30')");
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows that its namesake runs
// once each.
class TestKondateFile : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the records, the bytes expected in their encoding and where to find them. A
    // non-negative from is an offset into the output. A negative one means the expected bytes are
    // the output's tail, and only its sign is used.
    void bytesOfTheFormat_data()
    {
        QTest::addColumn<QList<KyusyokuRec>>("meals");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("from");

        KyusyokuRec ku;  // a meal whose only non-zero member is 区
        ku.Ku = QStringLiteral("予定");
        ku.Utiwake << dish(1, 0, {});
        // 区 sits after ID(4), two empty texts(4) and three numbers(6).
        QTest::newRow("予定") << QList<KyusyokuRec>{ku} << hex("04 00 97 5C 92 E8") << 14;

        // The last 28 bytes are the 10-byte header of a non-empty line list followed by its single
        // 18-byte line.
        KyusyokuUtiwakeRec withLine = dish(12, 1, {}, {line50()});
        // The dish's line list begins after 24 bytes of members.
        QTest::newRow("18-byte line")
            << QList<KyusyokuRec>{meal(1, {withLine})}
            << hex("01 00 01 00 00 00 00 00 00 00 0C 00 00 00 01 00 01 00 E9 03 00 00 00 00 02 00 35 30") << -28;

        // With every text empty, a meal's fixed part is 16 bytes (14 up to 区 plus 区's empty text),
        // so its dish list starts at offset 16.
        KyusyokuRec one;
        one.Utiwake << dish(1, 0, {});
        QTest::newRow("one-dish list") << QList<KyusyokuRec>{one} << hex("01 00 01 00 00 00 00 00 00 00 01 00 00 00")
                                       << 16;

        // A dish without lines ends with 00 00 and the next meal starts at once.
        KyusyokuRec a, b;
        a.Utiwake << dish(1, 0, {});
        b.ID = 7;
        b.Utiwake << dish(2, 7, {});
        // Meal a takes 16 fixed bytes, a 10-byte dish list header, a 24-byte dish with an empty
        // name and a 2-byte empty line list, which is 52 bytes. Reading from byte 50 therefore
        // shows the empty list and then meal b's ID.
        const int firstSize = 16 + 10 + 24 + 2;
        QTest::newRow("empty list, next record") << QList<KyusyokuRec>{a, b} << hex("00 00 07 00 00 00") << firstSize - 2;
    }

    // Bytes are compared as spaced hex, so a failure prints readable byte groups. The round trip
    // uses parse because several of these meals have ID 0, which read would drop.
    void bytesOfTheFormat()
    {
        QFETCH(QList<KyusyokuRec>, meals);
        QFETCH(QByteArray, expected);
        QFETCH(int, from);
        const auto bytes = write(meals);
        QVERIFY(bytes);
        const QByteArray part = from >= 0 ? bytes->mid(from, expected.size()) : bytes->right(expected.size());
        QCOMPARE(part.toHex(' '), expected.toHex(' '));
        // Every record reads back member by member.
        QCOMPARE(parse(*bytes).value(), meals);
    }

    // Checks the total size against the member sizes, a two-byte name, a 献立印刷 of True, an empty
    // date and an empty meal list together.
    void sizesAndSpecialMembers()
    {
        KyusyokuUtiwakeRec d = dish(3, 9, QStringLiteral("表"), {line50(), line50()});
        d.KondateInsatu = -1;
        KyusyokuRec m = meal(9, {d, dish(4, 9, {})});
        m.Tukihi.clear();
        const QByteArray bytes = write({m}).value();
        // meal 16 + texts + list 10; dish 24 + 2 ("表") + list 10 + 2 x 18; dish 24 + 2.
        const int metaTexts = 4 + 4;  // 本館, 予定
        // 16 + 8 + 10 + (24 + 2 + 10 + 36) + (24 + 2) = 132 bytes. The second dish's empty line
        // list costs 2 bytes, not the 10-byte header of a non-empty list.
        QCOMPARE(bytes.size(), 16 + metaTexts + 10 + (24 + 2 + 10 + 2 * 18) + (24 + 2));
        QCOMPARE(bytes.mid(4, 2).toHex(), QByteArray("0000"));  // no date: ""
        // 献立印刷 True is FF FF, just before the dish's line list.
        const int dishStart = 16 + metaTexts + 10;
        QCOMPARE(bytes.mid(dishStart + 24 + 2 - 2, 2).toHex(), QByteArray("ffff"));
        // read keeps everything here because every meal, dish and line ID in this record is
        // positive.
        QCOMPARE(read(bytes).value(), QList<KyusyokuRec>{m});
        // Zero records: zero bytes, which read as nothing.
        QCOMPARE(write({}).value(), QByteArray());
        QCOMPARE(read(QByteArray()).value().size(), 0);
    }

    // read drops a meal with ID 0, a dish with KondateID -1 and a line with KondateID 0, and keeps
    // the rest of the file.
    void readingRulesDropNonPositiveIds()
    {
        KondateUtiwakeRec bad = line50();
        bad.KondateID = 0;
        KyusyokuRec kept = meal(5, {dish(6, 5, QStringLiteral("残る"), {line50(), bad}), dish(-1, 5, QStringLiteral("消える"), {line50()})});
        KyusyokuRec dropped = meal(0, {dish(8, 0, QStringLiteral("消える"))});
        // The dropped meal comes first, so the kept meal is only found if the whole dropped record
        // is skipped correctly.
        const auto out = read(write({dropped, kept}).value()).value();
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0].ID, 5);
        QCOMPARE(out[0].Utiwake.size(), 1);
        QCOMPARE(out[0].Utiwake[0].KondateMei, QStringLiteral("残る"));
        QCOMPARE(out[0].Utiwake[0].Utiwake, QList<KondateUtiwakeRec>{line50()});
    }

    // Each row is a record the writer can't encode, with the member name, dish index and line
    // index the refusal must give; the line index is -1 when the fault isn't in a line.
    void writerRefuses_data()
    {
        QTest::addColumn<KyusyokuRec>("record");
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("dish");
        QTest::addColumn<int>("line");

        KyusyokuRec longText = meal(1, {dish(1, 1, QStringLiteral("x"))});
        longText.Utiwake[0].Bikou = QString(16384, QChar(0x3042));  // 32,768 bytes
        QTest::newRow("text over 32767 bytes") << longText << QStringLiteral("備考") << 0 << -1;

        KyusyokuRec emoji = meal(1, {dish(1, 1, QStringLiteral("x"), {line50()})});
        emoji.Utiwake[0].Utiwake[0].Suryo = QStringLiteral("1\U0001F600");
        QTest::newRow("character outside code page 932") << emoji << QStringLiteral("数量") << 0 << 0;

        KyusyokuRec manyLines = meal(1, {dish(1, 1, QStringLiteral("x"))});
        // 32768 lines, one more than the largest count this row's name allows.
        manyLines.Utiwake[0].Utiwake = QList<KondateUtiwakeRec>(32768, line50());
        QTest::newRow("list over 32767") << manyLines << QStringLiteral("材料の行") << 0 << -1;
    }

    void writerRefuses()
    {
        QFETCH(KyusyokuRec, record);
        QFETCH(QString, member);
        QFETCH(int, dish);
        QFETCH(int, line);
        // A good record goes first, so the refusal's zero-based meal index is 1. ::dish names the
        // helper because the fetched int dish hides it.
        KyusyokuRec ok = meal(1, {::dish(1, 1, QStringLiteral("x"))});
        WriteError e;
        QVERIFY(!write({ok, record}, &e));
        QCOMPARE(e.meal, 1);
        QCOMPARE(e.dish, dish);
        QCOMPARE(e.line, line);
        QCOMPARE(e.member, member);
    }

    // Each row is a damaged file, plus the one-based record number and the byte offset in the file
    // that the reader's error must give.
    void readerRefusesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("record");
        QTest::addColumn<qint64>("offset");

        KyusyokuUtiwakeRec d = dish(12, 1, QStringLiteral("ご飯"), {line50()});
        const QByteArray good = write({meal(1, {d})}).value();
        // Two copies, so that faults can be placed in the second record and must be reported as
        // record 2.
        const QByteArray two = good + good;

        // Keeps 7 bytes of the second record, which then ends inside its date text; the error
        // points at byte 6 of that record, not at the end of the data.
        QTest::newRow("cut inside a text") << two.left(good.size() + 7) << 2 << qint64(good.size() + 6);
        // The meal's dish list: ID, "2026/04/01", 本館, three numbers, 予定.
        const int listAt = 4 + 12 + 6 + 6 + 6;
        // A list header is a dimension at listAt and a 32-bit count at listAt + 2. Cutting at
        // listAt + 5 leaves the count unfinished, and the error names the count's start.
        QTest::newRow("cut inside a list") << good.left(listAt + 5) << 1 << qint64(listAt + 2);
        // One stray byte begins a record 2 that can't be finished; the error names record 2 at the
        // byte where it starts.
        QTest::newRow("bytes after a record") << good + QByteArray("\x01", 1) << 2 << qint64(good.size());
        QByteArray dim2 = good;
        // A dimension other than the one the writer puts there is refused at the header's first
        // byte.
        dim2[listAt] = 2;
        QTest::newRow("dimension 2") << dim2 << 1 << qint64(listAt);
        QByteArray count = good;
        // A count of 1000 dishes can't fit in the bytes that remain, and it is refused at the
        // count itself.
        qToLittleEndian<qint32>(1000, count.data() + listAt + 2);
        QTest::newRow("count past the end") << count << 1 << qint64(listAt + 2);
        QByteArray negative = good;
        qToLittleEndian<qint32>(-1, negative.data() + listAt + 2);
        QTest::newRow("negative count") << negative << 1 << qint64(listAt + 2);
        // The dish name "ご飯" (82 B2 94 D1): a lead byte followed by an ASCII letter.
        QByteArray badSjis = good;
        const int nameAt = badSjis.indexOf(QByteArray::fromHex("82b294d1"));
        QVERIFY(nameAt > 0);
        // The error offset is the start of the name's text, not the bad pair inside it.
        badSjis[nameAt + 1] = 0x20;
        QTest::newRow("bad code page 932 pair") << badSjis << 1 << qint64(nameAt);
        QByteArray leadAtEnd = good;
        // The name's text now ends in a lone lead byte with no trail byte inside the text.
        leadAtEnd[nameAt + 3] = char(0x82);
        leadAtEnd[nameAt + 2] = 'A';
        QTest::newRow("lead byte at the end of a text") << leadAtEnd << 1 << qint64(nameAt);
    }

    void readerRefusesBadFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, record);
        QFETCH(qint64, offset);
        ReadError e;
        QVERIFY(!parse(bytes, &e));
        QCOMPARE(e.record, record);
        QCOMPARE(e.offset, offset);
        // The message text gives the byte position, not only the numbers in the error.
        QVERIFY(e.text().contains(QStringLiteral("バイト目")));
    }

    // 0x5C is the trail byte of 表 and of 予: the texts read whole.
    void trailByte5CIsNotASeparator()
    {
        KyusyokuUtiwakeRec d = dish(1, 1, QStringLiteral("表\\予"));
        const auto out = read(write({meal(1, {d})}).value());
        QVERIFY(out);
        QCOMPARE(out->first().Utiwake.first().KondateMei, QStringLiteral("表\\予"));
    }

    // A file is read from its device a window at a time: records across the
    // windows' edges read whole, and a fault far into the file names its
    // record and its offset in the file.
    void readerStreamsALargeFile()
    {
        // 120 meals of about 20 KB each make a file over 2 MB, so records have to cross the edges
        // of the reader's windows.
        QList<KyusyokuRec> meals;
        for (int i = 1; i <= 120; ++i) {
            KyusyokuUtiwakeRec d = dish(i, i, QStringLiteral("皿%1").arg(i), {line50()});
            // 10000 + i characters gives every 備考 a different length, so record boundaries fall at
            // shifting positions.
            d.Bikou = QString(10000 + i, QChar(0x3042));  // about 20 KB of text
            meals << meal(i, {d});
        }
        const QByteArray bytes = write(meals).value();
        QVERIFY(bytes.size() > 2 * 1024 * 1024);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.KDT"));
        writeFile(path, bytes);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // RecordReader reads from the already opened QFile, which must stay open for the whole
            // loop.
            RecordReader reader(&file);
            QList<KyusyokuRec> back;
            KyusyokuRec m;
            while (reader.next(&m))
                back << m;
            QVERIFY(!reader.failed());
            QCOMPARE(back, meals);
        }

        // Records 1 to 119 must still read whole; only record 120 is unfinished.
        writeFile(path, bytes.left(bytes.size() - 100));  // inside the last 備考
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        RecordReader reader(&file);
        KyusyokuRec m;
        int whole = 0;
        while (reader.next(&m))
            ++whole;
        QCOMPARE(whole, 119);
        // The device reads fine, so the reader fails on the contents and does not report the file
        // as unreadable.
        QVERIFY(reader.failed() && !reader.unreadable());
        QCOMPARE(reader.error().record, 120);
        const QByteArray last = write({meals.last()}).value();
        // The offset is in the whole file: where record 120 starts (file size minus that record's
        // encoded size), plus where its 備考 filler begins, found by encoding the record on its own.
        QCOMPARE(reader.error().offset, bytes.size() - last.size() + last.indexOf(QByteArray::fromHex("82a082a0")));
        // After a failure, next() keeps returning false.
        QVERIFY(!reader.next(&m));
    }

    // Each row is a diet kind name and the file-name part it must become. Slash, backslash, colon
    // and tab become _, and so do leading dots. "../../etc" becomes "___.._etc" because the inner
    // ".." is kept.
    void fileNameCleaner_data()
    {
        QTest::addColumn<QString>("dietKind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("常食") << QStringLiteral("常食");
        QTest::newRow("slash") << QStringLiteral("A/B") << QStringLiteral("A_B");
        QTest::newRow("backslash") << QStringLiteral("..\\x") << QStringLiteral("___x");
        QTest::newRow("parent path") << QStringLiteral("../../etc") << QStringLiteral("___.._etc");
        QTest::newRow("colon and tab") << QStringLiteral("a:b\tc") << QStringLiteral("a_b_c");
        QTest::newRow("inner dots kept") << QStringLiteral("軟菜.2") << QStringLiteral("軟菜.2");
        // 表 is a kanji whose code page 932 trail byte is 0x5C, and it must come through unchanged
        // rather than be taken for a backslash.
        QTest::newRow("kanji with 5C trail") << QStringLiteral("表示") << QStringLiteral("表示");
    }

    void fileNameCleaner()
    {
        QFETCH(QString, dietKind);
        QFETCH(QString, expected);
        QCOMPARE(kondateexport::cleanFilePart(dietKind), expected);
        // The full name is the date as yyyyMMdd, an underscore, the cleaned part and .KDT.
        QCOMPARE(kondateexport::fileName(QDate(2026, 4, 1), dietKind), QStringLiteral("20260401_") + expected + QStringLiteral(".KDT"));
    }

    // The export of department 1, diet kind 1, every meal: meal 11 then 10
    // (by date); meal 12 has no dish and is left out; so are the meals of
    // the other diet kind, the served meal and the other department.
    void collectionDecodesMemberByMember()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        planFixture();
        // The filter is department, diet kind and meal of the day; a meal of 0 takes every meal.
        // Meals 10 and 11 pass, and meal 12 is left out for having no dish.
        const auto c = kondateexport::collect({1, 1, 0});
        QCOMPARE(c.outcome, kondateexport::Collection::Ok);
        QString message;
        const auto bytes = kondateexport::encode(c, &message);
        QVERIFY2(bytes, qPrintable(message));
        const QList<KyusyokuRec> meals = read(*bytes).value();
        QCOMPARE(meals.size(), 2);
        // Labels follow the records' order: date, diet kind name, meal name.
        QCOMPARE(c.labels, (QStringList{QStringLiteral("2026/04/01 常食 朝食"), QStringLiteral("2026/04/02 常食 昼食")}));

        KyusyokuRec m11;
        m11.ID = 11;
        m11.Tukihi = QStringLiteral("2026/04/01");
        m11.BumonMei = QStringLiteral("本館");
        m11.SyuID = 1;
        m11.SyokuID = 1;
        m11.Sousu = 0;  // Null
        m11.Ku = QStringLiteral("予定");
        KyusyokuUtiwakeRec d22;
        d22.KondateID = 22;
        d22.KyusyokuID = 11;
        d22.KondateMei = QStringLiteral("味噌汁");
        d22.KondateYomi = QStringLiteral("ﾐｿｼﾙ");
        d22.Syokusu = 5;
        d22.Junban = 1;
        d22.KondateInsatu = 0;  // Null
        // A line carries the food's name from 食品 beside its ID; a Null 数量 becomes an empty text.
        d22.Utiwake << KondateUtiwakeRec{22, 1, 1, 1002, QStringLiteral("だいこん"), QString()};
        m11.Utiwake << d22;
        QCOMPARE(meals[0], m11);

        KyusyokuRec m10 = m11;
        m10.ID = 10;
        m10.Tukihi = QStringLiteral("2026/04/02");
        m10.SyokuID = 2;
        m10.Sousu = 30;
        KyusyokuUtiwakeRec d20;
        d20.KondateID = 20;
        d20.KyusyokuID = 10;
        d20.KondateMei = QStringLiteral("漬物");
        d20.Junban = 1;
        // 献立印刷 True is encoded as -1, while Null and False are both 0.
        d20.KondateInsatu = -1;
        KyusyokuUtiwakeRec d21;
        d21.KondateID = 21;
        d21.KyusyokuID = 10;
        d21.KondateMei = QStringLiteral("ご飯");
        d21.KondateYomi = QStringLiteral("ｺﾞﾊﾝ");
        d21.Syokusu = 30;
        d21.Setumei = QStringLiteral("炊く");
        d21.Chouri = QStringLiteral("釜\\表");
        d21.Bikou = QStringLiteral("メモ");
        d21.Junban = 2;
        // Dish 21's lines come back sorted by 行, and the line for food 9999, missing from 食品, is
        // left out.
        d21.Utiwake << KondateUtiwakeRec{21, 1, 1, 1001, QStringLiteral("こめ"), QStringLiteral("80")}
                    << KondateUtiwakeRec{21, 2, 1, 1002, QStringLiteral("だいこん"), QStringLiteral("1/2")};
        m10.Utiwake = {d20, d21};
        QCOMPARE(meals[1], m10);

        // One meal of the day only; a diet kind of ID 0 adds no condition.
        QCOMPARE(kondateexport::collect({1, 1, 2}).records.size(), 1);
        // Meal 14 is served and meal 15 belongs to department 2, so neither counts.
        QCOMPARE(kondateexport::collect({1, 0, 1}).records.size(), 2);  // meals 11 and 13
        // Meal 12, the only dinner, has no dish.
        QCOMPARE(kondateexport::collect({1, 1, 3}).outcome, kondateexport::Collection::NoDish);
        // Department 2 has no diet kind 2 and so no meal of it.
        QCOMPARE(kondateexport::collect({2, 2, 0}).outcome, kondateexport::Collection::NoMeal);
    }

    void encodeRefusalNamesMealAndDish()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        planFixture();
        // This character is outside code page 932. collect still succeeds and encode refuses,
        // naming the meal's label, the dish and the member.
        runFixture("UPDATE 給食内訳 SET 備考 = ? WHERE 献立ID = 21", {QStringLiteral("熱い\U0001F525")});
        const auto c = kondateexport::collect({1, 1, 0});
        QString message;
        QVERIFY(!kondateexport::encode(c, &message));
        QVERIFY2(message.contains(QStringLiteral("2026/04/02 常食 昼食 「ご飯」の備考")), qPrintable(message));
        // A 16-bit member out of range is refused too.
        runFixture("UPDATE 給食 SET 食ID = 70000 WHERE ID = 11");
        runFixture("INSERT INTO 食事名 (食ID, 食事名) VALUES (70000, '夜食')");
        // A 食ID of 70000 doesn't fit 16 bits; this refusal comes from collect itself, and its
        // message names the meal.
        const auto big = kondateexport::collect({1, 1, 0});
        QCOMPARE(big.outcome, kondateexport::Collection::Refused);
        QVERIFY2(big.message.contains(QStringLiteral("夜食")), qPrintable(big.message));
    }

    // A text longer than the column the import puts it into is refused by
    // the export, naming meal, dish and line, and an old file stays; a text
    // as long as its column is exported and read back by the import.
    void textsAgainstTheImportsWidths_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("extra");  // characters beyond the column's width
        QTest::addColumn<QString>("where");  // what the refusal names; empty when exported
        const QString meal = QStringLiteral("2026/04/02 常食 昼食 ");
        // A dish name that is too long is shown cut to its first 40 characters plus an ellipsis.
        QTest::newRow("dish name one over")
            << QStringLiteral("献立名") << 1 << meal + QStringLiteral("「") + QString(40, u'汁') + QStringLiteral("…」の献立名");
        QTest::newRow("reading one over") << QStringLiteral("献立よみ") << 1 << meal + QStringLiteral("「ご飯」の献立よみ");
        // A quantity refusal names the dish, the line number and that line's food name.
        QTest::newRow("quantity one over")
            << QStringLiteral("数量") << 1 << meal + QStringLiteral("「ご飯」 2行目（だいこん）の数量");
        QTest::newRow("dish name at the width") << QStringLiteral("献立名") << 0 << QString();
        QTest::newRow("quantity at the width") << QStringLiteral("数量") << 0 << QString();
    }

    void textsAgainstTheImportsWidths()
    {
        QFETCH(QString, member);
        QFETCH(int, extra);
        QFETCH(QString, where);
        TestDatabase db;
        QVERIFY(db.isValid());
        planFixture();
        const bool line = member == QStringLiteral("数量");
        // The width is the defined size of the column the import fills: 献立内訳 for 数量, 給食内訳 for the
        // dish members.
        const int width = schemafn::definedSize(line ? QStringLiteral("献立内訳") : QStringLiteral("給食内訳"), member);
        QVERIFY(width > 0);
        // Each fill suits its column: digits for 数量, kanji for 献立名, half-width kana for the
        // reading.
        const QChar fill = line ? u'1' : member == QStringLiteral("献立名") ? u'汁' : u'ｼ';
        const QString text(width + extra, fill);
        // Both targets belong to meal 10, 2026/04/02 lunch, which is the meal the messages name.
        if (line)
            runFixture("UPDATE 献立内訳 SET 数量 = ? WHERE 献立ID = 21 AND 行 = 2", {text});
        else
            runFixture(QStringLiteral("UPDATE 給食内訳 SET %1 = ? WHERE 献立ID = 21").arg(member), {text});

        QTemporaryDir dir;
        FormKondateOut form;
        form.setFolder(dir.path());
        const QByteArray old("old contents");
        writeFile(form.filePath(), old);
        MessageScript boxes;
        // A refusal shows a single warning before any overwrite question. An export first asks to
        // overwrite the old file and then reports completion.
        if (!where.isEmpty())
            boxes.answer(QMessageBox::Ok);
        else
            boxes.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
        form.onCmdExecClicked();
        VERIFY_MESSAGES(boxes);
        // Hidden files are listed as well, so a temporary file left beside the target would fail
        // this check.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{form.fileName()});
        if (!where.isEmpty()) {
            // The message gives where the text is, the width, and the text's actual length.
            QCOMPARE(boxes.texts().last(), QStringLiteral("献立をファイルに出力できません。\r%1: %2文字を超えています（%3文字）。")
                                               .arg(where)
                                               .arg(width)
                                               .arg(width + extra));
            QCOMPARE(boxes.shown().last().icon, QMessageBox::Warning);
            QCOMPARE(readFile(form.filePath()), old);
            QVERIFY(form.isEnabled());
            return;
        }
        QCOMPARE(boxes.texts().last(), QStringLiteral("完了しました。"));
        // The import's loader fills the Temp_ work tables, where the text must arrive whole.
        const auto loaded = kondateimport::loadFile(form.filePath());
        QVERIFY2(loaded.outcome == kondateimport::FileLoad::Ok, qPrintable(loaded.message));
        const QVariant back = line ? db::scalar(QStringLiteral("SELECT 数量 FROM Temp_献立内訳 WHERE 献立ID = 21 AND 行 = 2"))
                                   : db::scalar(QStringLiteral("SELECT %1 FROM Temp_給食内訳 WHERE 献立ID = 21").arg(member));
        QCOMPARE(back.toString(), text);
    }

    void screenListsAndFileName()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        planFixture();
        FormKondateOut form;
        // Two departments from 部門マスター, and department 1's two diet kinds.
        QCOMPARE(form.comboBumon()->count(), 2);
        QCOMPARE(form.comboBumon()->currentText(), QStringLiteral("本館"));
        QCOMPARE(form.comboSyokusyu()->count(), 2);
        QCOMPARE(form.comboSyokusyu()->currentText(), QStringLiteral("常食"));
        QCOMPARE(form.comboSyokuji()->itemText(0), QStringLiteral("すべての食事"));
        // The three meal names plus すべての食事 in first place.
        QCOMPARE(form.comboSyokuji()->count(), 4);
        // The default name uses today's date and the selected diet kind.
        QCOMPARE(form.fileName(), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("_常食.KDT"));
        QCOMPARE(form.folder(), QDir::cleanPath(QDir::homePath()));

        form.comboBumon()->setCurrentIndex(1);
        // setCurrentIndex doesn't emit activated, so the slot is called directly to reload the
        // diet kinds.
        form.onComboBumonActivated(1);
        QCOMPARE(form.comboSyokusyu()->count(), 1);

        FileDialogScript dialogs;
        // The answer with a trailing slash is stored in cleaned form.
        dialogs.answer(QStringLiteral("/tmp/"));
        form.onCmdFolderClicked();
        VERIFY_FILE_DIALOGS(dialogs);
        QCOMPARE(dialogs.shown().first().kind, FileDialogKind::Folder);
        QCOMPARE(dialogs.shown().first().initialPath, QDir::cleanPath(QDir::homePath()));
        QCOMPARE(form.folder(), QStringLiteral("/tmp"));
    }

    void screenWithoutPlannedMeals()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        MessageScript boxes;
        // The message appears while the screen is being built, so the script must exist before the
        // form.
        boxes.answer(QMessageBox::Ok);
        FormKondateOut form;
        VERIFY_MESSAGES(boxes);
        QVERIFY(boxes.texts().first().startsWith(QStringLiteral("出力可能な部門がみつかりませんでした。")));
        QVERIFY(!form.cmdExec()->isEnabled());
    }

    void exportWritesTheSelection()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        planFixture();
        QTemporaryDir dir;
        FormKondateOut form;
        form.setFolder(dir.path());
        MessageScript boxes;
        // No file exists yet, so there is no overwrite question, only the completion message.
        boxes.answer(QMessageBox::Ok);
        form.onCmdExecClicked();
        VERIFY_MESSAGES(boxes);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("完了しました。")});
        QCOMPARE(boxes.shown().first().title, QStringLiteral("献立のファイル出力"));
        QCOMPARE(form.result(), int(QDialog::Accepted));
        const auto meals = read(readFile(form.filePath()));
        QVERIFY(meals);
        QCOMPARE(meals->size(), 2);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{form.fileName()});
    }

    // The exports' file writer on a disk that fills up in the file's last
    // bytes, which the writer's buffer still held: the commit fails, says
    // why, and leaves the old file as it was.
    void wholeFileCutShortInItsLastBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("menu.KDT"));
        const QByteArray old("old contents");
        writeFile(path, old);
        QByteArray piece(1000, 'x');
        exchange::WholeFileWriter file(path);
        bool committed = true;
        {
            // The limit is one byte less than the 100 × 1000 bytes written. Every write succeeds
            // while the last bytes are still buffered, and only commit reaches the limit. The
            // limit ends with this scope, before the checks.
            const FileSizeLimit full(100 * piece.size() - 1);
            QVERIFY(full.isActive());
            for (int i = 0; i < 100; ++i)
                QVERIFY(file.write(piece));
            committed = file.commit();
        }
        QVERIFY(!committed);
        QVERIFY(file.failed());
        QVERIFY(!file.error().description.isEmpty());
        // The old contents are untouched, and the directory listing shows that no temporary file
        // is left.
        QCOMPARE(readFile(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("menu.KDT")});
    }

    // A disk that fills up part-way: in a piece larger than the writer's
    // buffer, in the buffer, or in the file's last bytes. The writer gives
    // the system's error number and reason, which the exports show (never
    // "Unknown error"), and the old file stays as it was.
    void wholeFileFullSaysWhy_data()
    {
        QTest::addColumn<int>("piece"); // bytes a write
        QTest::addColumn<int>("pieces");
        QTest::addColumn<qint64>("limit");
        // 100000-byte pieces under a 150000-byte limit: the second piece crosses it.
        QTest::newRow("a piece larger than the buffer") << 100000 << 2 << qint64(150000);
        // Many small pieces fill the buffer again and again before the 50000-byte limit is
        // reached.
        QTest::newRow("small pieces") << 1000 << 200 << qint64(50000);
        // As in wholeFileCutShortInItsLastBytes, only the commit hits the limit.
        QTest::newRow("the last bytes, at the commit") << 1000 << 100 << qint64(99999);
    }

    void wholeFileFullSaysWhy()
    {
        QFETCH(int, piece);
        QFETCH(int, pieces);
        QFETCH(qint64, limit);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FoodData.dat"));
        const QByteArray old("old contents");
        writeFile(path, old);
        exchange::WholeFileWriter file(path);
        bool written = true;
        {
            const FileSizeLimit full(limit);
            QVERIFY(full.isActive());
            // The loop stops at the first refused write, and commit is tried only when every write
            // went through.
            for (int i = 0; written && i < pieces; ++i)
                written = file.write(QByteArray(piece, 'x'));
            if (written)
                written = file.commit();
        }
        QVERIFY(!written);
        QVERIFY(file.failed());
        // The error must carry EFBIG, and the description must be the system's text for that
        // number.
        QCOMPARE(file.error().number, EFBIG);
        QCOMPARE(file.error().description, systemErrorText(EFBIG));
        QCOMPARE(readFile(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("FoodData.dat")});
    }

    // A writer that was cancelled (or already committed) never puts a file
    // in place: a stray commit() used to open a new, empty temporary file and
    // replace the old file with it.
    void writerDoneCommitsNothing_data()
    {
        QTest::addColumn<bool>("committedFirst");
        QTest::newRow("after cancel") << false;
        QTest::newRow("after commit") << true;
    }

    void writerDoneCommitsNothing()
    {
        QFETCH(bool, committedFirst);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("menu.KDT"));
        writeFile(path, QByteArray("old contents"));
        exchange::WholeFileWriter file(path);
        QVERIFY(file.write(QByteArray("new contents")));
        if (committedFirst)
            QVERIFY(file.commit());
        else
            file.cancel();
        // After a commit this holds the new contents; after a cancel it holds the old ones.
        const QByteArray before = readFile(path);
        QVERIFY(!file.write(QByteArray("more")));
        QVERIFY(!file.commit());
        QCOMPARE(readFile(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("menu.KDT")});
    }

    // Each way that writes nothing leaves an old file as it was.
    void oldFileKept_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("overwrite declined") << QStringLiteral("decline");
        QTest::newRow("no meal has a dish") << QStringLiteral("nodish");
        QTest::newRow("value refused") << QStringLiteral("refuse");
        QTest::newRow("write failure") << QStringLiteral("fail");
    }

    void oldFileKept()
    {
        QFETCH(QString, how);
        TestDatabase db;
        QVERIFY(db.isValid());
        planFixture();
        if (how == QLatin1String("refuse"))
            runFixture("UPDATE 給食内訳 SET 献立名 = ? WHERE 献立ID = 22", {QStringLiteral("\U0001F35C")});
        QTemporaryDir dir;
        FormKondateOut form;
        form.setFolder(dir.path());
        if (how == QLatin1String("nodish")) {
            // 夕食 selects meal 12, which has no dish.
            form.comboSyokuji()->setCurrentIndex(form.comboSyokuji()->findText(QStringLiteral("夕食")));
        }
        const QByteArray old("old contents");
        writeFile(form.filePath(), old);

        MessageScript boxes;
        // Declining answers No to the overwrite question. A write failure gets Yes and then the
        // error's Ok. No dish and a refused value each end before any overwrite question, with one
        // message.
        if (how == QLatin1String("decline")) {
            boxes.answer(QMessageBox::No);
        } else if (how == QLatin1String("fail")) {
            boxes.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
            // Every write fails, whatever the path.
            exchange::setWriteFailureInjector([](const QString &) { return true; });
        } else {
            boxes.answer(QMessageBox::Ok);
        }
        form.onCmdExecClicked();
        // Cleared straight after the click so it can't reach later tests.
        exchange::setWriteFailureInjector({});
        VERIFY_MESSAGES(boxes);
        const QString last = boxes.texts().last();
        if (how == QLatin1String("decline"))
            QCOMPARE(last, QStringLiteral("既に同名のファイルが存在します。上書きしますか？"));
        else if (how == QLatin1String("nodish"))
            QCOMPARE(last, QStringLiteral("出力する献立はありませんでした。予定献立が登録済みか確認してください。"));
        else if (how == QLatin1String("refuse"))
            QVERIFY2(last.contains(QStringLiteral("「\U0001F35C」の献立名")), qPrintable(last));
        else
            QVERIFY2(last.startsWith(QStringLiteral("献立情報書込み中にエラーが発生しました。\r")), qPrintable(last));
        QCOMPARE(readFile(form.filePath()), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{form.fileName()});
        QVERIFY(form.isEnabled());
        // The screen stays open but after the message that nothing matched.
        QCOMPARE(form.result() == QDialog::Accepted, how == QLatin1String("nodish"));
    }
};

ZENBAKO_TEST_MAIN(TestKondateFile)
#include "tst_kondatefile.moc"
