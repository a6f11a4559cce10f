/*
 * Tests how typed quantities are read and how a missing work table is made. parse_data and
 * typed_data supply rows that QFETCH hands to parse and typed. Those slots check quantity::parse
 * against quantity::valueOf, and check the key filter (narrow, then isTypingText) against what
 * readTyped stores. workTableMadeWhenMissing runs on a TestDatabase: it checks that
 * ensureWorkTable creates a dropped table with the schema's columns, keeps the rows of an existing
 * one, and refuses a name the schema lacks.
 */
#include "support/TestSupport.h"

#include "base/Quantity.h"
#include "db/Schema.h"
#include "db/WorkTables.h"

using quantity::Kind;

// Registering Kind as a metatype lets it serve as a QTest column and a QFETCH target.
Q_DECLARE_METATYPE(quantity::Kind)

class TestQuantity : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void typed_data();
    void typed();
    void workTableMadeWhenMissing();
};

void TestQuantity::parse_data()
{
    QTest::addColumn<QVariant>("typed");
    QTest::addColumn<Kind>("kind");
    // Every kind that carries no number is expected with value 0.0.
    QTest::addColumn<double>("value");
    QTest::newRow("null") << QVariant() << Kind::Empty << 0.0;
    QTest::newRow("empty") << QVariant(QString()) << Kind::Empty << 0.0;
    QTest::newRow("blanks only") << QVariant(QStringLiteral(" \u3000 ")) << Kind::Empty << 0.0;
    QTest::newRow("whole") << QVariant(QStringLiteral("50")) << Kind::Number << 50.0;
    QTest::newRow("decimal") << QVariant(QStringLiteral("12.5")) << Kind::Number << 12.5;
    QTest::newRow("leading point") << QVariant(QStringLiteral(".5")) << Kind::Number << 0.5;
    // Commas count only in groups of three digits: "1,000" reads 1000, while "1,00" and "1,2345"
    // below are Unreadable.
    QTest::newRow("grouped") << QVariant(QStringLiteral("1,000")) << Kind::Number << 1000.0;
    QTest::newRow("grouped millions") << QVariant(QStringLiteral("1,234,567.5")) << Kind::Number << 1234567.5;
    QTest::newRow("trailing point") << QVariant(QStringLiteral("5.")) << Kind::Number << 5.0;
    QTest::newRow("signed") << QVariant(QStringLiteral("+2")) << Kind::Number << 2.0;
    QTest::newRow("bad grouping") << QVariant(QStringLiteral("1,00")) << Kind::Unreadable << 0.0;
    QTest::newRow("number variant") << QVariant(4000) << Kind::Number << 4000.0;
    QTest::newRow("full-width number") << QVariant(QStringLiteral("１２．５")) << Kind::Number << 12.5;
    // A fraction's value is numerator over denominator, and either may be decimal: "1.5/3" gives
    // 1.5 / 3 = 0.5.
    QTest::newRow("fraction") << QVariant(QStringLiteral("1/2")) << Kind::Fraction << 0.5;
    QTest::newRow("fraction with blanks") << QVariant(QStringLiteral(" 1 / 2 ")) << Kind::Fraction << 0.5;
    QTest::newRow("full-width fraction") << QVariant(QStringLiteral("\u3000１／４")) << Kind::Fraction << 0.25;
    QTest::newRow("decimal fraction") << QVariant(QStringLiteral("1.5/3")) << Kind::Fraction << 0.5;
    // A zero denominator gets a kind of its own, not Unreadable, and still yields 0.
    QTest::newRow("zero denominator") << QVariant(QStringLiteral("1/0")) << Kind::ZeroDenominator << 0.0;
    QTest::newRow("two slashes") << QVariant(QStringLiteral("1/2/3")) << Kind::Unreadable << 0.0;
    QTest::newRow("empty numerator") << QVariant(QStringLiteral("/2")) << Kind::Unreadable << 0.0;
    QTest::newRow("trace") << QVariant(QStringLiteral("若干量")) << Kind::Trace << 0.0;
    QTest::newRow("trace with blanks") << QVariant(QStringLiteral(" 若干量 ")) << Kind::Trace << 0.0;
    QTest::newRow("point only") << QVariant(QStringLiteral(".")) << Kind::Unreadable << 0.0;
    QTest::newRow("group of four") << QVariant(QStringLiteral("1,2345")) << Kind::Unreadable << 0.0;
    QTest::newRow("text") << QVariant(QStringLiteral("少々")) << Kind::Unreadable << 0.0;
    QTest::newRow("number and unit") << QVariant(QStringLiteral("50g")) << Kind::Unreadable << 0.0;
}

