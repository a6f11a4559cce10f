// The food data file: value forms, the header, the date box and the export
// screen's file handling.

#include "support/TestSupport.h"

#include "base/Cp932.h"
#include "exchange/FoodDataExport.h"
#include "exchange/FoodDataFile.h"
#include "exchange/FormSyokuhinWrite.h"
#include "exchange/WholeFile.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using schema::JetType;

namespace {

// Returns every byte of the file, or the marker "<missing>" when it cannot be opened, so a later
// comparison fails with readable output instead of an empty array.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces the file's content with the bytes. QVERIFY only returns from this helper: a failed open
// is recorded as a test failure, but the caller still goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Decodes as code page 932 and splits at CR LF, dropping the empty piece after the final CR LF, so
// a header plus two foods gives three lines. Bytes that do not decode become the single line
// "<bad>".
QStringList fileLines(const QString &path)
{
    const QString text = cp932::decode(readFile(path)).value_or(QStringLiteral("<bad>"));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The bytes the export writes of every food; "<failed>" when it fails.
QByteArray exportedBytes()
{
    // The directory and the file in it are removed when this function returns, so the bytes are
    // read before that.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FoodData.dat"));
    exchange::WholeFileWriter file(path);
    // An empty first argument exports every food, as the count of all foods later in this file
    // shows. The file on disk changes only once commit() returns true.
    const auto written = fooddataexport::writeFile({}, file);
    if (written.outcome != fooddataexport::Written::Ok || !file.commit())
        return QByteArray("<failed>");
    return readFile(path);
}

// Three foods: one without a code, two registered on different days.
void foodFixture()
{
    // The row with a NULL ID must come first in the export, with its NULL flag and number columns
    // written as empty fields. 1001 carries a time of day, quotes and a comma in its name; 1002
    // carries a single 0.1. The two registration days let a since-date export take one food and
    // not the other.
    runFixture("INSERT INTO 食品 (食品ID, 食品名, 食品よみ, 単総区分, 使用係数, 食品番号, 登録年月日) VALUES "
               "(1002, 'だいこん', 'ﾀﾞｲｺﾝ', 1, 0.1, 2, '2026-04-10'),"
               "(1001, 'こめ \"新米\", 精白', 'ｺﾒ', 0, 1, 1, '2026-03-01 09:05:07'),"
               "(NULL, '未登録', NULL, NULL, NULL, 3, NULL)");
}

} // namespace

// Each _data slot feeds its rows to the slot of the same name without the suffix, which reads them
// with QFETCH.
class TestFoodDataFile : public QObject {
    Q_OBJECT

private slots:
    void valueForms_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        // A default QVariant is the null a database column returns. Text and memo write it as two
        // quotes; every other type writes nothing between the commas.
        const QVariant null;
        QTest::newRow("null text") << null << int(JetType::Text) << QStringLiteral("\"\"");
        QTest::newRow("null memo") << null << int(JetType::Memo) << QStringLiteral("\"\"");
        QTest::newRow("null yes/no") << null << int(JetType::YesNo) << QString();
        QTest::newRow("null byte") << null << int(JetType::Byte) << QString();
        QTest::newRow("null long") << null << int(JetType::Long) << QString();
        QTest::newRow("null single") << null << int(JetType::Single) << QString();
        QTest::newRow("null date") << null << int(JetType::DateTime) << QString();
        QTest::newRow("quote doubled") << QVariant(QStringLiteral("5\"角")) << int(JetType::Text) << QStringLiteral("\"5\"\"角\"");
        QTest::newRow("comma inside quotes") << QVariant(QStringLiteral("a,b")) << int(JetType::Text) << QStringLiteral("\"a,b\"");
        QTest::newRow("half-width katakana") << QVariant(QStringLiteral("ｶﾞﾝﾓ")) << int(JetType::Text) << QStringLiteral("\"ｶﾞﾝﾓ\"");
        QTest::newRow("true") << QVariant(1) << int(JetType::YesNo) << QStringLiteral("True");
        QTest::newRow("false") << QVariant(0) << int(JetType::YesNo) << QStringLiteral("False");
        QTest::newRow("negative long") << QVariant(-42) << int(JetType::Long) << QStringLiteral("-42");
        // An Integer column that holds the double 7.0 still prints as 7, with no decimal point.
        QTest::newRow("whole stored as real") << QVariant(7.0) << int(JetType::Integer) << QStringLiteral("7");
        // double(0.1f) is the float widened to double, which is not exactly 0.1; the single format
        // must round it back to 0.1.
        QTest::newRow("0.1") << QVariant(double(0.1f)) << int(JetType::Single) << QStringLiteral("0.1");
        // Small singles switch to exponent form, with a sign and a two-digit exponent.
        QTest::newRow("1E-05") << QVariant(0.00001) << int(JetType::Single) << QStringLiteral("1E-05");
        QTest::newRow("seven digits") << QVariant(1234567.0) << int(JetType::Single) << QStringLiteral("1234567");
        // Seven significant digits print as they stand. An eighth forces exponent form rounded to
        // seven digits: 12345678 becomes 1.234568E+07.
        QTest::newRow("eight digits") << QVariant(12345678.0) << int(JetType::Single) << QStringLiteral("1.234568E+07");
        // The value is rounded to seven significant digits, as a single holds it: 3.14159265 gives
        // 3.141593.
        QTest::newRow("single rounding") << QVariant(3.14159265) << int(JetType::Single) << QStringLiteral("3.141593");
        QTest::newRow("date") << QVariant(QStringLiteral("2026-04-01")) << int(JetType::DateTime) << QStringLiteral("2026/04/01");
        // The hour loses its leading zero, while minutes and seconds keep two digits.
        QTest::newRow("date with time") << QVariant(QStringLiteral("2026-04-01 09:05:07")) << int(JetType::DateTime)
                                        << QStringLiteral("2026/04/01 9:05:07");
        // A time of exactly midnight is dropped, so the value prints as a bare date.
        QTest::newRow("midnight is no time") << QVariant(QStringLiteral("2026-04-01 00:00:00")) << int(JetType::DateTime)
                                             << QStringLiteral("2026/04/01");
    }

