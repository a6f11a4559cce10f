// A value refused, as a user meets it: typed into a cell or a box (or a
// choice left unmade), the edit ended one way or another (a key, a click on
// another row or column, a command of the screen clicked or reached with Tab
// and pressed with Enter, the screen's ×, Alt+F4 or the main window's ×), the
// box shown as the program shows it and answered, or only a beep; then the
// correction typed into whatever has the focus (a choice: Space on it) and
// ended (a key, or the command again). After the box the refused cell or box
// (the first of the choices) has the focus, the refused text all selected,
// never a command's button; the refusal shows its box once; the file then
// holds the correction and nothing else has changed.
//
// Every row also runs with its keys and clicks handed over together, as the
// window system hands them over when they come faster than the program
// answers: the bad value, the ending gesture, the correction and its end in
// one burst ("burst"), and the same with the correction's first key pressed
// before the ending key is released ("rollover"). Either the keys typed ahead
// land where they would have at a typing pace (a refusal with a beep only:
// the correction lands in the refused box), or every one of them is dropped
// with the box up (a refusal with a box: after it the file holds what it
// held before and the refused text is there, all selected, for the
// correction typed at a pace). Never a value the user did not type, and never
// a box answered before it could be read ("enter on box": an Enter that
// reaches the box the moment it has the focus does not close it).
//
// And: keys typed faster than the grids answer land where they would have at
// a user's pace; a question is not answered by a key typed before it showed;
// every head count shown is stored; a box entered by a click, or reached by
// a screen's Enter, takes the keys typed next in place of its text; every
// way of closing a screen with a grid stores the entry still in a cell's
// editor.
//
// Runs on the offscreen platform and again on an X display under a window
// manager (tests/desktop/CMakeLists.txt), where the box's focus comes and
// goes through the window manager. REFUSAL_MODES (pace,burst,rollover,enter
// on box, comma-separated) limits the modes a run takes.
//
// Its input-method mode ("input method", tst_refusals_fcitx5) types real keys
// through the X server with fcitx5 and Anthy running: kana and digits typed
// ahead across a refusal are dropped with the box up, and never reach the
// refused cell before its box is answered; kana typed ahead across fields
// land where they land at a pace. tst_refusals_ibus runs it under ibus,
// where a late engine shows what the program cannot order.

#include "support/KondateControls.h"
#include "support/ShownBoxes.h"
#include "support/TestSupport.h"
#include "support/TypingScreens.h"

#include "app/FormMenu.h"
#include "app/FormMent1.h"
#include "app/MDIFormTop.h"
#include "app/MainModule.h"
#include "app/Maintenance.h"
#include "app/ProgramEnd.h"
#include "base/Globals.h"
#include "exchange/FormKondateInput.h"
#include "exchange/FormKondateOut.h"
#include "exchange/FormSyokuhinWrite.h"
#include "exchange/KondateExport.h"
#include "masters/FoodGridColumns.h"
#include "masters/FoodGridView.h"
#include "masters/FormBumon.h"
#include "masters/FormSyokuhin.h"
#include "masters/FormSyokuhinGun.h"
#include "menu/FormKondate.h"
#include "menu/FormKondateCopy.h"
#include "printing/FormHachuPrint.h"
#include "printing/FormKondatePrint.h"
#include "printing/FormSyokuhinPrint.h"
#include "schedule/FormKondateAction.h"
#include "schedule/FormKondateItiran.h"
#include "schedule/FormSyokuBetuCopy.h"
#include "schedule/MealMoves.h"
#include "standards/CompositionGrid.h"
#include "standards/FormHyojunSyokuryo.h"
#include "standards/FormKajuHeikin.h"
#include "standards/FormSyokuryoKosei.h"
#include "standards/StandardsScreens.h"
#include "ui/CellEditing.h"
#include "ui/FileDialogs.h"
#include "ui/MasterGrid.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlRecord>
#include <QStyleOptionTitleBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#ifdef ZENBAKO_REAL_INPUT
#include "RealInput.h"
#include "ime/ImeBus.h"
#include "ime/ImePace.h"
#include "ui/ImeSwitch.h"
#include "ui/InputGate.h"
#include "windowsystem/WindowSystem.h"

#include <QAbstractNativeEventFilter>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QLoggingCategory>

#include <sys/types.h>
#endif

namespace {

using typingscreens::dump;
using typingscreens::keyIntoFocus;
using typingscreens::typeIntoFocus;

// ---------------------------------------------------------------------------
// Gestures

// A place a click goes to: a widget and a point in it.
struct Spot {
    QPointer<QWidget> widget;
    QPoint at;
};

Spot cellSpot(QAbstractItemView *grid, const QModelIndex &cell)
{
    grid->scrollTo(cell);
    return {grid->viewport(), grid->visualRect(cell).center()};
}

// Into a text box (an editable list's too) after its last character, where
// a user adds to it.
Spot boxSpot(QWidget *box)
{
    auto *combo = qobject_cast<QComboBox *>(box);
    QWidget *target = combo && combo->lineEdit() ? combo->lineEdit() : box;
    return {target, QPoint(target->width() - 4, target->height() / 2)};
}

// Where the row's clicks left the pointer (global).
QPoint pointerAt;

void click(const Spot &spot)
{
    QVERIFY2(spot.widget, "nowhere to click");
    pointerAt = spot.widget->mapToGlobal(spot.at);
    QTest::mouseClick(spot.widget, Qt::LeftButton, {}, spot.at);
}

// The box has the focus (a list's editor counts as its list).
bool focused(const QWidget *box)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == box || box->isAncestorOf(focus));
}

QLineEdit *textOf(QWidget *w)
{
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(w);
}

// Its whole text is selected (a list without an editor has nothing to select).
bool allSelected(QWidget *box)
{
    QLineEdit *line = textOf(box);
    return !line || line->text().isEmpty() || line->selectedText() == line->text();
}

// The style draws its focus frame: it has the focus, and its window shows
// the keyboard's focus (as after Tab), not only a click's.
bool showsFocusFrame(const QWidget *w)
{
    if (!w)
        return false;
    QStyleOption option;
    option.initFrom(w);
    return option.state.testFlag(QStyle::State_HasFocus) && option.state.testFlag(QStyle::State_KeyboardFocusChange);
}

// The highlight is on the current cell (its row, in a grid that highlights
// rows) and nowhere else.
bool highlightOnCurrent(const QAbstractItemView *grid)
{
    const QModelIndex current = grid->currentIndex();
    const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
    for (const QModelIndex &cell : selected)
        if (cell.row() != current.row() || cell.parent() != current.parent())
            return false;
    return grid->selectionBehavior() == QAbstractItemView::SelectRows
               ? grid->selectionModel()->isRowSelected(current.row(), current.parent())
               : selected.contains(current);
}

QPushButton *buttonOf(QWidget *window, const QString &text)
{
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

QString describeFocus()
{
    QWidget *focus = QApplication::focusWidget();
    return QStringLiteral("the focus is on %1 (active: %2)")
        .arg(focus ? focus->objectName() + QLatin1Char(' ') + focus->metaObject()->className() : QStringLiteral("nothing"),
             QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QStringLiteral("none"));
}

// A key of a typed text: "\b" Backspace, "\n" Enter, "\t" Tab, "↓" "↑" "→"
// the arrows, "⇱" Home, "⤒" Ctrl+Home, "⤓" Ctrl+End, "\x01" Ctrl+A.
struct TypedKey {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString text;
};

TypedKey typedKey(QChar c)
{
    if (c == QLatin1Char('\b'))
        return {Qt::Key_Backspace, {}, QString(QChar(8))};
    if (c == QLatin1Char('\n'))
        return {Qt::Key_Return, {}, QStringLiteral("\r")};
    if (c == QLatin1Char('\t'))
        return {Qt::Key_Tab, {}, QStringLiteral("\t")};
    if (c == QChar(u'↓'))
        return {Qt::Key_Down, {}, {}};
    if (c == QChar(u'↑'))
        return {Qt::Key_Up, {}, {}};
    if (c == QChar(u'→'))
        return {Qt::Key_Right, {}, {}};
    if (c == QChar(u'⇱'))
        return {Qt::Key_Home, {}, {}};
    if (c == QChar(u'⤒'))
        return {Qt::Key_Home, Qt::ControlModifier, {}};
    if (c == QChar(u'⤓'))
        return {Qt::Key_End, Qt::ControlModifier, {}};
    if (c == QChar(1))
        return {Qt::Key_A, Qt::ControlModifier, QString(QChar(1))};
    return {Qt::Key(c.toUpper().unicode()), {}, QString(c)};
}

// The keys of the ways and ends, by name.
const QMap<QString, QKeyCombination> &namedKeys()
{
    static const QMap<QString, QKeyCombination> keys{
        {QStringLiteral("Enter"), QKeyCombination(Qt::Key_Return)},
        {QStringLiteral("Tab"), QKeyCombination(Qt::Key_Tab)},
        {QStringLiteral("Shift+Tab"), QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab)},
        {QStringLiteral("Up"), QKeyCombination(Qt::Key_Up)},
        {QStringLiteral("Down"), QKeyCombination(Qt::Key_Down)},
        {QStringLiteral("PageUp"), QKeyCombination(Qt::Key_PageUp)},
        {QStringLiteral("PageDown"), QKeyCombination(Qt::Key_PageDown)},
        {QStringLiteral("Ctrl+Home"), QKeyCombination(Qt::ControlModifier, Qt::Key_Home)},
        {QStringLiteral("Ctrl+End"), QKeyCombination(Qt::ControlModifier, Qt::Key_End)},
    };
    return keys;
}

QString keyText(QKeyCombination k)
{
    if (k.key() == Qt::Key_Return)
        return QStringLiteral("\r");
    if (k.key() == Qt::Key_Tab || k.key() == Qt::Key_Backtab)
        return QStringLiteral("\t");
    return {};
}

// ---------------------------------------------------------------------------
// Input handed over as the window system hands it over when it comes faster
// than the program answers: one event after the other, each delivered as it
// is handed over, with nothing of the program's own (a queued call, a
// paint) run between them. A box that one of them opens runs an event loop
// of its own, and the rest reach the program from there, once the box has
// the focus, as the rest of the window system's queue does (stamped as Qt
// stamps them, as they are handed over: in the box's first moment, when no
// one can have read it).
class Burst {
public:
    void key(QKeyCombination k, QEvent::Type type, const QString &text)
    {
        m_steps << [k, type, text] {
            qt_handleKeyEvent(nullptr, type, k.key(), k.keyboardModifiers(), text);
        };
    }
    void press(const TypedKey &k) { key(QKeyCombination(k.mods, k.key), QEvent::KeyPress, k.text); }
    void release(const TypedKey &k) { key(QKeyCombination(k.mods, k.key), QEvent::KeyRelease, k.text); }
    void type(const QString &text)
    {
        for (const QChar c : text) {
            press(typedKey(c));
            release(typedKey(c));
        }
    }
    // A button pressed or let go on a spot, or the pointer moved there,
    // through the spot's window.
    void mouse(const Spot &spot, QEvent::Type type)
    {
        QVERIFY2(spot.widget, "nowhere to click");
        QWidget *top = spot.widget->window();
        const QPoint local = spot.widget->mapTo(top, spot.at);
        const QPoint global = spot.widget->mapToGlobal(spot.at);
        pointerAt = global;
        QWindow *window = top->windowHandle();
        m_steps << [window = QPointer<QWindow>(window), local, global, type] {
            if (!window)
                return;
            const bool move = type == QEvent::MouseMove;
            const bool press = type == QEvent::MouseButtonPress;
            if (!move)
                QTestPrivate::qtestMouseButtons.setFlag(Qt::LeftButton, press);
            QTest::lastMouseTimestamp += press || move ? 1 : QTest::mouseDoubleClickInterval;
            qt_handleMouseEvent(window, local, global, QTestPrivate::qtestMouseButtons,
                                move ? Qt::NoButton : Qt::LeftButton, type, Qt::NoModifier, QTest::lastMouseTimestamp);
        };
    }
    // The window system's close of a window (its title bar's ×).
    void close(QWidget *top)
    {
        m_steps << [window = QPointer<QWindow>(top->windowHandle())] {
            if (!window)
                return;
            QCloseEvent close;
            QCoreApplication::sendEvent(window, &close);
        };
    }
    // Text the input method commits, sent as fcitx5's front end sends it:
    // straight to a widget (the focus, or the one it composed in as the
    // focus left it), not as an event of the window system.
    void commit(const QString &text, QPointer<QWidget> to = {})
    {
        m_steps << [text, to] {
            QObject *receiver = to ? to.data() : QGuiApplication::focusObject();
            if (!receiver)
                return;
            QInputMethodEvent e;
            e.setCommitString(text);
            QCoreApplication::sendEvent(receiver, &e);
        };
    }
    // The program answers what came so far (a pass of its event loop), as
    // when the rest comes a moment later.
    void answer()
    {
        m_steps << [] { QCoreApplication::processEvents(); };
    }
    // Reads what the keys so far have made (nothing is delivered).
    void probe(std::function<void()> read) { m_steps << std::move(read); }
    void append(const Burst &more) { m_steps << more.m_steps; }

    void send() { deliverFrom(0); }

private:
    void deliverFrom(int first)
    {
        for (int i = first; i < m_steps.size(); ++i) {
            // A timer fires only in an event loop: inside this step's
            // delivery, that is a box's.
            bool handedOn = false;
            QElapsedTimer since;
            since.start();
            QTimer boxUp;
            boxUp.setInterval(1);
            QObject::connect(&boxUp, &QTimer::timeout, [&, i] {
                QWidget *modal = QApplication::activeModalWidget();
                QWidget *focus = QApplication::focusWidget();
                if (!(modal && focus && focus->window() == modal) && since.elapsed() < 3000)
                    return;
                boxUp.stop();
                handedOn = true;
                deliverFrom(i + 1);
            });
            boxUp.start();
            m_steps[i]();
            boxUp.stop();
            if (handedOn)
                return;
        }
    }

    QList<std::function<void()>> m_steps;
};

// ---------------------------------------------------------------------------
// The screens

const QString kDishes = QStringLiteral("SELECT 献立ID, 献立名, 食数, 順番 FROM 給食内訳 ORDER BY 献立ID");
const QString kLines = QStringLiteral("SELECT 献立ID, 行, 食品ID, 数量 FROM 献立内訳 ORDER BY 献立ID, 行");
const QString kCards = QStringLiteral("SELECT 献立ID, 献立名 FROM 献立カード ORDER BY 献立ID");
const QString kCardLines = QStringLiteral("SELECT 献立ID, 行, 食品ID, 数量 FROM 献立明細 ORDER BY 献立ID, 行");
const QString kMeals = QStringLiteral("SELECT 月日, 部門ID, 種ID, 食ID, 総数, 区 FROM 給食 ORDER BY 月日, 部門ID, 食ID");

// A screen of the table on its fixture: its window, the refused field (a
// cell of a grid or a box), where a click elsewhere goes, its commands and
// what the file holds of what it edits.
class Screen {
public:
    virtual ~Screen() = default;
    virtual QWidget *window() const = 0;
    // The field's grid and cell, or its box.
    virtual QAbstractItemView *grid(const QString &) const { return nullptr; }
    virtual QModelIndex cell(const QString &) const { return {}; }
    virtual QWidget *box(const QString &) const { return nullptr; }
    // Into the field, as a user goes there before typing.
    virtual void enter(const QString &field)
    {
        if (QAbstractItemView *g = grid(field)) {
            click(cellSpot(g, cell(field)));
            QTRY_VERIFY(g->hasFocus() || g->isAncestorOf(QApplication::focusWidget()));
            return;
        }
        QWidget *b = box(field);
        QVERIFY(b);
        click(boxSpot(b));
        QTRY_VERIFY(focused(b));
    }
    // A click on another row, or on another column of the field's row (or
    // another kind of box).
    virtual Spot elsewhere(const QString &) const { return {}; }
    virtual Spot otherColumn(const QString &field) const { return elsewhere(field); }
    // A command that is not a button (a list's entry, a click on a grid).
    virtual Spot command(const QString &name) const
    {
        QPushButton *b = buttonOf(window(), name);
        return b ? Spot{b, b->rect().center()} : Spot{};
    }
    virtual QString stored() const = 0;
    // What the file holds where that is not all of stored() (a screen that
    // shows its boxes' texts as what it keeps).
    virtual QString held() const { return stored(); }
    // The controls in the focus colour, where the screen colours them.
    virtual QStringList focusColoured() const { return {}; }
    // A refused text as the field shows it again: as typed.
    virtual bool showsRefused(const QString &, const QString &shown, const QString &typed) const
    {
        return shown == typed;
    }
    // Runs a row while the screen is up: a dialog the program shows modally
    // runs it from inside.
    virtual void within(const std::function<void()> &row) { row(); }
    // A row's text with the fixture's own paths put in ("{file}", "{folder}").
    virtual QString fill(QString text) const { return text; }
};

// 献立リスト over the menu editor, opened after 献立変更 chose 卵焼き: the
// refused cell is 牛乳's.
class DishListScreen : public Screen {
public:
    DishListScreen()
    {
        typingscreens::menuOfApril1();
        m_s = std::make_unique<typingscreens::DishListScreen>();
    }
    QWidget *window() const override { return m_s->list(); }
    QAbstractItemView *grid(const QString &) const override { return m_s->grid(); }
    QModelIndex cell(const QString &field) const override { return m_s->cell(1, field); }
    Spot elsewhere(const QString &) const override { return cellSpot(m_s->grid(), m_s->cell(0, QStringLiteral("献立名"))); }
    Spot otherColumn(const QString &) const override
    {
        return cellSpot(m_s->grid(), m_s->cell(1, QStringLiteral("献立名")));
    }
    QString stored() const override { return dump(kDishes); }

private:
    std::unique_ptr<typingscreens::DishListScreen> m_s;
};

// 献立を立てる on 卵焼き: the ingredient lines' 数量 (the first line's), the
// meal's 総数, the dish's 食数 and the day typed. 食品明細 is a click on the
// ingredient lines, which checks the dish first.
class MenuEditorScreen : public Screen {
public:
    MenuEditorScreen()
    {
        typingscreens::menuOfApril1();
        m_s = std::make_unique<typingscreens::MenuEditorScreen>();
    }
    QWidget *window() const override { return m_s->form(); }
    QAbstractItemView *grid(const QString &field) const override
    {
        return field == QStringLiteral("数量") ? m_s->grid() : nullptr;
    }
    QModelIndex cell(const QString &) const override { return m_s->grid()->model()->index(0, IngredientGrid::ColSuryo); }
    QWidget *box(const QString &field) const override
    {
        const KondateControls c(*m_s->form());
        if (field == QStringLiteral("日付"))
            return c.textdate();
        if (field == QStringLiteral("部門"))
            return c.comboBumon();
        if (field == QStringLiteral("食事"))
            return c.comboSyokuBetu();
        return m_s->box(field);
    }
    // From 総数 a click elsewhere goes into the ingredient lines.
    Spot elsewhere(const QString &field) const override
    {
        if (field == QStringLiteral("総数"))
            return cellSpot(m_s->grid(), cell(field));
        return cellSpot(m_s->grid(), m_s->grid()->model()->index(1, IngredientGrid::ColName));
    }
    Spot otherColumn(const QString &) const override
    {
        return cellSpot(m_s->grid(), m_s->grid()->model()->index(0, IngredientGrid::ColKou));
    }
    Spot command(const QString &name) const override
    {
        if (name == QStringLiteral("食品明細"))
            return cellSpot(m_s->grid(), m_s->grid()->model()->index(1, IngredientGrid::ColName));
        return Screen::command(name);
    }
    // The day shown, and what the file holds.
    QString stored() const override
    {
        return KondateControls(*m_s->form()).textdate()->currentText() + QStringLiteral(" | ") + held();
    }
    QString held() const override
    {
        return dump(kLines) + QStringLiteral(" | ") + dump(kDishes) + QStringLiteral(" | ")
             + dump(QStringLiteral("SELECT ID, 総数 FROM 給食"));
    }

private:
    std::unique_ptr<typingscreens::MenuEditorScreen> m_s;
};

// 献立カードの登録's editor (パン): the first line's 数量, or a box of the
// card.
class CardEditorScreen : public Screen {
public:
    CardEditorScreen()
    {
        typingscreens::menuOfApril1();
        m_s = std::make_unique<typingscreens::CardEditorScreen>();
    }
    QWidget *window() const override { return m_s->form(); }
    QAbstractItemView *grid(const QString &) const override { return m_s->grid(); }
    QModelIndex cell(const QString &) const override { return m_s->grid()->model()->index(0, IngredientGrid::ColSuryo); }
    QWidget *box(const QString &field) const override { return m_s->box(field); }
    Spot elsewhere(const QString &) const override
    {
        return cellSpot(m_s->grid(), m_s->grid()->model()->index(1, IngredientGrid::ColName));
    }
    Spot otherColumn(const QString &) const override
    {
        return cellSpot(m_s->grid(), m_s->grid()->model()->index(0, IngredientGrid::ColKou));
    }
    QString stored() const override { return dump(kCardLines) + QStringLiteral(" | ") + dump(kCards); }

private:
    std::unique_ptr<typingscreens::CardEditorScreen> m_s;
};

// 献立一覧表 with the meal open: 卵焼き's 食数 or the meal's 総数; the row
// below is 牛乳's.
class MenuIndexScreen : public Screen {
public:
    MenuIndexScreen()
    {
        typingscreens::menuOfApril1();
        m_s = std::make_unique<typingscreens::MenuIndexScreen>(QStringLiteral("2026-04-01"));
    }
    QWidget *window() const override { return m_s->form(); }
    QAbstractItemView *grid(const QString &) const override { return m_s->grid(); }
    QModelIndex cell(const QString &field) const override
    {
        if (field == QStringLiteral("総数"))
            return m_s->mealCount();
        return m_s->dishCell(11, field);
    }
    Spot elsewhere(const QString &) const override { return cellSpot(m_s->grid(), m_s->dishCell(12, QStringLiteral("献立名"))); }
    Spot otherColumn(const QString &field) const override { return cellSpot(m_s->grid(), cell(field).siblingAtColumn(1)); }
    QString stored() const override
    {
        return dump(kDishes) + QStringLiteral(" | ") + dump(QStringLiteral("SELECT ID, 総数 FROM 給食"));
    }

private:
    std::unique_ptr<typingscreens::MenuIndexScreen> m_s;
};

// 食品の登録 on the group 調味料: 米みそ's 水分 (its second row, 牛乳,
// below), or a food added with 追加 (record 3) left without its 食品番号.
class FoodListScreen : public Screen {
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
            QTRY_VERIFY(m_s->grid()->hasFocus());
            return;
        }
        Screen::enter(field);
    }
    QAbstractItemView *grid(const QString &) const override { return m_s->grid(); }
    QModelIndex cell(const QString &field) const override
    {
        if (field == kNewFood)
            return m_s->grid()->model()->index(m_s->row(3), foodgrid::kColCode);
        if (field == QStringLiteral("食品名"))
            return m_s->grid()->model()->index(m_s->row(1), foodgrid::kColName);
        return m_s->grid()->model()->index(m_s->row(1), 7);
    }
    Spot elsewhere(const QString &) const override
    {
        return cellSpot(m_s->grid(), m_s->grid()->model()->index(m_s->row(2), 3));
    }
    Spot otherColumn(const QString &field) const override { return cellSpot(m_s->grid(), cell(field).siblingAtColumn(3)); }
    QString stored() const override
    {
        return dump(QStringLiteral("SELECT 食品番号, 食品ID, 食品名, 水分 FROM 食品 ORDER BY 食品番号"));
    }
    // A nutrient as typed, or in the form its check writes it (one
    // decimal) into the editor a key left open.
    bool showsRefused(const QString &field, const QString &shown, const QString &typed) const override
    {
        bool number = false;
        const double value = typed.toDouble(&number);
        return shown == typed || (field != kNewFood && number && shown == QString::number(value, 'f', 1));
    }
    static inline const QString kNewFood = QStringLiteral("追加した食品の食品番号");

private:
    std::unique_ptr<typingscreens::FoodListScreen> m_s;
};

// 荷重平均栄養所要量の算出 for 本館 常食: the head count of 男 1 or the
// ratio 動物性蛋白比; a click elsewhere goes into 男 2's box, on another
// column into the ratio's (from the ratio, into 男 1's).
class HeadCountScreen : public Screen {
public:
    HeadCountScreen()
    {
        typingscreens::menuOfApril1();
        m_s = typingscreens::openStandards(QStringLiteral("人数"), false);
    }
    QWidget *window() const override { return m_s->form.get(); }
    QWidget *box(const QString &field) const override { return m_s->boxes.value(field); }
    Spot elsewhere(const QString &) const override { return boxSpot(m_s->boxes.value(QStringLiteral("男2"))); }
    Spot otherColumn(const QString &field) const override
    {
        return boxSpot(m_s->boxes.value(field == kRatio ? QStringLiteral("男1") : kRatio));
    }
    QString stored() const override
    {
        return dump(QStringLiteral("SELECT 部門ID, 食種ID, 男1, 男2 FROM 荷重平均栄養量 ORDER BY 部門ID, 食種ID"))
             + QStringLiteral(" | ") + dump(QStringLiteral("SELECT 動物性蛋白比 FROM 基準栄養量"));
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
    static inline const QString kRatio = QStringLiteral("動物性蛋白比");

private:
    static inline const QList<int> kAges{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                         14, 15, 16, 17, 18, 19, 20, 30, 40, 50, 60, 70, 80};
    std::unique_ptr<typingscreens::BoxesScreen> m_s;
};

// 標準食料構成栄養量の設定 for 本館, its first nutrient: the requirement of
// 男 1; a click elsewhere goes into 女 30's box.
class RequirementScreen : public Screen {
public:
    RequirementScreen()
    {
        typingscreens::menuOfApril1();
        m_s = typingscreens::openStandards(QStringLiteral("所要量"), false);
    }
    QWidget *window() const override { return m_s->form.get(); }
    QWidget *box(const QString &field) const override { return m_s->boxes.value(field); }
    Spot elsewhere(const QString &) const override { return boxSpot(m_s->boxes.value(QStringLiteral("女30"))); }
    QString stored() const override
    {
        return dump(QStringLiteral("SELECT 部門ID, 栄養ID, 男1 FROM 標準食料構成設定 ORDER BY 部門ID, 栄養ID"));
    }

private:
    std::unique_ptr<typingscreens::BoxesScreen> m_s;
};

// 月次印刷 on December 2024 (本館: 常食 and 軟食 closed): 常食's meal cost,
// whose first write fails (a full disk, say) unless told otherwise; the row
// below is 軟食's.
class MonthlyScreen : public Screen {
public:
    explicit MonthlyScreen(bool firstWriteFails = true)
    {
        m_s = std::make_unique<typingscreens::MonthlyScreen>();
        if (firstWriteFails)
            db::setFailureInjector([failed = false](const QString &sql) mutable {
                if (failed || !sql.contains(QStringLiteral("給食費")) || sql.startsWith(QStringLiteral("SELECT")))
                    return false;
                failed = true;
                return true;
            });
    }
    ~MonthlyScreen() override { db::setFailureInjector({}); }
    QWidget *window() const override { return m_s->form(); }
    QAbstractItemView *grid(const QString &) const override { return m_s->grid(); }
    QModelIndex cell(const QString &) const override { return m_s->grid()->model()->index(0, 2); }
    Spot elsewhere(const QString &) const override { return cellSpot(m_s->grid(), m_s->grid()->model()->index(1, 2)); }
    Spot otherColumn(const QString &) const override { return cellSpot(m_s->grid(), m_s->grid()->model()->index(0, 1)); }
    QString stored() const override
    {
        return dump(QStringLiteral("SELECT 部門ID, 食種ID, 年月, 給食費 FROM 給食費 ORDER BY 食種ID"));
    }

private:
    std::unique_ptr<typingscreens::MonthlyScreen> m_s;
};

// A registration screen of the shared grid, a second row added to its
// fixture: the field "ID" is that row's key, refused as a key already
// registered when a command (or the row left) writes the row.
class RegistrationScreen : public Screen {
public:
    explicit RegistrationScreen(const QString &grid)
    {
        const QMap<QString, QString> secondRows{
            {QStringLiteral("食事名"), QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (2, '昼食')")},
            {QStringLiteral("食種"),
             QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 2, '軟食', 30)")},
            {QStringLiteral("食品分類"),
             QStringLiteral("INSERT INTO 食品分類 (分類ID, 表示コード, 分類名) VALUES (2, 2, '野菜')")},
            {QStringLiteral("食品群"),
             QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 11, '麦', 4)")},
            {QStringLiteral("商店"), QStringLiteral("INSERT INTO 商店マスター (商店ID, 商店名) VALUES (2, '肉屋')")},
            {QStringLiteral("単位"), QStringLiteral("INSERT INTO 単位マスター (単位ID, 単位名, 係数) VALUES (2, '本', 30)")},
            {QStringLiteral("献立ページ"), QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (2, '汁物')")},
        };
        m_s = typingscreens::openMasterGrid(grid);
        if (!m_s)
            return;
        runFixture(secondRows.value(grid));
        m_s->grid->reload();
    }
    QWidget *window() const override { return m_s ? m_s->form.get() : nullptr; }
    QAbstractItemView *grid(const QString &) const override { return m_s->grid; }
    // The key, "名前" the column after it (the row's name), or another
    // number column of the grid by its name.
    QModelIndex cell(const QString &field) const override
    {
        static const QMap<QString, int> numbers{{QStringLiteral("食数"), 3},
                                                {QStringLiteral("表示コード"), 1},
                                                {QStringLiteral("順"), 3},
                                                {QStringLiteral("係数"), 2}};
        if (numbers.contains(field))
            return m_s->grid->model()->index(1, numbers.value(field));
        return m_s->grid->model()->index(1, m_s->keyColumn + (field == QStringLiteral("名前") ? 1 : 0));
    }
    Spot elsewhere(const QString &) const override
    {
        return cellSpot(m_s->grid, m_s->grid->model()->index(0, m_s->keyColumn));
    }
    QString stored() const override { return dump(m_s->select); }

private:
    std::unique_ptr<typingscreens::MasterGridScreen> m_s;
};

// The dialog that makes the menu editor's dish (卵焼き) a recipe card, the
// page 主食 chosen: 献立名 or 献立ﾖﾐ.
class CardRegistrationScreen : public Screen {
public:
    CardRegistrationScreen()
    {
        typingscreens::menuOfApril1();
        m_s = std::make_unique<typingscreens::CardRegistrationScreen>();
        m_s->pages()->setCurrentRow(0);
    }
    QWidget *window() const override { return m_s->dialog(); }
    QWidget *box(const QString &name) const override { return m_s->box(name); }
    QString stored() const override
    {
        return dump(QStringLiteral("SELECT 献立名, 献立よみ, Pg FROM 献立カード ORDER BY 献立ID"));
    }

private:
    std::unique_ptr<typingscreens::CardRegistrationScreen> m_s;
};

// 食別の複写 over the menu editor: 複写元 (typed, to 2 April), 複写先 (no
// day chosen) or 複写先 of the same meal (1 April).
class OneMealCopyScreen : public Screen {
public:
    explicit OneMealCopyScreen(const QString &box)
    {
        typingscreens::menuOfApril1();
        m_editor = std::make_unique<typingscreens::MenuEditorScreen>();
        m_editor->form()->show();
        m_dialog = FormSyokuBetuCopy::Open();
        QComboBox *day = m_dialog->comboDate(1);
        if (box == QStringLiteral("複写元"))
            day->setCurrentIndex(day->findText(QStringLiteral("４月２日")));
        else if (box == QStringLiteral("複写先 同じ食事"))
            day->setCurrentIndex(day->findText(QStringLiteral("４月１日")));
    }
    ~OneMealCopyScreen() override { delete m_dialog.data(); }
    QWidget *window() const override { return m_dialog.data(); }
    QWidget *box(const QString &name) const override
    {
        return name == QStringLiteral("複写元") ? m_dialog->comboDate(0) : m_dialog->comboDate(1);
    }
    QString stored() const override { return dump(kMeals); }

private:
    std::unique_ptr<typingscreens::MenuEditorScreen> m_editor;
    QPointer<FormSyokuBetuCopy> m_dialog;
};

// 食別の複写 of the menu index: 本館's 朝食 of 1 April onto 3 April, the
// dishes' 食数 changed at once: 総数, the dishes there erased; or
// 入れ替え, nothing chosen for the dishes already on 3 April (みそ汁).
class MealCopyScreen : public Screen {
public:
    explicit MealCopyScreen(const QString &field) : m_choice(field == QStringLiteral("入れ替え"))
    {
        typingscreens::menuOfApril1();
        if (m_choice) {
            runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                      "VALUES (2, '2026-04-03', 1, 1, 1, 60, '予定')"));
            runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 順番, 献立印刷) "
                                      "VALUES (21, 2, 'みそ汁', 'ﾐｿｼﾙ', 60, 1, 0)"));
        }
    }
    QWidget *window() const override { return m_dialog; }
    QWidget *box(const QString &) const override
    {
        return m_choice ? static_cast<QWidget *>(m_dialog->optionChange(0)) : m_dialog->txtSosu();
    }
    QString stored() const override
    {
        return dump(kMeals) + QStringLiteral(" | ")
             + dump(QStringLiteral("SELECT 給食ID, 献立名, 食数 FROM 給食内訳 ORDER BY 給食ID, 順番"));
    }
    void within(const std::function<void()> &row) override
    {
        auto side = [](int day) {
            mealmove::ActionSide s;
            s.BumonID = 1;
            s.SyokusyuID = 1;
            s.Days = {QDate(2026, 4, day)};
            s.SyokuID = {1};
            s.SyokujiMei = {QStringLiteral("朝食")};
            mealmove::GetSyokusu(s.BumonID, s.SyokusyuID, &s.Sousu);
            return s;
        };
        FormKondateAction::Names names;
        names.bumon = {QStringLiteral("本館"), QStringLiteral("本館")};
        names.syokusyu = {QStringLiteral("常食"), QStringLiteral("常食")};
        FormKondateAction::setShowHook([&](FormKondateAction &d) {
            m_dialog = &d;
            d.optionCopy(1)->setChecked(true);
            if (!m_choice)
                d.optionChange(0)->setChecked(true);
            d.show();
            if (QTest::qWaitForWindowActive(&d))
                row();
            else
                QFAIL("the dialog was never active");
            m_dialog = nullptr;
        });
        FormKondateAction::KondateAction(2, side(1), side(3), names);
        FormKondateAction::setShowHook({});
    }

