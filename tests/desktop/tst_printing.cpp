// Printing from the program's previews, on a desktop of its own beside a
// print spooler of its own (tests/desktop/with-cupsd: the queues "kitchen",
// the program's printer, and "office"). Each of the sheets the kitchen
// prints most is opened from its screen; its preview is titled by the sheet;
// the print tool's dialog is answered as a user answers it (the second
// printer, copies, a page range, then a click on its print button) and the
// job lands on that queue with the preview's pages, named by the sheet. A
// queue that refuses jobs gives the box 「印刷できませんでした．」 and no job;
// so does a printer gone between the dialog's opening and its print button
// (its queue removed, the spooler stopped), the box naming which.
//
// With ZENBAKO_SHOTS set to a folder, the screen is saved there with each
// print dialog and with each failure's box (shown for real for a moment).

#include "RealInput.h"
#include "support/MenuButtons.h"
#include "support/TestSpooler.h"
#include "support/TestSupport.h"

#include "app/FormMenu.h"
#include "app/MDIFormTop.h"
#include "app/RegisterScreens.h"
#include "bench/FacilityGenerator.h"
#include "report/ReportPreview.h"
#include "ui/InputGate.h"
#include "ui/WinLib.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <memory>

namespace {

// A kitchen with planned and served days and two shops.
void fillKitchen()
{
    bench::FacilitySizes s;
    s.departments = 2;
    s.dietKinds = 2;
    s.meals = 3;
    s.dishes = 3;
    s.lines = 3;
    s.days = 12;
    s.foods = 30;
    s.foodGroups = 4;
    s.shops = 2;
    s.headCount = 40;
    s.firstDay = QDate(2026, 12, 1);
    QVERIFY(bench::generateOrReport(s));
    runFixture(QStringLiteral("UPDATE 給食 SET 区 = '固定' WHERE 月日 < '2026-12-04'"));
    runFixture(QStringLiteral("UPDATE 給食 SET 区 = '実施' WHERE 月日 BETWEEN '2026-12-04' AND '2026-12-06'"));
    runFixture(QStringLiteral("UPDATE 現在予定処理月 SET 現在予定処理旬 = '中旬'"));
}

report::PreviewWindow *shownPreview()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<report::PreviewWindow *>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// How long a test waits for what a click or a print must do: generously, so
// that a loaded machine passes.
constexpr int kSoonMs = 20000;

// With ZENBAKO_SHOTS set, the screen saved under the name, a moment after
// what was just shown or changed (for the eye: no check follows from it).
void saveShot(const QString &name)
{
    const QString folder = qEnvironmentVariable("ZENBAKO_SHOTS");
    if (folder.isEmpty())
        return;
    RealInput::wait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Runs `act` on the first modal window that `matches`, once it shows (it
// runs inside that window's own event loop, as a user acts on it).
class WhenModal : public QObject {
public:
    WhenModal(std::function<bool(QWidget *)> matches, std::function<void(QWidget *)> act)
        : m_matches(std::move(matches)), m_act(std::move(act))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            // A box takes keys once it has been up for a moment (ui/WinLib.h).
            if (!w || !w->isVisible() || !m_matches(w) || !inputgate::takesInput(w))
                return;
            m_timer.stop();
            m_done = true;
            m_act(w);
        });
        m_timer.start(50);
    }
    bool done() const { return m_done; }

private:
    std::function<bool(QWidget *)> m_matches;
    std::function<void(QWidget *)> m_act;
    QTimer m_timer;
    bool m_done = false;
};

// How the print dialog is answered.
struct Answer {
    QString printer;
    int copies = 1;
    int from = 0, to = 0; // 0: all pages
    QString pageList;     // typed into the "Pages" field ("1,3")
    std::function<void()> beforePrint; // what happens just before the print button is clicked
};

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT

