/*
 * Drives the program's screens from tests. Typed text becomes key clicks on the focused widget,
 * and fixtures fill the database with a small menu, its foods and its masters. Each screen class
 * opens one form and hands out its boxes, grids and buttons by the names the screen shows. Most
 * screen classes own their form through unique_ptr, but MonthlyScreen takes the form that Show()
 * loaded and deletes it itself. openMasterGrid() and openStandards() insert their rows first and
 * return the form with its grid or boxes and a SELECT that shows what the form saved, or nullptr
 * for a name they do not know.
 */
#include "support/TypingScreens.h"

#include "support/KondateCardControls.h"
#include "support/KondateControls.h"
#include "support/TestSupport.h"

#include "masters/FormSyokuhinBunrui.h"
#include "masters/FormSyokuhinGun.h"
#include "masters/FoodGridColumns.h"
#include "masters/FoodGridView.h"
#include "masters/FormSyokuhinList11.h"
#include "masters/FormSyokusyu.h"
#include "masters/FormSyoten.h"
#include "masters/FormTani.h"
#include "masters/SmallMasterData.h"
#include "menu/FormKondate.h"
#include "menu/FormKondateCard.h"
#include "menu/FormKondateCopy.h"
#include "menu/FormKondateList.h"
#include "menu/FormPage.h"
#include "menu/FormSyokuBetu.h"
#include "reports/FormGetujiPrint.h"
#include "schedule/FormKondateMokuji.h"
#include "schedule/KondateMokujiModel.h"
#include "standards/FormHyojunSettei.h"
#include "standards/FormHyojunSyokuryo.h"
#include "standards/FormKajuHeikin.h"
#include "ui/MasterGrid.h"
#include "ui/Screens.h"

#include <QApplication>
#include <QSqlRecord>

