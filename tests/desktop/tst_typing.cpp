// Typing as an office worker does, with real keys: the field is clicked, the
// first key comes 50 ms later and the others 30-50 ms apart, then Enter and
// the row (or box) is left. Every field that takes typing is in the table:
// each column of the master grids (a new row and a stored one), the food
// grid, the menu editor's boxes and ingredient grid, the recipe-card editor,
// the dish-to-card dialog and the standards screens. After leaving, the
// screen and the file hold exactly what was typed, or the field's entry
// check said why not.

#include "RealInput.h"
#include "support/TestSupport.h"
#include "support/TypingScreens.h"

#include "app/MainModule.h"
#include "base/Globals.h"
#include "masters/FoodGridColumns.h"
#include "standards/CompositionGrid.h"
#include "standards/FormSyokuryoKosei.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <optional>

using namespace standards;

namespace {

using typingscreens::dump;
using typingscreens::editorText;
using typingscreens::shownValue;

// Clicks a text box after its last character, where a user adds to it.
void clickAtEnd(RealInput &input, QWidget *box)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(box))
        input.click(memo->viewport(), memo->viewport()->rect().bottomRight() - QPoint(6, 6));
    else
        input.click(box, QPoint(box->width() - 6, box->height() / 2));
}

QString boxText(const QWidget *box)
{
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(box))
        return memo->toPlainText();
    return qobject_cast<const QLineEdit *>(box)->text();
}

// Clicks a cell of a grid, scrolled into view first.
void clickCell(RealInput &input, QAbstractItemView *grid, int row, int column)
{
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell);
    input.click(grid->viewport(), grid->visualRect(cell).center());
}

// A screen of the table: opened on its own fixture, it knows where each of
// its fields is, how a user leaves it, and what it shows and stores.
class Screen {
public:
    virtual ~Screen() = default;
    virtual QWidget *window() const = 0;
    // Clicks into the field (for a new row, first types the row's key).
    virtual void enter(RealInput &input, const QString &field, bool newRow) = 0;
    // After the Enter: leaves the row or the box as a user does.
    virtual void leave(RealInput &input) = 0;
    // What the field shows after leaving.
    virtual QString shown() const = 0;
    // What the file holds: the rows the screen edits.
    virtual QString stored() const = 0;
};

// A screen built on the shared grid; the field is the grid column.
class MasterGridScreen : public Screen {
public:
    explicit MasterGridScreen(std::unique_ptr<typingscreens::MasterGridScreen> s) : m_s(std::move(s)) {}
    QWidget *window() const override { return m_s->form.get(); }
    void enter(RealInput &input, const QString &field, bool newRow) override
    {
        m_column = field.toInt();
        m_row = newRow ? m_s->grid->gridModel()->storedRowCount() : 0;
        if (newRow && m_column != m_s->keyColumn) {
            clickCell(input, m_s->grid, m_row, m_s->keyColumn);
            input.type(m_s->newKey + QLatin1Char('\n'));
        }
        clickCell(input, m_s->grid, m_row, m_column);
    }
    void leave(RealInput &input) override { input.key(m_row == 0 ? Qt::Key_Down : Qt::Key_Up); }
    QString shown() const override
    {
        return m_s->grid->model()->index(m_row, m_column).data(Qt::DisplayRole).toString();
    }
    QString stored() const override { return dump(m_s->select); }

private:
    std::unique_ptr<typingscreens::MasterGridScreen> m_s;
    int m_row = 0;
    int m_column = 0;
};

// The food list's grid: the field is the grid column, the food 精白米
// (record 1) or one added with 追加, which gets the code 300 first.
class FoodGridScreen : public Screen {
public:
    FoodGridScreen()
    {
        runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード) VALUES "
                                  "(1, 100, '精白米', 'ｾｲﾊｸﾏｲ', 200), (2, 101, '玄米', 'ｹﾞﾝﾏｲ', 200)"));
        m_s = std::make_unique<typingscreens::FoodListScreen>(200);
        m_form = m_s->form();
        m_grid = m_s->grid();
    }
    QWidget *window() const override { return m_form; }
    void enter(RealInput &input, const QString &field, bool newRow) override
    {
        m_column = field.toInt();
        if (newRow) {
            input.click(m_s->addButton());
            RealInput::wait(100);
            m_record = 3;
            if (m_column != foodgrid::kColCode) {
                clickCell(input, m_grid, row(), foodgrid::kColCode);
                input.type(QStringLiteral("300\n"));
            }
        }
        clickCell(input, m_grid, row(), m_column);
    }
    void leave(RealInput &input) override { input.key(row() == 0 ? Qt::Key_Down : Qt::Key_Up); }
    QString shown() const override { return editorText(m_grid).value_or(m_form->cellText(row(), m_column)); }
    QString stored() const override
    {
        const foodgrid::Column &column = foodgrid::columns()[m_column];
        const QVariant v = db::scalar(
            QStringLiteral("SELECT %1 FROM 食品 WHERE 食品番号 = ?").arg(db::quoteIdentifier(column.field)), {m_record});
        // A single-precision column holds the float nearest to the value.
        if (column.kind == foodgrid::ValueKind::Single && !v.isNull())
            return QString::number(v.toFloat());
        return shownValue(v);
    }

