#include "support/TestSupport.h"

#include "app/MenuData.h"
#include "db/PrintTable.h"
#include "printing/FormChoriHyo.h"
#include "printing/FormChorihyoTeisyutu.h"
#include "printing/RegisterPrinting.h"
#include "printing/Rep_ChoriHyo.h"
#include "printing/Rep_SyokuHinHokanKiroku.h"
#include "report/ReportRun.h"
#include "ui/BusyWindow.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>

namespace {

std::unique_ptr<QSettings> settings()
{
    return std::make_unique<QSettings>(QStringLiteral("ZenbakoMain"), QStringLiteral("ZenbakoMain"));
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// 本館 with two diet kinds, planned meals over two days: on 1 April breakfast
// (3 dishes) and lunch (2) for 常食 and lunch (1) for 軟食; on 2 April lunch
// for 常食. 別館 has one breakfast on 1 April.
void fillMeals()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (11, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食'), (1, 2, '軟食'), (11, 2, '流動食')"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食')"));
    runFixture(QStringLiteral(
        "INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
        "(1, '2003-04-01', 1, 1, 1, 40, '予定'), (2, '2003-04-01', 1, 1, 2, 40, '予定'),"
        "(3, '2003-04-01', 1, 2, 2, 10, '予定'), (4, '2003-04-02', 1, 1, 2, 40, '予定'),"
        "(5, '2003-04-01', 11, 2, 1, 5, '予定')"));
    // Dish order within a meal follows 順番, not the dish number.
    runFixture(QStringLiteral(
        "INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES "
        "(11, 1, 'ご飯', 40, 1), (12, 1, '味噌汁', 40, 3), (13, 1, '焼き魚', 40, 2),"
        "(21, 2, 'カレー', 40, 1), (22, 2, 'サラダ', 40, 2), (31, 3, '粥', 10, 1),"
        "(41, 4, 'うどん', 40, 1), (51, 5, '重湯', 5, 1)"));
}

// What the input method commits, one character at a time.
void typeKana(QLineEdit *box, const QString &text)
{
    for (const QChar c : text) {
        QInputMethodEvent e;
        e.setCommitString(QString(c));
        QApplication::sendEvent(box, &e);
    }
}

// LINES_GRAB=folder keeps a picture of a screen for a look by eye.
void keepPicture(QWidget *w, const QString &name)
{
    if (qEnvironmentVariableIsSet("LINES_GRAB"))
        w->window()->grab().save(qEnvironmentVariable("LINES_GRAB") + name + QStringLiteral(".png"));
}

QStringList lineNames(const report::Page &page)
{
    QStringList names;
    for (const report::PageItem &item : page.items)
        if (item.kind == report::PageItem::Kind::Line)
            names << item.name;
    return names;
}

QString pdfText(report::Layout *rep, const QString &path)
{
    if (!report::renderToPdf(*rep, path))
        return QString();
    if (qEnvironmentVariableIsSet("LINES_KEEP_PDF"))
        QFile::copy(path, qEnvironmentVariable("LINES_KEEP_PDF"));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                          QStringLiteral("1"), QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestCookingScreens : public QObject {
    Q_OBJECT
    int m_menuOpened = 0;

    // Opens the screen as the main menu's 保存用 button does (planned).
    FormChoriHyo *openScreenFresh(qint16 mode = 1)
    {
        if (!openScreen(screens::FormChoriHyo, {mode}))
            return nullptr;
        const auto list = loadedScreens(QString(screens::FormChoriHyo));
        return list.isEmpty() ? nullptr : qobject_cast<FormChoriHyo *>(list.first());
    }

    // Closes a screen and lets its deferred work (deletion, the menu's
    // return) run.
    static void settle()
    {
        flushDeletes();
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        registerPrintingScreens();
        registerScreen(screens::FormMenu, [this](const QVariantList &) { ++m_menuOpened; });
        report::Layout::setTodayForTesting(QDate(2003, 4, 1));
    }
    void init()
    {
        for (QWidget *w : loadedScreens(QString(screens::FormChoriHyo)))
            w->close();
        report::unload<Rep_ChoriHyo2>();
        report::unload<Rep_SyokuHinHokanKiroku>();
        settle();
        settings()->clear();
        m_menuOpened = 0;
    }

    void questionSetting_data();
    void questionSetting();
    void stampsKeptOnEveryClose_data();
    void stampsKeptOnEveryClose();
    void stampBoxes();
    void printsTheChosenSheet();
    void noMenuOfTheModeKeepsTheScreen_data();
    void noMenuOfTheModeKeepsTheScreen();
    void storageRecordPages();
};

// The question's check box comes from the setting; only 印刷 stores it and
// answers True.
void TestCookingScreens::questionSetting_data()
{
    QTest::addColumn<QVariant>("stored");    // invalid = never set
    QTest::addColumn<bool>("tick");          // the box after the user's change
    QTest::addColumn<bool>("pressPrint");    // false = the window's close box
    QTest::addColumn<bool>("ticked");        // the box when the question opened
    QTest::addColumn<bool>("result");
    QTest::addColumn<QVariant>("after");     // the setting afterwards
    QTest::newRow("first use, tick and print") << QVariant() << true << true << false << true << QVariant(QStringLiteral("1"));
    QTest::newRow("ticked, untick and print") << QVariant(QStringLiteral("1")) << false << true << true << true
                                              << QVariant(QStringLiteral("0"));
    QTest::newRow("closed: nothing saved") << QVariant(QStringLiteral("0")) << true << false << false << false
                                           << QVariant(QStringLiteral("0"));
    QTest::newRow("first use, closed") << QVariant() << true << false << false << false << QVariant();
}

void TestCookingScreens::questionSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, tick);
    QFETCH(bool, pressPrint);
    QFETCH(bool, ticked);
    QFETCH(bool, result);
    QFETCH(QVariant, after);
    if (stored.isValid())
        settings()->setValue(QStringLiteral("ChoriHyo/AllBumon"), stored);

