/*
 * Tests FormKondatePrint and the builders behind it. It covers the three printable periods taken
 * from the planning row or the latest served meal, texts and picture settings kept in QSettings,
 * and the choice and sizing of the picture. It also checks MakeSyunkanKondateHyo filling 旬間献立表 and
 * MakeKondateHyo filling 献立表, then runs the Rep_SyunkanKondateHyo and Rep_KondateHyoList layouts
 * to pages and to PDF. The report's today is fixed to 2009-07-01. init and cleanup clear the saved
 * settings, the loaded reports, the failure injector and the file dialog hook, so each test starts
 * from the same state.
 */
#include "support/TestSupport.h"

#include "db/DatabaseValues.h"
#include "printing/FormKondatePrint.h"
#include "printing/MenuPrintData.h"
#include "printing/Rep_KondateHyoList.h"
#include "printing/Rep_SyunkanKondateHyo.h"
#include "report/ReportRun.h"
#include "ui/BusyWindow.h"
#include "ui/FileDialogs.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>

#include <sys/stat.h>

using namespace menuprint;

namespace {

// Expected left position, in the report's units, of the second Field15 item, once 1984 is added to
// it.
constexpr int kLeft = 1133;

// Rewrites the planning row with ID 1. jun is a QVariant, so an unknown 旬 text such as 末 can be
// stored.
void setPlanRow(int year, int month, const QVariant &jun)
{
    runFixture(QStringLiteral("UPDATE 現在予定処理月 SET 現在予定処理年 = ?, 現在予定処理月 = ?, 現在予定処理旬 = ? "
                              "WHERE ID = 1"),
               {year, month, jun});
}

// Running ids for addMeal's 給食 and 給食内訳 rows; each call takes the next numbers.
int g_mealId = 0;
int g_dishId = 0;

// A meal with its dishes, named as given, in their order; a name ending in
// "*" has its 献立表印刷しない box ticked.
void addMeal(const QDate &day, int bumon, int syu, int syoku, const QStringList &dishes,
             const QString &kubun = QStringLiteral("予定"))
{
    const int meal = ++g_mealId;
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (?, ?, ?, ?, ?, 10, ?)"),
               {meal, toDbDate(day), bumon, syu, syoku, kubun});
    int order = 0;
    for (QString name : dishes) {
        const bool ticked = name.endsWith(QLatin1Char('*'));
        // The trailing "*" is removed before the name is stored; the tick goes to 献立印刷 as 1.
        if (ticked)
            name.chop(1);
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 順番, 献立印刷, 食数) "
                                  "VALUES (?, ?, ?, ?, ?, 10)"),
                   {++g_dishId, meal, name, ++order, ticked ? 1 : 0});
    }
}

void addMasters()
{
    // Departments 1 and 11. Department 1 has kinds 2 and 3, department 11 only kind 2, and there
    // are six meal names with 食ID 1 to 6.
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (11, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 2, '常食'), (1, 3, '軟食'), (11, 2, '常食')"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食'), (3, '夕食'), "
                              "(4, '間食'), (5, '夜食'), (6, '予備')"));
}

// First column of each row as text. NULL is shown as "<null>", so empty grid cells are visible in
// comparisons.
QStringList column(const QString &sql)
{
    QStringList out;
    auto q = db::select(sql);
    while (q && q->next())
        out << (q->value(0).isNull() ? QStringLiteral("<null>") : q->value(0).toString());
    return out;
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    // Runs pdftotext with -layout, writing to stdout ("-"), and waits up to 30 seconds. If the
    // program cannot start, the result is empty and every text check fails.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void clearSettings()
{
    QSettings s;
    // Removing the form's section keeps texts saved by one test out of the next.
    s.remove(FormKondatePrint::kSettingsSection);
    s.sync();
}

// A 96 dpi picture of the given size.
QString makePicture(const QString &folder, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    // 3780 dots per metre is the 96 dpi the comment above names.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    // folder is used as a prefix, so a prefix ending in "other_" gives other_picture.bmp.
    const QString path = folder + QStringLiteral("picture.bmp");
    img.save(path, "BMP");
    return path;
}

} // namespace

class TestMenuPrint : public QObject {
    Q_OBJECT
private slots:
    // A fixed today keeps the dates and titles in the reports the same from run to run.
    void initTestCase() { report::Layout::setTodayForTesting(QDate(2009, 7, 1)); }
    void init() { clearSettings(); }
    void cleanup()
    {
        report::unload<Rep_SyunkanKondateHyo>();
        report::unload<Rep_KondateHyoList>();
        db::setFailureInjector({});
        setFileDialogHook({});
        clearSettings();
    }

