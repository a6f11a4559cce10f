/*
 * Checks the cp932 helpers. byteCount must give each text's encoded length, one byte per ASCII or
 * half-width katakana character and two per kanji or full-width symbol, or -1 when any character
 * has no encoding, and canEncode must agree with it. Encoding and decoding must round-trip, a lone
 * lead byte must fail to decode, and truncation must keep only whole characters.
 */
#include "support/TestSupport.h"

#include "base/Cp932.h"

class TestCp932 : public QObject {
    Q_OBJECT
private slots:
    void byteCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("ascii") << QStringLiteral("abc 123") << 7;
        QTest::newRow("half-width katakana") << QStringLiteral("ｶﾞｯｺｳ") << 5;
        QTest::newRow("kanji") << QStringLiteral("給食") << 4;
        QTest::newRow("mixed") << QStringLiteral("A給ｱ") << 4;
        QTest::newRow("fullwidth tilde") << QStringLiteral("～") << 2;
        QTest::newRow("NEC special") << QStringLiteral("①") << 2;
        QTest::newRow("emoji refused") << QStringLiteral("給😀") << -1;
        QTest::newRow("rare kanji refused") << QStringLiteral("𠮷") << -1;
    }
    void byteCount()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QCOMPARE(cp932::byteCount(text), bytes);
        QCOMPARE(cp932::canEncode(text), bytes >= 0);
    }

    void roundTripAndRefusal()
    {
        const QString text = QStringLiteral("'給食情報のデータパス ｱｲｳ ～");
        const auto bytes = cp932::encode(text);
        QVERIFY(bytes);
        QCOMPARE(cp932::decode(*bytes).value_or(QString()), text);
        QCOMPARE(cp932::firstUnencodable(QStringLiteral("ab😀c")), QStringLiteral("😀"));
        // A single 0x81 is a lead byte with no trail byte after it, so decoding is refused.
        QVERIFY(!cp932::decode(QByteArray("\x81", 1)));
        QCOMPARE(cp932::truncateToBytes(QStringLiteral("給食ab"), 5), QStringLiteral("給食a"));
        // At 5 bytes 給食 takes 4 and a the fifth; at 3 the second kanji would need bytes 3 and 4,
        // so only 給 remains.
        QCOMPARE(cp932::truncateToBytes(QStringLiteral("給食ab"), 3), QStringLiteral("給"));
    }
};

ZENBAKO_TEST_MAIN(TestCp932)
#include "tst_cp932.moc"
