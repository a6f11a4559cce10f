// A value refused with a box, typed as a user types it: into the cell, the
// edit ended by Enter, Tab, Shift+Tab, an arrow, a click on another row or
// column, a button of the screen or the main window's ×; the box is shown as
// the program shows it and answered with Enter; then the correction and
// Enter go into whatever has the focus, never a button. The file then holds
// the correction in the refused cell and nothing else has changed, and the
// refusal showed one box.
//
// And keys typed faster than the grids answer them, handed over together as
// the window system hands them over: each lands where it would have at a
// user's pace.
//
// Runs on the offscreen platform and again on an X display under a window
// manager (tests/desktop/CMakeLists.txt), where the box's focus comes and
// goes through the window manager.

#include "support/ShownBoxes.h"
#include "support/TestSupport.h"
#include "support/TypingScreens.h"

#include "app/FormMenu.h"
#include "app/MDIFormTop.h"
#include "app/MainModule.h"
#include "base/Globals.h"
#include "masters/FoodGridColumns.h"
#include "standards/FormKajuHeikin.h"
#include "ui/CellEditing.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMap>
#include <QMdiSubWindow>
#include <QPushButton>

#include <memory>

namespace {

using typingscreens::dump;
using typingscreens::keyIntoFocus;
using typingscreens::typeIntoFocus;

void clickCell(QAbstractItemView *grid, const QModelIndex &cell)
{
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

// A click into a text box after its last character, where a user adds to it.
void clickBox(QLineEdit *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
    QTRY_VERIFY(box->hasFocus());
}

const QString kDishes = QStringLiteral("SELECT 献立ID, 献立名, 食数, 順番 FROM 給食内訳 ORDER BY 献立ID");
const QString kLines = QStringLiteral("SELECT 献立ID, 行, 食品ID, 数量 FROM 献立内訳 ORDER BY 献立ID, 行");
const QString kCards = QStringLiteral("SELECT 献立ID, 献立名 FROM 献立カード ORDER BY 献立ID");
const QString kCardLines = QStringLiteral("SELECT 献立ID, 行, 食品ID, 数量 FROM 献立明細 ORDER BY 献立ID, 行");

// A screen of the table, on its fixture: its window, a click into a field
// (the one refused) and on another row or field, and what the file holds of
// what the screen edits.
class Screen {
public:
    virtual ~Screen() = default;
    virtual QWidget *window() const = 0;
    virtual void enter(const QString &field) = 0;
    virtual void clickElsewhere(const QString &field) = 0;
    // A click on another column of the field's row, or another kind of box.
    virtual void clickOtherColumn(const QString &field) = 0;
    virtual QString stored() const = 0;
    // The controls in the focus colour, where the screen colours them.
    virtual QStringList focusColoured() const { return {}; }
};

// A screen whose fields are cells of one grid.
class GridScreen : public Screen {
public:
    void enter(const QString &field) override
    {
        clickCell(grid(), cell(field));
        QTRY_VERIFY(grid()->hasFocus());
    }
    void clickElsewhere(const QString &field) override { clickCell(grid(), otherRow(field)); }
    void clickOtherColumn(const QString &field) override { clickCell(grid(), otherColumn(field)); }

protected:
    virtual QAbstractItemView *grid() const = 0;
    virtual QModelIndex cell(const QString &field) const = 0;
    virtual QModelIndex otherRow(const QString &field) const = 0;
    virtual QModelIndex otherColumn(const QString &field) const = 0;
};

// 献立リスト over the menu editor, opened after 献立変更 chose 卵焼き: the
// refused cell is 牛乳's.
class DishListScreen : public GridScreen {
public:
    DishListScreen()
    {
        typingscreens::menuOfApril1();
        m_s = std::make_unique<typingscreens::DishListScreen>();
    }
    QWidget *window() const override { return m_s->list(); }
    QAbstractItemView *grid() const override { return m_s->grid(); }
    QModelIndex cell(const QString &field) const override { return m_s->cell(1, field); }
    QModelIndex otherRow(const QString &) const override { return m_s->cell(0, QStringLiteral("献立名")); }
    QModelIndex otherColumn(const QString &) const override { return m_s->cell(1, QStringLiteral("献立名")); }
    QString stored() const override { return dump(kDishes); }

private:
    std::unique_ptr<typingscreens::DishListScreen> m_s;
};

// The ingredient lines of the menu editor (卵焼き) or of the recipe-card
// editor (パン): the refused cell is the first line's.
class MenuEditorScreen : public GridScreen {
public:
    MenuEditorScreen()
    {
        typingscreens::menuOfApril1();
        m_s = std::make_unique<typingscreens::MenuEditorScreen>();
    }
    QWidget *window() const override { return m_s->form(); }
    // The meal's 総数 is a box above the dish; a click elsewhere goes into
    // the ingredient grid.
    void enter(const QString &field) override
    {
        if (field == QStringLiteral("総数"))
            clickBox(qobject_cast<QLineEdit *>(m_s->box(field)));
        else
            GridScreen::enter(field);
    }
    void clickElsewhere(const QString &field) override
    {
        if (field == QStringLiteral("総数"))
            clickCell(grid(), cell(field));
        else
            GridScreen::clickElsewhere(field);
    }
    QAbstractItemView *grid() const override { return m_s->grid(); }
    QModelIndex cell(const QString &) const override { return grid()->model()->index(0, IngredientGrid::ColSuryo); }
    QModelIndex otherRow(const QString &) const override
    {
        return grid()->model()->index(1, IngredientGrid::ColName);
    }
    QModelIndex otherColumn(const QString &) const override { return grid()->model()->index(0, IngredientGrid::ColKou); }
    QString stored() const override
    {
        return dump(kLines) + QStringLiteral(" | ") + dump(kDishes) + QStringLiteral(" | ")
             + dump(QStringLiteral("SELECT ID, 総数 FROM 給食"));
    }

private:
    std::unique_ptr<typingscreens::MenuEditorScreen> m_s;
};

class CardEditorScreen : public GridScreen {
public:
    CardEditorScreen()
    {
        typingscreens::menuOfApril1();
        m_s = std::make_unique<typingscreens::CardEditorScreen>();
    }
    QWidget *window() const override { return m_s->form(); }
    QAbstractItemView *grid() const override { return m_s->grid(); }
    QModelIndex cell(const QString &) const override { return grid()->model()->index(0, IngredientGrid::ColSuryo); }
    QModelIndex otherRow(const QString &) const override
    {
        return grid()->model()->index(1, IngredientGrid::ColName);
    }
    QModelIndex otherColumn(const QString &) const override { return grid()->model()->index(0, IngredientGrid::ColKou); }
    QString stored() const override { return dump(kCardLines) + QStringLiteral(" | ") + dump(kCards); }

private:
    std::unique_ptr<typingscreens::CardEditorScreen> m_s;
};

// 献立一覧表 with the meal open: 卵焼き's 食数 or the meal's 総数 is refused;
// the row below is 牛乳's.
class MenuIndexScreen : public GridScreen {
public:
    MenuIndexScreen()
    {
        typingscreens::menuOfApril1();
        m_s = std::make_unique<typingscreens::MenuIndexScreen>(QStringLiteral("2026-04-01"));
    }
    QWidget *window() const override { return m_s->form(); }
    QAbstractItemView *grid() const override { return m_s->grid(); }
    QModelIndex cell(const QString &field) const override
    {
        if (field == QStringLiteral("総数"))
            return m_s->mealCount();
        return m_s->dishCell(11, field);
    }
    QModelIndex otherRow(const QString &) const override { return m_s->dishCell(12, QStringLiteral("献立名")); }
    QModelIndex otherColumn(const QString &field) const override { return cell(field).siblingAtColumn(1); }
    QString stored() const override
    {
        return dump(kDishes) + QStringLiteral(" | ") + dump(QStringLiteral("SELECT ID, 総数 FROM 給食"));
    }

private:
    std::unique_ptr<typingscreens::MenuIndexScreen> m_s;
};

// 食品の登録 on the group 調味料: 米みそ's 水分 is refused, or a food added
// with 追加 (record 3) is left without its 食品番号; the row below 米みそ
// is 牛乳's, the one above the new food too.
class FoodListScreen : public GridScreen {
public:
    FoodListScreen()
    {
        typingscreens::menuOfApril1();
        m_s = std::make_unique<typingscreens::FoodListScreen>(170);
    }
    QWidget *window() const override { return m_s->form(); }
    void enter(const QString &field) override
    {
        if (field == kNewFood) {
            QTest::mouseClick(m_s->addButton(), Qt::LeftButton);
            QTRY_COMPARE(m_s->grid()->currentIndex(), cell(field));
            QTRY_VERIFY(grid()->hasFocus());
            return;
        }
        GridScreen::enter(field);
    }
    QAbstractItemView *grid() const override { return m_s->grid(); }
    QModelIndex cell(const QString &field) const override
    {
        if (field == kNewFood)
            return grid()->model()->index(m_s->row(3), foodgrid::kColCode);
        return grid()->model()->index(m_s->row(1), 7);
    }
    QModelIndex otherRow(const QString &) const override { return grid()->model()->index(m_s->row(2), 3); }
    QModelIndex otherColumn(const QString &field) const override { return cell(field).siblingAtColumn(3); }
    QString stored() const override
    {
        return dump(QStringLiteral("SELECT 食品番号, 食品ID, 食品名, 水分 FROM 食品 ORDER BY 食品番号"));
    }
    static inline const QString kNewFood = QStringLiteral("追加した食品の食品番号");

private:
    std::unique_ptr<typingscreens::FoodListScreen> m_s;
};

// 荷重平均栄養所要量の算出 for 本館 常食: the head count of 男 1 is refused;
// a click elsewhere goes into 男 2's box.
class HeadCountScreen : public Screen {
public:
    HeadCountScreen()
    {
        typingscreens::menuOfApril1();
        m_s = typingscreens::openStandards(QStringLiteral("人数"), false);
    }
    QWidget *window() const override { return m_s->form.get(); }
    void enter(const QString &field) override { clickBox(m_s->boxes.value(field)); }
    void clickElsewhere(const QString &) override { clickAt(m_s->boxes.value(QStringLiteral("男2"))); }
    // The ratio box 動物蛋白比 above the counts.
    void clickOtherColumn(const QString &) override { clickAt(m_s->boxes.value(QStringLiteral("動物性蛋白比"))); }
    QString stored() const override
    {
        return dump(QStringLiteral("SELECT 部門ID, 食種ID, 男1, 男2 FROM 荷重平均栄養量 ORDER BY 部門ID, 食種ID"));
    }
    // The 52 head counts, men's first, as the boxes show them and as the
    // file holds them (a count never written counts 0).
    QStringList shownCounts() const
    {
        auto *form = static_cast<standards::FormKajuHeikin *>(window());
        QStringList out;
        for (standards::Sex sex : {standards::Sex::Male, standards::Sex::Female})
            for (int i = 0; i < kAges.size(); ++i)
                out << form->box(sex, i)->text();
        return out;
    }
    QStringList storedCounts() const
    {
        QStringList out;
        for (const QString sex : {QStringLiteral("男"), QStringLiteral("女")}) {
            for (int age : kAges) {
                const QVariant v = db::scalar(QStringLiteral("SELECT %1 FROM 荷重平均栄養量 WHERE 部門ID = 1 AND 食種ID = 1")
                                                  .arg(sex + QString::number(age)));
                out << (v.isNull() ? QStringLiteral("0") : v.toString());
            }
        }
        return out;
    }
    QStringList focusColoured() const override
    {
        QStringList coloured;
        for (QLineEdit *box : window()->findChildren<QLineEdit *>())
            if (box->palette().color(QPalette::Base) == kFieldFocusOnColor)
                coloured << box->objectName();
        return coloured;
    }

private:
    static inline const QList<int> kAges{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                         14, 15, 16, 17, 18, 19, 20, 30, 40, 50, 60, 70, 80};
    static void clickAt(QLineEdit *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
    }

    std::unique_ptr<typingscreens::BoxesScreen> m_s;
};

// 標準食料構成栄養量の設定 for 本館, its first nutrient: the requirement of
// 男 1 is refused; a click elsewhere goes into 女 30's box.
class RequirementScreen : public Screen {
public:
    RequirementScreen()
    {
        typingscreens::menuOfApril1();
        m_s = typingscreens::openStandards(QStringLiteral("所要量"), false);
    }
    QWidget *window() const override { return m_s->form.get(); }
    void enter(const QString &field) override { clickBox(m_s->boxes.value(field)); }
    void clickElsewhere(const QString &) override { clickInto(m_s->boxes.value(QStringLiteral("女30"))); }
    void clickOtherColumn(const QString &field) override { clickElsewhere(field); }
    QString stored() const override
    {
        return dump(QStringLiteral("SELECT 部門ID, 栄養ID, 男1 FROM 標準食料構成設定 ORDER BY 部門ID, 栄養ID"));
    }

private:
    static void clickInto(QLineEdit *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
    }

    std::unique_ptr<typingscreens::BoxesScreen> m_s;
};

// 月次印刷 on December 2024 (本館: 常食 and 軟食 closed): 常食's meal cost,
// whose first write fails (a full disk, say); the row below is 軟食's.
class MonthlyScreen : public GridScreen {
public:
    MonthlyScreen()
    {
        m_s = std::make_unique<typingscreens::MonthlyScreen>();
        db::setFailureInjector([failed = false](const QString &sql) mutable {
            if (failed || !sql.contains(QStringLiteral("給食費")) || sql.startsWith(QStringLiteral("SELECT")))
                return false;
            failed = true;
            return true;
        });
    }
    ~MonthlyScreen() override { db::setFailureInjector({}); }
    QWidget *window() const override { return m_s->form(); }
    QAbstractItemView *grid() const override { return m_s->grid(); }
    QModelIndex cell(const QString &) const override { return grid()->model()->index(0, 2); }
    QModelIndex otherRow(const QString &) const override { return grid()->model()->index(1, 2); }
    QModelIndex otherColumn(const QString &) const override { return grid()->model()->index(0, 1); }
    QString stored() const override
    {
        return dump(QStringLiteral("SELECT 部門ID, 食種ID, 年月, 給食費 FROM 給食費 ORDER BY 食種ID"));
    }

private:
    std::unique_ptr<typingscreens::MonthlyScreen> m_s;
};

std::unique_ptr<Screen> screenFor(const QString &name)
{
    if (name == QStringLiteral("月次印刷"))
        return std::make_unique<MonthlyScreen>();
    if (name == QStringLiteral("食品の登録"))
        return std::make_unique<FoodListScreen>();
    if (name == QStringLiteral("荷重平均栄養所要量の算出"))
        return std::make_unique<HeadCountScreen>();
    if (name == QStringLiteral("標準食料構成栄養量の設定"))
        return std::make_unique<RequirementScreen>();
    if (name == QStringLiteral("献立リスト"))
        return std::make_unique<DishListScreen>();
    if (name == QStringLiteral("献立を立てる"))
        return std::make_unique<MenuEditorScreen>();
    if (name == QStringLiteral("献立カードの登録"))
        return std::make_unique<CardEditorScreen>();
    if (name == QStringLiteral("献立一覧表"))
        return std::make_unique<MenuIndexScreen>();
    return nullptr;
}

const QMap<QString, Qt::Key> &wayKeys()
{
    static const QMap<QString, Qt::Key> keys{{QStringLiteral("Enter"), Qt::Key_Return},
                                             {QStringLiteral("Down"), Qt::Key_Down},
                                             {QStringLiteral("Up"), Qt::Key_Up},
                                             {QStringLiteral("Tab"), Qt::Key_Tab},
                                             {QStringLiteral("Shift+Tab"), Qt::Key_Backtab}};
    return keys;
}

// Ends the edit of the field as the way says (top: the main window, for its
// ×), then waits for the one box, answered (none: box is empty, a refusal
// with a beep only), and for the screen's focus, which is on no button.
void endEditAndAnswer(Screen &s, const QString &field, const QString &way, MDIFormTop *top, const ShownBoxes &boxes,
                      const QString &box)
{
    if (wayKeys().contains(way)) {
        keyIntoFocus(wayKeys().value(way));
    } else if (way == QStringLiteral("click")) {
        s.clickElsewhere(field);
    } else if (way == QStringLiteral("click column")) {
        s.clickOtherColumn(field);
    } else if (way == QStringLiteral("×")) {
        // As the window system delivers the click on the title bar's ×.
        QVERIFY(top);
        QCoreApplication::postEvent(top->windowHandle(), new QCloseEvent);
    } else {
        QPushButton *button = nullptr;
        for (QPushButton *b : s.window()->findChildren<QPushButton *>())
            if (b->text() == way && b->isVisible())
                button = b;
        QVERIFY2(button, qPrintable(QStringLiteral("no button %1").arg(way)));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    if (box.isEmpty()) {
        // A refusal with a beep only: the gesture (a posted close) has been
        // handled once a call queued after it has run.
        const auto handled = std::make_shared<bool>(false);
        QMetaObject::invokeMethod(qApp, [handled] { *handled = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(*handled);
        QTRY_VERIFY(!celledit::refusalPending());
        QCOMPARE(boxes.shown(), QStringList());
    } else {
        QTRY_COMPARE(boxes.shown().size(), 1);
        QVERIFY2(boxes.shown().first().endsWith(QLatin1Char('|') + box), qPrintable(boxes.shown().first()));
        QTRY_VERIFY(!boxes.open());
    }
    QVERIFY2(boxes.problems().isEmpty(), qPrintable(boxes.problems().join(QLatin1Char('\n'))));
    // The screen is in front again: its focus takes the next keys.
    QTRY_VERIFY(QApplication::focusWidget() && s.window()->isAncestorOf(QApplication::focusWidget()));
    QVERIFY2(!qobject_cast<QAbstractButton *>(QApplication::focusWidget()),
             qPrintable(QApplication::focusWidget()->objectName()));
    QVERIFY2(s.focusColoured().size() <= 1, qPrintable(s.focusColoured().join(QLatin1Char(' '))));
}

// A grid of the typed-ahead table on its fixture: the window, the grid, the
// cell typed into first and the statement of what the file holds.
struct AheadGrid {
    std::shared_ptr<void> screen; // owns it
    QWidget *window = nullptr;
    QAbstractItemView *grid = nullptr;
    QModelIndex cell;
    QString select;
};

AheadGrid aheadGrid(const QString &name, const QString &field)
{
    AheadGrid g;
    const QString lines = QStringLiteral("SELECT 献立ID, 行, 項, 食品ID, 数量 FROM %1 ORDER BY 献立ID, 行");
    const int ingredientColumn = field == QStringLiteral("項") ? IngredientGrid::ColKou : IngredientGrid::ColSuryo;
    if (name == QStringLiteral("献立を立てる")) {
        typingscreens::menuOfApril1();
        auto s = std::make_shared<typingscreens::MenuEditorScreen>();
        g = {s, s->form(), s->grid(), s->grid()->model()->index(0, ingredientColumn),
             lines.arg(QStringLiteral("献立内訳"))};
    } else if (name == QStringLiteral("献立カードの登録")) {
        typingscreens::menuOfApril1();
        auto s = std::make_shared<typingscreens::CardEditorScreen>();
        g = {s, s->form(), s->grid(), s->grid()->model()->index(0, ingredientColumn),
             lines.arg(QStringLiteral("献立明細"))};
    } else if (name == QStringLiteral("献立リスト")) {
        typingscreens::menuOfApril1();
        auto s = std::make_shared<typingscreens::DishListScreen>();
        g = {s, s->list(), s->grid(), s->cell(0, field), kDishes};
    } else if (name == QStringLiteral("献立一覧表")) {
        typingscreens::menuOfApril1();
        auto s = std::make_shared<typingscreens::MenuIndexScreen>(QStringLiteral("2026-04-01"));
        g = {s, s->form(), s->grid(), s->dishCell(11, field), kDishes};
    } else if (name == QStringLiteral("月次印刷")) {
        auto s = std::make_shared<typingscreens::MonthlyScreen>();
        g = {s, s->form(), s->grid(), s->grid()->model()->index(0, 2),
             QStringLiteral("SELECT 部門ID, 食種ID, 年月, 給食費 FROM 給食費 ORDER BY 食種ID")};
    } else if (std::shared_ptr<typingscreens::MasterGridScreen> s = typingscreens::openMasterGrid(name)) {
        g = {s, s->form.get(), s->grid, s->grid->model()->index(0, field.toInt()), s->select};
    }
    return g;
}

// Keys as the window system hands them over when they come faster than the
// program answers: one after the other with no event processed between
// them, each to whatever has the focus as it is delivered. "\n" is Enter,
// "\t" Tab, "→" Right and "↓" Down.
void typeAhead(const QString &keys)
{
    for (const QChar c : keys) {
        const Qt::Key key = c == QLatin1Char('\n') ? Qt::Key_Return
                          : c == QLatin1Char('\t') ? Qt::Key_Tab
                          : c == QChar(u'→')       ? Qt::Key_Right
                          : c == QChar(u'↓')       ? Qt::Key_Down
                                                    : Qt::Key(c.toUpper().unicode());
        const QString text = c == QLatin1Char('\n')                    ? QStringLiteral("\r")
                           : key == Qt::Key_Right || key == Qt::Key_Down ? QString()
                                                                          : QString(c).trimmed();
        qt_handleKeyEvent(nullptr, QEvent::KeyPress, key, Qt::NoModifier, text);
        qt_handleKeyEvent(nullptr, QEvent::KeyRelease, key, Qt::NoModifier, text);
    }
}

} // namespace

class TestRefusedCells : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        g_AgeSexList = MakeAgeSexList();
        // The screens the standards go back to.
        for (QLatin1StringView screen : {screens::FormKakusyu, screens::FormMenu})
            registerScreen(screen, [](const QVariantList &) {});
        // The main window's close ends no test.
        FormMenu::programEnd() = [] {};
    }
    void correctionGoesWhereTheValueWasRefused_data();
    void correctionGoesWhereTheValueWasRefused();
    void everyHeadCountShownIsStored_data();
    void everyHeadCountShownIsStored();
    void keysTypedAheadLandInOrder_data();
    void keysTypedAheadLandInOrder();
};

void TestRefusedCells::correctionGoesWhereTheValueWasRefused_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("bad");        // typed into the cell ("\b" Backspace)
    QTest::addColumn<QString>("way");        // how the edit ends: a key, "click" on another row, "click column"
                                             // on another column, a button, or the main window's "×"
    QTest::addColumn<QString>("box");        // the box's text ("" a beep only)
    QTest::addColumn<QString>("correction"); // then typed into the focus
    QTest::addColumn<QString>("end");        // and its edit ended: Enter, Tab, or Down
    QTest::addColumn<QString>("stored");     // what the file holds afterwards

    const QString dishes = QStringLiteral("11 卵焼き 40 1 / 12 牛乳 %1 %2");
    const QString servings = QStringLiteral("食数を入力して下さい．");
    QTest::newRow("献立リスト 食数 emptied, Enter") << "献立リスト" << "食数" << "5\b" << "Enter" << servings << "30"
                                                 << "Enter" << dishes.arg(30).arg(2);
    // (牛乳's is the last row: Up goes on to another)
    for (const char *way : {"Tab", "Up", "click", "click column", "献立変更"})
        QTest::addRow("献立リスト 食数 emptied, %s", way) << "献立リスト" << "食数" << "5\b" << way << servings << "30"
                                                         << "Enter" << dishes.arg(30).arg(2);
    QTest::newRow("献立リスト 順番 0, Enter") << "献立リスト" << "順番" << "0" << "Enter" << "行を入力して下さい．" << "1"
                                            << "Enter" << QStringLiteral("11 卵焼き 40 2 / 12 牛乳 40 1");

    const QString lines =
        QStringLiteral("11 1 101 %1 / 11 2 102 200 | 11 卵焼き 40 1 / 12 牛乳 40 2 | 1 %2");
    const QString quantity = QStringLiteral("数量は数字、小数または分数（例 1/2）で入力して下さい．");
    for (const char *way : {"Enter", "Tab", "Down", "click", "click column", "×"})
        QTest::addRow("献立を立てる 数量, %s", way) << "献立を立てる" << "数量" << "1/2/3" << way << quantity << "150"
                                                 << "Enter" << lines.arg(150).arg(60);
    for (const char *way : {"Tab", "Shift+Tab", "click", "▶", "献立追加", "栄養計算", "閉 じ る", "×"})
        QTest::addRow("献立を立てる 総数 emptied, %s", way) << "献立を立てる" << "総数" << "\b\b" << way
                                                         << "総数を入力して下さい．" << "55" << "Tab" << lines.arg(5).arg(55);
    const QString card = QStringLiteral("7 1 101 60 / 7 2 102 200 | 7 パン");
    for (const char *way : {"Enter", "Down", "click", "×"})
        QTest::addRow("献立カードの登録 数量, %s", way) << "献立カードの登録" << "数量" << "1/2/3" << way << quantity
                                                     << "60" << "Enter" << card;

    const QString count = QStringLiteral("1から32767までの数字を入力してください。");
    const QString index = QStringLiteral("11 卵焼き %1 1 / 12 牛乳 40 2 | 1 %2");
    for (const char *way : {"Down", "Up", "Shift+Tab", "click", "click column", "閉じる"})
        QTest::addRow("献立一覧表 食数, %s", way) << "献立一覧表" << "食数" << "0" << way << count << "25" << "Enter"
                                               << index.arg(25).arg(60);
    QTest::newRow("献立一覧表 総数, Tab") << "献立一覧表" << "総数" << "0" << "Tab" << count << "55" << "Enter"
                                         << index.arg(40).arg(55);

    const QString range = QStringLiteral("入力された値が範囲を超えています。0以上100以下の数値を入力してくさい。");
    const QString foods = QStringLiteral("1 101 米みそ %1 / 2 102 牛乳 ∅");
    for (const char *way : {"Enter", "Tab", "Shift+Tab", "Up", "click", "click column", "成分印刷", "閉じる", "×"})
        QTest::addRow("食品の登録 水分, %s", way) << "食品の登録" << "水分" << "101" << way << range << "45.5" << "Down"
                                               << foods.arg(45.5);
    // A food added with 追加 holds the cursor in its row until it has its
    // 食品番号; 削除 is the other way out.
    const QString noCode = QStringLiteral("食品番号は省略できません。食品番号を設定するか、削除してください。");
    const QString noCodeLeaving = QStringLiteral("食品番号は省略できません。食品番号を設定してください。");
    const QString added = QStringLiteral("1 101 米みそ ∅ / 2 102 牛乳 ∅ / 3 301 新しい食品 0");
    for (const char *way : {"Shift+Tab", "Down", "click"})
        QTest::addRow("食品の登録 new food without its code, %s", way)
            << "食品の登録" << FoodListScreen::kNewFood << "" << way << noCode << "301" << "Enter" << added;
    for (const char *way : {"成分印刷", "閉じる", "×"})
        QTest::addRow("食品の登録 new food without its code, %s", way)
            << "食品の登録" << FoodListScreen::kNewFood << "" << way << noCodeLeaving << "301" << "Enter" << added;

    const QString costFailed = QStringLiteral("給食費の保存中にエラーが発生しました。\r9999 injected failure");
    for (const char *way : {"Enter", "Tab", "click", "印　　刷", "×"})
        QTest::addRow("月次印刷 給食費 not written, %s", way) << "月次印刷" << "給食費" << "250" << way << costFailed
                                                           << "260" << "Enter" << "1 1 202412 260";

    const QString negative = QStringLiteral("人数にマイナスの数は入力できません．0以上の数を入力してください．");
    for (const char *way : {"Enter", "Tab", "Shift+Tab", "click", "click column", "人数印刷", "閉じる", "×"})
        QTest::addRow("荷重平均栄養所要量の算出 人数, %s", way) << "荷重平均栄養所要量の算出" << "男1" << "\b-5" << way
                                                             << negative << "5" << "Enter" << "1 1 5 ∅";
    // A text that is no number is refused with a beep only.
    for (const char *way : {"Shift+Tab", "click column"})
        QTest::addRow("荷重平均栄養所要量の算出 人数 not a number, %s", way)
            << "荷重平均栄養所要量の算出" << "男1" << "\ba" << way << "" << "5" << "Enter" << "1 1 5 ∅";
    // A requirement that is no number is refused with a beep only.
    for (const char *way : {"Enter", "Tab", "Shift+Tab", "click", "閉 じ る", "×"})
        QTest::addRow("標準食料構成栄養量の設定 所要量 not a number, %s", way)
            << "標準食料構成栄養量の設定" << "男1" << "\b\b\b\b\b\b1.2.3" << way << "" << "1500" << "Enter" << "1 0 1500";
}

void TestRefusedCells::correctionGoesWhereTheValueWasRefused()
{
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(QString, bad);
    QFETCH(QString, way);
    QFETCH(QString, box);
    QFETCH(QString, correction);
    QFETCH(QString, end);
    QFETCH(QString, stored);
    TestDatabase t;
    QVERIFY(t.isValid());
    // The main window's ×: the screen in the main window, as the program
    // shows it.
    const bool mainWindow = way == QStringLiteral("×");
    std::unique_ptr<MDIFormTop> top;
    if (mainWindow) {
        top = std::make_unique<MDIFormTop>();
        top->resize(1366, 768);
        top->show();
    }
    std::unique_ptr<Screen> s = screenFor(screen);
    QVERIFY(s);
    ShownBoxes boxes;
    if (!mainWindow)
        s->window()->show();
    else if (!qobject_cast<QMdiSubWindow *>(s->window()->parentWidget()))
        showChildScreen(s->window());
    if (auto *sub = qobject_cast<QMdiSubWindow *>(s->window()->parentWidget())) {
        // The screen is the test's: a close that goes through hides it.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        s->window()->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // The window has the keys. (Qt's wait counts 献立リスト, a window that
    // stays in front of the editor's, active as soon as the editor's is.)
    QTRY_VERIFY(s->window()->window()->isActiveWindow());

    s->enter(field);
    typeIntoFocus(bad);
    if (QTest::currentTestFailed())
        return;
    endEditAndAnswer(*s, field, way, top.get(), boxes, box);
    if (QTest::currentTestFailed())
        return;
    if (mainWindow) {
        QVERIFY(top->isVisible());
        QVERIFY(!programEnding());
    }

    typeIntoFocus(correction);
    keyIntoFocus(wayKeys().value(end));
    if (QTest::currentTestFailed())
        return;
    // A cell editor stores its text once the Enter has been handled.
    QTRY_COMPARE(s->stored(), stored);
    QCOMPARE(boxes.shown().size(), box.isEmpty() ? 0 : 1);
}

// 荷重平均栄養所要量の算出 for a diet kind without a row yet (its 動物蛋白比
// empty): a count refused as the focus goes to that box, corrected, and more
// counts typed; after 閉じる the file holds every count the boxes show.
void TestRefusedCells::everyHeadCountShownIsStored_data()
{
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("box"); // "" a beep only
    const QString negative = QStringLiteral("人数にマイナスの数は入力できません．0以上の数を入力してください．");
    QTest::newRow("-5, Shift+Tab") << "\b-5" << "Shift+Tab" << negative;
    QTest::newRow("-5, click on 動物蛋白比") << "\b-5" << "click column" << negative;
    QTest::newRow("not a number, Shift+Tab") << "\ba" << "Shift+Tab" << "";
}

void TestRefusedCells::everyHeadCountShownIsStored()
{
    QFETCH(QString, bad);
    QFETCH(QString, way);
    QFETCH(QString, box);
    TestDatabase t;
    QVERIFY(t.isValid());
    HeadCountScreen s;
    ShownBoxes boxes;
    s.window()->show();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    s.enter(QStringLiteral("男1"));
    typeIntoFocus(bad);
    endEditAndAnswer(s, QStringLiteral("男1"), way, nullptr, boxes, box);
    if (QTest::currentTestFailed())
        return;
    // The correction, and two more counts: Enter goes on to the next box.
    for (const QString count : {QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("8")}) {
        typeIntoFocus(count);
        keyIntoFocus(Qt::Key_Return);
    }
    QCOMPARE(s.shownCounts().mid(0, 4), (QStringList{"5", "7", "8", "0"}));
    auto *close = s.window()->findChild<QPushButton *>(QStringLiteral("CommandEnd"));
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!s.window()->isVisible());
    QCOMPARE(s.storedCounts(), s.shownCounts());
    QCOMPARE(boxes.shown().size(), box.isEmpty() ? 0 : 1);
}

// Keys typed faster than the program answers them (a busy moment, a fast
// typist on the number pad) arrive together: each must land where it would
// have landed had the program answered every key at once. An entry, the key
// that ends it and the next entry, in every grid whose edit ends in a later
// pass of the event loop. Where Enter keeps the cell, → goes on to the next
// one as a user goes on, and the file holds each entry in its own cell; in a
// column of counts alone (献立一覧表, 月次印刷) the second entry replaces the
// first.
void TestRefusedCells::keysTypedAheadLandInOrder_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field"); // the cell clicked first (a master grid's column)
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("stored");