    void periods_data()
    {
        QTest::addColumn<int>("mode");
        // plan sets year, month and 旬; noplan deletes the row; served adds a served meal on the
        // date; noserved adds none.
        QTest::addColumn<QString>("setup");    // "plan y m jun", "noplan", "served date", "noserved"
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("days"); // start-end of each set period
        QTest::addColumn<int>("visible");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("message");

        // From December 中旬, the three periods run into January of the next year.
        QTest::newRow("中旬 of December") << 1 << "plan 2009 12 中旬"
            << QStringList{"１２月中旬", "１２月下旬", "１月上旬"}
            << QStringList{"2009/12/11-2009/12/20", "2009/12/21-2009/12/31", "2010/01/01-2010/01/10"} << 3
            << "12月11日 - 12月20日" << "";
        QTest::newRow("下旬 of December") << 1 << "plan 2009 12 下旬"
            << QStringList{"１２月下旬", "１月上旬", "１月中旬"}
            << QStringList{"2009/12/21-2009/12/31", "2010/01/01-2010/01/10", "2010/01/11-2010/01/20"} << 3
            << "12月21日 - 12月31日" << "";
        // 2008 is a leap year, so February's 下旬 ends on the 29th.
        QTest::newRow("下旬 of February 2008") << 1 << "plan 2008 2 下旬"
            << QStringList{"２月下旬", "３月上旬", "３月中旬"}
            << QStringList{"2008/2/21-2008/2/29", "2008/3/01-2008/3/10", "2008/3/11-2008/3/20"} << 3
            << "2月21日 - 2月29日" << "";
        QTest::newRow("上旬 of July") << 1 << "plan 2009 7 上旬"
            << QStringList{"７月上旬", "７月中旬", "７月下旬"}
            << QStringList{"2009/7/01-2009/7/10", "2009/7/11-2009/7/20", "2009/7/21-2009/7/31"} << 3
            << "7月1日 - 7月10日" << "";
        // A 旬 text that is none of 上旬, 中旬 or 下旬 is read as 下旬.
        QTest::newRow("unknown 旬 reads as 下旬") << 1 << "plan 2009 7 末"
            << QStringList{"７月下旬", "８月上旬", "８月中旬"}
            << QStringList{"2009/7/21-2009/7/31", "2009/8/01-2009/8/10", "2009/8/11-2009/8/20"} << 3
            << "7月21日 - 7月31日" << "";
        // Without a planning row the buttons keep their design caption, no period is set and a
        // message is shown.
        QTest::newRow("no plan row") << 1 << "noplan" << QStringList{"Option1", "Option1", "Option1"}
                                     << QStringList{} << 3 << "" << "処理月が登録されていないため実行できません．";
        // Served mode offers one period: the 旬 of the latest served day. 8/15 gives 8/11 to 8/20,
        // and the older 7/3 meal is not used.
        QTest::newRow("served, latest 2009-08-15") << 2 << "served 2009-08-15"
            << QStringList{"８月中旬", "Option1", "Option1"} << QStringList{"2009/8/11-2009/8/20"} << 1
            << "8月11日 - 8月20日" << "";
        QTest::newRow("served, none") << 2 << "noserved" << QStringList{"Option1", "Option1", "Option1"}
                                      << QStringList{} << 1 << "" << "実施献立はありません。";
    }

    void periods()
    {
        QFETCH(int, mode);
        QFETCH(QString, setup);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, days);
        QFETCH(int, visible);
        QFETCH(QString, label);
        QFETCH(QString, message);

        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        const QStringList parts = setup.split(QLatin1Char(' '));
        if (parts[0] == QStringLiteral("plan"))
            setPlanRow(parts[1].toInt(), parts[2].toInt(), parts[3]);
        else if (parts[0] == QStringLiteral("noplan"))
            runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
        else if (parts[0] == QStringLiteral("served")) {
            addMeal(QDate::fromString(parts[1], Qt::ISODate), 1, 2, 1, {QStringLiteral("ご飯")},
                    QStringLiteral("実施"));
            addMeal(QDate(2009, 7, 3), 1, 2, 1, {QStringLiteral("ご飯")}, QStringLiteral("実施"));
        }
        MessageScript script;
        if (!message.isEmpty())
            script.answer(QMessageBox::Ok);
        // FormKondatePrint takes the mode as qint16.
        FormKondatePrint form{qint16(mode)};
        VERIFY_MESSAGES(script);
        if (!message.isEmpty())
            QCOMPARE(script.shown().first().text, message);

