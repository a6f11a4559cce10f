/*
 * Tests the shop order printing screen and its report layouts against a fresh test database for
 * each test. The three data builders are replaced by fakes that record their arguments and return
 * a chosen result. Screen tests open the form with Show and a mode, click an option and the print
 * button, and then check several things: which builder ran, which preview got loaded, which
 * message boxes appeared, and that the busy window, pointer, enabled state and printer layout are
 * restored. Other tests drive the receiving record and form 2 layouts directly and check page
 * counts, texts, lines and the PDF text extracted by pdftotext.
 */
#include "support/TestSupport.h"

#include "printing/FormHachuPrint.h"
#include "printing/OrderPrintSteps.h"
#include "printing/Rep_KensyuKirokuBo.h"
#include "printing/Rep_SyotenHattyuHyo.h"
#include "printing/Rep_SyotenHattyuHyo_Gyo2.h"
#include "report/PrinterControl.h"
#include "report/ReportPreview.h"
#include "report/ReportRun.h"
#include "ui/BusyWindow.h"
#include "ui/FormBuilder.h"
#include "ui/Screens.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Masters with six meals, and order tables as the builders leave them:
// departments 1 and 2 order from shop 1 on 1 April; 発注 holds foods of an
// inspected group (検収 1), of groups with 検収 0, 2 and Null, of a group
// code without a 食品群 row, and a food without a 食品 row.
void fill()
{
    // 食ID skips 3, so by 食ID order the third meal name is 夕食 (ID 4), which the syokubetu3 checks
    // expect, and 特別食 is the sixth name that five-column forms drop.
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '東館')"));
    runFixture(QStringLiteral("INSERT INTO 商店マスター (商店ID, 商店名) VALUES (1, '青果店'), (2, '乾物店')"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食'), (4, '夕食'), "
                              "(5, '間食'), (6, '夜食'), (7, '特別食')"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (群コード, 食品群名, 検収) VALUES (10, '野菜', 1), (20, '調味料', 0), "
                              "(30, '乾物', 2), (40, '果物', NULL)"));
    // Food 305 points at group 99, which has no 食品群 row, and food 306 is ordered below without any
    // 食品 row, so pruning leaves 301, 304, 305 and 306.
    runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 群コード, 発注単位) VALUES (301, 'キャベツ', 10, 'kg'), "
                              "(302, '醤油', 20, 'L'), (303, '昆布', 30, 'kg'), (304, 'りんご', 40, '個'), "
                              "(305, '豆腐', 99, '丁')"));
    // Department 1 has cabbage in the first meal column and soy sauce in the second, and
    // department 2 has kelp. So form 2 prints two pages when grouped by department and one page of
    // three foods otherwise.
    runFixture(QStringLiteral(
        "INSERT INTO P_発注 (部門ID, 商店ID, 食種ID, 月日, 日付, 食品ID, 食品単位, 食別1発注量, 食別2発注量) VALUES "
        "(1, 1, 1, '2003-04-01', '4月1日(火)', 301, 'kg', '1.5', NULL),"
        "(1, 1, 2, '2003-04-01', '4月1日(火)', 302, 'L', NULL, '0.5'),"
        "(2, 1, 1, '2003-04-01', '4月1日(火)', 303, 'kg', '2.0', NULL)"));
    // Row 6 orders soy sauce on a second day; pruning removes it too, because every line of a
    // non-inspected food goes.
    runFixture(QStringLiteral(
        "INSERT INTO 発注 (順番, 部門ID, 月日, 日付, 食種ID, 食品ID, 商店ID, 発注量) VALUES "
        "(0, 1, '2003-04-01', '４月１日', 1, 301, 1, 6), (1, 1, '2003-04-01', '４月１日', 1, 302, 1, 1),"
        "(2, 1, '2003-04-01', '４月１日', 2, 303, 1, 2), (3, 1, '2003-04-01', '４月１日', 2, 304, 1, 3),"
        "(4, 1, '2003-04-01', '４月１日', 2, 305, 1, 4), (5, 1, '2003-04-01', '４月１日', 2, 306, 1, 5),"
        "(6, 1, '2003-04-02', '４月２日', 1, 302, 1, 1)"));
}