private:
    int row() const { return m_s->row(m_record); }

    std::unique_ptr<typingscreens::FoodListScreen> m_s;
    FormSyokuhinList11 *m_form = nullptr;
    FoodGridView *m_grid = nullptr;
    int m_record = 1;
    int m_column = 0;
};

// The fields of a dish (menu editor) or a card (card editor): text boxes,
// added to at their end (a new dish or card starts empty and gets its name
// first), and the ingredient grid's 項 and 数量 (a new line gets the food
// 玄米 from the food picker).
class DishScreen : public Screen {
public:
    void enter(RealInput &input, const QString &field, bool newRow) override
    {
        m_field = field;
        m_gridColumn = field == QStringLiteral("項")     ? IngredientGrid::ColKou
                     : field == QStringLiteral("数量") ? IngredientGrid::ColSuryo
                                                         : -1;
        if (m_gridColumn >= 0) {
            m_row = 0;
            if (newRow) {
                m_row = grid()->rowCount() - 1; // the input row
                clickCell(input, grid(), m_row, IngredientGrid::ColSuryo);
                RealInput::wait(100);
                pickFood(input);
                RealInput::wait(100);
                if (m_gridColumn == IngredientGrid::ColSuryo)
                    return; // the placed line's 数量 is current, the grid has the focus
            }
            clickCell(input, grid(), m_row, m_gridColumn);
            return;
        }
        if (newRow) {
            input.click(addButton());
            RealInput::wait(100);
            // A new dish needs its name and servings, a new card its name.
            for (const auto &[other, text] : newFields()) {
                if (m_field != other) {
                    clickAtEnd(input, box(other));
                    input.type(text);
                }
            }
        }
        clickAtEnd(input, box(m_field));
    }
    void leave(RealInput &input) override
    {
        if (m_gridColumn >= 0)
            return; // Enter ended the cell edit and moved to the next row
        leaveFields(input);
    }
    QString shown() const override
    {
        if (m_gridColumn >= 0)
            return editorText(grid()).value_or(grid()->model()->index(m_row, m_gridColumn).data().toString());
        return boxText(box(m_field));
    }

protected:
    virtual IngredientGrid *grid() const = 0;
    virtual QWidget *box(const QString &field) const = 0;
    virtual QPushButton *addButton() const = 0;
    virtual QList<std::pair<QString, QString>> newFields() const
    {
        return {{QStringLiteral("献立名"), QStringLiteral("焼き魚")}};
    }
    virtual void pickFood(RealInput &input) = 0;
    // Leaves the dish's or card's text boxes (which saves them).
    virtual void leaveFields(RealInput &input)
    {
        clickCell(input, grid(), 0, IngredientGrid::ColSuryo);
    }
    bool onGrid() const { return m_gridColumn >= 0; }
    QString m_field;

private:
    int m_gridColumn = -1;
    int m_row = 0;
};

class MenuEditorScreen : public DishScreen {
public:
    MenuEditorScreen()
    {
        typingscreens::menuOfApril11();
        m_s = std::make_unique<typingscreens::MenuEditorScreen>();
    }
    QWidget *window() const override { return m_s->form(); }
    QString stored() const override
    {
        if (onGrid())
            return dump(QStringLiteral("SELECT 献立ID, 行, 項, 食品ID, 数量 FROM 献立内訳 ORDER BY 献立ID, 行"));
        return dump(QStringLiteral("SELECT 総数 FROM 給食")) + QStringLiteral(" | ")
             + dump(QStringLiteral("SELECT 献立名, 献立よみ, 食数, 料理の説明, 調理方法, 備考 FROM 給食内訳 ORDER BY 献立ID"));
    }

protected:
    IngredientGrid *grid() const override { return m_s->grid(); }
    QWidget *box(const QString &field) const override { return m_s->box(field); }
    QPushButton *addButton() const override { return m_s->addButton(); }
    QList<std::pair<QString, QString>> newFields() const override
    {
        return {{QStringLiteral("献立名"), QStringLiteral("焼き魚")}, {QStringLiteral("食数"), QStringLiteral("45")}};
    }
    void pickFood(RealInput &input) override
    {
        QTableWidget *foods = m_s->foodPicker();
        for (int r = 0; r < foods->rowCount(); ++r) {
            if (foods->item(r, 0) && foods->item(r, 0)->text() == QStringLiteral("101")) {
                input.doubleClick(foods->viewport(), foods->visualItemRect(foods->item(r, 1)).center());
                return;
            }
        }
        QFAIL("玄米 is not in the food picker");
    }
    void leaveFields(RealInput &input) override
    {
        // The head count belongs to the meal: it is left for the dish name.
        if (m_field == QStringLiteral("総数"))
            clickAtEnd(input, box(QStringLiteral("献立名")));
        else
            DishScreen::leaveFields(input);
    }

private:
    std::unique_ptr<typingscreens::MenuEditorScreen> m_s;
};