private:
    TestDatabase *m_db = nullptr;
    MDIFormTop *m_top = nullptr;
    RealInput *m_input = nullptr;
    QStringList m_boxes;
    MessageHook m_previousHook;

    // Answers the print dialog when it shows: the printer chosen from its
    // list, the copies and the page range typed in, its print button clicked.
    void answerPrintDialog(QWidget *w, const Answer &a)
    {
        auto *dialog = qobject_cast<QPrintDialog *>(w);
        QVERIFY(dialog);
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        QVERIFY(printers);
        QCOMPARE(printers->currentText(), QStringLiteral("kitchen")); // the program's printer first
        const int index = printers->findText(a.printer);
        QVERIFY(index >= 0);
        printers->setCurrentIndex(index);
        // The options are folded away at first. On a loaded machine the
        // dialog can still be moving into place when the click arrives, and
        // the click is lost: clicked again while they are still folded once
        // the click before has been handled.
        auto *copies = dialog->findChild<QSpinBox *>(QStringLiteral("copies"));
        QVERIFY(copies);
        for (int attempt = 0; attempt < 5 && !copies->isVisible(); ++attempt) {
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->isVisible() && b->text().contains(QStringLiteral(">>"))) {
                    m_input->click(b);
                    break;
                }
            QVERIFY(m_input->handled());
        }
        QVERIFY(copies->isVisible());
        copies->setValue(a.copies);
        if (a.from > 0) {
            dialog->findChild<QRadioButton *>(QStringLiteral("printRange"))->setChecked(true);
            dialog->findChild<QSpinBox *>(QStringLiteral("from"))->setValue(a.from);
            dialog->findChild<QSpinBox *>(QStringLiteral("to"))->setValue(a.to);
        } else if (!a.pageList.isEmpty()) {
            auto *pagesRadio = dialog->findChild<QRadioButton *>(QStringLiteral("pagesRadioButton"));
            auto *pagesEdit = dialog->findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"));
            QVERIFY(pagesRadio && pagesEdit);
            pagesRadio->setChecked(true);
            pagesEdit->setText(a.pageList);
        }
        saveShot(QStringLiteral("print-dialog-") + QString::number(++m_dialogs));
        QPushButton *print = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        QVERIFY(print && print->isEnabled());
        if (a.beforePrint)
            a.beforePrint();
        // As with the options: a click that arrives while the dialog is
        // still moving into place is lost. Clicked again where the dialog is
        // still there once the click before has been handled (the dialog,
        // still shown, takes the marker key; one that closed meanwhile does not).
        const QPointer<QDialog> open(dialog);
        const auto closed = [&open] { return !open || !open->isVisible(); };
        for (int attempt = 0; attempt < 5 && !closed(); ++attempt) {
            m_input->click(print);
            if (QTest::qWaitFor(closed, 2000))
                break;
            QVERIFY(m_input->handled() || closed());
        }
    }
    int m_dialogs = 0;

    // Clicks the preview's print tool and answers its dialog; returns once
    // the dialog is closed and the job handed over (or refused). A dialog
    // the answer could not close is cancelled.
    void printFrom(report::PreviewWindow *preview, const Answer &answer)
    {
        WhenModal dialog([](QWidget *w) { return qobject_cast<QPrintDialog *>(w) != nullptr; },
                         [&](QWidget *w) {
                             answerPrintDialog(w, answer);
                             if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && QTest::currentTestFailed())
                                 d->reject();
                         });
        QWidget *tool = preview->toolBar()->widgetForAction(preview->tool(report::ToolPrint));
        QVERIFY(tool);
        m_input->click(tool);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.done(), kSoonMs);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kSoonMs);
    }

    // printFrom, and with ZENBAKO_SHOTS set, the box that follows shown for
    // real for a moment and saved under the name.
    void printShowingBox(report::PreviewWindow *preview, const Answer &answer, const QString &shot)
    {
        if (qEnvironmentVariableIsEmpty("ZENBAKO_SHOTS")) {
            printFrom(preview, answer);
            return;
        }
        setMessageHook({});
        WhenModal box([](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; },
                      [this, shot](QWidget *w) {
                          m_boxes << w->windowTitle() + QStringLiteral(": ") + static_cast<QMessageBox *>(w)->text();
                          saveShot(shot);
                          m_input->key(Qt::Key_Return);
                      });
        printFrom(preview, answer);
        if (!QTest::currentTestFailed())
            QTRY_VERIFY_WITH_TIMEOUT(box.done(), kSoonMs);
    }

