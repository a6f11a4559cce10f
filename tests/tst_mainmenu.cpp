/*
 * Tests the main window's start-up pieces against a fresh TestDatabase per test: the print-table
 * refill, the status-line texts and the strip that shows them, FormMenu's button arrays, captions,
 * colours and targets, the exit and registration questions, the placeholders for screens that are
 * not registered, the busy window, and the FormKakusyu sub-menu. initTestCase registers fake
 * screens once, and each fake records its name and arguments in the shared calls() list. cleanup
 * runs after every test: it closes and deletes all top-level windows, empties calls() and removes
 * any failure injector, so each test starts with no screens and no recorded calls. MessageScript
 * supplies the answers to message boxes, and VERIFY_MESSAGES checks them.
 */
#include "support/TestSupport.h"

#include "app/FormKakusyu.h"
#include "app/FormMenu.h"
#include "app/MDIFormTop.h"
#include "app/MenuButton.h"
#include "app/MenuData.h"
#include "db/PrintTable.h"
#include "app/RegisterScreens.h"

#include "base/Globals.h"
#include "printing/RegisterPrinting.h"
#include "ui/BusyWindow.h"
#include "ui/Screens.h"
#include "ui/StatusLine.h"

#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QTimer>

#include <cmath>

namespace {
// What the stand-in screens and procedures saw.
struct Call {
    // Name under which the fake screen or procedure was registered.
    QString name;
    // Arguments the fake received; the FormSyoten fake also appends g_SyotenCaller as it stood
    // when the screen opened.
    QVariantList args;
};
// A function-local static, so the list outlives each test; cleanup clears it so every test starts
// empty.
QList<Call> &calls()
{
    static QList<Call> c;
    return c;
}
// Names in call order, so comparing with a one-element list proves that exactly one fake ran.
QStringList callNames()
{
    QStringList out;
    for (const Call &c : calls())
        out << c.name;
    return out;
}

// Each meal is department 1, diet kind 1, meal 1 with 50 servings; only the ID, the date and the
// state in 区 vary. A failing QVERIFY here leaves only this helper, but the test is still marked as
// failed.
void addMeal(int id, const QString &date, const QString &state)
{
    QVERIFY(db::exec(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                    "VALUES (?, ?, 1, 1, 1, 50, ?)"),
                     {id, date, state}));
}

// The reading, explanation, method and note are fixed; order becomes 順番, which the print-table
// refill sorts by.
void addDish(int dishId, int mealId, const QString &name, int order)
{
    QVERIFY(db::exec(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 料理の説明, "
                                    "調理方法, 備考, 順番, 献立印刷) VALUES (?, ?, ?, 'ﾖﾐ', 50, '説明', '方法', "
                                    "'備考', ?, 0)"),
                     {dishId, mealId, name, order}));
}

// Replaces the plan table with the single row ID 1. The values are QVariants so that a null month
// or period can be stored.
void setPlan(const QVariant &year, const QVariant &month, const QVariant &jun)
{
    QVERIFY(db::exec(QStringLiteral("DELETE FROM 現在予定処理月")));
    QVERIFY(db::exec(QStringLiteral("INSERT INTO 現在予定処理月 (ID, 現在予定処理年, 現在予定処理月, "
                                    "現在予定処理旬) VALUES (1, ?, ?, ?)"),
                     {year, month, jun}));
}

// Runs the deleteLater calls that clicks and unloads have queued, so that isScreenLoaded and
// loadedScreens see the unload right away.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns nullptr when no screen of that name is loaded or when the first one found is not a T.
template <class T> T *loaded(const QString &name)
{
    const auto list = loadedScreens(name);
    return list.isEmpty() ? nullptr : qobject_cast<T *>(list.first());
}

// A placeholder is listed under "Placeholder:" followed by the name of the screen it stands for.
QWidget *placeholder(const QString &name)
{
    const auto list = loadedScreens(QStringLiteral("Placeholder:") + name);
    return list.isEmpty() ? nullptr : list.first();
}

// Fails before the click if the button is missing or disabled, so a test cannot silently click
// something the user could not.
void click(MenuButton *b)
{
    QVERIFY(b);
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
}

// Fake screens and builders registered once, under names the menus open.
const QStringList kFakeScreens = {
    QStringLiteral("FormKondate"),        QStringLiteral("FormKondatePrint"),
    QStringLiteral("FormChoriHyo"),       QStringLiteral("FormHachuPrint"),
    QStringLiteral("FormSuitoPrint"),     QStringLiteral("FormGetujiPrint"),
    QStringLiteral("FormSyokuhinList11"), QStringLiteral("FormBackUp"),
    QStringLiteral("Rep_KondateZairyouHyo"), QStringLiteral("Rep_ChoriHyo1"),
    QStringLiteral("Rep_ChoriHyo2"),
    QStringLiteral("FormSyokuhinBunrui"), QStringLiteral("FormSyokusyu"),
    QStringLiteral("FormSyokuBetu"),      QStringLiteral("FormSyokuhinGun"),
    QStringLiteral("FormPage"),           QStringLiteral("FormSyoten"),
    QStringLiteral("FormHyojunSettei"),   QStringLiteral("FormKajuHeikin"),
    QStringLiteral("FormSyokuryoKosei"),  QStringLiteral("FormHyojunSyokuryo"),
};
// Not registered: these open placeholders.
const QStringList kMissingScreens = {QStringLiteral("FormKondateCard"), QStringLiteral("FormBumon"),
                                     QStringLiteral("FormMent1")};
} // namespace

// openMenu is the common start of the menu tests: it shows FormMenu and returns the loaded
// instance, or nullptr.
class TestMainMenu : public QObject {
    Q_OBJECT

    FormMenu *openMenu()
    {
        FormMenu::Show();
        auto *menu = loaded<FormMenu>(QStringLiteral("FormMenu"));
        return menu;
    }

private slots:
    void initTestCase()
    {
        // The real screens are registered first. The fakes that follow are registered under the
        // names the menus open, and each one records its call.
        RegisterScreens();
        for (const QString &name : kFakeScreens)
            registerScreen(name, [name](const QVariantList &args) {
                calls() << Call{name, args};
                // The caller global is read at open time, so subMenuButtons can prove the sub-menu
                // set it before the shop screen loaded.
                if (name == QLatin1String("FormSyoten"))
                    calls().last().args << g_SyotenCaller;
            });
        // An empty factory is what makes these names open a placeholder screen instead of a form.
        for (const QString &name : kMissingScreens)
            registerScreen(name, {});
        // This version is what menuHasNoOtherButtons expects in the menu's version label.
        QCoreApplication::setApplicationVersion(QStringLiteral("5.1.2"));
    }