class CardEditorScreen : public DishScreen {
public:
    CardEditorScreen()
    {
        typingscreens::menuOfApril11();
        m_s = std::make_unique<typingscreens::CardEditorScreen>();
    }
    QWidget *window() const override { return m_s->form(); }
    QString stored() const override
    {
        if (onGrid())
            return dump(QStringLiteral("SELECT 献立ID, 行, 項, 食品ID, 数量 FROM 献立明細 ORDER BY 献立ID, 行"));
        return dump(QStringLiteral("SELECT 献立名, 献立よみ, 料理の説明, 調理方法, 備考, Pg FROM 献立カード ORDER BY 献立ID"));
    }

protected:
    IngredientGrid *grid() const override { return m_s->grid(); }
    QWidget *box(const QString &field) const override { return m_s->box(field); }
    QPushButton *addButton() const override { return m_s->addButton(); }
    void pickFood(RealInput &input) override
    {
        QListWidget *groups = m_s->foodPages();
        QVERIFY(groups->count() > 0);
        input.click(groups->viewport(), groups->visualItemRect(groups->item(0)).center());
        RealInput::wait(100);
        QListWidget *foods = m_s->foods();
        const QList<QListWidgetItem *> found = foods->findItems(QStringLiteral("玄米"), Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        input.doubleClick(foods->viewport(), foods->visualItemRect(found.first()).center());
    }

private:
    std::unique_ptr<typingscreens::CardEditorScreen> m_s;
};

// 献立カードの登録 over the menu editor: the dish ご飯 becomes a card of the
// page 主食 with the name and reading as typed.
class CardRegistrationScreen : public Screen {
public:
    CardRegistrationScreen()
    {
        typingscreens::menuOfApril11();
        m_s = std::make_unique<typingscreens::CardRegistrationScreen>();
    }
    QWidget *window() const override { return m_s->dialog(); }
    void enter(RealInput &input, const QString &field, bool) override
    {
        m_box = m_s->box(field);
        clickAtEnd(input, m_box);
    }
    void leave(RealInput &input) override
    {
        QListWidget *pages = m_s->pages();
        input.click(pages->viewport(), pages->visualItemRect(pages->item(0)).center());
        RealInput::wait(100);
        m_shown = m_box->text();
        input.click(m_s->execButton());
    }
    QString shown() const override { return m_shown; }
    QString stored() const override
    {
        return dump(QStringLiteral("SELECT 献立名, 献立よみ, Pg FROM 献立カード ORDER BY 献立ID"));
    }

private:
    std::unique_ptr<typingscreens::CardRegistrationScreen> m_s;
    QLineEdit *m_box = nullptr;
    QString m_shown;
};

// A screen of value boxes (the standards): the box is clicked (its whole
// text is selected on entry), typed into and left with Tab, or as the
// screen's leave says.
class BoxScreen : public Screen {
public:
    BoxScreen(std::unique_ptr<typingscreens::BoxesScreen> s, std::function<void(RealInput &)> leave = {},
              std::function<void(RealInput &, const QString &)> toBox = {})
        : m_s(std::move(s)), m_leave(std::move(leave)), m_toBox(std::move(toBox))
    {
    }
    QWidget *window() const override { return m_s->form.get(); }
    void enter(RealInput &input, const QString &field, bool) override
    {
        m_box = m_s->boxes.value(field);
        QVERIFY2(m_box, qPrintable(QStringLiteral("no box %1").arg(field)));
        if (m_toBox)
            m_toBox(input, field); // the way to where the box shows
        input.click(m_box);
    }
    void leave(RealInput &input) override
    {
        m_shown = m_box->text();
        if (m_leave)
            m_leave(input);
        else
            input.key(Qt::Key_Tab);
        if (!m_leave)
            m_shown = m_box->text();
    }
    // What the box showed as the user left it (the target editor closes).
    QString shown() const override { return m_shown; }
    QString stored() const override { return dump(m_s->select); }

private:
    std::unique_ptr<typingscreens::BoxesScreen> m_s;
    std::function<void(RealInput &)> m_leave;
    std::function<void(RealInput &, const QString &)> m_toBox;
    QLineEdit *m_box = nullptr;
    QString m_shown;
};

// 食品群別食料構成の算出: the usage column of the grid (the groups of 穀類,
// 米 and パン, for 本館 常食) and the four ratio boxes.
class CompositionScreen : public Screen {
public:
    CompositionScreen()
    {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食')"));
        runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 分類名, 表示コード) VALUES (1, '穀類', 1)"));
        runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 10, '米', 1), (1, 11, 'パン', 2)"));
        runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 群コード, 熱量, 動物性蛋白, 植物性蛋白, 脂質) "
                                  "VALUES (1, 1, '精白米', 10, 350, 0, 6, 1)"));
        runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 熱量, 植物性蛋白, 穀類エネルギー比, 動物性蛋白比, "
                                  "副食蛋白構成比, 脂肪エネルギー比) VALUES (1, 1, 1850, 65.3, 40, 45, 30, 25)"));
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (1, '2026-04-01', 1, 1, 1, 10, '予定')"));
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (給食ID, 献立ID, 順番, 献立名, 食数) VALUES (1, 1, 1, 'ご飯', 1)"));
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (1, 1, 1, 1, '80')"));
        MessageScript load; // what the screen says as it opens is not typing
        m_form = std::make_unique<FormSyokuryoKosei>();
    }
    QWidget *window() const override { return m_form.get(); }
    void enter(RealInput &input, const QString &field, bool) override
    {
        m_field = field;
        if (field == QStringLiteral("使用量")) {
            clickCell(input, m_form->grid(), 0, 1);
            return;
        }
        // A ratio box keeps its text on entry: the user adds to its end.
        clickAtEnd(input, m_form->ratioBox(field.toInt()));
    }
    void leave(RealInput &input) override
    {
        // The grid's Enter has moved to the next row; a box is left for the grid.
        if (m_field != QStringLiteral("使用量"))
            input.key(Qt::Key_Tab);
    }
    QString shown() const override
    {
        if (m_field == QStringLiteral("使用量")) {
            CompositionGrid *grid = m_form->grid();
            return editorText(grid).value_or(grid->model()->index(0, 1).data().toString());
        }
        return m_form->ratioBox(m_field.toInt())->text();
    }
    QString stored() const override
    {
        if (m_field == QStringLiteral("使用量"))
            return dump(QStringLiteral("SELECT 食品群ID, 使用量 FROM 食品群別食料構成 ORDER BY 食品群ID"));
        return dump(QStringLiteral("SELECT 穀類エネルギー比, 動物性蛋白比, 副食蛋白構成比, 脂肪エネルギー比 FROM 基準栄養量"));
    }