    bool seenTicked = !ticked;
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<FormChorihyoTeisyutu *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        sawDialog = true;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("提出用調理表の問い合わせ"));
        seenTicked = dialog->checkAll()->isChecked();
        keepPicture(dialog, QStringLiteral("question"));
        dialog->checkAll()->setChecked(tick);
        if (pressPrint)
            QTest::mouseClick(dialog->commandOK(), Qt::LeftButton);
        else
            dialog->close();
    });
    bool found = false;
    const QVariant answer = callProcedure(procs::FormChorihyoTeisyutu_AllBumonShow, {}, &found);
    QVERIFY(found);
    QVERIFY(sawDialog);
    QCOMPARE(seenTicked, ticked);
    QCOMPARE(answer.toBool(), result);
    const QVariant now = settings()->value(QStringLiteral("ChoriHyo/AllBumon"));
    QCOMPARE(now.isValid(), after.isValid());
    if (after.isValid())
        QCOMPARE(now.toString(), after.toString());
}

void TestCookingScreens::stampsKeptOnEveryClose_data()
{
    QTest::addColumn<bool>("byMenuButton");
    QTest::newRow("メインメニュー") << true;
    QTest::newRow("window close") << false;
}

// First use shows empty stamps and the dietitian's sheet chosen; the names
// typed are there the next time, whichever way the screen was closed, and
// the main menu comes back.
void TestCookingScreens::stampsKeptOnEveryClose()
{
    QFETCH(bool, byMenuButton);
    TestDatabase t;
    FormChoriHyo *screen = openScreenFresh();
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QStringLiteral("調理表印刷の選択"));
    QVERIFY(screen->optionChorihyo()->isChecked());
    QVERIFY(!screen->optionKirokubo()->isChecked());
    for (int i = 0; i < 3; ++i)
        QVERIFY(screen->textKenin(i)->text().isEmpty());
    screen->textKenin(0)->setText(QStringLiteral("施設長"));
    screen->textKenin(2)->setText(QStringLiteral("栄養士"));
    if (byMenuButton)
        QTest::mouseClick(screen->cmdMenu(), Qt::LeftButton);
    else
        screen->close();
    settle();
    QVERIFY(!isScreenLoaded(QString(screens::FormChoriHyo)));
    QCOMPARE(m_menuOpened, 1);
    QCOMPARE(settings()->value(QStringLiteral("DISHPRINT/STAMP1")).toString(), QStringLiteral("施設長"));

    screen = openScreenFresh();
    QVERIFY(screen);
    QCOMPARE(screen->textKenin(0)->text(), QStringLiteral("施設長"));
    keepPicture(screen, QStringLiteral("screen"));
    QCOMPARE(screen->textKenin(1)->text(), QString());
    QCOMPARE(screen->textKenin(2)->text(), QStringLiteral("栄養士"));
    screen->close();
    settle();
}

