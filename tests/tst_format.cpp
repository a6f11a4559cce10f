/*
 * Tests Format, which turns a QVariant into text under a pattern. Patterns can hold digit places,
 * separators, literals, sections, date parts with eras and character places. The file also tests
 * toFullWidth and formattedNumber. Table tests share one column set of value, pattern and expected
 * text. Three property tests check Format against separate computations: formattedNumber against
 * the number its text gives, Format's digits against std::to_chars, and Format with kept patterns
 * against formatReadingPatternAnew. Random values come from fixed-seed generators, so the same
 * values are tried on each run, and a failure message prints the value in 17 digits.
 */
#include "support/TestSupport.h"

#include "base/Format.h"
#include "base/JapaneseDate.h"

#include <QDateTime>

#include <bit>
#include <charconv>
#include <cmath>
#include <random>

class TestFormat : public QObject {
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void dates_data();
    void dates();
    void characterPlaces_data();
    void characterPlaces();
    void fullWidth_data();
    void fullWidth();
    void eraMonthInFullWidth();
    void formattedNumberIsTheFormatsNumber_data();
    void formattedNumberIsTheFormatsNumber();
    void numbersAreToCharsDigitsRounded_data();
    void numbersAreToCharsDigitsRounded();
    void aPatternKeptGivesWhatItGaveReadAnew_data();
    void aPatternKeptGivesWhatItGaveReadAnew();
};

namespace {
// Shared by numbers, dates and characterPlaces, whose test slots all fetch these three columns.
void addColumns()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
}

// The value passes through float before widening, so it carries float's binary error. For example,
// 2.35f widens to 2.3499999046…, and the tests still expect "2.4".
QVariant single(float v) { return double(v); } // how a single column arrives
} // namespace