// Returns 食品ID values in 順番 order, so both row order and content are compared; a failed select
// gives an empty list.
QList<int> orderedFoods()
{
    QList<int> out;
    auto q = db::select(QStringLiteral("SELECT 食品ID FROM 発注 ORDER BY 順番"));
    while (q && q->next())
        out << q->value(0).toInt();
    return out;
}

// Letter landscape differs from the A4 portrait that form 2 switches to, so clickPaths would
// notice a print that leaves the printer layout changed.
QPageLayout startLayout()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

// Unloads every layout type so a preview loaded by one test cannot show up in openedPreview during
// the next.
void unloadLayouts()
{
    report::unload<Rep_SyotenHattyuHyo_Gyo>();
    report::unload<Rep_SyotenHattyuHyo_Gyousya>();
    report::unload<Rep_SyotenHattyuHyo_EiyoSi>();
    report::unload<Rep_KensyuKirokuBo>();
    report::unload<Rep_SyotenHattyuHyo_Gyo2>();
}

// Which preview is loaded after a click ("" for none).
QString openedPreview()
{
    // The names of all loaded layouts are joined, so two previews loaded at once give "Gyo,Gyo2"
    // and fail a comparison against a single name.
    QStringList open;
    if (report::isLoaded<Rep_SyotenHattyuHyo_Gyo>())
        open << QStringLiteral("Gyo");
    if (report::isLoaded<Rep_SyotenHattyuHyo_Gyousya>())
        open << QStringLiteral("Gyousya");
    if (report::isLoaded<Rep_SyotenHattyuHyo_EiyoSi>())
        open << QStringLiteral("EiyoSi");
    if (report::isLoaded<Rep_KensyuKirokuBo>())
        open << QStringLiteral("Kensyu");
    if (report::isLoaded<Rep_SyotenHattyuHyo_Gyo2>())
        open << QStringLiteral("Gyo2");
    return open.join(QLatin1Char(','));
}

} // namespace

class TestOrderPrint : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    QStringList m_calls;    // "builder bumonBetu syoten"
    QList<qint16> m_modes;  // the mode each builder call received
    // Value every fake builder returns; false makes the screen stop before loading any preview.
    bool m_result = true;
    // Overwritten by each builder call; true only if the busy window was loaded, the form disabled
    // and the pointer at 11 while that builder ran.
    bool m_blockedWhileBuilding = false;
    // Counts how often the registered main menu opener is invoked.
    int m_menuOpened = 0;
    // QPointer becomes null if the form deletes itself, so the delete in cleanup then acts on null
    // and does nothing.
    QPointer<FormHachuPrint> m_form;

    // Each fake logs its name with the bumonBetu and syoten values it received and leaves them
    // unchanged. For example, form 3 for the second shop with all departments logs "MakeHattyu 0
    // 1".
    OrderPrintBuilders fakes()
    {
        const auto fake = [this](const QString &name) {
            return [this, name](qint16 mode, qint16 &bumonBetu, qint16 &syoten) {
                m_calls << QStringLiteral("%1 %2 %3").arg(name).arg(bumonBetu).arg(syoten);
                m_modes << mode;
                // Sampled inside the build, because by the time the click returns the screen must
                // already have undone all three of these.
                m_blockedWhileBuilding = formAbout::isLoaded() && m_form && !m_form->isEnabled()
                                         && mainMousePointer() == 11;
                return m_result;
            };
        };
        return {fake(QStringLiteral("MakePHattyu1")), fake(QStringLiteral("MakePHattyu2")),
                fake(QStringLiteral("MakeHattyu"))};
    }

    static QStringList texts(const report::Page &page, const QString &name) { return page.textsOf(name); }
    // Collects pointers into page.items, which stay valid only while that page lives.
    static QList<const report::PageItem *> lines(const report::Page &page, const QString &name)
    {
        QList<const report::PageItem *> out;
        for (const report::PageItem &i : page.items)
            if (i.name == name)
                out << &i;
        return out;
    }