    void cleanup()
    {
        // The busy window is unloaded first; it is a singleton that would otherwise survive into
        // the next test.
        formAbout::unload();
        // Closing first lets screens unload through their own close path. Whatever is still
        // top-level after the deferred deletes run is then deleted outright.
        const auto tops = QApplication::topLevelWidgets();
        for (QWidget *w : tops)
            w->close();
        flushDeletes();
        for (QWidget *w : QApplication::topLevelWidgets())
            delete w;
        calls().clear();
        // Cleared here as well, in case a test failed before removing its own injector.
        db::setFailureInjector({});
    }

    // --- the print table ---------------------------------------------------

    void refill_data()
    {
        QTest::addColumn<int>("mode");
        // Dishes are listed by 献立ID in the order the table's rows were inserted.
        QTest::addColumn<QList<int>>("dishes");   // 献立ID in table order
        QTest::addColumn<QStringList>("dates");   // 日付 in table order

        // Mode 1 keeps only the two 予定 meals and orders their dishes by 順番 across both meals: 12
        // (1), 21 (2), 11 (3), 13 (4). That is why the date of 31 December sits between the dishes
        // of 1 April. Dates are written as "M月 D日".
        QTest::newRow("planned") << 1 << QList<int>{12, 21, 11, 13}
                                 << QStringList{QStringLiteral("4月 1日"), QStringLiteral("12月 31日"),
                                                QStringLiteral("4月 1日"), QStringLiteral("4月 1日")};
        // Mode 2 keeps only the 実施 meal; the 保留 and 固定 meals appear in neither mode.
        QTest::newRow("served") << 2 << QList<int>{41, 42}
                                << QStringList{QStringLiteral("10月 9日"), QStringLiteral("10月 9日")};
    }
    void refill()
    {
        QFETCH(int, mode);
        QFETCH(QList<int>, dishes);
        QFETCH(QStringList, dates);
        // A fresh database for each row, so rows left by one mode cannot leak into the other.
        TestDatabase t;
        QVERIFY(t.isValid());
        // Two planned meals, one held, one served, one closed; the dishes'
        // 順番 are out of key order and interleave between the meals.
        addMeal(1, QStringLiteral("2026-04-01"), QStringLiteral("予定"));
        addMeal(2, QStringLiteral("2026-12-31"), QStringLiteral("予定"));
        addMeal(3, QStringLiteral("2026-04-02"), QStringLiteral("保留"));
        addMeal(4, QStringLiteral("2026-10-09"), QStringLiteral("実施"));
        addMeal(5, QStringLiteral("2026-03-01"), QStringLiteral("固定"));
        addDish(11, 1, QStringLiteral("ごはん"), 3);
        addDish(12, 1, QStringLiteral("みそ汁"), 1);
        addDish(13, 1, QStringLiteral("漬物"), 4);
        addDish(21, 2, QStringLiteral("年越しそば"), 2);
        addDish(31, 3, QStringLiteral("保留の皿"), 1);
        addDish(41, 4, QStringLiteral("焼き魚"), 1);
        addDish(42, 4, QStringLiteral("煮物"), 2);
        addDish(51, 5, QStringLiteral("固定の皿"), 1);
        // Old rows of the other mode must go.
        QVERIFY(db::exec(QStringLiteral("INSERT INTO 印刷用給食 (ID, 献立ID) VALUES (99, 99)")));

        // The stale row with ID 99 must be gone afterwards, since neither expected list contains
        // 99.
        DbError err;
        QVERIFY2(printtable::refill(kondateModeState(qint16(mode)), &err), qPrintable(err.text()));

        // ORDER BY rowid reads the rows in insertion order, so the comparison checks the order in
        // which refill wrote them.
        auto q = db::select(QStringLiteral("SELECT 献立ID, 日付, 区, ID, 月日, 献立名, 料理の説明, 順番 "
                                           "FROM 印刷用給食 ORDER BY rowid"));
        QVERIFY(q);
        QList<int> gotDishes;
        QStringList gotDates;
        while (q->next()) {
            gotDishes << q->value(0).toInt();
            gotDates << q->value(1).toString();
            // Every row carries the state string of the requested mode in 区.
            QCOMPARE(q->value(2).toString(), kondateModeState(qint16(mode)));
            QVERIFY(!q->value(5).toString().isEmpty());
            QCOMPARE(q->value(6).toString(), QStringLiteral("説明"));
        }
        QCOMPARE(gotDishes, dishes);
        QCOMPARE(gotDates, dates);
    }

    // With no meal in the requested state, refill still succeeds and leaves the table empty, stale
    // row included.
    void refillOfNothingEmptiesTheTable()
    {
        TestDatabase t;
        QVERIFY(db::exec(QStringLiteral("INSERT INTO 印刷用給食 (ID, 献立ID) VALUES (99, 99)")));
        QVERIFY(printtable::refill(QStringLiteral("予定")));
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 印刷用給食")).toInt(), 0);
    }

    void failedRefillKeepsTheTable()
    {
        TestDatabase t;
        addMeal(1, QStringLiteral("2026-04-01"), QStringLiteral("予定"));
        addDish(11, 1, QStringLiteral("ごはん"), 1);
        // The first refill leaves dish 11 in the table; that row is what must survive the failed
        // refill.
        QVERIFY(printtable::refill(QStringLiteral("予定")));
        // Every INSERT is made to fail. There is no 実施 meal here, yet the refill below still
        // fails, so its insert statement runs even when it would copy no rows.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QLatin1String("INSERT")); });
        DbError err;
        QVERIFY(!printtable::refill(QStringLiteral("実施"), &err));
        QCOMPARE(err.number, 9999);
        db::setFailureInjector({});
        // The delete was rolled back with the failed insert.
        QCOMPARE(db::scalar(QStringLiteral("SELECT 献立ID FROM 印刷用給食")).toInt(), 11);
    }

    // --- the status line -----------------------------------------------------