void TestFormat::numbers_data()
{
    addColumns();
    // Halves go away from zero on the decimal value, never on binary artefacts.
    QTest::newRow("2.25 one decimal") << QVariant(2.25) << "##0.0" << "2.3";
    QTest::newRow("0.15 one decimal") << QVariant(0.15) << "##0.0" << "0.2";
    // As a double, 1.005 lies just below 1.005 and 2.01 * 100 is 200.99999999999997. The expected
    // "1.01" and "201" show that rounding works on decimal digits, not on the binary value.
    QTest::newRow("1.005 two decimals") << QVariant(1.005) << "0.00" << "1.01";
    QTest::newRow("2.01 x 100 whole") << QVariant(2.01 * 100) << "###0" << "201";
    QTest::newRow("0.5 whole") << QVariant(0.5) << "##0" << "1";
    QTest::newRow("2.5 whole") << QVariant(2.5) << "###0" << "3";
    QTest::newRow("-2.25 one decimal") << QVariant(-2.25) << "##0.0" << "-2.3";
    QTest::newRow("-0.5 whole") << QVariant(-0.5) << "##0" << "-1";
    // A value that rounds to zero prints without a minus.
    QTest::newRow("-0.04 rounds to zero") << QVariant(-0.04) << "0.0" << "0.0";
    // Rounding can carry into a new leading digit: 99.95 becomes "100.0".
    QTest::newRow("carry 99.95") << QVariant(99.95) << "##0.0" << "100.0";
    QTest::newRow("carry 9.995") << QVariant(9.995) << "##0.00" << "10.00";
    QTest::newRow("12 one decimal") << QVariant(12) << "##0.0" << "12.0";
    QTest::newRow("below one keeps 0") << QVariant(0.05) << "##0.0" << "0.1";
    QTest::newRow("single 2.35") << single(2.35f) << "0.0" << "2.4";
    QTest::newRow("single 0.15") << single(0.15f) << "##0.0" << "0.2";
    QTest::newRow("single 1234.5") << single(1234.5f) << "#,##0" << "1,235";
    QTest::newRow("float variant") << QVariant(2.35f) << "0.0" << "2.4";
    // Digit places and separators.
    QTest::newRow("#,### of 0") << QVariant(0) << "#,###" << "";
    QTest::newRow("#,### of 0.4") << QVariant(0.4) << "#,###" << "";
    QTest::newRow("#,##0 of 0") << QVariant(0) << "#,##0" << "0";
    QTest::newRow("#,### of 1234") << QVariant(1234) << "#,###" << "1,234";
    QTest::newRow("#,##0 of millions") << QVariant(1234567) << "#,##0" << "1,234,567";
    QTest::newRow("#,##0 negative") << QVariant(-1234.5) << "#,##0" << "-1,235";
    QTest::newRow("###0 no separator") << QVariant(12345) << "###0" << "12345";
    QTest::newRow("000000 pads") << QVariant(123) << "000000" << "000123";
    // More digits than places are all printed, never cut.
    QTest::newRow("000000 more digits") << QVariant(1234567) << "000000" << "1234567";
    QTest::newRow("grid 0.00") << QVariant(3.14159) << "0.00" << "3.14";
    QTest::newRow("#0 month") << QVariant(12) << "#0" << "12";
    // Literals: quoted, unquoted, with a minus sign in front of everything.
    QTest::newRow("meal count") << QVariant(1234) << "\"(食数　\"#,###\"食)\"" << "(食数　1,234食)";
    // For zero under #,###, only the literals remain.
    QTest::newRow("meal count 0") << QVariant(0) << "\"(食数　\"#,###\"食)\"" << "(食数　食)";
    QTest::newRow("servings #,##0") << QVariant(80) << "\" (\"#,##0\"人分)\"" << " (80人分)";
    // Unquoted characters that are not places pass through as literals.
    QTest::newRow("servings unquoted") << QVariant(1500) << " (#,###人分)" << " (1,500人分)";
    QTest::newRow("trailing blank") << QVariant(12.34) << "###0.0\" \"" << "12.3 ";
    QTest::newRow("two decimals blank") << QVariant(0.125) << "###0.00\" \"" << "0.13 ";
    QTest::newRow("backslash literal") << QVariant(5) << "0\\g" << "5g";
    // The minus sign goes in front of the first literal.
    QTest::newRow("minus before literals") << QVariant(-5) << "\"(\"0\")\"" << "-(5)";
    // Sections: positive;negative;zero.
    QTest::newRow("negative section") << QVariant(-5) << "0;(0)" << "(5)";
    QTest::newRow("zero section") << QVariant(0) << "0;(0);\"なし\"" << "なし";
    // Texts that hold numbers, and texts that do not.
    QTest::newRow("text 2.25") << QVariant(QStringLiteral("2.25")) << "##0.0" << "2.3";
    QTest::newRow("text 1.005") << QVariant(QStringLiteral(" 1.005 ")) << "0.00" << "1.01";
    QTest::newRow("text grouped") << QVariant(QStringLiteral("1,234")) << "#,##0" << "1,234";
    // Text that does not read as a number comes back unchanged.
    QTest::newRow("text fraction unchanged") << QVariant(QStringLiteral("1/2")) << "##0.0" << "1/2";
    QTest::newRow("text word unchanged") << QVariant(QStringLiteral("若干量")) << "##0.0" << "若干量";
    QTest::newRow("null") << QVariant() << "##0.0" << "";
    QTest::newRow("typed null") << QVariant(QMetaType(QMetaType::Double)) << "#,##0" << "";
    // No pattern: the general text.
    QTest::newRow("general half") << QVariant(0.5) << "" << "0.5";
    QTest::newRow("general whole") << QVariant(12.0) << "" << "12";
    // 0.1 + 0.2 is 0.30000000000000004, and the general form prints "0.3", as 15 significant
    // digits do.
    QTest::newRow("general artefact") << QVariant(0.1 + 0.2) << "" << "0.3";
    // Very large and very small values switch to exponent form.
    QTest::newRow("general large") << QVariant(1e20) << "" << "1E+20";
    QTest::newRow("general small") << QVariant(0.00001) << "" << "1E-05";
    QTest::newRow("General Number") << QVariant(1234.5) << "General Number" << "1234.5";
    QTest::newRow("General Number text") << QVariant(QStringLiteral("八百屋")) << "General Number" << "八百屋";
}

