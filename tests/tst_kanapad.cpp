#include "support/TestSupport.h"

#include "base/Globals.h"
#include "ime/ImeLayer.h"
#include "ui/ImeSwitch.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

// One message as the program's layer received it.
struct SentMessage {
    void *window;
    int function;
    int wParam;
    bool operator==(const SentMessage &o) const
    {
        return window == o.window && function == o.function && wParam == o.wParam;
    }
};
Q_DECLARE_METATYPE(QList<SentMessage>)

namespace {
QList<SentMessage> s_sent;

int32_t recordMessage(ImeWindow window, const ImeMessage *m)
{
    s_sent.append({window, m->function, m->wParam});
    return 1;
}

QString describe(const QList<SentMessage> &list)
{
    QStringList parts;
    for (const auto &m : list)
        parts << QStringLiteral("(%1,%2)").arg(m.function).arg(m.wParam);
    return parts.join(QLatin1Char(' '));
}

// A form holding a grid with a name column and a code column; the current
// cell switches the input method of the form, as the master screens do.
class GridForm : public QWidget {
public:
    GridForm()
    {
        model.setColumnCount(2);
        model.setRowCount(2);
        model.setHorizontalHeaderLabels({QStringLiteral("食品名"), QStringLiteral("食品ID")});
        view = new QTableView(this);
        view->setModel(&model);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(view);
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex &current) {
                    if (current.column() == 0)
                        ImeOn(this, 276);
                    else
                        ImeOff(this);
                });
    }
    QStandardItemModel model;
    QTableView *view;
};
} // namespace