namespace typingscreens {

void typeIntoFocus(const QString &text)
{
    // The focus is looked up again for each character, so after a key that moves the focus the
    // next one goes to the new widget.
    for (const QChar c : text) {
        QWidget *focus = QApplication::focusWidget();
        // On failure QVERIFY2 marks the test failed and returns from this function only, not from
        // the test that called it.
        QVERIFY2(focus, "nothing has the focus");
        // \b is Backspace, ↓ ↑ → are the arrow keys, \n is Return and the control character 1 is
        // Ctrl+A; "12\n" types 1, 2 and then Enter.
        if (c == QLatin1Char('\b'))
            QTest::keyClick(focus, Qt::Key_Backspace);
        else if (c == QChar(u'↓'))
            QTest::keyClick(focus, Qt::Key_Down);
        else if (c == QChar(u'↑'))
            QTest::keyClick(focus, Qt::Key_Up);
        else if (c == QChar(u'→'))
            QTest::keyClick(focus, Qt::Key_Right);
        else if (c == QLatin1Char('\n'))
            QTest::keyClick(focus, Qt::Key_Return);
        else if (c == QChar(1))
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        else
            QTest::keyClick(focus, c.toLatin1());
    }
}

void keyIntoFocus(Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    // On failure QVERIFY2 returns before any key is sent.
    QVERIFY2(focus, "nothing has the focus");
    QTest::keyClick(focus, key);
}

QString shownValue(const QVariant &v)
{
    // Null shows as ∅ and an empty string as '', so a dump can tell them apart: NULL, '' and 'a'
    // show as ∅, '' and a.
    if (v.isNull())
        return QStringLiteral("∅");
    const QString text = v.toString();
    return text.isEmpty() ? QStringLiteral("''") : text;
}

QString dump(const QString &sql)
{
    QStringList rows;
    // Values are joined by spaces and rows by " / ": rows (1, 'x') and (2, NULL) give "1 x / 2 ∅",
    // and a query that fails gives (error).
    auto q = db::select(sql);
    if (!q)
        return QStringLiteral("(error)");
    while (q->next()) {
        QStringList values;
        for (int c = 0; c < q->record().count(); ++c)
            values << shownValue(q->value(c));
        rows << values.join(QLatin1Char(' '));
    }
    return rows.join(QLatin1String(" / "));
}

std::optional<QString> editorText(QAbstractItemView *view)
{
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // Only a line edit inside the view's viewport counts, that is an open cell editor; with the
    // focus anywhere else the answer is nullopt, not the other widget's text.
    if (editor && view->viewport()->isAncestorOf(editor))
        return editor->text();
    return std::nullopt;
}

void menuOfApril1()
{
    // One department, meal type and meal, the current planning month set to April 2026 上旬, and one
    // planned breakfast for 60 on April 1 with two dishes. Dish 11 uses foods 101 and 102, and
    // dish 12 has no food rows. Card 7 on page 1 uses the same two foods.
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 60)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食')"));
    // Emptied first, so the fixture's row is the table's only one whatever the new database
    // brought.
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '上旬')"));
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                              "VALUES (1, '2026-04-01', 1, 1, 1, 60, '予定')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 順番, 献立印刷) VALUES "
                              "(11, 1, '卵焼き', 'ﾀﾏｺﾞﾔｷ', 40, 1, 0), (12, 1, '牛乳', 'ｷﾞｭｳﾆｭｳ', 40, 2, 0)"));
    runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 分類名, 表示コード) VALUES (1, '調味料', 1)"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 170, '調味料', 1)"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード, Pg, 使用単位) VALUES "
                              "(1, 101, '米みそ', 'ｺﾒﾐｿ', 170, 1, 'g'), (2, 102, '牛乳', 'ｷﾞｭｳﾆｭｳ', 170, 1, 'g')"));
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
                              "(11, 1, 1, 101, '5'), (11, 2, 1, 102, '200')"));
    runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主食')"));
    runFixture(QStringLiteral("INSERT INTO ｾﾚｸﾀ品 (Pg, ページ名) VALUES (1, '調味料')"));
    runFixture(QStringLiteral("INSERT INTO 献立カード (献立ID, 献立名, 献立よみ, Pg) VALUES (7, 'パン', 'ﾊﾟﾝ', 1)"));
    runFixture(QStringLiteral("INSERT INTO 献立明細 (献立ID, 行, 項, 食品ID, 数量) VALUES "
                              "(7, 1, 1, 101, '5'), (7, 2, 1, 102, '200')"));
}

void menuOfApril11()
{
    // The same shape for April 2026 中旬: a planned breakfast for 88 on April 11 with dish 5, which
    // uses food 100, and card 7, which uses food 101.
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 50)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食')"));
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 (ID, 現在予定処理年, 現在予定処理月, 現在予定処理旬) "
                              "VALUES (1, 2026, 4, '中旬')"));
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                              "VALUES (1, '2026-04-11', 1, 1, 1, 88, '予定')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 順番, 献立印刷) "
                              "VALUES (5, 1, 'ご飯', 'ｺﾞﾊﾝ', 40, 1, 0)"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード, Pg, 使用単位) VALUES "
                              "(1, 100, '精白米', 'ｾｲﾊｸﾏｲ', 200, 1, 'g'), (2, 101, '玄米', 'ｹﾞﾝﾏｲ', 200, 1, 'g')"));
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (5, 1, 1, 100, '80')"));
    runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主食')"));
    runFixture(QStringLiteral("INSERT INTO ｾﾚｸﾀ品 (Pg, ページ名) VALUES (1, '穀類')"));
    runFixture(QStringLiteral("INSERT INTO 献立カード (献立ID, 献立名, 献立よみ, Pg) VALUES (7, '和え物', 'ｱｴﾓﾉ', 1)"));
    runFixture(QStringLiteral("INSERT INTO 献立明細 (献立ID, 行, 項, 食品ID, 数量) VALUES (7, 1, 1, 101, '50')"));
}