private:
    const bool m_choice;
    FormKondateAction *m_dialog = nullptr;
};

// 部門の登録 with 本館, after 追加: 部門名.
class DepartmentScreen : public Screen {
public:
    DepartmentScreen()
    {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        m_form = std::make_unique<FormBumon>();
        m_form->onCmdAddClicked();
    }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &) const override { return m_form->field(1); }
    QString stored() const override { return dump(QStringLiteral("SELECT 部門ID, 部門名 FROM 部門マスター ORDER BY 部門ID")); }

private:
    std::unique_ptr<FormBumon> m_form;
};

// 食品群の登録, its page 食品群別商店一括変更 on パン (食パン and ロールパン,
// with shops of their own): 新商店設定's 商店１, no new shop chosen. What
// it stores: the foods' shops (食品ID:商店1/商店2).
class FoodGroupShopsScreen : public Screen {
public:
    FoodGroupShopsScreen()
    {
        runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 分類名, 表示コード) VALUES (1, '穀類', 1)"));
        runFixture(QStringLiteral("INSERT INTO 商店マスター (商店ID, 商店名, 商店よみ) VALUES "
                                  "(1, '八百屋', 'ﾔｵﾔ'), (2, '肉屋', 'ﾆｸﾔ')"));
        runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 11, 'パン', 1)"));
        runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品番号, 食品名, 群コード, 商店1ID, 商店2ID) VALUES "
                                  "(111, 3, '食パン', 11, 2, 2), (112, 4, 'ロールパン', 11, 2, NULL)"));
        m_form = std::make_unique<FormSyokuhinGun>();
        m_form->tabs()->setCurrentIndex(FormSyokuhinGun::TabBulk);
    }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &) const override { return m_form->comboNSyoten(1); }
    QString stored() const override { return dump(QStringLiteral("SELECT 食品ID, 商店1ID, 商店2ID FROM 食品 ORDER BY 食品ID")); }

private:
    std::unique_ptr<FormSyokuhinGun> m_form;
};

// メンテナンス, its code 7531: the code (パスワード), or 月 once the code
// was taken.
class MaintenanceScreen : public Screen {
public:
    explicit MaintenanceScreen(const QString &box)
    {
        maintenance::setAccessCode(QStringLiteral("7531"));
        runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
        runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '上旬')"));
        m_form = std::make_unique<FormMent1>();
        if (box == QStringLiteral("月")) {
            m_form->textPass()->setText(QStringLiteral("7531"));
            m_form->onTextPassEnter();
        }
    }
    ~MaintenanceScreen() override
    {
        QSettings settings;
        settings.remove(QStringLiteral("FormMent1"));
    }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &name) const override
    {
        return name == QStringLiteral("月") ? m_form->textTuki() : m_form->textPass();
    }
    QString stored() const override
    {
        return (m_form->isUnlocked() ? QStringLiteral("unlocked ") : QStringLiteral("locked "))
             + dump(QStringLiteral("SELECT 現在予定処理年, 現在予定処理月, 現在予定処理旬 FROM 現在予定処理月"));
    }

private:
    std::unique_ptr<FormMent1> m_form;
};

// 献立表の印刷 (planned, no meal in the period, no picture kept): 挿絵 or
// Width of the picture, 旬間形式 chosen (what it keeps is its boxes'
// texts); or 献立表の選択, no print chosen (what it keeps: the print chosen).
class MenuPrintScreen : public Screen {
public:
    explicit MenuPrintScreen(const QString &field) : m_choice(field == QStringLiteral("献立表の選択"))
    {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 50)"));
        runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
        runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '上旬')"));
        // The boxes as a new installation shows them, whatever a row before kept.
        QSettings().remove(FormKondatePrint::kSettingsSection);
        m_form = std::make_unique<FormKondatePrint>(1);
        if (!m_choice)
            m_form->optionSel(0)->setChecked(true);
    }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &name) const override
    {
        if (m_choice)
            return m_form->optionSel(0);
        return name == QStringLiteral("挿絵") ? m_form->txtImageFile() : m_form->txtWidth();
    }
    QString stored() const override
    {
        if (m_choice) {
            for (QRadioButton *print : {m_form->optionSel(0), m_form->optionSel(1), m_form->optionKensyoku(0),
                                        m_form->optionKensyoku(1)})
                if (print->isChecked())
                    return print->text();
            return QStringLiteral("none");
        }
        return m_form->txtImageFile()->text() + QLatin1Char('|') + m_form->txtWidth()->text();
    }
    QString held() const override { return m_choice ? stored() : QString(); }

private:
    const bool m_choice;
    std::unique_ptr<FormKondatePrint> m_form;
};

// 商店別発注印刷 (planned, 部門別印刷 and 商店１へ発注 as it opens), its
// builders standing in: 印刷の選択, no print chosen. What it stores: the
// builders run, with 部門別 and 商店 (each stops there: no sheet).
class OrderPrintScreen : public Screen {
public:
    OrderPrintScreen()
    {
        const auto builder = [this](const QString &name) {
            return [this, name](qint16, qint16 &bumonBetu, qint16 &syoten) {
                m_built << QStringLiteral("%1 %2 %3").arg(name).arg(bumonBetu).arg(syoten);
                return false;
            };
        };
        FormHachuPrint::setBuildersForTesting(
            {builder(QStringLiteral("MakePHattyu1")), builder(QStringLiteral("MakePHattyu2")), builder(QStringLiteral("MakeHattyu"))});
        m_form = std::make_unique<FormHachuPrint>(1);
    }
    ~OrderPrintScreen() override { FormHachuPrint::setBuildersForTesting({}); }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &) const override { return m_form->optionSel(0); }
    QString stored() const override { return m_built.join(QStringLiteral(" / ")); }

private:
    QStringList m_built;
    std::unique_ptr<FormHachuPrint> m_form;
};

// 献立の一覧印刷 with the pages 主菜 and 副菜 (no card on them): 献立ページ
// (no page, 全ﾍﾟｰｼﾞ not chosen), 印刷順番 or 印刷選択 (not chosen); the
// choices before the refused one made. What it stores: the choices the
// print took.
class CardListPrintScreen : public Screen {
public:
    explicit CardListPrintScreen(const QString &field)
    {
        runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主菜'), (2, '副菜')"));
        m_form = std::make_unique<FormSyokuhinPrint>();
        if (field != QStringLiteral("献立ページ"))
            m_form->optionZen()->click();
        if (field != QStringLiteral("印刷順番"))
            m_form->optionSort(0)->setChecked(true);
        if (field != QStringLiteral("印刷選択"))
            m_form->optionSel(0)->setChecked(true);
    }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &name) const override
    {
        if (name == QStringLiteral("印刷順番"))
            return m_form->optionSort(0);
        if (name == QStringLiteral("印刷選択"))
            return m_form->optionSel(0);
        return m_form->listSyokuhinPage();
    }
    QString stored() const override
    {
        QStringList chosen;
        for (QListWidgetItem *page : m_form->listSyokuhinPage()->selectedItems())
            chosen << page->text();
        for (QRadioButton *option : {m_form->optionZen(), m_form->optionSort(0), m_form->optionSort(1),
                                     m_form->optionSel(0), m_form->optionSel(1)})
            if (option->isChecked())
                chosen << option->text();
        return chosen.join(QLatin1Char(' '));
    }

private:
    std::unique_ptr<FormSyokuhinPrint> m_form;
};

// 献立のファイル入力 (planned) into 別館's 常食 (20), with a file of 本館's
// menu.
class MenuImportScreen : public Screen {
public:
    MenuImportScreen()
    {
        typingscreens::menuOfApril1();
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (2, '別館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (2, 1, '常食', 20)"));
        g_AppPath = m_folder.path() + u'/';
        m_file = m_folder.filePath(QStringLiteral("menu.KDT"));
        QString refusal;
        const auto bytes = kondateexport::encode(kondateexport::collect({1, 1, 0}), &refusal);
        QFile f(m_file);
        if (bytes && f.open(QIODevice::WriteOnly))
            f.write(*bytes);
        m_form = std::make_unique<FormKondateInput>(1);
        m_form->comboBumon()->setCurrentIndex(m_form->comboBumon()->findData(2));
        m_form->onComboBumonActivated(m_form->comboBumon()->currentIndex());
    }
    ~MenuImportScreen() override { useProgramFolder(); }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &) const override { return m_form->txtTargetFile(); }
    QString stored() const override { return dump(kMeals); }
    // The file the correction names.
    QString fill(QString text) const override { return text.replace(QStringLiteral("{file}"), m_file); }

private:
    QTemporaryDir m_folder;
    QString m_file;
    std::unique_ptr<FormKondateInput> m_form;
};

// 献立のファイル出力 into a folder of its own, 別館 chosen: its planned meal
// names a diet kind no longer registered, so there is no 食種 to choose
// (部門). 本館 has 常食.
class MenuExportScreen : public Screen {
public:
    MenuExportScreen()
    {
        typingscreens::menuOfApril1();
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (2, '別館')"));
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                  "VALUES (2, '2026-04-01', 2, 9, 1, 20, '予定')"));
        m_form = std::make_unique<FormKondateOut>();
        m_form->setFolder(m_folder.path());
        QComboBox *department = m_form->comboBumon();
        department->setCurrentIndex(department->findData(2));
        m_form->onComboBumonActivated(department->currentIndex());
    }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &) const override { return m_form->comboBumon(); }
    // The files written, today's date in their names as "yyyymmdd".
    QString stored() const override
    {
        return QDir(m_folder.path())
            .entryList(QDir::Files | QDir::Hidden)
            .join(QLatin1Char(' '))
            .replace(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")), QStringLiteral("yyyymmdd"));
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<FormKondateOut> m_form;
};

// 食品データのファイル出力, 追加食品データ出力 chosen (the foods registered
// on 1 March and 10 April), its folder dialog answered with a folder of its
// own: 日付.
class FoodExportScreen : public Screen {
public:
    FoodExportScreen()
    {
        runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号, 登録年月日) VALUES "
                                  "(1001, 'こめ', 1, '2026-03-01'), (1002, 'だいこん', 2, '2026-04-10')"));
        m_previousDialogs = setFileDialogHook([this](const FileDialogRequest &) { return m_folder.path(); });
        m_form = std::make_unique<FormSyokuhinWrite>();
        m_form->option2()->setChecked(true);
    }
    ~FoodExportScreen() override { setFileDialogHook(m_previousDialogs); }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &) const override { return m_form->txtDate(); }
    // The lines of the file written (its header and one line a food).
    QString stored() const override
    {
        QFile file(m_folder.filePath(QStringLiteral("FoodData.dat")));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("no file");
        return QStringLiteral("%1 lines").arg(file.readAll().count("\r\n"));
    }
    QString fill(QString text) const override { return text.replace(QStringLiteral("{folder}"), m_folder.path()); }

private:
    QTemporaryDir m_folder;
    FileDialogHook m_previousDialogs;
    std::unique_ptr<FormSyokuhinWrite> m_form;
};

// 食品群別食料構成の算出 on 本館 常食 (standard energy 1800, cereals 40 %),
// showing 穀類: the ratio box of 穀類 (its entry in the class list is the
// command) or of 油脂類, or 米's 使用量 in the usage grid.
class CompositionScreen : public Screen {
public:
    explicit CompositionScreen(const QString &field) : m_usage(field == kUsage)
    {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食')"));
        runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 分類名, 表示コード) VALUES (1, '穀類', 1), (5, '油脂類', 5)"));
        runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 10, '米', 1), (5, 50, '油', 2)"));
        runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 群コード, 熱量) VALUES (1, 1, '精白米', 10, 350)"));
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                  "VALUES (1, '2026-04-01', 1, 1, 1, 10, '予定')"));
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (給食ID, 献立ID, 順番, 献立名, 食数) VALUES (1, 1, 1, '料理', 1)"));
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (1, 1, 1, 1, '10')"));
        runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 熱量, 穀類エネルギー比) VALUES (1, 1, 1800, 40)"));
        m_form = std::make_unique<standards::FormSyokuryoKosei>();
    }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &name) const override { return m_form->ratioBox(name == QStringLiteral("穀類") ? 0 : 3); }
    QAbstractItemView *grid(const QString &) const override { return m_usage ? m_form->grid() : nullptr; }
    QModelIndex cell(const QString &) const override
    {
        return m_form->grid()->model()->index(0, standards::CompositionGrid::kUsageColumn);
    }
    QString stored() const override
    {
        if (m_usage)
            return held();
        return m_form->labelMokuhyo()->text() + QStringLiteral(" | ")
             + dump(QStringLiteral("SELECT 穀類エネルギー比, 脂肪エネルギー比 FROM 基準栄養量"));
    }
    QString held() const override
    {
        if (m_usage)
            return dump(QStringLiteral("SELECT 群コード, 使用量 FROM Q_食品群別食料構成 "
                                       "WHERE 部門ID = 1 AND 食種ID = 1 ORDER BY 群コード"));
        return dump(QStringLiteral("SELECT 穀類エネルギー比, 脂肪エネルギー比 FROM 基準栄養量"));
    }
    Spot command(const QString &name) const override
    {
        QListWidget *list = m_form->listBunrui();
        const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
        if (items.isEmpty())
            return Screen::command(name);
        list->scrollToItem(items.first());
        return {list->viewport(), list->visualItemRect(items.first()).center()};
    }

    static inline const QString kUsage = QStringLiteral("米 使用量");

private:
    const bool m_usage;
    std::unique_ptr<standards::FormSyokuryoKosei> m_form;
};

// 標準食料構成設定 on 本館 常食, its page of 標準 values shown: 標準熱量.
class StandardValuesScreen : public Screen {
public:
    StandardValuesScreen()
    {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食')"));
        m_form = new standards::FormHyojunSyokuryo;
        m_form->tabs()->setCurrentIndex(2);
    }
    ~StandardValuesScreen() override { delete m_form.data(); }
    QWidget *window() const override { return m_form.data(); }
    QWidget *box(const QString &) const override { return m_form->textHyojunEiyo(0); }
    QString stored() const override
    {
        return (m_form && m_form->isVisible() ? QStringLiteral("open ") : QStringLiteral("closed "))
             + dump(QStringLiteral("SELECT 部門ID, 食種ID, 標準熱量 FROM 基準栄養量"));
    }

private:
    QPointer<standards::FormHyojunSyokuryo> m_form;
};

// 標準食料構成設定 in the main window, as the program shows it, on 本館 常食
// with the food group 米, its page of group amounts shown: 米.
class StandardsInMainWindowScreen : public Screen {
public:
    StandardsInMainWindowScreen()
    {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食')"));
        runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 分類名, 表示コード) VALUES (1, '穀類', 1)"));
        runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 10, '米', 1)"));
        m_top = std::make_unique<MDIFormTop>();
        m_top->resize(1366, 768);
        m_top->show();
        if (openScreen(screens::FormHyojunSyokuryo))
            m_form = qobject_cast<standards::FormHyojunSyokuryo *>(loadedScreens(screens::FormHyojunSyokuryo).value(0));
        if (m_form)
            m_form->tabs()->setCurrentIndex(1);
    }
    QWidget *window() const override { return m_form.data(); }
    QWidget *box(const QString &) const override { return m_form->textGun(0); }
    QString stored() const override
    {
        return (m_form && m_form->isVisible() ? QStringLiteral("open ") : QStringLiteral("closed "))
             + dump(QStringLiteral("SELECT 部門ID, 食種ID, 群ID, 標準量 FROM 群別標準量 ORDER BY 群ID"));
    }

private:
    std::unique_ptr<MDIFormTop> m_top;
    QPointer<standards::FormHyojunSyokuryo> m_form;
};

// 食品の詳細登録 of 米みそ: its 使用係数.
class FoodDetailScreen : public Screen {
public:
    FoodDetailScreen()
    {
        typingscreens::menuOfApril1();
        m_form = std::make_unique<FormSyokuhin>(101);
    }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &) const override { return m_form->factorBox(0); }
    QString stored() const override { return QString(); }

private:
    std::unique_ptr<FormSyokuhin> m_form;
};

// 献立一覧 (食別操作's picker) with 2026, 4 and 1 typed as its start date:
// 年, 月 or 日. It writes nothing: what it holds is the first day its
// source list shows.
class MealPickerScreen : public Screen {
public:
    MealPickerScreen()
    {
        typingscreens::menuOfApril1();
        m_form = std::make_unique<FormKondateItiran>(1);
        m_form->textYear()->setText(QStringLiteral("2026"));
        m_form->textMonth()->setText(QStringLiteral("4"));
        m_form->textDay()->setText(QStringLiteral("1"));
    }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &field) const override
    {
        if (field == QStringLiteral("年"))
            return m_form->textYear();
        return field == QStringLiteral("月") ? m_form->textMonth() : m_form->textDay();
    }
    QString stored() const override
    {
        const QTableWidgetItem *first = m_form->gridDate(0)->item(0, 1);
        return first ? first->text() : QString();
    }

private:
    std::unique_ptr<FormKondateItiran> m_form;
};

const QStringList kRegistrationGrids{QStringLiteral("食別の登録"), QStringLiteral("食種・食数の登録"),
                                      QStringLiteral("食品分類の登録"), QStringLiteral("食品群の登録"),
                                      QStringLiteral("商店の登録"), QStringLiteral("単位の登録")};

std::unique_ptr<Screen> screenFor(const QString &name, const QString &field)
{
    static const QMap<QString, QString> grids{
        {QStringLiteral("食別の登録"), QStringLiteral("食事名")},       {QStringLiteral("食種・食数の登録"), QStringLiteral("食種")},
        {QStringLiteral("食品分類の登録"), QStringLiteral("食品分類")}, {QStringLiteral("食品群の登録"), QStringLiteral("食品群")},
        {QStringLiteral("商店の登録"), QStringLiteral("商店")},         {QStringLiteral("単位の登録"), QStringLiteral("単位")},
        {QStringLiteral("献立ﾍﾟｰｼﾞの登録"), QStringLiteral("献立ページ")}};
    if (name == QStringLiteral("食品の詳細登録"))
        return std::make_unique<FoodDetailScreen>();
    if (name == QStringLiteral("食品群の登録") && field == QStringLiteral("商店１"))
        return std::make_unique<FoodGroupShopsScreen>();
    if (grids.contains(name))
        return std::make_unique<RegistrationScreen>(grids.value(name));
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
    if (name == QStringLiteral("献立一覧"))
        return std::make_unique<MealPickerScreen>();
    if (name == QStringLiteral("献立カードへの登録"))
        return std::make_unique<CardRegistrationScreen>();
    if (name == QStringLiteral("食別の複写"))
        return std::make_unique<OneMealCopyScreen>(field);
    if (name == QStringLiteral("献立一覧の複写"))
        return std::make_unique<MealCopyScreen>(field);
    if (name == QStringLiteral("部門の登録"))
        return std::make_unique<DepartmentScreen>();
    if (name == QStringLiteral("メンテナンス"))
        return std::make_unique<MaintenanceScreen>(field);
    if (name == QStringLiteral("献立表の印刷"))
        return std::make_unique<MenuPrintScreen>(field);
    if (name == QStringLiteral("商店別発注印刷"))
        return std::make_unique<OrderPrintScreen>();
    if (name == QStringLiteral("献立の一覧印刷"))
        return std::make_unique<CardListPrintScreen>(field);
    if (name == QStringLiteral("献立のファイル入力"))
        return std::make_unique<MenuImportScreen>();
    if (name == QStringLiteral("献立のファイル出力"))
        return std::make_unique<MenuExportScreen>();
    if (name == QStringLiteral("食品のファイル出力"))
        return std::make_unique<FoodExportScreen>();
    if (name == QStringLiteral("食品群別食料構成の算出"))
        return std::make_unique<CompositionScreen>(field);
    if (name == QStringLiteral("標準食料構成設定"))
        return field == QStringLiteral("米") ? std::unique_ptr<Screen>(std::make_unique<StandardsInMainWindowScreen>())
                                             : std::make_unique<StandardValuesScreen>();
    return nullptr;
}

// ---------------------------------------------------------------------------
// The ways an edit ends

const QString kMainWindowClose = QStringLiteral("×");
const QString kScreenClose = QStringLiteral("screen ×");
const QString kScreenCloseClick = QStringLiteral("click screen ×");
const QString kTabEnter = QStringLiteral("Tab+Enter ");
const QString kAltF4 = QStringLiteral("Alt+F4");

// The ways a user closes a screen (the close table).
const QString kCloseButton = QStringLiteral("its close button");
const QString kCloseBox = QStringLiteral("its ×");
const QString kMainWindowCloseBox = QStringLiteral("the main window's ×");
const QString kSessionEnd = QStringLiteral("the session's end");

// The end of the session as a log-out or a shutdown ends it: SIGTERM,
// through the program's own handler (app/ProgramEnd.h). The handler is
// there for the row only: the test's own process ends on SIGTERM again
// after it.
class SessionEnd {
public:
    SessionEnd()
    {
        static const struct sigaction handler = [] {
            QString why;
            if (!endOnSignals(&why))
                qWarning("the end's handlers: %s", qPrintable(why));
            struct sigaction installed {};
            ::sigaction(SIGTERM, nullptr, &installed);
            ::signal(SIGHUP, SIG_DFL);
            return installed;
        }();
        ::sigaction(SIGTERM, &handler, nullptr);
    }
    ~SessionEnd() { ::signal(SIGTERM, SIG_DFL); }
    SessionEnd(const SessionEnd &) = delete;
    SessionEnd &operator=(const SessionEnd &) = delete;
    void end() { ::raise(SIGTERM); }
};

#ifdef ZENBAKO_REAL_INPUT
// Keys through the X server, one for the whole program (tests/desktop/README.md).
RealInput &realInput()
{
    static RealInput input;
    return input;
}

bool onXDisplay()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}
#endif

// Alt+F4: the window manager closes the active window. On an X display the
// real keys go through the X server to the window manager; offscreen the
// close is handed to the active window as the window system hands it.
void pressAltF4()
{
#ifdef ZENBAKO_REAL_INPUT
    if (onXDisplay()) {
        QVERIFY2(realInput().isOpen(), qPrintable(realInput().problem()));
        realInput().key(Qt::Key_F4, Qt::AltModifier);
        return;
    }
#endif
    QWidget *active = QApplication::activeWindow();
    QVERIFY2(active, "no window is active");
    Burst burst;
    burst.close(active);
    burst.send();
}

// The window the screen's × closes: its sub-window in the main window, or
// its own.
QWidget *closedBy(Screen &s)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(s.window()->parentWidget()))
        return sub;
    return s.window()->window();
}

// The close button where the style draws it in a sub-window's title bar.
Spot closeButtonOf(QMdiSubWindow *sub)
{
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = sub->windowFlags();
    bar.titleBarState = sub->windowState();
    return {sub, sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, sub).center()};
}

// A way as a gesture: what a user presses, and what is let go (a key's or a
// button's release; a close has none).
struct Gesture {
    Burst press;
    Burst release;
};

// One way (or end) at a user's pace. top: the main window, for its ×.
void useAtPace(Screen &s, const QString &way, const QString &field, MDIFormTop *top)
{
    if (namedKeys().contains(way)) {
        const QKeyCombination k = namedKeys().value(way);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus, "nothing has the focus");
        QTest::keyClick(focus, k.key(), k.keyboardModifiers());
    } else if (way == QStringLiteral("click")) {
        click(s.elsewhere(field));
    } else if (way == QStringLiteral("click column")) {
        click(s.otherColumn(field));
    } else if (way == kMainWindowClose) {
        // As the window system delivers the click on the title bar's ×.
        QVERIFY(top);
        QCoreApplication::postEvent(top->windowHandle(), new QCloseEvent);
    } else if (way == kScreenClose) {
        QWidget *closed = closedBy(s);
        if (qobject_cast<QMdiSubWindow *>(closed))
            QMetaObject::invokeMethod(closed, &QWidget::close, Qt::QueuedConnection);
        else
            QCoreApplication::postEvent(closed->windowHandle(), new QCloseEvent);
    } else if (way == kAltF4) {
        pressAltF4();
    } else if (way == kScreenCloseClick) {
        auto *sub = qobject_cast<QMdiSubWindow *>(closedBy(s));
        QVERIFY2(sub, "the screen has no title bar of its own");
        // The pointer goes there first, unless a click there left it there.
        const Spot close = closeButtonOf(sub);
        if (pointerAt != sub->mapToGlobal(close.at))
            QTest::mouseMove(sub, close.at);
        click(close);
    } else if (way.startsWith(kTabEnter)) {
        const QString name = way.mid(kTabEnter.size());
        QPushButton *button = buttonOf(s.window(), name);
        QVERIFY2(button, qPrintable(QStringLiteral("no button %1").arg(name)));
        for (int tabs = 0; tabs < 40 && !button->hasFocus(); ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(button->hasFocus(), qPrintable(QStringLiteral("Tab never reached %1").arg(name)));
        QTest::keyClick(button, Qt::Key_Return);
    } else {
        const Spot spot = s.command(way);
        QVERIFY2(spot.widget, qPrintable(QStringLiteral("no command %1").arg(way)));
        click(spot);
    }
}

// The same way, to be sent in a burst (tabs: how many Tabs take the focus
// to a command's button).
Gesture gestureOf(Screen &s, const QString &way, const QString &field, MDIFormTop *top, int tabs = -1)
{
    Gesture g;
    if (namedKeys().contains(way)) {
        const QKeyCombination k = namedKeys().value(way);
        g.press.key(k, QEvent::KeyPress, keyText(k));
        g.release.key(k, QEvent::KeyRelease, keyText(k));
    } else if (way == QStringLiteral("click") || way == QStringLiteral("click column")) {
        const Spot spot = way == QStringLiteral("click") ? s.elsewhere(field) : s.otherColumn(field);
        g.press.mouse(spot, QEvent::MouseButtonPress);
        g.release.mouse(spot, QEvent::MouseButtonRelease);
    } else if (way == kMainWindowClose) {
        if (top)
            g.press.close(top);
    } else if (way == kScreenClose) {
        QWidget *closed = closedBy(s);
        if (qobject_cast<QMdiSubWindow *>(closed))
            g.press.probe([closed = QPointer<QWidget>(closed)] {
                if (closed)
                    closed->close();
            });
        else
            g.press.close(closed);
    } else if (way == kAltF4) {
        if (QWidget *active = QApplication::activeWindow())
            g.press.close(active);
    } else if (way == kScreenCloseClick) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(closedBy(s))) {
            const Spot close = closeButtonOf(sub);
            if (pointerAt != sub->mapToGlobal(close.at))
                g.press.mouse(close, QEvent::MouseMove);
            g.press.mouse(close, QEvent::MouseButtonPress);
            g.release.mouse(close, QEvent::MouseButtonRelease);
        }
    } else if (way.startsWith(kTabEnter)) {
        if (tabs < 0) {
            QTest::qFail(qPrintable(QStringLiteral("Tab never reaches %1").arg(way)), __FILE__, __LINE__);
            return g;
        }
        for (int i = 0; i < tabs; ++i)
            g.press.type(QStringLiteral("\t"));
        const QKeyCombination enter(Qt::Key_Return);
        g.press.key(enter, QEvent::KeyPress, keyText(enter));
        g.release.key(enter, QEvent::KeyRelease, keyText(enter));
    } else {
        const Spot spot = s.command(way);
        g.press.mouse(spot, QEvent::MouseButtonPress);
        g.release.mouse(spot, QEvent::MouseButtonRelease);
    }
    return g;
}

// The text the field's focus shows: a cell's editor or a box (nothing when
// the grid itself has the focus).
std::optional<QString> focusText()
{
    if (QLineEdit *line = textOf(QApplication::focusWidget()))
        return line->text();
    if (auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        return line->text();
    return std::nullopt;
}

const QStringList kModes{QStringLiteral("pace"), QStringLiteral("burst"), QStringLiteral("rollover")};
const QString kEnterOnBox = QStringLiteral("enter on box");
const QString kInputMethod = QStringLiteral("input method");

// The modes this run takes (REFUSAL_MODES, or all).
bool runsMode(const QString &mode)
{
    const QString only = qEnvironmentVariable("REFUSAL_MODES");
    return only.isEmpty() || only.split(QLatin1Char(',')).contains(mode);
}

// A row of the table; modes: the ones it runs in.
struct Row {
    QString screen;
    QString field;
    QString bad;
    QString way;
    QString box; // "" a beep only
    QString correction;
    QString end; // ", " between gestures
    QString stored;
    QStringList boxes = {}; // every box shown, in order, where more than the refusal's
    QList<QMessageBox::StandardButton> answers = {}; // a click on the button; NoButton: Enter
    QStringList modes = kModes;
};

void addRow(const QString &name, const Row &r)
{
    for (const QString &mode : r.modes) {
        if (!runsMode(mode))
            continue;
        const QStringList boxes = !r.boxes.isEmpty() ? r.boxes : r.box.isEmpty() ? QStringList() : QStringList{r.box};
        QTest::newRow(qPrintable(name + QStringLiteral(", ") + mode))
            << r.screen << r.field << r.bad << r.way << r.box << r.correction << r.end << r.stored << boxes
            << r.answers << mode;
    }
}

} // namespace

Q_DECLARE_METATYPE(QList<QMessageBox::StandardButton>)