        for (int i = 0; i < 3; ++i) {
            QCOMPARE(form.optDate(i)->text(), captions[i]);
            // The first `visible` buttons are shown and the rest are hidden.
            QCOMPARE(!form.optDate(i)->isHidden(), i < visible);
        }
        QStringList got;
        for (const PrintPeriod &p : form.periods().periods)
            if (p.isSet())
                got << p.startText + QLatin1Char('-') + p.endText;
        QCOMPARE(got, days);
        // No plan row clears the label. Otherwise an empty expected label means it keeps its
        // design text, Label1.
        QCOMPARE(form.label1()->text(), label.isEmpty() && setup != QStringLiteral("noplan") ? QStringLiteral("Label1")
                                                                                             : label);
        // Served mode without served meals selects no button.
        QCOMPARE(form.optDate(0)->isChecked(), setup != QStringLiteral("noserved"));
        QVERIFY(form.optionAll()->isChecked());
        QVERIFY(!form.optionSel(0)->isChecked() && !form.optionKensyoku(0)->isChecked());
    }

    void settingsAndLayoutChoices()
    {
        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        addMasters();
        QTemporaryDir dir;
        const QString picture = makePicture(dir.path() + QLatin1Char('/'), 120, 80);

        // The main menu comes back however the screen closes.
        int menuOpened = 0;
        // Counts the returns to the main menu, one per close.
        registerScreen(screens::FormMenu, [&](const QVariantList &) { ++menuOpened; });

        {
            // First use: the designed texts.
            FormKondatePrint form(1);
            // On first use the size boxes still show their design texts.
            QCOMPARE(form.textKenin(0)->text(), QString());
            QCOMPARE(form.textKenin(1)->text(), QStringLiteral("栄養士"));
            QCOMPARE(form.textKenin(2)->text(), QStringLiteral("担当者"));
            QCOMPARE(form.subColumn(3)->text(), QStringLiteral("適　　　　 ぬるい 　　　　冷"));
            QCOMPARE(form.txtWidth()->text(), QStringLiteral("txtWidth"));
            QCOMPARE(form.txtHeight()->text(), QStringLiteral("txtHeight"));
            // Departments by 部門ID, the diet kinds of the first.
            QCOMPARE(form.comboBumon()->count(), 2);
            QCOMPARE(form.comboSyokusyu()->count(), 2);
            form.comboBumon()->setCurrentIndex(1);
            QCOMPARE(form.comboSyokusyu()->count(), 1);

            // The four prints exclude each other across their frames.
            form.optionKensyoku(1)->click();
            form.optionSel(0)->click();
            QVERIFY(!form.optionKensyoku(1)->isChecked());
            form.optionKensyoku(0)->click();
            QVERIFY(!form.optionSel(0)->isChecked());

            form.textKenin(0)->setText(QStringLiteral("施設長"));
            form.subTitle(6)->setText(QStringLiteral("量目"));
            // The end button saves the texts and opens the menu.
            form.commandEnd()->click();
            QCOMPARE(menuOpened, 1);
        }
        {
            // The next opening: the saved texts, an empty file box and 0 sizes.
            FormKondatePrint form(1);
            QCOMPARE(form.textKenin(0)->text(), QStringLiteral("施設長"));
            QCOMPARE(form.textKenin(1)->text(), QStringLiteral("栄養士"));
            QCOMPARE(form.subTitle(6)->text(), QStringLiteral("量目"));
            QCOMPARE(form.txtImageFile()->text(), QString());
            QCOMPARE(form.txtWidth()->text(), QStringLiteral("0"));
            QCOMPARE(form.txtHeight()->text(), QStringLiteral("0"));

            // Typing a path: nothing until it names a picture, then its size.
            form.txtWidth()->setText(QStringLiteral("w"));
            form.txtImageFile()->setText(picture.left(picture.size() - 2));
            QVERIFY(form.image1()->pixmap().isNull());
            QCOMPARE(form.txtWidth()->text(), QStringLiteral("w"));
            // A readable picture fills the preview and sets both size boxes to its pixel size, 120
            // by 80.
            form.txtImageFile()->setText(picture);
            QVERIFY(!form.image1()->pixmap().isNull());
            QCOMPARE(form.txtWidth()->text(), QStringLiteral("120"));
            QCOMPARE(form.txtHeight()->text(), QStringLiteral("80"));
            // A width that is not a number is saved with the rest on close.
            form.txtWidth()->setText(QStringLiteral("abc"));
            form.close();  // the close box saves too
            QCOMPARE(menuOpened, 2);
        }
        {
            // A saved width that is not a number: the picture's own width.
            FormKondatePrint form(1);
            QCOMPARE(form.txtImageFile()->text(), picture);
            // The saved "abc" is replaced by the picture's own width.
            QCOMPARE(form.txtWidth()->text(), QStringLiteral("120"));
            QCOMPARE(form.txtHeight()->text(), QStringLiteral("80"));

            // 参照: the chosen file; a cancelled dialog reloads the box's file.
            FileDialogRequest asked;
            // An empty answer stands for a cancelled dialog. The box's file is loaded again, so
            // the width goes back from 10 to 120.
            setFileDialogHook([&](const FileDialogRequest &r) { asked = r; return QString(); });
            form.txtWidth()->setText(QStringLiteral("10"));
            form.command1()->click();
            QCOMPARE(asked.title, QStringLiteral("画像ファイルの選択の選択"));
            QCOMPARE(form.txtImageFile()->text(), picture);
            QCOMPARE(form.txtWidth()->text(), QStringLiteral("120"));
            // A chosen file that is no picture empties the box: sizes 0.
            const QString bad = dir.filePath(QStringLiteral("bad.jpg"));
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
            f.close();
            setFileDialogHook([&](const FileDialogRequest &) { return bad; });
            form.command1()->click();
            QCOMPARE(form.txtImageFile()->text(), QString());
            QCOMPARE(form.txtWidth()->text(), QStringLiteral("0"));
            // A pipe is never opened (it would block): not a picture.
            const QString fifo = dir.filePath(QStringLiteral("pipe.bmp"));
            // A named pipe with a .bmp name. Opening it to read would wait for a writer, so it
            // must be refused without a preview.
            QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
            form.txtImageFile()->setText(fifo);
            QVERIFY(form.image1()->pixmap().isNull());
            form.txtImageFile()->setText(picture);
            // The width 300 is saved on close, and the picture is removed before the next opening.
            form.txtWidth()->setText(QStringLiteral("300"));
            form.close();
        }
        {
            // A saved file that is gone: its name shows, no preview, sizes kept.
            QFile::remove(picture);
            FormKondatePrint form(1);
            QCOMPARE(form.txtImageFile()->text(), picture);
            QVERIFY(form.image1()->pixmap().isNull());
            // With the saved file gone, the width box shows its design text rather than the saved
            // 300.
            QCOMPARE(form.txtWidth()->text(), QStringLiteral("txtWidth"));
            form.close();
        }
        registerScreen(screens::FormMenu, {});
    }

    // 参照 opens the real open dialog on the box's file: the folder shown,
    // the file's name in its file-name box, so that Enter (開く) takes it
    // again and the size boxes go back to the picture's own size.
    void referenceOpensOnTheBoxFile()
    {
        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        addMasters();
        QTemporaryDir dir;
        const QString picture = makePicture(dir.path() + QLatin1Char('/'), 120, 80);
        // A second picture, other_picture.bmp, in the same folder, so the dialog holds more than
        // one file to choose from.
        makePicture(dir.path() + QStringLiteral("/other_"), 40, 30);
        registerScreen(screens::FormMenu, {});
        FormKondatePrint form(1);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.txtImageFile()->setText(picture);
        form.txtWidth()->setText(QStringLiteral("10"));

        // An empty hook makes 参照 open the real QFileDialog.
        setFileDialogHook({}); // the real dialog
        QString nameBox;
        QStringList chosen;
        bool answered = false;
        // The dialog is looked for once it is up, its answer given by a key
        // into it, as a user gives it.
        auto *watch = new QTimer(&form);
        watch->setInterval(20);
        QObject::connect(watch, &QTimer::timeout, [&, watch] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            watch->stop();
            // fileNameEdit is the name box of Qt's widget-based file dialog.
            if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                nameBox = edit->text();
            chosen = dialog->selectedFiles();
            QWidget *keys = dialog->focusWidget() ? dialog->focusWidget() : dialog;
            QTest::keyClick(keys, Qt::Key_Return);
            // With no file named, Enter takes nothing and the dialog waits.
            answered = !dialog->isVisible();
            // Rejecting a dialog that stayed open lets the click return; the false `answered` then
            // fails the test.
            if (!answered)
                dialog->reject();
        });
        watch->start();
        QTest::mouseClick(form.command1(), Qt::LeftButton);
        QVERIFY(answered);
        QCOMPARE(nameBox, QFileInfo(picture).fileName());
        QCOMPARE(chosen, QStringList{picture});
        QCOMPARE(form.txtImageFile()->text(), picture);
        QVERIFY(!form.image1()->pixmap().isNull());
        QCOMPARE(form.txtWidth()->text(), QStringLiteral("120"));
        form.close();
    }

    void gridBuilder_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("day1");
        QTest::addColumn<QStringList>("day2");
        // With two days the longest meal sets the row count: day 2's five lunch dishes give five
        // rows, so day 1's last two cells are NULL.
        QTest::newRow("every dish") << 0 << QStringList{"ご飯", "焼魚", "味噌汁", "<null>", "<null>"}
                                    << QStringList{"パン", "シチュー", "サラダ", "果物", "牛乳"};
        QTest::newRow("unticked only") << 1 << QStringList{"ご飯", "味噌汁", "<null>", "<null>"}
                                       << QStringList{"パン", "シチュー", "サラダ", "牛乳"};
        // Only the dishes with 献立印刷 ticked: 焼魚 on day 1 and 果物 on day 2.
        QTest::newRow("ticked only") << 2 << QStringList{"焼魚"} << QStringList{"果物"};
    }

    void gridBuilder()
    {
        QFETCH(int, choice);
        QFETCH(QStringList, day1);
        QFETCH(QStringList, day2);
        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        addMasters();
        const QDate d1(2009, 7, 1), d2(2009, 7, 2);
        // Lunch of department 1, kind 2, on both days. Breakfast has a dish on day 2 only, 軟食
        // lunch on day 1, and a 実施 meal that mode 1 must skip.
        addMeal(d1, 1, 2, 2, {"ご飯", "焼魚*", "味噌汁"});
        addMeal(d2, 1, 2, 2, {"パン", "シチュー", "サラダ", "果物*", "牛乳"});
        addMeal(d2, 1, 2, 1, {"トースト"});
        addMeal(d1, 1, 3, 2, {"粥"});
        addMeal(d1, 1, 3, 2, {"実施の品"}, QStringLiteral("実施"));

        DbError err;
        QList<int> seen;
        // The arguments are the days, the dish choice, the mode (1 planned, 2 served), a progress
        // callback and the error out-parameter. Every progress value must lie in 0 to 100.
        QVERIFY2(MakeSyunkanKondateHyo({d1, d2}, qint16(choice), 1, [&](int p) { seen << p; }, &err),
                 qPrintable(err.text()));
        for (int p : seen)
            QVERIFY(p >= 0 && p <= 100);
        // Lunch of 1/2: positions in creation order, day 1 in column 1.
        QCOMPARE(column(QStringLiteral("SELECT 日付毎献立名1 FROM 旬間献立表 WHERE 部門ID = 1 AND 食種ID = 2 AND 食ID = 2 "
                                       "ORDER BY 順番")),
                 day1);
        QCOMPARE(column(QStringLiteral("SELECT 日付毎献立名2 FROM 旬間献立表 WHERE 部門ID = 1 AND 食種ID = 2 AND 食ID = 2 "
                                       "ORDER BY 順番")),
                 day2);
        if (choice == 0) {
            // 順番 from 0, running on across groups: (1,2,1) first, then (1,2,2), then (1,3,2).
            QCOMPARE(column(QStringLiteral("SELECT 部門ID || '/' || 食種ID || '/' || 食ID || ':' || 順番 FROM 旬間献立表 "
                                           "ORDER BY 順番")),
                     (QStringList{"1/2/1:0", "1/2/2:1", "1/2/2:2", "1/2/2:3", "1/2/2:4", "1/2/2:5", "1/3/2:6"}));
            // Only two days were asked for, so column 3 stays empty.
            QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM 旬間献立表 WHERE 日付毎献立名3 IS NOT NULL")),
                     QStringList{"0"});
        }
        // Served mode reads only the served meals.
        QVERIFY(MakeSyunkanKondateHyo({d1}, 0, 2, {}, &err));
        QCOMPARE(column(QStringLiteral("SELECT 日付毎献立名1 FROM 旬間献立表")), QStringList{"実施の品"});

        // An error rolls the whole build back.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("INSERT INTO 旬間献立表")); });
        QVERIFY(!MakeSyunkanKondateHyo({d1, d2}, 0, 1, {}, &err));
        QVERIFY(err.isError());
        db::setFailureInjector({});
        QCOMPARE(column(QStringLiteral("SELECT 日付毎献立名1 FROM 旬間献立表")), QStringList{"実施の品"});
    }

    void listBuilder_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("lunch");
        // The lunch of 7/7 has 焼魚 ticked and the other three dishes unticked.
        QTest::newRow("every dish") << 0 << QStringList{"ご飯", "焼魚", "煮物", "汁"};
        QTest::newRow("unticked only") << 1 << QStringList{"ご飯", "煮物", "汁"};
        QTest::newRow("ticked only") << 2 << QStringList{"焼魚"};
    }

    void listBuilder()
    {
        QFETCH(int, choice);
        QFETCH(QStringList, lunch);
        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        addMasters();
        const QDate tue(2009, 7, 7), next(2009, 7, 8);
        // On 7/7, meals with 食ID 1, 2, 3 and 6. 7/8 has breakfast, 7/21 lies outside the period,
        // and the served meal is in department 11.
        addMeal(tue, 1, 2, 1, {"パン", "牛乳*"});
        addMeal(tue, 1, 2, 2, {"ご飯", "焼魚*", "煮物", "汁"});
        addMeal(tue, 1, 2, 3, {"麺", "天ぷら", "漬物"});
        addMeal(tue, 1, 2, 6, {"夜の品"});
        addMeal(next, 1, 2, 1, {"粥"});
        addMeal(QDate(2009, 7, 21), 1, 2, 1, {"期間外"});
        addMeal(tue, 11, 2, 1, {"実施の品"}, QStringLiteral("実施"));

        DbError err;
        // The arguments are mode, first and last day, dish choice, progress callback and error.
        QCOMPARE(MakeKondateHyo(1, QDate(2009, 7, 1), QDate(2009, 7, 10), qint16(choice), {}, &err), BuildResult::Ok);
        QCOMPARE(column(QStringLiteral("SELECT 献立名2 FROM 献立表 WHERE 月日 = '2009-07-07' ORDER BY 順番")), lunch);
        if (choice == 0) {
            // One row per dish position per day, numbered from 1. 7/7's longest meal, lunch, has
            // four dishes and gives four rows; 7/8 gives one. Each 献立名n column holds the meal with
            // 食ID n.
            QCOMPARE(column(QStringLiteral("SELECT 順番 || ':' || 日付 || ':' || COALESCE(献立名1, '-') || ':' || "
                                           "COALESCE(献立名3, '-') FROM 献立表 ORDER BY 順番")),
                     (QStringList{"1:7月 7日 (火):パン:麺", "2:7月 7日 (火):牛乳:天ぷら", "3:7月 7日 (火):-:漬物",
                                  "4:7月 7日 (火):-:-", "5:7月 8日 (水):粥:-"}));
            QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM 献立表 WHERE 献立名4 IS NOT NULL OR 献立名5 IS NOT NULL")),
                     QStringList{"0"});
        }
        // Served mode: every served day, whatever the period.
        QCOMPARE(MakeKondateHyo(2, QDate(2001, 1, 1), QDate(2001, 1, 10), 0, {}, &err), BuildResult::Ok);
        QCOMPARE(column(QStringLiteral("SELECT 献立名1 FROM 献立表")), QStringList{"実施の品"});
        // No meal in the period: NoMeals, the table empty.
        QCOMPARE(MakeKondateHyo(1, QDate(2010, 1, 1), QDate(2010, 1, 10), 0, {}, &err), BuildResult::NoMeals);
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM 献立表")), QStringList{"0"});
    }

    void printCommand()
    {
        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        addMasters();
        setPlanRow(2009, 7, QStringLiteral("上旬"));
        QTemporaryDir dir;
        const QString picture = makePicture(dir.path() + QLatin1Char('/'), 100, 50);
        // Lunch on each of 7/1 to 7/7, all in 上旬; the 7/21 meal falls in 下旬.
        for (int d = 1; d <= 7; ++d)
            addMeal(QDate(2009, 7, d), 1, 2, 2, {QStringLiteral("献立%1").arg(d)});
        addMeal(QDate(2009, 7, 21), 1, 2, 2, {QStringLiteral("下旬の品")});

        FormKondatePrint form(1);
        // No print chosen.
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            form.cmdPrint()->click();
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown().first().text, QStringLiteral("献立表または検食簿の印刷選択を行って下さい。"));
            QCOMPARE(script.shown().first().title, QStringLiteral("選択エラー"));
        }
        // A missing picture: nothing built.
        form.optionSel(0)->click();
        form.txtImageFile()->setText(dir.filePath(QStringLiteral("gone.bmp")));
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            form.cmdPrint()->click();
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown().first().text, QStringLiteral("画像ファイルが見つかりません．"));
            QCOMPARE(script.shown().first().title, QStringLiteral("ファイルエラー"));
            QVERIFY(!report::isLoaded<Rep_SyunkanKondateHyo>());
        }
        // A negative size is refused.
        form.txtImageFile()->setText(picture);
        form.txtHeight()->setText(QStringLiteral("-5"));
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            form.cmdPrint()->click();
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown().first().title, QStringLiteral("入力エラー"));
            QVERIFY(!report::isLoaded<Rep_SyunkanKondateHyo>());
        }
        // The grid of the first period: title, 7 days and 4 blank columns,
        // the picture 100 × 50 → 2646 × 1323 twips.
        form.txtHeight()->setText(QStringLiteral("50"));
        form.optionNo()->click();
        form.cmdPrint()->click();
        QCOMPARE(form.printChoice(), qint16(1));
        // Of 上旬's ten days, only the seven with meals make the day list.
        QCOMPARE(form.dayList().size(), 7);
        QCOMPARE(form.dayList().first(), QDate(2009, 7, 1));
        auto *grid = report::loaded<Rep_SyunkanKondateHyo>();
        QCOMPARE(grid->title(), QStringLiteral("７月 上 旬 予 定 献 立 表"));
        // Eleven column titles: seven dates, then blanks, with 7/7 as the seventh.
        QCOMPARE(grid->columnTitles().size(), 11);
        QCOMPARE(grid->columnTitles().at(6).toDate(), QDate(2009, 7, 7));
        QCOMPARE(grid->columnTitles().at(7).toString(), QString());
        QCOMPARE(grid->imageWidthTwips(), 2646);
        QCOMPARE(grid->imageHeightTwips(), 1323);
        // After printing, the about window is gone or hidden and the mouse pointer is back at 0.
        QVERIFY(!formAbout::isLoaded() || formAbout::instance()->isHidden());
        QCOMPARE(mainMousePointer(), 0);

        // A period without planned meals: the message, the table kept.
        form.optDate(1)->click();
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            form.cmdPrint()->click();
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown().first().text, QStringLiteral("予定献立が見つかりません．"));
            QCOMPARE(script.shown().first().title, QStringLiteral("献立エラー"));
            QCOMPARE(column(QStringLiteral("SELECT 日付毎献立名7 FROM 旬間献立表")), QStringList{"献立7"});
        }

        // The list: meal names and the title by the mode.
        form.optDate(0)->click();
        form.optionSel(1)->click();
        form.cmdPrint()->click();
        auto *list = report::loaded<Rep_KondateHyoList>();
        QCOMPARE(list->title(), QStringLiteral("予　定　・　献　立　表"));
        // The six names from 食事名 in 食ID order, followed by a blank title.
        QCOMPARE(list->columnTitles(),
                 (QStringList{"朝食", "昼食", "夕食", "間食", "夜食", "予備", ""}));
        QVERIFY(list->document().has_value());

        // A department without diet kinds: the tasting record asks for one.
        runFixture(QStringLiteral("DELETE FROM 食種 WHERE 部門ID = 1"));
        // Switching the department away and back reloads the kind combo, which is now empty for
        // department 1.
        form.comboBumon()->setCurrentIndex(1);
        form.comboBumon()->setCurrentIndex(0);
        form.optionKensyoku(0)->click();
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            form.cmdPrint()->click();
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown().first().title, QStringLiteral("選択エラー"));
        }
        // With one, the tasting builder and layout are called with the choices.
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 4, '特食')"));
        form.comboBumon()->setCurrentIndex(1);
        form.comboBumon()->setCurrentIndex(0);
        QVariantList builderArgs, layoutArgs;
        // The builder stub records its arguments and returns true, so the layout is opened next.
        // The layout stub records its own arguments.
        registerProcedure(procs::MakeKensyokubo, [&](const QVariantList &a) { builderArgs = a; return QVariant(true); });
        registerScreen(screens::Rep_Kensyokubo2, [&](const QVariantList &a) { layoutArgs = a; });
        form.optionKensyoku(1)->click();
        form.cmdPrint()->click();
        QCOMPARE(builderArgs.value(0).toInt(), 1);
        QCOMPARE(builderArgs.value(1).toInt(), 4);
        QCOMPARE(builderArgs.value(2).toDate(), QDate(2009, 7, 1));
        QCOMPARE(layoutArgs.value(1).toInt(), 4);
        // The inspector names as they stand: the first box empty, the other two with the design
        // texts.
        QCOMPARE(layoutArgs.value(2).toStringList(), (QStringList{"", "栄養士", "担当者"}));
        QCOMPARE(layoutArgs.value(3).toStringList().value(0), QStringLiteral("炊き方"));
        registerProcedure(procs::MakeKensyokubo, {});
        registerScreen(screens::Rep_Kensyokubo2, {});
    }

    // 下旬 of December through the screen: the day list holds the days with
    // meals, so when 12/31 has none the eleventh column belongs to no day
    // and stays without a heading and without dishes; with meals on 12/31
    // it is headed by that day.
    void lateDecemberHeadings_data()
    {
        QTest::addColumn<bool>("lastDayMeals");
        QTest::addColumn<QString>("eleventh");
        QTest::newRow("meals on 12/31") << true << QStringLiteral("12月 31日  （水）");
        QTest::newRow("none on 12/31") << false << QString();
    }

    void lateDecemberHeadings()
    {
        QFETCH(bool, lastDayMeals);
        QFETCH(QString, eleventh);
        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        addMasters();
        setPlanRow(2025, 12, QStringLiteral("下旬"));
        // Meals from the 21st to the 30th, or to the 31st, so the day list holds 10 or 11 days.
        const int last = lastDayMeals ? 31 : 30;
        for (int d = 21; d <= last; ++d)
            addMeal(QDate(2025, 12, d), 1, 2, 2, {QStringLiteral("献立%1").arg(d)});

        FormKondatePrint form(1);
        form.optionSel(0)->click();
        form.cmdPrint()->click();
        QCOMPARE(form.dayList().size(), last - 20);
        auto *grid = report::loaded<Rep_SyunkanKondateHyo>();
        QVERIFY(grid->document());
        const report::Page &page = grid->document()->pages.first();
        // FColTitle0 heads the first day and FColTitle10 the eleventh; Field36 holds the eleventh
        // day's dish.
        QCOMPARE(page.textsOf(QStringLiteral("FColTitle0")), QStringList{QStringLiteral("12月 21日  （日）")});
        QCOMPARE(page.textsOf(QStringLiteral("FColTitle9")), QStringList{QStringLiteral("12月 30日  （火）")});
        QCOMPARE(page.textsOf(QStringLiteral("FColTitle10")), QStringList{eleventh});
        QCOMPARE(page.textsOf(QStringLiteral("Field36")),
                 QStringList{lastDayMeals ? QStringLiteral("献立31") : QString()});
    }

    void gridPages()
    {
        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        addMasters();
        QTemporaryDir dir;
        const QString picture = makePicture(dir.path() + QLatin1Char('/'), 100, 50);
        const QDate d1(2009, 7, 1), d2(2009, 7, 2);
        // Names of up to 9 characters keep a short row, 283 high; 10 or more make it tall, 485
        // high. The tallest cell sets the row.
        addMeal(d1, 1, 2, 2, {"ご飯", "鶏肉の照り焼き"});        // 7 characters: short
        addMeal(d2, 1, 2, 2, {"パン", "白身魚のムニエルレモン添え"}); // 13: tall
        addMeal(d1, 1, 3, 2, {"九文字の献立名です"});                 // exactly 9: short
        addMeal(d1, 1, 3, 1, {"十文字の献立名ですね"});               // 10: tall
        DbError err;
        QVERIFY(MakeSyunkanKondateHyo({d1, d2}, 0, 1, {}, &err));

        auto *rep = report::loaded<Rep_SyunkanKondateHyo>();
        // Column titles are dates, with an empty third column; then the picture and its size, 100
        // by 50.
        rep->setArguments(gridTitle(1, d1), {QVariant(d1), QVariant(d2), QString()}, picture, 100, 50);
        const auto doc = report::run(*rep);
        QVERIFY(doc);
        QCOMPARE(doc->title, QStringLiteral("旬間献立表印刷"));
        QCOMPARE(doc->setup.paper, QPageSize::A3);
        // One sheet per department and diet kind, each with its own names.
        QCOMPARE(doc->pages.size(), 2);
        // 常食 and 軟食 of department 1 each get their own sheet.
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("FSyokusyuMei")), QStringList{QStringLiteral("［常食〕")});
        QCOMPARE(doc->pages[1].textsOf(QStringLiteral("FSyokusyuMei")), QStringList{QStringLiteral("［軟食〕")});
        // The page number in the group header is that of the page it opens.
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("FPage")), QStringList{QStringLiteral("ﾍﾟｰｼﾞ：   1")});
        QCOMPARE(doc->pages[1].textsOf(QStringLiteral("FPage")), QStringList{QStringLiteral("ﾍﾟｰｼﾞ：   2")});
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("FColTitle0")), QStringList{QStringLiteral("7月 1日  （水）")});
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("FColTitle2")), QStringList{QString()});
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("FSyokujiMei")), QStringList{QStringLiteral("昼食")});
        // Row heights: row 1 short, row 2 tall (a 13-character name on day 2).
        const auto rows = doc->pages[0].itemsNamed(QStringLiteral("FSyokuHinMei"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]->rect.height(), 283);
        QCOMPARE(rows[1]->rect.height(), 485);
        QCOMPARE(doc->pages[0].itemsNamed(QStringLiteral("Field15"))[1]->rect.left(), kLeft + 1984);
        const auto p2 = doc->pages[1].itemsNamed(QStringLiteral("FSyokuHinMei"));
        // On the 軟食 sheet the 10-character breakfast name makes row 1 tall, while the 9-character
        // lunch name keeps row 2 short.
        QCOMPARE(p2.size(), 2);  // breakfast (tall), lunch (exactly 9: short)
        QCOMPARE(p2[0]->rect.height(), 485);
        QCOMPARE(p2[1]->rect.height(), 283);
        // The picture at the lower right of every page, 800 twips in.
        const QSize paper = doc->setup.paperTwips();
        for (const report::Page &p : doc->pages) {
            const report::PageItem *pic = nullptr;
            for (const report::PageItem &i : p.items)
                if (i.kind == report::PageItem::Kind::Picture)
                    pic = &i;
            QVERIFY(pic);
            // Width and height are both set back 800 from the paper's right and bottom edges.
            QCOMPARE(pic->rect, QRect(paper.width() - 2646 - 800, paper.height() - 1323 - 800, 2646, 1323));
        }

        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("grid.pdf"));
        // The PDF is read back as text through pdftotext to check titles, names and dates.
        QVERIFY(report::renderToPdf(*rep, pdf));
        const QString text = pdfText(pdf);
        for (const char *s : {"７月 上 旬 予 定 献 立 表", "本館", "鶏肉の照り焼き", "7月 2日", "昼食"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);

        // A picture that went away after the check: printed without it, said so.
        QFile::remove(picture);
        MessageScript script;
        script.answer(QMessageBox::Ok);
        const auto without = report::run(*rep);
        VERIFY_MESSAGES(script);
        QVERIFY(without);
        for (const report::PageItem &i : without->pages[0].items)
            QVERIFY(i.kind != report::PageItem::Kind::Picture);
    }

    void listPages()
    {
        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        addMasters();
        // Department 1 has kind 2 on 7/7 and 7/8, and kind 3 on 7/7. This gives two sheets: 常食 and
        // 軟食.
        addMeal(QDate(2009, 7, 7), 1, 2, 1, {"パン", "牛乳"});
        addMeal(QDate(2009, 7, 7), 1, 2, 2, {"ご飯"});
        addMeal(QDate(2009, 7, 8), 1, 2, 1, {"粥"});
        addMeal(QDate(2009, 7, 7), 1, 3, 1, {"おじや"});
        DbError err;
        QCOMPARE(MakeKondateHyo(1, QDate(2009, 7, 1), QDate(2009, 7, 10), 0, {}, &err), BuildResult::Ok);
        auto *rep = report::loaded<Rep_KondateHyoList>();
        // Six column titles, the last one blank.
        rep->setArguments(listTitle(1), {"朝食", "昼食", "夕食", "間食", "夜食", ""});
        const auto doc = report::run(*rep);
        QVERIFY(doc);
        QCOMPARE(doc->pages.size(), 2);
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("FSyokusyuMei")), QStringList{QStringLiteral("［常食〕")});
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("Field14")),
                 (QStringList{QStringLiteral("7月 7日 (火)"), QStringLiteral("7月 8日 (水)")}));
        // The kind 2 breakfast dishes in day order: パン and 牛乳 on 7/7, then 粥 on 7/8.
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("FSyokuHinMei")),
                 (QStringList{QStringLiteral("パン"), QStringLiteral("牛乳"), QStringLiteral("粥")}));
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("FColTitle1")), QStringList{QStringLiteral("昼食")});
        QCOMPARE(doc->pages[1].textsOf(QStringLiteral("FSyokusyuMei")), QStringList{QStringLiteral("［軟食〕")});
        QCOMPARE(doc->pages[1].textsOf(QStringLiteral("FBumonMei")), QStringList{QStringLiteral("本館")});
    }
};

ZENBAKO_TEST_MAIN(TestMenuPrint)
#include "tst_menuprint.moc"