    void statusTexts_data()
    {
        QTest::addColumn<QVariant>("year");
        QTest::addColumn<QVariant>("month");
        QTest::addColumn<QVariant>("jun");
        QTest::addColumn<QStringList>("horyuDates");
        QTest::addColumn<QStringList>("jissiDates");
        QTest::addColumn<int>("plan");          // StatusLineTexts::Plan
        QTest::addColumn<QString>("planText");  // "-" = leave the label
        QTest::addColumn<QString>("horyu");     // "-" = hidden
        QTest::addColumn<QString>("jissi");
        QTest::addColumn<int>("yoteiNen");
        QTest::addColumn<int>("yoteiTuki");

        // A default QVariant is stored as NULL in the plan table.
        const QVariant null;
        const int valid = int(StatusLineTexts::Plan::Valid);
        const int bad = int(StatusLineTexts::Plan::BadMonth);
        const int none = int(StatusLineTexts::Plan::NoRow);
        // The newest held date, 11 April, gives 中旬, and the newest served date, 31 October, gives
        // 下旬. The older dates, 10 April and 5 March, are ignored. Month numbers are written in
        // full-width digits.
        QTest::newRow("newest of each state")
            << QVariant(2026) << QVariant(4) << QVariant(QStringLiteral("中旬"))
            << QStringList{QStringLiteral("2026-04-10"), QStringLiteral("2026-04-11")}
            << QStringList{QStringLiteral("2026-10-31"), QStringLiteral("2026-03-05")} << valid
            << QStringLiteral("４月中旬") << QStringLiteral("４月中旬") << QStringLiteral("１０月下旬") << 2026 << 4;
        QTest::newRow("day 10 is early, 20 middle, 21 late")
            << QVariant(2026) << QVariant(12) << QVariant(QStringLiteral("下旬"))
            << QStringList{QStringLiteral("2026-04-10")} << QStringList{QStringLiteral("2026-01-21")} << valid
            << QStringLiteral("１２月下旬") << QStringLiteral("４月上旬") << QStringLiteral("１月下旬") << 2026 << 12;
        // Day 20 still counts as 中旬. With no served meal, the served text is absent and its label
        // stays hidden.
        QTest::newRow("day 20")
            << QVariant(2027) << QVariant(1) << QVariant(QStringLiteral("上旬"))
            << QStringList{QStringLiteral("2026-11-20")} << QStringList{} << valid
            << QStringLiteral("１月上旬") << QStringLiteral("１１月中旬") << QStringLiteral("-") << 2027 << 1;
        QTest::newRow("no held or served meals")
            << QVariant(2026) << QVariant(9) << QVariant(QStringLiteral("上旬")) << QStringList{}
            << QStringList{} << valid << QStringLiteral("９月上旬") << QStringLiteral("-")
            << QStringLiteral("-") << 2026 << 9;
        // A month outside 1 to 12 gives BadMonth with no plan text, and ShowSyoriTuki sets both
        // plan globals to 0.
        QTest::newRow("month 0") << QVariant(2026) << QVariant(0) << QVariant(QStringLiteral("上旬"))
                                 << QStringList{} << QStringList{} << bad << QStringLiteral("-")
                                 << QStringLiteral("-") << QStringLiteral("-") << 0 << 0;
        QTest::newRow("month 13") << QVariant(2026) << QVariant(13) << QVariant(QStringLiteral("上旬"))
                                  << QStringList{} << QStringList{} << bad << QStringLiteral("-")
                                  << QStringLiteral("-") << QStringLiteral("-") << 0 << 0;
        QTest::newRow("month Null") << QVariant(2026) << null << QVariant(QStringLiteral("上旬")) << QStringList{}
                                    << QStringList{} << bad << QStringLiteral("-") << QStringLiteral("-")
                                    << QStringLiteral("-") << 0 << 0;
        // A null period still counts as valid and still sets the year and month globals, but it
        // produces no plan text.
        QTest::newRow("period Null") << QVariant(2026) << QVariant(5) << null << QStringList{} << QStringList{}
                                     << valid << QStringLiteral("-") << QStringLiteral("-")
                                     << QStringLiteral("-") << 2026 << 5;
        // With no plan row the globals keep the 1999 and 7 set before the call, while the served
        // text is still worked out from the meals.
        QTest::newRow("no plan row") << null << null << null << QStringList{}
                                     << QStringList{QStringLiteral("2026-06-01")} << none << QStringLiteral("-")
                                     << QStringLiteral("-") << QStringLiteral("６月上旬") << 1999 << 7;
    }
    void statusTexts()
    {
        QFETCH(QVariant, year);
        QFETCH(QVariant, month);
        QFETCH(QVariant, jun);
        QFETCH(QStringList, horyuDates);
        QFETCH(QStringList, jissiDates);
        QFETCH(int, plan);
        QFETCH(QString, planText);
        QFETCH(QString, horyu);
        QFETCH(QString, jissi);
        QFETCH(int, yoteiNen);
        QFETCH(int, yoteiTuki);

        TestDatabase t;
        if (plan == int(StatusLineTexts::Plan::NoRow))
            QVERIFY(db::exec(QStringLiteral("DELETE FROM 現在予定処理月")));
        else
            setPlan(year, month, jun);
        int id = 1;
        for (const QString &d : horyuDates)
            addMeal(id++, d, QStringLiteral("保留"));
        for (const QString &d : jissiDates)
            addMeal(id++, d, QStringLiteral("実施"));
        // Planned and closed meals dated after every other meal must not change either text, so
        // only 保留 and 実施 meals are read.
        addMeal(id++, QStringLiteral("2030-12-31"), QStringLiteral("予定"));
        addMeal(id++, QStringLiteral("2030-12-31"), QStringLiteral("固定"));

        StatusLineTexts texts;
        DbError err;
        // Texts that do not apply are empty optionals and are compared as "-".
        QVERIFY2(readStatusLine(&texts, &err), qPrintable(err.text()));
        QCOMPARE(int(texts.plan), plan);
        QCOMPARE(texts.planText.value_or(QStringLiteral("-")), planText);
        QCOMPARE(texts.horyuText.value_or(QStringLiteral("-")), horyu);
        QCOMPARE(texts.jissiText.value_or(QStringLiteral("-")), jissi);

        // Preset values that no row expects, so the NoRow case can prove ShowSyoriTuki left the
        // globals alone.
        g_YoteiNen = 1999;
        g_YoteiTuki = 7;
        QVERIFY(ShowSyoriTuki());
        QCOMPARE(int(g_YoteiNen), yoteiNen);
        QCOMPARE(int(g_YoteiTuki), yoteiTuki);
    }