// ---- 献立を立てる

MenuEditorScreen::MenuEditorScreen() : m_form(std::make_unique<FormKondate>(1)) {}
MenuEditorScreen::~MenuEditorScreen() = default;

IngredientGrid *MenuEditorScreen::grid() const { return KondateControls(*m_form).gridSyokuhinMeisai(); }

// Maps the caption a field shows to its box; a caption not listed gives nullptr.
QWidget *MenuEditorScreen::box(const QString &field) const
{
    const KondateControls c(*m_form);
    if (field == QStringLiteral("献立名"))
        return c.textKondate();
    if (field == QStringLiteral("献立ﾖﾐ"))
        return c.textKondateYomi();
    if (field == QStringLiteral("食数"))
        return c.textSyokuSu();
    if (field == QStringLiteral("料理の説明"))
        return c.textSetuMei();
    if (field == QStringLiteral("調理方法"))
        return c.textRyori();
    if (field == QStringLiteral("備考"))
        return c.textBiko();
    if (field == QStringLiteral("総数"))
        return c.textSosu();
    return nullptr;
}

QPushButton *MenuEditorScreen::addButton() const { return KondateControls(*m_form).commandTuika(); }
QTableWidget *MenuEditorScreen::foodPicker() const { return KondateControls(*m_form).gridSyokuhin(); }

// ---- 献立カードの登録

CardEditorScreen::CardEditorScreen() : m_form(std::make_unique<FormKondateCard>())
{
    // Selects the first card page and runs the handler a click on it would run.
    KondateCardControls(*m_form).listKondatePage()->setCurrentRow(0);
    m_form->onListKondatePageClick();
}
CardEditorScreen::~CardEditorScreen() = default;

IngredientGrid *CardEditorScreen::grid() const { return KondateCardControls(*m_form).gridSyokuhinMeisai(); }

// The card form has no 食数 or 総数, so for those captions it gives nullptr.
QWidget *CardEditorScreen::box(const QString &field) const
{
    const KondateCardControls c(*m_form);
    if (field == QStringLiteral("献立名"))
        return c.textKondateMei();
    if (field == QStringLiteral("献立ﾖﾐ"))
        return c.textKondateYomi();
    if (field == QStringLiteral("料理の説明"))
        return c.textSetuMei();
    if (field == QStringLiteral("調理方法"))
        return c.textRyori();
    if (field == QStringLiteral("備考"))
        return c.textBiko();
    return nullptr;
}

QPushButton *CardEditorScreen::addButton() const
{
    return m_form->findChild<QPushButton *>(QStringLiteral("CommandTuika"));
}
QListWidget *CardEditorScreen::foodPages() const { return KondateCardControls(*m_form).listSyokuhinPage(); }
QListWidget *CardEditorScreen::foods() const { return KondateCardControls(*m_form).listSyokuhin(); }

// ---- the dish made a card

CardRegistrationScreen::CardRegistrationScreen()
    : m_editor(std::make_unique<FormKondate>(1)), m_dialog(std::make_unique<FormKondateCopy>(m_editor.get()))
{
}
// The dialog, made with the editor, is destroyed before it.
CardRegistrationScreen::~CardRegistrationScreen() { m_dialog.reset(); }

QLineEdit *CardRegistrationScreen::box(const QString &field) const
{
    // Any field other than 献立名 gives the reading box.
    return field == QStringLiteral("献立名") ? m_dialog->textKondate() : m_dialog->textKondateYomi();
}
QListWidget *CardRegistrationScreen::pages() const { return m_dialog->listKondatePage(); }
QPushButton *CardRegistrationScreen::execButton() const
{
    return m_dialog->findChild<QPushButton *>(QStringLiteral("CommandExec"));
}

// ---- 献立リスト