// Four full-width or eight half-width characters per stamp box; Enter moves
// on from box to box and from the third to 印刷 without printing.
void TestCookingScreens::stampBoxes()
{
    TestDatabase t;
    FormChoriHyo *screen = openScreenFresh();
    QVERIFY(screen);
    screen->activateWindow();
    QLineEdit *first = screen->textKenin(0);
    first->setFocus();
    typeKana(first, QStringLiteral("山田花子様"));
    QCOMPARE(first->text(), QStringLiteral("山田花子"));
    QTest::keyClicks(screen->textKenin(1), QStringLiteral("abcdefghij"));
    QCOMPARE(screen->textKenin(1)->text(), QStringLiteral("abcdefgh"));
    typeKana(screen->textKenin(2), QStringLiteral("ﾀﾅｶ課長様"));
    QCOMPARE(screen->textKenin(2)->text(), QStringLiteral("ﾀﾅｶ課長"));

    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(screen->focusWidget(), screen->textKenin(1));
    QTest::keyClick(screen->textKenin(1), Qt::Key_Enter);
    QCOMPARE(screen->focusWidget(), screen->textKenin(2));
    QTest::keyClick(screen->textKenin(2), Qt::Key_Return);
    QCOMPARE(screen->focusWidget(), static_cast<QWidget *>(screen->commandPrint()));
    // Nothing printed: no builder ran (it would have found no menu and said so).
    QVERIFY(!report::isLoaded<Rep_ChoriHyo2>());
    QVERIFY(!report::isLoaded<Rep_SyokuHinHokanKiroku>());
    screen->close();
    settle();
}

// 印刷 builds and previews the chosen sheet; the storage record carries the
// names typed; the screen stays open for another print.
void TestCookingScreens::printsTheChosenSheet()
{
    TestDatabase t;
    fillMeals();
    QVERIFY(printtable::refill(QStringLiteral("予定")));
    FormChoriHyo *screen = openScreenFresh();
    QVERIFY(screen);
    screen->textKenin(0)->setText(QStringLiteral("施設長"));
    screen->textKenin(1)->setText(QStringLiteral("課長"));

    QTest::mouseClick(screen->commandPrint(), Qt::LeftButton);
    QVERIFY(report::isLoaded<Rep_ChoriHyo2>());
    auto *sheet = report::loaded<Rep_ChoriHyo2>();
    QVERIFY(sheet->document());
    QCOMPARE(sheet->document()->pages.at(0).textsOf(QStringLiteral("FTitle")), QStringList{QStringLiteral("予定・調理表２")});
    QVERIFY(!report::isLoaded<Rep_SyokuHinHokanKiroku>());
    QVERIFY(!formAbout::isLoaded());

    screen->optionKirokubo()->setChecked(true);
    QTest::mouseClick(screen->commandPrint(), Qt::LeftButton);
    QVERIFY(report::isLoaded<Rep_SyokuHinHokanKiroku>());
    auto *record = report::loaded<Rep_SyokuHinHokanKiroku>();
    QVERIFY(record->document());
    const report::Page &page = record->document()->pages.at(0);
    QCOMPARE(page.textsOf(QStringLiteral("FKenin0")), QStringList{QStringLiteral("施設長")});
    QCOMPARE(page.textsOf(QStringLiteral("FKenin1")), QStringList{QStringLiteral("課長")});
    QCOMPARE(page.textsOf(QStringLiteral("FKenin2")), QStringList{QString()});
    QVERIFY(isScreenLoaded(QString(screens::FormChoriHyo)));
    QCOMPARE(m_menuOpened, 0);
    QCOMPARE(screen->mode(), qint16(1));

    report::unload<Rep_ChoriHyo2>();
    report::unload<Rep_SyokuHinHokanKiroku>();
    screen->close();
    settle();
}

void TestCookingScreens::noMenuOfTheModeKeepsTheScreen_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("plannedMeals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("planned, none") << 1 << false << QStringLiteral("予定献立が見つかりません．")
                                   << QStringLiteral("予定・調理表エラー");
    // The screen's own mode reaches the builder: planned meals do not count.
    QTest::newRow("served, only planned meals") << 2 << true << QStringLiteral("実施献立が見つかりません．")
                                                << QStringLiteral("実施・調理表エラー");
}

void TestCookingScreens::noMenuOfTheModeKeepsTheScreen()
{
    QFETCH(int, mode);
    QFETCH(bool, plannedMeals);
    QFETCH(QString, text);
    QFETCH(QString, title);
    TestDatabase t;
    if (plannedMeals)
        fillMeals();
    QVERIFY(printtable::refill(kondateModeState(qint16(mode))));
    FormChoriHyo *screen = openScreenFresh(qint16(mode));
    QVERIFY(screen);
    screen->optionKirokubo()->setChecked(true);
    {
        MessageScript script;
        script.answer(QMessageBox::Ok);
        QTest::mouseClick(screen->commandPrint(), Qt::LeftButton);
        VERIFY_MESSAGES(script);
        QCOMPARE(script.shown().at(0).text, text);
        QCOMPARE(script.shown().at(0).title, title);
    }
    QVERIFY(!report::isLoaded<Rep_SyokuHinHokanKiroku>());
    QVERIFY(isScreenLoaded(QString(screens::FormChoriHyo)));
    QVERIFY(screen->isEnabled());
    screen->close();
    settle();
}