private slots:
    // Runs once for all tests: the menu opener only counts, the form 2 report file is registered,
    // and the layout's today is pinned so printed dates do not depend on the clock.
    void initTestCase()
    {
        registerScreen(screens::FormMenu, [this](const QVariantList &) { ++m_menuOpened; });
        report::registerReportFile<Rep_SyotenHattyuHyo_Gyo2>(Rep_SyotenHattyuHyo_Gyo2::fileName());
        report::Layout::setTodayForTesting(QDate(2003, 3, 31));
    }
    // Every test gets a new database with the fixtures, cleared counters, the Letter landscape
    // printer settings and freshly installed fakes.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        fill();
        m_calls.clear();
        m_modes.clear();
        m_result = true;
        m_blockedWhileBuilding = false;
        m_menuOpened = 0;
        printercontrol::resetSettings(startLayout(), QStringLiteral("kitchen"));
        FormHachuPrint::setBuildersForTesting(fakes());
    }
    // The form is deleted and layouts unloaded before the builders, the failure injector and
    // finally the database are reset.
    void cleanup()
    {
        delete m_form;
        unloadLayouts();
        FormHachuPrint::setBuildersForTesting({});
        db::setFailureInjector({});
        m_db.reset();
    }

    void stateAtLoad();
    void clickPaths_data();
    void clickPaths();
    void buildersGetTheScreensMode_data();
    void buildersGetTheScreensMode();
    void mealNameListTakesFiveNames();
    void pruneFailureKeepsOrders();
    void pruning();
    void closingBringsMenuBack();
    void receivingRecordPages();
    void receivingRecordPdf();
    void form2Pages_data();
    void form2Pages();
};

void TestOrderPrint::stateAtLoad()
{
    m_form = FormHachuPrint::Show(1);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("商店別発注印刷"));
    if (qEnvironmentVariableIsSet("ORDERS_KEEP_PDF"))
        m_form->grab().save(qEnvironmentVariable("ORDERS_KEEP_PDF") + QStringLiteral("screen.png"));
    QCOMPARE(m_form->size(), form::size(6870, 3465));
    QCOMPARE(m_form->frame1()->title(), QStringLiteral("印刷の選択"));
    QCOMPARE(m_form->frame1()->palette().color(QPalette::WindowText), QColor(0, 0, 0xC0));
    // Index order differs from screen order: index 1 is 形式３ and index 3 is 形式２, which the y
    // comparisons below confirm.
    const char *captions[] = {"業者用（形式１）", "業者用（形式３）", "栄養士用", "業者用（形式２）"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(m_form->optionSel(i)->text(), QString::fromUtf8(captions[i]));
        QVERIFY(!m_form->optionSel(i)->isChecked());
    }
    // Screen order: 形式１, 形式２, 形式３, 栄養士用, 検収記録簿.
    QVERIFY(m_form->optionSel(0)->y() < m_form->optionSel(3)->y());
    QVERIFY(m_form->optionSel(3)->y() < m_form->optionSel(1)->y());
    QCOMPARE(m_form->optionSel(1)->geometry(), form::rect({192, 1132, 2220, 204}));
    QVERIFY(!m_form->optionKensyu()->isChecked());
    QVERIFY(m_form->optionGroup()->isChecked());
    QVERIFY(m_form->optionSyoten(0)->isChecked());
    QVERIFY(!m_form->optionSyoten(1)->isChecked());
    QCOMPARE(m_form->cmdPrint()->text(), QStringLiteral("印刷実行"));
    QCOMPARE(m_form->commandEnd()->text(), QStringLiteral("閉 じ る"));
    QCOMPARE(m_form->cmdPrint()->geometry(), form::rect({5040, 1680, 1455, 495}));
    // The five prints are one group, the shops another.
    m_form->optionSel(2)->click();
    m_form->optionKensyu()->click();
    QVERIFY(!m_form->optionSel(2)->isChecked());
    QVERIFY(m_form->optionSyoten(0)->isChecked());
}

