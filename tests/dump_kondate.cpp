// Writes text pictures of the menu editor (see support/WidgetDump.h) into a
// folder: planned mode as loaded, with the food picker, the card pages and
// the card search open, the focus that Enter and the arrows give along the
// editor, and served mode. Run it before and after a rework of the editor's
// code and diff the folders:
//   QT_QPA_PLATFORM=offscreen HOME=/tmp/x build/tests/dump_kondate before/
// Not a test: the pictures depend on the platform's fonts and style.

#include "support/TestSupport.h"
#include "support/WidgetDump.h"

#include "menu/FormKondate.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTextStream>

namespace {
// Fills the test database with two departments, meal kinds, one current planning month, one food
// class with two groups and four foods, two meal rows that differ in 区 ('予定' and '実施'), their
// dishes, and two card pages holding three cards.
void fixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES "
                              "(1, 1, '常食', 50), (1, 2, '軟食', 20), (2, 1, '常食', 30)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食')"));
    // Cleared first so that the one row inserted next is the only current month, whatever rows the
    // database started with.
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '中旬')"));
    runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 分類名, 表示コード) VALUES (1, '野菜類', 1)"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 11, '野菜', 1), (1, 12, '海藻', 2)"));
    // Food 201's reading is the text the card search step types later; cards 10 and 13 both list
    // food 201 in their detail lines.
    runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード) VALUES "
                              "(1, 201, 'キャベツ', 'ｷｬﾍﾞﾂ', 11), (2, 202, 'かぼちゃ', 'ｶﾎﾞﾁｬ', 11), "
                              "(3, 203, 'にんじん', 'ﾆﾝｼﾞﾝ', 11), (4, 204, 'わかめ', 'ﾜｶﾒ', 12)"));
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
                              "(1, '2026-04-11', 1, 1, 1, 40, '予定'), (2, '2026-04-12', 1, 1, 1, 40, '実施')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 順番, 献立印刷, 料理の説明, 調理方法, 備考) VALUES "
                              "(1, 1, '一', 'ｲﾁ', 30, 1, 1, '説明', '煮る', '備考'), (2, 1, '二', 'ﾆ', 30, 2, NULL, NULL, NULL, NULL), "
                              "(3, 2, '三', 'ｻﾝ', 40, 1, NULL, NULL, NULL, NULL)"));
    // Only dish 1 gets ingredient lines, two of them (foods 202 and 203); dishes 2 and 3 have
    // none.
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
                              "(1, 1, 1, 202, '10'), (1, 2, 1, 203, '20')"));
    runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主菜'), (2, '汁物')"));
    // Cards 10 and 13 sit on page 1 and card 20 on page 2, so the page list has two rows.
    runFixture(QStringLiteral("INSERT INTO 献立カード (献立ID, 献立名, 献立よみ, 料理の説明, 調理方法, 備考, Pg) VALUES "
                              "(10, '野菜炒め', 'ﾔｻｲｲﾀﾒ', '説明', '炒める', '備考', 1), "
                              "(13, 'をむれつ', 'ｦﾑﾚﾂ', NULL, NULL, NULL, 1), (20, '汁', 'ｼﾙ', NULL, NULL, NULL, 2)"));
    runFixture(QStringLiteral("INSERT INTO 献立明細 (献立ID, 行, 項, 食品ID, 数量) VALUES "
                              "(10, 1, 2, 201, '1/2'), (13, 1, 1, 201, '3')"));
}

// Looks the control up by object name and type anywhere under the form and ends the run with
// qFatal when it is missing, so a renamed control stops the dump instead of handing a null pointer
// to the steps.
template <class T> T *child(const QWidget *form, const char *name)
{
    T *w = form->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("dump_kondate: no control %s", name);
    return w;
}

// An unnamed focused widget is named through its parent, e.g. an unnamed QLineEdit inside
// ComboBumon gives "ComboBumon/QLineEdit"; no focus at all gives "(none)".
QString focusName()
{
    const QWidget *w = QApplication::focusWidget();
    if (!w)
        return QStringLiteral("(none)");
    // A combo box's line edit stands for the combo box.
    if (w->objectName().isEmpty() && w->parentWidget())
        return w->parentWidget()->objectName() + QStringLiteral("/") + QString::fromLatin1(w->metaObject()->className());
    return w->objectName();
}

// Sends the key to whatever holds the focus, falling back to target when nothing does, then types
// text into the widget focused after that key, so the text lands where the key moved to; events
// are processed before the new focus is logged.
void press(QStringList *log, const QString &what, QWidget *target, Qt::Key key, const QString &text = {})
{
    QWidget *to = QApplication::focusWidget() ? QApplication::focusWidget() : target;
    QTest::keyClick(to, key, Qt::NoModifier);
    if (!text.isEmpty())
        QTest::keyClicks(QApplication::focusWidget(), text);
    QApplication::processEvents();
    *log << QStringLiteral("%1 -> focus %2").arg(what, focusName());
}

// Logs both the asked-for widget and the one that really has the focus afterwards, since a widget
// may pass the focus on or not take it.
void focus(QStringList *log, QWidget *w)
{
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    *log << QStringLiteral("focus %1 -> %2").arg(w->objectName(), focusName());
}

// The editor's panels are containers: their controls keep the screen's places.
const QStringList kPanels{QStringLiteral("MealSlotBar"), QStringLiteral("CardPicker"), QStringLiteral("FoodPicker"),
                          QStringLiteral("DishFields"), QStringLiteral("DishCommandBar")};