private:
    std::unique_ptr<FormSyokuryoKosei> m_form;
    QString m_field;
};

// 予定献立一覧: the menu index, its meal 朝食 of 11 April open; a dish's
// name and servings and the meal's head count are typed over in the tree.
class MenuIndexScreen : public Screen {
public:
    MenuIndexScreen()
    {
        typingscreens::menuOfApril11();
        m_s = std::make_unique<typingscreens::MenuIndexScreen>(QStringLiteral("2026-04-11"));
    }
    QWidget *window() const override { return m_s->form(); }
    void enter(RealInput &input, const QString &field, bool) override
    {
        m_cell = field == QStringLiteral("総数") ? m_s->mealCount() : m_s->dishCell(5, field);
        QVERIFY(m_cell.isValid());
        MokujiTreeView *tree = m_s->grid();
        tree->scrollTo(m_cell);
        input.click(tree->viewport(), tree->visualRect(m_cell).center());
    }
    void leave(RealInput &input) override { input.key(Qt::Key_Up); }
    QString shown() const override { return editorText(m_s->grid()).value_or(m_cell.data().toString()); }
    QString stored() const override
    {
        return dump(QStringLiteral("SELECT 総数 FROM 給食 WHERE ID = 1")) + QStringLiteral(" | ")
             + dump(QStringLiteral("SELECT 献立名, 食数 FROM 給食内訳 WHERE 献立ID = 5"));
    }

private:
    std::unique_ptr<typingscreens::MenuIndexScreen> m_s;
    QPersistentModelIndex m_cell;
};

std::unique_ptr<Screen> openStandards(const QString &name)
{
    std::unique_ptr<typingscreens::BoxesScreen> s = typingscreens::openStandards(name);
    if (name != QStringLiteral("目標"))
        return std::make_unique<BoxScreen>(std::move(s));
    // 標準食料構成設定: the pair's boxes are stored as the user goes back to
    // the sub-menu. The screen opens on the group amounts; the target row is
    // on the first tab.
    QWidget *f = s->form.get();
    auto *tabs = f->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    return std::make_unique<BoxScreen>(
        std::move(s),
        [f](RealInput &input) { input.click(f->findChild<QPushButton *>(QStringLiteral("CmdKakusyu"))); },
        [tabs](RealInput &input, const QString &field) {
            if (field == QStringLiteral("熱量")) {
                input.click(tabs->tabBar(), tabs->tabBar()->tabRect(0).center());
                RealInput::wait(100);
            }
        });
}

std::unique_ptr<Screen> screenForTyping(const QString &name)
{
    if (name == QStringLiteral("食料構成"))
        return std::make_unique<CompositionScreen>();
    if (name == QStringLiteral("所要量") || name == QStringLiteral("人数") || name == QStringLiteral("目標"))
        return openStandards(name);
    if (name == QStringLiteral("献立"))
        return std::make_unique<MenuEditorScreen>();
    if (name == QStringLiteral("献立一覧"))
        return std::make_unique<MenuIndexScreen>();
    if (name == QStringLiteral("カード"))
        return std::make_unique<CardEditorScreen>();
    if (name == QStringLiteral("カード登録"))
        return std::make_unique<CardRegistrationScreen>();
    if (name == QStringLiteral("食品"))
        return std::make_unique<FoodGridScreen>();
    if (std::unique_ptr<typingscreens::MasterGridScreen> master = typingscreens::openMasterGrid(name))
        return std::make_unique<MasterGridScreen>(std::move(master));
    return nullptr;
}