void TestOrderPrint::clickPaths_data()
{
    // The call column reads "builder bumonBetu syoten": bumonBetu is 1 when the department group
    // box is checked and 0 otherwise, and syoten is the shop index. For example, "form 2" with
    // shop 1 and grouped gives "MakePHattyu2 1 1".
    QTest::addColumn<int>("option");     // OptionSel index, 4 検収記録簿, -1 none
    QTest::addColumn<int>("shop");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("message");
    QTest::newRow("form 1") << 0 << 0 << true << true << "MakePHattyu1 1 0" << "Gyo" << "";
    QTest::newRow("form 3, shop 2, all departments") << 1 << 1 << false << true << "MakeHattyu 0 1" << "Gyousya" << "";
    QTest::newRow("dietitian") << 2 << 0 << true << true << "MakeHattyu 1 0" << "EiyoSi" << "";
    QTest::newRow("form 2") << 3 << 1 << true << true << "MakePHattyu2 1 1" << "Gyo2" << "";
    QTest::newRow("receiving record") << 4 << 0 << false << true << "MakeHattyu 0 0" << "Kensyu" << "";
    // When a builder returns false, the builder still runs once but no preview is loaded and no
    // message is shown.
    QTest::newRow("form 1, builder false") << 0 << 0 << true << false << "MakePHattyu1 1 0" << "" << "";
    QTest::newRow("form 2, builder false") << 3 << 0 << true << false << "MakePHattyu2 1 0" << "" << "";
    QTest::newRow("receiving, builder false") << 4 << 0 << true << false << "MakeHattyu 1 0" << "" << "";
    QTest::newRow("no print chosen") << -1 << 0 << true << true << "" << "" << "印刷の選択を行って下さい．";
}

void TestOrderPrint::clickPaths()
{
    QFETCH(int, option);
    QFETCH(int, shop);
    QFETCH(bool, grouped);
    QFETCH(bool, result);
    QFETCH(QString, call);
    QFETCH(QString, preview);
    QFETCH(QString, message);
    m_result = result;
    // Captured before Show so that any change to the printer made by opening or printing is
    // caught.
    const QPageLayout before = currentPrinterPageLayout();
    m_form = FormHachuPrint::Show(1);
    if (option == 4)
        m_form->optionKensyu()->click();
    else if (option >= 0)
        m_form->optionSel(option)->click();
    m_form->optionSyoten(shop)->click();
    m_form->optionGroup()->setChecked(grouped);
    {
        MessageScript script;
        if (!message.isEmpty())
            script.answer(QMessageBox::Ok);
        m_form->cmdPrint()->click();
        VERIFY_MESSAGES(script);
        QCOMPARE(script.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }
    QCOMPARE(m_calls, call.isEmpty() ? QStringList() : QStringList{call});
    // The busy-state check applies only when a builder ran; the "no print chosen" row never calls
    // one.
    if (!call.isEmpty())
        QVERIFY(m_blockedWhileBuilding);
    QCOMPARE(openedPreview(), preview);
    // However the click ends, the busy window and the pointer are back.
    QVERIFY(!formAbout::isLoaded());
    QVERIFY(m_form->isEnabled());
    QCOMPARE(mainMousePointer(), 0);
    QCOMPARE(currentPrinterPageLayout().pageSize().id(), before.pageSize().id());
    QCOMPARE(currentPrinterPageLayout().orientation(), before.orientation());
    // Form 2 goes through the report control: data comes from the test database, one formula is
    // set per meal for all six, and the printed document is A4 portrait.
    if (preview == QLatin1String("Gyo2")) {
        report::ReportControl &control = m_form->reportControl();
        QCOMPARE(control.dataFiles(0), m_db->path());
        QVERIFY(control.ReportFileName.endsWith(QStringLiteral("商店別発注表（業）.rpt")));
        // A formula per meal, beyond five too.
        for (int i = 0; i < 6; ++i)
            QVERIFY(control.formulas(i).startsWith(QStringLiteral("Syokubetu%1='").arg(i + 1)));
        QCOMPARE(control.formulas(2), QStringLiteral("Syokubetu3='夕食'"));
        auto *layout = dynamic_cast<Rep_SyotenHattyuHyo_Gyo2 *>(control.lastLayout());
        QVERIFY(layout && layout->document());
        QCOMPARE(layout->document()->setup.paper, QPageSize::A4);
        QCOMPARE(layout->document()->setup.orientation, QPageLayout::Portrait);
        QCOMPARE(layout->document()->pages.first().textsOf(QStringLiteral("syokubetu3")),
                 QStringList{QStringLiteral("夕食")});
    }
    // The receiving record prunes the real order table even though the builder is faked, leaving
    // only inspected or unclassified foods.
    if (preview == QLatin1String("Kensyu"))
        QCOMPARE(orderedFoods(), (QList<int>{301, 304, 305, 306}));
}

// Every builder runs on the menus of the mode the screen was opened with.
void TestOrderPrint::buildersGetTheScreensMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("planned") << 1;
    QTest::newRow("served") << 2;
}