void TestFormat::numbers()
{
    QFETCH(QVariant, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(Format(value, pattern), expected);
}

void TestFormat::dates_data()
{
    addColumns();
    const QVariant tue(QDate(2003, 4, 1));
    QTest::newRow("print date") << tue << "yyyy/mm/dd" << "2003/04/01";
    QTest::newRow("db text") << QVariant(QStringLiteral("2019-05-01")) << "yyyy/mm/dd" << "2019/05/01";
    // A time part after the date is ignored under a date-only pattern.
    QTest::newRow("db text with time") << QVariant(QStringLiteral("2019-05-01 13:45:00")) << "mm/dd/yyyy"
                                       << "05/01/2019";
    QTest::newRow("slash text") << QVariant(QStringLiteral("2003/4/01")) << "yyyy/mm/dd" << "2003/04/01";
    QTest::newRow("datetime") << QVariant(QDateTime(QDate(2019, 5, 1), QTime(9, 5, 7))) << "yyyy/mm/dd hh:mm:ss"
                              << "2019/05/01 09:05:07";
    // "aaa" gives the short weekday and "aaaa" the long one.
    QTest::newRow("day line") << tue << "yyyy年 mm月 dd日  （aaa）" << "2003年 04月 01日  （火）";
    QTest::newRow("month of report") << tue << "yyyy年 m月 d日分" << "2003年 4月 1日分";
    QTest::newRow("diet kind band") << tue << " m月 d日 （aaa）" << " 4月 1日 （火）";
    QTest::newRow("order band") << tue << "  m月 d日 (aaa)" << "  4月 1日 (火)";
    QTest::newRow("weekday only") << QVariant(QDate(2024, 6, 2)) << "(aaa)" << "(日)";
    QTest::newRow("saturday") << QVariant(QDate(1989, 1, 7)) << "aaa" << "土";
    QTest::newRow("long weekday") << QVariant(QDate(2019, 5, 1)) << "aaaa" << "水曜日";
    QTest::newRow("source day") << QVariant(QDate(2021, 4, 1)) << "m月d日(aaa)" << "4月1日(木)";
    QTest::newRow("list date") << tue << "mm月dd日" << "04月01日";
    QTest::newRow("mm/dd") << tue << "mm/dd" << "04/01";
    // Eras from their first days.
    QTest::newRow("showa last") << QVariant(QDate(1989, 1, 7)) << "ggge年m月d日" << "昭和64年1月7日";
    QTest::newRow("heisei first") << QVariant(QDate(1989, 1, 8)) << "ggge年m月d日" << "平成1年1月8日";
    QTest::newRow("heisei last") << QVariant(QDate(2019, 4, 30)) << "ggge年m月d日" << "平成31年4月30日";
    QTest::newRow("reiwa first") << QVariant(QStringLiteral("2019-05-01")) << "ggge年m月d日" << "令和1年5月1日";
    // "ee" pads the era year to two digits.
    QTest::newRow("reiwa ee") << QVariant(QDate(2019, 5, 1)) << "gggee年mm月dd日" << "令和01年05月01日";
    QTest::newRow("heisei ee") << tue << "gggee年m月d日" << "平成15年4月1日";
    QTest::newRow("taisho last") << QVariant(QDate(1926, 12, 24)) << "ggge年" << "大正15年";
    QTest::newRow("showa first") << QVariant(QDate(1926, 12, 25)) << "ggge年" << "昭和1年";
    QTest::newRow("meiji last") << QVariant(QDate(1912, 7, 29)) << "ggge年" << "明治45年";
    QTest::newRow("taisho first") << QVariant(QDate(1912, 7, 30)) << "ggge年" << "大正1年";
    // One "g" gives the era's letter, two give its first character and three its full name.
    QTest::newRow("era letter") << tue << "ge.m.d" << "H15.4.1";
    QTest::newRow("era initial") << QVariant(QDate(2020, 1, 1)) << "gge年" << "令2年";
    QTest::newRow("era month") << QVariant(QStringLiteral("2003/4/01")) << "ggge年m月" << "平成15年4月";
    // A number under a date pattern is a day count from 1899-12-30.
    QTest::newRow("serial") << QVariant(43586) << "yyyy/mm/dd" << "2019/05/01";
    QTest::newRow("not a date") << QVariant(QStringLiteral("未定")) << "yyyy/mm/dd" << "未定";
    // Date text that names no real day comes back unchanged.
    QTest::newRow("bad date text") << QVariant(QStringLiteral("2019-02-30")) << "yyyy/mm/dd" << "2019-02-30";
    QTest::newRow("null date") << QVariant(QMetaType(QMetaType::QString)) << "yyyy/mm/dd" << "";
}

void TestFormat::dates()
{
    QFETCH(QVariant, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(Format(value, pattern), expected);
}

void TestFormat::characterPlaces_data()
{
    addColumns();
    const QString page = QStringLiteral("\"ﾍﾟｰｼﾞ：\"@@@@");
    // Each @ takes one character, and the value is padded with blanks on the left: 1 under four
    // places gives three blanks.
    QTest::newRow("page 1") << QVariant(1) << page << "ﾍﾟｰｼﾞ：   1";
    QTest::newRow("page 12") << QVariant(12) << page << "ﾍﾟｰｼﾞ：  12";
    QTest::newRow("page 12345") << QVariant(12345) << page << "ﾍﾟｰｼﾞ：12345";
    const QString dept = QStringLiteral("\"部門 ： 【\" &&&&&&&&&&&&&&& \"】\"");
    QTest::newRow("department") << QVariant(QStringLiteral("給食課")) << dept << "部門 ： 【 給食課 】";
    // A value longer than its & places prints whole.
    QTest::newRow("department long")
        << QVariant(QStringLiteral("あいうえおかきくけこさしすせそたち")) << dept
        << "部門 ： 【 あいうえおかきくけこさしすせそたち 】";
    QTest::newRow("diet kind") << QVariant(QStringLiteral("常食"))
                               << "\"食種 ： 【\" &&&&&&&&&&&& \"】\"" << "食種 ： 【 常食 】";
    QTest::newRow("bracket") << QVariant(QStringLiteral("ABC")) << "\"［\" &&&&&&&&&& \"〕\"" << "［ ABC 〕";
    QTest::newRow("star") << QVariant(QStringLiteral("朝食")) << "\"★\" & " << "★ 朝食 ";
    QTest::newRow("asterisks") << QVariant(QStringLiteral("常食")) << "\"****\" &&&&&&& \"****\"" << "**** 常食 ****";
    QTest::newRow("@ pads left") << QVariant(QStringLiteral("ab")) << "@@@@" << "  ab";
    QTest::newRow("& no padding") << QVariant(QStringLiteral("ab")) << "&&&&" << "ab";
    // Characters fill the places from the right across the literal: five characters in seven
    // places leave two leading blanks.
    QTest::newRow("places split by literal") << QVariant(QStringLiteral("12345")) << "@@@-@@@@" << "  1-2345";
    QTest::newRow("null") << QVariant() << page << "";
}

void TestFormat::characterPlaces()
{
    QFETCH(QVariant, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(Format(value, pattern), expected);
}

void TestFormat::fullWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("period name") << "12月中旬" << "１２月中旬";
    QTest::newRow("ascii") << "A4 x-1/2" << "Ａ４　ｘ－１／２";
    // A half-width kana followed by a voicing mark becomes one full-width kana.
    QTest::newRow("voiced") << "ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞ"
                            << "ガギグゲゴザジズゼゾダヂヅデドバビブベボ";
    QTest::newRow("semi-voiced") << "ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ" << "パピプペポ";
    QTest::newRow("vu") << "ｳﾞ" << "ヴ";
    // A mark with nothing it can join becomes a full-width mark on its own.
    QTest::newRow("marks that cannot join") << "ﾞｱﾞｯﾞｶﾟ" << "゛ア゛ッ゛カ゜";
    QTest::newRow("kana and signs") << "ﾃﾞｰﾀ｡｢ｦｧｨｩｪｫｬｭｮﾜﾝ｣､･" << "データ。「ヲァィゥェォャュョワン」、・";
    // Text already full width stays as it is, and the ASCII blank becomes a full-width blank.
    QTest::newRow("already full") << "給食 ガ １" << "給食　ガ　１";
}

void TestFormat::fullWidth()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(toFullWidth(text), expected);
}

void TestFormat::eraMonthInFullWidth()
{
    // The `日付` text and era month captions: pattern first, then full width.
    QCOMPARE(toFullWidth(Format(QStringLiteral("2003-04-01"), QStringLiteral("gggee年m月d日"))),
             QStringLiteral("平成１５年４月１日"));
    QCOMPARE(toFullWidth(Format(QDate(2003, 10, 12), QStringLiteral("m月d日"))), QStringLiteral("１０月１２日"));
    QCOMPARE(toFullWidth(Format(QDate(2019, 5, 1), QStringLiteral("gggee年"))), QStringLiteral("令和０１年"));
    QCOMPARE(toFullWidth(Format(4, QStringLiteral("#0"))) + QStringLiteral("月中旬"), QStringLiteral("４月中旬"));
    // The test expects no era for a date before the earliest era.
    QCOMPARE(japaneseEra(QDate(1867, 12, 31)).isValid(), false);
}

void TestFormat::formattedNumberIsTheFormatsNumber_data()
{
    QTest::addColumn<QString>("pattern");
    for (const char *p : {"##0", "##0.0", "##0.00", "###0", "0.000", "#,##0.0", "0.0%"})
        QTest::newRow(p) << QString::fromLatin1(p);
}

void TestFormat::formattedNumberIsTheFormatsNumber()
{
    // The number a builder stores is the one the text would give, bit for
    // bit (a half away from zero on the decimal value, no minus on a zero):
    // edges first, then values of every size and sign.
    QFETCH(QString, pattern);
    // Edge values include both zeros, NaN, the infinities and decimals that sit near a half.
    QList<double> values{0.0, -0.0, 2.25, -2.25, 1.005, 2.01 * 100, double(2.35f), double(72.3f), 0.05, -0.04,
                         -0.05, 0.45, 0.4999999999999999, 123456789.95, 1e20, 1e-20, 9.995, 99.95, 1e300,
                         std::nan(""), HUGE_VAL, -HUGE_VAL};
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 20000; ++i) {
        // Scales run from 10^-4 to 10^7, and one value in four is negative.
        const double scale = std::pow(10.0, int(random() % 12) - 4);
        double v = unit(random) * scale * (random() % 4 == 0 ? -1 : 1);
        // One value in three is rounded to three decimals, one is narrowed to float, and one is
        // left raw.
        if (i % 3 == 0)
            v = std::round(v * 1000) / 1000; // typed decimals, halves among them
        else if (i % 3 == 1)
            v = double(float(v));             // a single column's value
        values << v;
    }
    for (double v : std::as_const(values)) {
        const double text = Format(v, pattern).toDouble();
        const double fast = formattedNumber(v, pattern);
        // Comparing bits makes -0.0 and 0.0 differ, so formattedNumber must match the sign the
        // text gives, not just its value.
        if (std::bit_cast<quint64>(fast) != std::bit_cast<quint64>(text))
            QFAIL(qPrintable(QStringLiteral("%1 under %2: %3, the text gives %4")
                                 .arg(v, 0, 'g', 17)
                                 .arg(pattern)
                                 .arg(fast, 0, 'g', 17)
                                 .arg(text, 0, 'g', 17)));
    }
}