    QTest::newRow("献立を立てる 数量, Enter") << "献立を立てる" << "数量" << "45\n33\n"
                                             << "11 1 1 101 45 / 11 2 1 102 33";
    QTest::newRow("献立を立てる 項, Tab") << "献立を立てる" << "項" << "45\t33\t" << "11 1 45 101 5 / 11 2 33 102 200";
    QTest::newRow("献立カードの登録 項, Enter") << "献立カードの登録" << "項" << "45\n33\n"
                                               << "7 1 45 101 5 / 7 2 33 102 200";
    QTest::newRow("献立カードの登録 数量, Tab") << "献立カードの登録" << "数量" << "45\t33\t"
                                               << "7 1 1 101 45 / 7 2 1 102 33";
    QTest::newRow("献立リスト 献立名, 食数") << "献立リスト" << "献立名" << "45\n→33\n" << "11 45 33 1 / 12 牛乳 40 2";
    QTest::newRow("献立一覧表 食数") << "献立一覧表" << "食数" << "45\n33\n" << "11 卵焼き 33 1 / 12 牛乳 40 2";
    QTest::newRow("月次印刷 給食費") << "月次印刷" << "給食費" << "45\n33\n" << "1 1 202412 33";
    // The shared grid writes a row as it is left (↓ to the new-row line).
    QTest::newRow("食種 名, 食数") << "食種" << "2" << "45\n→33\n↓" << "1 1 45 33";
    QTest::newRow("食事名 ID, 名") << "食事名" << "0" << "45\n→33\n↓" << "45 33";
    QTest::newRow("食品分類 順番, 名") << "食品分類" << "1" << "45\n→33\n↓" << "1 45 33";
    QTest::newRow("食品群 名, 順") << "食品群" << "2" << "45\n→33\n↓" << "1 10 45 33 1 2 1";
    QTest::newRow("商店 ID, 名") << "商店" << "0" << "45\n→33\n↓" << "45 33";
    QTest::newRow("単位 名, 係数") << "単位" << "1" << "45\n→33\n↓" << "1 45 33";
}

void TestRefusedCells::keysTypedAheadLandInOrder()
{
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    TestDatabase t;
    QVERIFY(t.isValid());
    const AheadGrid g = aheadGrid(screen, field);
    QVERIFY2(g.window && g.cell.isValid(), qPrintable(screen));
    g.window->show();
    QVERIFY(QTest::qWaitForWindowActive(g.window));
    clickCell(g.grid, g.cell);
    // The grid has the focus, or the cell's editor opened by the click.
    QTRY_VERIFY(g.grid->hasFocus() || g.grid->isAncestorOf(QApplication::focusWidget()));

    typeAhead(keys);
    QTRY_COMPARE(dump(g.select), stored);
}

ZENBAKO_TEST_MAIN(TestRefusedCells)
#include "tst_refusedcells.moc"
