// The habits every window gets at start-up: Enter on a focused button
// presses it (and Enter in boxes and grids keeps the screen's own meaning),
// and the standard dialogs speak Japanese.

#include "support/TestSupport.h"

#include "app/FormMent1.h"
#include "masters/FormSyokuhinBunrui.h"
#include "ui/MasterGrid.h"
#include "ui/MasterTableModel.h"
#include "ui/Screens.h"

#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void activate(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// "プレビュー 20261213_常食.KDT" in a label that a layout sizes, drawn on
// white at its size and that many pixels taller.
QImage drawnLabel(const QFont &font, int extra)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QLabel(QStringLiteral("プレビュー 20261213_常食.KDT"));
    label->setFont(font);
    layout->addWidget(label);
    window.show();
    label->resize(label->sizeHint() + QSize(0, extra));
    QImage image(label->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren); // the text, no background
    return image;
}

// Pixels of row y darker than the grey limit (255: any ink).
int darkPixels(const QImage &image, int y, int limit)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += qGray(image.pixel(x, y)) < limit;
    return n;
}

// The ink of each row that has any, top to bottom.
QList<int> inkRows(const QImage &image)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        int sum = 0;
        for (int x = 0; x < image.width(); ++x)
            sum += 255 - qGray(image.pixel(x, y));
        if (sum > 0)
            rows << sum;
    }
    return rows;
}

// The rows of `image` from `top` to `bottom` (not included) that have ink
// (a pixel darker than light grey) between `left` and `right`: the first and
// the last, or -1 and -1.
QPair<int, int> inkSpan(const QImage &image, int left, int right, int top, int bottom)
{
    QPair<int, int> span(-1, -1);
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
            if (qGray(image.pixel(x, y)) < 224) {
                if (span.first < 0)
                    span.first = y;
                span.second = y;
                break;
            }
    return span;
}

} // namespace

class TestDesktopHabits : public QObject {
    Q_OBJECT
private slots:
    void enterPressesTheFocusedButtonOnce_data()
    {
        QTest::addColumn<bool>("inDialog");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<int>("clicks");
        QTest::newRow("screen, Enter") << false << int(Qt::Key_Return) << true << false << 1;
        QTest::newRow("screen, keypad Enter") << false << int(Qt::Key_Enter) << true << false << 1;
        // A dialog's auto-default button would be pressed by Qt too: still once.
        QTest::newRow("dialog, Enter") << true << int(Qt::Key_Return) << true << false << 1;
        QTest::newRow("disabled button") << false << int(Qt::Key_Return) << false << false << 0;
        QTest::newRow("key held down") << true << int(Qt::Key_Return) << true << true << 0;
    }
    void enterPressesTheFocusedButtonOnce()
    {
        QFETCH(bool, inDialog);
        QFETCH(int, key);
        QFETCH(bool, enabled);
        QFETCH(bool, autoRepeat);
        QFETCH(int, clicks);
        std::unique_ptr<QWidget> window(inDialog ? new QDialog : new QWidget);
        auto *layout = new QVBoxLayout(window.get());
        auto *box = new QLineEdit(window.get());
        auto *button = new QPushButton(QStringLiteral("実行"), window.get());
        layout->addWidget(box);
        layout->addWidget(button);
        int pressed = 0;
        connect(button, &QPushButton::clicked, button, [&pressed] { ++pressed; });
        activate(window.get());
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        button->setEnabled(enabled);
        const Qt::KeyboardModifiers mods = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QKeyEvent press(QEvent::KeyPress, key, mods, QStringLiteral("\r"), autoRepeat);
        QApplication::sendEvent(button, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, QStringLiteral("\r"), autoRepeat);
        QApplication::sendEvent(button, &release);
        QCOMPARE(pressed, clicks);
    }

