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

#include "masters/FormSyokuhinBunrui.h"
#include "masters/FormSyokuhinGun.h"
#include "masters/FormSyokusyu.h"
#include "masters/FoodGridColumns.h"
#include "masters/FoodGridView.h"
#include "masters/FormSyokuhinList11.h"
#include "masters/FormSyoten.h"
#include "masters/FormTani.h"
#include "masters/SmallMasterData.h"
#include "menu/FormPage.h"
#include "menu/FormSyokuBetu.h"
#include "platform/MasterGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QSqlRecord>

#include <functional>
#include <optional>
#include <memory>

namespace {

// A value as the dumps show it: Null as "∅".
QString shownValue(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("∅") : v.toString();
}

// The rows of a statement, values joined by " " and rows by " / ".
QString dump(const QString &sql)
{
    QStringList rows;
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

// The text of the cell editor open in a view, if any: what the user sees.
std::optional<QString> editorText(QAbstractItemView *view)
{
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (editor && view->viewport()->isAncestorOf(editor))
        return editor->text();
    return std::nullopt;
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
    // select: the statement whose rows are the table as the grid edits it;
    // newKey: the key typed into a new row before another of its cells.
    MasterGridScreen(QWidget *form, MasterGrid *grid, int keyColumn, const QString &newKey, const QString &select)
        : m_form(form), m_grid(grid), m_keyColumn(keyColumn), m_newKey(newKey), m_select(select)
    {
    }
    QWidget *window() const override { return m_form.get(); }
    void enter(RealInput &input, const QString &field, bool newRow) override
    {
        m_column = field.toInt();
        m_row = newRow ? m_grid->gridModel()->storedRowCount() : 0;
        if (newRow && m_column != m_keyColumn) {
            clickCell(input, m_row, m_keyColumn);
            input.type(m_newKey + QLatin1Char('\n'));
        }
        clickCell(input, m_row, m_column);
    }
    void leave(RealInput &input) override { input.key(m_row == 0 ? Qt::Key_Down : Qt::Key_Up); }
    QString shown() const override
    {
        return m_grid->model()->index(m_row, m_column).data(Qt::DisplayRole).toString();
    }
    QString stored() const override { return dump(m_select); }

private:
    void clickCell(RealInput &input, int row, int column)
    {
        const QModelIndex cell = m_grid->model()->index(row, column);
        m_grid->scrollTo(cell);
        input.click(m_grid->viewport(), m_grid->visualRect(cell).center());
    }

    std::unique_ptr<QWidget> m_form;
    MasterGrid *m_grid;
    int m_keyColumn;
    QString m_newKey;
    QString m_select;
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
        m_form = std::make_unique<FormSyokuhinList11>();
        m_grid = m_form->findChild<FoodGridView *>(QStringLiteral("VSFlexGrid1"));
        m_form->selectGroupNode(200);
        m_form->ViewGrid(200);
    }
    QWidget *window() const override { return m_form.get(); }
    void enter(RealInput &input, const QString &field, bool newRow) override
    {
        m_column = field.toInt();
        if (newRow) {
            input.click(m_form->findChild<QPushButton *>(QStringLiteral("CmdTuika")));
            RealInput::wait(100);
            m_record = 3;
            if (m_column != foodgrid::kColCode) {
                clickCell(input, foodgrid::kColCode);
                input.type(QStringLiteral("300\n"));
            }
        }
        clickCell(input, m_column);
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
    int row() const
    {
        for (int r = 0; r < m_form->foodRowCount(); ++r)
            if (m_form->cellText(r, foodgrid::kColRecordNo) == QString::number(m_record))
                return r;
        return -1;
    }
    void clickCell(RealInput &input, int column)
    {
        const QModelIndex cell = m_grid->model()->index(row(), column);
        m_grid->scrollTo(cell);
        input.click(m_grid->viewport(), m_grid->visualRect(cell).center());
    }

    std::unique_ptr<FormSyokuhinList11> m_form;
    FoodGridView *m_grid = nullptr;
    int m_record = 1;
    int m_column = 0;
};

std::unique_ptr<Screen> openScreen(const QString &name)
{
    if (name == QStringLiteral("食品"))
        return std::make_unique<FoodGridScreen>();
    if (name == QStringLiteral("食品分類")) {
        runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 表示コード, 分類名) VALUES (1, 1, '穀類')"));
        auto *f = new FormSyokuhinBunrui;
        return std::make_unique<MasterGridScreen>(
            f, f->grid(), 0, QStringLiteral("3"),
            QStringLiteral("SELECT 分類ID, 表示コード, 分類名 FROM 食品分類 WHERE 分類ID <> 20 ORDER BY 分類ID"));
    }
    if (name == QStringLiteral("食品群")) {
        runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 表示コード, 分類名) VALUES (1, 1, '穀類')"));
        runFixture(QStringLiteral("INSERT INTO 商店マスター (商店ID, 商店名) VALUES (1, '八百屋'), (2, '肉屋')"));
        runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順, 商店1ID, 商店2ID, 検収) "
                                  "VALUES (1, 10, '米', 3, 1, 2, 1)"));
        auto *f = new FormSyokuhinGun;
        return std::make_unique<MasterGridScreen>(
            f, f->grid(), foodgroup::ColGun, QStringLiteral("12"),
            QStringLiteral("SELECT 分類ID, 群コード, 食品群名, 順, 商店1ID, 商店2ID, 検収 FROM 食品群 "
                           "WHERE 群コード <> 200 ORDER BY 群コード"));
    }
    if (name == QStringLiteral("商店")) {
        runFixture(QStringLiteral("INSERT INTO 商店マスター (商店ID, 商店名) VALUES (1, '八百屋')"));
        auto *f = new FormSyoten(1, nullptr);
        return std::make_unique<MasterGridScreen>(f, f->grid(), shop::ColId, QStringLiteral("5"),
                                                  QStringLiteral("SELECT 商店ID, 商店名 FROM 商店マスター ORDER BY 商店ID"));
    }
    if (name == QStringLiteral("単位")) {
        runFixture(QStringLiteral("INSERT INTO 単位マスター (単位ID, 単位名, 係数) VALUES (1, '個', 50)"));
        auto *f = new FormTani;
        return std::make_unique<MasterGridScreen>(f, f->grid(), 0, QStringLiteral("4"),
                                                  QStringLiteral("SELECT 単位ID, 単位名, 係数 FROM 単位マスター ORDER BY 単位ID"));
    }
    if (name == QStringLiteral("食種")) {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 50)"));
        auto *f = new FormSyokusyu;
        return std::make_unique<MasterGridScreen>(
            f, f->grid(), SyokusyuModel::ColSyuId, QStringLiteral("2"),
            QStringLiteral("SELECT 部門ID, 種ID, 食種名, 食数 FROM 食種 ORDER BY 部門ID, 種ID"));
    }
    if (name == QStringLiteral("食事名")) {
        runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食')"));
        auto *f = new FormSyokuBetu;
        return std::make_unique<MasterGridScreen>(f, f->grid(), 0, QStringLiteral("4"),
                                                  QStringLiteral("SELECT 食ID, 食事名 FROM 食事名 ORDER BY 食ID"));
    }
    if (name == QStringLiteral("献立ページ") || name == QStringLiteral("食品ページ")) {
        runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主食')"));
        runFixture(QStringLiteral("INSERT INTO ｾﾚｸﾀ品 (Pg, ページ名) VALUES (1, '野菜')"));
        auto *f = new FormPage;
        const bool dishes = name == QStringLiteral("献立ページ");
        return std::make_unique<MasterGridScreen>(
            f, dishes ? f->gridKondatePage() : f->gridSyokuhinPage(), 0, QStringLiteral("7"),
            QStringLiteral("SELECT Pg, ページ名 FROM %1 ORDER BY Pg").arg(dishes ? QStringLiteral("献立ｾﾚｸﾀ") : QStringLiteral("ｾﾚｸﾀ品")));
    }
    return nullptr;
}

} // namespace