class TestRefusals : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        g_AgeSexList = MakeAgeSexList();
        registerStandardsScreens();
        // The screens the standards and the registration grids go back to.
        for (QLatin1StringView screen : {screens::FormKakusyu, screens::FormMenu})
            registerScreen(screen, [](const QVariantList &) {});
        // The main window's close ends no test.
        FormMenu::programEnd() = [] {};
    }
    // A window a command opened (a print preview) goes with its row.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
    }
    void correctionGoesWhereTheValueWasRefused_data();
    void correctionGoesWhereTheValueWasRefused();
    void everyCloseStoresTheOpenCell_data();
    void everyCloseStoresTheOpenCell();
    void noQuestionIsAnsweredByKeysTypedAhead_data();
    void noQuestionIsAnsweredByKeysTypedAhead();
    void aQuestionAsAnEntryIsCheckedIsAskedAtOnce_data();
    void aQuestionAsAnEntryIsCheckedIsAskedAtOnce();
    void everyHeadCountShownIsStored_data();
    void everyHeadCountShownIsStored();
    void keysTypedAheadLandInOrder_data();
    void keysTypedAheadLandInOrder();
    void aBoxClickedTakesTheKeysTypedNext_data();
    void aBoxClickedTakesTheKeysTypedNext();
    void textFromTheInputMethodIsDroppedWithTheKeys_data();
    void textFromTheInputMethodIsDroppedWithTheKeys();
    void numberCellsTakeNoInputMethod_data();
    void numberCellsTakeNoInputMethod();
    void textFromTheInputMethodGoesAsKeysGo_data();
    void textFromTheInputMethodGoesAsKeysGo();
    void numberCellsTakeKeysAsTypedWithTheInputMethodOn_data();
    void numberCellsTakeKeysAsTypedWithTheInputMethodOn();
    void aNewRowIsTypedFromItsFirstCell_data();
    void aNewRowIsTypedFromItsFirstCell();
    void aBurstThroughWindowsThatOpenAndCloseEndsAsAtAPace_data();
    void aBurstThroughWindowsThatOpenAndCloseEndsAsAtAPace();
    void keysKeptForAWindowAreHandedOverOnce_data();
    void keysKeptForAWindowAreHandedOverOnce();
#ifdef ZENBAKO_REAL_INPUT
    void aBoxTakesOnlyInputMadeAfterItShowed_data();
    void aBoxTakesOnlyInputMadeAfterItShowed();
    void keysTypedAsAWindowOpensOrClosesGoToIt_data();
    void keysTypedAsAWindowOpensOrClosesGoToIt();
    void aBoxRaisedByAKeyIsAnsweredOnce_data();
    void aBoxRaisedByAKeyIsAnsweredOnce();
    void keysKeptForAWindowReachItWithinSeconds();
    void aClickComesAfterTheKeysKeptBeforeIt_data();
    void aClickComesAfterTheKeysKeptBeforeIt();
    void kanaTypedOnAsACellOpensAreKept_data();
    void kanaTypedOnAsACellOpensAreKept();
    void lettersTypedAfterTheInputMethodWentComeAfterItsKana_data();
    void lettersTypedAfterTheInputMethodWentComeAfterItsKana();
    void aBoxWhoseShowingIsNotToldTakesItsClose_data();
    void aBoxWhoseShowingIsNotToldTakesItsClose();
    void kanaComposedAsAKeyEndsAnEditAreStoredBeforeItsRefusal_data();
    void kanaComposedAsAKeyEndsAnEditAreStoredBeforeItsRefusal();
    void aClickElsewhereCommitsTheKanaComposedInACell_data();
    void aClickElsewhereCommitsTheKanaComposedInACell();
    void aKeyThatMovesTheGridCommitsTheKanaComposedInACell_data();
    void aKeyThatMovesTheGridCommitsTheKanaComposedInACell();
    void aCloseCommitsTheKanaComposedInACell_data();
    void aCloseCommitsTheKanaComposedInACell();
    void theDataControlCommitsTheKanaComposedInACell_data();
    void theDataControlCommitsTheKanaComposedInACell();
#endif
    void aBoxReachedByEnterTakesTheKeysTypedNext_data();
    void aBoxReachedByEnterTakesTheKeysTypedNext();
};

void TestRefusals::correctionGoesWhereTheValueWasRefused_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("bad");        // typed into the field ("\b" Backspace, "\x01" Ctrl+A)
    QTest::addColumn<QString>("way");        // how the edit ends: a key, "click" on another row, "click column"
                                             // on another column, a command (clicked, or "Tab+Enter " and its
                                             // button), the "screen ×" (or a "click screen ×" on its
                                             // title bar), "Alt+F4" (the active window's close) or the
                                             // main window's "×"
    QTest::addColumn<QString>("box");        // the refusal's box ("" a beep only)
    QTest::addColumn<QString>("correction"); // then typed into the focus
    QTest::addColumn<QString>("end");        // and ended: ways, ", " between them
    QTest::addColumn<QString>("stored");     // what the file holds afterwards
    QTest::addColumn<QStringList>("boxes");  // every box shown, in order
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers"); // a click on the button, NoButton: Enter
    QTest::addColumn<QString>("mode");       // pace, burst, rollover, enter on box

    const QStringList gridKeys{QStringLiteral("Ctrl+Home"), QStringLiteral("Ctrl+End"), QStringLiteral("PageUp"),
                               QStringLiteral("PageDown")};
    const QStringList withEnterOnBox = kModes + QStringList{kEnterOnBox};

    // ---- 献立リスト
    const QString dishes = QStringLiteral("11 卵焼き 40 1 / 12 牛乳 %1 %2");
    const QString servings = QStringLiteral("食数を入力して下さい．");
    addRow("献立リスト 食数 emptied, Enter", {"献立リスト", "食数", "5\b", "Enter", servings, "30", "Enter",
                                               dishes.arg(30).arg(2), {}, {}, withEnterOnBox});
    // (牛乳's is the last row: Up goes on to another; PageDown and Ctrl+End
    // to its last column)
    for (const QString &way : QStringList{"Tab", "Up", "click", "click column", "献立変更", "screen ×", "Alt+F4"} + gridKeys)
        addRow("献立リスト 食数 emptied, " + way,
               {"献立リスト", "食数", "5\b", way, servings, "30", "Enter", dishes.arg(30).arg(2)});
    // 牛乳's 順番 is the last row's last cell: Ctrl+End has nowhere to go.
    for (const QString way : {"Enter", "Ctrl+End"})
        addRow("献立リスト 順番 0, " + way, {"献立リスト", "順番", "0", way, "行を入力して下さい．", "1", "Enter",
                                             "11 卵焼き 40 2 / 12 牛乳 40 1"});

    // ---- 献立を立てる
    const QString menu = QStringLiteral("04月01日 | 11 1 101 %1 / 11 2 102 200 | 11 卵焼き %3 1 / 12 牛乳 40 2 | 1 %2");
    const QString quantity = QStringLiteral("数量は数字、小数または分数（例 1/2）で入力して下さい．");
    for (const QString &way : QStringList{"Enter", "Tab", "Down", "click", "click column", "×"} + gridKeys)
        addRow("献立を立てる 数量, " + way, {"献立を立てる", "数量", "1/2/3", way, quantity, "150", "Enter",
                                            menu.arg(150).arg(60).arg(40),
                                            {}, {}, way == "Enter" ? withEnterOnBox : kModes});
    for (const QString way : {"Tab", "Shift+Tab", "click", "▶", "献立追加", "栄養計算", "閉 じ る", "×"})
        addRow("献立を立てる 総数 emptied, " + way, {"献立を立てる", "総数", "\b\b", way, "総数を入力して下さい．", "55",
                                                     "Tab", menu.arg(5).arg(55).arg(40)});
    const QString noServings = QStringLiteral("食数を入力して下さい．");
    addRow("献立を立てる 食数, 食品明細", {"献立を立てる", "食数", "\x01" "1.5", "食品明細", noServings, "30", "食品明細",
                                          menu.arg(5).arg(60).arg(30)});
    const QString noDay = QStringLiteral("日付を入力して下さい．");
    addRow("献立を立てる 日付, Enter", {"献立を立てる", "日付", "\x01" "4/31", "Enter", noDay, "4/2", "Enter",
                                        QStringLiteral("04月02日 | 11 1 101 5 / 11 2 102 200 | 11 卵焼き 40 1 / 12 牛乳 40 2 | 1 60")});

    // ---- 献立カードの登録
    const QString card = QStringLiteral("7 1 101 60 / 7 2 102 200 | 7 パン");
    for (const QString &way : QStringList{"Enter", "Down", "click", "×"} + gridKeys)
        addRow("献立カードの登録 数量, " + way, {"献立カードの登録", "数量", "1/2/3", way, quantity, "60", "Enter", card});

    // ---- 献立一覧表
    const QString count = QStringLiteral("1から32767までの数字を入力してください。");
    const QString index = QStringLiteral("11 卵焼き %1 1 / 12 牛乳 40 2 | 1 %2");
    for (const QString &way :
         QStringList{"Down", "Up", "Shift+Tab", "click", "click column", "閉じる", "screen ×", "Alt+F4"} + gridKeys)
        addRow("献立一覧表 食数, " + way, {"献立一覧表", "食数", "0", way, count, "25", "Enter", index.arg(25).arg(60)});
    addRow("献立一覧表 総数, Tab", {"献立一覧表", "総数", "0", "Tab", count, "55", "Enter", index.arg(40).arg(55)});

    // ---- 食品の登録: a nutrient out of its range
    const QString range = QStringLiteral("入力された値が範囲を超えています。0以上100以下の数値を入力してくさい。");
    const QString foods = QStringLiteral("1 101 米みそ %1 / 2 102 牛乳 ∅");
    for (const QString &way :
         QStringList{"Enter", "Tab", "Shift+Tab", "Up", "click", "click column", "成分印刷", "閉じる", "×"} + gridKeys)
        addRow("食品の登録 水分, " + way, {"食品の登録", "水分", "101", way, range, "45.5", "Down", foods.arg(45.5), {}, {},
                                           way == "Ctrl+Home" ? withEnterOnBox : kModes});
    // A food added with 追加 holds the cursor in its row until it has its
    // 食品番号; 削除 is the other way out.
    const QString noCode = QStringLiteral("食品番号は省略できません。食品番号を設定するか、削除してください。");
    const QString noCodeLeaving = QStringLiteral("食品番号は省略できません。食品番号を設定してください。");
    const QString added = QStringLiteral("1 101 米みそ ∅ / 2 102 牛乳 ∅ / 3 301 新しい食品 0");
    for (const QString way : {"Shift+Tab", "Down", "click"})
        addRow("食品の登録 new food without its code, " + way,
               {"食品の登録", FoodListScreen::kNewFood, "", way, noCode, "301", "Enter", added});
    for (const QString way : {"成分印刷", "閉じる", "×"})
        addRow("食品の登録 new food without its code, " + way,
               {"食品の登録", FoodListScreen::kNewFood, "", way, noCodeLeaving, "301", "Enter", added});

    // ---- 月次印刷: a write that fails
    const QString costFailed = QStringLiteral("給食費の保存中にエラーが発生しました。\r9999 injected failure");
    for (const QString &way : QStringList{"Enter", "Tab", "click", "印　　刷", "×"} + gridKeys)
        addRow("月次印刷 給食費 not written, " + way,
               {"月次印刷", "給食費", "250", way, costFailed, "260", "Enter", "1 1 202412 260"});

    // ---- 荷重平均栄養所要量の算出
    const QString negative = QStringLiteral("人数にマイナスの数は入力できません．0以上の数を入力してください．");
    const QString counts = QStringLiteral("1 1 %1 ∅ | %2");
    for (const QString way : {"Enter", "Tab", "Shift+Tab", "click", "click column", "人数印刷", "閉じる", "×"})
        addRow("荷重平均栄養所要量の算出 人数, " + way,
               {"荷重平均栄養所要量の算出", "男1", "\b-5", way, negative, "5", "Enter", counts.arg(5).arg("")});
    // A text that is no number is refused with a beep only.
    for (const QString way : {"Shift+Tab", "click column", "Enter", "click"})
        addRow("荷重平均栄養所要量の算出 人数 not a number, " + way,
               {"荷重平均栄養所要量の算出", "男1", "\ba", way, "", "5", "Enter", counts.arg(5).arg("")});
    for (const QString way : {"Tab", "click column", "閉じる"})
        addRow("荷重平均栄養所要量の算出 動物蛋白比 not a number, " + way,
               {"荷重平均栄養所要量の算出", HeadCountScreen::kRatio, "abc", way, "", "45", "Tab",
                QStringLiteral(" | 45")});

    // ---- 標準食料構成栄養量の設定: a requirement that is no number, a beep only.
    for (const QString way : {"Enter", "Tab", "Shift+Tab", "click", "閉 じ る", "×"})
        addRow("標準食料構成栄養量の設定 所要量 not a number, " + way,
               {"標準食料構成栄養量の設定", "男1", "\b\b\b\b\b\b1.2.3", way, "", "1500", "Enter", "1 0 1500"});
    for (const QString way : {"Enter", "click"})
        addRow("標準食料構成栄養量の設定 所要量 abc, " + way,
               {"標準食料構成栄養量の設定", "男1", "\x01" "abc", way, "", "2000", "Enter", "1 0 2000"});

    // ---- the registration grids: a command (or the row left) the row
    // being edited refuses, its key already registered. The correction goes
    // into the key, Enter ends its edit, and the command again (or the row
    // left) writes the row.
    const QString mealTaken = QStringLiteral("ＩＤ 1 は既に登録されています。別のＩＤを入力してください。");
    struct Registration {
        const char *screen;
        const char *bad;
        const char *command;
        const char *correction;
        const char *stored;
        const char *refusal;
    };
    const Registration registrations[] = {
        {"食別の登録", "1", "各種の登録", "4", "1 朝食 / 4 昼食", "ＩＤ 1 は既に登録されています。別のＩＤを入力してください。"},
        {"食種・食数の登録", "1", "メインメニュー", "3", "1 1 常食 50 / 1 3 軟食 30", "食種ID 1 は既に登録されています。別の食種IDを入力してください。"},
        {"食品分類の登録", "1", "各種の登録", "4", "1 1 穀類 / 4 2 野菜", "分類ID 1 は既に登録されています。別の分類IDを入力してください。"},
        {"食品群の登録", "10", "各種の登録", "12", "1 10 米 3 1 2 1 / 1 12 麦 4 ∅ ∅ 1", "群コード 10 は既に登録されています。別の群コードを入力してください。"},
        {"商店の登録", "1", "印　　刷", "5", "1 八百屋 / 5 肉屋", "商店ID 1 は既に登録されています。別の商店IDを入力してください。"},
        {"単位の登録", "1", "閉 じ る", "4", "1 個 50 / 4 本 30", "単位ID 1 は既に登録されています。別の単位IDを入力してください。"},
        {"献立ﾍﾟｰｼﾞの登録", "1", "各種の登録", "4", "1 主食 / 4 汁物", "ID 1 は既に登録されています。別のIDを入力してください。"},
    };
    for (const Registration &r : registrations) {
        const QString command = QString::fromUtf8(r.command);
        if (QString::fromUtf8(r.screen) != QStringLiteral("献立ﾍﾟｰｼﾞの登録"))
            addRow(QStringLiteral("%1 ID taken, %2").arg(r.screen, command),
                   {r.screen, "ID", r.bad, command, r.refusal, r.correction, "Enter, " + command, r.stored, {}, {},
                    QString::fromUtf8(r.screen) == QStringLiteral("食別の登録") ? withEnterOnBox : kModes});
        // Another cell of the row current as the command comes (the key
        // typed, Enter, → to the cell beside it, Enter): after the box the
        // key's cell is open again, its text selected, and the correction
        // goes there, not over the cell that was current.
        addRow(QStringLiteral("%1 ID taken, another cell current, %2").arg(r.screen, command),
               {r.screen, "ID", QString::fromUtf8(r.bad) + QStringLiteral("\n→\n"), command, r.refusal, r.correction,
                "Enter, " + command, r.stored});
    }
    // The row left by ↑ with its key emptied, from the cell beside it.
    addRow("食種・食数の登録 ID emptied, another cell current, the row left by Up",
           {"食種・食数の登録", "ID", "\b\n→\n", "Up", "食種IDを入力してください。", "3", "Enter, Up",
            "1 1 常食 50 / 1 3 軟食 30"});
    addRow("食別の登録 ID taken, Tab+Enter 各種の登録", {"食別の登録", "ID", "1", "Tab+Enter 各種の登録", mealTaken, "4",
                                                       "Enter, Tab+Enter 各種の登録", "1 朝食 / 4 昼食"});
    addRow("商店の登録 ID taken, the row left by Up", {"商店の登録", "ID", "1", "印　　刷",
                                                      "商店ID 1 は既に登録されています。別の商店IDを入力してください。", "5", "Enter, Up",
                                                      "1 八百屋 / 5 肉屋"});
    // The row left by ↓ (onto the new-row line) or by a click on another
    // row, its write refused, with the correction typed ahead: its box once
    // the key or the click is over, what was typed ahead dropped, the row
    // current with its key's editor open again on the refused text, and the
    // move made again once it is put right.
    const QStringList typedAhead{QStringLiteral("burst"), QStringLiteral("rollover")};
    for (const QString way : {"Down", "click"}) {
        addRow("食別の登録 ID taken, the row left by " + way,
               {"食別の登録", "ID", "1", way, mealTaken, "4", "Enter, " + way, "1 朝食 / 4 昼食", {}, {}, typedAhead});
        addRow("商店の登録 ID taken, the row left by " + way,
               {"商店の登録", "ID", "1", way, "商店ID 1 は既に登録されています。別の商店IDを入力してください。", "5",
                "Enter, " + way, "1 八百屋 / 5 肉屋", {}, {}, typedAhead});
    }

    // ---- the commands that refuse what a box holds
    const QString tooLong(51, QLatin1Char('a'));
    const QString nameRefused = QStringLiteral("献立名は50文字以内で入力して下さい．");
    const QString yomiRefused = QStringLiteral("献立ﾖﾐは50文字以内で入力して下さい．");
    const QString registered = QStringLiteral("登録が完了しました．");
    addRow("献立カードへの登録 献立名, 登録", {"献立カードへの登録", "献立名", tooLong, "登　　録", nameRefused, "omelet",
                                               "登　　録", "パン ﾊﾟﾝ 1 / omelet ﾀﾏｺﾞﾔｷ 1", {nameRefused, registered}, {},
                                               withEnterOnBox});
    addRow("献立カードへの登録 献立ﾖﾐ, Tab+Enter 登録",
           {"献立カードへの登録", "献立ﾖﾐ", tooLong, "Tab+Enter 登　　録", yomiRefused, "omu", "Tab+Enter 登　　録",
            "パン ﾊﾟﾝ 1 / 卵焼き omu 1", {yomiRefused, registered}});

    const QString copied = QStringLiteral("2026-04-01 1 1 1 60 予定 / 2026-04-02 1 1 1 60 予定");
    const QStringList copyBoxes{QStringLiteral("複写を実行します．よろしいですか？"), QStringLiteral("食別の複写が完了しました．")};
    const QString badSource = QStringLiteral("複写元の日付が正しくありません．〔yyyy/mm/dd〕の形式で入力してください．");
    addRow("食別の複写 複写元, 実行", {"食別の複写", "複写元", "\b\b\b\b2026/04/31", "実　　行", badSource, "2026/04/01",
                                        "実　　行", copied, QStringList{badSource} + copyBoxes});
    const QString noDestination = QStringLiteral("複写先を選択してください．");
    addRow("食別の複写 複写先, Tab+Enter 実行", {"食別の複写", "複写先", "", "Tab+Enter 実　　行", noDestination, "↓↓",
                                                 "Tab+Enter 実　　行", copied, QStringList{noDestination} + copyBoxes});
    const QString sameMeal = QStringLiteral("同じ条件では複写できません．");
    addRow("食別の複写 複写先 同じ食事, 実行", {"食別の複写", "複写先 同じ食事", "", "実　　行", sameMeal, "↓", "実　　行",
                                                copied, QStringList{sameMeal} + copyBoxes});

    const QString badServings = QStringLiteral("食数に不正な文字が入力されています。");
    addRow("献立一覧の複写 総数, 複写実行",
           {"献立一覧の複写", "総数", "\b\b0", "複写実行", badServings, "30", "複写実行",
            "2026-04-01 1 1 1 60 予定 / 2026-04-03 1 1 1 30 予定 | 1 卵焼き 40 / 1 牛乳 40 / 2 卵焼き 30 / 2 牛乳 30"});

    // A choice left unmade: the focus on the first of the choices, whose
    // Space makes it (a list: its first entry), and the command takes it.
    const QString noSwapChoice = QStringLiteral("献立の入れ替えの処理を選択して下さい。");
    for (const QString way : {"複写実行", "Tab+Enter 複写実行"})
        addRow("献立一覧の複写 入れ替え, " + way,
               {"献立一覧の複写", "入れ替え", "", way, noSwapChoice, " ", way,
                "2026-04-01 1 1 1 60 予定 / 2026-04-03 1 1 1 60 予定 | 1 卵焼き 40 / 1 牛乳 40 / 2 卵焼き 60 / 2 牛乳 60"});

    const QString noName = QStringLiteral("部門名称は必ず入力してください。");
    addRow("部門の登録 部門名, 登録", {"部門の登録", "部門名", "", "登　録", noName, "east", "登　録", "1 本館 / 2 east"});
    addRow("部門の登録 部門名, Tab+Enter 登録",
           {"部門の登録", "部門名", "", "Tab+Enter 登　録", noName, "east", "Tab+Enter 登　録", "1 本館 / 2 east"});

    const QString noShop = QStringLiteral("商店を選択してください。");
    for (const QString way : {"商店変更", "Tab+Enter 商店変更"})
        addRow("食品群の登録 商店１, " + way,
               {"食品群の登録", "商店１", "", way, noShop, "↓", way, "111 1 2 / 112 1 ∅",
                {noShop, QStringLiteral("パンの発注商店を置き換えます．\n\rよろしいですか？"),
                 QStringLiteral("食品群による商店の変更が完了しました。")}});

    const QString wrongCode = QStringLiteral("パスワードが違います");
    addRow("メンテナンス パスワード, Enter", {"メンテナンス", "パスワード", "1357", "Enter", wrongCode, "7531", "Enter",
                                               "unlocked 2026 4 上旬"});
    const QString badMonth = QStringLiteral("処理月は1から12までの数字で入力してください．");
    addRow("メンテナンス 月, 閉じる", {"メンテナンス", "月", "3", "閉じる", badMonth, "5", "閉じる", "unlocked 2026 5 上旬"});

    const QString noMenu = QStringLiteral("予定献立が見つかりません．");
    const QString noPicture = QStringLiteral("画像ファイルが見つかりません．");
    addRow("献立表の印刷 挿絵, 印刷", {"献立表の印刷", "挿絵", "nofile.png", "印　　刷", noPicture, "\b", "印　　刷", "|0",
                                       {noPicture, noMenu}});
    const QString badSize = QStringLiteral("挿絵のWidth・Heightには０から９９９９９までの数値を入力して下さい．");
    addRow("献立表の印刷 Width, Tab+Enter 印刷", {"献立表の印刷", "Width", "\x01" "100000", "Tab+Enter 印　　刷", badSize,
                                                  "100", "Tab+Enter 印　　刷", "|100", {badSize, noMenu}});
    const QString noPrint = QStringLiteral("献立表または検食簿の印刷選択を行って下さい。");
    for (const QString way : {"印　　刷", "Tab+Enter 印　　刷"})
        addRow("献立表の印刷 献立表の選択, " + way, {"献立表の印刷", "献立表の選択", "", way, noPrint, " ", way, "旬間形式",
                                                    {noPrint, noMenu}, {},
                                                    way == QStringLiteral("印　　刷") ? withEnterOnBox : kModes});

    const QString noOrderSheet = QStringLiteral("印刷の選択を行って下さい．");
    for (const QString way : {"印刷実行", "Tab+Enter 印刷実行"})
        addRow("商店別発注印刷 印刷の選択, " + way,
               {"商店別発注印刷", "印刷の選択", "", way, noOrderSheet, " ", way, "MakePHattyu1 1 0"});

    const QString noCards = QStringLiteral("印刷するデータが見つかりません．");
    struct CardListChoice {
        const char *field;
        const char *refusal;
        const char *stored;
    };
    for (const CardListChoice &c : {
             CardListChoice{"献立ページ", "献立ページﾞを指定するか、全ページを指定して下さい．", "主菜 ｺｰﾄﾞ順 献立カード一覧"},
             CardListChoice{"印刷順番", "印刷する順番を指定して下さい．", "全ﾍﾟｰｼﾞ ｺｰﾄﾞ順 献立カード一覧"},
             CardListChoice{"印刷選択", "印刷選択を指定して下さい．", "全ﾍﾟｰｼﾞ ｺｰﾄﾞ順 献立カード一覧"},
         }) {
        const QString refusal = QString::fromUtf8(c.refusal);
        for (const QString way : {"印　　刷", "Tab+Enter 印　　刷"})
            addRow(QStringLiteral("献立の一覧印刷 %1, %2").arg(QString::fromUtf8(c.field), way),
                   {"献立の一覧印刷", c.field, "", way, refusal, " ", way, c.stored, {refusal, noCards}, {},
                    QString::fromUtf8(c.field) == QStringLiteral("献立ページ") && way == QStringLiteral("印　　刷")
                        ? withEnterOnBox
                        : kModes});
    }

    const QString start = QStringLiteral("【４月上旬分】の献立取り込みを開始します。よろしいですか？");
    const QString noFile = QStringLiteral("指定されたファイルが見つかりませんでした。献立ファイル名を確認してください。");
    addRow("献立のファイル入力 ファイル名, 実行",
           {"献立のファイル入力", "ファイル名", "nofile.KDT", "実行", noFile, "\b{file}", "実行",
            "2026-04-01 1 1 1 60 予定 / 2026-04-01 2 1 1 20 予定",
            {start, noFile, start, QStringLiteral("部門名：別館\r食種名：常食\r        に献立を取り込みます...よろしいですか？"),
             QStringLiteral("献立の入力を完了しました！")},
            {QMessageBox::NoButton, QMessageBox::NoButton, QMessageBox::NoButton, QMessageBox::Yes}});

    const QString noDietKind = QStringLiteral("出力する部門と食種を選んでください。");
    const QStringList menuWritten{noDietKind, QStringLiteral("完了しました。")};
    addRow("献立のファイル出力 部門, 実行", {"献立のファイル出力", "部門", "", "実行", noDietKind, "↑", "実行",
                                             "yyyymmdd_常食.KDT", menuWritten});
    addRow("献立のファイル出力 部門, Tab+Enter 実行", {"献立のファイル出力", "部門", "", "Tab+Enter 実行", noDietKind, "↑",
                                                       "Tab+Enter 実行", "yyyymmdd_常食.KDT", menuWritten});

    const QString badSince = QStringLiteral("指定登録日の指定が不正です。日付して正しい値を設定してください。");
    const QStringList foodsWritten{
        badSince, QStringLiteral("正常に終了しました！\r食品データを　{folder}/FoodData.dat　に出力しました。\r出力データ件数 1")};
    addRow("食品のファイル出力 日付, 実行", {"食品のファイル出力", "日付", "\x01" "2026/02/30", "実　行", badSince,
                                             "2026/04/01", "実　行", "2 lines", foodsWritten});
    addRow("食品のファイル出力 日付 空, Tab+Enter 実行", {"食品のファイル出力", "日付", "\x01\b", "Tab+Enter 実　行", badSince,
                                                         "2026/04/01", "Tab+Enter 実　行", "2 lines", foodsWritten});

    const QString noCereal = QStringLiteral("穀類ｴﾈﾙｷﾞ比を入力してください．");
    addRow("食品群別食料構成の算出 穀類, 穀類", {"食品群別食料構成の算出", "穀類", "\x01" "x", "穀類", noCereal, "50", "穀類",
                                                 "熱量--->900 | 50 ∅"});
    const QString noFat = QStringLiteral("脂肪ｴﾈﾙｷﾞ比を入力してください．");
    addRow("食品群別食料構成の算出 油脂類, 油脂類", {"食品群別食料構成の算出", "油脂類", "", "油脂類", noFat, "25", "油脂類",
                                                   "脂肪--->50.0 | 40 25"});

    const QString notANumber =
        QStringLiteral("「標準食料構成栄養量の熱量」には数値を入力してください．\r入力した値を保存せずに画面を閉じますか？");
    addRow("標準食料構成設定 標準熱量, 各種の登録", {"標準食料構成設定", "標準熱量", "x", "各種の登録", notANumber, "1800",
                                                     "各種の登録", "closed 1 1 1800", {}, {QMessageBox::No}});
    // In the main window, its sub-window's × clicked twice, the pointer left
    // there: the second × is answered too.
    const QString riceNotANumber = QStringLiteral("「米」には数値を入力してください．\r入力した値を保存せずに画面を閉じますか？");
    addRow("標準食料構成設定 米, click screen ×", {"標準食料構成設定", "米", "abc", "click screen ×", riceNotANumber, "120",
                                                 "click screen ×", "closed 1 1 10 120 / 1 1 200 0", {}, {QMessageBox::No}});
}

