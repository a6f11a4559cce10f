/*
 * Checks toHalfWidthKatakana against a table of typed text and the text expected to be stored.
 * Hiragana and full-width katakana become half-width katakana, and a voiced or semi-voiced kana
 * splits into its base kana plus a separate mark. Kana without a half-width form stay full-width,
 * and all other text passes through. Each expected result is also converted a second time to
 * require that it is already final. A second table uses cp932::byteCount to require that a reading
 * at its byte limit does not grow when converted.
 */
#include "support/TestSupport.h"

#include "base/Cp932.h"
#include "base/HalfWidthKana.h"

class TestHalfWidthKana : public QObject {
    Q_OBJECT

private slots:
    void converts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");

        QTest::newRow("hiragana") << QStringLiteral("にんじん") << QStringLiteral("ﾆﾝｼﾞﾝ");
        QTest::newRow("full-width katakana") << QStringLiteral("トマト") << QStringLiteral("ﾄﾏﾄ");
        QTest::newRow("voiced") << QStringLiteral("ごぼうガゾヅベ") << QStringLiteral("ｺﾞﾎﾞｳｶﾞｿﾞﾂﾞﾍﾞ");
        QTest::newRow("vu") << QStringLiteral("ヴ") << QStringLiteral("ｳﾞ");
        QTest::newRow("semi-voiced") << QStringLiteral("ぱプポ") << QStringLiteral("ﾊﾟﾌﾟﾎﾟ");
        QTest::newRow("small kana") << QStringLiteral("ちゃっきゅぁョ") << QStringLiteral("ﾁｬｯｷｭｧｮ");
        // ゎ and ヵ have no half-width form: ゎ only becomes katakana ヮ, and ヵ stays as it is.
        QTest::newRow("small kana without half-width form") << QStringLiteral("ゎヵ") << QStringLiteral("ヮヵ");
        QTest::newRow("long vowel") << QStringLiteral("バター") << QStringLiteral("ﾊﾞﾀｰ");
        QTest::newRow("wo and n") << QStringLiteral("をン") << QStringLiteral("ｦﾝ");
        QTest::newRow("ASCII and kanji unchanged") << QStringLiteral("A-1 牛乳 (200ml)")
                                                   << QStringLiteral("A-1 牛乳 (200ml)");
        QTest::newRow("already half-width") << QStringLiteral("ﾀﾞｲｺﾝ") << QStringLiteral("ﾀﾞｲｺﾝ");
        QTest::newRow("mixed") << QStringLiteral("とり肉ミンチ") << QStringLiteral("ﾄﾘ肉ﾐﾝﾁ");
        QTest::newRow("marks and punctuation") << QStringLiteral("か゛、・。") << QStringLiteral("ｶﾞ､･｡");
        QTest::newRow("empty") << QString() << QString();
    }
    void converts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(toHalfWidthKatakana(typed), stored);
        // Converting twice changes nothing more.
        QCOMPARE(toHalfWidthKatakana(stored), stored);
    }

    // A reading that filled its byte limit still fits after conversion:
    // voiced kana take two half-width characters, one byte each.
    void byteLimitAfterConversion_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("15 voiced") << QString(15, QChar(0x30AC));   // ガ x 15 = 30 bytes
        QTest::newRow("15 plain") << QString(15, QChar(0x3042));    // あ x 15
        QTest::newRow("15 semi-voiced") << QString(15, QChar(0x3071)); // ぱ x 15
    }
    void byteLimitAfterConversion()
    {
        QFETCH(QString, typed);
        const int before = cp932::byteCount(typed);
        QCOMPARE(before, 30);
        // ガ becomes ｶﾞ, two one-byte characters, so 15 of them stay at 30 bytes; 15 あ drop to 15
        // bytes.
        QVERIFY(cp932::byteCount(toHalfWidthKatakana(typed)) <= before);
    }
};

ZENBAKO_TEST_MAIN(TestHalfWidthKana)
#include "tst_halfwidthkana.moc"