DishListScreen::DishListScreen() : m_editor(std::make_unique<FormKondate>(1))
{
    // In the main window when there is one, as the program shows it (the
    // screen stays the test's).
    if (mainMdiArea()) {
        // Shown as a sub-window of the main window. Delete-on-close is turned off on the form and
        // on its sub-window, so closing the form leaves it to the unique_ptr, which deletes it
        // only once.
        showChildScreen(m_editor.get());
        m_editor->setAttribute(Qt::WA_DeleteOnClose, false);
        if (QWidget *sub = m_editor->parentWidget())
            sub->setAttribute(Qt::WA_DeleteOnClose, false);
    } else {
        m_editor->show();
    }
    // LastRow() is shared between openings of the list; setting it to 0 keeps an earlier test's
    // row from carrying over into this one.
    FormKondateList::LastRow() = 0;
    m_list = std::make_unique<FormKondateList>(m_editor.get());
}
// The list, made with the editor, goes before it.
DishListScreen::~DishListScreen() { m_list.reset(); }

QTableWidget *DishListScreen::grid() const { return m_list->grid(); }

QModelIndex DishListScreen::cell(int row, const QString &field) const
{
    // 食数 is column 2, 順番 column 3, and any other field, such as 献立名, column 1.
    const int column = field == QStringLiteral("食数") ? 2 : field == QStringLiteral("順番") ? 3 : 1;
    return grid()->model()->index(row, column);
}

// ---- 献立一覧表

MenuIndexScreen::MenuIndexScreen(const QString &day) : m_day(day), m_form(std::make_unique<FormKondateMokuji>(1))
{
    // Expands the rows keyed day,1, then day,1,1, then day,1,1,1,1, parents before children, so
    // the rows below them are shown; for the day 2026-04-11 the first key is 2026-04-11,1.
    for (const QString &key : {m_day + QStringLiteral(",1"), m_day + QStringLiteral(",1,1"),
                               m_day + QStringLiteral(",1,1,1,1")})
        m_form->grid()->setExpanded(m_form->model()->findRow(key), true);
}
MenuIndexScreen::~MenuIndexScreen() = default;

MokujiTreeView *MenuIndexScreen::grid() const { return m_form->grid(); }

QModelIndex MenuIndexScreen::mealCount() const
{
    // The meal count sits in column 2 of the deepest of the rows expanded above.
    return m_form->model()->findRow(m_day + QStringLiteral(",1,1,1,1")).siblingAtColumn(2);
}

QModelIndex MenuIndexScreen::dishCell(int kondateId, const QString &field) const
{
    // 献立名 is column 1 and any other field column 2; the first dish-level row with that kondateId
    // wins, and an invalid index means no such dish.
    const int column = field == QStringLiteral("献立名") ? 1 : 2;
    for (const QModelIndex &row : m_form->model()->allRows())
        if (m_form->model()->keys(row).level == mokuji::DishLevel && m_form->model()->keys(row).kondateId == kondateId)
            return row.siblingAtColumn(column);
    return {};
}

// ---- 食品の登録

FoodListScreen::FoodListScreen(int groupCode) : m_form(std::make_unique<FormSyokuhinList11>())
{
    // The group's node is selected first, then the grid filled for the same group.
    m_form->selectGroupNode(groupCode);
    m_form->ViewGrid(groupCode);
}
FoodListScreen::~FoodListScreen() = default;

FoodGridView *FoodListScreen::grid() const { return m_form->findChild<FoodGridView *>(QStringLiteral("VSFlexGrid1")); }

int FoodListScreen::row(int record) const
{
    // Looks for the record number in the record-number column of the shown rows; -1 when that
    // record is not shown.
    for (int r = 0; r < m_form->foodRowCount(); ++r)
        if (m_form->cellText(r, foodgrid::kColRecordNo) == QString::number(record))
            return r;
    return -1;
}

QPushButton *FoodListScreen::addButton() const { return m_form->findChild<QPushButton *>(QStringLiteral("CmdTuika")); }