// A page per department, day and diet kind; dishes by meal and order with a
// rule after each meal; the heading grid on every page; empty stamp names.
void TestCookingScreens::storageRecordPages()
{
    TestDatabase t;
    fillMeals();
    QVERIFY(printtable::refill(QStringLiteral("予定")));
    auto *rep = report::loaded<Rep_SyokuHinHokanKiroku>();
    rep->setStampNames({});
    report::run(*rep);
    QVERIFY(rep->document());
    const report::Document &doc = *rep->document();
    // Department, then diet kind, then day.
    QCOMPARE(doc.pages.size(), 4);

    const struct { const char *day, *dept, *kind; QStringList dishes; int mealRules; } expected[] = {
        {"2003年 04月 01日  （火）", "部門 ： 【 本館 】", "食種 ： 【 常食 】",
         {"ご飯", "焼き魚", "味噌汁", "カレー", "サラダ"}, 2},
        {"2003年 04月 02日  （水）", "部門 ： 【 本館 】", "食種 ： 【 常食 】", {"うどん"}, 1},
        {"2003年 04月 01日  （火）", "部門 ： 【 本館 】", "食種 ： 【 軟食 】", {"粥"}, 1},
        {"2003年 04月 01日  （火）", "部門 ： 【 別館 】", "食種 ： 【 流動食 】", {"重湯"}, 1},
    };
    for (int i = 0; i < 4; ++i) {
        const report::Page &page = doc.pages.at(i);
        QCOMPARE(page.textsOf(QStringLiteral("FTitle")), QStringList{QStringLiteral("調理後食品保管時の記録簿")});
        QCOMPARE(page.textsOf(QStringLiteral("Field7")), QStringList{QString::fromUtf8(expected[i].day)});
        QCOMPARE(page.textsOf(QStringLiteral("Field6")), QStringList{QString::fromUtf8(expected[i].dept)});
        QCOMPARE(page.textsOf(QStringLiteral("Field8")), QStringList{QString::fromUtf8(expected[i].kind)});
        QCOMPARE(page.textsOf(QStringLiteral("Field1")), expected[i].dishes);
        for (int k = 0; k < 3; ++k)
            QCOMPARE(page.textsOf(QStringLiteral("FKenin%1").arg(k)), QStringList{QString()});
        const QStringList lines = lineNames(page);
        QCOMPARE(lines.count(QStringLiteral("LMealRule")), expected[i].mealRules);
        QCOMPARE(lines.count(QStringLiteral("LRowRule")), int(expected[i].dishes.size()));
        QCOMPARE(lines.count(QStringLiteral("LHeadRule3543")), 1);
        QCOMPARE(page.textsOf(QStringLiteral("LHead6661")), QStringList{QStringLiteral("温冷蔵庫")});
    }
    // The meals are ruled off between breakfast and lunch: the rule lies
    // below the third dish and above the fourth.
    const report::Page &first = doc.pages.at(0);
    const auto dishes = first.itemsNamed(QStringLiteral("Field1"));
    int mealRuleY = -1;
    for (const report::PageItem &item : first.items)
        if (item.name == QLatin1String("LMealRule") && mealRuleY < 0)
            mealRuleY = int(item.line.y1());
    QVERIFY(mealRuleY >= dishes.at(2)->rect.top() + 420);
    QVERIFY(mealRuleY <= dishes.at(3)->rect.top());
    // Every box of a row is closed on the left, top and bottom; the last
    // column closes the grid on the right.
    for (const report::PageItem &item : first.items) {
        if (item.name == QLatin1String("LCell9496") || item.name == QLatin1String("LHead9496")) {
            QVERIFY(item.borderLeft > 0 && item.borderTop > 0 && item.borderRight > 0 && item.borderBottom > 0);
        } else if (item.name.startsWith(QLatin1String("LCell"))) {
            QVERIFY(item.borderLeft > 0 && item.borderTop > 0 && item.borderBottom > 0);
        }
    }

    const QString text = pdfText(rep, t.folder() + QStringLiteral("hokan.pdf"));
    for (const char *s : {"調理後食品保管時の記録簿", "2003年 04月 01日", "（火）", "部門 ： 【 本館 】", "温冷蔵庫",
                          "中心温度（℃）", "搬出時刻", "担当者", "焼き魚"})
        QVERIFY2(text.contains(QString::fromUtf8(s)), s);
    report::unload<Rep_SyokuHinHokanKiroku>();
}

ZENBAKO_TEST_MAIN(TestCookingScreens)
#include "tst_cookingscreens.moc"