    void valueForms()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QFETCH(QString, expected);
        QString problem;
        // valueText returns an empty result when it refuses and puts the reason in problem, which
        // QVERIFY2 then prints.
        const auto text = fooddatafile::valueText(value, JetType(type), &problem);
        QVERIFY2(text, qPrintable(problem));
        QCOMPARE(*text, expected);
    }

    // Values with no form in the file. A CR or LF would split the line, a character outside code
    // page 932 cannot be encoded, and numbers and dates must parse as their column's type.
    void valuesRefused_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::newRow("CR") << QVariant(QStringLiteral("a\rb")) << int(JetType::Memo);
        QTest::newRow("LF") << QVariant(QStringLiteral("a\nb")) << int(JetType::Text);
        QTest::newRow("outside code page 932") << QVariant(QStringLiteral("\U0001F35A")) << int(JetType::Text);
        QTest::newRow("letters in a number") << QVariant(QStringLiteral("12a")) << int(JetType::Long);
        QTest::newRow("not a date") << QVariant(QStringLiteral("昨日")) << int(JetType::DateTime);
    }

    void valuesRefused()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QString problem;
        // A refusal must be both an empty result and a non-empty reason; a refusal that gives no
        // reason fails here.
        QVERIFY(!fooddatafile::valueText(value, JetType(type), &problem));
        QVERIFY(!problem.isEmpty());
    }

    // The header names every column of 食品 in the catalogue's order, and
    // each line holds as many values.
    void headerAgainstTheCatalogue()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        foodFixture();
        QStringList expected;
        for (const schema::Column &c : schema::table(QStringLiteral("食品"))->columns)
            expected << c.name;
        // The catalogue gives 食品 61 columns and the last five are pinned here, so reordering the
        // catalogue shows up in this test as well as in the file.
        QCOMPARE(expected.size(), 61);
        QCOMPARE(expected.mid(56), (QStringList{QStringLiteral("登録年月日"), QStringLiteral("VB12_COPY"),
                                                QStringLiteral("Vパントテン酸_COPY"), QStringLiteral("VB12"),
                                                QStringLiteral("Vパントテン酸")}));
        const QByteArray bytes = exportedBytes();
        QVERIFY(bytes.endsWith("\r\n"));
        // There is no UTF-8 byte order mark: the file is code page 932 from its first byte.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = cp932::decode(bytes)->split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 5);  // header, three foods, "" after the last CR LF
        QCOMPARE(lines[0], expected.join(u','));
        // Empty code first, then by code; the quoted name keeps its comma.
        QVERIFY2(lines[1].startsWith(QStringLiteral(",\"未登録\",\"\",")), qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith(QStringLiteral("1001,\"こめ \"\"新米\"\", 精白\",\"ｺﾒ\",")), qPrintable(lines[2]));
        QVERIFY(lines[2].contains(QStringLiteral(",False,")));
        QVERIFY(lines[2].contains(QStringLiteral(",2026/03/01 9:05:07,")));
        QVERIFY(lines[3].startsWith(QStringLiteral("1002,")));
        QVERIFY(lines[3].contains(QStringLiteral(",True,")));
        QVERIFY(lines[3].contains(QStringLiteral(",0.1,")));
        // 61 values need 60 separating commas. None of 1002's texts contains a comma, so the count
        // matches only if no value is missing or split.
        QCOMPARE(lines[3].count(u','), 60);
    }

    // The export written a food at a time, in pieces, gives the bytes of the
    // whole file built at once from the same lines; a food that cannot be
    // written after many were stops it with the file cancelled.
    void streamedFileEqualsTheWholeFile()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        foodFixture();
        // Adds 2000 generated foods with IDs 2001 to 4000 and numbers 11 to 2010, for 2003 foods
        // in all. All of them share 1002's registration day, and the text is long enough to cross
        // several of the writer's pieces.
        runFixture("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                   "INSERT INTO 食品 (食品ID, 食品名, 食品よみ, 単総区分, 使用係数, 熱量, 食品番号, 登録年月日) "
                   "SELECT 2000 + i, 'だいこん' || i, 'ﾀﾞｲｺﾝ', i % 2, i / 7.0, i, 10 + i, '2026-04-10' FROM n");
        // The whole file at once: the header, then every food's line, the
        // text encoded in one piece.
        const auto columns = fooddatafile::foodColumns();
        QVERIFY(columns);
        QStringList names;
        for (const auto &c : *columns)
            names << db::quoteIdentifier(c.name);
        // The reference orders by 食品ID. SQLite sorts NULL first, which matches the export writing
        // the food without a code first.
        auto q = db::select(QStringLiteral("SELECT %1 FROM 食品 ORDER BY 食品ID").arg(names.join(u',')));
        QVERIFY(q);
        QString text;
        while (q->next()) {
            QVariantList row;
            for (int i = 0; i < columns->size(); ++i)
                row << q->value(i);
            QVERIFY(fooddatafile::appendLine(*columns, row, &text));
        }
        // This counts characters, not encoded bytes: more than 3 * 32 * 1024 = 98304 of them.
        QVERIFY(text.size() > 3 * 32 * 1024);  // several pieces of the writer
        // The header is encoded on its own and the body in one piece. Equality with the streamed
        // file shows that cutting the text into pieces changes no byte, two-byte characters
        // included.
        const QByteArray whole = fooddatafile::headerLine(*columns).value() + cp932::encode(text).value();

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FoodData.dat"));
        QList<int> progress;
        {
            exchange::WholeFileWriter file(path);
            // The callback gets the running count of foods written, once per food, as the two
            // progress checks below require.
            const auto written = fooddataexport::writeFile({}, file, [&](int done) { progress << done; });
            QCOMPARE(written.outcome, fooddataexport::Written::Ok);
            // 2003 = the three fixture foods + the 2000 generated ones.
            QCOMPARE(written.foods, 2003);
            QVERIFY(file.commit());
        }
        QCOMPARE(readFile(path), whole);
        QCOMPARE(progress.size(), 2003);
        QCOMPARE(progress.last(), 2003);
        QCOMPARE(fooddataexport::countFoods({}).value_or(-1), 2003);
        // The since-date falls between the fixture's two registration days. It leaves out 1001 and
        // the food without a date: 2003 - 2 = 2001.
        QCOMPARE(fooddataexport::countFoods(QDate(2026, 4, 1)).value_or(-1), 2001);

        // A character outside code page 932 goes into food 2590, hundreds of foods into the
        // export, so many lines are already written when the refusal comes.
        runFixture("UPDATE 食品 SET 食品名 = ? WHERE 食品ID = 2590", {QStringLiteral("\U0001F35A")});
        const QByteArray old("old contents");
        writeFile(path, old);
        {
            exchange::WholeFileWriter file(path);
            const auto written = fooddataexport::writeFile({}, file);
            QCOMPARE(written.outcome, fooddataexport::Written::Refused);
            QVERIFY2(written.message.contains(QStringLiteral("食品コード 2590「\U0001F35A」の食品名")),
                     qPrintable(written.message));
        }
        // The writer went out of scope without commit(), so the old contents stay. The listing
        // below includes hidden files, so a leftover temporary file would show there too.
        QCOMPARE(readFile(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("FoodData.dat")});
    }

    void dateBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("valid") << QStringLiteral("2026/04/01") << QDate(2026, 4, 1);
        QTest::newRow("short month and day") << QStringLiteral("2026/4/1") << QDate(2026, 4, 1);
        QTest::newRow("blanks trimmed") << QStringLiteral(" 2026/04/01 ") << QDate(2026, 4, 1);
        // Three numbers split by slashes are not enough: a short year such as 1/2/3 is refused.
        QTest::newRow("1/2/3") << QStringLiteral("1/2/3") << QDate();
        QTest::newRow("month 13") << QStringLiteral("2026/13/01") << QDate();
        QTest::newRow("February 30") << QStringLiteral("2026/02/30") << QDate();
        QTest::newRow("pasted letters") << QStringLiteral("2026/O4/01") << QDate();
        // Anything after the day makes the whole entry invalid; it is not cut off and the rest
        // accepted.
        QTest::newRow("SQL in a paste") << QStringLiteral("2026/04/01# OR 1=1") << QDate();
        // Empty text gives a null QDate, the same value every refused entry gives.
        QTest::newRow("empty") << QString() << QDate();
    }

    void dateBox()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QCOMPARE(fooddataexport::parseDate(text), expected);
    }

    void screenLoadAndKeyFilter()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        {
            FormSyokuhinWrite empty;  // no food has a registration date
            // With no registration date stored, the screen starts on option1, with the since-date
            // choice and its box disabled.
            QVERIFY(empty.option1()->isChecked());
            QVERIFY(!empty.option2()->isEnabled());
            QVERIFY(!empty.txtDate()->isEnabled());
        }
        foodFixture();
        FormSyokuhinWrite form;
        QVERIFY(form.option2()->isEnabled());
        // Once the fixture is loaded, the box starts with 1002's registration day, the later of
        // the two stored.
        QCOMPARE(form.txtDate()->text(), QStringLiteral("2026/04/10"));
        form.option2()->setChecked(true);
        QVERIFY(form.txtDate()->isEnabled());
        QVERIFY(form.label3()->isEnabled());
        form.txtDate()->clear();
        // The key filter drops letters and '-' and keeps digits and '/', so "20a26/x4-1" types as
        // "2026/41".
        QTest::keyClicks(form.txtDate(), QStringLiteral("20a26/x4-1"));
        QCOMPARE(form.txtDate()->text(), QStringLiteral("2026/41"));
        // Backspace still gets through the filter and removes the last character.
        QTest::keyClick(form.txtDate(), Qt::Key_Backspace);
        QCOMPARE(form.txtDate()->text(), QStringLiteral("2026/4"));

        // A date that does not read is refused before any dialog.
        MessageScript boxes;
        boxes.answer(QMessageBox::Ok);
        // The entry has no day, so the only thing the click shows is the one message box, answered
        // Ok.
        form.onCmdExportClicked();
        VERIFY_MESSAGES(boxes);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("指定登録日の指定が不正です。日付して正しい値を設定してください。")});
    }

    void exportSinceADate()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        foodFixture();
        QTemporaryDir dir;
        FormSyokuhinWrite form;
        form.option2()->setChecked(true);
        // Short month and day are accepted. The date is 1001's registration day, which counts as
        // included, so 1001 and 1002 are exported and the food without a date is not.
        form.txtDate()->setText(QStringLiteral("2026/3/1"));
        FileDialogScript dialogs;
        // The folder dialog answers with the temporary folder; the export adds the fixed name
        // FoodData.dat to it.
        dialogs.answer(dir.path());
        MessageScript boxes;
        boxes.answer(QMessageBox::Ok);
        form.onCmdExportClicked();
        VERIFY_FILE_DIALOGS(dialogs);
        VERIFY_MESSAGES(boxes);
        QCOMPARE(dialogs.shown().first().title, QStringLiteral("出力先フォルダーを選択してください"));
        const QString path = dir.path() + QStringLiteral("/FoodData.dat");
        // The message's lines are separated by a bare CR, and the last one gives the number of
        // foods written, 2.
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("正常に終了しました！\r食品データを　%1　に出力しました。\r出力データ件数 2").arg(path)});
        QCOMPARE(boxes.shown().first().icon, QMessageBox::Information);
        const QStringList lines = fileLines(path);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[1].startsWith(QStringLiteral("1001,")));
        QVERIFY(lines[2].startsWith(QStringLiteral("1002,")));
        // The progress bar ends at the number of foods written, and the dialog closes as accepted.
        QCOMPARE(form.progressBar()->value(), 2);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    void folderPath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        // filePath joins the folder and the fixed name with one slash; the root case shows that a
        // trailing slash is not doubled.
        QTest::newRow("folder") << QStringLiteral("/home/a") << QStringLiteral("/home/a/FoodData.dat");
        QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/FoodData.dat");
    }

    void folderPath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(fooddataexport::filePath(folder), expected);
    }

    // Accepted overwrite replaces the file; every other way keeps the old one.
    void overwriteAndOldFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("overwrite accepted") << QStringLiteral("accept");
        QTest::newRow("overwrite declined") << QStringLiteral("decline");
        QTest::newRow("no matching food") << QStringLiteral("nomatch");
        QTest::newRow("value refused") << QStringLiteral("refuse");
        QTest::newRow("name longer than its column") << QStringLiteral("long");
        QTest::newRow("write failure") << QStringLiteral("fail");
        QTest::newRow("folder dialog cancelled") << QStringLiteral("cancel");
    }

    void overwriteAndOldFile()
    {
        QFETCH(QString, how);
        TestDatabase db;
        QVERIFY(db.isValid());
        foodFixture();
        // A CR LF inside a name, which valueText refuses.
        if (how == QLatin1String("refuse"))
            runFixture("UPDATE 食品 SET 食品名 = ? WHERE 食品ID = 1002", {QStringLiteral("だい\r\nこん")});
        // Written by another tool: one character more than the column holds.
        if (how == QLatin1String("long"))
            runFixture("UPDATE 食品 SET 食品名 = ? WHERE 食品ID = 1002", {QString(81, u'大')});
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/FoodData.dat");
        const QByteArray old("old contents");
        writeFile(path, old);

        FormSyokuhinWrite form;
        // A since-date after every stored registration date leaves no food to write.
        if (how == QLatin1String("nomatch")) {
            form.option2()->setChecked(true);
            form.txtDate()->setText(QStringLiteral("2027/01/01"));
        }
        FileDialogScript dialogs;
        // An empty answer from the folder dialog is a cancel.
        dialogs.answer(how == QLatin1String("cancel") ? QString() : dir.path());
        MessageScript boxes;
        // The answers follow the boxes each case shows. First comes the overwrite question (Yes or
        // No), then the result or error box. The no-match case shows only its notice, and a
        // cancelled dialog shows no box at all.
        if (how == QLatin1String("accept"))
            boxes.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
        else if (how == QLatin1String("decline"))
            boxes.answer(QMessageBox::No);
        else if (how == QLatin1String("fail") || how == QLatin1String("refuse") || how == QLatin1String("long"))
            boxes.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
        else if (how == QLatin1String("nomatch"))
            boxes.answer(QMessageBox::Ok);
        // The injector makes every write fail, whatever the path. It is cleared right after the
        // click, so later tests write normally.
        if (how == QLatin1String("fail"))
            exchange::setWriteFailureInjector([](const QString &) { return true; });
        form.onCmdExportClicked();
        exchange::setWriteFailureInjector({});
        VERIFY_FILE_DIALOGS(dialogs);
        VERIFY_MESSAGES(boxes);

        if (how == QLatin1String("accept")) {
            // A header plus all three foods, since no since-date was set.
            QCOMPARE(fileLines(path).size(), 4);
        } else {
            QCOMPARE(readFile(path), old);
        }
        // Only the target file is left in the folder, hidden files included, in every case.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("FoodData.dat")});
        // QStringList::value with an index past the end gives an empty string instead of failing,
        // so the cancelled case, which shows no box, can still be read here.
        const QString last = boxes.texts().value(boxes.texts().size() - 1);
        if (how == QLatin1String("nomatch"))
            QCOMPARE(last, QStringLiteral("対象食品データはありませんでした。"));
        // The CR LF of the refused name shows up in the message as a space.
        if (how == QLatin1String("refuse"))
            QVERIFY2(last.contains(QStringLiteral("食品コード 1002「だい こん」の食品名")), qPrintable(last));
        if (how == QLatin1String("long"))
            QVERIFY2(last.endsWith(QStringLiteral("食品コード 1002「") + QString(40, u'大')
                                   + QStringLiteral("…」の食品名: 80文字を超えています。")),
                     qPrintable(last));
        // The failure box starts with the export-error text and a CR, and carries the program's
        // title instead of a screen title.
        if (how == QLatin1String("fail")) {
            QVERIFY2(last.startsWith(QStringLiteral("食品データ出力中にエラーが発生しました。\r")), qPrintable(last));
            QCOMPARE(boxes.shown().last().title, QStringLiteral("Quorvane"));
        }
        // Every path either closes the dialog as accepted or leaves the export button enabled for
        // another try.
        QVERIFY(form.cmdExport()->isEnabled() || form.result() == QDialog::Accepted);
    }
};

ZENBAKO_TEST_MAIN(TestFoodDataFile)
#include "tst_fooddatafile.moc"
