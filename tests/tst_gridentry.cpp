// Entry in the grids: a refused row is shown once and one Esc drops it, and
// it keeps the highlight however the user tried to leave it; the record
// selectors mark the current and the edited row alike on every grid; the
// clicks and keys of every grid (a row deleted through its record selector,
// Delete and Tab in a cell editor, ✎ from the first key) as the user gives
// them; a row change paints again only what changed; full-width digits count
// in every number cell; range messages say the range in words.

#include "support/TestSupport.h"

#include "masters/DepartmentData.h"
#include "masters/FoodEditing.h"
#include "masters/FoodGridColumns.h"
#include "masters/FormSyokuhinBunrui.h"
#include "masters/FormSyokuhinGun.h"
#include "masters/FormSyokusyu.h"
#include "masters/FormSyoten.h"
#include "masters/FormTani.h"
#include "masters/SmallMasterData.h"
#include "menu/FormPage.h"
#include "menu/FormSyokuBetu.h"
#include "ui/MasterGrid.h"
#include "ui/MasterTableModel.h"

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <memory>

namespace {

QVariant value(const QString &sql)
{
    return db::scalar(sql);
}

QString classes()
{
    QStringList out;
    auto q = db::select(QStringLiteral("SELECT \"分類ID\", \"分類名\" FROM \"食品分類\" ORDER BY \"分類ID\""));
    while (q && q->next())
        out << q->value(0).toString() + u':' + q->value(1).toString();
    return out.join(u',');
}

void typeInto(const QString &text)
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClicks(w, text);
}

// A screen with a shared grid, shown, on a table holding two stored rows
// (one of them the seed row where the new database has one).
struct GridScreen {
    std::unique_ptr<QWidget> form;
    MasterGrid *grid = nullptr;
    int nameColumn = 1; // a column typed without the row's ID
    int keyColumn = 0;  // the row's ID
    QString table;      // the table the grid edits

    QAbstractItemModel *model() const { return grid->model(); }
    QString selector(int row) const { return model()->headerData(row, Qt::Vertical, Qt::DisplayRole).toString(); }
    QString cell(int row, int column) const { return model()->index(row, column).data().toString(); }
    // Every row of the table, each as its values joined by "|".
    QStringList stored() const
    {
        QStringList out;
        auto q = db::select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1, 2").arg(table));
        while (q && q->next()) {
            QStringList values;
            for (int c = 0; c < q->record().count(); ++c)
                values << (q->isNull(c) ? QStringLiteral("NULL") : q->value(c).toString());
            out << values.join(u'|');
        }
        return out;
    }
};

void addGridScreens()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("食種・食数の登録") << "syokusyu";
    QTest::newRow("食別の登録") << "syokubetu";
    QTest::newRow("食品分類の登録") << "bunrui";
    QTest::newRow("食品群の登録") << "gun";
    QTest::newRow("単位の登録") << "tani";
    QTest::newRow("発注先の登録") << "syoten";
    QTest::newRow("献立ページ") << "kondatePage";
    QTest::newRow("食品ページ") << "syokuhinPage";
}