void TestRefusals::correctionGoesWhereTheValueWasRefused()
{
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(QString, bad);
    QFETCH(QString, way);
    QFETCH(QString, box);
    QFETCH(QString, correction);
    QFETCH(QString, end);
    QFETCH(QString, stored);
    QFETCH(QStringList, boxes);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QString, mode);
    TestDatabase t;
    QVERIFY(t.isValid());
    const QStringList ends = end.split(QStringLiteral(", "));
    // The main window's ×: the screen in the main window, as the program
    // shows it.
    const bool mainWindow = way == kMainWindowClose || ends.contains(kMainWindowClose);
    std::unique_ptr<MDIFormTop> top;
    if (mainWindow) {
        top = std::make_unique<MDIFormTop>();
        top->resize(1366, 768);
        top->show();
    }
    std::unique_ptr<Screen> s = screenFor(screen, field);
    QVERIFY(s);
    pointerAt = QPoint(-1, -1);
    ShownBoxes shown;
    // After a click on a screen's × the pointer stays there: the boxes are
    // answered from the keyboard.
    for (QMessageBox::StandardButton answer : answers) {
        if (way == kScreenCloseClick)
            shown.answerNextFromKeyboard(answer);
        else
            shown.answerNext(answer);
    }
    correction = s->fill(correction);
    for (QString &b : boxes)
        b = s->fill(b);
    const bool beep = box.isEmpty();
    const bool atPace = mode == QStringLiteral("pace") || mode == kEnterOnBox;

    s->within([&] {
        QWidget *window = s->window();
        QVERIFY(window);
        if (!mainWindow)
            window->show();
        else if (!qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            showChildScreen(window);
        if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
            // The screen is the test's: a close that goes through hides it.
            sub->setAttribute(Qt::WA_DeleteOnClose, false);
            window->setAttribute(Qt::WA_DeleteOnClose, false);
        }
        // The window has the keys. (Qt's wait counts 献立リスト, a window that
        // stays in front of the editor's, active as soon as the editor's is.)
        QTRY_VERIFY(window->window()->isActiveWindow());

        QAbstractItemView *grid = s->grid(field);
        QWidget *refused = grid ? nullptr : s->box(field);
        QVERIFY(grid || refused);
        // A list with nothing typed into it is refused as it stands.
        if (grid || !bad.isEmpty() || qobject_cast<QLineEdit *>(refused))
            s->enter(field);
        if (QTest::currentTestFailed())
            return;
        const QString before = s->held();
        // How many Tabs a burst takes to a command's button: counted at a
        // pace from the field, which then has the focus again.
        int tabs = -1;
        if (!atPace && (way.startsWith(kTabEnter) || end.contains(kTabEnter))) {
            const QString name = (way.startsWith(kTabEnter) ? way : ends.last()).mid(kTabEnter.size());
            QPushButton *button = buttonOf(window, name);
            QVERIFY2(button, qPrintable(name));
            const QPointer<QWidget> start = QApplication::focusWidget();
            QVERIFY(start);
            for (tabs = 0; tabs < 40 && !button->hasFocus(); ++tabs) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QVERIFY2(button->hasFocus(), qPrintable(QStringLiteral("Tab never reached %1").arg(name)));
            if (grid) {
                s->enter(field); // (a cell's editor, closed by the Tab)
            } else {
                start->setFocus(Qt::OtherFocusReason);
                QTRY_VERIFY(start->hasFocus());
            }
        }

        // The refused text, as the field shows it before the edit ends.
        std::optional<QString> refusedText;
        // A box was up once the keys typed ahead had been handled.
        std::optional<bool> boxInGesture;
        if (atPace) {
            typeIntoFocus(bad);
            refusedText = focusText();
            // An Enter that reaches the box as soon as it has the focus:
            // typed before the box could be read, it must not close it.
            std::optional<bool> boxStayed;
            QTimer early;
            if (mode == kEnterOnBox) {
                early.setInterval(1);
                QObject::connect(&early, &QTimer::timeout, [&] {
                    QWidget *modal = QApplication::activeModalWidget();
                    QWidget *focus = QApplication::focusWidget();
                    if (!modal || !focus || focus->window() != modal)
                        return;
                    early.stop();
                    const QPointer<QWidget> up = modal;
                    qt_handleKeyEvent(nullptr, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                    qt_handleKeyEvent(nullptr, QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                    boxStayed = up && up->isVisible();
                });
                early.start();
            }
            useAtPace(*s, way, field, top.get());
            if (QTest::currentTestFailed())
                return;
            if (mode == kEnterOnBox) {
                QTRY_VERIFY(boxStayed.has_value());
                QVERIFY2(*boxStayed, "an Enter typed as the box showed closed it");
            }
        } else {
            // Everything in one burst; with rollover the correction's first
            // key goes down before the ending key comes up.
            const Gesture ending = gestureOf(*s, way, field, top.get(), tabs);
            if (QTest::currentTestFailed())
                return;
            QString rest = correction;
            std::optional<TypedKey> first;
            if (mode == QStringLiteral("rollover") && !rest.isEmpty()) {
                first = typedKey(rest.at(0));
                rest.remove(0, 1);
            }
            // A title bar's × closes on its release, and a press there leaves
            // the focus in the field: a key pressed before the release is
            // typed into the field, as at any pace, and is refused with it.
            const bool actsOnRelease = way == kScreenCloseClick;
            Burst burst;
            burst.type(bad);
            if (!actsOnRelease)
                burst.probe([&refusedText] { refusedText = focusText(); });
            burst.append(ending.press);
            if (first)
                burst.press(*first);
            if (actsOnRelease)
                burst.probe([&refusedText] { refusedText = focusText(); });
            burst.append(ending.release);
            if (first)
                burst.release(*first);
            burst.type(rest);
            // A box that the key or the click brings while it is handled
            // would stand in the middle of it.
            burst.probe([&boxInGesture] { boxInGesture = QApplication::activeModalWidget() != nullptr; });
            for (const QString &e : ends) {
                const Gesture g = gestureOf(*s, e, field, top.get(), tabs);
                burst.append(g.press);
                burst.append(g.release);
            }
            burst.send();
        }

        if (beep) {
            if (atPace) {
                // The gesture (a posted close) has been handled once a call
                // queued after it has run.
                const auto handled = std::make_shared<bool>(false);
                QMetaObject::invokeMethod(qApp, [handled] { *handled = true; }, Qt::QueuedConnection);
                QTRY_VERIFY(*handled);
                QTRY_VERIFY(!celledit::refusalPending());
            }
        } else {
            QTRY_VERIFY2(shown.count(box) == 1 && !shown.open(), qPrintable(shown.shown().join(QStringLiteral(" // "))));
        }
        QVERIFY2(shown.problems().isEmpty(), qPrintable(shown.problems().join(QLatin1Char('\n'))));
        // A grid's row refused as it is left by a key or a click (the
        // shared grid's, 食品の登録's food without its 食品番号) shows its
        // box once the gesture is over, as a cell's entry does:
        // the keys typed ahead are dropped before it comes (a command shows
        // its box at once).
        const bool leftByGesture = namedKeys().contains(way) || way == QStringLiteral("click")
                                || way == QStringLiteral("click column");
        if (!atPace && !beep && (qobject_cast<MasterGrid *>(grid) || qobject_cast<FoodGridView *>(grid)) && leftByGesture)
            QVERIFY2(boxInGesture == std::optional<bool>(false), "the box came while the gesture was handled");
        if (atPace || !beep) {
            if (!atPace)
                // Every key typed ahead was dropped with the box up: nothing
                // of the correction reached the file.
                QTRY_COMPARE(s->held(), before);
            // The screen is in front again, the refused field has its focus,
            // the refused text all selected: the next keys replace it.
            QTRY_VERIFY2(QApplication::focusWidget() && window->isAncestorOf(QApplication::focusWidget()),
                         qPrintable(describeFocus()));
            QVERIFY2(QApplication::focusWidget() == refused || !qobject_cast<QAbstractButton *>(QApplication::focusWidget()),
                     qPrintable(describeFocus()));
            if (grid) {
                QTRY_VERIFY2(grid->isAncestorOf(QApplication::focusWidget()) || grid->hasFocus(),
                             qPrintable(describeFocus()));
                QCOMPARE(grid->currentIndex(), s->cell(field));
                if (refusedText) {
                    auto shownText = [grid] {
                        return typingscreens::editorText(grid).value_or(QStringLiteral("(no editor)"));
                    };
                    QTRY_VERIFY2(s->showsRefused(field, shownText(), *refusedText),
                                 qPrintable(QStringLiteral("the cell shows %1, not the refused %2")
                                                .arg(shownText(), *refusedText)));
                }
                if (QLineEdit *editor = textOf(QApplication::focusWidget()))
                    QVERIFY2(allSelected(editor), "the refused text is not all selected");
                // The highlight is on the refused cell, where the keys go.
                QVERIFY2(highlightOnCurrent(grid), "the highlight is not on the refused cell");
            } else {
                QTRY_VERIFY2(focused(refused), qPrintable(describeFocus()));
                QVERIFY2(allSelected(refused), "the refused text is not all selected");
                if (refusedText && textOf(refused))
                    QCOMPARE(textOf(refused)->text(), *refusedText);
                // A choice has no text to select: its focus frame shows where
                // the keys go.
                if (!textOf(refused))
                    QVERIFY2(showsFocusFrame(QApplication::focusWidget()), "the refused choice shows no focus frame");
            }
            QVERIFY2(s->focusColoured().size() <= 1, qPrintable(s->focusColoured().join(QLatin1Char(' '))));
            if (mainWindow) {
                QVERIFY(top->isVisible());
                QVERIFY(!programEnding());
            }
            typeIntoFocus(correction);
            for (const QString &e : ends)
                useAtPace(*s, e, field, top.get());
        }
    });
    if (QTest::currentTestFailed())
        return;
    // A cell editor stores its text once the Enter has been handled.
    QTRY_VERIFY2(s->stored() == stored && !shown.open(),
                 qPrintable(s->stored() + QStringLiteral("\nboxes: ") + shown.shown().join(QStringLiteral(" // "))));
    QStringList texts;
    for (const QString &b : shown.shown())
        texts << b.section(QLatin1Char('|'), 1);
    QCOMPARE(texts.join(QStringLiteral(" // ")), boxes.join(QStringLiteral(" // ")));
    QVERIFY2(shown.problems().isEmpty(), qPrintable(shown.problems().join(QLatin1Char('\n'))));
}

// Every screen with a grid, closed every way a user closes it while a cell's
// editor is still open on a valid entry (nothing else has ended the edit):
// its close button, its × (the sub-window's title bar in the main window, or
// the window system's close of a window of its own), Alt+F4 (the window
// manager's close of the active window: the main window for a screen inside
// it), the main window's ×, and the end of the session (SIGTERM). The entry
// is checked and stored as Enter stores it, and the screen closes, with the
// questions its own close asks and no other box. A refused entry refuses the
// close instead: those rows are in the refusal table
// (correctionGoesWhereTheValueWasRefused).
//
// Left out, as no close comes: the × and Alt+F4 of 商店の登録 and 単位の登録,
// which have no × and close only through their own buttons (Alt+F4 does
// nothing there), and the main window's × while 献立一覧表 is up, which
// stands modally over it (the window system's close of a window a modal
// dialog blocks does nothing).
void TestRefusals::everyCloseStoresTheOpenCell_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("button");        // its close button
    QTest::addColumn<QString>("stored");        // what the file then holds
    QTest::addColumn<QStringList>("questions"); // the boxes the close asks, answered いいえ

    const QStringList every{kCloseButton, kCloseBox, kAltF4, kMainWindowCloseBox, kSessionEnd};
    const QStringList ownButtonsOnly{kCloseButton, kMainWindowCloseBox, kSessionEnd};
    const QStringList modal{kCloseButton, kCloseBox, kAltF4, kSessionEnd};
    const QString usageChanged = QStringLiteral("使用量は変更されています。栄養量の登録を行いますか？");
    struct Closing {
        const char *screen;
        const char *field;
        const char *typed;
        const char *button;
        const char *stored;
        QStringList ways;
        QStringList questions = {}; // asked by its close button and its ×
    };
    const Closing screens[] = {
        {"献立を立てる", "数量", "150", "閉 じ る",
         "11 1 101 150 / 11 2 102 200 | 11 卵焼き 40 1 / 12 牛乳 40 2 | 1 60", every},
        {"献立カードの登録", "数量", "60", "閉じる", "7 1 101 60 / 7 2 102 200 | 7 パン", every},
        {"献立リスト", "食数", "30", "閉じる", "11 卵焼き 40 1 / 12 牛乳 30 2", every},
        {"献立一覧表", "食数", "25", "閉じる", "11 卵焼き 25 1 / 12 牛乳 40 2 | 1 60", modal},
        {"献立一覧表", "献立名", "abc", "閉じる", "11 abc 40 1 / 12 牛乳 40 2 | 1 60", {kCloseBox, kAltF4}},
        {"月次印刷", "給食費", "260", "閉 じ る", "1 1 202412 260", every},
        {"食品の登録", "水分", "45.5", "閉じる", "1 101 米みそ 45.5 / 2 102 牛乳 ∅", every},
        {"食別の登録", "ID", "4", "各種の登録", "1 朝食 / 4 昼食", every},
        {"食種・食数の登録", "ID", "3", "メインメニュー", "1 1 常食 50 / 1 3 軟食 30", every},
        {"食品分類の登録", "ID", "4", "各種の登録", "1 1 穀類 / 4 2 野菜", every},
        {"食品群の登録", "ID", "12", "各種の登録", "1 10 米 3 1 2 1 / 1 12 麦 4 ∅ ∅ 1", every},
        {"献立ﾍﾟｰｼﾞの登録", "ID", "4", "メインメニュー", "1 主食 / 4 汁物", every},
        {"商店の登録", "ID", "5", "閉 じ る", "1 八百屋 / 5 肉屋", ownButtonsOnly},
        {"単位の登録", "ID", "4", "閉 じ る", "1 個 50 / 4 本 30", ownButtonsOnly},
        {"食品群別食料構成の算出", "米 使用量", "60", "閉 じ る", "10 60 / 50 ∅ / 200 ∅", every, {usageChanged}},
    };
    for (const Closing &s : screens)
        for (const QString &way : s.ways) {
            const bool asks = way == kCloseButton || way == kCloseBox;
            QTest::addRow("%s %s, %s", s.screen, s.field, qPrintable(way))
                << QString::fromUtf8(s.screen) << QString::fromUtf8(s.field) << QString::fromUtf8(s.typed) << way
                << QString::fromUtf8(s.button) << QString::fromUtf8(s.stored) << (asks ? s.questions : QStringList());
        }
}

void TestRefusals::everyCloseStoresTheOpenCell()
{
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, way);
    QFETCH(QString, button);
    QFETCH(QString, stored);
    QFETCH(QStringList, questions);
    TestDatabase t;
    QVERIFY(t.isValid());
    // The program as it runs: the main window, and the screen inside it, or
    // in a window of its own where the program shows it so (a dialog;
    // 献立一覧表 modal, as the menu editor shows it).
    auto top = std::make_unique<MDIFormTop>();
    top->resize(1366, 768);
    top->show();
    QVERIFY(QTest::qWaitForWindowActive(top.get(), 20000));
    // The main window's close tells every screen the program ends: not the
    // next row's.
    struct EndOver {
        ~EndOver() { setProgramEnding(false); }
    } endOver;
    std::unique_ptr<Screen> s = screen == QStringLiteral("月次印刷") ? std::make_unique<MonthlyScreen>(false)
                                                                     : screenFor(screen, field);
    QVERIFY(s && s->window());
    QWidget *window = s->window();
    ShownBoxes shown;
    for (qsizetype i = 0; i < questions.size(); ++i)
        shown.answerNext(QMessageBox::No);
    SessionEnd session;

    if (qobject_cast<QDialog *>(window)) {
        if (screen == QStringLiteral("献立一覧表"))
            window->setWindowModality(Qt::ApplicationModal);
        window->show();
    } else if (!qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        showChildScreen(window);
    }
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        // The screen is the test's: the close hides it.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    QTRY_VERIFY_WITH_TIMEOUT(window->window()->isActiveWindow(), 20000);
    QAbstractItemView *grid = s->grid(field);
    QVERIFY(grid);
    s->enter(field);
    if (QTest::currentTestFailed())
        return;
    typeIntoFocus(typed);
    // The cell's editor is open on the entry: nothing has ended the edit.
    QTRY_COMPARE(typingscreens::editorText(grid).value_or(QStringLiteral("(no editor)")), typed);
    QVERIFY2(s->held() != stored, "the file holds the entry before the close");

    if (way == kCloseButton) {
        const Spot close = s->command(button);
        QVERIFY2(close.widget, qPrintable(QStringLiteral("no button %1").arg(button)));
        click(close);
    } else if (way == kCloseBox) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
            const Spot close = closeButtonOf(sub);
            QTest::mouseMove(sub, close.at);
            click(close);
        } else {
            Burst burst;
            burst.close(window);
            burst.send();
        }
    } else if (way == kAltF4) {
        pressAltF4();
    } else if (way == kMainWindowCloseBox) {
        Burst burst;
        burst.close(top.get());
        burst.send();
    } else {
        // As at a log-out: another program in front, none of the program's
        // widgets holding the keys, so no change of focus ends the edit as
        // the screens close. The stand-in for it is a window of the test's
        // own: a modal screen (献立一覧表) blocks it, and a window kept in
        // front of its opener (献立リスト) takes the keys back from it; the
        // program is in front then.
        QWindow other;
        if (!QApplication::activeModalWidget()) {
            other.setTitle(QStringLiteral("another program"));
            bool wentBehind = false;
            const QMetaObject::Connection behind = QObject::connect(
                qApp, &QGuiApplication::focusWindowChanged, [&](QWindow *now) { wentBehind |= now == &other; });
            other.show();
            other.requestActivate();
            QTRY_VERIFY_WITH_TIMEOUT(wentBehind, 20000);
            QObject::disconnect(behind);
            QVERIFY(postedEventsHandled(5000));
            QVERIFY2(grid->indexWidget(grid->currentIndex()), "the cell's editor closed as the program went behind");
        }
        session.end();
        QTRY_VERIFY2_WITH_TIMEOUT(!window->isVisible(), qPrintable(describeFocus()), 20000);
    }
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY2_WITH_TIMEOUT(!window->isVisible() && !shown.open(), qPrintable(describeFocus()), 20000);
    QCOMPARE(s->held(), stored);
    QStringList asked;
    for (const QString &b : shown.shown())
        asked << b.section(QLatin1Char('|'), 1);
    QCOMPARE(asked, questions);
    QVERIFY2(shown.problems().isEmpty(), qPrintable(shown.problems().join(QLatin1Char('\n'))));
}

// A question (a deletion's はい/いいえ) answered by the user's click, never
// by a key typed before the question showed: the gesture that asks and an
// Enter come in one burst, and the Enter reaches the box as soon as it has
// the focus. The box is still up after it; the answer is the click's.
void TestRefusals::noQuestionIsAnsweredByKeysTypedAhead_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("answer"); // the button clicked
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("stored");

    // 食品削除 on 米みそ's line (はい is the Enter's): いいえ keeps it.
    QTest::newRow("献立を立てる 食品削除") << "献立を立てる" << int(QMessageBox::No)
                                          << "「米みそ」を削除します。よろしいですか？"
                                          << "11 1 101 5 / 11 2 102 200";
    // Delete on 常食's row, which has meals (いいえ is the Enter's): はい
    // deletes it.
    QTest::newRow("食種・食数の登録 Delete") << "食種・食数の登録" << int(QMessageBox::Yes)
                                            << "本館の常食は献立が存在しています。削除すると立てた献立はすべて失われます。\r"
                                               "削除してもよろしいですか？"
                                            << "";
}

void TestRefusals::noQuestionIsAnsweredByKeysTypedAhead()
{
    QFETCH(QString, screen);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QString, stored);
    TestDatabase t;
    QVERIFY(t.isValid());
    ShownBoxes shown;
    shown.answerNext(QMessageBox::StandardButton(answer));
    Burst burst;
    std::unique_ptr<Screen> s;
    std::unique_ptr<typingscreens::MenuEditorScreen> editor;
    std::unique_ptr<typingscreens::MasterGridScreen> kinds;
    QString select;
    if (screen == QStringLiteral("献立を立てる")) {
        typingscreens::menuOfApril1();
        editor = std::make_unique<typingscreens::MenuEditorScreen>();
        editor->form()->show();
        QVERIFY(QTest::qWaitForWindowActive(editor->form()));
        click(cellSpot(editor->grid(), editor->grid()->model()->index(0, IngredientGrid::ColName)));
        QTRY_COMPARE(editor->grid()->currentIndex().row(), 0);
        QPushButton *remove = buttonOf(editor->form(), QStringLiteral("食品削除"));
        QVERIFY(remove);
        burst.mouse({remove, remove->rect().center()}, QEvent::MouseButtonPress);
        burst.mouse({remove, remove->rect().center()}, QEvent::MouseButtonRelease);
        select = kLines;
    } else {
        kinds = typingscreens::openMasterGrid(QStringLiteral("食種"));
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                  "VALUES (1, '2026-04-01', 1, 1, 1, 50, '予定')"));
        kinds->form->show();
        QVERIFY(QTest::qWaitForWindowActive(kinds->form.get()));
        // The row selected by a click on its record selector.
        QHeaderView *selectors = kinds->grid->verticalHeader();
        QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {},
                          QPoint(selectors->width() / 2, selectors->sectionViewportPosition(0) + 4));
        QTRY_VERIFY(kinds->grid->hasFocus());
        const QKeyCombination del(Qt::Key_Delete);
        burst.key(del, QEvent::KeyPress, QString());
        burst.key(del, QEvent::KeyRelease, QString());
        select = kinds->select;
    }
    std::optional<bool> boxStayed;
    const QKeyCombination enter(Qt::Key_Return);
    burst.key(enter, QEvent::KeyPress, QStringLiteral("\r"));
    burst.key(enter, QEvent::KeyRelease, QStringLiteral("\r"));
    burst.probe([&boxStayed] { boxStayed = QApplication::activeModalWidget() != nullptr; });
    burst.send();
    QTRY_VERIFY(shown.count(question) == 1 && !shown.open());
    QVERIFY(boxStayed.has_value());
    QVERIFY2(*boxStayed, "the Enter typed ahead answered the question");
    QVERIFY2(shown.problems().isEmpty(), qPrintable(shown.problems().join(QLatin1Char('\n'))));
    QTRY_COMPARE(dump(select), stored);
}

// A check run as its box is left puts off the boxes that only tell until
// the gesture is over; a question it asks (はい or いいえ) is shown at once
// all the same, and the check has the user's answer: はい takes the entry
// and Tab goes on, いいえ refuses it (the box keeps the focus, its text
// selected). The question is never kept with the others, nor answered OK
// without being shown. A box with such a check, and Tab as the user leaves
// it.
void TestRefusals::aQuestionAsAnEntryIsCheckedIsAskedAtOnce_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("はい") << int(QMessageBox::Yes);
    QTest::newRow("いいえ") << int(QMessageBox::No);
}

void TestRefusals::aQuestionAsAnEntryIsCheckedIsAskedAtOnce()
{
    QFETCH(int, answer);
    ShownBoxes shown;
    shown.answerNext(QMessageBox::StandardButton(answer));
    QWidget window;
    window.setObjectName(QStringLiteral("checked"));
    window.resize(240, 80);
    auto *box = new QLineEdit(QStringLiteral("10"), &window);
    box->setGeometry(10, 10, 100, 24);
    auto *next = new QLineEdit(&window);
    next->setGeometry(10, 44, 100, 24);
    const QString question = QStringLiteral("人数を変更します．よろしいですか？");
    std::optional<bool> taken;
    int shownBeforeTheAnswer = -1;
    new celledit::FieldCheck(box, [&] {
        taken = MsgYesNo(question, QStringLiteral("人数の変更")) == vbYes;
        shownBeforeTheAnswer = shown.count(question);
        return *taken;
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    click(boxSpot(box));
    QTRY_VERIFY(box->hasFocus());
    typeIntoFocus(QStringLiteral("\x01" "12"));
    QTest::keyClick(box, Qt::Key_Tab);
    QTRY_VERIFY(taken.has_value());
    QVERIFY2(shownBeforeTheAnswer == 1, "the question was not shown before the check had its answer");
    QCOMPARE(*taken, answer == QMessageBox::Yes);
    if (*taken) {
        QTRY_VERIFY2(next->hasFocus(), qPrintable(describeFocus()));
    } else {
        QTRY_VERIFY2(box->hasFocus(), qPrintable(describeFocus()));
        QVERIFY2(allSelected(box), "the refused text is not all selected");
    }
    QTRY_VERIFY(!celledit::refusalPending() && !shown.open());
    QCOMPARE(shown.shown().size(), 1);
    QVERIFY2(shown.problems().isEmpty(), qPrintable(shown.problems().join(QLatin1Char('\n'))));
}

// 荷重平均栄養所要量の算出 for a diet kind without a row yet (its 動物蛋白比
// empty): a count refused as the focus goes to that box, corrected, and more
// counts typed; after 閉じる the file holds every count the boxes show.
void TestRefusals::everyHeadCountShownIsStored_data()
{
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("box"); // "" a beep only
    const QString negative = QStringLiteral("人数にマイナスの数は入力できません．0以上の数を入力してください．");
    QTest::newRow("-5, Shift+Tab") << "\b-5" << "Shift+Tab" << negative;
    QTest::newRow("-5, click on 動物蛋白比") << "\b-5" << "click column" << negative;
    QTest::newRow("not a number, Shift+Tab") << "\ba" << "Shift+Tab" << "";
}

void TestRefusals::everyHeadCountShownIsStored()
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
    useAtPace(s, way, QStringLiteral("男1"), nullptr);
    if (box.isEmpty())
        QTRY_VERIFY(!celledit::refusalPending());
    else
        QTRY_VERIFY(boxes.count(box) == 1 && !boxes.open());
    QTRY_VERIFY(focused(s.box(QStringLiteral("男1"))));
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
    QVERIFY2(boxes.problems().isEmpty(), qPrintable(boxes.problems().join(QLatin1Char('\n'))));
}

namespace {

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
        // 卵焼き's cell, or 牛乳's (the last row) where the field says so.
        const QString milk = QStringLiteral(" 牛乳");
        const bool last = field.endsWith(milk);
        g = {s, s->list(), s->grid(), s->cell(last ? 1 : 0, last ? field.chopped(milk.size()) : field), kDishes};
    } else if (name == QStringLiteral("献立一覧表")) {
        typingscreens::menuOfApril1();
        auto s = std::make_shared<typingscreens::MenuIndexScreen>(QStringLiteral("2026-04-01"));
        g = {s, s->form(), s->grid(), s->dishCell(11, field), kDishes};
    } else if (name == QStringLiteral("食品の登録")) {
        typingscreens::menuOfApril1();
        auto s = std::make_shared<typingscreens::FoodListScreen>(170);
        g = {s, s->form(), s->grid(), s->grid()->model()->index(s->row(1), field.toInt()),
             QStringLiteral("SELECT 食品番号, 食品ID, 食品名 FROM 食品 ORDER BY 食品番号")};
    } else if (name == QStringLiteral("月次印刷")) {
        auto s = std::make_shared<typingscreens::MonthlyScreen>();
        g = {s, s->form(), s->grid(), s->grid()->model()->index(0, 2),
             QStringLiteral("SELECT 部門ID, 食種ID, 年月, 給食費 FROM 給食費 ORDER BY 食種ID")};
    } else if (std::shared_ptr<typingscreens::MasterGridScreen> s = typingscreens::openMasterGrid(name)) {
        g = {s, s->form.get(), s->grid, s->grid->model()->index(0, field.toInt()), s->select};
    }
    return g;
}

} // namespace

// Keys typed faster than the program answers them (a busy moment, a fast
// typist on the number pad) arrive together: each must land where it would
// have landed had the program answered every key at once. An entry, the key
// that ends it and the next entry, in every grid. Where Enter keeps the
// cell, → goes on to the next one as a user goes on, and the file holds each
// entry in its own cell; in a column of counts alone (献立一覧表, 月次印刷)
// the second entry replaces the first. Every row is typed at a pace too, and
// the file then holds the same; the keys leave no cell's editor open.
void TestRefusals::keysTypedAheadLandInOrder_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field"); // the cell clicked first (a master grid's column; 献立リスト's
                                        // on 卵焼き's row, or on 牛乳's, the last, with " 牛乳")
    QTest::addColumn<QString>("keys");  // "◎" a click on that cell again
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("mode");

    const struct {
        const char *name;
        const char *screen;
        const char *field;
        const char *keys;
        const char *stored;
    } rows[] = {
        {"献立を立てる 数量, Enter", "献立を立てる", "数量", "45\n33\n", "11 1 1 101 45 / 11 2 1 102 33"},
        {"献立を立てる 項, Tab", "献立を立てる", "項", "45\t33\t", "11 1 45 101 5 / 11 2 33 102 200"},
        // Enter goes on to the line below; the click, in the same burst,
        // takes the keys back to the first line.
        {"献立を立てる 数量, Enter and a click on the first line", "献立を立てる", "数量", "45\n◎33\n",
         "11 1 1 101 33 / 11 2 1 102 200"},
        {"献立カードの登録 項, Enter", "献立カードの登録", "項", "45\n33\n", "7 1 45 101 5 / 7 2 33 102 200"},
        {"献立カードの登録 数量, Tab", "献立カードの登録", "数量", "45\t33\t", "7 1 1 101 45 / 7 2 1 102 33"},
        {"献立カードの登録 数量, Enter and a click on the first line", "献立カードの登録", "数量", "45\n◎33\n",
         "7 1 1 101 33 / 7 2 1 102 200"},
        {"献立リスト 献立名, 食数", "献立リスト", "献立名", "45\n→33\n", "11 45 33 1 / 12 牛乳 40 2"},
        // Tab opens the next cell with its text selected: "35" replaces 40.
        {"献立リスト 献立名, Tab to 食数", "献立リスト", "献立名", "ab\t35\n", "11 ab 35 1 / 12 牛乳 40 2"},
        // Ctrl+Home from the first cell and Ctrl+End from the last, where the
        // cursor has nowhere to go: the entry is stored all the same.
        {"献立リスト 献立名, Ctrl+Home from the first cell", "献立リスト", "献立名", "ab⤒", "11 ab 40 1 / 12 牛乳 40 2"},
        {"献立リスト 順番, Ctrl+End from the last cell", "献立リスト", "順番 牛乳", "1⤓", "11 卵焼き 40 2 / 12 牛乳 40 1"},
        // 食品の登録's first row: Ctrl+Home goes to its first cell.
        {"食品の登録 食品名, Ctrl+Home from the first row", "食品の登録", "3", "ab⤒", "1 101 ab / 2 102 牛乳"},
        // The list is filled again after a 順番 (牛乳 first now, its 献立名
        // current): → and the count go to 牛乳's 食数.
        {"献立リスト 順番, then 食数", "献立リスト", "順番", "2\n→35\n", "11 卵焼き 40 2 / 12 牛乳 35 1"},
        {"献立一覧表 食数", "献立一覧表", "食数", "45\n33\n", "11 卵焼き 33 1 / 12 牛乳 40 2"},
        {"月次印刷 給食費", "月次印刷", "給食費", "45\n33\n", "1 1 202412 33"},
        // The shared grid writes a row as it is left (↓ to the new-row line).
        {"食種 名, 食数", "食種", "2", "45\n→33\n↓", "1 1 45 33"},
        {"食事名 ID, 名", "食事名", "0", "45\n→33\n↓", "45 33"},
        {"食品分類 順番, 名", "食品分類", "1", "45\n→33\n↓", "1 45 33"},
        {"食品群 名, 順", "食品群", "2", "45\n→33\n↓", "1 10 45 33 1 2 1"},
        {"商店 ID, 名", "商店", "0", "45\n→33\n↓", "45 33"},
        {"単位 名, 係数", "単位", "1", "45\n→33\n↓", "1 45 33"},
    };
    for (const auto &r : rows)
        for (const char *mode : {"pace", "burst"})
            QTest::addRow("%s, %s", r.name, mode) << QString::fromUtf8(r.screen) << QString::fromUtf8(r.field)
                                                  << QString::fromUtf8(r.keys) << QString::fromUtf8(r.stored) << mode;
    // The click made while the Enter before it is still held down (its
    // release comes after the click): the click still comes after the
    // Enter's work, and the keys after it go to the line clicked.
    for (const char *screen : {"献立を立てる", "献立カードの登録"}) {
        const QString lines = QString::fromUtf8(screen) == QStringLiteral("献立を立てる")
                                  ? QStringLiteral("11 1 1 101 33 / 11 2 1 102 200")
                                  : QStringLiteral("7 1 1 101 33 / 7 2 1 102 200");
        QTest::addRow("%s 数量, Enter and a click on the first line, rollover", screen)
            << QString::fromUtf8(screen) << "数量" << "45\n◎33\n" << lines << "rollover";
    }
}

void TestRefusals::keysTypedAheadLandInOrder()
{
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    QFETCH(QString, mode);
    TestDatabase t;
    QVERIFY(t.isValid());
    const AheadGrid g = aheadGrid(screen, field);
    QVERIFY2(g.window && g.cell.isValid(), qPrintable(screen));
    g.window->show();
    QVERIFY(QTest::qWaitForWindowActive(g.window));
    const Spot first = cellSpot(g.grid, g.cell);
    click(first);
    // The grid has the focus, or the cell's editor opened by the click.
    QTRY_VERIFY(g.grid->hasFocus() || g.grid->isAncestorOf(QApplication::focusWidget()));

    const QChar again(u'◎');
    if (mode == QStringLiteral("pace")) {
        for (const QChar c : keys) {
            if (c == again) {
                click(first);
            } else {
                const TypedKey k = typedKey(c);
                QWidget *focus = QApplication::focusWidget();
                QVERIFY2(focus, "nothing has the focus");
                QTest::sendKeyEvent(QTest::Click, focus, k.key, k.text, k.mods);
            }
            QTest::qWait(20); // the user's pace
        }
    } else {
        // In one burst; with rollover, the click comes before the release
        // of the key before it.
        const bool rollover = mode == QStringLiteral("rollover");
        Burst burst;
        const QStringList parts = keys.split(again);
        std::optional<TypedKey> held;
        // The pointer rests where it clicks: no move comes before the press.
        if (parts.size() > 1)
            burst.mouse(first, QEvent::MouseMove);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                burst.mouse(first, QEvent::MouseButtonPress);
                burst.mouse(first, QEvent::MouseButtonRelease);
                if (held)
                    burst.release(*std::exchange(held, std::nullopt));
            }
            QString part = parts.at(i);
            if (rollover && i + 1 < parts.size() && !part.isEmpty()) {
                held = typedKey(part.back());
                part.chop(1);
            }
            burst.type(part);
            if (held)
                burst.press(*held);
        }
        burst.send();
    }
    QTRY_COMPARE(dump(g.select), stored);
}


// A box that selects its text as it is entered, entered by a click (at its
// right end, where the click puts the cursor): the keys typed next replace
// the text, at a pace and when the click and the keys come in one burst.
void TestRefusals::aBoxClickedTakesTheKeysTypedNext_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("mode");
    const struct {
        const char *screen;
        const char *field;
        const char *typed;
    } boxes[] = {
        {"標準食料構成栄養量の設定", "男1", "2000"},
        {"荷重平均栄養所要量の算出", "男1", "7"},
        {"標準食料構成設定", "米", "120"},
        {"食品の詳細登録", "使用係数", "95"},
        {"食品のファイル出力", "日付", "2026/04/01"},
    };
    for (const auto &b : boxes)
        for (const char *mode : {"pace", "burst"})
            QTest::addRow("%s %s, %s", b.screen, b.field, mode) << b.screen << b.field << b.typed << mode;
}