private slots:
    void initTestCase()
    {
        if (!TestSpooler::available())
            QSKIP("needs its own print spooler: run it under tests/desktop/with-cupsd");
        m_input = new RealInput;
        QVERIFY2(m_input->isOpen(), qPrintable(m_input->problem()));
        QSettings().clear();
        QApplication::setFont(screenFont());
        m_db = new TestDatabase;
        QVERIFY(m_db->isValid());
        fillKitchen();
        RegisterScreens();
        m_top = new MDIFormTop;
        m_top->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(m_top, kSoonMs));
    }
    void cleanupTestCase()
    {
        delete m_top;
        delete m_db;
        delete m_input;
    }
    void init()
    {
        m_boxes.clear();
        m_previousHook = setMessageHook([this](const MessageRequest &r) {
            m_boxes << r.title + QStringLiteral(": ") + r.text;
            return r.buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }
    void cleanup()
    {
        setMessageHook(m_previousHook);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<report::PreviewWindow *>(w); p && p->isVisible())
                p->clickTool(report::ToolClose);
        if (QMdiArea *area = mainMdiArea())
            area->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Five sheets, each from its screen, printed on the second queue.
    void printsOnTheChosenQueue_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("title");   // of the preview
        QTest::addColumn<QString>("job");     // the sheet's name
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("pagesChosen"); // "": all, "last": from and to the last, else the "Pages" field
        QTest::addColumn<int>("pagesPrinted");    // -1: as many as the preview has
        QTest::addColumn<bool>("landscape");      // on A4, as the sheet is laid out
        QTest::newRow("献立明細表") << "献立明細表" << "予定・献立明細表 - Menudexプレビュー" << "予定・献立明細表" << 1
                               << "" << -1 << true;
        QTest::newRow("調理表１") << "調理表１" << "調理表１印刷" << "調理表１印刷" << 2 << "1,3" << 2 << false;
        QTest::newRow("調理表２") << "調理表２" << "調理表２印刷" << "調理表２印刷" << 1 << "last" << 1 << false;
        QTest::newRow("業者用（形式１）") << "業者用（形式１）" << "商店別発注表（業者用・形式１）"
                                     << "商店別発注表（業者用・形式１）" << 1 << "" << -1 << true;
        QTest::newRow("発注商店一覧表") << "発注商店一覧表" << "発注商店一覧表印刷" << "発注商店一覧表印刷" << 3 << ""
                                   << -1 << true;
    }
    void printsOnTheChosenQueue()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, title);
        QFETCH(QString, job);
        QFETCH(int, copies);
        QFETCH(QString, pagesChosen);
        QFETCH(int, pagesPrinted);
        QFETCH(bool, landscape);
        report::PreviewWindow *preview = openSheet(sheet);
        QVERIFY2(preview, qPrintable(m_boxes.join(QStringLiteral(" / "))));
        QCOMPARE(preview->windowTitle(), title);
        QCOMPARE(preview->document().title, job);
        // The preview shows its first pages while its run lays out the rest:
        // the sheet's pages are counted once it is laid out whole.
        QTRY_VERIFY_WITH_TIMEOUT(!preview->layout() || !preview->layout()->isRunning(), 60000);
        const int pages = preview->pageCount();
        QVERIFY(pages > 0);

        Answer answer{QStringLiteral("office"), copies};
        if (pagesChosen == QStringLiteral("last"))
            answer.from = answer.to = pages;
        else
            answer.pageList = pagesChosen;
        const int before = TestSpooler::lastJobId();
        printFrom(preview, answer);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QStringLiteral(" / "))));

        const QList<SpooledJob> jobs = TestSpooler::jobsAfter(before);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().queue, QStringLiteral("office"));
        QCOMPARE(jobs.first().name, job);
        QCOMPARE(jobs.first().copies, copies);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(jobs.first().document).size() > 0, kSoonMs);
        QCOMPARE(TestSpooler::pdfPageCount(jobs.first().document), pagesPrinted < 0 ? pages : pagesPrinted);
        QCOMPARE(jobs.first().pageRanges, QString()); // the document holds the chosen pages alone
        QCOMPARE(TestSpooler::pdfTitle(jobs.first().document), job);
        QCOMPARE(jobs.first().media, QStringLiteral("iso_a4_210x297mm"));
        const QString size = TestSpooler::pdfPageSize(jobs.first().document);
        const QStringList wh = size.split(QLatin1Char(' '));
        QVERIFY2(size.endsWith(QStringLiteral("(A4)")) && wh.size() > 2
                     && (wh.at(0).toDouble() > wh.at(2).toDouble()) == landscape,
                 qPrintable(size));
    }

    // A queue that refuses jobs: the box says so with the spooler's reason,
    // no job is made, and the preview stays for another try.
    void refusingQueueGivesTheBox()
    {
        report::PreviewWindow *preview = openSheet(QStringLiteral("業者用（形式１）"));
        QVERIFY(preview);
        QVERIFY(TestSpooler::rejectJobs(QStringLiteral("office"), QStringLiteral("用紙切れ")));
        const int before = TestSpooler::lastJobId();
        printShowingBox(preview, {QStringLiteral("office")}, QStringLiteral("print-refused"));
        QVERIFY(TestSpooler::acceptJobs(QStringLiteral("office")));
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith(QStringLiteral("印刷エラー: 印刷できませんでした．")), qPrintable(m_boxes.first()));
        QVERIFY2(m_boxes.first().contains(QStringLiteral("用紙切れ")), qPrintable(m_boxes.first()));
        QCOMPARE(TestSpooler::jobsAfter(before).size(), 0);
        QVERIFY(preview->isVisible());
    }

    // The printer chosen in the dialog goes away before its print button is
    // clicked: its queue is removed, or the spooler stops. The box names the
    // printer that is not found, or the spooler that cannot be reached; no
    // job is made on any queue, and the preview stays.
    void printerGoneGivesTheBox_data()
    {
        QTest::addColumn<bool>("spoolerStopped");
        QTest::addColumn<QString>("reason");
        QTest::newRow("queue removed") << false << QStringLiteral("プリンタ「pantry」が見つかりません．");
        QTest::newRow("spooler stopped") << true << QStringLiteral("印刷スプーラ（CUPS）に接続できません");
    }
    void printerGoneGivesTheBox()
    {
        QFETCH(bool, spoolerStopped);
        QFETCH(QString, reason);
        const QString queue = QStringLiteral("pantry");
        QVERIFY(TestSpooler::addQueue(queue));
        report::PreviewWindow *preview = openSheet(QStringLiteral("業者用（形式１）"));
        QVERIFY(preview);
        const int before = TestSpooler::lastJobId();
        std::unique_ptr<TestSpooler::SpoolerAway> away;
        Answer answer{queue};
        answer.beforePrint = [&] {
            if (spoolerStopped)
                away = std::make_unique<TestSpooler::SpoolerAway>();
            else
                QVERIFY(TestSpooler::removeQueue(queue));
        };
        printShowingBox(preview, answer, QStringLiteral("print-") + QTest::currentDataTag());
        away.reset();
        TestSpooler::removeQueue(queue);
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith(QStringLiteral("印刷エラー: 印刷できませんでした．")), qPrintable(m_boxes.first()));
        QVERIFY2(m_boxes.first().contains(reason), qPrintable(m_boxes.first()));
        QCOMPARE(TestSpooler::jobsAfter(before).size(), 0);
        QVERIFY(preview->isVisible());
    }