namespace {

// What Format gives a double, worked out apart from it: the digits
// std::to_chars writes (15 significant digits, or a single's shortest ones
// for a value that is a single's and no whole number), placed by the
// exponent to_chars gives and rounded half away from zero in integers.
// decimals < 0: the pattern "" (the value as it is, no trailing zeros);
// otherwise a pattern of "0" and that many decimals. For magnitudes from
// 1e-4 up to 1e15, which Format writes without an exponent.
QString byToChars(double v, int decimals)
{
    using i128 = __int128;
    // Builds 10^n as an __int128 by repeated multiplication; n of 0 or less gives 1.
    const auto power = [](int n) {
        i128 p = 1;
        while (n-- > 0)
            p *= 10;
        return p;
    };
    char buf[64];
    // A value counts as single when it is not whole and survives narrowing to float. It then gets
    // float's shortest digits; any other value gets 15 significant digits (precision 14 in
    // scientific form).
    const bool single = v != std::floor(v) && double(float(v)) == v;
    const std::to_chars_result r = single ? std::to_chars(buf, buf + sizeof buf, float(v), std::chars_format::scientific)
                                          : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    const std::string text(buf, r.ptr); // "-d.ddddde+xx"
    const bool negative = text[0] == '-';
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.')
            digits += text[i];
    // For 2.25 the digits are "225000000000000" and the exponent is 0, so scale = 0 - 15 + 1 =
    // -14.
    const int exponent = std::stoi(text.substr(e + 1));
    // v = digits * 10^(exponent - (n - 1))
    i128 m = 0;
    for (char c : digits)
        m = m * 10 + (c - '0');
    const int scale = exponent - int(digits.size()) + 1;
    if (decimals < 0) {
        // The digits alone, the point placed, trailing zeros of the
        // decimals dropped.
        const int n = int(digits.size());
        // For 0.05 the exponent is -2, so point is -1. whole becomes "0", frac gets one leading
        // zero and then the digits, and trailing zeros are dropped: "0.05".
        const int point = exponent + 1; // digits before the point
        QString whole = point <= 0 ? QStringLiteral("0") : QString();
        for (int i = 0; i < point; ++i)
            whole += QLatin1Char(i < n ? digits[std::size_t(i)] : '0');
        QString frac(std::max(-point, 0), QLatin1Char('0'));
        for (int i = std::max(point, 0); i < n; ++i)
            frac += QLatin1Char(digits[std::size_t(i)]);
        while (frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
        return (negative && m != 0 ? QStringLiteral("-") : QString()) + whole
            + (frac.isEmpty() ? QString() : QLatin1Char('.') + frac);
    }
    // Rounded to the decimals: m * 10^(scale + decimals), a half away from
    // zero.
    const int shift = scale + decimals;
    i128 n = 0;
    if (shift >= 0) {
        n = m * power(shift);
    } else {
        const i128 p = power(-shift);
        // m holds the magnitude without the sign, so rounding the remainder up rounds away from
        // zero for negatives too.
        n = m / p + (2 * (m % p) >= p ? 1 : 0);
    }
    const i128 unit = power(decimals);
    // Below 1e15 with at most three decimals, n stays under 10^18, within qint64.
    QString out = QString::number(qint64(n / unit));
    if (decimals > 0)
        out += QLatin1Char('.') + QString::number(qint64(n % unit)).rightJustified(decimals, QLatin1Char('0'));
    return (negative && n != 0 ? QStringLiteral("-") : QString()) + out;
}

} // namespace

void TestFormat::numbersAreToCharsDigitsRounded_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("decimals");
    // A decimals value of -1 selects the branch for the empty pattern, which prints the digits as
    // they are.
    QTest::newRow("the value") << "" << -1;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("0.0") << "0.0" << 1;
    QTest::newRow("0.00") << "0.00" << 2;
    QTest::newRow("0.000") << "0.000" << 3;
}