void TestRefusals::aBoxClickedTakesTheKeysTypedNext()
{
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, mode);
    TestDatabase t;
    std::unique_ptr<Screen> s = screenFor(screen, field);
    QVERIFY(s);
    s->within([&] {
        QWidget *window = s->window();
        QVERIFY(window);
        if (!qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            window->show();
        QTRY_VERIFY(window->window()->isActiveWindow());
        QLineEdit *box = textOf(s->box(field));
        QVERIFY(box && box->isVisible() && box->isEnabled());
        if (box->text().isEmpty())
            box->setText(QStringLiteral("1"));
        QVERIFY(!box->hasFocus());
        const Spot spot = boxSpot(box);
        if (mode == QStringLiteral("pace")) {
            click(spot);
            QTRY_VERIFY(box->hasFocus() && box->selectedText() == box->text());
            typeIntoFocus(typed);
        } else {
            Burst burst;
            burst.mouse(spot, QEvent::MouseButtonPress);
            burst.mouse(spot, QEvent::MouseButtonRelease);
            burst.type(typed);
            burst.send();
        }
        QTRY_COMPARE(box->text(), typed);
    });
}

namespace {

// Where keys typed through windows that open and close went: the focused
// control, its text, what the file holds of `stored`.
QString whereTheKeysWent(const QString &stored)
{
    QWidget *focus = QApplication::focusWidget();
    QString text;
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        text = line->text();
    return QStringLiteral("%1 %2 | %3")
        .arg(focus ? focus->window()->metaObject()->className() + QStringLiteral(":") + focus->objectName()
                   : QStringLiteral("(none)"),
             text, dump(stored));
}

// The file of a run through windows: April 1's menu, a unit and a shop.
void menuWithAUnitAndAShop()
{
    typingscreens::menuOfApril1();
    runFixture(QStringLiteral("INSERT INTO 単位マスター (単位ID, 単位名, 係数) VALUES (1, 'g', 1)"));
    runFixture(QStringLiteral("INSERT INTO 商店マスター (商店ID, 商店名) VALUES (1, '青果店')"));
}

// The screen a run through windows starts from: 食品の登録 (170 foods) or
// the menu editor.
struct Opener {
    std::unique_ptr<typingscreens::MenuEditorScreen> editor;
    std::unique_ptr<typingscreens::FoodListScreen> foods;
    QWidget *form = nullptr;
    explicit Opener(const QString &screen)
    {
        if (screen == QStringLiteral("食品の登録")) {
            foods = std::make_unique<typingscreens::FoodListScreen>(170);
            form = foods->form();
        } else {
            editor = std::make_unique<typingscreens::MenuEditorScreen>();
            form = editor->form();
        }
    }
};

// While it lasts, the editor's 献立リスト opens the list by its name.
struct ListOpensByName {
    ListOpensByName() { registerScreen(screens::FormKondateList, [](const QVariantList &) { FormKondateList::Show(); }); }
    ~ListOpensByName() { registerScreen(screens::FormKondateList, {}); }
};

} // namespace

#ifdef ZENBAKO_REAL_INPUT
namespace {

// The gate's account of what it dropped with a beep (ui/InputGate.cpp logs
// each beep under "zenbako.input").
class GateBeeps {
public:
    GateBeeps()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("zenbako.input.info=true"));
        s_count = 0;
        s_previous = qInstallMessageHandler(&GateBeeps::handle);
    }
    ~GateBeeps()
    {
        qInstallMessageHandler(s_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (qstrcmp(context.category, "zenbako.input") == 0) {
            if (text.startsWith(QLatin1String("beep")))
                ++s_count;
            return;
        }
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline int s_count = 0;
    static inline QtMessageHandler s_previous = nullptr;
};

// The program's own boxes, as it shows them with no test's hook.
class RealBoxesShown {
public:
    RealBoxesShown() : m_previous(setMessageHook({})) {}
    ~RealBoxesShown() { setMessageHook(m_previous); }
    static QMessageBox *up()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        return box && box->isVisible() ? box : nullptr;
    }

private:
    MessageHook m_previous;
};

// A window shown without activation (the window manager never makes it
// active by itself), its box focused, over a box that has the focus.
struct NeverActivated {
    QLineEdit before;
    QWidget opened;
    QLineEdit *box = new QLineEdit(&opened);
    bool show()
    {
        // Boxes for digits: no input method, as the program's number boxes
        // (an engine keeps whatever mode an earlier row left it in).
        QList<QLineEdit *> boxes = opened.findChildren<QLineEdit *>();
        boxes << &before;
        for (QLineEdit *b : std::as_const(boxes))
            refuseComposedText(b);
        before.show();
        if (!QTest::qWaitForWindowActive(&before, 20000))
            return false;
        box->setFocus();
        opened.resize(200, 100);
        opened.winId();
        opened.windowHandle()->setProperty("_q_showWithoutActivating", true);
        opened.show();
        return QTest::qWaitForWindowExposed(&opened, 20000);
    }
};

// While it lasts, the X server's times the gate judges a box's input by,
// read from the program's own events before the gate reads them (and left
// to it): the first showing of a message box the server told, and the
// first key press the server made once asked to watch for it.
class ServerTimes : public QAbstractNativeEventFilter {
public:
    ServerTimes() { qApp->installNativeEventFilter(this); }
    ~ServerTimes() override { qApp->removeNativeEventFilter(this); }
    ServerTimes(const ServerTimes &) = delete;
    ServerTimes &operator=(const ServerTimes &) = delete;
    void watchForAPress() { m_watching = true; }
    std::optional<quint32> boxShown() const { return m_boxShown; }
    std::optional<quint32> press() const { return m_press; }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (const std::optional<windowsystem::Told> shown = windowsystem::shownTold(type, message)) {
            if (!m_boxShown && shown->window
                && shown->window->objectName() == QLatin1String("QMessageBoxClassWindow"))
                m_boxShown = shown->time;
            return false;
        }
        if (!m_watching || m_press || !xserver::isXcbEvent(type))
            return false;
        const std::optional<xserver::Input> in = xserver::inputOf(message);
        if (in && in->kind == xserver::Input::KeyPress && !in->byAClient)
            m_press = in->time;
        return false;
    }

private:
    std::optional<quint32> m_boxShown;
    std::optional<quint32> m_press;
    bool m_watching = false;
};

// While it lasts, the window system never tells the program a box's
// showing (a server or a compositor that loses the notice): the notice is
// taken out of the program's native events before the gate reads them.
class ShowingNotTold : public QAbstractNativeEventFilter {
public:
    ShowingNotTold() { qApp->installNativeEventFilter(this); }
    ~ShowingNotTold() override { qApp->removeNativeEventFilter(this); }
    ShowingNotTold(const ShowingNotTold &) = delete;
    ShowingNotTold &operator=(const ShowingNotTold &) = delete;
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        return windowsystem::shownTold(type, message).has_value();
    }
};

// While it lasts, the keys the input gate sends again through the X server
// come back late (`ms` after they would, as when a part of the program
// holds them on their way back, the input method's order behind a key it
// waits for; `oneByOne`: each `ms` after the one before it, as that order
// lets them through) or never (ms < 0: as keys sent to a window that
// went): taken out of the program's native events before the gate reads
// them, and sent again as they were when their time has come.
class KeysSentAgainComeBackLate : public QObject, public QAbstractNativeEventFilter {
public:
    KeysSentAgainComeBackLate(int ms, bool oneByOne) : m_ms(ms), m_oneByOne(oneByOne)
    {
        m_clock.start();
        qApp->installNativeEventFilter(this);
    }
    ~KeysSentAgainComeBackLate() override { qApp->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (!xserver::isXcbEvent(type))
            return false;
        const std::optional<xserver::Input> in = xserver::inputOf(message);
        if (!in || !in->isKey() || !windowsystem::isSentAgain(*in))
            return false;
        const auto signature = std::make_tuple(in->time, in->detail, in->kind);
        if (m_late.removeOne(signature))
            return false;
        if (m_ms >= 0) {
            const qint64 now = m_clock.elapsed();
            const qint64 due = (m_oneByOne ? std::max(now, m_lastDue) : now) + m_ms;
            m_lastDue = due;
            QTimer::singleShot(int(due - now), this, [this, in = *in, signature] {
                m_late << signature;
                xserver::sendAgain(in, in.window);
            });
        }
        return true;
    }

private:
    int m_ms;
    bool m_oneByOne;
    QElapsedTimer m_clock;
    qint64 m_lastDue = 0; // when the last one held comes back (m_clock)
    QList<std::tuple<quint32, quint8, xserver::Input::Kind>> m_late; // sent again here, let through
};

// The close box (×) of a window's title bar, at the right end of the bar the
// window manager draws above it, in the window's coordinates.
QPoint closeBoxOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const int bar = window->geometry().top() - frame.top();
    return window->mapFromGlobal(QPoint(frame.right() - bar / 2 - 1, frame.top() + bar / 2));
}

} // namespace

// A question (a deletion's, a close's) and the input the user makes about
// the moment it shows, through the X server under the window manager, with
// the program's own box. Nothing made before the box showed or within the
// 150 ms after (a reflex, not an answer) answers it: a key held down from
// before it showed (pressed with the click that asks, held 1.5 s so that it
// repeats), an Enter tapped with that click, Alt+F4 typed with it (the
// window manager's close of the box, stamped with the key's time), the
// second Enter of a double Enter that answered the question before it
// (部門の登録's second question: struck as it shows), an Enter struck the
// moment the box is on screen; each is told with a beep, and the question
// is then answered by the user's click (いいえ: nothing changed). An Enter
// pressed 0.2 s after the box showed answers it (はい), the first time and
// without a beep.
void TestRefusals::aBoxTakesOnlyInputMadeAfterItShowed_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("answered"); // はい by the input
    QTest::addColumn<QString>("stored");

    // As the box shows them: its lines end at "\n".
    const QString dish = QStringLiteral("〔卵焼き〕を削除してもよろしいですか？");
    const QString meal = QStringLiteral("〔04月01日〕〔本館〕〔常食〕〔朝食〕を削除します\n\nよろしいですか？");
    const QString rice = QStringLiteral("「米」には数値を入力してください．\n入力した値を保存せずに画面を閉じますか？");
    const QString meals = QStringLiteral("献立が登録されています。削除すると献立が失われます。\n削除を実行しますか？");
    const QString dishes = QStringLiteral("11 卵焼き 40 1 / 12 牛乳 40 2");
    const QString departments = QStringLiteral("1 本館 / 2 別館");
    QTest::newRow("献立削除, Enter held") << "献立を立てる" << "献立削除" << "Enter held" << dish << false << dishes;
    QTest::newRow("献立削除, Space held") << "献立を立てる" << "献立削除" << "Space held" << dish << false << dishes;
    QTest::newRow("献立削除, Enter tapped") << "献立を立てる" << "献立削除" << "Enter tapped" << dish << false << dishes;
    QTest::newRow("献立削除, Enter as it shows") << "献立を立てる" << "献立削除" << "Enter as it shows" << dish << false
                                               << dishes;
    QTest::newRow("献立削除, Alt+F4") << "献立を立てる" << "献立削除" << "Alt+F4" << dish << false << dishes;
    QTest::newRow("献立削除, Alt+F4 as it shows") << "献立を立てる" << "献立削除" << "Alt+F4 as it shows" << dish << false
                                                << dishes;
    QTest::newRow("献立削除, Enter at 0.2 s") << "献立を立てる" << "献立削除" << "Enter at 0.2 s" << dish << true
                                             << "12 牛乳 40 2";
    // The window system never tells the box's showing: it is taken as shown
    // a second after it came on screen, and takes the Enter read then.
    QTest::newRow("献立削除, Enter at 0.2 s, showing not told")
        << "献立を立てる" << "献立削除" << "Enter at 0.2 s, showing not told" << dish << true << "12 牛乳 40 2";
    QTest::newRow("食別削除, Enter held") << "献立を立てる" << "食別削除" << "Enter held" << meal << false << dishes;
    QTest::newRow("食別削除, Enter tapped") << "献立を立てる" << "食別削除" << "Enter tapped" << meal << false << dishes;
    QTest::newRow("食別削除, Alt+F4") << "献立を立てる" << "食別削除" << "Alt+F4" << meal << false << dishes;
    QTest::newRow("食別削除, Enter as it shows") << "献立を立てる" << "食別削除" << "Enter as it shows" << meal << false
                                               << dishes;
    QTest::newRow("標準食料構成設定 ×, Enter held") << "標準食料構成設定" << "×" << "Enter held" << rice << false
                                                   << "open 77.0";
    QTest::newRow("標準食料構成設定 ×, Enter tapped") << "標準食料構成設定" << "×" << "Enter tapped" << rice << false
                                                     << "open 77.0";
    QTest::newRow("標準食料構成設定 ×, Enter as it shows") << "標準食料構成設定" << "×" << "Enter as it shows" << rice
                                                          << false << "open 77.0";
    QTest::newRow("部門の登録 second question, double Enter") << "部門の登録" << "削　除" << "double Enter" << meals
                                                              << false << departments;
    QTest::newRow("部門の登録 second question, Enter at 0.2 s") << "部門の登録" << "削　除" << "Enter at 0.2 s" << meals
                                                                << true << "2 別館";
}

void TestRefusals::aBoxTakesOnlyInputMadeAfterItShowed()
{
    QFETCH(QString, screen);
    QFETCH(QString, command);
    QFETCH(QString, input);
    QFETCH(QString, question);
    QFETCH(bool, answered);
    QFETCH(QString, stored);
    RealInput real;
    if (!real.isOpen())
        QSKIP(qPrintable(real.problem()));
    TestDatabase t;
    QVERIFY(t.isValid());

    std::unique_ptr<typingscreens::MenuEditorScreen> editor;
    std::unique_ptr<StandardsInMainWindowScreen> standards;
    std::unique_ptr<FormBumon> departments;
    QWidget *window = nullptr;
    Spot asks;
    std::function<QString()> held;
    if (screen == QStringLiteral("献立を立てる") || screen == QStringLiteral("部門の登録")) {
        typingscreens::menuOfApril1();
        if (screen == QStringLiteral("献立を立てる")) {
            editor = std::make_unique<typingscreens::MenuEditorScreen>();
            window = editor->form();
            held = [] { return dump(kDishes); };
        } else {
            runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (2, '別館')"));
            departments = std::make_unique<FormBumon>();
            window = departments.get();
            held = [] { return dump(QStringLiteral("SELECT 部門ID, 部門名 FROM 部門マスター ORDER BY 部門ID")); };
        }
        // The screen is the test's: a close that a failed row lets through
        // (Alt+F4 reaching the window manager first) hides it.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QPushButton *b = buttonOf(window, command);
        QVERIFY(b);
        asks = {b, b->rect().center()};
    } else {
        runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 20, 'パン', 2)"));
        standards = std::make_unique<StandardsInMainWindowScreen>();
        window = standards->window();
        QVERIFY(window);
        auto *form = static_cast<standards::FormHyojunSyokuryo *>(window);
        held = [form = QPointer<standards::FormHyojunSyokuryo>(form)] {
            return (form && form->isVisible() ? QStringLiteral("open ") : QStringLiteral("closed "))
                 + (form ? form->textGun(1)->text() : QString());
        };
    }
    QVERIFY(QTest::qWaitForWindowActive(window->window(), 20000));
    if (standards) {
        // Entered by a click, a box's text is selected: typing replaces it.
        auto *form = static_cast<standards::FormHyojunSyokuryo *>(window);
        real.click(form->textGun(1));
        QTRY_VERIFY(form->textGun(1)->hasFocus());
        real.type(QStringLiteral("77"));
        real.click(form->textGun(0));
        QTRY_VERIFY(form->textGun(0)->hasFocus());
        real.type(QStringLiteral("abc"));
        QVERIFY(real.handled());
        auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QVERIFY(sub);
        asks = closeButtonOf(sub);
    }
    const QString before = held();
    RealBoxesShown boxes;
    GateBeeps beeps;
    real.startBells();
    std::optional<ShowingNotTold> notTold;
    if (input.endsWith(QLatin1String("showing not told")))
        notTold.emplace();

    // What follows the box's showing runs inside its own event loop (the
    // program's exec()), as a user's next input does.
    const int key = input.startsWith(QLatin1String("Space")) ? Qt::Key_Space : Qt::Key_Return;
    const bool hold = input.endsWith(QLatin1String("held"));
    // 部門の登録's question is the second: its first is answered at 0.2 s.
    int firstQuestions = departments ? 1 : 0;
    QElapsedTimer sinceDown;
    bool done = false;
    QTimer poll;
    poll.setInterval(10);
    auto answerAt200ms = [&](QMessageBox *box) {
        QTRY_VERIFY_WITH_TIMEOUT(inputgate::takesInput(box), 10000);
        RealInput::wait(200); // the user reads the box
        real.setPace(RealInput::burst());
        real.key(key);
    };
    auto afterBox = [&](QMessageBox *box) {
        if (firstQuestions > 0) {
            --firstQuestions;
            answerAt200ms(box);
            real.setPace({});
            return; // the next question comes
        }
        if (input.endsWith(QLatin1String("as it shows")) || input == QStringLiteral("double Enter")) {
            // Struck the moment the box is on screen (the second Enter of
            // a double Enter that answered the question before it); Alt+F4
            // once the window manager has made the box the active window:
            // its close of the box itself.
            QTRY_VERIFY_WITH_TIMEOUT(box->windowHandle() && box->windowHandle()->isExposed(), 10000);
            real.setPace(RealInput::burst());
            if (input.startsWith(QLatin1String("Alt+F4"))) {
                QTRY_VERIFY_WITH_TIMEOUT(box->isActiveWindow(), 10000);
                real.key(Qt::Key_F4, Qt::AltModifier);
            } else {
                real.key(key);
            }
            real.setPace({});
        } else if (hold) {
            RealInput::wait(1500 - int(sinceDown.elapsed())); // the key held down
            real.keyUp(key);
            real.setKeyRepeat(false);
            real.setPace({});
        } else if (answered) {
            answerAt200ms(box);
            real.setPace({});
        }
        // The marker key itself must come once the box takes input.
        QTRY_VERIFY_WITH_TIMEOUT(inputgate::takesInput(box), 10000);
        QVERIFY(real.handled());
        if (answered)
            return void(done = true);
        QVERIFY2(RealBoxesShown::up() == box, "the question was answered by input made before it could be read");
        QCOMPARE(box->text(), question);
        QCOMPARE(held(), before);
        QVERIFY2(beeps.count() > 0, "the input the box dropped was dropped silently");
        QVERIFY2(real.bells() > 0, "the program told of the input the box dropped, but no bell rang");
        // The user's own answer.
        QAbstractButton *no = box->button(QMessageBox::No);
        QVERIFY(no);
        real.click(no);
        done = true;
    };
    QPointer<QMessageBox> last;
    bool busy = false; // the poll fires again while a box is answered
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox *box = RealBoxesShown::up();
        if (!box || box == last || done || busy)
            return;
        last = box;
        const QPointer<QMessageBox> up = box;
        busy = true;
        afterBox(box);
        busy = false;
        // A row that failed leaves no box behind it.
        if (QTest::currentTestFailed() && up)
            up->done(QMessageBox::No);
    });
    poll.start();
    // The key struck with the click, as soon as its press has come.
    struct ClickWatch : QObject {
        std::function<void()> strike;
        bool pressed = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress && !pressed) {
                pressed = true;
                QTimer::singleShot(0, this, strike);
            }
            return false;
        }
    } clicked;
    clicked.strike = [&] {
        if (input == QStringLiteral("Alt+F4"))
            real.key(Qt::Key_F4, Qt::AltModifier);
        else
            real.key(key);
        real.setPace({});
    };
    if (input == QStringLiteral("Alt+F4") || input == QStringLiteral("Enter tapped"))
        asks.widget->installEventFilter(&clicked);
    if (hold) {
        // The key goes down with the click, before the box can show, and
        // repeats until it is let go.
        real.setKeyRepeat(true);
        real.setPace(RealInput::burst());
        real.click(asks.widget, asks.at);
        real.keyDown(key);
        sinceDown.start();
    } else if (input == QStringLiteral("Alt+F4") || input == QStringLiteral("Enter tapped")) {
        // Struck the moment the click has reached the program: the window
        // manager holds a click back until it has seen it, and keys typed
        // meanwhile reach the program first (Alt+F4 would close the window
        // clicked, Enter press the button that has the focus).
        real.setPace(RealInput::burst());
        real.click(asks.widget, asks.at);
    } else {
        real.click(asks.widget, asks.at);
    }
    QTRY_VERIFY_WITH_TIMEOUT(done || QTest::currentTestFailed(), 30000);
    poll.stop();
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(!RealBoxesShown::up(), 10000);
    QVERIFY(real.handled());
    QTRY_COMPARE_WITH_TIMEOUT(held(), stored, 10000);
    if (answered) {
        QCOMPARE(beeps.count(), 0);
        QCOMPARE(real.bells(), 0);
    }
}

// A box raised by a key press, through the X server under the window
// manager: 献立一覧表's 食数 emptied and Enter held a moment (the box
// 「1から32767までの数字を入力してください。」 shows while it is still down),
// then a deliberate Enter 0.8 s after the box showed, with or without an
// Enter struck 100 ms after it showed (a reflex: dropped, with its beep).
// The box is answered once, by the deliberate Enter: the release of the
// Enter that raised it reaches nothing (neither the box nor the cell behind
// it), no beep is heard that was not earned, the box does not come back,
// and the correction typed next is stored. Twenty runs each. The box judges
// the reflex by the X server's times, and so does the test: on a busy
// machine the test itself can strike late, and an Enter the server stamped
// 150 ms or more after the box showed is an answer, which the box takes
// without a beep; that run tested no reflex and is made again.
void TestRefusals::aBoxRaisedByAKeyIsAnsweredOnce_data()
{
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<int>("reflexMs"); // an Enter struck this long after the box showed (-1: none)
    QTest::newRow("Enter held 80 ms") << 80 << -1;
    QTest::newRow("Enter held 80 ms, an Enter at 100 ms") << 80 << 100;
}

void TestRefusals::aBoxRaisedByAKeyIsAnsweredOnce()
{
    QFETCH(int, holdMs);
    QFETCH(int, reflexMs);
    RealInput real;
    if (!real.isOpen())
        QSKIP(qPrintable(real.problem()));
    const QString text = QStringLiteral("1から32767までの数字を入力してください。");
    // A box takes no input made sooner after it showed (ui/gate/BoxGuard.cpp).
    constexpr int kReadingMs = 150;
    constexpr int kRuns = 20;
    int late = 0; // runs made again: their reflex came too late
    for (int run = 0; run < kRuns + late; ++run) {
        TestDatabase t;
        QVERIFY(t.isValid());
        // As the program shows it: modal, over the main window.
        MDIFormTop top;
        top.resize(1366, 768);
        top.show();
        QVERIFY(QTest::qWaitForWindowActive(&top, 20000));
        MenuIndexScreen s;
        QWidget *window = s.window();
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window, 20000));
        QAbstractItemView *grid = s.grid(QStringLiteral("食数"));
        const Spot cell = cellSpot(grid, s.cell(QStringLiteral("食数")));
        real.click(cell.widget, cell.at);
        QTRY_COMPARE(grid->currentIndex(), s.cell(QStringLiteral("食数")));
        real.key(Qt::Key_F2);
        real.key(Qt::Key_Backspace);
        QVERIFY(real.handled());
        QCOMPARE(typingscreens::editorText(grid).value_or(QStringLiteral("(no editor)")), QString());
        RealBoxesShown boxes;
        GateBeeps beeps;
        real.startBells();
        int shown = 0;
        QPointer<QMessageBox> last;
        QTimer count;
        count.setInterval(5);
        QObject::connect(&count, &QTimer::timeout, [&] {
            if (QMessageBox *box = RealBoxesShown::up(); box && box != last) {
                last = box;
                ++shown;
            }
        });
        count.start();
        // When the box came on screen.
        QElapsedTimer exposed;
        struct ExposeWatch : QObject {
            QElapsedTimer *exposed;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                auto *window = qobject_cast<QWindow *>(watched);
                if (event->type() == QEvent::Expose && window && window->isExposed() && !exposed->isValid()
                    && window->objectName() == QLatin1String("QMessageBoxClassWindow"))
                    exposed->start();
                return false;
            }
        } watch;
        watch.exposed = &exposed;
        qApp->installEventFilter(&watch);
        ServerTimes times;
        QElapsedTimer letGo;     // since the Enter that raised the box went up
        bool struckLate = false; // the reflex stamped once the box could be read
        // What follows the box's showing runs inside its own event loop.
        bool answered = false;
        QString boxText;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QMessageBox *box = RealBoxesShown::up();
            if (!box)
                return;
            answer.stop();
            boxText = box->text();
            const QPointer<QMessageBox> up = box;
            if (reflexMs >= 0) {
                // Struck before anyone could have read it: dropped, with
                // the beep (when the X server made it so: below).
                QTRY_VERIFY_WITH_TIMEOUT(exposed.isValid(), 10000);
                // Once the Enter that raised the box is up: a key struck
                // while it is down makes no press (the display's key repeat
                // is off), and a press stamped with a release of its key is
                // a repeat.
                QTRY_VERIFY_WITH_TIMEOUT(letGo.isValid(), 10000);
                RealInput::wait(qMax(reflexMs - int(exposed.elapsed()), 10 - int(letGo.elapsed())));
                real.setPace(RealInput::burst());
                times.watchForAPress();
                real.key(Qt::Key_Return);
                real.setPace({});
                QVERIFY(real.handled());
                QVERIFY2(times.boxShown() && times.press(), "the X server told no showing of the box, or made no press");
                const int after = qint32(*times.press() - *times.boxShown());
                if (after >= kReadingMs) {
                    // Made once the box could be read: an answer.
                    qInfo("run %d: the Enter was made %d ms after the box showed, too late for a reflex: the run "
                          "is made again",
                          run + 1, after);
                    QTRY_VERIFY2_WITH_TIMEOUT(!up || !up->isVisible(),
                                              "the box did not take an Enter made once it could be read", 10000);
                    struckLate = answered = true;
                    return;
                }
                QVERIFY2(up && up->isVisible(),
                         qPrintable(QStringLiteral("the box was answered by an Enter made %1 ms after it showed, "
                                                   "before it could be read")
                                        .arg(after)));
            }
            QTRY_VERIFY_WITH_TIMEOUT(inputgate::takesInput(up), 10000);
            RealInput::wait(800); // the user reads the box
            real.key(Qt::Key_Return);
            answered = true;
        });
        answer.start();
        real.keyDown(Qt::Key_Return);
        QTimer::singleShot(holdMs, &answer, [&real, &letGo] {
            real.keyUp(Qt::Key_Return);
            letGo.start();
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered || QTest::currentTestFailed(), 20000);
        answer.stop();
        if (QMessageBox *box = RealBoxesShown::up(); box && QTest::currentTestFailed())
            box->done(QMessageBox::Ok);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(boxText, text);
        QTRY_VERIFY_WITH_TIMEOUT(!RealBoxesShown::up(), 10000);
        // The refused cell is open again, its text selected: the
        // correction replaces it.
        QTRY_VERIFY(typingscreens::editorText(grid).has_value());
        real.type(QStringLiteral("31\n"));
        QVERIFY(real.handled());
        count.stop();
        QVERIFY2(shown == 1 && !RealBoxesShown::up(), qPrintable(QStringLiteral("run %1: the box came %2 times")
                                                                     .arg(run + 1).arg(shown)));
        const int earned = reflexMs >= 0 && !struckLate ? 1 : 0;
        QVERIFY2(beeps.count() == earned && real.bells() == earned,
                 qPrintable(QStringLiteral("run %1: %2 beeps told, %3 bells rung, %4 earned")
                                .arg(run + 1)
                                .arg(beeps.count())
                                .arg(real.bells())
                                .arg(earned)));
        QTRY_COMPARE(dump(kDishes), QStringLiteral("11 卵焼き 31 1 / 12 牛乳 40 2"));
        window->close();
        if (struckLate) {
            ++late;
            QVERIFY2(late <= kRuns, qPrintable(QStringLiteral("%1 of %2 Enters were made too late for a reflex")
                                                   .arg(late)
                                                   .arg(run + 1)));
        }
    }
}

// A window opened or closed by Enter on a button, and keys typed with that
// Enter, through the X server under the window manager: at a pace (the
// keys typed once the window that takes the focus has it) and in one burst
// (sent before the program answers the Enter). The keys go where they went
// at a pace: into the window that opens, or the one that has the focus as
// the other closes; the file and the focus end the same.
void TestRefusals::keysTypedAsAWindowOpensOrClosesGoToIt_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("button"); // pressed with Enter
    QTest::addColumn<QString>("window"); // the class of the window that opens or closes
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("keys");   // typed with the Enter
    QTest::addColumn<QString>("stored"); // what the file holds of it

    QTest::newRow("献立リスト opens") << "献立を立てる" << "CommandKondateList" << "FormKondateList" << true << "45\n"
                                     << QString(kDishes);
    QTest::newRow("献立カードの登録 opens") << "献立を立てる" << "CommandCardCopy" << "FormKondateCopy" << true
                                           << "45\n" << QString(kCards);
    QTest::newRow("食品の詳細登録 opens") << "食品の登録" << "CmdEnter2" << "FormSyokuhin" << true << "45\n"
                                        << QStringLiteral("SELECT 食品ID, 食品名 FROM 食品 ORDER BY 食品ID");
    QTest::newRow("献立リスト closes") << "献立リスト" << "CommandEnd" << "FormKondateList" << false << "\t"
                                      << QString(kDishes);
    QTest::newRow("献立カードの登録 closes") << "献立カードの登録" << "CommandCan" << "FormKondateCopy" << false
                                            << "\t" << QString(kCards);
}

void TestRefusals::keysTypedAsAWindowOpensOrClosesGoToIt()
{
    QFETCH(QString, screen);
    QFETCH(QString, button);
    QFETCH(QString, window);
    QFETCH(bool, opens);
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    RealInput real;
    if (!real.isOpen())
        QSKIP(qPrintable(real.problem()));

    // The window of that class shown, if any.
    auto shownWindow = [&window]() -> QWidget * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && QLatin1String(w->metaObject()->className()) == window)
                return w;
        return nullptr;
    };
    auto result = [&stored] { return whereTheKeysWent(stored); };
    const ListOpensByName listOpens;
    QStringList outcomes;
    for (const bool burst : {false, true}) {
        TestDatabase t;
        QVERIFY(t.isValid());
        menuWithAUnitAndAShop();
        const Opener screens(screen);
        QWidget *opener = screens.form;
        opener->show();
        // (Qt's Wayland platform does not tell qWaitForWindowActive.)
        QTRY_VERIFY_WITH_TIMEOUT(opener->isActiveWindow(), 20000);
        if (!opens) {
            // The window that closes, opened by a click on the editor's button.
            const char *opening = window == QStringLiteral("FormKondateList") ? "CommandKondateList" : "CommandCardCopy";
            real.click(opener->findChild<QPushButton *>(QLatin1String(opening)));
            QTRY_VERIFY_WITH_TIMEOUT(shownWindow() && shownWindow()->isActiveWindow(), 20000);
        }
        QWidget *on = opens ? opener : shownWindow();
        auto *pressed = on->findChild<QPushButton *>(button);
        QVERIFY2(pressed, qPrintable(button));
        // The button has the focus, as after the Tabs that reach it.
        pressed->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(pressed->hasFocus());
        real.prepare(keys);

        // What follows the Enter runs in whatever loop the program runs
        // then: a dialog shown modally runs its own.
        QString outcome;
        bool done = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *w = shownWindow();
            const bool ready = opens ? w && w->isActiveWindow() : !w && opener->isActiveWindow();
            if (!ready)
                return;
            poll.stop();
            if (!burst)
                real.type(keys);
            QVERIFY(real.handled());
            // The keys of a burst may still wait for their window: F12 is
            // seen as it comes, kept or not, where they are kept as Qt's
            // events (through a compositor).
            if (burst)
                QTRY_COMPARE_WITH_TIMEOUT(result(), outcomes.value(0), 20000);
            outcome = result();
            done = true;
            if (QWidget *still = shownWindow(); still && QApplication::activeModalWidget() == still)
                still->close();
        });
        poll.start();
        if (burst) {
            real.setPace(RealInput::burst());
            real.key(Qt::Key_Return);
            real.type(keys);
            real.setPace({});
        } else {
            // Let go before the program answers: a key held down while the
            // window opens would keep the Enter typed next from the server.
            real.keyDown(Qt::Key_Return);
            real.keyUp(Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(done || QTest::currentTestFailed(), 30000);
        poll.stop();
        if (QWidget *still = shownWindow())
            still->close();
        if (QTest::currentTestFailed())
            return;
        outcomes << outcome;
    }
    QCOMPARE(outcomes.value(1), outcomes.value(0));
}