class TestKanapad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Beside the test, as beside the program wherever it is installed.
        QVERIFY2(QFile::exists(kanapad::libraryPath()), qPrintable(kanapad::libraryPath()));
        kanapad::unbind();
    }

    // The library loaded from beside the executable the way ImeOn loads it,
    // talking to a recording handler in the layer.
    void messages_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("enabledBefore");
        QTest::addColumn<bool>("allocationFails");
        QTest::addColumn<QList<SentMessage>>("expected");
        QTest::addColumn<bool>("enabledAfter");

        void *w = reinterpret_cast<void *>(0x1234);
        const QList<SentMessage> openMessages{{w, IME_SETCONVERSIONMODE, 276}, {w, IME_SETOPEN, 1}};
        QTest::newRow("open, enabled") << true << true << false << openMessages << true;
        QTest::newRow("open enables a disabled input method first")
            << true << false << false << openMessages << true;
        QTest::newRow("open, no block") << true << true << true << QList<SentMessage>{} << true;
        QTest::newRow("open, disabled, no block still enables")
            << true << false << true << QList<SentMessage>{} << true;
        QTest::newRow("close, enabled")
            << false << true << false << QList<SentMessage>{{w, IME_SETOPEN, 0}} << true;
        QTest::newRow("close leaves a disabled input method alone")
            << false << false << false << QList<SentMessage>{} << false;
        QTest::newRow("close, no block") << false << true << true << QList<SentMessage>{} << true;
    }
    void messages()
    {
        QFETCH(bool, open);
        QFETCH(bool, enabledBefore);
        QFETCH(bool, allocationFails);
        QFETCH(QList<SentMessage>, expected);
        QFETCH(bool, enabledAfter);

        const kanapad::Functions *f = kanapad::bind();
        QVERIFY(f && f->ImeOpen && f->ImeClose);
        const ImeMessageHandler programHandler = ImeLayerSetHandler(recordMessage);
        QVERIFY(programHandler); // the program's handler was installed at binding
        s_sent.clear();
        ImeLayerEnable(nullptr, enabledBefore);
        ImeLayerSetAllocationFailure(allocationFails);

        void *w = reinterpret_cast<void *>(0x1234);
        const int32_t result = open ? f->ImeOpen(w, 276) : f->ImeClose(w);
        const bool enabledNow = ImeLayerGetEnableStatus(nullptr) != 0;

        ImeLayerSetAllocationFailure(0);
        ImeLayerSetHandler(programHandler);
        ImeLayerEnable(nullptr, 1);
        QCOMPARE(result, 0);
        QVERIFY2(s_sent == expected, qPrintable(describe(s_sent) + " != " + describe(expected)));
        QCOMPARE(enabledNow, enabledAfter);
        QCOMPARE(ImeLayerOutstandingBlocks(), 0);
    }

    void enableStateAfterCalls()
    {
        const kanapad::Functions *f = kanapad::bind();
        QVERIFY(f);
        const ImeMessageHandler programHandler = ImeLayerSetHandler(recordMessage);
        ImeLayerEnable(nullptr, 0);
        f->ImeClose(nullptr);
        QCOMPARE(ImeLayerGetEnableStatus(nullptr), 0);
        f->ImeOpen(nullptr, 276);
        QCOMPARE(ImeLayerGetEnableStatus(nullptr), 1);
        for (int i = 0; i < 100; ++i) {
            f->ImeOpen(nullptr, 276);
            f->ImeClose(nullptr);
        }
        QCOMPARE(ImeLayerOutstandingBlocks(), 0);
        ImeLayerSetHandler(programHandler);
    }

    // A cell moving between the name and the code column switches the
    // editor's input method, through ImeOn/ImeOff and the real library.
    void gridSwitchesEditor()
    {
        GridForm form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.view->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), form.view);

        form.view->setCurrentIndex(form.model.index(0, 1)); // code column
        QVERIFY(!kanapad::isImeOpen(form.view));
        form.view->setCurrentIndex(form.model.index(0, 0)); // name column
        QVERIFY(kanapad::isImeOpen(form.view));

        // The cell editor opens after the switch and takes the form's state.
        form.view->edit(form.model.index(0, 0));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QVERIFY(kanapad::isImeOpen(editor));

        // Moving to the code column switches the open editor and the next one.
        ImeOff(&form);
        QVERIFY(!kanapad::isImeOpen(editor));
        QVERIFY(!editor->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(editor->inputMethodHints() & Qt::ImhLatinOnly);
        QTest::keyClick(editor, Qt::Key_Return); // commits and closes the editor
        QTRY_COMPARE(QApplication::focusWidget(), form.view);
        form.view->setCurrentIndex(form.model.index(1, 1));
        form.view->edit(form.model.index(1, 1));
        auto *codeEditor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(codeEditor);
        QVERIFY(!kanapad::isImeOpen(codeEditor));

        ImeOn(&form);
        QVERIFY(kanapad::isImeOpen(codeEditor));
        QCOMPARE(form.property("zenbakoImeMode").toInt(), 276);
    }

    // Nothing beside the executable: a library in the program folder, which
    // users can write, is not loaded in its place.
    void missingLibrary()
    {
        QTemporaryDir empty;
        QTemporaryDir programFolder;
        QVERIFY(QFile::copy(kanapad::libraryPath(), programFolder.filePath(QStringLiteral("libKanapad.so"))));
        const QString keep = g_AppPath;
        g_AppPath = programFolder.path() + QLatin1Char('/');
        kanapad::setLibraryFolderForTesting(empty.path());
        kanapad::unbind();
        QWidget form;
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            ImeOn(&form);
            ImeOff(&form); // reported once only
            ImeOn(&form);
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown().size(), 1);
            QCOMPARE(script.shown().first().icon, QMessageBox::Critical);
            QVERIFY(script.texts().first().contains(QStringLiteral("libKanapad.so")));
        }
        g_AppPath = keep;
        kanapad::setLibraryFolderForTesting(QString());
        kanapad::unbind();
        QVERIFY(kanapad::bind());
    }
};

ZENBAKO_TEST_MAIN(TestKanapad)
#include "tst_kanapad.moc"