void TestFormat::numbersAreToCharsDigitsRounded()
{
    // Format and formattedNumber make their digits themselves; the oracle
    // takes them from std::to_chars. Where rounding carries into the next
    // power of ten (0.7 + 0.1 + 0.1 + 0.1 is 0.99999999999999989, whose 15
    // digits are 1.00000000000000) the point moves with it.
    QFETCH(QString, pattern);
    QFETCH(int, decimals);
    // Values whose 15 digits round up into the next power of ten.
    QList<double> values{0.7 + 0.1 + 0.1 + 0.1, 99.99999999999999, 0.9999999999999999, 9.999999999999998,
                         999999.9999999999, 0.09999999999999999, 0.0009999999999999999};
    // Each power of ten from 10^-4 to 10^14 is added with four neighbouring doubles on each side,
    // the power itself included.
    for (int k = -4; k <= 14; ++k) {
        const double p = std::pow(10.0, k);
        double below = p, above = p;
        for (int step = 0; step < 4; ++step) {
            values << below << above;
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, HUGE_VAL);
        }
        // A half of each shown place below the power: 9.95, 0.995, ...
        for (int d = 0; d <= 4; ++d)
            values << p - 0.5 * std::pow(10.0, -d) << p - 0.05 * std::pow(10.0, -d);
    }
    double tenths = 0;
    for (int i = 0; i < 1000; ++i)
        values << (tenths += 0.1);
    std::mt19937_64 random(20261218);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 20000; ++i) {
        // Scales run from 10^-4 to 10^13, and the four kinds cycle by i % 4.
        double v = unit(random) * std::pow(10.0, int(random() % 18) - 4);
        if (i % 4 == 0)
            v = std::round(v * 1000) / 1000;                      // typed, halves among them
        else if (i % 4 == 1)
            v = double(float(v));                                 // a single column's value
        else if (i % 4 == 2)
            v = std::nextafter(std::round(v * 100) / 100, 0.0);   // just below a typed value
        values << v;
    }
    // The count is fixed before the loop, so only the original values are negated, each once.
    const qsizetype count = values.size();
    for (qsizetype i = 0; i < count; ++i)
        values << -values.at(i);
    for (double v : std::as_const(values)) {
        // Outside this range Format writes an exponent, which byToChars does not produce.
        if (std::fabs(v) < 1e-4 || std::fabs(v) >= 1e15)
            continue;
        const QString expected = byToChars(v, decimals);
        const QString text = Format(v, pattern);
        if (text != expected)
            QFAIL(qPrintable(QStringLiteral("%1 under \"%2\": \"%3\", to_chars's digits give \"%4\"")
                                 .arg(v, 0, 'g', 17)
                                 .arg(pattern, text, expected)));
        // formattedNumber has a number only for decimal patterns. It is compared by value here, so
        // 0.0 and -0.0 count as equal.
        if (decimals >= 0) {
            const double number = formattedNumber(v, pattern);
            if (number != expected.toDouble())
                QFAIL(qPrintable(QStringLiteral("formattedNumber(%1, \"%2\") = %3, to_chars's digits give %4")
                                     .arg(v, 0, 'g', 17)
                                     .arg(pattern)
                                     .arg(number, 0, 'g', 17)
                                     .arg(expected)));
        }
    }
}