GridScreen showGridScreen(const QString &screen)
{
    GridScreen s;
    if (screen == QLatin1String("syokusyu")) {
        runFixture(QStringLiteral("INSERT INTO \"部門マスター\" (\"部門ID\", \"部門名\") VALUES (1, '本館')"));
        runFixture(QStringLiteral("INSERT INTO \"食種\" (\"部門ID\", \"種ID\", \"食種名\", \"食数\") VALUES (1, 1, '常食', 40), (1, 2, '軟食', 10)"));
        auto *f = new FormSyokusyu;
        s.form.reset(f);
        s.grid = f->grid();
        s.nameColumn = SyokusyuModel::ColName;
        s.keyColumn = SyokusyuModel::ColSyuId;
        s.table = QStringLiteral("食種");
    } else if (screen == QLatin1String("syokubetu")) {
        runFixture(QStringLiteral("INSERT INTO \"食事名\" (\"食ID\", \"食事名\") VALUES (1, '朝食'), (2, '昼食')"));
        auto *f = new FormSyokuBetu;
        s.form.reset(f);
        s.grid = f->grid();
        s.table = QStringLiteral("食事名");
    } else if (screen == QLatin1String("bunrui")) {
        runFixture(QStringLiteral("INSERT INTO \"食品分類\" VALUES (1, 1, '穀類')"));
        auto *f = new FormSyokuhinBunrui;
        s.form.reset(f);
        s.grid = f->grid();
        s.nameColumn = 2;
        s.table = QStringLiteral("食品分類");
    } else if (screen == QLatin1String("gun")) {
        runFixture(QStringLiteral("INSERT INTO \"食品群\" (\"分類ID\", \"群コード\", \"食品群名\", \"順\", \"検収\") VALUES (20, 10, '米', 1, 1)"));
        auto *f = new FormSyokuhinGun;
        s.form.reset(f);
        s.grid = f->grid();
        s.nameColumn = 2;
        s.keyColumn = 1;
        s.table = QStringLiteral("食品群");
    } else if (screen == QLatin1String("tani")) {
        runFixture(QStringLiteral("INSERT INTO \"単位マスター\" VALUES (1, '個', 50), (2, 'g', 1)"));
        auto *f = new FormTani;
        s.form.reset(f);
        s.grid = f->grid();
        s.table = QStringLiteral("単位マスター");
    } else if (screen == QLatin1String("syoten")) {
        runFixture(QStringLiteral("INSERT INTO \"商店マスター\" (\"商店ID\", \"商店名\") VALUES (1, '八百屋'), (2, '魚屋')"));
        auto *f = new FormSyoten(1, nullptr);
        s.form.reset(f);
        s.grid = f->grid();
        s.table = QStringLiteral("商店マスター");
    } else {
        const bool kondate = screen == QLatin1String("kondatePage");
        s.table = kondate ? QStringLiteral("献立ｾﾚｸﾀ") : QStringLiteral("ｾﾚｸﾀ品");
        runFixture(kondate ? QStringLiteral("INSERT INTO \"献立ｾﾚｸﾀ\" (\"Pg\", \"ページ名\") VALUES (1, '主食'), (2, '副食')")
                           : QStringLiteral("INSERT INTO \"ｾﾚｸﾀ品\" (\"Pg\", \"ページ名\") VALUES (1, '穀類'), (2, '野菜')"));
        auto *f = new FormPage;
        s.form.reset(f);
        s.grid = kondate ? f->gridKondatePage() : f->gridSyokuhinPage();
    }
    s.form->show();
    QApplication::setActiveWindow(s.form.get());
    if (!QTest::qWaitForWindowActive(s.form.get()))
        qWarning("the screen did not become active");
    return s;
}

// The open cell editor of the grid (it has the focus), or null.
QLineEdit *cellEditor(MasterGrid *grid)
{
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return editor && grid->viewport()->isAncestorOf(editor) ? editor : nullptr;
}

// A cell editor is shown in the grid (with the focus or without).
bool anyEditorShown(MasterGrid *grid)
{
    const QList<QLineEdit *> editors = grid->viewport()->findChildren<QLineEdit *>();
    return std::any_of(editors.cbegin(), editors.cend(), [](QLineEdit *e) { return e->isVisible(); });
}

// A click on a cell, as the user gives it.
void clickCell(MasterGrid *grid, int row, int column)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
}

// A click on a row's record selector.
void clickSelector(MasterGrid *grid, int row)
{
    QHeaderView *h = grid->verticalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->width() / 2, h->sectionViewportPosition(row) + h->sectionSize(row) / 2));
}

// Types a name into the new-row line's cell editor, leaving the row without
// its ID; returns the row.
int typeNewRowWithoutId(const GridScreen &s, const QString &name)
{
    MasterGrid *g = s.grid;
    const int row = g->gridModel()->storedRowCount();
    g->setFocus();
    g->setCurrentIndex(s.model()->index(row, s.nameColumn)); // a cell made current opens its editor
    if (!QTest::qWaitFor([g] { return g->findChild<QLineEdit *>() != nullptr; }))
        qWarning("no cell editor opened");
    QTest::keyClicks(QApplication::focusWidget(), name);
    return row;
}