class TestTyping : public QObject {
    Q_OBJECT
private slots:
    void typing_data();
    void typing();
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

    auto row = [](const char *name, const char *screen, const char *field, bool newRow, const QString &typed,
                  const QString &shown, const QString &stored, const QStringList &messages = {}) {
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
    const QString code = QString::number(foodgrid::kColCode);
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

    RealInput input;
    QVERIFY2(input.isOpen(), qPrintable(input.problem()));
    TestDatabase t;
    QVERIFY(t.isValid());
    std::unique_ptr<Screen> s = openScreen(screen);
    QVERIFY2(s, qPrintable(QStringLiteral("no screen %1").arg(screen)));
    s->window()->show();
    QVERIFY(QTest::qWaitForWindowActive(s->window()));

    MessageScript boxes;
    for (qsizetype i = 0; i < messages.size(); ++i)
        boxes.answer(QMessageBox::Ok);
    s->enter(input, field, newRow);
    input.type(typed);
    s->leave(input);
    RealInput::wait(100);

    VERIFY_MESSAGES(boxes);
    QCOMPARE(boxes.texts(), messages);
    QCOMPARE(s->shown(), shown);
    QCOMPARE(s->stored(), stored);
}

ZENBAKO_TEST_MAIN(TestTyping)
#include "tst_typing.moc"
