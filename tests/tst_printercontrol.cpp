#include "support/TestSupport.h"

#include "report/PrinterControl.h"

#include <QPageSize>
#include <QPrinterInfo>

namespace {
// A starting state unlike any switched paper, with margins that a switch must keep.
QPageLayout startLayout()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(12, 7, 5, 9), QPageLayout::Millimeter);
}
} // namespace

class TestPrinterControl : public QObject {
    Q_OBJECT
private slots:
    // With no printer installed the settings start from the stored default.
    void initTestCase()
    {
        if (!QPrinterInfo::defaultPrinter().isNull())
            return;
        QCOMPARE(currentPrinterName(), QString());
        QCOMPARE(currentPrinterPageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(currentPrinterPageLayout().orientation(), QPageLayout::Portrait);
        QVERIFY(SetPrinterPaper(QStringLiteral("A3横")));
        QCOMPARE(currentPrinterPageLayout().pageSize().id(), QPageSize::A3);
        RestorePrinterPaper();
        QCOMPARE(currentPrinterPageLayout().pageSize().id(), QPageSize::A4);
    }

    void init() { printercontrol::resetSettings(startLayout(), QStringLiteral("kitchen")); }

    void switchAndRestore_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("orientation");
        const int portrait = QPageLayout::Portrait, landscape = QPageLayout::Landscape;
        const struct { const char *half, *full; QPageSize::PageSizeId size; int orientation; } rows[] = {
            {"A4縦", "Ａ４縦", QPageSize::A4, portrait},   {"A4横", "Ａ４横", QPageSize::A4, landscape},
            {"A3縦", "Ａ３縦", QPageSize::A3, portrait},   {"A3横", "Ａ３横", QPageSize::A3, landscape},
            {"B4縦", "Ｂ４縦", QPageSize::JisB4, portrait}, {"B4横", "Ｂ４横", QPageSize::JisB4, landscape},
        };
        for (const auto &r : rows) {
            QTest::newRow(r.half) << QString::fromUtf8(r.half) << int(r.size) << r.orientation;
            QTest::newRow(r.full) << QString::fromUtf8(r.full) << int(r.size) << r.orientation;
        }
        QTest::newRow("blanks around") << QStringLiteral("  A4横 ") << int(QPageSize::A4) << landscape;
        QTest::newRow("full-width with blanks") << QStringLiteral(" Ｂ４縦  ") << int(QPageSize::JisB4) << portrait;
        // Unknown names change nothing (-1).
        QTest::newRow("lower case") << QStringLiteral("a4縦") << -1 << -1;
        QTest::newRow("size only") << QStringLiteral("A4") << -1 << -1;
        QTest::newRow("other size") << QStringLiteral("A5横") << -1 << -1;
        QTest::newRow("mixed widths") << QStringLiteral("Ａ4縦") << -1 << -1;
        QTest::newRow("empty") << QString() << -1 << -1;
    }
    void switchAndRestore()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(int, orientation);
        const QPageLayout before = currentPrinterPageLayout();

        QCOMPARE(SetPrinterPaper(name), size >= 0);
        const QPageLayout during = currentPrinterPageLayout();
        if (size >= 0) {
            QCOMPARE(int(during.pageSize().id()), size);
            QCOMPARE(int(during.orientation()), orientation);
            QCOMPARE(during.margins(), before.margins());
            QCOMPARE(during.units(), before.units());
        } else {
            QVERIFY(during.isEquivalentTo(before));
        }
        QCOMPARE(currentPrinterName(), QStringLiteral("kitchen"));

        RestorePrinterPaper();
        const QPageLayout after = currentPrinterPageLayout();
        QVERIFY(after.isEquivalentTo(before));
        QCOMPARE(after.margins(), before.margins());
        QCOMPARE(after.pageSize().id(), QPageSize::Letter);
    }

    void jisB4()
    {
        QVERIFY(SetPrinterPaper(QStringLiteral("B4縦")));
        const QSizeF mm = currentPrinterPageLayout().pageSize().size(QPageSize::Millimeter);
        QCOMPARE(mm, QSizeF(257, 364));
        RestorePrinterPaper();
    }

    // The load handler's open without a switch, then two restores: the first
    // puts back what was read, the second finds no open printer.
    void restoreWithoutSwitch()
    {
        QVERIFY(OpenCurrentPrinter());
        RestorePrinterPaper();
        QVERIFY(currentPrinterPageLayout().isEquivalentTo(startLayout()));
        RestorePrinterPaper();
        QVERIFY(currentPrinterPageLayout().isEquivalentTo(startLayout()));

        // Two switches in a row: the second keeps the first's paper.
        QVERIFY(SetPrinterPaper(QStringLiteral("A3縦")));
        QVERIFY(SetPrinterPaper(QStringLiteral("A4横")));
        RestorePrinterPaper();
        QCOMPARE(currentPrinterPageLayout().pageSize().id(), QPageSize::A3);
        RestorePrinterPaper(); // closed: nothing changes
        QCOMPARE(currentPrinterPageLayout().pageSize().id(), QPageSize::A3);
    }
};

ZENBAKO_TEST_MAIN(TestPrinterControl)
#include "tst_printercontrol.moc"