private:
    // Opens the sheet's preview as a user does, from the main menu.
    report::PreviewWindow *openSheet(const QString &sheet)
    {
        if (!openScreen(screens::FormMenu))
            return nullptr;
        auto *menu = qobject_cast<FormMenu *>(loaded(screens::FormMenu));
        if (!menu)
            return nullptr;
        if (sheet == QStringLiteral("献立明細表")) {
            menu->buttons(QStringLiteral("CmdYotei")).at(6)->click();
        } else if (sheet == QStringLiteral("調理表１")) {
            // It asks how to print first.
            WhenModal ask([](QWidget *w) { return w->objectName() == QStringLiteral("FormChorihyoTeisyutu"); },
                          [](QWidget *w) {
                              if (QPushButton *b = buttonOf(w, QStringLiteral("印刷")))
                                  b->click();
                          });
            menu->buttons(QStringLiteral("CmdYotei")).at(3)->click();
        } else if (sheet == QStringLiteral("調理表２")) {
            menu->buttons(QStringLiteral("CmdJissi")).at(3)->click();
        } else if (sheet == QStringLiteral("業者用（形式１）")) {
            menu->buttons(QStringLiteral("CmdYotei")).at(7)->click();
            QWidget *form = loaded(screens::FormHachuPrint);
            if (!form)
                return nullptr;
            for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
                if (b->text() == sheet)
                    b->click();
            if (QPushButton *b = buttonOf(form, QStringLiteral("印刷実行")))
                b->click();
        } else if (sheet == QStringLiteral("発注商店一覧表")) {
            if (!openScreen(screens::FormSyoten, {1}))
                return nullptr;
            if (QPushButton *b = buttonOf(loaded(screens::FormSyoten), QStringLiteral("印　　刷")))
                b->click();
        }
        report::PreviewWindow *preview = nullptr;
        for (int i = 0; i < 400 && !(preview = shownPreview()); ++i)
            QTest::qWait(50);
        return preview && QTest::qWaitForWindowExposed(preview, kSoonMs) ? preview : nullptr;
    }
};

ZENBAKO_TEST_MAIN(TestPrinting)
#include "tst_printing.moc"
