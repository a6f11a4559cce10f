// The food data import: the work folder routines, the schema file, the
// reader on good and bad files, the three modes and a round trip.

#include "support/TestSupport.h"

#include "base/Cp932.h"
#include "base/Logger.h"
#include "exchange/FoodDataExport.h"
#include "exchange/FoodDataFile.h"
#include "exchange/FoodDataReader.h"
#include "exchange/FormSyokuhinRead.h"
#include "exchange/SchemaIni.h"
#include "exchange/WorkFolder.h"
#include "report/LogViewer.h"

#include "base/Globals.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlRecord>

namespace {

// The whole of 食品, one row a line, by rowid.
QString foodTable()
{
    // Cells are joined with '|' and a NULL shows as "<null>", so two dumps tell a NULL from an
    // empty text.
    QStringList out;
    // Ordering by rowid makes the dump show the order rows were stored in, not only their content.
    // A failed select leaves the loop at once and gives an empty dump.
    auto q = db::select(QStringLiteral("SELECT * FROM 食品 ORDER BY rowid"));
    while (q && q->next()) {
        QStringList cells;
        for (int i = 0; i < q->record().count(); ++i)
            cells << (q->value(i).isNull() ? QStringLiteral("<null>") : q->value(i).toString());
        out << cells.join(u'|');
    }
    return out.join(u'\n');
}

// These are the column names of 食品 in catalogue order, the order the file's header and every line
// use.
QStringList columnNames()
{
    QStringList names;
    for (const schema::Column &c : schema::table(QStringLiteral("食品"))->columns)
        names << c.name;
    return names;
}

// One line of a file: the given raw texts by column, nothing elsewhere.
QString rawLine(const QMap<QString, QString> &raw)
{
    // A column not named in raw gets an empty text, so every line has exactly one value per
    // catalogue column.
    QStringList cells;
    for (const QString &name : columnNames())
        cells << raw.value(name);
    return cells.join(u',');
}

QByteArray fileOf(const QStringList &lines)
{
    // Every line ends with CR LF, the last one included. The text must be one that code page 932
    // can hold, since value() is taken without a check.
    return cp932::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).value();
}

QString header()
{
    return columnNames().join(u',');
}

// The name is quoted, as the export writes texts. pg defaults to "1"; an empty pg makes a line
// without Pg, which the import refuses, as food F shows in modes().
QString food(const QString &code, const QString &name, const QString &date, const QString &pg = QStringLiteral("1"))
{
    return rawLine({{QStringLiteral("食品ID"), code},
                    {QStringLiteral("食品名"), u'"' + name + u'"'},
                    {QStringLiteral("Pg"), pg},
                    {QStringLiteral("熱量"), QStringLiteral("100")},
                    {QStringLiteral("登録年月日"), date}});
}

// This holds what one import showed: the message texts in order, and each log path the screen
// asked the viewer to open.
struct ImportRun {
    QStringList texts;
    QStringList logsShown;
};

// Imports the bytes through the screen in a mode, answering every box OK.
ImportRun importThroughScreen(const QByteArray &bytes, int mode, int boxes = 1)
{
    ImportRun run;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FoodData.dat"));
    // The file lives in a temporary folder that is removed when this function returns.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the fixture file");
    f.write(bytes);
    f.close();
    // The hook records the log the screen would open instead of showing a viewer. The previous
    // hook is put back after the form is gone.
    auto oldViewer = LogViewer::setViewerHook([&run](QWidget *, const QString &p) { run.logsShown << p; });
    {
        FormSyokuhinRead form;
        // option(mode) is the radio button of an import mode: 1 replaces all, 2 only adds, 3 adds
        // or replaces with newer rows.
        form.option(mode)->setChecked(true);
        FileDialogScript dialogs;
        dialogs.answer(path);
        MessageScript script;
        // One Ok is queued per expected box; the default of one matches the single result message
        // each import here shows.
        for (int i = 0; i < boxes; ++i)
            script.answer(QMessageBox::Ok);
        form.onCmdInportClicked();
        run.texts = script.texts();
        // Each of these fails the running test.
        auto fail = [](const QString &text) { QTest::qFail(qPrintable(text), __FILE__, __LINE__); };
        if (!script.allAnswered() || !dialogs.allAnswered())
            fail(script.problems() + dialogs.problems());
        // The screen must have used a work folder whose name starts with ZX_WORK, and removed it
        // before the click returned.
        if (!QFileInfo(form.lastWorkFolder()).fileName().startsWith(QStringLiteral("ZX_WORK")))
            fail(QStringLiteral("work folder %1").arg(form.lastWorkFolder()));
        if (QFileInfo::exists(form.lastWorkFolder()))
            fail(QStringLiteral("work folder left behind: %1").arg(form.lastWorkFolder()));
        if (!form.cmdInport()->isEnabled())
            fail(QStringLiteral("screen left disabled"));
    }
    LogViewer::setViewerHook(oldViewer);
    return run;
}

} // namespace