// ---- 月次印刷

MonthlyScreen::MonthlyScreen()
{
    // Two meal types of one department with 10 and 5 fixed meals on 2 December 2024, inserted
    // before Show() loads the screen.
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食'), (1, 2, '軟食')"));
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
                              "(1, '2024-12-02', 1, 1, 1, 10, '固定'), (2, '2024-12-02', 1, 2, 1, 5, '固定')"));
    FormGetujiPrint::Show();
    // The form is the one Show() loaded, not one made here; the destructor deletes it.
    m_form = FormGetujiPrint::loadedScreen();
}
MonthlyScreen::~MonthlyScreen() { delete m_form.data(); }

QTableWidget *MonthlyScreen::grid() const { return m_form->listGrid(); }

// ---- the master grids

std::unique_ptr<MasterGridScreen> openMasterGrid(const QString &name)
{
    auto s = std::make_unique<MasterGridScreen>();
    // Fills the screen and hands it back. The form given is owned from here on, and s is moved
    // out, so open is called at most once per call of openMasterGrid().
    auto open = [&s](QWidget *form, MasterGrid *grid, int keyColumn, const QString &newKey, const QString &select) {
        s->form.reset(form);
        s->grid = grid;
        s->keyColumn = keyColumn;
        s->newKey = newKey;
        s->select = select;
        return std::move(s);
    };
    // Each master inserts a row for the grid to show, makes its form, and gives the key column, a
    // key for a new row and the SELECT a test compares against after editing.
    if (name == QStringLiteral("食品分類")) {
        runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 表示コード, 分類名) VALUES (1, 1, '穀類')"));
        auto *f = new FormSyokuhinBunrui;
        return open(f, f->grid(), 0, QStringLiteral("3"),
                    QStringLiteral("SELECT 分類ID, 表示コード, 分類名 FROM 食品分類 WHERE 分類ID <> 20 ORDER BY 分類ID"));
    }
    if (name == QStringLiteral("食品群")) {
        runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 表示コード, 分類名) VALUES (1, 1, '穀類')"));
        runFixture(QStringLiteral("INSERT INTO 商店マスター (商店ID, 商店名) VALUES (1, '八百屋'), (2, '肉屋')"));
        runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順, 商店1ID, 商店2ID, 検収) "
                                  "VALUES (1, 10, '米', 3, 1, 2, 1)"));
        auto *f = new FormSyokuhinGun;
        return open(f, f->grid(), foodgroup::ColGun, QStringLiteral("12"),
                    QStringLiteral("SELECT 分類ID, 群コード, 食品群名, 順, 商店1ID, 商店2ID, 検収 FROM 食品群 "
                                   "WHERE 群コード <> 200 ORDER BY 群コード"));
    }
    if (name == QStringLiteral("商店")) {
        runFixture(QStringLiteral("INSERT INTO 商店マスター (商店ID, 商店名) VALUES (1, '八百屋')"));
        auto *f = new FormSyoten(1, nullptr);
        return open(f, f->grid(), shop::ColId, QStringLiteral("5"),
                    QStringLiteral("SELECT 商店ID, 商店名 FROM 商店マスター ORDER BY 商店ID"));
    }
    if (name == QStringLiteral("単位")) {
        runFixture(QStringLiteral("INSERT INTO 単位マスター (単位ID, 単位名, 係数) VALUES (1, '個', 50)"));
        auto *f = new FormTani;
        return open(f, f->grid(), 0, QStringLiteral("4"),
                    QStringLiteral("SELECT 単位ID, 単位名, 係数 FROM 単位マスター ORDER BY 単位ID"));
    }
    if (name == QStringLiteral("食種")) {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 50)"));
        auto *f = new FormSyokusyu;
        return open(f, f->grid(), SyokusyuModel::ColSyuId, QStringLiteral("2"),
                    QStringLiteral("SELECT 部門ID, 種ID, 食種名, 食数 FROM 食種 ORDER BY 部門ID, 種ID"));
    }
    if (name == QStringLiteral("食事名")) {
        runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食')"));
        auto *f = new FormSyokuBetu;
        return open(f, f->grid(), 0, QStringLiteral("4"),
                    QStringLiteral("SELECT 食ID, 食事名 FROM 食事名 ORDER BY 食ID"));
    }
    if (name == QStringLiteral("献立ページ") || name == QStringLiteral("食品ページ")) {
        runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主食')"));
        runFixture(QStringLiteral("INSERT INTO ｾﾚｸﾀ品 (Pg, ページ名) VALUES (1, '野菜')"));
        auto *f = new FormPage;
        // Both names open the same FormPage on one of its two grids, and the SELECT reads the
        // table of that grid.
        const bool dishes = name == QStringLiteral("献立ページ");
        return open(f, dishes ? f->gridKondatePage() : f->gridSyokuhinPage(), 0, QStringLiteral("7"),
                    QStringLiteral("SELECT Pg, ページ名 FROM %1 ORDER BY Pg")
                        .arg(dishes ? QStringLiteral("献立ｾﾚｸﾀ") : QStringLiteral("ｾﾚｸﾀ品")));
    }
    // A name not listed gives nullptr; s was never moved and is freed here.
    return nullptr;
}