// Keys typed as a window of the program opens are kept for it until it has
// the focus, and no longer than a few seconds: a window the window manager
// never makes active (here one that asks to be shown without activation)
// gets them all the same, in order, and the window that had the focus none
// of them.
void TestRefusals::keysKeptForAWindowReachItWithinSeconds()
{
    RealInput real;
    if (!real.isOpen())
        QSKIP(qPrintable(real.problem()));
    NeverActivated w;
    QVERIFY(w.show());
    real.type(QStringLiteral("45"));
    QTRY_COMPARE_WITH_TIMEOUT(w.box->text(), QStringLiteral("45"), 10000);
    QCOMPARE(w.before.text(), QString());
}

// A click on the window the kept keys belong to, before it has the focus
// (here it never takes it by itself), 10 ms after the keys: the keys typed
// before the click reach the control that had the window's focus, the
// click after them, as at a pace. "45" into a box, then a click on the
// window's second box; ↓ ↓ in a list, then a click on its first row. The
// click waits for the keys sent again before it, however late they come
// back; keys that never come back are given up after a second, and the
// click then goes (it would otherwise wait for ever, and every click after
// it). Under an input method its order lets the keys sent again through
// one at a time, each once the one before it is answered (ime/ImePace.h):
// keys that keep coming back, each 1.2 s after the one before it (4.8 s
// in all), are not given up.
void TestRefusals::aClickComesAfterTheKeysKeptBeforeIt_data()
{
    QTest::addColumn<bool>("list");
    QTest::addColumn<int>("back"); // the keys sent again come back this late (ms; -1 never, 0 as they come)
    QTest::addColumn<bool>("oneByOne"); // each that late after the one before it
    QTest::newRow("45, a click on another box") << false << 0 << false;
    QTest::newRow("Down Down, a click on the first row") << true << 0 << false;
    QTest::newRow("45 back late, a click on another box") << false << 300 << false;
    QTest::newRow("Down Down back late, a click on the first row") << true << 300 << false;
    QTest::newRow("45 never back, a click on another box") << false << -1 << false;
    if (imepace::installed())
        QTest::newRow("45 back one by one, a click on another box") << false << 1200 << true;
}

void TestRefusals::aClickComesAfterTheKeysKeptBeforeIt()
{
    QFETCH(bool, list);
    QFETCH(int, back);
    QFETCH(bool, oneByOne);
    RealInput real;
    if (!real.isOpen())
        QSKIP(qPrintable(real.problem()));
    QStringList went; // the list's rows, as it goes through them
    NeverActivated w;
    auto *second = new QLineEdit(&w.opened);
    second->move(0, 40);
    auto *rows = new QListWidget(&w.opened);
    rows->addItems({QStringLiteral("ごはん"), QStringLiteral("みそ汁"), QStringLiteral("卵焼き")});
    rows->setGeometry(100, 0, 100, 100);
    rows->setCurrentRow(0);
    QVERIFY(w.show());
    if (list) {
        rows->setFocus();
        QTRY_COMPARE(w.opened.focusWidget(), rows);
    }
    QObject::connect(rows, &QListWidget::currentRowChanged, rows,
                     [&went](int row) { went << QString::number(row); });
    std::optional<KeysSentAgainComeBackLate> late;
    if (back != 0)
        late.emplace(back, oneByOne);
    real.setPace(RealInput::burst());
    if (list) {
        real.key(Qt::Key_Down);
        real.key(Qt::Key_Down);
    } else {
        real.type(QStringLiteral("45"));
    }
    RealInput::wait(10);
    if (list)
        real.click(rows->viewport(), rows->visualItemRect(rows->item(0)).center());
    else
        real.click(second);
    real.setPace({});
    if (list) {
        // The keys move the list to its third row, the click back to its
        // first.
        QTRY_COMPARE_WITH_TIMEOUT(went.join(QLatin1Char(' ')), QStringLiteral("1 2 0"), 10000);
        QVERIFY(rows->hasFocus());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(second->hasFocus(), 20000);
        QTRY_COMPARE(w.box->text(), back < 0 ? QString() : QStringLiteral("45"));
        QCOMPARE(second->text(), QString());
    }
    QCOMPARE(w.before.text(), QString());
}

// A question whose showing the window system never tells, in a program that
// has read no key since it started (so the inputs' clock is not known):
// 献立削除 clicked, the question read, then closed by its own × or by
// Alt+F4 (the window manager's close of the box, which the program reads as
// no key, though Alt's press before it is one). The close is taken as the
// user meant it: the box goes, answered いいえ, and nothing is deleted. Run
// alone (tst_refusals_x11_no_key): once a key has been read, the clock is
// known, and the × row is skipped.
void TestRefusals::aBoxWhoseShowingIsNotToldTakesItsClose_data()
{
    QTest::addColumn<QString>("close");
    QTest::newRow("×") << "×";
    QTest::newRow("Alt+F4") << "Alt+F4";
}

void TestRefusals::aBoxWhoseShowingIsNotToldTakesItsClose()
{
    QFETCH(QString, close);
    // Alt's own press reaches the program (the window manager takes F4
    // alone): the clock is known once it has been pressed.
    const bool noKeyRead = close == QStringLiteral("×");
    if (noKeyRead && windowsystem::inputClockAt(0))
        QSKIP("a key was read before this row: the inputs' clock is known (tst_refusals_x11_no_key runs it alone)");
    RealInput &real = realInput();
    if (!real.isOpen())
        QSKIP(qPrintable(real.problem()));
    TestDatabase t;
    QVERIFY(t.isValid());
    typingscreens::menuOfApril1();
    typingscreens::MenuEditorScreen editor;
    QWidget *window = editor.form();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window->window(), 20000));
    QPushButton *deletes = buttonOf(window, QStringLiteral("献立削除"));
    QVERIFY(deletes);
    const QString before = dump(kDishes);
    RealBoxesShown boxes;
    GateBeeps beeps;
    ShowingNotTold notTold;

    // What follows the box's showing runs inside its own event loop.
    bool closed = false;
    QPointer<QMessageBox> asked;
    auto closeIt = [&](QMessageBox *box) {
        QCOMPARE(box->text(), QStringLiteral("〔卵焼き〕を削除してもよろしいですか？"));
        // Read once it is taken as shown.
        QTRY_VERIFY_WITH_TIMEOUT(inputgate::takesInput(box), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(box->isActiveWindow(), 10000);
        RealInput::wait(200); // the user reads the box
        if (close == QStringLiteral("Alt+F4"))
            real.key(Qt::Key_F4, Qt::AltModifier);
        else
            real.click(box, closeBoxOf(box));
        QTRY_VERIFY_WITH_TIMEOUT(!box->isVisible(), 10000);
        closed = true;
    };
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox *box = RealBoxesShown::up();
        if (!box || asked)
            return;
        asked = box;
        closeIt(box);
        // A row that failed leaves no box behind it.
        if (QTest::currentTestFailed() && asked && asked->isVisible())
            asked->done(QMessageBox::No);
    });
    poll.start();
    real.click(deletes);
    QTRY_VERIFY_WITH_TIMEOUT(closed || QTest::currentTestFailed(), 30000);
    poll.stop();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(beeps.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!RealBoxesShown::up(), 10000);
    QCOMPARE(dump(kDishes), before);
    if (noKeyRead)
        QVERIFY(!windowsystem::inputClockAt(0));
}
#endif
// A box that Enter reaches along a screen's chain of boxes is entered as Tab
// enters it: its whole text selected, so the keys typed next replace it, at
// a pace and when Enter and the keys come in one burst. The box Enter leaves
// is entered first (by a click; a list that drops down, by Shift+Tab from
// the box it goes on to); then Enter, the keys, and a command that stores
// them where the keys do not.
void TestRefusals::aBoxReachedByEnterTakesTheKeysTypedNext_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("from");   // the box Enter leaves
    QTest::addColumn<QString>("to");     // the box it reaches, which holds a text
    QTest::addColumn<QString>("typed");  // then typed ("\n" Enter, "\t" Tab)
    QTest::addColumn<QString>("then");   // a command clicked after them ("" none)
    QTest::addColumn<QString>("stored"); // what the file then holds
    QTest::addColumn<QString>("mode");
    // 献立を立てる: the day shown | the dish's 献立名, 献立よみ, 食数 | the
    // meal's 総数. 献立カードの登録: the card's 献立名, 献立よみ.
    const struct {
        const char *screen;
        const char *from;
        const char *to;
        const char *typed;
        const char *then;
        const char *stored;
    } rows[] = {
        {"献立を立てる", "献立ﾖﾐ", "食数", "35\n", "", "04月01日 | 卵焼き ﾀﾏｺﾞﾔｷ 35 | 60"},
        {"献立を立てる", "献立名", "献立ﾖﾐ", "ｵﾑﾚﾂ\n\n", "", "04月01日 | 卵焼き ｵﾑﾚﾂ 40 | 60"},
        {"献立を立てる", "食事", "総数", "35\t", "", "04月01日 | 卵焼き ﾀﾏｺﾞﾔｷ 40 | 35"},
        {"献立を立てる", "部門", "日付", "4/2\n", "", "04月02日 | 卵焼き ﾀﾏｺﾞﾔｷ 40 | 60"},
        {"献立カードの登録", "献立名", "献立ﾖﾐ", "ｵﾑﾚﾂ\n", "閉じる", "パン ｵﾑﾚﾂ"},
        {"献立一覧", "年", "月", "5\n\n", "", "2026/5/1"},
        {"献立一覧", "月", "日", "3\n", "", "2026/4/3"},
    };
    for (const auto &r : rows)
        for (const char *mode : {"pace", "burst"})
            QTest::addRow("%s %s → %s, %s", r.screen, r.from, r.to, mode)
                << r.screen << r.from << r.to << r.typed << r.then << r.stored << mode;
}

void TestRefusals::aBoxReachedByEnterTakesTheKeysTypedNext()
{
    QFETCH(QString, screen);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, typed);
    QFETCH(QString, then);
    QFETCH(QString, stored);
    QFETCH(QString, mode);
    TestDatabase t;
    QVERIFY(t.isValid());
    std::unique_ptr<Screen> s = screenFor(screen, from);
    QVERIFY(s);
    ShownBoxes boxes;
    QWidget *window = s->window();
    QVERIFY(window);
    // The screen is the test's: its close hides it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    QTRY_VERIFY(window->isActiveWindow());
    QWidget *left = s->box(from);
    QWidget *reached = s->box(to);
    QVERIFY(left && reached);
    QVERIFY2(textOf(reached) && !textOf(reached)->text().isEmpty(), "nothing there to replace");
    auto *list = qobject_cast<QComboBox *>(left);
    if (list && !list->isEditable()) {
        // A click would drop the list down: back from the box it goes on to.
        click(boxSpot(reached));
        QTRY_VERIFY(focused(reached));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    } else {
        click(boxSpot(left));
    }
    QTRY_VERIFY2(focused(left), qPrintable(describeFocus()));
    QTRY_VERIFY(!boxes.open());

    const Spot command = then.isEmpty() ? Spot{} : s->command(then);
    QVERIFY(then.isEmpty() || command.widget);
    if (mode == QStringLiteral("pace")) {
        keyIntoFocus(Qt::Key_Return);
        QTRY_VERIFY2(focused(reached) && allSelected(reached), qPrintable(describeFocus()));
        for (const QChar c : typed) {
            const TypedKey k = typedKey(c);
            QWidget *focus = QApplication::focusWidget();
            QVERIFY2(focus, "nothing has the focus");
            QTest::sendKeyEvent(QTest::Click, focus, k.key, k.text, k.mods);
        }
        if (command.widget)
            click(command);
    } else {
        Burst burst;
        burst.type(QStringLiteral("\n") + typed);
        if (command.widget) {
            burst.mouse(command, QEvent::MouseButtonPress);
            burst.mouse(command, QEvent::MouseButtonRelease);
        }
        burst.send();
    }
    auto held = [&] {
        if (screen == QStringLiteral("献立を立てる"))
            return KondateControls(*window).textdate()->currentText() + QStringLiteral(" | ")
                 + dump(QStringLiteral("SELECT 献立名, 献立よみ, 食数 FROM 給食内訳 WHERE 献立ID = 11"))
                 + QStringLiteral(" | ") + dump(QStringLiteral("SELECT 総数 FROM 給食 WHERE ID = 1"));
        if (screen == QStringLiteral("献立カードの登録"))
            return dump(QStringLiteral("SELECT 献立名, 献立よみ FROM 献立カード"));
        return s->stored();
    };
    QTRY_COMPARE(held(), stored);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.shown().join(QLatin1Char('\n'))));
    QVERIFY2(boxes.problems().isEmpty(), qPrintable(boxes.problems().join(QLatin1Char('\n'))));
}

// The way to a new row's first cell in every registration grid: from the
// last column of the last row, ↓ to the new-row line (which keeps the
// column), Enter, Home, then the row typed from its first cell on, each
// value with Enter and → to the next; ↑ leaves the row, which is stored as
// typed. At a pace and in one burst.
void TestRefusals::aNewRowIsTypedFromItsFirstCell_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("column"); // the last column, clicked first
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("mode");
    const struct {
        const char *screen;
        int column;
        const char *row; // typed after Home
        const char *stored;
    } grids[] = {
        {"食種", 3, "9\n→ab\n→30\n", "1 1 常食 50 / 1 9 ab 30"},
        {"食事名", 1, "4\n→ab\n", "1 朝食 / 4 ab"},
        {"食品分類", 2, "3\n→3\n→ab\n", "1 1 穀類 / 3 3 ab"},
        {"食品群", 3, "1\n→12\n→ab\n→4\n", "1 10 米 3 1 2 1 / 1 12 ab 4 ∅ ∅ ∅"},
        {"商店", 1, "5\n→ab\n", "1 八百屋 / 5 ab"},
        {"単位", 2, "4\n→ab\n→2\n", "1 個 50 / 4 ab 2"},
        {"献立ページ", 1, "7\n→ab\n", "1 主食 / 7 ab"},
        {"食品ページ", 1, "7\n→ab\n", "1 野菜 / 7 ab"},
    };
    for (const auto &g : grids)
        for (const char *mode : {"pace", "burst"})
            QTest::addRow("%s, %s", g.screen, mode)
                << g.screen << g.column << QStringLiteral("↓\n⇱") + QString::fromUtf8(g.row) + QStringLiteral("↑")
                << QString::fromUtf8(g.stored) << mode;
}

void TestRefusals::aNewRowIsTypedFromItsFirstCell()
{
    QFETCH(QString, screen);
    QFETCH(int, column);
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    QFETCH(QString, mode);
    TestDatabase t;
    QVERIFY(t.isValid());
    const std::shared_ptr<typingscreens::MasterGridScreen> s = typingscreens::openMasterGrid(screen);
    QVERIFY2(s, qPrintable(screen));
    s->form->show();
    QVERIFY(QTest::qWaitForWindowActive(s->form.get()));
    MasterGrid *grid = s->grid;
    const int last = grid->gridModel()->storedRowCount() - 1;
    click(cellSpot(grid, grid->model()->index(last, column)));
    QTRY_VERIFY(grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(grid->currentIndex().column(), column);

    if (mode == QStringLiteral("pace")) {
        for (const QChar c : keys) {
            const TypedKey k = typedKey(c);
            QWidget *focus = QApplication::focusWidget();
            QVERIFY2(focus, "nothing has the focus");
            QTest::keyClick(focus, k.key, k.mods);
            QTest::qWait(20); // the user's pace
        }
    } else {
        Burst burst;
        burst.type(keys);
        burst.send();
    }
    QTRY_COMPARE(dump(s->select), stored);
}

// Text the input method commits while a refusal waits for its box, or into
// the refused cell while the box is up (fcitx5's front end commits the
// composition it had to the widget it composed in as the focus goes to the
// box), is dropped as the keys typed with it are: the cell shows the
// refused text, all selected, after the box, and never the committed text
// before it is answered. The input method's text comes as its front end
// hands it over, straight to the widget, with the keys handed over as the
// window system hands them over.
void TestRefusals::textFromTheInputMethodIsDroppedWithTheKeys_data()
{
    QTest::addColumn<bool>("boxUp"); // the text comes once the box is up
    QTest::newRow("committed as the refusal waits") << false;
    QTest::newRow("committed into the cell with the box up") << true;
}

void TestRefusals::textFromTheInputMethodIsDroppedWithTheKeys()
{
    QFETCH(bool, boxUp);
    TestDatabase t;
    QVERIFY(t.isValid());
    MenuIndexScreen s;
    ShownBoxes shown;
    const QString field = QStringLiteral("食数");
    s.window()->show();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    s.enter(field);
    typeIntoFocus(QStringLiteral("0"));
    const QPointer<QWidget> refused = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit *>(refused.data()));
    const QString before = s.stored();

    QStringList inTheCell;
    std::optional<bool> boxWasUp;
    Burst burst;
    const QKeyCombination enter(Qt::Key_Return);
    burst.key(enter, QEvent::KeyPress, QStringLiteral("\r"));
    burst.key(enter, QEvent::KeyRelease, QStringLiteral("\r"));
    if (boxUp)
        burst.answer();
    burst.commit(QStringLiteral("25"), boxUp ? refused : QPointer<QWidget>());
    burst.probe([&] {
        boxWasUp = QApplication::activeModalWidget() != nullptr;
        if (auto *line = qobject_cast<QLineEdit *>(refused.data()))
            inTheCell << line->text();
    });
    burst.type(QStringLiteral("\n"));
    burst.send();
    const QString count = QStringLiteral("1から32767までの数字を入力してください。");
    QTRY_VERIFY2(shown.count(count) == 1 && !shown.open(), qPrintable(shown.shown().join(QStringLiteral(" // "))));
    QCOMPARE(boxWasUp, std::optional<bool>(boxUp));
    QCOMPARE(inTheCell, QStringList{QStringLiteral("0")});
    QCOMPARE(s.stored(), before);
    QTRY_VERIFY2(textOf(QApplication::focusWidget()), qPrintable(describeFocus()));
    QCOMPARE(textOf(QApplication::focusWidget())->text(), QStringLiteral("0"));
    QVERIFY(allSelected(QApplication::focusWidget()));
    typeIntoFocus(QStringLiteral("30"));
    keyIntoFocus(Qt::Key_Return);
    QTRY_COMPARE(s.stored(), QStringLiteral("11 卵焼き 30 1 / 12 牛乳 40 2 | 1 60"));
    QVERIFY2(shown.problems().isEmpty(), qPrintable(shown.problems().join(QLatin1Char('\n'))));
}

// A number cell tells Qt, and so the input method, that it takes no input
// method, whether the cell is closed (the grid itself has the focus) or its
// editor open: the input method then hands every key over as typed, and the
// first digit opens the cell with that digit. A grid that took the input
// method on its closed cell had the composition open the editor and the
// commit go into it, where the digits were dropped (or the Enter that
// committed them taken by the input method). A name cell of the same grid
// still takes it.
void TestRefusals::numberCellsTakeNoInputMethod_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name"); // a name cell of the same grid ("" none)
    QTest::newRow("献立を立てる 数量") << "献立を立てる" << "数量" << "";
    QTest::newRow("献立カードの登録 数量") << "献立カードの登録" << "数量" << "";
    QTest::newRow("献立リスト 食数") << "献立リスト" << "食数" << "献立名";
    QTest::newRow("献立リスト 順番") << "献立リスト" << "順番" << "献立名";
    QTest::newRow("献立一覧表 食数") << "献立一覧表" << "食数" << "献立名";
    QTest::newRow("月次印刷 給食費") << "月次印刷" << "給食費" << "";
    QTest::newRow("食品の登録 水分") << "食品の登録" << "水分" << "食品名";
    QTest::newRow("食別の登録 ID") << "食別の登録" << "ID" << "名前";
    QTest::newRow("食種・食数の登録 食種ID") << "食種・食数の登録" << "ID" << "名前";
    QTest::newRow("食種・食数の登録 食数") << "食種・食数の登録" << "食数" << "名前";
    QTest::newRow("食品分類の登録 分類ID") << "食品分類の登録" << "ID" << "";
    QTest::newRow("食品分類の登録 表示コード") << "食品分類の登録" << "表示コード" << "";
    QTest::newRow("食品群の登録 群コード") << "食品群の登録" << "ID" << "名前";
    QTest::newRow("食品群の登録 順") << "食品群の登録" << "順" << "名前";
    QTest::newRow("商店の登録 商店ID") << "商店の登録" << "ID" << "名前";
    QTest::newRow("単位の登録 単位ID") << "単位の登録" << "ID" << "";
    QTest::newRow("単位の登録 係数") << "単位の登録" << "係数" << "";
    QTest::newRow("献立ﾍﾟｰｼﾞの登録 Pg") << "献立ﾍﾟｰｼﾞの登録" << "ID" << "名前";
    QTest::newRow("献立一覧表 総数") << "献立一覧表" << "総数" << "献立名";
    QTest::newRow("食品群別食料構成の算出 使用量") << "食品群別食料構成の算出" << CompositionScreen::kUsage << "";
}

void TestRefusals::numberCellsTakeNoInputMethod()
{
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(QString, name);
    TestDatabase t;
    QVERIFY(t.isValid());
    std::unique_ptr<Screen> s = screen == QStringLiteral("月次印刷") ? std::make_unique<MonthlyScreen>(false)
                                                                     : screenFor(screen, field);
    QVERIFY(s);
    s->window()->show();
    QVERIFY(QTest::qWaitForWindowActive(s->window()));
    QAbstractItemView *grid = s->grid(field);
    QVERIFY(grid);
    auto takesInputMethod = [] {
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QObject *focus = QGuiApplication::focusObject();
        if (!focus)
            return QStringLiteral("no focus");
        QCoreApplication::sendEvent(focus, &query);
        return QStringLiteral("%1 %2").arg(QString::fromLatin1(focus->metaObject()->className()),
                                           query.value(Qt::ImEnabled).toBool() ? QStringLiteral("takes it")
                                                                               : QStringLiteral("takes none"));
    };
    auto inGrid = [grid] { return grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()); };
    if (!name.isEmpty()) {
        click(cellSpot(grid, s->cell(name)));
        QTRY_COMPARE(grid->currentIndex(), s->cell(name));
        QTRY_VERIFY2(inGrid(), qPrintable(describeFocus()));
        QVERIFY2(takesInputMethod().endsWith(QStringLiteral(" takes it")), qPrintable(takesInputMethod()));
        if (QApplication::focusWidget() != grid)
            keyIntoFocus(Qt::Key_Escape); // the cell the shared grid opened
    }
    // The cell clicked (the shared grid opens it as the cursor comes onto
    // it), closed by Enter where it opened, and its editor opened by F2.
    click(cellSpot(grid, s->cell(field)));
    QTRY_COMPARE(grid->currentIndex(), s->cell(field));
    QTRY_VERIFY2(inGrid(), qPrintable(describeFocus()));
    if (QApplication::focusWidget() != grid)
        keyIntoFocus(Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->currentIndex(), s->cell(field));
    QCOMPARE(takesInputMethod(), QString::fromLatin1(grid->metaObject()->className()) + QStringLiteral(" takes none"));
    keyIntoFocus(Qt::Key_F2);
    QTRY_VERIFY(typingscreens::editorText(grid).has_value());
    QVERIFY(QApplication::focusWidget() != grid);
    QVERIFY2(takesInputMethod().endsWith(QStringLiteral(" takes none")), qPrintable(takesInputMethod()));
    keyIntoFocus(Qt::Key_Escape);
}

#ifdef ZENBAKO_REAL_INPUT
namespace {

bool underIBus()
{
    return imebus::enabled() && qEnvironmentVariable("QT_IM_MODULE") == QLatin1String("ibus");
}

// fcitx5's controller on the test's session bus (tests/desktop/with-fcitx5),
// never started by the call.
QDBusMessage fcitx(const char *method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("/controller"),
                                                       QStringLiteral("org.fcitx.Fcitx.Controller1"),
                                                       QString::fromLatin1(method));
    call.setAutoStartService(false);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 1000);
}

// The input method is on in the focused field: fcitx5's state of the focused
// input context (1 off, 2 on); under ibus, the program's switch made.
bool inputMethodOn()
{
    if (underIBus()) {
        const imebus::Outcome o = imebus::lastOutcome();
        return o.done && o.framework == imebus::Framework::IBus;
    }
    return fcitx("State").arguments().value(0).toInt() == 2;
}

QString inputMethodListing()
{
    return underIBus() ? QStringLiteral("ibus") : fcitx("DebugInfo").arguments().value(0).toString();
}

// A process of the test's own desktop: its name, and an entry of its
// environment that only this test's has (0: none).
pid_t processOfThisTest(const QByteArray &name, const QByteArray &mine)
{
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name
            && environment.open(QIODevice::ReadOnly) && environment.readAll().split('\0').contains(mine))
            return pid_t(pid.toInt());
    }
    return 0;
}

// The process that answers the program's keys: fcitx5, as the session bus
// knows it, or the test's own ibus daemon (tests/desktop/with-ibus), the one
// started with this test's address file.
pid_t inputMethodProcess()
{
    if (underIBus())
        return processOfThisTest("ibus-daemon", "IBUS_ADDRESS_FILE=" + qgetenv("IBUS_ADDRESS_FILE"));
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("GetConnectionUnixProcessID"));
    call.setArguments({QStringLiteral("org.fcitx.Fcitx5")});
    return pid_t(QDBusConnection::sessionBus().call(call, QDBus::Block, 1000).arguments().value(0).toUInt());
}

// The window manager of the test's display (tests/desktop/xsession --wm).
pid_t windowManagerProcess()
{
    return processOfThisTest("openbox", "DISPLAY=" + qgetenv("DISPLAY"));
}

// The input method (or the window manager) stopped for a moment, as on a
// busy machine: what the program asks of it meanwhile is answered late, in
// order.
class AnswersLate {
public:
    AnswersLate(pid_t pid, int ms) : m_pid(pid)
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGSTOP);
        QTimer::singleShot(ms, [pid] { kill(pid, SIGCONT); });
    }
    ~AnswersLate()
    {
        if (m_pid > 0)
            kill(m_pid, SIGCONT);
    }

private:
    pid_t m_pid;
};

// Keys as a user types them, a word at a time: "Space", "Return", "Tab",
// "BackSpace", "F2", "Up", "Escape", "Ctrl+A", "Ctrl+Space" (the input
// method on or off) and "Ctrl+comma" (Anthy's next mode) are keys, any
// other word is typed letter by letter.
void typeKeys(RealInput &input, const QString &keys)
{
    static const QMap<QString, QKeyCombination> named{
        {QStringLiteral("Space"), QKeyCombination(Qt::Key_Space)},
        {QStringLiteral("Return"), QKeyCombination(Qt::Key_Return)},
        {QStringLiteral("Tab"), QKeyCombination(Qt::Key_Tab)},
        {QStringLiteral("BackSpace"), QKeyCombination(Qt::Key_Backspace)},
        {QStringLiteral("F2"), QKeyCombination(Qt::Key_F2)},
        {QStringLiteral("Up"), QKeyCombination(Qt::Key_Up)},
        {QStringLiteral("Escape"), QKeyCombination(Qt::Key_Escape)},
        {QStringLiteral("Ctrl+A"), QKeyCombination(Qt::ControlModifier, Qt::Key_A)},
        {QStringLiteral("Ctrl+Space"), QKeyCombination(Qt::ControlModifier, Qt::Key_Space)},
        {QStringLiteral("Ctrl+comma"), QKeyCombination(Qt::ControlModifier, Qt::Key_Comma)},
        {QStringLiteral("Alt+F4"), QKeyCombination(Qt::AltModifier, Qt::Key_F4)},
    };
    for (const QString &word : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (named.contains(word))
            input.key(named.value(word).key(), named.value(word).keyboardModifiers());
        else
            input.type(word);
    }
}

// What the row's field has come to: the menu editor's three dish boxes and
// what the file holds, the food list's foods, the menu index's dishes.
QString outcome(const QString &screen, Screen &s)
{
    if (screen == QStringLiteral("献立を立てる")) {
        const KondateControls c(s.window());
        return QStringLiteral("献立名 %1 | ﾖﾐ %2 | 食数 %3 | %4")
            .arg(c.textKondate()->text(), c.textKondateYomi()->text(), c.textSyokuSu()->text(), s.held());
    }
    if (screen == QStringLiteral("食品の登録"))
        return dump(QStringLiteral("SELECT 食品番号, 食品名, 廃棄率 FROM 食品 ORDER BY 食品番号"));
    return s.stored();
}

// The text a box gets while it is watched: each text it shows, and each
// composition the input method gives it.
class TextWatch : public QObject {
public:
    explicit TextWatch(QLineEdit *box)
    {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this](const QString &t) {
            if (!t.isEmpty())
                m_seen << t;
        });
    }
    const QStringList &seen() const { return m_seen; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::InputMethod) {
            const auto *im = static_cast<QInputMethodEvent *>(event);
            if (!im->commitString().isEmpty())
                m_seen << QStringLiteral("commit ") + im->commitString();
            if (!im->preeditString().isEmpty())
                m_seen << QStringLiteral("composing ") + im->preeditString();
        }
        return false;
    }

private:
    QStringList m_seen;
};