void TestOrderPrint::buildersGetTheScreensMode()
{
    QFETCH(int, mode);
    // With false returned, no preview is loaded between the four clicks, so each print starts from
    // the same state.
    m_result = false; // no preview needed
    m_form = FormHachuPrint::Show(qint16(mode));
    QCOMPARE(int(m_form->mode()), mode);
    // Options 0, 1 and 3 plus 検収記録簿 make four builder calls; the dietitian print is not clicked
    // here.
    for (int option : {0, 1, 3}) {
        m_form->optionSel(option)->click();
        m_form->cmdPrint()->click();
    }
    m_form->optionKensyu()->click();
    m_form->cmdPrint()->click();
    QCOMPARE(m_calls.size(), 4);
    QCOMPARE(m_modes, QList<qint16>(4, qint16(mode)));
}

// Six meals: the five columns of form 1 take the first five in 食ID order.
void TestOrderPrint::mealNameListTakesFiveNames()
{
    const QStringList names{"朝食", "昼食", "夕食", "間食", "夜食", "特別食"};
    // mealNames reads all six names in 食ID order, while mealNameSlots yields six slots with slot 0
    // empty and at most five names, padding short lists with empty strings.
    QCOMPARE(*orderprint::mealNames(nullptr), names);
    QCOMPARE(orderprint::mealNameSlots(names), (QStringList{"", "朝食", "昼食", "夕食", "間食", "夜食"}));
    QCOMPARE(orderprint::mealNameSlots({"朝食", "昼食"}), (QStringList{"", "朝食", "昼食", "", "", ""}));
    // Form 1 is then printed for real with the fake builder returning true, so the loaded layout
    // shows which names reached its columns.
    m_form = FormHachuPrint::Show(1);
    m_form->optionSel(0)->click();
    m_form->cmdPrint()->click();
    const auto &doc = report::loaded<Rep_SyotenHattyuHyo_Gyo>()->document();
    QVERIFY(doc);
    QCOMPARE(doc->pages.first().textsOf(QStringLiteral("syokubetu3")), QStringList{QStringLiteral("夕食")});
    QCOMPARE(doc->pages.first().textsOf(QStringLiteral("syokubetu5")), QStringList{QStringLiteral("夜食")});
}