// The part of the table a screen's cases belong to.
QString partOf(const QString &screen)
{
    if (screen == QStringLiteral("食品"))
        return QStringLiteral("foods");
    if (screen.startsWith(QStringLiteral("献立")) || screen.startsWith(QStringLiteral("カード")))
        return QStringLiteral("menu");
    if (QStringList{QStringLiteral("所要量"), QStringLiteral("人数"), QStringLiteral("目標"), QStringLiteral("食料構成")}
            .contains(screen))
        return QStringLiteral("standards");
    return QStringLiteral("masters");
}

} // namespace

class TestTyping : public QObject {
    Q_OBJECT
private slots:
    // One input for every case: a character gets its key code once.
    void initTestCase()
    {
        m_input = std::make_unique<RealInput>();
        g_AgeSexList = MakeAgeSexList();
        // The screens that the standards go back to.
        for (QLatin1StringView screen : {screens::FormKakusyu, screens::FormMenu})
            registerScreen(screen, [](const QVariantList &) {});
    }
    void cleanupTestCase() { m_input.reset(); }
    void typing_data();
    void typing();

private:
    std::unique_ptr<RealInput> m_input;
};

void TestTyping::typing_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("newRow");
    QTest::addColumn<QString>("typed");    // "\n" is Enter
    QTest::addColumn<QString>("shown");    // the field after leaving
    QTest::addColumn<QString>("stored");   // the screen's rows in the file
    QTest::addColumn<QStringList>("messages"); // the entry check's, as shown

    // TYPING_PART runs one part of the table (CTest runs the parts side by side).
    const QString part = qEnvironmentVariable("TYPING_PART");
    auto row = [part](const char *name, const char *screen, const char *field, bool newRow, const QString &typed,
                      const QString &shown, const QString &stored, const QStringList &messages = {}) {
        if (!part.isEmpty() && partOf(QString::fromUtf8(screen)) != part)
            return;
        QTest::newRow(name) << QString::fromUtf8(screen) << QString::fromUtf8(field) << newRow << typed << shown
                            << stored << messages;
    };
    const bool NEW = true, OLD = false;

    // ---- the small masters and the menu masters: each column of a stored
    // row and of a new one, written when the row is left.
    row("分類 ID", "食品分類", "0", OLD, "7\n", "7", "7 1 穀類");
    row("分類 順番", "食品分類", "1", OLD, "12\n", "12", "1 12 穀類");
    row("分類 名", "食品分類", "2", OLD, "いも類\n", "いも類", "1 1 いも類");
    row("分類 new ID", "食品分類", "0", NEW, "9\n", "9", "1 1 穀類 / 9 ∅ ∅");
    row("分類 new 順番", "食品分類", "1", NEW, "45\n", "45", "1 1 穀類 / 3 45 ∅");
    row("分類 new 名", "食品分類", "2", NEW, "豆類\n", "豆類", "1 1 穀類 / 3 ∅ 豆類");
    row("分類 名 too long", "食品分類", "2", OLD, QString(21, QChar(u'あ')) + "\n", QString(21, QChar(u'あ')),
        "1 1 穀類", {"分類名は20文字以内で入力してください。"});

    row("群 分類", "食品群", "0", OLD, "2\n", "2", "2 10 米 3 1 2 1");
    row("群 コード", "食品群", "1", OLD, "11\n", "11", "1 11 米 3 1 2 1");
    row("群 名", "食品群", "2", OLD, "精白米\n", "精白米", "1 10 精白米 3 1 2 1");
    row("群 順", "食品群", "3", OLD, "8\n", "8", "1 10 米 8 1 2 1");
    row("群 商店1", "食品群", "4", OLD, "2\n", "2", "1 10 米 3 2 2 1");
    row("群 商店2", "食品群", "5", OLD, "1\n", "1", "1 10 米 3 1 1 1");
    row("群 検収", "食品群", "6", OLD, "0\n", "0", "1 10 米 3 1 2 0");
    row("群 new コード", "食品群", "1", NEW, "13\n", "13", "1 10 米 3 1 2 1 / ∅ 13 ∅ ∅ ∅ ∅ ∅");
    row("群 new 名", "食品群", "2", NEW, "パン\n", "パン", "1 10 米 3 1 2 1 / ∅ 12 パン ∅ ∅ ∅ ∅");
    row("群 コード not a number", "食品群", "1", OLD, "1a\n", "1a", "1 10 米 3 1 2 1",
        {"群コードは-32768から32767までの整数で入力してください。"});

    row("商店 ID", "商店", "0", OLD, "3\n", "3", "3 八百屋");
    row("商店 名", "商店", "1", OLD, "青果店\n", "青果店", "1 青果店");
    row("商店 new ID", "商店", "0", NEW, "6\n", "6", "1 八百屋 / 6 ∅");
    row("商店 new 名", "商店", "1", NEW, "魚屋\n", "魚屋", "1 八百屋 / 5 魚屋");

    row("単位 ID", "単位", "0", OLD, "2\n", "2", "2 個 50");
    row("単位 名", "単位", "1", OLD, "kg\n", "kg", "1 kg 50");
    row("単位 係数", "単位", "2", OLD, "0.5\n", "0.5", "1 個 0.5");
    row("単位 new ID", "単位", "0", NEW, "8\n", "8", "1 個 50 / 8 ∅ ∅");
    row("単位 new 名", "単位", "1", NEW, "g\n", "g", "1 個 50 / 4 g ∅");
    row("単位 new 係数", "単位", "2", NEW, "1000\n", "1000", "1 個 50 / 4 ∅ 1000");
    row("単位 係数 not a number", "単位", "2", OLD, "1/2\n", "1/2", "1 個 50", {"係数は数値で入力してください。"});

    row("食種 ID", "食種", "1", OLD, "3\n", "3", "1 3 常食 50");
    row("食種 名", "食種", "2", OLD, "軟食\n", "軟食", "1 1 軟食 50");
    row("食種 食数", "食種", "3", OLD, "120\n", "120", "1 1 常食 120");
    row("食種 new ID", "食種", "1", NEW, "5\n", "5", "1 1 常食 50 / 1 5 ∅ ∅");
    row("食種 new 名", "食種", "2", NEW, "治療食\n", "治療食", "1 1 常食 50 / 1 2 治療食 ∅");
    row("食種 new 食数", "食種", "3", NEW, "35\n", "35", "1 1 常食 50 / 1 2 ∅ 35");

    row("食事名 ID", "食事名", "0", OLD, "5\n", "5", "5 朝食");
    row("食事名 名", "食事名", "1", OLD, "おやつ\n", "おやつ", "1 おやつ");
    row("食事名 new ID", "食事名", "0", NEW, "6\n", "6", "1 朝食 / 6 ∅");
    row("食事名 new 名", "食事名", "1", NEW, "夜食\n", "夜食", "1 朝食 / 4 夜食");

    row("献立ページ ID", "献立ページ", "0", OLD, "2\n", "2", "2 主食");
    row("献立ページ 名", "献立ページ", "1", OLD, "ｼｭｼｮｸ\n", "ｼｭｼｮｸ", "1 ｼｭｼｮｸ");
    row("献立ページ new 名", "献立ページ", "1", NEW, "ｼﾙ\n", "ｼﾙ", "1 主食 / 7 ｼﾙ");
    row("食品ページ ID", "食品ページ", "0", OLD, "3\n", "3", "3 野菜");
    row("食品ページ new 名", "食品ページ", "1", NEW, "ｶｲｿｳ\n", "ｶｲｿｳ", "1 野菜 / 7 ｶｲｿｳ");

    // ---- the food grid: every column of a stored food, written as the cell
    // edit ends; a new food gets its code first.
    for (int c = 0; c < foodgrid::kColumnCount; ++c) {
        const foodgrid::Column &col = foodgrid::columns()[c];
        struct Typing {
            const char *typed, *shown, *stored;
        };
        std::optional<Typing> t;
        switch (col.edit) {
        case foodgrid::EditRule::Code: t = Typing{"123\n", "000123", "123"}; break;
        case foodgrid::EditRule::Name: t = Typing{"ごぼう\n", "ごぼう", "ごぼう"}; break;
        case foodgrid::EditRule::WasteRate: t = Typing{"15\n", "15", "15"}; break;
        case foodgrid::EditRule::Whole: t = Typing{"250\n", "250", "250"}; break;
        case foodgrid::EditRule::Dec1Range: t = Typing{"12.5\n", "12.5", "12.5"}; break;
        case foodgrid::EditRule::Dec1: t = Typing{"3.4\n", "3.4", "3.4"}; break;
        case foodgrid::EditRule::Dec2: t = Typing{"0.25\n", "0.25", "0.25"}; break;
        case foodgrid::EditRule::Never:
        case foodgrid::EditRule::Unused: // no width: no user reaches it
            break;
        }
        if (!t)
            continue;
        const QByteArray name = QByteArrayLiteral("食品 ") + col.field.toUtf8();
        row(name.constData(), "食品", QByteArray::number(c).constData(), OLD, QString::fromUtf8(t->typed),
            QString::fromUtf8(t->shown), QString::fromUtf8(t->stored));
    }
    row("食品 new 食品番号", "食品", "2", NEW, "301\n", "000301", "301");
    row("食品 new 食品名", "食品", "3", NEW, "れんこん\n", "れんこん", "れんこん");
    row("食品 new 廃棄率", "食品", "4", NEW, "20\n", "20", "20");
    row("食品 new 熱量", "食品", "5", NEW, "340\n", "340", "340");
    row("食品 new 水分", "食品", "7", NEW, "14.9\n", "14.9", "14.9");
    row("食品 new 鉄", "食品", "18", NEW, "0.8\n", "0.8", "0.8");
    row("食品 new 銅", "食品", "20", NEW, "0.22\n", "0.22", "0.22");
    row("食品 熱量 letters dropped", "食品", "5", OLD, "3a5b\n", "35", "35");
    // A refused entry keeps the cell in edit: leaving it asks again.
    const QString outOfRange = QStringLiteral("入力された値が範囲を超えています。0以上100以下の数値を入力してくさい。");
    row("食品 水分 out of range", "食品", "7", OLD, "101\n", "101.0", "∅", {outOfRange, outOfRange});
    const QString taken = QStringLiteral("食品番号が「玄米」と重複しています。食品番号は重複して登録することはできません。");
    row("食品 食品番号 taken", "食品", "2", OLD, "101\n", "000101", "100", {taken, taken});

    // ---- the menu editor: the dish's boxes (added to the shown dish ご飯,
    // or typed into a new one) are saved when the user goes on to the
    // ingredient grid; a line's 項 and 数量 are stored as the cell edit ends.
    // (a dish is saved whole: its untouched texts become empty texts)
    const QString meal = QStringLiteral("88 | ご飯 ｺﾞﾊﾝ 40 ∅ ∅ ∅");
    row("献立 献立名", "献立", "献立名", OLD, "大盛\n", "ご飯大盛", "88 | ご飯大盛 ｺﾞﾊﾝ 40 '' '' ''");
    row("献立 献立ﾖﾐ", "献立", "献立ﾖﾐ", OLD, "ｵｵﾓﾘ\n", "ｺﾞﾊﾝｵｵﾓﾘ", "88 | ご飯 ｺﾞﾊﾝｵｵﾓﾘ 40 '' '' ''");
    row("献立 食数", "献立", "食数", OLD, "5\n", "405", "88 | ご飯 ｺﾞﾊﾝ 405 '' '' ''");
    row("献立 料理の説明", "献立", "料理の説明", OLD, "白米を炊く", "白米を炊く", "88 | ご飯 ｺﾞﾊﾝ 40 白米を炊く '' ''");
    row("献立 調理方法", "献立", "調理方法", OLD, "30分浸水", "30分浸水", "88 | ご飯 ｺﾞﾊﾝ 40 '' 30分浸水 ''");
    row("献立 備考", "献立", "備考", OLD, "硬め", "硬め", "88 | ご飯 ｺﾞﾊﾝ 40 '' '' 硬め");
    row("献立 総数", "献立", "総数", OLD, "2\n", "882", "882 | ご飯 ｺﾞﾊﾝ 40 '' '' ''");
    row("献立 new 献立名", "献立", "献立名", NEW, "焼き魚\n", "焼き魚", meal + " / 焼き魚 '' 45 '' '' ''");
    row("献立 new 献立ﾖﾐ", "献立", "献立ﾖﾐ", NEW, "ﾔｷｻﾞｶﾅ\n", "ﾔｷｻﾞｶﾅ", meal + " / 焼き魚 ﾔｷｻﾞｶﾅ 45 '' '' ''");
    row("献立 new 食数", "献立", "食数", NEW, "45\n", "45", meal + " / 焼き魚 '' 45 '' '' ''");
    row("献立 new 料理の説明", "献立", "料理の説明", NEW, "塩焼き", "塩焼き", meal + " / 焼き魚 '' 45 塩焼き '' ''");
    row("献立 new 調理方法", "献立", "調理方法", NEW, "強火", "強火", meal + " / 焼き魚 '' 45 '' 強火 ''");
    row("献立 new 備考", "献立", "備考", NEW, "骨に注意", "骨に注意", meal + " / 焼き魚 '' 45 '' '' 骨に注意");
    row("献立 new 食数 letters refused", "献立", "食数", NEW, "4x5\n", "45", meal + " / 焼き魚 '' 45 '' '' ''");
    row("献立 項", "献立", "項", OLD, "2\n", "2", "5 1 2 100 80");
    row("献立 数量", "献立", "数量", OLD, "120\n", "120", "5 1 1 100 120");
    row("献立 数量 fraction", "献立", "数量", OLD, "1/2\n", "1/2", "5 1 1 100 1/2");
    row("献立 数量 letters dropped", "献立", "数量", OLD, "7a5\n", "75", "5 1 1 100 75");
    row("献立 new 数量", "献立", "数量", NEW, "30\n", "30", "5 1 1 100 80 / 5 2 1 101 30");
    row("献立 new 項", "献立", "項", NEW, "3\n", "3", "5 1 1 100 80 / 5 2 3 101 ∅");

    // ---- the menu index: the tree's cells, written as the edit ends.
    row("献立一覧 献立名", "献立一覧", "献立名", OLD, "白飯\n", "白飯", "88 | 白飯 40");
    row("献立一覧 食数", "献立一覧", "食数", OLD, "38\n", "38", "88 | ご飯 38");
    row("献立一覧 総数", "献立一覧", "総数", OLD, "90\n", "90", "90 | ご飯 40");

    // ---- the recipe-card editor: the card 和え物 and its line, saved as
    // the user goes on to the lines; 献立カードの登録 over the menu editor.
    const QString card = QStringLiteral("和え物 ｱｴﾓﾉ '' '' '' 1");
    row("カード 献立名", "カード", "献立名", OLD, "小鉢\n", "和え物小鉢", "和え物小鉢 ｱｴﾓﾉ '' '' '' 1");
    row("カード 献立ﾖﾐ", "カード", "献立ﾖﾐ", OLD, "ｺﾊﾞﾁ\n", "ｱｴﾓﾉｺﾊﾞﾁ", "和え物 ｱｴﾓﾉｺﾊﾞﾁ '' '' '' 1");
    row("カード 料理の説明", "カード", "料理の説明", OLD, "胡麻和え", "胡麻和え", "和え物 ｱｴﾓﾉ 胡麻和え '' '' 1");
    row("カード 調理方法", "カード", "調理方法", OLD, "茹でて和える", "茹でて和える", "和え物 ｱｴﾓﾉ '' 茹でて和える '' 1");
    row("カード 備考", "カード", "備考", OLD, "冷やす", "冷やす", "和え物 ｱｴﾓﾉ '' '' 冷やす 1");
    row("カード new 献立名", "カード", "献立名", NEW, "酢の物\n", "酢の物", card + " / 酢の物 '' '' '' '' 1");
    row("カード new 備考", "カード", "備考", NEW, "甘め", "甘め", card + " / 焼き魚 '' '' '' 甘め 1");
    row("カード 項", "カード", "項", OLD, "4\n", "4", "7 1 4 101 50");
    row("カード 数量", "カード", "数量", OLD, "65\n", "65", "7 1 1 101 65");
    row("カード new 数量", "カード", "数量", NEW, "1.5\n", "1.5", "7 1 1 101 50 / 7 2 1 101 1.5");
    const QString registered = QStringLiteral("登録が完了しました．");
    // ---- the nutrition standards: value boxes written as they are left (the
    // target editor as the user goes back), the usage grid as its row is.
    // (所要量: energy of 本館, whose boxes are typed one by one; a text that
    // is not a number is refused with a beep and the focus stays)
    row("所要量 男1", "所要量", "男1", OLD, "2250", "2250", "1 0 2250 ∅ ∅ ∅ ∅");
    row("所要量 女30", "所要量", "女30", OLD, "1750", "1750", "1 0 ∅ ∅ ∅ 1750 ∅");
    row("所要量 not a number", "所要量", "男1", OLD, "22a0", "22a0", "");
    row("人数 男1", "人数", "男1", OLD, "12", "12", "12 ∅");
    row("人数 女80", "人数", "女80", OLD, "7", "7", "∅ 7");
    row("人数 動物性蛋白比", "人数", "動物性蛋白比", OLD, "45.5", "45.5", "比 45.5");
    row("目標 熱量", "目標", "熱量", OLD, "1850", "1850", "1850 / 0");
    row("目標 群200", "目標", "群200", OLD, "12.5", "12.5", "0 / 12.5");
    row("食料構成 使用量", "食料構成", "使用量", OLD, "120\n", "120", "10 120 / 11 ∅ / 200 ∅");
    // (a ratio box keeps its text on entry: the old value is rubbed out)
    row("食料構成 穀類エネルギー比", "食料構成", "0", OLD, "\b\b55", "55", "55 45 30 25");
    row("食料構成 動物性蛋白比", "食料構成", "1", OLD, "\b\b42", "42", "40 42 30 25");
    row("食料構成 副食蛋白構成比", "食料構成", "2", OLD, "\b\b35", "35", "40 45 35 25");
    row("食料構成 脂肪エネルギー比", "食料構成", "3", OLD, "\b\b28", "28", "40 45 30 28");

    row("カード登録 献立名", "カード登録", "献立名", OLD, "定食", "ご飯定食", "和え物 ｱｴﾓﾉ 1 / ご飯定食 ｺﾞﾊﾝ 1", {registered});
    row("カード登録 献立ﾖﾐ", "カード登録", "献立ﾖﾐ", OLD, "ﾃｲｼｮｸ", "ｺﾞﾊﾝﾃｲｼｮｸ", "和え物 ｱｴﾓﾉ 1 / ご飯 ｺﾞﾊﾝﾃｲｼｮｸ 1",
        {registered});
}