    void statusStripShowsAndHidesPairs()
    {
        TestDatabase t;
        setPlan(2026, 12, QStringLiteral("下旬"));
        // The real main window, whose label pairs ShowSyoriTuki fills in.
        MDIFormTop top;
        top.resize(1200, 800);
        top.show();
        QVERIFY(ShowSyoriTuki());
        QCOMPARE(top.LabelYotei[0]->text(), QStringLiteral("予定献立"));
        QCOMPARE(top.LabelYotei[1]->text(), QStringLiteral("１２月下旬"));
        // With no held or served meals, both held labels and the served value are hidden.
        QVERIFY(top.LabelHoryu[0]->isHidden());
        QVERIFY(top.LabelHoryu[1]->isHidden());
        QVERIFY(top.LabelJissi[1]->isHidden());
        // Colours: &H808000, &H800000, &H800080 with white text.
        QCOMPARE(top.LabelYotei[1]->palette().color(QPalette::Window), QColor(0x00, 0x80, 0x80));
        // The colours are given in BGR byte order, so &H800000 becomes RGB(0, 0, 0x80) and
        // &H808000 becomes RGB(0, 0x80, 0x80).
        QCOMPARE(top.LabelHoryu[0]->palette().color(QPalette::Window), QColor(0x00, 0x00, 0x80));
        QCOMPARE(top.LabelJissi[0]->palette().color(QPalette::Window), QColor(0x80, 0x00, 0x80));
        QCOMPARE(top.LabelJissi[0]->palette().color(QPalette::WindowText), QColor(Qt::white));

        // A held meal added after the first refresh only shows after ShowSyoriTuki runs again: 31
        // October gives 下旬.
        addMeal(1, QStringLiteral("2026-10-31"), QStringLiteral("保留"));
        QVERIFY(ShowSyoriTuki());
        QVERIFY(!top.LabelHoryu[0]->isHidden());
        QCOMPARE(top.LabelHoryu[0]->text(), QStringLiteral("保留献立"));
        QCOMPARE(top.LabelHoryu[1]->text(), QStringLiteral("１０月下旬"));

        // The quarters of the strip.
        const int w = top.PictureTitle->width();
        // The plan value and the held value start at w/4 and w/2, truncated, while the served
        // value uses lround; for example w = 1198 puts it at 899, not 898.
        QCOMPARE(top.LabelYotei[1]->x(), int(w / 4.0));
        QCOMPARE(top.LabelYotei[0]->geometry().right() + 1, int(w / 4.0));
        QCOMPARE(top.LabelHoryu[1]->x(), int(w / 2.0));
        QCOMPARE(top.LabelJissi[1]->x(), int(std::lround(3 * w / 4.0)));
        QCOMPARE(top.windowTitle(), QStringLiteral("Menudex（５訂対応版）"));
        QVERIFY(!top.TimerEvents->isActive());
        QCOMPARE(top.TimerEvents->interval(), 0);
    }

    // Activating the main window refreshes the strip, except while the menu
    // editor is open.
    void activationRefreshesUnlessMenuEditorIsOpen()
    {
        TestDatabase t;
        MDIFormTop top;
        top.show();
        QWidget other;
        other.show();
        // Makes w the active window and returns whether it actually became active, so a failure to
        // switch is caught.
        auto activate = [](QWidget *w) {
            w->activateWindow();
            QApplication::setActiveWindow(w);
            return QTest::qWaitForWindowActive(w);
        };
        QVERIFY(activate(&top));
        QVERIFY(top.LabelJissi[0]->isHidden());
        // The served meal is added after the first activation, so only a later refresh can reveal
        // it.
        addMeal(1, QStringLiteral("2026-04-10"), QStringLiteral("実施"));
        {
            // A hidden widget that merely carries the object name FormKondate is enough to stop
            // the refresh on activation.
            QWidget editor;
            editor.setObjectName(QStringLiteral("FormKondate"));
            QVERIFY(activate(&other));
            QVERIFY(activate(&top));
            QVERIFY(top.LabelJissi[0]->isHidden());
        }
        // The named widget is destroyed at the end of the block, so this activation refreshes and
        // shows 10 April as 上旬.
        QVERIFY(activate(&other));
        QVERIFY(activate(&top));
        QVERIFY(!top.LabelJissi[0]->isHidden());
        QCOMPARE(top.LabelJissi[1]->text(), QStringLiteral("４月上旬"));
    }

    // --- the main menu -------------------------------------------------------