void TestOrderPrint::pruneFailureKeepsOrders()
{
    const QList<int> before = orderedFoods();
    int deletes = 0;
    // Only the second DELETE FROM 発注 fails, so the order table staying equal to before requires
    // the first delete to be undone as well.
    db::setFailureInjector([&deletes](const QString &sql) {
        return sql.startsWith(QStringLiteral("DELETE FROM 発注")) && ++deletes == 2;
    });
    m_form = FormHachuPrint::Show(1);
    m_form->optionKensyu()->click();
    MessageScript script;
    script.answer(QMessageBox::Ok);
    m_form->cmdPrint()->click();
    VERIFY_MESSAGES(script);
    QVERIFY(script.texts().first().startsWith(QStringLiteral("検収記録簿の作成中にエラーが発生しました。")));
    QCOMPARE(script.shown().first().title, QStringLiteral("印刷エラー"));
    QCOMPARE(orderedFoods(), before);
    QCOMPARE(openedPreview(), QString());
    QVERIFY(!formAbout::isLoaded());
    QCOMPARE(mainMousePointer(), 0);
}

// 検収 1 and Null stay, 0 and 2 go (every line of the food), a group code
// without a 食品群 row and a food without a 食品 row stay.
void TestOrderPrint::pruning()
{
    DbError err;
    // The first call removes soy sauce and kelp (検収 0 and 2); the second call, on a table holding
    // only soy sauce, empties it and still reports success.
    QVERIFY(DeleteHiKensyu(&err));
    QCOMPARE(orderedFoods(), (QList<int>{301, 304, 305, 306}));
    // Nothing left: the engine's empty-data box, no preview.
    runFixture(QStringLiteral("DELETE FROM 発注 WHERE 食品ID <> 302"));
    QVERIFY(DeleteHiKensyu(&err));
    QCOMPARE(orderedFoods(), QList<int>());
    MessageScript script;
    script.answer(QMessageBox::Ok);
    // MeShow returns false on an empty table after the empty-data message box.
    QVERIFY(!Rep_KensyuKirokuBo::MeShow());
    VERIFY_MESSAGES(script);
    QCOMPARE(script.texts(), QStringList{QStringLiteral("印刷するデータがありません．")});
}

void TestOrderPrint::closingBringsMenuBack()
{
    // Opened from the main menu, which closed itself: 閉 じ る loads it again.
    m_form = FormHachuPrint::Show(1);
    m_form->commandEnd()->click();
    QCOMPARE(m_menuOpened, 1);
    // Passes if the screen is no longer registered as loaded, or the form was deleted, or the form
    // is hidden.
    QVERIFY(!isScreenLoaded(QString(screens::FormHachuPrint)) || !m_form || !m_form->isVisible());
    // The window's close box does the same.
    m_form = FormHachuPrint::Show(1);
    m_form->close();
    QCOMPARE(m_menuOpened, 2);
    // A loaded main menu is disabled while the screen is open and enabled after.
    QWidget menu;
    menu.setObjectName(QStringLiteral("FormMenu"));
    menu.show();
    m_form = FormHachuPrint::Show(1);
    QVERIFY(!menu.isEnabled());
    m_form->commandEnd()->click();
    QVERIFY(menu.isEnabled());
    QCOMPARE(m_menuOpened, 2);
}