void TestFormat::aPatternKeptGivesWhatItGaveReadAnew_data()
{
    QTest::addColumn<QString>("pattern");
    // Patterns cover numbers, sections, character places, dates, times and plain text.
    for (const char *p : {"0", "##0.0", "0.00", "#,###", "#,##0.0", "000000", "0.0%", "\"(食数　\"#,###\"食)\"",
                          "0\\g", "0;(0)", "0;(0);\"なし\"", "##0.0;;", "#.##", "\"ﾍﾟｰｼﾞ：\"@@@@", "@@@-@@@@",
                          "&&&;@@", "\"【\"&&&&&&&&&&&\"】\"", "yyyy/mm/dd", "gggee年mm月dd日", "hh:nn:ss", "abc"})
        QTest::newRow(p) << QString::fromUtf8(p);
}

void TestFormat::aPatternKeptGivesWhatItGaveReadAnew()
{
    // Format reads a pattern once and keeps it: every later value gives the
    // text the pattern read anew gives, also after the kept patterns have
    // been let go (each value here is followed by a pattern not seen
    // before, so the table fills and starts afresh within the row).
    QFETCH(QString, pattern);
    QList<QVariant> values{0.0, -0.0, 2.25, -2.25, 1.005, double(2.35f), -0.04, 1234567.5, 1e20, 1e-20, 0,
                           -1, 1234, QStringLiteral("1,234"), QStringLiteral("1/2"), QString(),
                           QStringLiteral("2019-05-01"), QDate(2003, 4, 1), QDateTime(QDate(2019, 5, 1), QTime(9, 5, 7)),
                           QStringLiteral("𠀋あいう"), QVariant()};
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 3000; ++i) {
        const double v = unit(random) * std::pow(10.0, int(random() % 12) - 4) * (random() % 4 == 0 ? -1 : 1);
        values << (i % 2 ? QVariant(double(float(v))) : QVariant(std::round(v * 1000) / 1000));
    }
    // After each value, a pattern not seen before is formatted and its text dropped. This fills
    // the kept-pattern table so that it starts afresh within the row, as the comment above
    // describes.
    int other = 0;
    for (const QVariant &v : std::as_const(values)) {
        const QString kept = Format(v, pattern);
        const QString anew = formatReadingPatternAnew(v, pattern);
        if (kept != anew)
            QFAIL(qPrintable(QStringLiteral("%1 under %2: \"%3\", read anew \"%4\"").arg(v.toString(), pattern, kept, anew)));
        Format(v, QStringLiteral("0.0\"%1\"").arg(++other));
    }
}

ZENBAKO_TEST_MAIN(TestFormat)
#include "tst_format.moc"