// The regions a screen's widgets paint while it lives, by widget.
class Paints : public QObject {
public:
    explicit Paints(QWidget *screen) : m_screen(screen) { qApp->installEventFilter(this); }
    ~Paints() override { qApp->removeEventFilter(this); }
    QRegion of(const QWidget *w) const { return m_painted.value(w); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_screen)
            m_painted[watched] += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    QWidget *m_screen;
    QHash<const QObject *, QRegion> m_painted;
};

qint64 area(const QRegion &region)
{
    qint64 a = 0;
    for (const QRect &r : region)
        a += qint64(r.width()) * r.height();
    return a;
}

// The pixels a window shows as it was last painted (on the offscreen
// platform, its backing store).
QImage shown(QWidget *window)
{
    return window->screen()->grabWindow(window->winId()).toImage();
}

// What the gesture left to the event loop done, its paints too.
void settled()
{
    QVERIFY(postedEventsHandled());
    QCoreApplication::sendPostedEvents(); // the paints wait behind every other event
}

} // namespace

class TestGridEntry : public QObject {
    Q_OBJECT
private slots:
    // A row whose write is refused: the message shows once, and one Esc
    // (in the grid, or in the cell editor typed into again) drops the row's
    // changes, with no further message.
    void oneEscDropsARefusedRow_data()
    {
        QTest::addColumn<bool>("newRow");
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<bool>("typeAgain");
        QTest::newRow("new row, left by arrow") << true << false << false;
        QTest::newRow("new row, left by arrow, typed again") << true << false << true;
        QTest::newRow("stored row, left by arrow") << false << false << false;
        QTest::newRow("stored row, typed again") << false << false << true;
        QTest::newRow("new row, screen button") << true << true << false;
    }
    void oneEscDropsARefusedRow()
    {
        QFETCH(bool, newRow);
        QFETCH(bool, byButton);
        QFETCH(bool, typeAgain);
        TestDatabase t;
        QVERIFY(t.isValid());
        runFixture(QStringLiteral("INSERT INTO \"食品分類\" VALUES (1, 1, '穀類'), (2, 2, '野菜類')"));
        const QString before = classes();
        FormSyokuhinBunrui form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        MasterTableModel *m = form.model();
        MasterGrid *g = form.grid();
        const int stored = m->storedRowCount();
        const int row = newRow ? stored : 0;
        g->setFocus();
        g->setCurrentIndex(m->index(row, 1));
        g->setCurrentIndex(m->index(row, 0)); // a cell made current opens its editor
        QTRY_VERIFY(g->findChild<QLineEdit *>());
        typeInto(QStringLiteral("2")); // the number of another class
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            if (byButton) {
                QVERIFY(!g->leaveCurrentRow());
            } else {
                QTest::keyClick(QApplication::focusWidget(), newRow ? Qt::Key_Up : Qt::Key_Down);
            }
            TRY_VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts(), QStringList{QStringLiteral("分類ID 2 は既に登録されています。別の分類IDを入力してください。")});
        }
        QCOMPARE(g->currentRow(), row);
        QVERIFY(m->isDirty(row));
        if (typeAgain) {
            g->setFocus();
            g->setCurrentIndex(m->index(row, 2));
            QTRY_VERIFY(g->findChild<QLineEdit *>());
            typeInto(QStringLiteral("x"));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!m->isDirty(row));
        QCOMPARE(m->storedRowCount(), stored);
        QCOMPARE(m->text(0, 0), QStringLiteral("1"));
        QCOMPARE(m->text(0, 2), QStringLiteral("穀類"));
        // Leaving the row now writes nothing and asks nothing.
        QVERIFY(g->leaveCurrentRow());
        g->setCurrentIndex(m->index(1, 0));
        QCOMPARE(classes(), before);
    }

    // A refused row keeps the highlight and the keys, whether the user left
    // it with a click on a cell of another row, on that row's record
    // selector, or with an arrow key. Qt selects the clicked cell after the
    // grid has put the current cell back: the highlight must not stay there.
    void refusedRowKeepsTheHighlight_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("leaveBy");
        for (const char *screen : {"syokusyu", "syokubetu", "bunrui"})
            for (const char *by : {"cell", "selector", "key"})
                QTest::addRow("%s, %s", screen, by) << screen << by;
    }
    void refusedRowKeepsTheHighlight()
    {
        QFETCH(QString, screen);
        QFETCH(QString, leaveBy);
        TestDatabase t;
        QVERIFY(t.isValid());
        const GridScreen s = showGridScreen(screen);
        MasterGrid *g = s.grid;
        const int above = g->gridModel()->storedRowCount() - 1;
        const QString aboveName = s.model()->index(above, s.nameColumn).data().toString();
        const int row = typeNewRowWithoutId(s, QStringLiteral("snack"));
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            if (leaveBy == QLatin1String("cell")) {
                const QModelIndex target = s.model()->index(above, s.nameColumn);
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(target).center());
            } else if (leaveBy == QLatin1String("selector")) {
                QHeaderView *h = g->verticalHeader();
                QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                                  QPoint(h->width() / 2, h->sectionViewportPosition(above) + h->sectionSize(above) / 2));
            } else {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            }
            TRY_VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts().size(), 1);
            QVERIFY2(ms.texts().first().endsWith(QStringLiteral("を入力してください。")), qPrintable(ms.texts().first()));
        }
        QCOMPARE(g->currentRow(), row);
        // The highlight is on the current cell of the refused row, and only there.
        const QModelIndexList selected = g->selectionModel()->selectedIndexes();
        QVERIFY(!selected.isEmpty());
        for (const QModelIndex &i : selected)
            QCOMPARE(i.row(), row);
        QVERIFY(g->selectionModel()->isSelected(g->currentIndex()));
        QCOMPARE(s.selector(row), QStringLiteral("✎"));
        QCOMPARE(s.selector(above), QString());
        // The keys go into the refused row, into the cell the box named: the
        // ID it asked for lands there, the row is written with it, and the
        // row above keeps what it had.
        const QModelIndex cell = g->currentIndex();
        QCOMPARE(cell.column(), s.keyColumn);
        QTRY_VERIFY(g->indexWidget(cell));
        QCOMPARE(QApplication::focusWidget(), g->indexWidget(cell));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
        {
            MessageScript ms;
            QVERIFY(g->leaveCurrentRow());
            VERIFY_MESSAGES(ms);
        }
        QCOMPARE(cell.data().toString(), QStringLiteral("3"));
        QCOMPARE(s.model()->index(row, s.nameColumn).data().toString(), QStringLiteral("snack"));
        QCOMPARE(s.model()->index(above, s.nameColumn).data().toString(), aboveName);
    }

    // The record selectors, alike on every shared grid: ▶ on the current
    // row, ✎ on the current row while it holds changes (also after its write
    // was refused), * on the new-row line, nothing on the other rows.
    void recordSelectorsMarkTheCurrentAndTheEditedRow_data() { addGridScreens(); }
    void recordSelectorsMarkTheCurrentAndTheEditedRow()
    {
        QFETCH(QString, screen);
        TestDatabase t;
        QVERIFY(t.isValid());
        const GridScreen s = showGridScreen(screen);
        MasterGrid *g = s.grid;
        const int stored = g->gridModel()->storedRowCount();
        QVERIFY(stored >= 1);
        g->moveToRow(0);
        QCOMPARE(s.selector(0), QStringLiteral("▶"));
        QCOMPARE(s.selector(stored), QStringLiteral("*"));
        // A change typed into the stored row marks it in edit, and the grid
        // is told so (it paints the selector again).
        QSignalSpy told(g->gridModel(), &MasterGridModel::selectorsChanged);
        QVERIFY(s.model()->setData(s.model()->index(0, s.nameColumn), QStringLiteral("変更"), Qt::EditRole));
        QCOMPARE(s.selector(0), QStringLiteral("✎"));
        QVERIFY(std::any_of(told.cbegin(), told.cend(), [](const QList<QVariant> &args) {
            return args.at(0).toInt() <= 0 && args.at(1).toInt() >= 0;
        }));
        QTest::keyClick(g, Qt::Key_Escape); // drops the change
        QCOMPARE(s.selector(0), QStringLiteral("▶"));
        // A new row typed without its ID: in edit, then refused and still so.
        const int row = stored;
        g->setCurrentIndex(s.model()->index(row, s.nameColumn));
        QVERIFY(s.model()->setData(s.model()->index(row, s.nameColumn), QStringLiteral("間食"), Qt::EditRole));
        QCOMPARE(s.selector(row), QStringLiteral("✎"));
        QCOMPARE(s.selector(0), QString());
        QCOMPARE(s.selector(row + 1), QStringLiteral("*"));
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            QVERIFY(!g->leaveCurrentRow());
            VERIFY_MESSAGES(ms);
        }
        QCOMPARE(s.selector(row), QStringLiteral("✎"));
        QCOMPARE(s.selector(0), QString());
    }

    // A row change (↓, ↑, a click on another row's cell: the editor closing
    // on one row and opening on the next) paints again the two rows' cells
    // and record selectors and the new editor: not the grid whole, its
    // frame and scroll bars, nor the screen under it. After every gesture,
    // a row change or one that gives the grid the focus or takes it away,
    // the screen shows what a whole repaint shows.
    void rowChangeRepaintsOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("gesture");
        const char *screens[] = {"syokusyu", "syokubetu", "bunrui", "gun", "tani", "syoten", "kondatePage", "syokuhinPage"};
        const char *gestures[] = {"↓", "↑", "a click on the next row", "Enter", "Tab out of the editor",
                                  "Tab out of the editor, Shift+Tab back"};
        for (const char *screen : screens)
            for (const char *gesture : gestures)
                QTest::addRow("%s: %s", screen, gesture) << screen << gesture;
    }
    void rowChangeRepaintsOnlyWhatChanged()
    {
        QFETCH(QString, screen);
        QFETCH(QString, gesture);
        TestDatabase t;
        QVERIFY(t.isValid());
        const GridScreen s = showGridScreen(screen);
        MasterGrid *g = s.grid;
        QWidget *form = s.form.get();
        MessageScript ms; // no box at all
        clickCell(g, 0, s.nameColumn);
        QTRY_VERIFY(cellEditor(g));
        if (gesture == QStringLiteral("↑")) {
            QTest::keyClick(cellEditor(g), Qt::Key_Down);
            QTRY_VERIFY(g->currentRow() == 1 && cellEditor(g));
        }
        settled();

        Paints paints(form);
        if (gesture == QStringLiteral("↓")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        } else if (gesture == QStringLiteral("↑")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        } else if (gesture == QStringLiteral("a click on the next row")) {
            clickCell(g, 1, s.nameColumn);
        } else if (gesture == QStringLiteral("Enter")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_COMPARE(QApplication::focusWidget(), g);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_VERIFY(!g->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != g);
            // Back, the keyboard's focus frame on the grid's current cell.
            if (gesture.endsWith(QStringLiteral("back"))) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
                QTRY_COMPARE(QApplication::focusWidget(), g);
            }
        }
        settled();

        const bool rowChange = gesture == QStringLiteral("↓") || gesture == QStringLiteral("↑")
                               || gesture == QStringLiteral("a click on the next row");
        if (rowChange) {
            QTRY_VERIFY(cellEditor(g));
            QCOMPARE(g->currentRow(), gesture == QStringLiteral("↑") ? 0 : 1);
            for (const QWidget *w : {static_cast<const QWidget *>(form), static_cast<const QWidget *>(g),
                                     static_cast<const QWidget *>(g->horizontalScrollBar()),
                                     static_cast<const QWidget *>(g->verticalScrollBar())})
                QVERIFY2(paints.of(w).isEmpty(), qPrintable(QStringLiteral("%1 painted again").arg(w->metaObject()->className())));
            const int rows = 2 * (g->rowHeight(0) + 1);
            QVERIFY(area(paints.of(g->viewport())) <= qint64(rows) * g->viewport()->width());
            QVERIFY(area(paints.of(g->verticalHeader()->viewport())) <= qint64(rows) * g->verticalHeader()->width());
        }
        QCoreApplication::sendPostedEvents(); // a blink of the text cursor painted too
        const QImage painted = shown(form);
        form->repaint();
        QVERIFY2(painted == shown(form), "the screen differs from a whole repaint");
        VERIFY_MESSAGES(ms);
    }

    // The clicks and keys of every shared grid, as the user gives them. A
    // click on a record selector selects the whole row, with no cell editor
    // open, and Delete deletes it at once, without a question and without
    // emptying a cell of any row; a click on a cell goes back to editing
    // cells, where Delete is a key of the text. Tab (Shift+Tab) in a cell
    // editor puts the cell into its row and goes on to the next (previous)
    // control, as Tab on the grid does; the row is written once it is left.
    // The record selector shows ✎ from the first key typed into a cell.
    void gesturesOnEveryGrid_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("gesture");
        const char *screens[] = {"syokusyu", "syokubetu", "bunrui", "gun", "tani", "syoten", "kondatePage", "syokuhinPage"};
        const char *gestures[] = {"selector of another row, Delete", "selector of the row in edit, Delete",
                                  "selector of a new row in edit, Delete", "selector, then a cell, Delete", "Tab in the editor", "Shift+Tab in the editor",
                                  "a key into the open editor", "a key on the selected row"};
        for (const char *screen : screens)
            for (const char *gesture : gestures)
                QTest::addRow("%s: %s", screen, gesture) << screen << gesture;
    }
    void gesturesOnEveryGrid()
    {
        QFETCH(QString, screen);
        QFETCH(QString, gesture);
        TestDatabase t;
        QVERIFY(t.isValid());
        const GridScreen s = showGridScreen(screen);
        MasterGrid *g = s.grid;
        QCOMPARE(g->gridModel()->storedRowCount(), 2);
        const QStringList before = s.stored();
        QCOMPARE(before.size(), 2);
        MessageScript ms; // no box at all
        const int name = s.nameColumn;
        // A cell of the first row other than the current one: its editor opens.
        clickCell(g, 0, name);
        QTRY_VERIFY(cellEditor(g));
        QCOMPARE(s.selector(0), QStringLiteral("▶"));

        if (gesture.startsWith(QLatin1String("selector"))) {
            const bool newRow = gesture == QLatin1String("selector of a new row in edit, Delete");
            const bool inEdit = gesture == QLatin1String("selector of the row in edit, Delete");
            int row = inEdit ? 0 : 1;
            const QString deleted = s.cell(row, name);
            if (inEdit) {
                QTest::keyClicks(cellEditor(g), QStringLiteral("xyz"));
            } else if (newRow) {
                // A new row with its ID and a name, not written yet.
                row = 2;
                clickCell(g, row, s.keyColumn);
                QTRY_VERIFY(cellEditor(g));
                QTest::keyClicks(cellEditor(g), QStringLiteral("9"));
                QTest::keyClick(cellEditor(g), Qt::Key_Return);
                clickCell(g, row, name);
                QTRY_VERIFY(cellEditor(g));
                QTest::keyClicks(cellEditor(g), QStringLiteral("xyz"));
            }
            clickSelector(g, row);
            QCOMPARE(g->currentRow(), row);
            QVERIFY(!anyEditorShown(g));
            QVERIFY(g->selectionModel()->isRowSelected(row, {}));
            QCOMPARE(QApplication::focusWidget(), g);
            if (gesture == QLatin1String("selector, then a cell, Delete")) {
                clickCell(g, 0, name);
                QLineEdit *editor = cellEditor(g);
                QTRY_VERIFY((editor = cellEditor(g)));
                QVERIFY(!g->selectionModel()->isRowSelected(1, {}));
                QTest::keyClick(editor, Qt::Key_End);
                QTest::keyClick(editor, Qt::Key_Left);
                const QString text = editor->text();
                QTest::keyClick(editor, Qt::Key_Delete);
                QCOMPARE(editor->text(), text.left(text.size() - 1));
                QCOMPARE(g->gridModel()->storedRowCount(), 2);
                QTest::keyClick(editor, Qt::Key_Escape);
                QCOMPARE(s.stored(), before);
                VERIFY_MESSAGES(ms);
                return;
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            QCOMPARE(g->gridModel()->storedRowCount(), newRow ? 2 : 1);
            // The row clicked has gone from the table (a new row never
            // reaches it); the other rows are as they were.
            const QStringList after = s.stored();
            QCOMPARE(after.size(), newRow ? 2 : 1);
            if (newRow)
                QCOMPARE(after, before);
            for (const QString &r : after) {
                QVERIFY2(before.contains(r), qPrintable(r));
                QVERIFY2(newRow || !r.contains(deleted), qPrintable(r));
            }
            // The row now current opens no editor: a second Delete empties no cell.
            QVERIFY(!cellEditor(g));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            QVERIFY(g->leaveCurrentRow());
            g->moveToRow(g->rowCount() - 1);
            QCOMPARE(s.stored(), after);
        } else if (gesture.contains(QLatin1String("Tab"))) {
            const bool forward = !gesture.startsWith(QLatin1String("Shift"));
            // Where Tab goes from the grid without an editor.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!cellEditor(g));
            QTest::keyClick(g, forward ? Qt::Key_Tab : Qt::Key_Backtab);
            QWidget *control = QApplication::focusWidget();
            QVERIFY(control && control != g && !g->isAncestorOf(control));
            clickCell(g, 1, name);
            QTRY_VERIFY(cellEditor(g));
            QTest::keyClicks(cellEditor(g), QStringLiteral("7"));
            const QModelIndex cell = g->currentIndex();
            QTest::keyClick(cellEditor(g), forward ? Qt::Key_Tab : Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), control);
            QVERIFY(!cellEditor(g));
            QCOMPARE(g->currentIndex(), cell);
            QCOMPARE(s.cell(1, name), QStringLiteral("7"));
            QVERIFY(g->gridModel()->isDirty(1));
            // Keys now go to that control, not into another cell.
            const QStringList shown = {s.cell(1, 0), s.cell(1, 1), s.cell(1, 2)};
            QTest::keyClicks(control, QStringLiteral("9"));
            QCOMPARE((QStringList{s.cell(1, 0), s.cell(1, 1), s.cell(1, 2)}), shown);
            QCOMPARE(s.stored(), before);
            // The row is written when it is left.
            QVERIFY(g->leaveCurrentRow());
            QVERIFY(s.stored() != before);
            QVERIFY(s.stored().join(u',').contains(QStringLiteral("|7")));
        } else {
            if (gesture == QLatin1String("a key on the selected row")) {
                QTest::keyClick(cellEditor(g), Qt::Key_Escape);
                clickSelector(g, 1);
                QVERIFY(!cellEditor(g));
                QCOMPARE(s.selector(1), QStringLiteral("▶"));
                QTest::keyClick(g, Qt::Key_X);
                QTRY_VERIFY(cellEditor(g));
                QCOMPARE(g->selectionModel()->selectedIndexes(), QModelIndexList{g->currentIndex()});
            } else {
                QTest::keyClick(cellEditor(g), Qt::Key_X);
            }
            const int row = g->currentRow();
            QVERIFY(cellEditor(g));
            QCOMPARE(s.selector(row), QStringLiteral("✎"));
            QVERIFY(!g->gridModel()->isDirty(row));
            // Esc drops the typing: the row holds no change.
            QTest::keyClick(cellEditor(g), Qt::Key_Escape);
            QVERIFY(!cellEditor(g));
            QCOMPARE(s.selector(row), QStringLiteral("▶"));
        }
        VERIFY_MESSAGES(ms);
    }

    // The record selector and Delete on a diet kind that has meals: the
    // question, No keeping the kind and its meals, Yes taking them along.
    void selectorDeletesAKindWithMealsAfterTheQuestion_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void selectorDeletesAKindWithMealsAfterTheQuestion()
    {
        QFETCH(bool, yes);
        TestDatabase t;
        QVERIFY(t.isValid());
        runFixture(QStringLiteral("INSERT INTO \"給食\" VALUES (1, '2026-12-01', 1, 2, 1, 10, '予定')"));
        runFixture(QStringLiteral("INSERT INTO \"給食内訳\" (\"献立ID\", \"給食ID\", \"献立名\", \"順番\") VALUES (10, 1, 'かゆ', 1)"));
        const GridScreen s = showGridScreen(QStringLiteral("syokusyu"));
        MasterGrid *g = s.grid;
        clickSelector(g, 1);
        {
            MessageScript ms;
            ms.answer(yes ? QMessageBox::Yes : QMessageBox::No);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts(),
                     QStringList{QStringLiteral("本館の軟食は献立が存在しています。削除すると立てた献立はすべて失われます。\r削除してもよろしいですか？")});
        }
        const QStringList kinds = s.stored();
        QCOMPARE(kinds, yes ? QStringList{QStringLiteral("1|1|常食|40")}
                            : (QStringList{QStringLiteral("1|1|常食|40"), QStringLiteral("1|2|軟食|10")}));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM \"給食\"")).toInt(), yes ? 0 : 1);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM \"給食内訳\"")).toInt(), yes ? 0 : 1);
        QCOMPARE(g->gridModel()->storedRowCount(), yes ? 1 : 2);
    }

    // Full-width digits, as an input method in full-width mode types them,
    // are read in every number cell of the grids; names keep them.
    void fullWidthDigitsInEveryNumberCell()
    {
        QVariantList values;
        QCOMPARE(mastertable::check(unit::spec(), {QStringLiteral("１２"), QStringLiteral("個"), QStringLiteral("０．５")}, &values),
                 QString());
        QCOMPARE(values, (QVariantList{12, QStringLiteral("個"), 0.5}));
        QCOMPARE(mastertable::check(foodclass::spec(), {QStringLiteral("－３"), QString(), QStringLiteral("豆類")}, &values),
                 QString());
        QCOMPARE(values.at(0).toInt(), -3);

        DietKind kind;
        QCOMPARE(dietkind::check(QStringLiteral("１２"), QStringLiteral("常食"), QStringLiteral("１５０"), 1, &kind), QString());
        QCOMPARE(kind.syuId, 12);
        QCOMPARE(kind.count.toInt(), 150);

        using foodedit::checkEntry;
        QVERIFY(foodedit::keyAllowed(7, QChar(u'５')));
        QVERIFY(foodedit::keyAllowed(7, QChar(u'．')));
        QVERIFY(!foodedit::keyAllowed(7, QChar(u'Ａ')));
        const auto water = checkEntry(7, QStringLiteral("１２．２５")); // 水分, one decimal, 0-100
        QVERIFY(!water.refused);
        QCOMPARE(water.text, QStringLiteral("12.3"));
        const auto energy = checkEntry(5, QStringLiteral("３５")); // 熱量, whole number
        QVERIFY(!energy.refused);
        QCOMPARE(energy.text, QStringLiteral("35"));
        QCOMPARE(checkEntry(7, QStringLiteral("１０１")).message, foodedit::msgDecimalOutOfRange());
        // Digits of other scripts are not numbers.
        QCOMPARE(checkEntry(5, QStringLiteral("٣٥")).message, foodedit::msgNotNumeric());
        QCOMPARE(checkEntry(foodgrid::kColName, QStringLiteral("ＡＢＣ１")).text, QStringLiteral("ＡＢＣ１"));

        TestDatabase t;
        QVERIFY(t.isValid());
        runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 群コード) VALUES (1, NULL, '新しい食品', 200)"));
        const auto code = foodedit::checkCode(QStringLiteral("１２３"), QString(), QStringLiteral("1"));
        QVERIFY(!code.refused);
        QCOMPARE(code.text, QStringLiteral("000123"));
    }

    void rangesInWords_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("words");
        QTest::newRow("small") << qint64(32767) << QStringLiteral("32767");
        QTest::newRow("below 1億") << qint64(99999999) << QStringLiteral("99999999");
        QTest::newRow("1億") << qint64(100000000) << QStringLiteral("1億");
        QTest::newRow("no 万 part") << qint64(300000005) << QStringLiteral("3億5");
        QTest::newRow("largest long") << qint64(2147483647) << QStringLiteral("21億4748万3647");
        QTest::newRow("smallest long") << qint64(-2147483648LL) << QStringLiteral("-21億4748万3648");
    }
    void rangesInWords()
    {
        QFETCH(qint64, number);
        QFETCH(QString, words);
        QCOMPARE(mastertable::numberText(number), words);
    }

    void rangeMessageOfAWholeNumberColumn()
    {
        QVariantList values;
        QCOMPARE(mastertable::check(foodclass::spec(), {QStringLiteral("1.5"), QString(), QStringLiteral("豆類")}, &values),
                 QStringLiteral("分類IDは-21億4748万3648から21億4748万3647までの整数で入力してください。"));
        QCOMPARE(mastertable::check(foodgroup::spec(), {"1", "40000", "米", "", "", "", ""}, &values),
                 QStringLiteral("群コードは-32768から32767までの整数で入力してください。"));
    }
};

ZENBAKO_TEST_MAIN(TestGridEntry)
#include "tst_gridentry.moc"