void TestQuantity::parse()
{
    QFETCH(QVariant, typed);
    QFETCH(Kind, kind);
    QFETCH(double, value);
    const quantity::Quantity q = quantity::parse(typed);
    QCOMPARE(q.kind, kind);
    QCOMPARE(q.value, value);
    const auto v = quantity::valueOf(typed);
    // valueOf holds a value exactly when parse's result is a value, so on every row the two entry
    // points agree.
    QCOMPARE(v.has_value(), q.isValue());
}

// A quantity typed into a cell: what the key filter lets in (narrowed) and
// what the end of the edit stores. Whatever is stored, every reader reads.
void TestQuantity::typed_data()
{
    QTest::addColumn<QString>("typed");
    // This column can be false for text that parse still reads, such as a sign, grouping commas or
    // the trace word.
    QTest::addColumn<bool>("keys");      // every character passes the key filter
    QTest::addColumn<QVariant>("stored"); // the text stored; none when refused
    const QVariant refused;
    QTest::newRow("whole") << "120" << true << QVariant("120");
    // Outer blanks are trimmed, but the blanks around the slash are kept.
    QTest::newRow("fraction with blanks") << " 1 / 2 " << true << QVariant("1 / 2");
    // Full-width digits and point are stored narrowed.
    QTest::newRow("full-width") << "１２．５" << true << QVariant("12.5");
    QTest::newRow("trailing point") << "5." << true << QVariant("5.");
    QTest::newRow("leading point fraction") << ".5/2" << true << QVariant(".5/2");
    // Blank input is stored as the empty string rather than refused.
    QTest::newRow("blank") << "\u3000 " << true << QVariant("");
    QTest::newRow("unfinished fraction") << "3/" << true << refused;
    QTest::newRow("zero denominator") << "1/0" << true << refused;
    QTest::newRow("blank inside a number") << "1 2" << true << refused;
    // Every key passes, yet the text is refused: its length is beyond any number.
    QTest::newRow("beyond any number") << QString(400, QLatin1Char('9')) << true << refused;
    // Read from a file, but no typing: sign, separators, trace.
    QTest::newRow("signed") << "+2" << false << refused;
    QTest::newRow("grouped") << "1,000" << false << refused;
    QTest::newRow("trace") << "若干量" << false << refused;
    QTest::newRow("letters") << "7a5" << false << refused;
    QTest::newRow("digits of another script") << "\u0663" << false << refused;
}

void TestQuantity::typed()
{
    QFETCH(QString, typed);
    QFETCH(bool, keys);
    QFETCH(QVariant, stored);
    // The filter judges the narrowed text, so full-width digits pass it.
    QCOMPARE(quantity::isTypingText(quantity::narrow(typed)), keys);
    const std::optional<QString> t = quantity::readTyped(typed);
    QCOMPARE(t.has_value(), stored.isValid());
    if (!t)
        return;
    QCOMPARE(*t, stored.toString());
    // Any non-empty stored text must parse as a value; the empty text is stored but is no value.
    QCOMPARE(quantity::parse(*t).isValue(), !t->isEmpty());
}

void TestQuantity::workTableMadeWhenMissing()
{
    TestDatabase tdb;
    QVERIFY(tdb.isValid());
    const QString table = QStringLiteral("印刷献立明細");
    // The table is dropped first, so ensureWorkTable has to create it.
    runFixture(QStringLiteral("DROP TABLE \"印刷献立明細\""));
    QVERIFY(!db::tableExists(table));
    DbError err;
    QVERIFY2(worktables::ensureWorkTable(table, &err), qPrintable(err.text()));
    // The made table's columns must match the schema's, in the same order.
    QCOMPARE(db::columnNames(table), schema::table(table)->columnNames());

    // An existing table keeps its rows; an unknown name is refused.
    runFixture(QStringLiteral("INSERT INTO \"印刷献立明細\" (\"献立ID\") VALUES (7)"));
    // On a second call the existing table is kept: the row inserted above still counts 1.
    QVERIFY(worktables::ensureWorkTable(table, &err));
    QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM \"印刷献立明細\"")).toInt(), 1);
    // A name missing from the schema makes ensureWorkTable return false and fill err.
    QVERIFY(!worktables::ensureWorkTable(QStringLiteral("無い表"), &err));
    QVERIFY(err.isError());
}

ZENBAKO_TEST_MAIN(TestQuantity)
#include "tst_quantity.moc"
