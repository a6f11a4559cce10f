#pragma once
// The screens of the typing tables (tests/tst_refusals.cpp, whose keys
// are QTest's or handed over as the window system hands them over, and
// tests/desktop/tst_typing.cpp, whose keys go through the X server): each opened on its fixture, with the grids, cells, boxes and
// buttons a user types into or clicks, and what the file holds. How the keys
// and clicks reach them is each test's own.
//
//     typingscreens::menuOfApril1();
//     typingscreens::DishListScreen s;
//     QTest::mouseClick(s.grid()->viewport(), ..., s.grid()->visualRect(s.cell(1, "食数")).center());
//     QCOMPARE(typingscreens::dump("SELECT ..."), ...);

#include "masters/FoodGridView.h"
#include "masters/FormSyokuhinList11.h"
#include "menu/FormKondate.h"
#include "menu/FormKondateCard.h"
#include "menu/FormKondateCopy.h"
#include "menu/FormKondateList.h"
#include "menu/IngredientGrid.h"
#include "reports/FormGetujiPrint.h"
#include "schedule/FormKondateMokuji.h"
#include "ui/MasterGrid.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <memory>
#include <optional>

namespace typingscreens {

// Keys into whatever has the focus, one at a time (the first key may open a
// cell's editor, which takes the next ones); "\b" is Backspace, "\n" Enter,
// "↓" and "↑" the arrows (a closed list's next and previous entry), "→" the
// cell beside, "\x01" Ctrl+A (all the text selected). A test fails where
// nothing has the focus.
void typeIntoFocus(const QString &text);
void keyIntoFocus(Qt::Key key);

// A value as the dumps show it: Null as "∅", the empty text as "''".
QString shownValue(const QVariant &v);
// The rows of a statement, values joined by " " and rows by " / ".
QString dump(const QString &sql);
// The text of the cell editor open in a view, if any: what the user sees.
std::optional<QString> editorText(QAbstractItemView *view);

// A meal of 1 April 2026 (本館, 常食 of 60, 朝食, 60 persons) with the dishes
// 卵焼き (11: its lines 米みそ 5 and 牛乳 200) and 牛乳 (12), 40 servings
// each; the foods 米みそ (1, ID 101) and 牛乳 (2, ID 102) of the group 170
// 調味料 on the food page 1; the recipe card パン (7) of the dish page 1 主食
// with the same two lines.
void menuOfApril1();
// A meal of 11 April 2026 (本館, 常食 of 50, 朝食, 88 persons) with the dish
// ご飯 (5, 40 servings) and its line of 精白米 (80); the foods 精白米 (1, ID
// 100) and 玄米 (2, ID 101) of the group 200 on the food page 1 穀類; the
// dish page 1 主食 and its card 和え物 (7) with a line of 玄米 (50).
void menuOfApril11();

// 献立を立てる on the meal 1.
class MenuEditorScreen {
public:
    MenuEditorScreen();
    ~MenuEditorScreen();
    FormKondate *form() const { return m_form.get(); }
    IngredientGrid *grid() const;
    // The dish's 献立名, 献立ﾖﾐ, 食数, 料理の説明, 調理方法, 備考, and the
    // meal's 総数.
    QWidget *box(const QString &field) const;
    QPushButton *addButton() const;
    QTableWidget *foodPicker() const;

private:
    std::unique_ptr<FormKondate> m_form;
};

// 献立カードの登録's editor on the first dish page, its first card shown.
class CardEditorScreen {
public:
    CardEditorScreen();
    ~CardEditorScreen();
    FormKondateCard *form() const { return m_form.get(); }
    IngredientGrid *grid() const;
    // 献立名, 献立ﾖﾐ, 料理の説明, 調理方法, 備考.
    QWidget *box(const QString &field) const;
    QPushButton *addButton() const;
    QListWidget *foodPages() const;
    QListWidget *foods() const;

private:
    std::unique_ptr<FormKondateCard> m_form;
};

// The dialog that makes the menu editor's dish (meal 1) a recipe card, over
// the editor.
class CardRegistrationScreen {
public:
    CardRegistrationScreen();
    ~CardRegistrationScreen();
    FormKondateCopy *dialog() const { return m_dialog.get(); }
    // 献立名, 献立ﾖﾐ.
    QLineEdit *box(const QString &field) const;
    QListWidget *pages() const;
    QPushButton *execButton() const;

private:
    std::unique_ptr<FormKondate> m_editor;
    std::unique_ptr<FormKondateCopy> m_dialog;
};

// 献立リスト over the menu editor (meal 1), its first row current; the
// editor in the main window when there is one.
class DishListScreen {
public:
    DishListScreen();
    ~DishListScreen();
    FormKondateList *list() const { return m_list.get(); }
    FormKondate *editor() const { return m_editor.get(); }
    QTableWidget *grid() const;
    // A row's 献立名, 食数 or 順番.
    QModelIndex cell(int row, const QString &field) const;

private:
    std::unique_ptr<FormKondate> m_editor;
    std::unique_ptr<FormKondateList> m_list;
};

// 献立一覧表 with the meal 1 of `day` (yyyy-MM-dd) open.
class MenuIndexScreen {
public:
    explicit MenuIndexScreen(const QString &day);
    ~MenuIndexScreen();
    FormKondateMokuji *form() const { return m_form.get(); }
    MokujiTreeView *grid() const;
    // The meal's 総数.
    QModelIndex mealCount() const;
    // A dish's 献立名 or 食数.
    QModelIndex dishCell(int kondateId, const QString &field) const;

private:
    QString m_day;
    std::unique_ptr<FormKondateMokuji> m_form;
};

// 食品の登録 on a food group.
class FoodListScreen {
public:
    explicit FoodListScreen(int groupCode);
    ~FoodListScreen();
    FormSyokuhinList11 *form() const { return m_form.get(); }
    FoodGridView *grid() const;
    // The grid row of a food by its record number (-1: not shown).
    int row(int record) const;
    QPushButton *addButton() const;

private:
    std::unique_ptr<FormSyokuhinList11> m_form;
};

// 月次印刷 on December 2024, its own fixture: 本館's 常食 and 軟食, one
// closed meal each.
class MonthlyScreen {
public:
    MonthlyScreen();
    ~MonthlyScreen();
    FormGetujiPrint *form() const { return m_form.data(); }
    QTableWidget *grid() const;

private:
    QPointer<FormGetujiPrint> m_form;
};

// A master screen built on the shared grid, on its own fixture: its grid,
// the column of a row's key, the key a test types into a new row before
// another of its cells, and the statement of the table's rows as the grid
// edits them. Names: 食品分類, 食品群, 商店, 単位, 食種, 食事名, 献立ページ,
// 食品ページ.
struct MasterGridScreen {
    std::unique_ptr<QWidget> form;
    MasterGrid *grid = nullptr;
    int keyColumn = 0;
    QString newKey;
    QString select;
};
std::unique_ptr<MasterGridScreen> openMasterGrid(const QString &name);

// A standards screen of value boxes for 本館 常食 (the department and diet
// kind made when `fixture`), its boxes by name and the statement of what it
// stores. Names: 所要量 (標準食料構成設定: 男1, 女30), 人数 (荷重平均栄養所要量の
// 算出: 男1, 男2, 女80, 動物性蛋白比), 目標 (標準食料構成設定's target: 熱量,
// 群200).
struct BoxesScreen {
    std::unique_ptr<QWidget> form;
    QMap<QString, QLineEdit *> boxes;
    QString select;
};
std::unique_ptr<BoxesScreen> openStandards(const QString &name, bool fixture = true);

} // namespace typingscreens