void TestTyping::typing()
{
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(bool, newRow);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(QStringList, messages);

    RealInput &input = *m_input;
    QVERIFY2(input.isOpen(), qPrintable(input.problem()));
    TestDatabase t;
    QVERIFY(t.isValid());
    std::unique_ptr<Screen> s = screenForTyping(screen);
    QVERIFY2(s, qPrintable(QStringLiteral("no screen %1").arg(screen)));
    s->window()->show();
    QVERIFY(QTest::qWaitForWindowActive(s->window()));

    MessageScript boxes;
    for (qsizetype i = 0; i < messages.size(); ++i)
        boxes.answer(QMessageBox::Ok);
    // Every key has its key code before the first click (a new dish or card
    // is named 焼き魚 first).
    input.prepare(typed + QStringLiteral("焼き魚"));
    s->enter(input, field, newRow);
    input.type(typed);
    s->leave(input);

    // A busy machine takes longer over the keys: what they change is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.shown().size(), messages.size(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(s->stored(), stored, 5000);
    RealInput::wait(50);
    VERIFY_MESSAGES(boxes);
    QCOMPARE(boxes.texts(), messages);
    QCOMPARE(s->shown(), shown);
    QCOMPARE(s->stored(), stored);
}

ZENBAKO_TEST_MAIN(TestTyping)
#include "tst_typing.moc"