// Department 1 on 1 April with 30 lines, then 2 April with 2.
void TestOrderPrint::receivingRecordPages()
{
    // Replaces the fixture orders with 30 cabbage lines on the first day and two lines on the
    // second, with no pruning.
    runFixture(QStringLiteral("DELETE FROM 発注"));
    for (int i = 0; i < 30; ++i)
        runFixture(QStringLiteral("INSERT INTO 発注 (順番, 部門ID, 月日, 食品ID, 商店ID, 発注量) VALUES (?, 1, '2003-04-01', 301, 1, 1)"), {i});
    runFixture(QStringLiteral("INSERT INTO 発注 (順番, 部門ID, 月日, 食品ID, 商店ID, 発注量) VALUES "
                              "(40, 1, '2003-04-02', 304, 1, 1), (41, 1, '2003-04-02', 301, 1, 1)"));
    auto *rep = report::loaded<Rep_KensyuKirokuBo>();
    // With 27 rows per page, the first day's 30 lines split 27 and 3, and the second day starts a
    // third page.
    QCOMPARE(rep->rowsPerPage(), 27);
    if (qEnvironmentVariableIsSet("ORDERS_KEEP_PDF"))
        report::renderToPdf(*rep, qEnvironmentVariable("ORDERS_KEEP_PDF") + QStringLiteral("kensyu30.pdf"));
    const auto &doc = report::run(*rep);
    QVERIFY(doc);
    QCOMPARE(doc->title, QStringLiteral("検収記録簿印刷"));
    QCOMPARE(doc->pages.size(), 3);
    const report::Page &first = doc->pages.at(0);
    QCOMPARE(texts(first, QStringLiteral("FTitle")), QStringList{QStringLiteral("検　収　の　記　録　簿")});
    QCOMPARE(texts(first, QStringLiteral("Field6")).value(0).simplified(), QStringLiteral("部門 ： 【 本館 】"));
    QCOMPARE(texts(first, QStringLiteral("Field7")), QStringList{QStringLiteral("2003年 4月 1日分")});
    QCOMPARE(texts(first, QStringLiteral("Field1")).size(), 27);
    // The closing rule under the 27th row only; the day goes on overleaf.
    const auto rules = lines(first, QStringLiteral("LineDeteilEnd"));
    QCOMPARE(rules.size(), 1);
    const auto rows = lines(first, QStringLiteral("Line1"));
    QCOMPARE(rows.size(), 27);
    // The closing rule sits 510 units below the last row line's y1.
    QCOMPARE(rules.first()->line.y1(), rows.last()->line.y1() + 510);
    // Label55 appears only on the page where a day's lines end: it is absent from page 1 and
    // present on page 2.
    QVERIFY(lines(first, QStringLiteral("Label55")).isEmpty());
    const report::Page &second = doc->pages.at(1);
    QCOMPARE(texts(second, QStringLiteral("Field1")).size(), 3);
    QVERIFY(lines(second, QStringLiteral("LineDeteilEnd")).isEmpty());
    QCOMPARE(lines(second, QStringLiteral("Label55")).size(), 1);
    QCOMPARE(texts(second, QStringLiteral("Field7")), QStringList{QStringLiteral("2003年 4月 1日分")});
    const report::Page &third = doc->pages.at(2);
    QCOMPARE(texts(third, QStringLiteral("Field7")), QStringList{QStringLiteral("2003年 4月 2日分")});
    // Apple precedes cabbage because lines follow 順番 40 and 41, not food ID.
    QCOMPARE(texts(third, QStringLiteral("Field1")), (QStringList{QStringLiteral("りんご"), QStringLiteral("キャベツ")}));
}