// The ingredient lines the file holds: the menus' and the recipe cards'.
QString lineCounts()
{
    return QStringLiteral("献立内訳 %1, 献立明細 %2")
        .arg(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 献立内訳")).toInt())
        .arg(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 献立明細")).toInt());
}

} // namespace
#endif

// Text from the input method goes as keys go, typed with real keys through
// the X server into a running input method with its Japanese engine Anthy
// (tests/desktop/with-fcitx5, with-ibus): kana and digits typed ahead across
// a refusal are dropped with the box up, as keys are, and neither the input
// method's composition nor its commit reaches the refused cell before its box
// is answered; kana typed ahead across fields land where they land at a pace,
// the name holding its kana and nothing of the next field's keys. Each row
// runs on a screen of its own in each of its modes, which must all come to
// the same: at a pace, in one burst (every key sent before the program reads
// any) and in a burst the input method answers late (its process stopped
// for 0.8 s as the keys come, as on a busy machine).
//
// Under ibus the daemon answers a key only once its engine, a process of its
// own, has: Qt's ibus module waits for that answer as the program has it do
// (docs/input-method.md), and the rows answered late land as at a pace too.
void TestRefusals::textFromTheInputMethodGoesAsKeysGo_data()
{
#ifdef ZENBAKO_REAL_INPUT
    if (!runsMode(kInputMethod) || !imebus::enabled())
        QSKIP("the input-method mode runs under fcitx5 or ibus on X (tst_refusals_fcitx5, tst_refusals_ibus)");
#else
    QSKIP("the input-method mode needs real keys (tests/desktop)");
#endif
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");     // typed at a pace once the field is clicked
    QTest::addColumn<QString>("keys");       // then at a pace, or in one burst
    QTest::addColumn<QString>("box");        // the refusal the keys are typed across ("" none)
    QTest::addColumn<QString>("correction"); // typed at a pace after the box
    QTest::addColumn<QString>("expected");   // the outcome, or what it contains
    QTest::addColumn<QStringList>("modes");  // pace, burst, late

    const QStringList every{QStringLiteral("pace"), QStringLiteral("burst"), QStringLiteral("late")};
    // 卵焼き's 食数 emptied, the user's switch to Anthy (fcitx5's
    // Ctrl+Space: the count cell takes no input method, so the input method
    // gets neither it nor the keys after it), Enter and what follows it
    // typed at once, ahead of the box (a key typed at a pace comes once the
    // box is up: the box's own).
    const QString count = QStringLiteral("1から32767までの数字を入力してください。");
    const QString corrected = QStringLiteral("11 卵焼き 30 1 / 12 牛乳 40 2 | 1 60");
    const QStringList ahead{QStringLiteral("burst"), QStringLiteral("late")};
    QTest::newRow("献立一覧表 食数 emptied, digits") << "献立一覧表" << "食数" << "F2 BackSpace Ctrl+Space"
                                                    << "Return 2 5 Space Return Return" << count
                                                    << "Ctrl+Space 30 Return" << corrected << ahead;
    QTest::newRow("献立一覧表 食数 emptied, kana") << "献立一覧表" << "食数" << "F2 BackSpace Ctrl+Space"
                                                  << "Return tamago Space Return Return" << count
                                                  << "Ctrl+Space 30 Return" << corrected << ahead;
    // The name composed, committed, the Enter chain on to ﾖﾐ and 食数, and
    // 食数 typed.
    QTest::newRow("献立を立てる 献立名, kana then 食数") << "献立を立てる" << "献立名" << "Ctrl+A"
                                                        << "misosiru Space Return Return Return 3 5 Return" << ""
                                                        << "" << "献立名 みそ汁 |" << every;
    // The food's name composed and committed, Tab on to 廃棄率.
    QTest::newRow("食品の登録 食品名, kana then 廃棄率") << "食品の登録" << "食品名" << ""
                                                        << "tamago Space Return Return Tab 4 5 Return" << "" << ""
                                                        << "1 卵 45 / 2 牛乳 ∅" << every;
}

void TestRefusals::textFromTheInputMethodGoesAsKeysGo()
{
#ifdef ZENBAKO_REAL_INPUT
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, box);
    QFETCH(QString, correction);
    QFETCH(QString, expected);
    QFETCH(QStringList, modes);
    // The user's switch on is fcitx5's Ctrl+Space; under ibus the engine is
    // also turned to hiragana, as its own key or panel does. In a number
    // cell neither reaches the input method: Ctrl+Space is a key of the
    // cell there.
    const bool switchesOn = before.contains(QStringLiteral("Ctrl+Space"));
    // Generous: the input method loads Anthy at its first switch, on a busy
    // machine.
    constexpr int kSoonMs = 20000;
    RealInput input;
    QVERIFY2(input.isOpen(), qPrintable(input.problem()));
    const RealInput::Pace pace = input.pace();

    QStringList outcomes;
    for (const QString &mode : modes) {
        TestDatabase t;
        QVERIFY(t.isValid());
        ShownBoxes shown;
        std::unique_ptr<Screen> s = screenFor(screen, field);
        QVERIFY(s);
        QWidget *window = s->window();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window, kSoonMs));
        QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), kSoonMs);
        // The input method off to begin with (fcitx5 keeps it for the
        // window); the field clicked, as a user goes there.
        if (!underIBus())
            fcitx("Deactivate");
        QAbstractItemView *grid = s->grid(field);
        if (grid) {
            const QModelIndex cell = s->cell(field);
            grid->scrollTo(cell);
            input.click(grid->viewport(), grid->visualRect(cell).center());
            QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex(), cell, kSoonMs);
        } else {
            QWidget *b = s->box(field);
            QVERIFY(b);
            input.click(b);
            QTRY_VERIFY_WITH_TIMEOUT(b->hasFocus(), kSoonMs);
        }
        typeKeys(input, before);
        QVERIFY(input.handled());
        if (switchesOn && underIBus()) {
            imebus::request(true, kImeModeHiragana);
            QTRY_VERIFY2_WITH_TIMEOUT(imebus::settled() && imebus::lastOutcome().done, "ibus was not switched on",
                                      kSoonMs);
        }
        // The input method on where the field takes it: switched by the
        // program as the field is entered, or by the user.
        QInputMethodQueryEvent takes(Qt::ImEnabled);
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &takes);
        if (takes.value(Qt::ImEnabled).toBool())
            QTRY_VERIFY2_WITH_TIMEOUT(inputMethodOn() && imebus::settled(), qPrintable(inputMethodListing()), kSoonMs);
        else
            QTRY_VERIFY2_WITH_TIMEOUT(imebus::settled(), "the input method's switch never ended", kSoonMs);

        std::unique_ptr<TextWatch> watch;
        if (!box.isEmpty()) {
            auto *refused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY2(refused && window->isAncestorOf(refused), qPrintable(describeFocus()));
            QCOMPARE(refused->text(), QString());
            watch = std::make_unique<TextWatch>(refused);
        }
        {
            std::unique_ptr<AnswersLate> late;
            if (mode != QStringLiteral("pace"))
                input.setPace({0, {0}, 0, pace.clickHoldMs});
            if (mode == QStringLiteral("late")) {
                const pid_t process = inputMethodProcess();
                QVERIFY2(process > 0, "no input-method process to stop");
                late = std::make_unique<AnswersLate>(process, 800);
            }
            typeKeys(input, keys);
            input.setPace(pace);
            if (!box.isEmpty()) {
                QTRY_VERIFY2_WITH_TIMEOUT(shown.count(box) == 1 && !shown.open(),
                                          qPrintable(mode + QStringLiteral(": ")
                                                     + shown.shown().join(QStringLiteral(" // "))),
                                          kSoonMs);
            }
            QVERIFY(input.handled());
        }
        if (!box.isEmpty()) {
            // Nothing of the keys typed ahead reached the refused cell, nor
            // the file: the cell's editor is open on the refused (empty)
            // text, for the correction typed now.
            QVERIFY2(watch->seen().isEmpty(),
                     qPrintable(mode + QStringLiteral(": ") + watch->seen().join(QStringLiteral(" // "))));
            QCOMPARE(s->stored(), QStringLiteral("11 卵焼き 40 1 / 12 牛乳 40 2 | 1 60"));
            QCOMPARE(typingscreens::editorText(grid).value_or(QStringLiteral("(no editor)")), QString());
            watch.reset();
            typeKeys(input, correction);
            QVERIFY(input.handled());
        }
        QTRY_VERIFY2_WITH_TIMEOUT(imebus::settled(), "the input method's switch never ended", kSoonMs);
        const QString got = outcome(screen, *s);
        QVERIFY2(shown.problems().isEmpty(), qPrintable(shown.problems().join(QLatin1Char('\n'))));
        QCOMPARE(shown.shown().size(), box.isEmpty() ? 0 : 1);
        // What it comes to at a pace (the first mode), and in each other
        // mode the same.
        const bool asAtAPace = got.contains(expected) && (outcomes.isEmpty() || got == outcomes.first());
        QVERIFY2(asAtAPace, qPrintable(QStringLiteral("%1: %2 (at a pace: %3)").arg(mode, got, outcomes.value(0))));
        outcomes << got;
        window->close();
    }
#endif
}

// Digits typed into a number cell with the input method switched on there
// by the user (fcitx5's Ctrl+Space; under ibus, the engine turned to
// hiragana as its own key or panel does) arrive as typed, whether the cell
// was closed (the first digit opens it) or its editor open (F2): what was
// typed is stored, or refused with the screen's box, and never a line or a
// row lost. Every grid and box that takes numbers has its row, at a pace and
// in one burst. The input method is off as the row begins, as a user
// leaves it where the program switched it off.
void TestRefusals::numberCellsTakeKeysAsTypedWithTheInputMethodOn_data()
{
#ifdef ZENBAKO_REAL_INPUT
    if (!runsMode(kInputMethod) || !imebus::enabled())
        QSKIP("the input-method mode runs under fcitx5 or ibus on X (tst_refusals_fcitx5, tst_refusals_ibus)");
#else
    QSKIP("the input-method mode needs real keys (tests/desktop)");
#endif
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("open");        // the cell's editor opened before the switch
    QTest::addColumn<QString>("keys");     // typed once the input method is on
    QTest::addColumn<QString>("box");      // the refusal the keys raise ("" none), then Esc
    QTest::addColumn<QString>("expected"); // what the file then holds (a part of stored())

    const QString menuLines = QStringLiteral("11 1 101 150 / 11 2 102 200");
    const QString cardLines = QStringLiteral("7 1 101 150 / 7 2 102 200");
    const QString dishes = QStringLiteral("11 卵焼き 40 1 / 12 牛乳 45 2");
    const QString index = QStringLiteral("11 卵焼き 35 1 / 12 牛乳 40 2 | 1 60");
    const QString cost = QStringLiteral("1 1 202412 260");
    const QString water = QStringLiteral("1 101 米みそ 45.5");
    for (const bool open : {false, true}) {
        const QString way = open ? QStringLiteral(", open") : QStringLiteral(", closed");
        QTest::newRow(qPrintable("献立を立てる 数量" + way)) << "献立を立てる" << "数量" << open << "150 Return" << ""
                                                            << menuLines;
        QTest::newRow(qPrintable("献立カードの登録 数量" + way))
            << "献立カードの登録" << "数量" << open << "150 Return" << "" << cardLines;
        QTest::newRow(qPrintable("献立リスト 食数" + way)) << "献立リスト" << "食数" << open << "45 Return" << ""
                                                          << dishes;
        QTest::newRow(qPrintable("献立一覧表 食数" + way)) << "献立一覧表" << "食数" << open << "35 Return" << ""
                                                          << index;
        QTest::newRow(qPrintable("月次印刷 給食費" + way)) << "月次印刷" << "給食費" << open << "260 Return" << ""
                                                          << cost;
        QTest::newRow(qPrintable("食品の登録 水分" + way)) << "食品の登録" << "水分" << open << "45.5 Return" << ""
                                                          << water;
        // The second row's key typed over, the row left upwards: stored.
        const QMap<QString, QString> keyed{
            {QStringLiteral("食別の登録"), QStringLiteral("1 朝食 / 9 昼食")},
            {QStringLiteral("食種・食数の登録"), QStringLiteral("1 1 常食 50 / 1 9 軟食 30")},
            {QStringLiteral("食品分類の登録"), QStringLiteral("1 1 穀類 / 9 2 野菜")},
            {QStringLiteral("食品群の登録"), QStringLiteral("1 9 麦 4")},
            {QStringLiteral("商店の登録"), QStringLiteral("1 八百屋 / 9 肉屋")},
            {QStringLiteral("単位の登録"), QStringLiteral("1 個 50 / 9 本 30")},
            {QStringLiteral("献立ﾍﾟｰｼﾞの登録"), QStringLiteral("1 主食 / 9 汁物")},
        };
        for (auto it = keyed.cbegin(); it != keyed.cend(); ++it)
            QTest::newRow(qPrintable(it.key() + " ID" + way)) << it.key() << "ID" << open << "9 Return Up" << ""
                                                             << it.value();
        // The grids' other number columns, the row left upwards.
        const QList<std::array<QString, 3>> numbers{
            {QStringLiteral("食種・食数の登録"), QStringLiteral("食数"), QStringLiteral("1 1 常食 50 / 1 2 軟食 75")},
            {QStringLiteral("食品分類の登録"), QStringLiteral("表示コード"), QStringLiteral("1 1 穀類 / 2 75 野菜")},
            {QStringLiteral("食品群の登録"), QStringLiteral("順"), QStringLiteral("1 11 麦 75")},
            {QStringLiteral("単位の登録"), QStringLiteral("係数"), QStringLiteral("1 個 50 / 2 本 75")},
        };
        for (const auto &[screen, field, stored] : numbers)
            QTest::newRow(qPrintable(screen + " " + field + way)) << screen << field << open << "75 Return Up" << ""
                                                                << stored;
        QTest::newRow(qPrintable("献立一覧表 総数" + way)) << "献立一覧表" << "総数" << open << "70 Return" << ""
                                                          << "| 1 70";
        // The input method's full-width Latin mode (Anthy's circle of modes,
        // Ctrl+comma: katakana, half-width katakana, Latin, full-width
        // Latin) changes nothing either: "150" is 150, not a digit less.
        QTest::newRow(qPrintable("献立を立てる 数量 full-width Latin" + way))
            << "献立を立てる" << "数量" << open
            << "Ctrl+comma Ctrl+comma Ctrl+comma Ctrl+comma 150 Return" << "" << menuLines;
        // A fraction of another line's kind refused with its box, the line
        // kept.
        QTest::newRow(qPrintable("献立を立てる 数量 1/2/3" + way))
            << "献立を立てる" << "数量" << open << "1/2/3 Return"
            << "数量は数字、小数または分数（例 1/2）で入力して下さい．" << "11 1 101 5 / 11 2 102 200";
    }
    QTest::newRow("献立リスト 順番, closed") << "献立リスト" << "順番" << false << "1 Return" << ""
                                            << "11 卵焼き 40 2 / 12 牛乳 40 1";
    QTest::newRow("食品群別食料構成の算出 使用量, closed")
        << "食品群別食料構成の算出" << CompositionScreen::kUsage << false << "55 Return" << "" << "10 55";
    QTest::newRow("献立を立てる 食数") << "献立を立てる" << "食数" << false << "Ctrl+A 35 Return" << ""
                                      << "11 卵焼き 35 1 / 12 牛乳 40 2";
    QTest::newRow("荷重平均栄養所要量の算出 男1") << "荷重平均栄養所要量の算出" << "男1" << false << "12 Return"
                                                 << "" << "1 1 12";
}

void TestRefusals::numberCellsTakeKeysAsTypedWithTheInputMethodOn()
{
#ifdef ZENBAKO_REAL_INPUT
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(bool, open);
    QFETCH(QString, keys);
    QFETCH(QString, box);
    QFETCH(QString, expected);
    constexpr int kSoonMs = 20000;
    RealInput input;
    QVERIFY2(input.isOpen(), qPrintable(input.problem()));
    const RealInput::Pace pace = input.pace();

    for (const QString mode : {QStringLiteral("pace"), QStringLiteral("burst")}) {
        TestDatabase t;
        QVERIFY(t.isValid());
        ShownBoxes shown;
        std::unique_ptr<Screen> s = screen == QStringLiteral("月次印刷") ? std::make_unique<MonthlyScreen>(false)
                                                                         : screenFor(screen, field);
        QVERIFY(s);
        QWidget *window = s->window();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window, kSoonMs));
        QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), kSoonMs);
        if (!underIBus())
            fcitx("Deactivate");
        // The field clicked, as a user goes there; a cell's editor opened
        // with F2 where the row asks.
        if (QAbstractItemView *grid = s->grid(field)) {
            const QModelIndex cell = s->cell(field);
            grid->scrollTo(cell);
            input.click(grid->viewport(), grid->visualRect(cell).center());
            QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex(), cell, kSoonMs);
            if (open) {
                typeKeys(input, QStringLiteral("F2"));
                QTRY_VERIFY_WITH_TIMEOUT(typingscreens::editorText(grid).has_value(), kSoonMs);
            }
        } else {
            QWidget *b = s->box(field);
            QVERIFY(b);
            input.click(b);
            QTRY_VERIFY_WITH_TIMEOUT(b->hasFocus(), kSoonMs);
        }
        QVERIFY(input.handled());
        QTRY_VERIFY2_WITH_TIMEOUT(imebus::settled(), "the input method's switch never ended", kSoonMs);
        // The user switches the input method on in the field.
        if (underIBus()) {
            imebus::request(true, kImeModeHiragana);
            QTRY_VERIFY2_WITH_TIMEOUT(imebus::settled() && imebus::lastOutcome().done, "ibus was not switched on",
                                      kSoonMs);
        } else {
            typeKeys(input, QStringLiteral("Ctrl+Space"));
            QVERIFY(input.handled());
        }
        const QString lines = lineCounts();
        if (mode == QStringLiteral("burst"))
            input.setPace({0, {0}, 0, pace.clickHoldMs});
        typeKeys(input, keys);
        input.setPace(pace);
        if (!box.isEmpty()) {
            QTRY_VERIFY2_WITH_TIMEOUT(shown.count(box) == 1 && !shown.open(),
                                      qPrintable(mode + QStringLiteral(": ") + shown.shown().join(QStringLiteral(" // "))),
                                      kSoonMs);
            typeKeys(input, QStringLiteral("Escape"));
        }
        QVERIFY(input.handled());
        QTRY_VERIFY2_WITH_TIMEOUT(s->stored().contains(expected),
                                  qPrintable(QStringLiteral("%1: %2").arg(mode, s->stored())), kSoonMs);
        // No edit ever deletes a line.
        QCOMPARE(lineCounts(), lines);
        QVERIFY2(shown.problems().isEmpty(), qPrintable(shown.problems().join(QLatin1Char('\n'))));
        QCOMPARE(shown.shown().size(), box.isEmpty() ? 0 : 1);
        window->close();
    }
#endif
}

// Keys typed through windows that open and close without waiting for them:
// the keys typed with the Enter that opens a window and after the key that
// closes it, all typed in one go at the row's pace (0 ms a key: one burst,
// handed over together; 30 ms a key: a fast typist, each key after the
// Enter's answer but before the window it opens has the focus), end as
// they end typed step by step, each step once the window it goes to has
// the focus and the input method's switch for it is done: the file, the
// focused control and its text. Each step is typeKeys' words and, after
// " > ", the class of the window that has the focus once they are answered.
// Run on an X display under the window manager (tst_refusals_x11) and with
// each input method (tst_refusals_fcitx5, tst_refusals_ibus), where kana
// typed into a window as it opens are composed there as step by step: at
// 30 ms a key the first letter after the Enter went past fcitx5 (the
// window's switch not done), "m磯知る" stored.
void TestRefusals::aBurstThroughWindowsThatOpenAndCloseEndsAsAtAPace_data()
{
#ifndef ZENBAKO_REAL_INPUT
    QSKIP("needs real keys (tests/desktop)");
#endif
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("button");     // has the focus as the keys begin ("": as the window gave it)
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("stored");     // what the file holds of it
    // With an input method, the text the run's end holds as the kana typed
    // are composed step by step ("" none): a run that left them in Latin
    // letters both ways is no run at all.
    QTest::addColumn<QString>("composed");
    QTest::addColumn<int>("paceMs"); // between two keys typed ahead (0: one burst)
    // The window manager stopped for half a second as the first Enter typed
    // ahead comes, as on a busy desktop, the Enter let go once the program
    // has answered it: the keys after it come once it is answered, before
    // the window it opens has the focus.
    QTest::addColumn<bool>("windowManagerLate");

    struct Row {
        const char *name;
        const char *screen;
        const char *button;
        QStringList steps;
        QString stored;
        QString composed;
    };
    const Row rows[] = {
        {"献立リスト: 食数, Escape, Tab Tab", "献立を立てる", "CommandKondateList",
         {"Return > FormKondateList", "Right 4 5 Return > FormKondateList", "Escape > FormKondate",
          "Tab Tab > FormKondate"},
         kDishes, {}},
        {"献立リスト, back, 献立カードの登録, back", "献立を立てる", "CommandKondateList",
         {"Return > FormKondateList", "Escape > FormKondate", "Tab Tab Tab Tab Tab Tab Tab > FormKondate",
          "Return > FormKondateCopy", "Escape > FormKondate", "Shift+Tab > FormKondate"},
         kCards, {}},
        {"献立リスト's 閉じる, Tab", "献立リスト", "CommandEnd", {"Return > FormKondate", "Tab > FormKondate"},
         kDishes, {}},
        // Kana typed as the window opens, into its first field: the list's
        // 献立名, the card's 献立名, the food's ﾖﾐ.
        {"献立リスト, kana", "献立を立てる", "CommandKondateList",
         {"Return > FormKondateList", "misosiru Space Return > FormKondateList"}, kDishes, QStringLiteral("みそ汁")},
        {"献立カードの登録, kana", "献立を立てる", "CommandCardCopy",
         {"Return > FormKondateCopy", "misosiru Space Return > FormKondateCopy"}, kCards, QStringLiteral("みそ汁")},
        {"食品の詳細登録, kana", "食品の登録", "CmdEnter2", {"Return > FormSyokuhin", "tamago Return > FormSyokuhin"},
         QStringLiteral("SELECT 食品ID, 食品名, 食品よみ FROM 食品 ORDER BY 食品ID"), QStringLiteral("たまご")},
        // The window manager's close, asked for after kana typed into the
        // list: it reaches the list after them (its cell stored as it
        // closes), never ahead of the keys still on their way.
        {"献立リスト, kana, Alt+F4", "献立リスト", "", {"misosiru Space Return Alt+F4 > FormKondate"}, kDishes,
         QStringLiteral("みそ汁")},
    };
    const struct {
        int ms;
        bool windowManagerLate;
    } paces[] = {{0, false}, {30, false}, {30, true}};
    for (const Row &row : rows) {
        for (const auto &pace : paces) {
            QTest::addRow("%s, %d ms a key%s", row.name, pace.ms,
                          pace.windowManagerLate ? ", the window manager late" : "")
                << QString::fromUtf8(row.screen) << QString::fromUtf8(row.button) << row.steps << row.stored
                << row.composed << pace.ms << pace.windowManagerLate;
        }
    }
}

void TestRefusals::aBurstThroughWindowsThatOpenAndCloseEndsAsAtAPace()
{
#ifdef ZENBAKO_REAL_INPUT
    QFETCH(QString, screen);
    QFETCH(QString, button);
    QFETCH(QStringList, steps);
    QFETCH(QString, stored);
    QFETCH(QString, composed);
    QFETCH(int, paceMs);
    QFETCH(bool, windowManagerLate);
    constexpr int kSoonMs = 20000;
    RealInput real;
    if (!real.isOpen())
        QSKIP(qPrintable(real.problem()));
    const RealInput::Pace pace = real.pace();

    auto activeClass = [] {
        QWidget *active = QApplication::activeWindow();
        return active ? QString::fromLatin1(active->metaObject()->className()) : QStringLiteral("(none)");
    };
    auto result = [&stored] { return whereTheKeysWent(stored); };
    // The windows the steps open (any a wrong key opened too), closed as
    // the run ends.
    QWidget *opener = nullptr;
    QList<QPointer<QWidget>> before;
    auto closeOpened = [&opener, &before] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != opener && !before.contains(w))
                w->close();
    };
    // The windows of the program shown: the Enter typed ahead changes them
    // as the program answers it.
    auto shownWindows = [] {
        QList<QWidget *> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                shown << w;
        return shown;
    };
    // Return is let go at once, before the program answers it, or, typed
    // ahead at a pace, half the pace later from a timer: the dialog it opens
    // modally runs its loop in the Enter's handling, where a wait for the
    // key's release would keep the keys after it.
    const pid_t windowManager = windowManagerLate ? windowManagerProcess() : 0;
    QVERIFY(!windowManagerLate || windowManager > 0);
    std::optional<AnswersLate> stopped; // the window manager, as the first Enter typed ahead comes
    QObject keyUps;
    bool typedAhead = false;
    auto press = [&](const QString &key) {
        if (key == QStringLiteral("Return")) {
            real.keyDown(Qt::Key_Return);
            if (typedAhead && windowManager > 0 && !stopped) {
                stopped.emplace(windowManager, 500);
                return; // let go once answered (typeNext)
            }
            if (typedAhead && paceMs > 0)
                QTimer::singleShot(paceMs / 2, Qt::PreciseTimer, &keyUps, [&real] { real.keyUp(Qt::Key_Return); });
            else
                real.keyUp(Qt::Key_Return);
        } else if (key == QStringLiteral("Shift+Tab")) {
            real.key(Qt::Key_Tab, Qt::ShiftModifier);
        } else if (key == QStringLiteral("Right")) {
            real.key(Qt::Key_Right);
        } else {
            typeKeys(real, key);
        }
    };
    const ListOpensByName listOpens;
    QStringList outcomes;
    for (const bool ahead : {false, true}) {
        typedAhead = ahead;
        stopped.reset();
        TestDatabase t;
        QVERIFY(t.isValid());
        menuWithAUnitAndAShop();
        FormKondateList::LastRow() = 0;
        before.clear();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before << w;
        const Opener screens(screen);
        opener = screens.form;
        opener->show();
        QVERIFY(QTest::qWaitForWindowActive(opener, kSoonMs));
        QWidget *on = opener;
        if (screen == QStringLiteral("献立リスト")) {
            real.click(opener->findChild<QPushButton *>(QStringLiteral("CommandKondateList")));
            QTRY_COMPARE_WITH_TIMEOUT(activeClass(), QStringLiteral("FormKondateList"), kSoonMs);
            on = QApplication::activeWindow();
        }
        if (!button.isEmpty()) {
            auto *focused = on->findChild<QPushButton *>(button);
            QVERIFY2(focused, qPrintable(button));
            // The button has the focus, as after the Tabs that reach it.
            focused->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(focused->hasFocus());
        }
        if (imebus::enabled())
            QTRY_VERIFY2_WITH_TIMEOUT(imebus::settled(), "the input method's switch never ended", kSoonMs);
        real.prepare(QStringLiteral("misosirutamago45"));

        // The steps run from timers, each a new one: a dialog shown
        // modally runs its own loop inside the key that opens it, and the
        // steps after it go on in that loop.
        QString outcome;
        bool done = false;
        qsizetype next = 0;
        QElapsedTimer waiting; // for the window of the step before
        waiting.start();
        QObject scope; // ends the steps' timers with the run
        QStringList keys; // of the steps under way, not yet typed
        std::function<void()> typeNext;
        std::function<void()> step = [&] {
            // A check that fails here ends the run, and the dialog whose
            // loop it may run in.
            const auto ended = qScopeGuard([&] {
                if (QTest::currentTestFailed()) {
                    done = true;
                    closeOpened();
                }
            });
            // Step by step, the step before answered: its window has the
            // focus and the input method's switch for it is done.
            const QString want = next > 0 ? steps.at(next - 1).section(QStringLiteral(" > "), 1) : QString();
            if (!want.isEmpty() && activeClass() != want) {
                QVERIFY2(waiting.elapsed() < kSoonMs,
                         qPrintable(QStringLiteral("%1: %2 waited for, %3 active")
                                        .arg(typedAhead ? QStringLiteral("typed ahead")
                                                        : QStringLiteral("step by step"),
                                             want, activeClass())));
                QTimer::singleShot(10, &scope, step);
                return;
            }
            QVERIFY(real.handled());
            if (imebus::enabled())
                QTRY_VERIFY2_WITH_TIMEOUT(imebus::settled(), "the input method's switch never ended", kSoonMs);
            if (next == steps.size()) {
                // The keys typed ahead may still wait for their window
                // (F12 is seen as it comes, kept or not).
                if (typedAhead)
                    QTRY_COMPARE_WITH_TIMEOUT(result(), outcomes.value(0), kSoonMs);
                outcome = result();
                done = true;
                closeOpened();
                return;
            }
            // Typed ahead: every step at once, at the row's pace, none
            // waiting for the window before it.
            const qsizetype last = typedAhead ? steps.size() : next + 1;
            QStringList words;
            for (; next < last; ++next)
                words << steps.at(next).section(QStringLiteral(" > "), 0, 0);
            // One key a word, a letter a word of plain letters.
            for (const QString &word : words.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const bool letters = std::all_of(word.begin(), word.end(), [](QChar c) { return c.isLower(); });
                if (letters) {
                    for (const QChar c : word)
                        keys << QString(c);
                } else {
                    keys << word;
                }
            }
            if (typedAhead && paceMs > 0) {
                real.setPace(RealInput::burst());
                QTimer::singleShot(paceMs, Qt::PreciseTimer, &scope, typeNext);
                return;
            }
            real.setPace(typedAhead ? RealInput::burst() : pace);
            while (!keys.isEmpty())
                press(keys.takeFirst());
            real.setPace(pace);
            waiting.restart();
            QTimer::singleShot(10, &scope, step);
        };
        // Typed ahead at a pace: a key every paceMs, each from a timer of
        // its own. A dialog an Enter opens runs its loop inside that key's
        // handling, and the keys after it are typed from there; a wait
        // between two keys in one call would run that loop, and the keys
        // after it would come only once the dialog closed.
        // With the window manager late, the Enter that stops it is let go
        // only once the program has answered it (the window it opens shown,
        // or the one it closes gone), and the key after it comes half a
        // pace later: typed after the Enter's answer, before the window
        // has the focus.
        QList<QWidget *> shownBefore;
        QElapsedTimer answering;
        std::function<void()> enterAnswered = [&] {
            if (shownWindows() == shownBefore && answering.elapsed() < 2000) {
                QTimer::singleShot(1, Qt::PreciseTimer, &scope, enterAnswered);
                return;
            }
            QTimer::singleShot(paceMs / 2, Qt::PreciseTimer, &keyUps, [&real] { real.keyUp(Qt::Key_Return); });
            QTimer::singleShot(paceMs, Qt::PreciseTimer, &scope, typeNext);
        };
        typeNext = [&] {
            const bool lateEnter = windowManager > 0 && !stopped && keys.first() == QStringLiteral("Return");
            shownBefore = shownWindows();
            press(keys.takeFirst());
            if (lateEnter) {
                answering.start();
                QTimer::singleShot(1, Qt::PreciseTimer, &scope, enterAnswered);
                return;
            }
            if (!keys.isEmpty()) {
                QTimer::singleShot(paceMs, Qt::PreciseTimer, &scope, typeNext);
                return;
            }
            real.setPace(pace);
            waiting.restart();
            QTimer::singleShot(10, &scope, step);
        };
        QTimer::singleShot(0, &scope, step);
        QTRY_VERIFY2_WITH_TIMEOUT(done || QTest::currentTestFailed(),
                                  qPrintable(QStringLiteral("%1: the active window %2, the focus %3")
                                                 .arg(typedAhead ? QStringLiteral("typed ahead")
                                                                 : QStringLiteral("step by step"),
                                                      activeClass(), result())),
                                  60000);
        closeOpened();
        if (QTest::currentTestFailed())
            return;
        outcomes << outcome;
        if (!typedAhead && imebus::enabled() && !composed.isEmpty())
            QVERIFY2(outcome.contains(composed), qPrintable(QStringLiteral("step by step: ") + outcome));
    }
    QCOMPARE(outcomes.value(1), outcomes.value(0));
#endif
}

// Keys the window system hands over with no X form, each to the window that
// had the focus as it was typed (Qt's Wayland platform: the compositor
// sends them so), in one burst with the Enter that opens a window or the key
// that closes one: kept for the window that takes the focus and handed to
// it inside the program, each once. The file and the focus end as at a
// pace, and the keys typed next reach that window as at a pace. A kept key
// handed over was kept again behind the others, and they went round for
// ever: the program busy, every key typed later kept behind them.
void TestRefusals::keysKeptForAWindowAreHandedOverOnce_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("button"); // pressed with Enter
    QTest::addColumn<QString>("window"); // the class of the window that opens or closes
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("keys");   // typed with the Enter
    QTest::addColumn<QString>("then");   // typed once they are answered
    QTest::addColumn<QString>("stored"); // what the file holds of it

    QTest::newRow("献立リスト opens: 4 5 Enter, then 7 Enter")
        << "献立を立てる" << "CommandKondateList" << "FormKondateList" << true << "45\n" << "7\n" << QString(kDishes);
    QTest::newRow("献立リスト opens: → 4 5 Enter 3 Enter")
        << "献立を立てる" << "CommandKondateList" << "FormKondateList" << true << "→45\n3\n" << "→7\n"
        << QString(kDishes);
    QTest::newRow("献立カードの登録 opens: 4 5 Enter, then 7 Enter")
        << "献立を立てる" << "CommandCardCopy" << "FormKondateCopy" << true << "45\n" << "7\n" << QString(kCards);
    QTest::newRow("献立リスト closes: Tab Tab, then Tab")
        << "献立リスト" << "CommandEnd" << "FormKondateList" << false << "\t\t" << "\t" << QString(kDishes);
}