class TestFoodDataImport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The import's log goes into the program folder: a folder of its own.
        static QTemporaryDir appDir;
        // static keeps this folder for every test function of the run, not just this slot;
        // g_AppPath is given a trailing slash.
        g_AppPath = appDir.path() + u'/';
    }

    void schemaIniAgainstTheCatalogue()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        QTemporaryDir dir;
        // The padded table name is accepted and 0 means success. The second call adds a section
        // for another file name rather than replacing the schema.ini written first.
        QCOMPARE(MakeSchemaIni(QStringLiteral(" 食品 "), dir.path(), QStringLiteral("Food.csv")), qint16(0));
        QCOMPARE(MakeSchemaIni(QStringLiteral("食品"), dir.path(), QStringLiteral("Other.csv")), qint16(0));
        QFile f(dir.filePath(QStringLiteral("schema.ini")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.endsWith("\r\n"));
        const QStringList lines = cp932::decode(bytes)->split(QStringLiteral("\r\n"));
        const auto cols = schema::table(QStringLiteral("食品"))->columns;
        // Each section is 5 setting lines plus one ColN line per column: 2 * (5 + 61) = 132 lines,
        // then the empty piece after the last CR LF makes 133.
        QCOMPARE(lines.size(), 2 * (5 + cols.size()) + 1);  // two sections, appended
        QCOMPARE(lines.mid(0, 5), (QStringList{QStringLiteral("[Food.csv]"), QStringLiteral("ColNameHeader=False"),
                                               QStringLiteral("Format=CSVDelimited"), QStringLiteral("MaxScanRows=0"),
                                               QStringLiteral("CharacterSet=OEM")}));
        // Col numbers start at 1 while the catalogue index starts at 0, so lines[5 + i] holds
        // Col(i + 1).
        for (int i = 0; i < cols.size(); ++i)
            QCOMPARE(lines[5 + i], QStringLiteral("Col%1=%2 %3").arg(i + 1).arg(cols[i].name,
                                                                            workfolder::typeWord(int(cols[i].type), cols[i].size)));
        // These are spot checks of the type word per catalogue type: text becomes Char with its
        // width, a flag Bit, a single Single and a date Date.
        QCOMPARE(lines[5], QStringLiteral("Col1=食品ID Integer"));
        QCOMPARE(lines[6], QStringLiteral("Col2=食品名 Char Width %1").arg(cols[1].size));
        QCOMPARE(lines[8], QStringLiteral("Col4=Pg Byte"));
        QCOMPARE(lines[9], QStringLiteral("Col5=群コード Short"));
        QCOMPARE(lines[12], QStringLiteral("Col8=単総区分 Bit"));
        QCOMPARE(lines[16], QStringLiteral("Col12=使用係数 Single"));
        QCOMPARE(lines[5 + 56], QStringLiteral("Col57=登録年月日 Date"));
        QCOMPARE(lines[5 + cols.size()], QStringLiteral("[Other.csv]"));
        // No column checked above is Memo or Double, so their words are checked by calling
        // typeWord directly.
        QCOMPARE(workfolder::typeWord(int(schema::JetType::Memo), 0), QStringLiteral("LongChar Attribute 32"));
        QCOMPARE(workfolder::typeWord(int(schema::JetType::Double), 0), QStringLiteral("Float"));
        // The reader reads the section back.
        const auto read = fooddatareader::readSchemaIni(dir.path(), QStringLiteral("Food.csv"));
        QVERIFY(read);
        QCOMPARE(read->size(), cols.size());
        QCOMPARE(read->at(1).type, QStringLiteral("Char"));
        QCOMPARE(read->at(1).width, cols[1].size);
    }

    void schemaIniMessages_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        // A table name of only blanks counts as no table at all.
        QTest::newRow("no table") << QStringLiteral(" ") << QStringLiteral("/tmp")
                                  << QStringLiteral("テーブル名が指定されていません。テーブル名を指定してください。");
        QTest::newRow("no folder") << QStringLiteral("食品") << QString()
                                   << QStringLiteral("Schema.iniを作成するデレクトリの指定されていません。Schema.iniを作成するデレクトリを指定してください。");
        QTest::newRow("missing folder") << QStringLiteral("食品") << QStringLiteral("/nonexistent/zx")
                                        << QStringLiteral("存在しないデレクトリです。指定されたデレクトリを確認してください。");
    }

    void schemaIniMessages()
    {
        QFETCH(QString, table);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        MessageScript script;
        script.answer(QMessageBox::Ok);
        // 1 means refused; each case shows exactly one box, titled Schema.ini作成, before returning.
        QCOMPARE(MakeSchemaIni(table, folder, QStringLiteral("Food.csv")), qint16(1));
        VERIFY_MESSAGES(script);
        QCOMPARE(script.texts(), QStringList{message});
        QCOMPARE(script.shown().first().title, QStringLiteral("Schema.ini作成"));
    }

    // DeleteFolder removes nested folders and a link inside, never what the
    // link points to; a link given as the folder is not deleted.
    void deleteFolderOverASymbolicLink()
    {
        QTemporaryDir base;
        const QString outside = base.filePath(QStringLiteral("outside"));
        const QString work = base.filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(QDir().mkpath(work + QStringLiteral("/a/b")));
        QFile(outside + QStringLiteral("/keep.txt")).open(QIODevice::WriteOnly);
        QFile(work + QStringLiteral("/a/b/x.txt")).open(QIODevice::WriteOnly);
        // The hidden file checks that both listing and deletion include names that start with a
        // dot.
        QFile(work + QStringLiteral("/.hidden")).open(QIODevice::WriteOnly);
        // There are two links to the outside folder: one inside the work folder, and one beside it
        // that is passed as the folder itself.
        QVERIFY(QFile::link(outside, work + QStringLiteral("/link")));
        QVERIFY(QFile::link(outside, base.filePath(QStringLiteral("worklink"))));

        QStringList items;
        ListFolderItems(work, &items);
        // Only the top level is listed: b inside a is not counted, and the link counts as one item
        // of its own.
        QCOMPARE(items.size(), 3);  // .hidden, a, link

        {
            MessageScript script;
            // With false as the second argument a confirmation box is shown, and Cancel leaves
            // everything in place and makes the call return false.
            script.answer(QMessageBox::Cancel);
            QVERIFY(!DeleteFolder(work, false));
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown().first().title, QStringLiteral("フォルダ削除の確認"));
            QCOMPARE(script.shown().first().defaultButton, QMessageBox::Cancel);
            QVERIFY(QFile::exists(work + QStringLiteral("/a/b/x.txt")));
        }
        // With true no box is scripted, yet a link given as the folder is still refused.
        QVERIFY(!DeleteFolder(base.filePath(QStringLiteral("worklink")), true));
        QVERIFY(QFile::exists(outside + QStringLiteral("/keep.txt")));
        QVERIFY(DeleteFolder(work, true));
        QVERIFY(!QFileInfo::exists(work));
        QVERIFY(QFile::exists(outside + QStringLiteral("/keep.txt")));
        // The temporary folder path ends with a slash, so a name can be appended to it directly.
        QVERIFY(GetTempFolder().endsWith(u'/'));
    }

    void splitLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("plain") << QStringLiteral("1,,a") << QStringList{"1", "", "a"};
        QTest::newRow("quoted comma") << QStringLiteral("\"a,b\",2") << QStringList{"a,b", "2"};
        QTest::newRow("doubled quote") << QStringLiteral("\"5\"\"角\",2") << QStringList{"5\"角", "2"};
        // The doubled quote before the comma is an escaped quote, so the comma stays inside the
        // value.
        QTest::newRow("doubled quote before comma") << QStringLiteral("\"a\"\",b\"") << QStringList{"a\",b"};
        // A lone quote inside a quoted value, followed by neither a comma nor the end, is kept as
        // a character.
        QTest::newRow("legacy lone quote") << QStringLiteral("\"5\"角\",2") << QStringList{"5\"角", "2"};
        QTest::newRow("empty quoted") << QStringLiteral("\"\",\"\"") << QStringList{"", ""};
        QTest::newRow("trailing comma") << QStringLiteral("1,") << QStringList{"1", ""};
        // An unclosed quote gives no result at all; the data column marks that case with an empty
        // list.
        QTest::newRow("unclosed") << QStringLiteral("\"abc,1") << QStringList{};
    }

    void splitLine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, values);
        const auto got = fooddatareader::splitLine(line);
        if (values.isEmpty())
            QVERIFY(!got);
        else
            QCOMPARE(got.value(), values);
    }

    // Empty lines at the end of a file are no lines of it; one that another
    // line follows is a faulty line; a file of nothing else is empty.
    void emptyLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QList<int>>("faultyLines");
        QTest::addColumn<int>("rows");
        const QString row = food("1001", "A", "2026/04/01");
        // A file of only blank lines, CR LF or a bare LF, is empty and has no header at all.
        QTest::newRow("only empty lines") << QByteArray("\r\n\r\n\n") << true << QList<int>{} << 0;
        QTest::newRow("empty lines at the end") << fileOf({header(), row, QString(), QString()}) << false
                                                << QList<int>{} << 1;
        QTest::newRow("empty lines inside") << fileOf({header(), QString(), QString(), row, QString(), row}) << false
                                            << QList<int>{2, 3, 5} << 0;
        // chopped(2) drops the final CR LF; the last line still counts as a row.
        QTest::newRow("no line end at the end") << fileOf({header(), row}).chopped(2) << false << QList<int>{} << 1;
    }

    void emptyLines()
    {
        QFETCH(QByteArray, bytes);
        TestDatabase db;
        QVERIFY(db.isValid());
        QTemporaryDir dir;
        QCOMPARE(MakeSchemaIni(QStringLiteral("食品"), dir.path(), QStringLiteral("Food.csv")), qint16(0));
        const auto columns = fooddatareader::readSchemaIni(dir.path(), QStringLiteral("Food.csv")).value();
        const auto read = fooddatareader::read(bytes, columns);
        QTEST(read.empty, "empty");
        QVERIFY2(read.headerProblem.isEmpty(), qPrintable(read.headerProblem));
        QList<int> faulty;
        for (const auto &p : read.problems)
            faulty << p.line;
        QTEST(faulty, "faultyLines");
        QTEST(int(read.rows.size()), "rows");
        // An empty first line is the header, which names no column.
        if (!read.empty)
            QVERIFY(!fooddatareader::read("\r\n" + bytes, columns).headerProblem.isEmpty());
    }

    // Export from one database, import into an empty one: every column
    // equal but those the import never takes.
    void roundTrip()
    {
        QByteArray file;
        QString before;
        // These are the seven columns the import leaves alone. The check after the import shows
        // that 使用係数 stays NULL in the new database.
        const QStringList notTaken{QStringLiteral("商店1ID"), QStringLiteral("商店2ID"), QStringLiteral("使用係数"),
                                   QStringLiteral("調理係数"), QStringLiteral("発注係数"), QStringLiteral("VB12_COPY"),
                                   QStringLiteral("Vパントテン酸_COPY")};
        auto dump = [&notTaken] {
            QStringList names;
            for (const QString &n : columnNames())
                if (!notTaken.contains(n))
                    names << db::quoteIdentifier(n);
            QStringList out;
            auto q = db::select(QStringLiteral("SELECT %1 FROM 食品 ORDER BY 食品ID").arg(names.join(u',')));
            while (q && q->next()) {
                QStringList cells;
                // Singles compare as singles: the fixture wrote doubles.
                for (int i = 0; i < names.size(); ++i) {
                    const QVariant v = q->value(i);
                    // A double is narrowed to float and printed with 9 significant digits, which
                    // is enough to tell any two floats apart, so a fixture double and the stored
                    // single print the same.
                    cells << (v.isNull() ? QStringLiteral("<null>")
                              : v.typeId() == QMetaType::Double ? QString::number(double(float(v.toDouble())), 'g', 9)
                                                                : v.toString());
                }
                out << cells.join(u'|');
            }
            return out.join(u'\n');
        };
        {
            TestDatabase db;
            QVERIFY(db.isValid());
            // Row 101 has quotes in its name and 1E-05 in VB12. Row 102 has a comma in its name,
            // 1234567 in VB1 and a date with a time. Their shop and factor columns are not carried
            // over.
            runFixture("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, Pg, 群コード, 商店1ID, 単総区分, 発在区分, "
                       "実括区分, 使用単位, 使用係数, 廃棄率, 熱量, 動物性蛋白, VB1, 水分, VB12, Vパントテン酸, 登録年月日) VALUES "
                       "(1, 101, ?, 'ﾀﾞｲｺﾝ', 1, 6, 3, 1, 0, NULL, '本', 0.5, 10, 18, 0.1, 0.02, 94.6, 1E-05, 0.12, '2026-04-01'),"
                       "(2, 102, '表示用,カンマ', NULL, 2, 7, NULL, 0, 1, 1, NULL, NULL, NULL, NULL, NULL, 1234567, NULL, NULL, NULL, "
                       "'2026-03-01 09:05:07')",
                       {QStringLiteral("だいこん \"葉付\"")});
            before = dump();
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("FoodData.dat"));
            exchange::WholeFileWriter out(path);
            QCOMPARE(fooddataexport::writeFile({}, out).outcome, fooddataexport::Written::Ok);
            QVERIFY(out.commit());
            QFile exported(path);
            QVERIFY(exported.open(QIODevice::ReadOnly));
            file = exported.readAll();
        }
        TestDatabase db;
        QVERIFY(db.isValid());
        // Mode 1 into an empty database: both foods are added, and one Ok answers the single
        // success message.
        const ImportRun run = importThroughScreen(file, 1);
        QCOMPARE(run.texts, QStringList{QStringLiteral("正常に入力が完了しました!")});
        QCOMPARE(dump(), before);
        QVERIFY(db::scalar(QStringLiteral("SELECT 使用係数 FROM 食品 WHERE 食品ID = 101")).isNull());
    }

    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("refusedNo");
        // Each row gives the counts message, the names and 食品番号 in the order A, B, C, E, D, and
        // the number in F's log line. In mode 1 the stored numbers run to 12, so A, B and C take
        // 13 to 15, D1 takes 16 and D2 replaces it with 17, and F would have been 18.
        QTest::newRow("1 replace all") << 1 << QStringLiteral("追加 1件　置換 4件　対象外 1件　不正 1件")
                                       << QStringList{"A新", "B新", "C新", "E", "D2"} << QList<int>{13, 14, 15, 5, 17} << 18;
        QTest::newRow("2 add only") << 2 << QStringLiteral("追加 1件　置換 0件　対象外 5件　不正 1件")
                                    << QStringList{"A旧", "B旧", "C旧", "E", "D1"} << QList<int>{10, 11, 12, 5, 13} << 14;
        QTest::newRow("3 add newer") << 3 << QStringLiteral("追加 1件　置換 3件　対象外 2件　不正 1件")
                                     << QStringList{"A新", "B新", "C旧", "E", "D2"} << QList<int>{13, 14, 12, 5, 16} << 17;
    }

    // Stored: A (4/1), B (no date), C (4/10), E (not in the file). The file:
    // A of 4/5, B of 4/2, C of 4/10 at a later hour, D twice (4/1 then
    // 4/3), a line without code and F without Pg.
    void modes()
    {
        QFETCH(int, mode);
        QFETCH(QString, counts);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, numbers);
        QFETCH(int, refusedNo);
        TestDatabase db;
        QVERIFY(db.isValid());
        runFixture("INSERT INTO 食品 (食品ID, 食品名, 食品番号, 登録年月日, 商店1ID, 使用係数, 熱量) VALUES "
                   "(1001, 'A旧', 10, '2026-04-01', 7, 2.5, 1), (1002, 'B旧', 11, NULL, NULL, NULL, 1),"
                   "(1003, 'C旧', 12, '2026-04-10', NULL, NULL, 1), (1005, 'E', 5, NULL, NULL, NULL, 1)");
        const QByteArray file = fileOf({header(), food("1001", "A新", "2026/04/05"), food("1002", "B新", "2026/04/02"),
                                        food("1003", "C新", "2026/04/10 15:00:00"), food("1004", "D1", "2026/04/01"),
                                        food("1004", "D2", "2026/04/03"), food(QString(), "X", "2026/04/03"),
                                        food("1006", "F", "2026/04/03", QString())});
        // Imported foods take the next 食品番号 in file order instead of a number from the file. A
        // food skipped as out of scope or refused takes none.
        const ImportRun run = importThroughScreen(file, mode);
        QCOMPARE(run.texts.size(), 1);
        QVERIFY2(run.texts.first().contains(counts), qPrintable(run.texts.first()));
        QCOMPARE(run.logsShown, QStringList{FormSyokuhinRead::logPath()});
        const QStringList log = Logger::readLines(FormSyokuhinRead::logPath()).value();
        // The last log line names the refused food F, with the number it would have been given.
        QCOMPARE(log.last(), QStringLiteral("%1 Fのデータが異常です。").arg(refusedNo));

        QStringList gotNames;
        QList<int> gotNumbers;
        auto q = db::select(QStringLiteral("SELECT 食品名, 食品番号 FROM 食品 ORDER BY 食品ID"));
        while (q->next()) {
            gotNames << q->value(0).toString();
            gotNumbers << q->value(1).toInt();
        }
        // Sorted by code: 1001, 1002, 1003, 1004, 1005 (E sorts after D).
        QStringList expectedNames{names[0], names[1], names[2], names[4], names[3]};
        QList<int> expectedNumbers{numbers[0], numbers[1], numbers[2], numbers[4], numbers[3]};
        QCOMPARE(gotNames, expectedNames);
        QCOMPARE(gotNumbers, expectedNumbers);
        // A replaced food keeps its shop and factor.
        QCOMPARE(db::scalar(QStringLiteral("SELECT 商店1ID FROM 食品 WHERE 食品ID = 1001")).toInt(), 7);
        QCOMPARE(db::scalar(QStringLiteral("SELECT 使用係数 FROM 食品 WHERE 食品ID = 1001")).toDouble(), 2.5);
        // An added food takes the file's flags, empty ones too: the table's
        // values for a new row (per person, ordered, exact) are not the file's.
        QCOMPARE(db::scalar(QStringLiteral("SELECT typeof(単総区分) || typeof(発在区分) || typeof(実括区分) FROM 食品 "
                                           "WHERE 食品ID = 1004"))
                     .toString(),
                 QStringLiteral("nullnullnull"));
    }

    void badFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        const QString good = food("2001", "新", "2026/04/01");
        auto replaceHeader = [](const QString &from, const QString &to) {
            QStringList names = columnNames();
            names[names.indexOf(from)] = to;
            return names.join(u',');
        };
        auto with = [](const QString &column, const QString &raw) {
            return rawLine({{QStringLiteral("食品ID"), QStringLiteral("2002")},
                            {QStringLiteral("Pg"), QStringLiteral("1")},
                            {column, raw}});
        };
        QStringList missing = columnNames();
        missing.removeLast();
        // The header lacks only the last catalogue column.
        QTest::newRow("missing column") << fileOf({missing.join(u','), good}) << QStringLiteral("ない列: Vパントテン酸");
        QTest::newRow("renamed column") << fileOf({replaceHeader(QStringLiteral("食品名"), QStringLiteral("名前")), good})
                                        << QStringLiteral("知らない列: 名前");
        // Renaming VB12 to VB6 names VB6 twice in the header.
        QTest::newRow("repeated column") << fileOf({replaceHeader(QStringLiteral("VB12"), QStringLiteral("VB6")), good})
                                         << QStringLiteral("重複した列: VB6");
        QTest::newRow("extra value") << fileOf({header(), good, good + QStringLiteral(",1")}) << QStringLiteral("3行目: 値が62個");
        QTest::newRow("12a") << fileOf({header(), good, with(QStringLiteral("熱量"), QStringLiteral("12a"))})
                             << QStringLiteral("3行目 熱量「12a」");
        QTest::newRow("bad date") << fileOf({header(), with(QStringLiteral("登録年月日"), QStringLiteral("2026/02/30"))})
                                  << QStringLiteral("2行目 登録年月日「2026/02/30」");
        QTest::newRow("Yes for a flag") << fileOf({header(), with(QStringLiteral("単総区分"), QStringLiteral("Yes"))})
                                        << QStringLiteral("2行目 単総区分「Yes」");
        // 40000 is beyond the 16-bit range a Short column holds, which tops out at 32767.
        QTest::newRow("16-bit range") << fileOf({header(), with(QStringLiteral("群コード"), QStringLiteral("40000"))})
                                      << QStringLiteral("2行目 群コード「40000」");
        QTest::newRow("unclosed quote") << fileOf({header(), good, with(QStringLiteral("食品名"), QStringLiteral("\"abc"))})
                                        << QStringLiteral("3行目: 引用符が閉じていません。");
        // 81 characters for an 80-character column; the message shows only the first 40, followed
        // by an ellipsis.
        QTest::newRow("name longer than its column")
            << fileOf({header(), good, with(QStringLiteral("食品名"), u'"' + QString(81, u'大') + u'"')})
            << QStringLiteral("3行目 食品名「") + QString(40, u'大') + QStringLiteral("…」: 80文字を超えています。");
        QByteArray badByte = fileOf({header(), good});
        badByte.insert(badByte.lastIndexOf("\r\n"), QByteArray("\x81\x20", 2));
        QTest::newRow("bad byte") << badByte << QStringLiteral("2行目: シフトJISとして読めない");
        // Replacing 1001 runs an UPDATE 食品, which the injector fails. The import takes back
        // everything, including 2001, which was already stored.
        QTest::newRow("database failure") << fileOf({header(), good, food("1001", "A新", "2026/04/05")})
                                          << QStringLiteral("9999 injected failure\r取り込みは取り消しました。");
        // Rows are stored as they are read: a fault of the file further on
        // is still the one told, and takes back what was stored.
        QTest::newRow("database failure, then a faulty line")
            << fileOf({header(), food("1001", "A新", "2026/04/05"), with(QStringLiteral("熱量"), QStringLiteral("12a"))})
            << QStringLiteral("3行目 熱量「12a」");
        QTest::newRow("faulty line after stored rows")
            << fileOf({header(), food("1001", "A新", "2026/04/05"), good, with(QStringLiteral("熱量"), QStringLiteral("12a"))})
            << QStringLiteral("4行目 熱量「12a」");
    }

    void badFilesChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        TestDatabase db;
        QVERIFY(db.isValid());
        runFixture("INSERT INTO 食品 (食品ID, 食品名, 食品番号, Pg) VALUES (1001, 'A旧', 1, 1)");
        const QString before = foodTable();
        // Both data rows whose tag starts with "database failure" make every UPDATE 食品 statement
        // fail. The injector is cleared right after the import, so other rows and tests run
        // normally.
        const bool injected = QByteArray(QTest::currentDataTag()).startsWith("database failure");
        if (injected)
            db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE 食品")); });
        const ImportRun run = importThroughScreen(bytes, 1);
        db::setFailureInjector({});
        QCOMPARE(run.texts.size(), 1);
        QVERIFY2(run.texts.first().contains(expected), qPrintable(run.texts.first()));
        // The dump, its rowid order included, must be unchanged whatever failed.
        QCOMPARE(foodTable(), before);
    }

    void legacyQuoteAndHeaderOnly()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        // A header with no food lines imports as a success with nothing stored, while a file of no
        // bytes is refused as empty.
        QCOMPARE(importThroughScreen(fileOf({header()}), 2).texts, QStringList{QStringLiteral("正常に入力が完了しました!")});
        QCOMPARE(importThroughScreen(QByteArray(), 2).texts,
                 QStringList{QStringLiteral("指定されたファイルにデータがありませんでした。ファイルの内容を確認してください。")});
        // The name has a lone inner quote and is stored with it. As the first food in an empty
        // table it gets 食品番号 1.
        const QString legacy = rawLine({{QStringLiteral("食品ID"), QStringLiteral("7")},
                                        {QStringLiteral("食品名"), QStringLiteral("\"5\"角切り\"")},
                                        {QStringLiteral("Pg"), QStringLiteral("1")}});
        QCOMPARE(importThroughScreen(fileOf({header(), legacy}), 2).texts, QStringList{QStringLiteral("正常に入力が完了しました!")});
        QCOMPARE(db::scalar(QStringLiteral("SELECT 食品名 FROM 食品 WHERE 食品ID = 7")).toString(), QStringLiteral("5\"角切り"));
        QCOMPARE(db::scalar(QStringLiteral("SELECT 食品番号 FROM 食品 WHERE 食品ID = 7")).toInt(), 1);
    }

    // The open dialog starts in the setting "OpenPath" of "PathName"; Cancel
    // ends the click with nothing done.
    void openDialogStartsInTheSetting()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        // The value is written to the default QSettings, which the form reads, and removed right
        // after the click so no other test sees it.
        QSettings().setValue(QStringLiteral("PathName/OpenPath"), QStringLiteral("/srv/kyusyoku"));
        FormSyokuhinRead form;
        form.option(1)->setChecked(true);
        FileDialogScript dialogs;
        // Cancelling the open dialog ends the click before any file or message box.
        dialogs.cancel();
        form.onCmdInportClicked();
        QSettings().remove(QStringLiteral("PathName"));
        VERIFY_FILE_DIALOGS(dialogs);
        QCOMPARE(dialogs.shown().first().kind, FileDialogKind::Open);
        QCOMPARE(dialogs.shown().first().initialPath, QStringLiteral("/srv/kyusyoku"));
        QVERIFY(dialogs.shown().first().filter.contains(QStringLiteral("FoodData.dat")));
        // A result of 0 is QDialog::Rejected: the form stays open, with the button enabled.
        QCOMPARE(form.result(), 0);
        QVERIFY(form.cmdInport()->isEnabled());
    }

    void noModeChosen()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        FormSyokuhinRead form;
        MessageScript script;
        script.answer(QMessageBox::Ok);
        // No mode button is checked, so the click reports an internal error instead of picking a
        // mode.
        form.onCmdInportClicked();
        VERIFY_MESSAGES(script);
        QVERIFY(script.texts().first().startsWith(QStringLiteral("内部エラーが発生しました。")));
    }
};

ZENBAKO_TEST_MAIN(TestFoodDataImport)
#include "tst_fooddataimport.moc"