    void menuButtons_data()
    {
        QTest::addColumn<QString>("array");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");

        // Adds one visible row per caption, named like "CmdYotei(3)". Only the title labels are
        // expected to be disabled.
        auto rows = [](const QString &array, const QStringList &captions) {
            for (int i = 0; i < captions.size(); ++i)
                QTest::addRow("%s(%d)", qPrintable(array), i) << array << i << captions[i] << true
                                                              << (array != QLatin1String("LblTitle"));
        };
        rows(QStringLiteral("LblTitle"),
             {QStringLiteral("予定献立"), QStringLiteral("実施献立"), QStringLiteral("月次処理"),
              QStringLiteral("随時処理"), QStringLiteral("更新処理"), QStringLiteral("システム終了")});
        rows(QStringLiteral("CmdYotei"),
             {QStringLiteral("献立を立てる"), QStringLiteral("献立材料表印刷"), QStringLiteral("献立表印刷"),
              QStringLiteral("提出用"), QStringLiteral("保存用"), QStringLiteral("栄養出納帖印刷"),
              QStringLiteral("献立明細表印刷"), QStringLiteral("商店別発注表印刷"), QStringLiteral("予定献立登録")});
        rows(QStringLiteral("CmdJissi"),
             {QStringLiteral("献立を修正する"), QStringLiteral("献立材料表印刷"), QStringLiteral("献立表印刷"),
              QStringLiteral("調理表印刷"), QStringLiteral("栄養出納帖印刷"), QStringLiteral("献立明細表印刷"),
              QStringLiteral("実施献立登録")});
        rows(QStringLiteral("CmdGetuji"), {QStringLiteral("月次報告書印刷")});
        // The hidden CmdGetuji entries still exist and stay enabled; only CmdZuiji(4) below is
        // both hidden and disabled.
        QTest::newRow("CmdGetuji(1)") << QStringLiteral("CmdGetuji") << 1
                                      << QStringLiteral("月末処理（月計クリア）") << false << true;
        QTest::newRow("CmdGetuji(2)") << QStringLiteral("CmdGetuji") << 2
                                      << QStringLiteral("集団給食施設栄養管理状況報告書") << false << true;
        rows(QStringLiteral("CmdZuiji"),
             {QStringLiteral("食品の登録"), QStringLiteral("献立カードの登録"), QStringLiteral("各種の設定")});
        QTest::newRow("CmdZuiji(3)") << QStringLiteral("CmdZuiji") << 3 << QStringLiteral("在庫メンテナンス")
                                     << false << true;
        QTest::newRow("CmdZuiji(4)") << QStringLiteral("CmdZuiji") << 4 << QStringLiteral("バーコード印刷")
                                     << false << false;
        rows(QStringLiteral("CmdKurikosi"), {QStringLiteral("給食データ更新")});
        rows(QStringLiteral("CmdSystem"),
             {QStringLiteral("データの控作成"), QStringLiteral("データの復元"), QStringLiteral("システムの終了")});
    }
    void menuButtons()
    {
        QFETCH(QString, array);
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        TestDatabase t;
        FormMenu *menu = openMenu();
        QVERIFY(menu);
        MenuButton *b = menu->buttons(array).value(index);
        QVERIFY(b);
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->index(), index);
        QCOMPARE(!b->isHidden(), visible);
        QCOMPARE(b->isEnabled(), enabled);
        // Title labels are light yellow and buttons are grey when nothing has focus.
        const QColor back = array == QLatin1String("LblTitle") ? QColor(0xFF, 0xFF, 0xC0) : QColor(0xC0, 0xC0, 0xC0);
        QCOMPARE(b->backColor(), back);
    }

    void menuHasNoOtherButtons()
    {
        TestDatabase t;
        FormMenu *menu = openMenu();
        const QList<int> sizes = {int(menu->buttons(QStringLiteral("LblTitle")).size()),
                                  int(menu->buttons(QStringLiteral("CmdYotei")).size()),
                                  int(menu->buttons(QStringLiteral("CmdJissi")).size()),
                                  int(menu->buttons(QStringLiteral("CmdGetuji")).size()),
                                  int(menu->buttons(QStringLiteral("CmdZuiji")).size()),
                                  int(menu->buttons(QStringLiteral("CmdKurikosi")).size()),
                                  int(menu->buttons(QStringLiteral("CmdSystem")).size())};
        // The sizes include the hidden buttons. They add up to 34, which equals every MenuButton
        // in the form, so none lies outside these arrays.
        QCOMPARE(sizes, (QList<int>{6, 9, 7, 3, 5, 1, 3}));
        QCOMPARE(menu->findChildren<MenuButton *>().size(), 34);
        QCOMPARE(menu->windowTitle(), QStringLiteral("メインメニュー"));
        // "ZenbakoMain  Ver5.1.2" is exactly 21 characters, so anything after the version is not
        // compared.
        QCOMPARE(menu->versionLabel()->text().left(21), QStringLiteral("ZenbakoMain  Ver5.1.2"));
    }

    void focusColours()
    {
        TestDatabase t;
        FormMenu *menu = openMenu();
        menu->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(menu));
        MenuButton *a = menu->buttons(QStringLiteral("CmdYotei"))[0];
        MenuButton *b = menu->buttons(QStringLiteral("CmdSystem"))[2];
        a->setFocus();
        // QTRY_COMPARE waits for the focus colour to arrive; giving focus to b must return a to
        // grey.
        QTRY_COMPARE(a->backColor(), QColor(0xC0, 0xFF, 0xFF));
        b->setFocus();
        QTRY_COMPARE(b->backColor(), QColor(0xC0, 0xFF, 0xFF));
        QCOMPARE(a->backColor(), QColor(0xC0, 0xC0, 0xC0));
    }

    void exitQuestion_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No leaves everything") << false;
        QTest::newRow("Yes ends the program") << true;
    }
    void exitQuestion()
    {
        QFETCH(bool, yes);
        TestDatabase t;
        int ended = 0;
        // The program-end hook is swapped for a counter and restored afterwards, so a Yes answer
        // does not end the test run.
        const auto saved = FormMenu::programEnd();
        FormMenu::programEnd() = [&ended] { ++ended; };
        FormMenu *menu = openMenu();
        {
            MessageScript script;
            script.answer(yes ? QMessageBox::Yes : QMessageBox::No);
            click(menu->buttons(QStringLiteral("CmdSystem"))[2]);
            VERIFY_MESSAGES(script);
            // Exactly one question is shown, and \r marks its line break.
            QCOMPARE(script.shown().size(), 1);
            QCOMPARE(script.shown()[0].text, QStringLiteral("Menudexを終了します．\rよろしいですか？"));
            QCOMPARE(script.shown()[0].title, QStringLiteral("システムの終了"));
            QCOMPARE(script.shown()[0].icon, QMessageBox::Question);
        }
        FormMenu::programEnd() = saved;
        // The menu's unload on Yes is deferred, so queued deletes must run before isScreenLoaded
        // is checked.
        flushDeletes();
        QCOMPARE(ended, yes ? 1 : 0);
        QCOMPARE(isScreenLoaded(QStringLiteral("FormMenu")), !yes);
    }

    // Each button that opens a task screen opens it (or its placeholder) and
    // unloads the menu; print buttons leave the menu open.
    void menuTargets_data()
    {
        QTest::addColumn<QString>("array");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<bool>("menuStays");
        QTest::addColumn<int>("mode"); // g_KondateMode afterwards, 0 = untouched

        const QString y = QStringLiteral("CmdYotei"), j = QStringLiteral("CmdJissi");
        // The argument is the mode the menu passes to the screen, 1 for the planned group and 2
        // for the served group. The last column is what g_KondateMode must hold afterwards.
        QTest::newRow("献立を立てる") << y << 0 << QStringLiteral("FormKondate") << QVariantList{1} << false << 1;
        QTest::newRow("予定 献立表印刷") << y << 2 << QStringLiteral("FormKondatePrint") << QVariantList{1} << false << 1;
        QTest::newRow("保存用") << y << 4 << QStringLiteral("FormChoriHyo") << QVariantList{1} << false << 1;
        QTest::newRow("予定 栄養出納帖印刷") << y << 5 << QStringLiteral("FormSuitoPrint") << QVariantList{1} << true << 1;
        QTest::newRow("商店別発注表印刷") << y << 7 << QStringLiteral("FormHachuPrint") << QVariantList{1} << false << 1;
        QTest::newRow("実施 献立表印刷") << j << 2 << QStringLiteral("FormKondatePrint") << QVariantList{2} << false << 2;
        QTest::newRow("実施 栄養出納帖印刷") << j << 4 << QStringLiteral("FormSuitoPrint") << QVariantList{2} << true << 2;
        QTest::newRow("月次報告書印刷") << QStringLiteral("CmdGetuji") << 0 << QStringLiteral("FormGetujiPrint")
                                  << QVariantList{} << false << 0;
        QTest::newRow("食品の登録") << QStringLiteral("CmdZuiji") << 0 << QStringLiteral("FormSyokuhinList11")
                               << QVariantList{0} << false << 0;
        // The same backup screen opens with false to make a copy and with true to restore.
        QTest::newRow("データの控作成") << QStringLiteral("CmdSystem") << 0 << QStringLiteral("FormBackUp")
                                 << QVariantList{false} << true << 0;
        QTest::newRow("データの復元") << QStringLiteral("CmdSystem") << 1 << QStringLiteral("FormBackUp")
                                << QVariantList{true} << true << 0;
    }
    void menuTargets()
    {
        QFETCH(QString, array);
        QFETCH(int, index);
        QFETCH(QString, target);
        QFETCH(QVariantList, args);
        QFETCH(bool, menuStays);
        QFETCH(int, mode);
        TestDatabase t;
        // Start values that no row expects: mode 0 shows a row left it untouched, and 7 shows that
        // opening the food list reset the caller to 0.
        g_KondateMode = 0;
        g_ChoriHyoMode = 0;
        g_SyokuhinCaller = 7;
        FormMenu *menu = openMenu();
        // The print table is the cooking sheets' build's: no button reads
        // or writes it (db/PrintTable.h).
        int printTable = 0;
        // The injector only watches here: it counts statements that name the print table and
        // returns false so that nothing fails.
        db::setFailureInjector([&](const QString &sql) {
            printTable += sql.contains(QStringLiteral("印刷用給食"));
            return false;
        });
        click(menu->buttons(array)[index]);
        db::setFailureInjector({});
        QCOMPARE(printTable, 0);
        flushDeletes();
        // Exactly one fake ran, and it was the target.
        QCOMPARE(callNames(), QStringList{target});
        QCOMPARE(calls()[0].args.size(), args.size());
        // The arguments are compared as strings so that int, qint16 and bool values compare the
        // same.
        for (int i = 0; i < args.size(); ++i)
            QCOMPARE(calls()[0].args[i].toString(), args[i].toString());
        QCOMPARE(isScreenLoaded(QStringLiteral("FormMenu")), menuStays);
        QCOMPARE(int(g_KondateMode), mode);
        if (target == QLatin1String("FormChoriHyo"))
            QCOMPARE(int(g_ChoriHyoMode), 1);
        if (target == QLatin1String("FormSyokuhinList11"))
            QCOMPARE(int(g_SyokuhinCaller), 0);
        // Every click must leave the main mouse pointer back at 0.
        QCOMPARE(mainMousePointer(), 0);
    }

    void reviseNeedsHeldOrServedMeals_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("opens");
        QTest::newRow("none") << QString() << false;
        QTest::newRow("only planned") << QStringLiteral("予定") << false;
        QTest::newRow("held") << QStringLiteral("保留") << true;
        QTest::newRow("served") << QStringLiteral("実施") << true;
    }
    void reviseNeedsHeldOrServedMeals()
    {
        QFETCH(QString, state);
        QFETCH(bool, opens);
        TestDatabase t;
        if (!state.isEmpty())
            addMeal(1, QStringLiteral("2026-04-01"), state);
        FormMenu *menu = openMenu();
        MessageScript script;
        // An OK answer is scripted only when the error box is expected, so VERIFY_MESSAGES also
        // fails if a box appears where none should.
        if (!opens)
            script.answer(QMessageBox::Ok);
        click(menu->buttons(QStringLiteral("CmdJissi"))[0]);
        flushDeletes();
        VERIFY_MESSAGES(script);
        // The mode is set to 2 even when the revision is refused.
        QCOMPARE(int(g_KondateMode), 2);
        if (opens) {
            QCOMPARE(callNames(), QStringList{QStringLiteral("FormKondate")});
            QVERIFY(!isScreenLoaded(QStringLiteral("FormMenu")));
        } else {
            QCOMPARE(script.shown()[0].text, QStringLiteral("保留中の献立がないため実行できません．"));
            QCOMPARE(script.shown()[0].title, QStringLiteral("実施献立エラー"));
            QCOMPARE(script.shown()[0].icon, QMessageBox::Critical);
            QVERIFY(calls().isEmpty());
            QVERIFY(isScreenLoaded(QStringLiteral("FormMenu")));
        }
    }

    void registrationQuestions_data()
    {
        QTest::addColumn<QString>("array");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("yes");
        // These questions break the line with \n\r, unlike the exit question's \r.
        const QString yt = QStringLiteral("予定献立の登録を行います．\n\rよろしいですか？");
        const QString jt = QStringLiteral("実施献立の登録を行います．\n\rよろしいですか？");
        QTest::newRow("予定 Yes") << QStringLiteral("CmdYotei") << 8 << yt << QStringLiteral("予定献立の登録")
                                << QStringLiteral("予定") << true;
        QTest::newRow("予定 No") << QStringLiteral("CmdYotei") << 8 << yt << QStringLiteral("予定献立の登録")
                               << QStringLiteral("予定") << false;
        QTest::newRow("実施 Yes") << QStringLiteral("CmdJissi") << 6 << jt << QStringLiteral("実施献立の登録")
                                << QStringLiteral("実施") << true;
        QTest::newRow("実施 No") << QStringLiteral("CmdJissi") << 6 << jt << QStringLiteral("実施献立の登録")
                               << QStringLiteral("実施") << false;
    }
    void registrationQuestions()
    {
        QFETCH(QString, array);
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, kind);
        QFETCH(bool, yes);
        TestDatabase t;
        // The fake registration procedure records its arguments; the first one is the state being
        // registered.
        registerProcedure(QStringLiteral("KondateTouroku"), [](const QVariantList &args) {
            calls() << Call{QStringLiteral("KondateTouroku"), args};
            return QVariant();
        });
        FormMenu *menu = openMenu();
        MessageScript script;
        script.answer(yes ? QMessageBox::Yes : QMessageBox::No);
        click(menu->buttons(array)[index]);
        VERIFY_MESSAGES(script);
        QCOMPARE(script.shown()[0].text, text);
        QCOMPARE(script.shown()[0].title, title);
        if (yes) {
            QCOMPARE(callNames(), QStringList{QStringLiteral("KondateTouroku")});
            QCOMPARE(calls()[0].args[0].toString(), kind);
        } else {
            QVERIFY(calls().isEmpty());
        }
        // The menu stays loaded whether the answer was Yes or No.
        QVERIFY(isScreenLoaded(QStringLiteral("FormMenu")));
    }

    // A screen that is not written yet opens a placeholder naming it; closing
    // the placeholder brings the menu back.
    void placeholderNamesTheScreen()
    {
        TestDatabase t;
        FormMenu *menu = openMenu();
        // CmdZuiji(1) opens FormKondateCard, which is among the screens registered without a
        // factory.
        click(menu->buttons(QStringLiteral("CmdZuiji"))[1]);
        flushDeletes();
        QWidget *p = placeholder(QStringLiteral("FormKondateCard"));
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("FormKondateCard"));
        QVERIFY(p->findChild<QLabel *>(QStringLiteral("LabelName"))->text().contains(QLatin1String("FormKondateCard")));
        QVERIFY(!isScreenLoaded(QStringLiteral("FormMenu")));
        // Unloading the placeholder is what brings the menu back.
        unloadScreen(p);
        flushDeletes();
        QVERIFY(isScreenLoaded(QStringLiteral("FormMenu")));
        QVERIFY(!placeholder(QStringLiteral("FormKondateCard")));
    }

    // --- the busy window -----------------------------------------------------

    void busyWindowTexts()
    {
        // Loads the busy-window singleton with its standard message, an empty second line and the
        // progress bar at 0 of 100.
        KeisanMsgShow();
        formAbout *f = formAbout::instance();
        QCOMPARE(f->windowTitle(), QStringLiteral("メッセージ"));
        QCOMPARE(f->LabelMsg->text(),
                 QStringLiteral("ただいま計算中です．．．\n\r\n\rしばらくお待ちください．"));
        QCOMPARE(f->LabelMsg2->text(), QString());
        QCOMPARE(f->ProgressBar1->maximum(), 100);
        QCOMPARE(f->ProgressBar1->value(), 0);
        QCOMPARE(f->Label1->text(), QStringLiteral("0"));
        QCOMPARE(f->Label2->text(), QStringLiteral("100(%)"));
        // A second call puts the standard message back and keeps the window.
        f->LabelMsg->setText(QStringLiteral("古いデータを削除しています"));
        // State is changed before the second call; the call must put back the standard message
        // while keeping the same instance and its position.
        f->ProgressBar1->setValue(40);
        const QPoint where = f->window()->pos();
        KeisanMsgShow();
        QCOMPARE(formAbout::instance(), f);
        QVERIFY(f->LabelMsg->text().startsWith(QStringLiteral("ただいま計算中です")));
        QCOMPARE(f->window()->pos(), where);
        // After unloading and running deferred deletes the singleton is gone, and the next
        // instance() builds a new one with progress 0, not 40.
        formAbout::unload();
        flushDeletes();
        QVERIFY(!formAbout::isLoaded());
        // A new load starts as designed.
        QCOMPARE(formAbout::instance()->ProgressBar1->value(), 0);
    }

    // While a builder runs behind the busy window, the menu takes no input: a
    // second click cannot rebuild the print table under the builder.
    void menuIsBlockedWhileBusy()
    {
        TestDatabase t;
        addMeal(1, QStringLiteral("2026-04-01"), QStringLiteral("予定"));
        addDish(11, 1, QStringLiteral("ごはん"), 1);
        FormMenu *menu = openMenu();
        int builds = 0;
        bool menuEnabledDuringBuild = true;
        // The fake builder records whether the menu was enabled, clicks the same button again and
        // lets events run, which imitates a user clicking during a long build.
        registerProcedure(QStringLiteral("MakeChoriHyo"), [&](const QVariantList &args) {
            ++builds;
            calls() << Call{QStringLiteral("MakeChoriHyo"), args};
            menuEnabledDuringBuild = menu->isEnabled();
            // The user clicks again while the builder lets events run.
            QTest::mouseClick(menu->buttons(QStringLiteral("CmdYotei"))[1], Qt::LeftButton);
            QApplication::processEvents();
            // QCOMPARE returns on failure, which cannot compile inside a lambda that returns
            // QVariant, so the check is wrapped in a void lambda. 11 is the pointer the build must
            // show while it runs.
            [&] { QCOMPARE(mainMousePointer(), 11); }();
            return QVariant(true);
        });
        click(menu->buttons(QStringLiteral("CmdYotei"))[1]);
        // Removes the fake, so later code does not run the nested click.
        registerProcedure(QStringLiteral("MakeChoriHyo"), {});
        // The nested click ran no second build, because the menu was disabled and has since been
        // enabled again.
        QCOMPARE(builds, 1);
        QVERIFY(!menuEnabledDuringBuild);
        QVERIFY(menu->isEnabled());
        QVERIFY(!formAbout::isLoaded());
        // A true result from the builder opens the materials report, titled for mode 1; the busy
        // window is already gone.
        QCOMPARE(callNames(), (QStringList{QStringLiteral("MakeChoriHyo"), QStringLiteral("Rep_KondateZairyouHyo")}));
        QCOMPARE(calls()[0].args[0].toInt(), 1);
        QCOMPARE(calls()[1].args[0].toString(), QStringLiteral("予定・献立材料表"));
        QCOMPARE(mainMousePointer(), 0);
    }

    void builderWithoutDataShowsNoReport()
    {
        TestDatabase t;
        FormMenu *menu = openMenu();
        // A builder that returns false means there is no data, so no report opens and no message
        // is shown.
        registerProcedure(QStringLiteral("MakeInsatuKondateMeisai"), [](const QVariantList &args) {
            calls() << Call{QStringLiteral("MakeInsatuKondateMeisai"), args};
            return QVariant(false);
        });
        click(menu->buttons(QStringLiteral("CmdJissi"))[5]);
        QCOMPARE(callNames(), QStringList{QStringLiteral("MakeInsatuKondateMeisai")});
        QCOMPARE(calls()[0].args[0].toInt(), 2);
        QVERIFY(!formAbout::isLoaded());
        // The data files 0-5 name the database; the rest are empty.
        QCOMPARE(menu->Report.dataFiles(5), db::filePath());
        // The data files after index 5 stay empty.
        QCOMPARE(menu->Report.dataFiles(6), QString());
        QCOMPARE(menu->Report.WindowTitle, QStringLiteral("Menudexプレビュー"));
        QCOMPARE(menu->Report.WindowState, 2);

        // When the builder reports data, the detail report runs with its
        // title (here on the empty work table the fake builder left).
        registerProcedure(QStringLiteral("MakeInsatuKondateMeisai"), [](const QVariantList &) { return QVariant(true); });
        {
            // The builder reports data but the print table is empty, so the report path shows the
            // no-data message, which is answered OK.
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            click(menu->buttons(QStringLiteral("CmdJissi"))[5]);
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts(), QStringList{QStringLiteral("印刷するデータがありません．")});
        }
        registerProcedure(QStringLiteral("MakeInsatuKondateMeisai"), {});
        QCOMPARE(menu->Report.formulas(0), QStringLiteral("Title='実施・献立明細表'"));
        QVERIFY(menu->Report.ReportFileName.endsWith(QStringLiteral("献立明細表.rpt")));
        // The next planned or served button clears the report settings.
        click(menu->buttons(QStringLiteral("CmdJissi"))[2]);
        // After the next button in the group, the title formula and data files from the detail
        // report are cleared.
        QCOMPARE(menu->Report.formulas(0), QString());
        QCOMPARE(menu->Report.dataFiles(0), QString());
    }

    // With the real builder, "献立明細表印刷" of either group previews the
    // detail sheet titled for the mode.
    void detailSheetPreviewsForMode_data()
    {
        QTest::addColumn<QString>("array");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("title");
        QTest::newRow("planned") << "CmdYotei" << 6 << "予定" << "予定・献立明細表";
        QTest::newRow("served") << "CmdJissi" << 5 << "実施" << "実施・献立明細表";
    }

    void detailSheetPreviewsForMode()
    {
        QFETCH(QString, array);
        QFETCH(int, index);
        QFETCH(QString, state);
        QFETCH(QString, title);
        TestDatabase t;
        // The real printing screens are registered, so this click runs the real builder and
        // layout.
        registerPrintingScreens();
        // One meal in the row's state with a single dish gives one page with one dish name.
        addMeal(1, QStringLiteral("2026-04-01"), state);
        addDish(11, 1, QStringLiteral("ごはん"), 1);
        FormMenu *menu = openMenu();
        click(menu->buttons(array)[index]);
        auto *layout = menu->Report.lastLayout();
        QVERIFY(layout && layout->document());
        QCOMPARE(layout->document()->pages.size(), 1);
        QCOMPARE(layout->document()->pages.at(0).textsOf(QStringLiteral("FTitle")), QStringList{title});
        QCOMPARE(layout->document()->pages.at(0).textsOf(QStringLiteral("F献立名")), QStringList{QStringLiteral("ごはん")});
        // The layout is released here, because cleanup only deals with top-level widgets.
        report::unloadLayout(layout);
    }

    // --- the registration sub-menu -------------------------------------------

    void subMenuButtons_data()
    {
        QTest::addColumn<QString>("array");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("target");
        const QString z = QStringLiteral("CmdZuiji"), e = QStringLiteral("CmdEiyo");
        QTest::newRow("Zuiji 0") << z << 0 << QStringLiteral("食品分類の登録") << QStringLiteral("FormSyokuhinBunrui");
        QTest::newRow("Zuiji 1") << z << 1 << QStringLiteral("食種・食数の登録") << QStringLiteral("FormSyokusyu");
        QTest::newRow("Zuiji 2") << z << 2 << QStringLiteral("食別の登録") << QStringLiteral("FormSyokuBetu");
        QTest::newRow("Zuiji 3") << z << 3 << QStringLiteral("食品群の登録") << QStringLiteral("FormSyokuhinGun");
        QTest::newRow("Zuiji 4") << z << 4 << QStringLiteral("献立ﾍﾟｰｼﾞの登録") << QStringLiteral("FormPage");
        QTest::newRow("Zuiji 5") << z << 5 << QStringLiteral("発注先の登録") << QStringLiteral("FormSyoten");
        QTest::newRow("Zuiji 6") << z << 6 << QStringLiteral("部門の登録") << QStringLiteral("FormBumon");
        QTest::newRow("Eiyo 0") << e << 0 << QStringLiteral("標準食料構成栄養量設定") << QStringLiteral("FormHyojunSettei");
        QTest::newRow("Eiyo 1") << e << 1 << QStringLiteral("荷重平均栄養所要量算出") << QStringLiteral("FormKajuHeikin");
        QTest::newRow("Eiyo 2") << e << 2 << QStringLiteral("食品群別食料構成算出") << QStringLiteral("FormSyokuryoKosei");
        QTest::newRow("Eiyo 6") << e << 6 << QStringLiteral("標準食料構成の手動設定") << QStringLiteral("FormHyojunSyokuryo");
        QTest::newRow("Ment 0") << QStringLiteral("CmdMent") << 0 << QStringLiteral("初期設定") << QStringLiteral("FormMent1");
        QTest::newRow("End") << QStringLiteral("CmdEnd") << 0 << QStringLiteral("メインメニュー") << QStringLiteral("FormMenu");
    }
    void subMenuButtons()
    {
        QFETCH(QString, array);
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QString, target);
        TestDatabase t;
        // Reset so that only the FormSyoten row can leave the caller set to 1.
        g_SyotenCaller = 0;
        FormMenu *menu = openMenu();
        // CmdZuiji(2) opens the sub-menu and unloads the main menu.
        click(menu->buttons(QStringLiteral("CmdZuiji"))[2]);
        flushDeletes();
        auto *sub = loaded<FormKakusyu>(QStringLiteral("FormKakusyu"));
        QVERIFY(sub);
        QVERIFY(!isScreenLoaded(QStringLiteral("FormMenu")));
        QCOMPARE(sub->windowTitle(), QStringLiteral("各種の登録"));
        // value() gives nullptr for an index outside the array, so QVERIFY catches an empty slot.
        MenuButton *b = sub->buttons(array).value(index);
        QVERIFY(b);
        QCOMPARE(b->text(), caption);
        click(b);
        flushDeletes();
        QVERIFY(!isScreenLoaded(QStringLiteral("FormKakusyu")));
        // Exactly one screen is open afterwards: the target.
        if (target == QLatin1String("FormMenu")) {
            // CmdEnd goes back to the menu without opening any fake.
            QVERIFY(isScreenLoaded(QStringLiteral("FormMenu")));
            QVERIFY(calls().isEmpty());
        } else if (kMissingScreens.contains(target)) {
            QWidget *p = placeholder(target);
            QVERIFY(p);
            QVERIFY(calls().isEmpty());
            unloadScreen(p);
            flushDeletes();
            QVERIFY(isScreenLoaded(QStringLiteral("FormKakusyu")));
        } else {
            QCOMPARE(callNames(), QStringList{target});
        }
        // The caller is set to 1 before the shop screen loads, which is why the fake's appended
        // value is already 1.
        if (target == QLatin1String("FormSyoten")) {
            QCOMPARE(int(g_SyotenCaller), 1);
            // The shop screen's load already sees the caller.
            QCOMPARE(calls()[0].args, (QVariantList{1, qint16(1)}));
        } else {
            QCOMPARE(int(g_SyotenCaller), 0);
        }
    }

    void subMenuHasNoEiyo3To5()
    {
        TestDatabase t;
        FormKakusyu k;
        // There are seven slots with 3 to 5 left null, so indexes stay the same for buttons 6 and
        // above.
        const auto eiyo = k.buttons(QStringLiteral("CmdEiyo"));
        QCOMPARE(eiyo.size(), 7);
        QVERIFY(!eiyo[3] && !eiyo[4] && !eiyo[5]);
        QCOMPARE(k.size(), QSize(754, 504));
        QCOMPARE(k.buttons(QStringLiteral("CmdEnd"))[0]->backColor(), QColor(0xC0, 0xFF, 0xC0));
        // The layout is fixed in pixels: a 754 by 504 form, with the department button at 56, 408.
        QCOMPARE(k.buttons(QStringLiteral("CmdZuiji"))[6]->geometry(), QRect(56, 408, 141, 33));
    }
};

ZENBAKO_TEST_MAIN(TestMainMenu)
#include "tst_mainmenu.moc"