void TestRefusals::keysKeptForAWindowAreHandedOverOnce()
{
    QFETCH(QString, screen);
    QFETCH(QString, button);
    QFETCH(QString, window);
    QFETCH(bool, opens);
    QFETCH(QString, keys);
    QFETCH(QString, then);
    QFETCH(QString, stored);
    constexpr int kSoonMs = 20000;

    // The window of that class shown, if any.
    auto shownWindow = [&window]() -> QWidget * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && QLatin1String(w->metaObject()->className()) == window)
                return w;
        return nullptr;
    };
    // Typed at once, as a Wayland compositor sends them: each to the window
    // that has the keyboard's focus as they are typed, read by Qt together
    // and delivered there whatever the first of them does.
    auto burstOf = [](const QString &text) {
        const QPointer<QWindow> to = QGuiApplication::focusWindow();
        for (const QChar c : text) {
            const TypedKey k = typedKey(c);
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                if (to)
                    qt_handleKeyEvent(to, type, k.key, k.mods, k.text);
        }
    };
    // At a pace: each key once the program has answered the one before
    // (what it delivers and the work it queued, offscreen).
    auto atAPaceOf = [&burstOf](const QString &text) {
        for (const QChar c : text) {
            burstOf(c);
            for (int pass = 0; pass < 3; ++pass)
                QCoreApplication::processEvents();
        }
    };
    auto result = [&stored] { return whereTheKeysWent(stored); };
    const ListOpensByName listOpens;
    QStringList atAPace; // after the keys, after the ones typed then
    for (const bool burst : {false, true}) {
        TestDatabase t;
        QVERIFY(t.isValid());
        menuWithAUnitAndAShop();
        FormKondateList::LastRow() = 0;
        const Opener screens(screen);
        QWidget *opener = screens.form;
        opener->show();
        QVERIFY(QTest::qWaitForWindowActive(opener, kSoonMs));
        const auto closed = qScopeGuard([&shownWindow] {
            if (QWidget *still = shownWindow())
                still->close();
        });
        if (!opens) {
            QTest::mouseClick(opener->findChild<QPushButton *>(QStringLiteral("CommandKondateList")), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(shownWindow() && shownWindow()->isActiveWindow(), kSoonMs);
        }
        QWidget *on = opens ? opener : shownWindow();
        auto *pressed = on->findChild<QPushButton *>(button);
        QVERIFY2(pressed, qPrintable(button));
        // The button has the focus, as after the Tabs that reach it.
        pressed->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(pressed->hasFocus());
        auto arrived = [&] {
            QWidget *w = shownWindow();
            return opens ? w && w->isActiveWindow() : !w && opener->isActiveWindow();
        };
        if (burst) {
            burstOf(QLatin1Char('\n') + keys);
            QTRY_COMPARE_WITH_TIMEOUT(result(), atAPace.value(0), kSoonMs);
            atAPaceOf(then);
            QTRY_COMPARE_WITH_TIMEOUT(result(), atAPace.value(1), kSoonMs);
        } else {
            atAPaceOf(QStringLiteral("\n"));
            QTRY_VERIFY_WITH_TIMEOUT(arrived(), kSoonMs);
            atAPaceOf(keys);
            atAPace << result();
            atAPaceOf(then);
            atAPace << result();
            QVERIFY2(atAPace.value(1) != atAPace.value(0), qPrintable(QStringLiteral("nothing typed then at a pace: ")
                                                                          + atAPace.value(1)));
        }
    }
}

#ifdef ZENBAKO_REAL_INPUT
// Kana being composed as a key ends the edit are stored with it, as a click
// elsewhere stores them, before a refusal holds input: a food added with
// 追加 holds the cursor in its row until it has its 食品番号; "tamago"
// composed in its 食品名, then Ctrl+End, which ibus hands to the program
// while it composes (fcitx5 and its Anthy take it themselves, and no key
// that leaves the row reaches the program then). In the editor opened with
// F2 (it has the focus; 新しい食品 was selected, and the composition's start
// emptied it) as in the cell still closed (Qt's editor opened for the
// composition, the grid keeping the focus), the kana are committed into the
// cell and stored, then the row refuses the move with its box, once. Left
// to ibus, the F2 editor ended with the text the composition had emptied:
// the name stored empty. No key then reaches a hold with a composition
// under way: the hold's own reset of the input method is shown by none.
void TestRefusals::kanaComposedAsAKeyEndsAnEditAreStoredBeforeItsRefusal_data()
{
    if (!runsMode(kInputMethod) || !underIBus())
        QSKIP("runs under ibus (tst_refusals_ibus), which hands the program Ctrl+End while it composes; "
              "fcitx5 takes every key that leaves the row itself then");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("commits");
    QTest::addColumn<QString>("stored"); // the added food's 食品名 in the file after the box
    QTest::newRow("食品名 open (F2)") << true << QStringList{QStringLiteral("たまご")} << "たまご";
    QTest::newRow("食品名 closed") << false << QStringList{QStringLiteral("たまご")} << "たまご";
}

void TestRefusals::kanaComposedAsAKeyEndsAnEditAreStoredBeforeItsRefusal()
{
    QFETCH(bool, open);
    QFETCH(QStringList, commits);
    QFETCH(QString, stored);
    constexpr int kSoonMs = 20000;
    RealInput input;
    QVERIFY2(input.isOpen(), qPrintable(input.problem()));
    TestDatabase t;
    QVERIFY(t.isValid());
    ShownBoxes shown;
    std::unique_ptr<Screen> s = screenFor(QStringLiteral("食品の登録"), FoodListScreen::kNewFood);
    QVERIFY(s);
    QWidget *window = s->window();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window, kSoonMs));
    s->enter(FoodListScreen::kNewFood);
    const QString added = s->stored();
    QAbstractItemView *grid = s->grid(FoodListScreen::kNewFood);
    const QModelIndex name = s->cell(FoodListScreen::kNewFood).siblingAtColumn(foodgrid::kColName);
    input.click(grid->viewport(), grid->visualRect(name).center());
    QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex(), name, kSoonMs);
    if (open) {
        input.key(Qt::Key_F2);
        QTRY_VERIFY2_WITH_TIMEOUT(typingscreens::editorText(grid) && QApplication::focusWidget() != grid,
                                  qPrintable(describeFocus()), kSoonMs);
    }
    // The engine turned to hiragana, as its own key or panel does.
    imebus::request(true, kImeModeHiragana);
    QTRY_VERIFY2_WITH_TIMEOUT(imebus::settled() && inputMethodOn(), "ibus was not switched on", kSoonMs);

    // What the input method hands the program: its compositions and commits.
    struct Composed : QObject {
        QStringList commits;
        QString shown;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::InputMethod) {
                const auto *im = static_cast<QInputMethodEvent *>(event);
                if (!im->commitString().isEmpty())
                    commits << im->commitString();
                shown = im->preeditString();
            }
            return false;
        }
    } composed;
    qApp->installEventFilter(&composed);
    input.type(QStringLiteral("tamago"));
    QTRY_COMPARE_WITH_TIMEOUT(composed.shown, QStringLiteral("たまご"), kSoonMs);
    QCOMPARE(composed.commits, QStringList());

    input.key(Qt::Key_End, Qt::ControlModifier);
    const QString box = QStringLiteral("食品番号は省略できません。食品番号を設定するか、削除してください。");
    QTRY_VERIFY2_WITH_TIMEOUT(shown.count(box) == 1 && !shown.open(),
                              qPrintable(shown.shown().join(QStringLiteral(" // "))), kSoonMs);
    QVERIFY(input.handled());
    qApp->removeEventFilter(&composed);
    QCOMPARE(composed.commits, commits);
    QCOMPARE(composed.shown, QString());
    // The row as it was added (新しい食品, no 食品番号), but its 食品名: what
    // the ended edit stored.
    QCOMPARE(s->stored(), QString(added).replace(QStringLiteral("新しい食品"), stored));
    QCOMPARE(shown.shown().size(), 1);
    QVERIFY2(shown.problems().isEmpty(), qPrintable(shown.problems().join(QLatin1Char('\n'))));
}
#endif

#ifdef ZENBAKO_REAL_INPUT
// Kana being composed in a closed name cell (the first key opens its editor
// for the input method, which Qt leaves without the focus until the
// composition is committed), then a click on another row: the kana are
// committed into the cell as a click elsewhere commits them in a text box,
// the entry stored, and the click goes on to the row clicked. Before, the
// click stored the cell without its kana (its old name already replaced as
// the composition began: 献立リスト's 牛乳 became an empty name), or
// 食品の登録's grid took the open editor for a refused entry and dropped the
// click, the kana left composing.
void TestRefusals::aClickElsewhereCommitsTheKanaComposedInACell_data()
{
    if (!runsMode(kInputMethod) || !imebus::enabled())
        QSKIP("the input-method mode runs under fcitx5 or ibus on X (tst_refusals_fcitx5, tst_refusals_ibus)");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("献立リスト 献立名") << "献立リスト" << "献立名" << "11 卵焼き 40 1 / 12 たまご 40 2";
    QTest::newRow("食品の登録 食品名") << "食品の登録" << "食品名" << "1 たまご ∅ / 2 牛乳 ∅";
}

namespace {
// The input method switched on as the program switches it for a name
// field (under ibus the engine also turned to hiragana, as its key does).
void switchOnForKana()
{
    constexpr int kSoonMs = 20000;
    if (underIBus())
        imebus::request(true, kImeModeHiragana);
    QTRY_VERIFY2_WITH_TIMEOUT(inputMethodOn() && imebus::settled(), qPrintable(inputMethodListing()), kSoonMs);
}

// "tamago" typed with the input method on until the focus shows たまご
// composed.
void composeTamago(RealInput &input)
{
    constexpr int kSoonMs = 20000;
    switchOnForKana();
    if (QTest::currentTestFailed())
        return;
    struct Composing : QObject {
        QString shown;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::InputMethod)
                shown = static_cast<QInputMethodEvent *>(event)->preeditString();
            return false;
        }
    } composing;
    qApp->installEventFilter(&composing);
    input.type(QStringLiteral("tamago"));
    QTRY_COMPARE_WITH_TIMEOUT(composing.shown, QStringLiteral("たまご"), kSoonMs);
    qApp->removeEventFilter(&composing);
}

// The screen on and its field entered with a click, as a user goes there:
// a text box (its text then selected, Ctrl+A), or a grid's name cell, closed (the first key opens its editor
// for the input method, which Qt leaves without the focus until the
// composition is committed, the grid keeping it) or with its editor open
// first (the shared grids open a cell as the click makes it current; F2
// elsewhere), its text selected. Then "tamago" composed there, or, with
// `compose` false, the input method only switched on for it.
void composeKanaIn(RealInput &input, Screen &s, const QString &field, bool openFirst = false, bool compose = true)
{
    constexpr int kSoonMs = 20000;
    QWidget *window = s.window();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window, kSoonMs));
    QAbstractItemView *grid = s.grid(field);
    if (!grid) {
        QWidget *box = s.box(field);
        QVERIFY(box);
        input.click(box);
        QTRY_VERIFY2_WITH_TIMEOUT(box->hasFocus(), qPrintable(describeFocus()), kSoonMs);
        // Its text selected, for the kana to replace.
        input.key(Qt::Key_A, Qt::ControlModifier);
        QVERIFY(input.handled());
    } else {
        const QModelIndex cell = s.cell(field);
        input.click(grid->viewport(), grid->visualRect(cell).center());
        QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex(), cell, kSoonMs);
        QVERIFY(input.handled());
        if (openFirst) {
            if (!typingscreens::editorText(grid))
                input.key(Qt::Key_F2);
            QTRY_VERIFY2_WITH_TIMEOUT(typingscreens::editorText(grid) && QApplication::focusWidget() != grid,
                                      qPrintable(describeFocus()), kSoonMs);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), grid, kSoonMs);
        }
    }
    if (!compose) {
        switchOnForKana();
        return;
    }
    composeTamago(input);
    if (QTest::currentTestFailed())
        return;
    if (grid)
        QCOMPARE(QApplication::focusWidget() == grid, !openFirst);
}
} // namespace

void TestRefusals::aClickElsewhereCommitsTheKanaComposedInACell()
{
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    constexpr int kSoonMs = 20000;
    RealInput input;
    QVERIFY2(input.isOpen(), qPrintable(input.problem()));
    TestDatabase t;
    QVERIFY(t.isValid());
    ShownBoxes shown;
    std::unique_ptr<Screen> s = screenFor(screen, field);
    QVERIFY(s);
    composeKanaIn(input, *s, field);
    if (QTest::currentTestFailed())
        return;

    QAbstractItemView *grid = s->grid(field);
    const QModelIndex cell = s->cell(field);
    const QModelIndex other = grid->model()->index(cell.row() == 0 ? 1 : 0, cell.column() + 1);
    input.click(grid->viewport(), grid->visualRect(other).center());
    QVERIFY(input.handled());
    QTRY_COMPARE_WITH_TIMEOUT(outcome(screen, *s), expected, kSoonMs);
    QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex(), other, kSoonMs);
    QVERIFY2(!typingscreens::editorText(grid), qPrintable(describeFocus()));
    QCOMPARE(shown.shown(), QStringList());
}

// The same kana, then Ctrl+Home or Ctrl+End, which ibus hands the program
// while Anthy composes (so it does with Ctrl and an arrow, PageUp, PageDown
// or Tab). The key reaches the grid, not the editor: before, the grid moved
// and stored the cell without its kana (米みそ and 牛乳 emptied, no box).
// Now the kana are committed into the cell as a click commits them, the
// entry stored, and the key goes on: the grid at its first or last cell.
// fcitx5 keeps the key while it composes (nothing reaches the program):
// the grid stays on the cell, the kana composing, and Enter commits them
// into its editor; the same key then ends the edit and moves the grid.
void TestRefusals::aKeyThatMovesTheGridCommitsTheKanaComposedInACell_data()
{
    if (!runsMode(kInputMethod) || !imebus::enabled())
        QSKIP("the input-method mode runs under fcitx5 or ibus on X (tst_refusals_fcitx5, tst_refusals_ibus)");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("open"); // the editor opened with F2 before the kana (ibus only)
    QTest::addColumn<QString>("expected");
    for (const int key : {int(Qt::Key_Home), int(Qt::Key_End)}) {
        const QString name = key == Qt::Key_Home ? QStringLiteral(", Ctrl+Home") : QStringLiteral(", Ctrl+End");
        QTest::newRow(qPrintable(QStringLiteral("献立リスト 献立名") + name))
            << "献立リスト" << "献立名" << key << false << "11 卵焼き 40 1 / 12 たまご 40 2";
        QTest::newRow(qPrintable(QStringLiteral("食品の登録 食品名") + name))
            << "食品の登録" << "食品名" << key << false << "1 たまご ∅ / 2 牛乳 ∅";
    }
    // The editor open (F2, the name selected and replaced as the
    // composition begins), the key handed to it by ibus: the kana stored
    // too, not the emptied text.
    if (underIBus()) {
        QTest::newRow("献立リスト 献立名 open, Ctrl+Home")
            << "献立リスト" << "献立名" << int(Qt::Key_Home) << true << "11 卵焼き 40 1 / 12 たまご 40 2";
        QTest::newRow("食品の登録 食品名 open, Ctrl+End")
            << "食品の登録" << "食品名" << int(Qt::Key_End) << true << "1 たまご ∅ / 2 牛乳 ∅";
    }
}

void TestRefusals::aKeyThatMovesTheGridCommitsTheKanaComposedInACell()
{
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(bool, open);
    QFETCH(QString, expected);
    constexpr int kSoonMs = 20000;
    RealInput input;
    QVERIFY2(input.isOpen(), qPrintable(input.problem()));
    TestDatabase t;
    QVERIFY(t.isValid());
    ShownBoxes shown;
    std::unique_ptr<Screen> s = screenFor(screen, field);
    QVERIFY(s);
    const QString before = outcome(screen, *s);
    composeKanaIn(input, *s, field, open);
    if (QTest::currentTestFailed())
        return;

    auto *grid = qobject_cast<QTableView *>(s->grid(field));
    QVERIFY(grid);
    const QModelIndex cell = s->cell(field);
    // Where the key takes the cursor: the first row's first column shown,
    // or the last row's last.
    const bool home = key == Qt::Key_Home;
    const int columns = grid->model()->columnCount();
    int column = home ? 0 : columns - 1;
    while (column >= 0 && column < columns && grid->isColumnHidden(column))
        column += home ? 1 : -1;
    const QModelIndex there = grid->model()->index(home ? 0 : grid->model()->rowCount() - 1, column);
    QVERIFY(there.isValid() && there != cell);

    input.key(key, Qt::ControlModifier);
    if (!underIBus()) {
        input.key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(typingscreens::editorText(grid).value_or(QString()), QStringLiteral("たまご"), kSoonMs);
        QVERIFY(input.handled());
        QCOMPARE(grid->currentIndex(), cell);
        QCOMPARE(outcome(screen, *s), before);
        input.key(key, Qt::ControlModifier);
    }
    QVERIFY(input.handled());
    QTRY_COMPARE_WITH_TIMEOUT(outcome(screen, *s), expected, kSoonMs);
    QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex(), there, kSoonMs);
    QVERIFY2(!typingscreens::editorText(grid), qPrintable(describeFocus()));
    QCOMPARE(shown.shown(), QStringList());
}

// Kana being composed in a cell or a text box when the screen closes: what
// the composition has left is stored, never the field emptied. "tamago"
// composed, then the close: Alt+F4, which the window manager takes under
// either input method, or the screen's close button where the window
// manager's close does nothing (商店の登録). The close ends a cell as Enter
// does, and it stored the cell with the editor's own text, empty (牛乳 and
// 米みそ lost with the kana), and 献立を立てる's save read 献立名 without
// them (the old name kept): たまご is stored now, and the window goes.
// Before the close, the composition given up with Esc: the cell keeps its
// old text, as Qt puts it back in the editor it opened for the composition
// in a closed cell, also where the cell's editor was open as the typing
// began, its text selected (F2, and every cell of a shared grid, which
// opens as it becomes current), which Esc left empty (商店の登録's 肉屋
// written NULL). Or Alt+Tab to another window of the program and back,
// which ends the edit: the kana are stored in the cell, and none of them
// reaches that window (fcitx5's front end committed them into it as the
// edit ended, and the cell was stored empty).
// The keys come once the composition shows, or typed on at 30 ms a key or
// at once, the close waiting in order behind them (ime/ImePace.h).
void TestRefusals::aCloseCommitsTheKanaComposedInACell_data()
{
    if (!runsMode(kInputMethod) || !imebus::enabled())
        QSKIP("the input-method mode runs under fcitx5 or ibus on X (tst_refusals_fcitx5, tst_refusals_ibus)");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("open");     // a cell's editor open as the typing begins
    QTest::addColumn<QString>("before"); // after the kana, before the close
    QTest::addColumn<QString>("close");  // "Alt+F4", or the close button's caption
    QTest::addColumn<int>("paceMs");     // the keys from "tamago" on this far apart (-1: each once the kana show)
    QTest::addColumn<QString>("expected"); // what the outcome holds

    const QString dishes = QStringLiteral("11 卵焼き 40 1 / 12 たまご 40 2");
    const QString foods = QStringLiteral("1 たまご ∅ / 2 牛乳 ∅");
    const QString shops = QStringLiteral("1 八百屋 / 2 たまご");
    const QString close = QStringLiteral("閉 じ る");
    QTest::newRow("献立リスト 献立名") << "献立リスト" << "献立名" << false << "" << "Alt+F4" << -1 << dishes;
    QTest::newRow("食品の登録 食品名") << "食品の登録" << "食品名" << false << "" << "Alt+F4" << -1 << foods;
    for (const int pace : {-1, 30, 0}) {
        const QString at = pace < 0 ? QString() : QStringLiteral(", %1 ms a key").arg(pace);
        QTest::newRow(qPrintable(QStringLiteral("献立を立てる 献立名") + at))
            << "献立を立てる" << "献立名" << false << "" << "Alt+F4" << pace << "| 11 たまご 40 1 /";
    }

    QTest::newRow("献立リスト 献立名, Esc") << "献立リスト" << "献立名" << false << "Escape" << "Alt+F4" << -1
                                          << "11 卵焼き 40 1 / 12 牛乳 40 2";
    QTest::newRow("献立リスト 献立名 open, Esc") << "献立リスト" << "献立名" << true << "Escape" << "Alt+F4" << -1
                                               << "11 卵焼き 40 1 / 12 牛乳 40 2";
    QTest::newRow("食品の登録 食品名 open, Esc") << "食品の登録" << "食品名" << true << "Escape" << "Alt+F4" << -1
                                               << "1 米みそ ∅ / 2 牛乳 ∅";
    for (const int pace : {-1, 30, 0}) {
        const QString at = pace < 0 ? QString() : QStringLiteral(", %1 ms a key").arg(pace);
        QTest::newRow(qPrintable(QStringLiteral("商店の登録 名前, Esc") + at))
            << "商店の登録" << "名前" << true << "Escape" << close << pace << "1 八百屋 / 2 肉屋";
    }

    QTest::newRow("商店の登録 名前, Alt+Tab to the program's other window")
        << "商店の登録" << "名前" << true << "Alt+Tab" << close << -1 << shops;
    QTest::newRow("食品の登録 食品名, Alt+Tab to the program's other window")
        << "食品の登録" << "食品名" << false << "Alt+Tab" << "Alt+F4" << -1 << foods;
}

void TestRefusals::aCloseCommitsTheKanaComposedInACell()
{
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(bool, open);
    QFETCH(QString, before);
    QFETCH(QString, close);
    QFETCH(int, paceMs);
    QFETCH(QString, expected);
    constexpr int kSoonMs = 20000;
    RealInput input;
    QVERIFY2(input.isOpen(), qPrintable(input.problem()));
    TestDatabase t;
    QVERIFY(t.isValid());
    ShownBoxes shown;
    std::unique_ptr<Screen> s = screenFor(screen, field);
    QVERIFY(s);
    // The window Alt+Tab goes to (the one active before the screen's), of
    // the program, with no control in it that takes the focus (as the main
    // window is while 商店の登録 is up, 各種の登録 closed): it must get none
    // of the kana.
    QWidget otherWindow;
    otherWindow.setWindowTitle(QStringLiteral("another window"));
    struct Commits : QObject {
        QWidget *window = nullptr;
        QStringList texts;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::InputMethod && watched->isWidgetType()
                && static_cast<QWidget *>(watched)->window() == window)
                texts << static_cast<QInputMethodEvent *>(event)->commitString();
            return false;
        }
    } reachingOtherWindow;
    reachingOtherWindow.window = &otherWindow;
    qApp->installEventFilter(&reachingOtherWindow);
    if (before == QStringLiteral("Alt+Tab")) {
        otherWindow.setGeometry(40, 40, 160, 40);
        otherWindow.show();
        QVERIFY(QTest::qWaitForWindowActive(&otherWindow, kSoonMs));
    }
    QWidget *window = s->window();
    // The screen is the test's: the close hides it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    composeKanaIn(input, *s, field, open, paceMs < 0);
    if (QTest::currentTestFailed())
        return;

    const RealInput::Pace pace = input.pace();
    if (paceMs >= 0) {
        input.setPace({paceMs, {paceMs}, paceMs > 0 ? 15 : 0, pace.clickHoldMs, 0});
        input.type(QStringLiteral("tamago"));
    }
    if (before == QStringLiteral("Alt+Tab")) {
        input.key(Qt::Key_Tab, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &otherWindow, kSoonMs);
        input.key(Qt::Key_Tab, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), window, kSoonMs);
    } else {
        typeKeys(input, before);
    }
    if (close == QStringLiteral("Alt+F4"))
        input.key(Qt::Key_F4, Qt::AltModifier);
    else
        input.click(buttonOf(window, close));
    input.setPace(pace);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), kSoonMs);
    QTRY_VERIFY2_WITH_TIMEOUT(outcome(screen, *s).contains(expected), qPrintable(outcome(screen, *s)), kSoonMs);
    qApp->removeEventFilter(&reachingOtherWindow);
    QCOMPARE(reachingOtherWindow.texts.join(QString()), QString());
    QCOMPARE(shown.shown(), QStringList());
}

// Kana being composed in a shared grid's name cell (its editor open from
// the click), then a click on the data control's ◀, whose buttons take no
// focus, so nothing commits the composition on the way: the kana are
// committed into the cell first, as Enter would end its edit, and the row
// goes on as the record move has it: written, or refused with its box once,
// the kana kept in the row. Before, the row was written with the cell
// emptied (肉屋 gone, no box) and the kana went into the closed editor, or
// nowhere; refused, the hold began with them still composing.
void TestRefusals::theDataControlCommitsTheKanaComposedInACell_data()
{
    if (!runsMode(kInputMethod) || !imebus::enabled())
        QSKIP("the input-method mode runs under fcitx5 or ibus on X (tst_refusals_fcitx5, tst_refusals_ibus)");
    QTest::addColumn<QString>("id");       // typed into the row's ID first ("" none)
    QTest::addColumn<QString>("box");      // the refusal of the row left ("" none)
    QTest::addColumn<QString>("stored");
    QTest::newRow("商店の登録 名前, ◀") << "" << "" << "1 八百屋 / 2 たまご";
    QTest::newRow("商店の登録 名前, ◀, ID taken")
        << "1" << "商店ID 1 は既に登録されています。別の商店IDを入力してください。" << "1 八百屋 / 2 肉屋";
}

void TestRefusals::theDataControlCommitsTheKanaComposedInACell()
{
    QFETCH(QString, id);
    QFETCH(QString, box);
    QFETCH(QString, stored);
    constexpr int kSoonMs = 20000;
    RealInput input;
    QVERIFY2(input.isOpen(), qPrintable(input.problem()));
    TestDatabase t;
    QVERIFY(t.isValid());
    ShownBoxes shown;
    std::unique_ptr<Screen> s = screenFor(QStringLiteral("商店の登録"), QStringLiteral("名前"));
    QVERIFY(s);
    QWidget *window = s->window();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window, kSoonMs));
    QAbstractItemView *grid = s->grid(QStringLiteral("名前"));
    const QModelIndex key = s->cell(QStringLiteral("ID"));
    const QModelIndex name = s->cell(QStringLiteral("名前"));
    if (!id.isEmpty()) {
        input.click(grid->viewport(), grid->visualRect(key).center());
        QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex(), key, kSoonMs);
        input.type(id);
    }
    input.click(grid->viewport(), grid->visualRect(name).center());
    QTRY_VERIFY2_WITH_TIMEOUT(grid->currentIndex() == name && typingscreens::editorText(grid)
                                  && QApplication::focusWidget() != grid,
                              qPrintable(describeFocus()), kSoonMs);
    QVERIFY(input.handled());
    composeTamago(input);
    if (QTest::currentTestFailed())
        return;

    QToolButton *back = nullptr;
    for (QToolButton *b : window->findChildren<QToolButton *>())
        if (b->text() == QStringLiteral("◀"))
            back = b;
    QVERIFY(back);
    input.click(back);
    QVERIFY(input.handled());
    if (box.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(s->stored(), stored, kSoonMs);
        QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex().row(), 0, kSoonMs);
        QCOMPARE(shown.shown(), QStringList());
    } else {
        // The row stays, its ID cell open on what was typed, the kana in
        // its name.
        QTRY_VERIFY2_WITH_TIMEOUT(shown.count(box) == 1 && !shown.open(),
                                  qPrintable(shown.shown().join(QStringLiteral(" // "))), kSoonMs);
        QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex(), key, kSoonMs);
        QCOMPARE(typingscreens::editorText(grid).value_or(QStringLiteral("(no editor)")), id);
        QCOMPARE(name.data(Qt::EditRole).toString(), QStringLiteral("たまご"));
        QCOMPARE(s->stored(), stored);
        QCOMPARE(shown.shown().size(), 1);
    }
    QVERIFY2(shown.problems().isEmpty(), qPrintable(shown.problems().join(QLatin1Char('\n'))));
}

// Kana typed on in a closed name cell as it opens: "misosiru" composed
// (the grid keeping the focus, the editor Qt opened for the composition
// without it), Space converts, and "t" commits みそ汁 into the editor,
// which takes the focus then, and begins the next word, composed on to
// たまご; Return commits it, Return stores. Two things threw the "t" away
// (みそ汁あまご stored): Qt asking the input method to commit as the focus
// left the grid for its editor (ibus resets the composition then), and,
// with that mended, the program asking for the form's mode again as the
// focus moved inside the form (ui/ImeSwitch.cpp: ibus's Anthy resets the
// composition at every change of mode, even to the one it is in). Under
// ibus only: fcitx5's front end resets the composition whenever the focus
// moves to another widget, and the "t" is lost there whatever the program
// does (docs/input-method.md).
void TestRefusals::kanaTypedOnAsACellOpensAreKept_data()
{
    if (!runsMode(kInputMethod) || !underIBus())
        QSKIP("runs under ibus (tst_refusals_ibus): fcitx5's front end resets a composition whenever the focus "
              "moves to another widget");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("献立リスト 献立名") << "献立リスト" << "献立名" << "11 卵焼き 40 1 / 12 みそ汁たまご 40 2";
    QTest::newRow("食品の登録 食品名") << "食品の登録" << "食品名" << "1 みそ汁たまご ∅ / 2 牛乳 ∅";
}

void TestRefusals::kanaTypedOnAsACellOpensAreKept()
{
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    constexpr int kSoonMs = 20000;
    RealInput input;
    QVERIFY2(input.isOpen(), qPrintable(input.problem()));
    TestDatabase t;
    QVERIFY(t.isValid());
    ShownBoxes shown;
    std::unique_ptr<Screen> s = screenFor(screen, field);
    QVERIFY(s);
    QWidget *window = s->window();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window, kSoonMs));
    QAbstractItemView *grid = s->grid(field);
    const QModelIndex cell = s->cell(field);
    input.click(grid->viewport(), grid->visualRect(cell).center());
    QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex(), cell, kSoonMs);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), grid, kSoonMs);
    if (underIBus())
        imebus::request(true, kImeModeHiragana);
    QTRY_VERIFY2_WITH_TIMEOUT(inputMethodOn() && imebus::settled(), qPrintable(inputMethodListing()), kSoonMs);

    typeKeys(input, QStringLiteral("misosiru Space tamago Return"));
    QTRY_COMPARE_WITH_TIMEOUT(typingscreens::editorText(grid).value_or(QStringLiteral("(no editor)")),
                              QStringLiteral("みそ汁たまご"), kSoonMs);
    input.key(Qt::Key_Return);
    QVERIFY(input.handled());
    QTRY_COMPARE_WITH_TIMEOUT(outcome(screen, *s), expected, kSoonMs);
    QCOMPARE(shown.shown(), QStringList());
}

// The input method goes away mid-word (its process killed, "tamago" shown
// composed in the field) and the user types on, "yaki", then Enter: the
// letters typed after it went come after the kana it had composed, never
// ahead of them. Before, they went into the field ahead of the composition
// still shown, which the input method's module committed later, behind
// them (akiたまごy, goyakiたま stored, no box). Each row kills the input
// method of its run: a registration of its own a row
// (tst_refusals_<im>_gone_*, tests/desktop/CMakeLists.txt).
void TestRefusals::lettersTypedAfterTheInputMethodWentComeAfterItsKana_data()
{
    if (!runsMode(kInputMethod) || !imebus::enabled())
        QSKIP("the input-method mode runs under fcitx5 or ibus on X (tst_refusals_fcitx5_gone_*, "
              "tst_refusals_ibus_gone_*)");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected"); // the outcome once Enter has ended the entry
    QTest::newRow("献立を立てる 献立名") << "献立を立てる" << "献立名" << "献立名 たまごyaki |";
    QTest::newRow("献立リスト 献立名") << "献立リスト" << "献立名" << "11 卵焼き 40 1 / 12 たまごyaki 40 2";
}

void TestRefusals::lettersTypedAfterTheInputMethodWentComeAfterItsKana()
{
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    constexpr int kSoonMs = 20000;
    RealInput input;
    QVERIFY2(input.isOpen(), qPrintable(input.problem()));
    TestDatabase t;
    QVERIFY(t.isValid());
    ShownBoxes shown;
    std::unique_ptr<Screen> s = screenFor(screen, field);
    QVERIFY(s);
    QWidget *window = s->window();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window, kSoonMs));
    if (QAbstractItemView *grid = s->grid(field)) {
        const QModelIndex cell = s->cell(field);
        input.click(grid->viewport(), grid->visualRect(cell).center());
        QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex(), cell, kSoonMs);
    } else {
        QWidget *b = s->box(field);
        QVERIFY(b);
        input.click(b);
        QTRY_VERIFY_WITH_TIMEOUT(b->hasFocus(), kSoonMs);
        typeKeys(input, QStringLiteral("Ctrl+A"));
    }
    QVERIFY(input.handled());
    composeTamago(input);
    if (QTest::currentTestFailed())
        return;

    const pid_t process = inputMethodProcess();
    QVERIFY2(process > 0, "no input-method process to kill");
    QCOMPARE(kill(process, SIGKILL), 0);
    // Gone once it is no process any more, or one that has ended (its
    // parent, the test's wrapper, has not yet taken its end).
    const QString stat = QStringLiteral("/proc/%1/stat").arg(process);
    auto gone = [&stat] {
        QFile f(stat);
        return !f.open(QIODevice::ReadOnly) || f.readAll().split(' ').value(2) == "Z";
    };
    QTRY_VERIFY_WITH_TIMEOUT(gone(), kSoonMs);

    input.type(QStringLiteral("yaki"));
    input.key(Qt::Key_Return);
    QVERIFY(input.handled());
    QTRY_VERIFY2_WITH_TIMEOUT(outcome(screen, *s).contains(expected), qPrintable(outcome(screen, *s)), kSoonMs);
    QCOMPARE(shown.shown(), QStringList());
}
#endif

ZENBAKO_TEST_MAIN(TestRefusals)
#include "tst_refusals.moc"