    // On a screen: Tab to a button and Enter opens the menu it names; Enter
    // in the grid's cell editor still ends the edit and presses nothing.
    void enterOnAScreen()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        QStringList asked;
        setRegistryRequestObserver([&asked](const QString &name) { asked << name; });
        auto *form = new FormSyokuhinBunrui;
        form->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QWidget> alive = form;
        activate(form);
        MasterGrid *grid = form->grid();
        MasterTableModel *m = form->model();
        grid->setFocus();
        grid->setCurrentIndex(m->index(0, 2));
        QTRY_VERIFY(grid->findChild<QLineEdit *>());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Mame"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(m->text(0, 2), QStringLiteral("Mame"));
        QVERIFY(asked.isEmpty());
        QVERIFY(alive);
        // Tab leaves the grid for the first button, Tab again to the second.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Tab);
        auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("各種の登録"));
        QTest::keyClick(button, Qt::Key_Tab);
        button = qobject_cast<QPushButton *>(QApplication::focusWidget());
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("メインメニュー"));
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(asked, QStringList{screens::FormMenu});
        QTRY_VERIFY(!alive);
        setRegistryRequestObserver({});
        // The row typed was written when the screen was left.
        QCOMPARE(db::scalar(QStringLiteral("SELECT \"分類名\" FROM \"食品分類\" WHERE \"分類ID\" = 20")).toString(),
                 QStringLiteral("Mame"));
    }

    // A screen's own Enter in a box (the maintenance code) is untouched.
    void enterInABoxKeepsTheScreensMeaning()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        FormMent1 form;
        activate(&form);
        form.textPass()->setFocus();
        QTRY_VERIFY(form.textPass()->hasFocus());
        QTest::keyClicks(form.textPass(), QStringLiteral("0"));
        MessageScript ms;
        ms.answer(QMessageBox::Ok);
        QTest::keyClick(form.textPass(), Qt::Key_Return);
        QCOMPARE(ms.texts(), QStringList{QStringLiteral("パスワードが違います")});
        VERIFY_MESSAGES(ms);
        QVERIFY(form.isVisible());
        QVERIFY(!form.isUnlocked());
    }

    // A label of one line, sized by its layout, in the program's screen font:
    // it shows all the ink the same label shows with room to spare (the
    // round mark of "プ" on top, the underscore at the foot), and the
    // underscore is a solid line, not a faint grey row.
    void labelsHoldTheirInk_data()
    {
        QTest::addColumn<bool>("bold");
        QTest::newRow("regular") << false;
        QTest::newRow("bold") << true;
    }
    void labelsHoldTheirInk()
    {
        QFETCH(bool, bold);
        QFont font = screenFont();
        font.setBold(bold);
        const QImage tight = drawnLabel(font, 0);
        QCOMPARE(inkRows(tight), inkRows(drawnLabel(font, 20)));
        // The underscore: the last row of ink, four dark pixels wide.
        const QImage &image = tight;
        int last = image.height() - 1;
        while (last > 0 && darkPixels(image, last, 255) == 0)
            --last;
        QVERIFY2(darkPixels(image, last, 96) >= 4,
                 qPrintable(QStringLiteral("last row of ink %1: %2 dark pixels").arg(last).arg(darkPixels(image, last, 96))));
    }

    // The same at each of the desktop's scale factors, the label a few
    // pixels further down its window each time (its edges then fall inside
    // device pixels): the label shows every row of ink the text has when
    // drawn with no edges at all.
    void labelsHoldTheirInkAtEveryScale_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("bold");
        for (const qreal scale : {1.0, 1.25, 1.5, 2.0}) {
            const QByteArray at = QByteArray::number(scale);
            QTest::newRow(at + " regular") << scale << false;
            QTest::newRow(at + " bold") << scale << true;
        }
    }
    void labelsHoldTheirInkAtEveryScale()
    {
        QFETCH(qreal, scale);
        QFETCH(bool, bold);
        QFont font = screenFont();
        font.setBold(bold);
        const QString text = QStringLiteral("プレビュー 20261213_常食.KDT (project)");
        for (int down = 0; down < 4; ++down) {
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(3, 3 + down, 3, 3);
            auto *label = new QLabel(text);
            label->setFont(font);
            layout->addWidget(label);
            layout->addStretch();
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QImage drawn(window.size() * scale, QImage::Format_ARGB32);
            drawn.setDevicePixelRatio(scale);
            drawn.fill(Qt::white);
            window.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
            // The text's line where the label places it, drawn unclipped.
            QImage free(drawn.size(), QImage::Format_ARGB32);
            free.setDevicePixelRatio(scale);
            free.fill(Qt::white);
            {
                QPainter p(&free);
                p.setFont(font);
                const QRect g = label->geometry();
                const QRectF line(g.x(), g.y() + labelInkMargins(font).top(), g.width(), QFontMetricsF(font).height());
                p.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
            }
            const QRect g = label->geometry();
            const int left = int(g.left() * scale) + 1, right = int(g.right() * scale);
            const auto shown = inkSpan(drawn, left, right, 0, drawn.height());
            const auto whole = inkSpan(free, left, right, 0, free.height());
            QVERIFY2(shown == whole, qPrintable(QStringLiteral("label at %1 (device rows %2 to %3): ink rows %4 to %5 of %6 to %7")
                                                    .arg(g.y())
                                                    .arg(g.top() * scale)
                                                    .arg((g.bottom() + 1) * scale)
                                                    .arg(shown.first)
                                                    .arg(shown.second)
                                                    .arg(whole.first)
                                                    .arg(whole.second)));
        }
    }

    void standardDialogsSpeakJapanese()
    {
        const QString file = qtTranslationsFolder() + QLatin1Char('/') + kQtJapaneseTranslation + QStringLiteral(".qm");
        if (!QFileInfo::exists(file))
            QSKIP(qPrintable(QStringLiteral("Qt's Japanese translations are not installed (%1): "
                                            "scripts/install-deps installs them").arg(file)));
        QVERIFY(loadQtJapaneseTranslations(qApp));
        QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), QStringLiteral("削除しますか？"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QVERIFY2(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("はい")),
                 qPrintable(box.button(QMessageBox::Yes)->text()));
        QVERIFY(box.button(QMessageBox::No)->text().contains(QStringLiteral("いいえ")));
        QVERIFY(box.button(QMessageBox::Cancel)->text().contains(QStringLiteral("キャンセル")));
    }
};

ZENBAKO_TEST_MAIN(TestDesktopHabits)
#include "tst_desktophabits.moc"