// ---- the standards' value boxes

std::unique_ptr<BoxesScreen> openStandards(const QString &name, bool fixture)
{
    // With fixture false the database stays as the test made it, for tests that bring their own
    // department and meal type.
    if (fixture) {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食')"));
    }
    auto s = std::make_unique<BoxesScreen>();
    if (name == QStringLiteral("所要量")) {
        auto *f = new standards::FormHyojunSettei;
        s->form.reset(f);
        // Each box is paired with the column it writes, so a test can type into 男1 and find the
        // value in the SELECT.
        s->boxes = {{QStringLiteral("男1"), f->textOtoko(0)}, {QStringLiteral("女30"), f->textOnna(20)}};
        s->select = QStringLiteral("SELECT 部門ID, 栄養ID, 男1, 男2, 女20, 女30, 女40 FROM 標準食料構成設定 ORDER BY 栄養ID");
    } else if (name == QStringLiteral("人数")) {
        auto *f = new standards::FormKajuHeikin;
        s->form.reset(f);
        s->boxes = {{QStringLiteral("男1"), f->textOtoko(0)},
                    {QStringLiteral("男2"), f->textOtoko(1)},
                    {QStringLiteral("女80"), f->textOnna(25)},
                    {QStringLiteral("動物性蛋白比"), f->textDoTanpaku()}};
        // Two tables joined into one result, so a single dump shows the 男1 and 女80 of the weighted
        // average, then '比' beside 動物性蛋白比.
        s->select = QStringLiteral("SELECT 男1, 女80 FROM 荷重平均栄養量") + QStringLiteral(" UNION ALL ")
                  + QStringLiteral("SELECT '比', 動物性蛋白比 FROM 基準栄養量");
    } else if (name == QStringLiteral("目標")) {
        auto *f = new standards::FormHyojunSyokuryo;
        s->form.reset(f);
        // The same for the target: 熱量 from one table, then the standard amount of group 200 from
        // another.
        s->boxes = {{QStringLiteral("熱量"), f->textEiyo(0)}, {QStringLiteral("群200"), f->textGun(0)}};
        s->select = QStringLiteral("SELECT 熱量 FROM 基準栄養量") + QStringLiteral(" UNION ALL ")
                  + QStringLiteral("SELECT 標準量 FROM 群別標準量 WHERE 群ID = 200");
    } else {
        // A name not listed gives nullptr; any fixture rows asked for stay inserted.
        return nullptr;
    }
    return s;
}

} // namespace typingscreens