// Truncates any earlier picture and ends the file with a newline; false comes only from a failed
// open, and main folds it into the exit code.
bool write(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream(&file) << lines.join(QLatin1Char('\n')) << '\n';
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Checked after QApplication is built, because its constructor takes Qt's own options such as
    // -platform out of argc and argv.
    if (argc != 2) {
        qWarning("usage: dump_kondate <folder>");
        return 2;
    }
    // The trailing slash lets file names be appended directly; mkpath also makes missing parent
    // folders.
    const QString dir = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    QDir().mkpath(dir);
    TestDatabase t;
    if (!t.isValid())
        return 1;
    fixture();
    MessageScript boxes; // boxes are recorded, answered by default
    bool ok = true;

    {
        // The form is made the active window explicitly, since the offscreen platform may activate
        // none, and events are processed so layout and focus settle before the first picture.
        auto *f = new FormKondate(1);
        f->show();
        f->activateWindow();
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        ok &= write(dir + QStringLiteral("planned-loaded.txt"), dumpWidgets(f, kPanels));

        QStringList keys;
        // The Enter walk starts from ComboBumon; each press logs where the focus went.
        focus(&keys, child<QWidget>(f, "ComboBumon"));
        press(&keys, QStringLiteral("Enter"), f, Qt::Key_Return);
        press(&keys, QStringLiteral("Enter"), f, Qt::Key_Return);
        press(&keys, QStringLiteral("Enter"), f, Qt::Key_Return);
        press(&keys, QStringLiteral("Enter"), f, Qt::Key_Return);
        press(&keys, QStringLiteral("x1y2 typed, Enter"), f, Qt::Key_End, QStringLiteral("x1y2"));
        press(&keys, QStringLiteral("Enter"), f, Qt::Key_Return);
        // Records what TextSosu holds after the typing, so a diff shows which field the typed
        // characters reached.
        keys << QStringLiteral("TextSosu %1").arg(child<QLineEdit>(f, "TextSosu")->text());
        focus(&keys, child<QWidget>(f, "TextKondate"));
        press(&keys, QStringLiteral("Enter"), f, Qt::Key_Return);
        press(&keys, QStringLiteral("Enter"), f, Qt::Key_Return);
        press(&keys, QStringLiteral("z Enter"), f, Qt::Key_End, QStringLiteral("z"));
        press(&keys, QStringLiteral("Enter"), f, Qt::Key_Return);
        press(&keys, QStringLiteral("Right"), f, Qt::Key_Right);
        press(&keys, QStringLiteral("Right"), f, Qt::Key_Right);
        press(&keys, QStringLiteral("Down"), f, Qt::Key_Down);
        press(&keys, QStringLiteral("Right"), f, Qt::Key_Right);
        press(&keys, QStringLiteral("Left"), f, Qt::Key_Left);
        press(&keys, QStringLiteral("Left"), f, Qt::Key_Left);
        press(&keys, QStringLiteral("Left"), f, Qt::Key_Left);
        ok &= write(dir + QStringLiteral("planned-foods.txt"), dumpWidgets(f, kPanels));

        child<QPushButton>(f, "CommandKana_1")->click();
        QApplication::processEvents();
        ok &= write(dir + QStringLiteral("planned-kana.txt"), dumpWidgets(f, kPanels));

        child<QPushButton>(f, "CommandKondateSel")->click();
        QApplication::processEvents();
        keys << QStringLiteral("カード表示 -> focus %1").arg(focusName());
        // Selects the first page before the Down press, so the log shows where that key leads from
        // a known row.
        child<QListWidget>(f, "ListKondatePage")->setCurrentRow(0);
        press(&keys, QStringLiteral("Down"), f, Qt::Key_Down);
        ok &= write(dir + QStringLiteral("planned-cards.txt"), dumpWidgets(f, kPanels));

        auto *search = child<QLineEdit>(f, "TextSearch");
        focus(&keys, search);
        search->setText(QStringLiteral("ｷｬﾍﾞﾂ"));
        press(&keys, QStringLiteral("search Enter"), f, Qt::Key_Return);
        ok &= write(dir + QStringLiteral("planned-search.txt"), dumpWidgets(f, kPanels));

        // These focus calls only log whether the widgets accept the focus; the two Tabs then log
        // the tab order from Textdate.
        focus(&keys, child<QWidget>(f, "CommandMae"));
        focus(&keys, child<QWidget>(f, "Textdate"));
        press(&keys, QStringLiteral("Tab"), f, Qt::Key_Tab);
        press(&keys, QStringLiteral("Tab"), f, Qt::Key_Tab);
        ok &= write(dir + QStringLiteral("planned-keys.txt"), keys);
        QStringList shown;
        for (const auto &m : boxes.shown())
            shown << m.title + QStringLiteral(": ") + m.text;
        ok &= write(dir + QStringLiteral("planned-boxes.txt"), shown);
        // Deleted before the served editor is built, so the two forms never compete for the focus
        // or the active window.
        delete f;
    }

    {
        auto *f = new FormKondate(2);
        f->show();
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        ok &= write(dir + QStringLiteral("served-loaded.txt"), dumpWidgets(f, kPanels));
        delete f;
    }
    return ok ? 0 : 1;
}