void TestOrderPrint::receivingRecordPdf()
{
    // After pruning, the soy sauce and kelp lines are gone, so their names must not reach the PDF.
    QVERIFY(DeleteHiKensyu());
    auto *rep = report::loaded<Rep_KensyuKirokuBo>();
    const QString pdf = m_db->folder() + QStringLiteral("kensyu.pdf");
    QVERIFY(report::renderToPdf(*rep, pdf));
    if (qEnvironmentVariableIsSet("ORDERS_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("ORDERS_KEEP_PDF") + QStringLiteral("kensyu.pdf"));
    QProcess p;
    // pdftotext with -layout writes to stdout ("-"), and the test fails if extraction takes longer
    // than 30 seconds.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Single characters such as 検 and 記 still match when the title is printed with wide spaces
    // between its characters.
    for (const char *s : {"検", "記", "本館", "2003年 4月 1日分", "キャベツ", "りんご", "豆腐", "搬入時刻", "担", "品温度"})
        QVERIFY2(text.contains(QString::fromUtf8(s)), s);
    for (const char *s : {"醤油", "昆布"})
        QVERIFY2(!text.contains(QString::fromUtf8(s)), s);
}

void TestOrderPrint::form2Pages_data()
{
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QStringList>("departments"); // per page
    QTest::newRow("by department") << true << QStringList{"本館", "東館"};
    QTest::newRow("all departments") << false << QStringList{""};
}

void TestOrderPrint::form2Pages()
{
    QFETCH(bool, grouped);
    QFETCH(QStringList, departments);
    // Drives the report control without the screen; clearing the outer group merges all
    // departments onto one page set.
    report::ReportControl control;
    control.OuterGroupCleared = !grouped;
    const QStringList formulas = orderprint::mealFormulas({"朝食", "昼食"});
    for (int i = 0; i < formulas.size(); ++i)
        control.setFormulas(i, formulas.at(i));
    control.ReportFileName = Rep_SyotenHattyuHyo_Gyo2::fileName();
    // The paper is set to A4 portrait only around setAction and rendering, and it is restored
    // before the QVERIFYs, because a failing check returns early and would otherwise leave the
    // paper changed.
    SetPrinterPaper(QStringLiteral("A4縦"));
    const bool shown = control.setAction(1);
    auto *layout = qobject_cast<report::Layout *>(control.lastLayout());
    const QString pdf = m_db->folder() + QStringLiteral("gyo2.pdf");
    const bool written = layout && report::renderToPdf(*layout, pdf);
    RestorePrinterPaper();
    QVERIFY(shown);
    QVERIFY(written);
    if (qEnvironmentVariableIsSet("ORDERS_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("ORDERS_KEEP_PDF") + QStringLiteral("gyo2-%1.pdf").arg(grouped));
    const report::Document &doc = *layout->document();
    QCOMPARE(doc.pages.size(), departments.size());
    for (int i = 0; i < departments.size(); ++i) {
        const report::Page &page = doc.pages.at(i);
        QCOMPARE(page.textsOf(QStringLiteral("FShotenMei")), QStringList{QStringLiteral("青果店")});
        QCOMPARE(page.textsOf(QStringLiteral("FBumonMei")).join(QString()), departments.at(i));
        QCOMPARE(page.textsOf(QStringLiteral("syokubetu1")), QStringList{QStringLiteral("朝食")});
        QCOMPARE(page.textsOf(QStringLiteral("syokubetu2")), QStringList{QStringLiteral("昼食")});
        // Only two meal names are given, so the third meal heading prints empty.
        QCOMPARE(page.textsOf(QStringLiteral("syokubetu3")), QStringList{QString()});
    }
    const report::Page &first = doc.pages.at(0);
    QCOMPARE(first.textsOf(QStringLiteral("FHiduke")), QStringList{QStringLiteral("4月1日(火)")});
    // Grouped, page 1 holds department 1's foods only; ungrouped, it holds all three fixture
    // lines.
    const QStringList foods = grouped ? QStringList{"キャベツ", "醤油"} : QStringList{"キャベツ", "醤油", "昆布"};
    QCOMPARE(first.textsOf(QStringLiteral("FSyokuHinMei")), foods);
    // Units only beside amounts.
    QCOMPARE(first.textsOf(QStringLiteral("FAmount1")).value(0), QStringLiteral("1.5"));
    // Cabbage has an amount only in meal 1 and soy sauce only in meal 2, so each unit appears only
    // in that meal's column and the other unit cell stays empty.
    QCOMPARE(first.textsOf(QStringLiteral("FTani1")).mid(0, 2), (QStringList{"kg", ""}));
    QCOMPARE(first.textsOf(QStringLiteral("FTani2")).mid(0, 2), (QStringList{"", "L"}));
}

ZENBAKO_TEST_MAIN(TestOrderPrint)
#include "tst_orderprint.moc"
