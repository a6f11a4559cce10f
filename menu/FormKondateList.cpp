#include "menu/FormKondateList.h"

#include "menu/KondateData.h"
#include "menu/KondateEditorLink.h"
#include "menu/KondateSession.h"
#include "menu/MenuStore.h"
#include "ui/CellEditing.h"
#include "ui/FormBuilder.h"
#include "ui/ImeSwitch.h"
#include "ui/InputGate.h"
#include "ui/OpenerLock.h"
#include "ui/WinLib.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

class ListDelegate : public celledit::EditDelegate {
public:
    explicit ListDelegate(FormKondateList *form) : celledit::EditDelegate(form), m_form(form) {}
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The list stores the entry and shows what was stored.
        const QString before = model->data(index).toString();
        celledit::EditDelegate::setModelData(editor, model, index);
        const QString typed = model->data(index).toString();
        // A refusal's box comes once the edit has ended.
        celledit::CellSave save(m_form->grid(), index, typed);
        if (typed != before && !m_form->cellEdited(index.row(), index.column(), typed)) {
            // The cell shows what is stored again; its editor, which the
            // model's change refilled, the refused text.
            model->setData(index, before);
            if (auto *line = qobject_cast<QLineEdit *>(editor))
                line->setText(typed);
            save.setRefused(true);
        }
    }

private:
    FormKondateList *m_form;
};
} // namespace

int &FormKondateList::LastRow()
{
    static int row = 0;
    return row;
}

void FormKondateList::Show()
{
    KondateEditorLink *editor = KondateEditorLink::loaded();
    if (!editor)
        return;
    auto *list = new FormKondateList(editor);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->show();
}

// No parent: the editor is disabled while the list is open.
FormKondateList::FormKondateList(KondateEditorLink *editor)
    : QDialog(nullptr), m_editor(editor->editorWindow()), m_link(editor)
{
    setObjectName(QStringLiteral("FormKondateList"));
    setWindowTitle(QStringLiteral("献立リスト"));
    resize(form::px(7200), form::px(5400));

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(8, 4, width() - 16, 40);
    const SlotChoices::Texts slot = editor->session()->slotChoices()->texts();
    const QString texts[4] = {slot.day, slot.bumon, slot.syokusyu, slot.syokuji};
    const char *names[4] = {"LabelDate", "LabelBumon", "LabelSyokusyu", "LabelSyokubetu"};
    const int w = (width() - 32) / 4;
    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(texts[i], frame);
        l->setObjectName(QString::fromLatin1(names[i]));
        l->setGeometry(8 + i * w, 10, w - 4, 22);
    }

    const int gy = 74;
    const char *captions[3] = {"献　　　　立　　　　名", "食数", "行"};
    const int widths[3] = {3900, 900, 600};
    int x = 8;
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(QString::fromUtf8(captions[i]), this);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(x, gy - 24, form::px(widths[i]), 22);
        x += form::px(widths[i]);
    }
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("DBGridKyusyoku"));
    m_grid->setGeometry(8, gy, x - 8 + 20, height() - gy - 56);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setColumnHidden(0, true);
    for (int i = 0; i < 3; ++i)
        m_grid->setColumnWidth(1 + i, form::px(widths[i]));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setItemDelegate(new ListDelegate(this));
    refuseComposedText(m_grid, [](const QModelIndex &cell) { return cell.column() >= 2; }); // 食数 and 順番
    celledit::setEditTriggers(m_grid, QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                          | QAbstractItemView::AnyKeyPressed);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int, int column, int, int previous) {
        if (column != previous)
            onGridColumn(column);
    });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { onCommandHenkoClick(); });

    auto *henko = new QPushButton(QStringLiteral("献立変更"), this);
    henko->setObjectName(QStringLiteral("CommandHenko"));
    henko->setGeometry(width() - 216, height() - 46, 100, 36);
    auto *end = new QPushButton(QStringLiteral("閉じる"), this);
    end->setObjectName(QStringLiteral("CommandEnd"));
    end->setGeometry(width() - 108, height() - 46, 100, 36);
    for (QPushButton *b : {henko, end})
        b->setAutoDefault(false);
    connect(henko, &QPushButton::clicked, this, &FormKondateList::onCommandHenkoClick);
    connect(end, &QPushButton::clicked, this, &FormKondateList::onCommandEndClick);

    // Load. The editor is disabled while the list is open, which keeps the
    // keys and stays in front of it, and gets its focus back as the list
    // closes.
    CenterForm(this);
    new OpenerLock(this, m_editor);
    reload();
}

FormKondateList::~FormKondateList() = default;

void FormKondateList::reload()
{
    QList<kondate::DishRow> rows;
    DbError err;
    if (!kondate::readMealDishes(m_link->session()->slot(), m_link->session()->mode(), &rows, &err))
        showDbError(QStringLiteral("献立を読めませんでした。"), err, QStringLiteral("献立リスト"));
    m_filling = true;
    const int current = m_grid->currentRow();
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(rows.size()));
    m_ids.clear();
    m_mealId = rows.isEmpty() ? 0 : rows.first().mealId;
    for (int r = 0; r < rows.size(); ++r) {
        m_ids << rows[r].kondateId.toInt();
        auto *id = new QTableWidgetItem(QString::number(rows[r].kondateId.toInt()));
        id->setFlags(Qt::ItemIsEnabled);
        m_grid->setItem(r, 0, id);
        m_grid->setItem(r, 1, new QTableWidgetItem(rows[r].name));
        auto *syokusu = new QTableWidgetItem(QString::number(rows[r].syokusu.toInt()));
        syokusu->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(r, 2, syokusu);
        auto *order = new QTableWidgetItem(QString::number(rows[r].jyunban));
        order->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(r, 3, order);
    }
    if (current >= 0 && current < m_grid->rowCount())
        m_grid->setCurrentCell(current, m_grid->currentColumn() < 1 ? 1 : m_grid->currentColumn());
    m_filling = false;
}

bool FormKondateList::cellEdited(int row, int column, const QString &text)
{
    return storeCell(row, column, text);
}

bool FormKondateList::storeCell(int row, int column, const QString &text)
{
    if (m_filling || row < 0 || row >= m_grid->rowCount())
        return true;
    const int id = m_ids.value(row);
    DbError err;
    if (column == 3) {
        const auto number = kondate::wholeNumber(text, 1, 32767);
        if (!number) {
            MsgCritical(QStringLiteral("行を入力して下さい．"), QStringLiteral("行エラー"));
            return false;
        }
        // Every dish of the meal is renumbered, the edited one taking its place.
        const QList<int> ids = m_ids;
        if (!MenuStore::instance()->writeDishOrder(m_mealId, ids, kondate::dishOrder(int(ids.size()), row, *number),
                                                   &err)) {
            showDbError(QStringLiteral("行を変更できませんでした。"), err, QStringLiteral("献立リスト"));
            inputgate::beforeNextInput(this, [this] { reload(); });
            return false;
        }
        // Filled again once the edit has ended, before the next key.
        inputgate::beforeNextInput(this, [this] { reload(); });
        return true;
    }
    const QString name = column == 1 ? text : m_grid->item(row, 1)->text();
    const QString servingsText = column == 2 ? text : m_grid->item(row, 2)->text();
    const auto servings = kondate::wholeNumber(servingsText, 0, 9999);
    if (!servings) {
        MsgCritical(QStringLiteral("食数を入力して下さい．"), QStringLiteral("食数エラー"));
        return false;
    }
    if (!MenuStore::instance()->editDish(id, name, *servings, &err)) {
        showDbError(QStringLiteral("献立を変更できませんでした。"), err, QStringLiteral("献立リスト"));
        return false;
    }
    m_grid->item(row, column)->setText(column == 2 ? QString::number(*servings) : name);
    return true;
}

void FormKondateList::onGridColumn(int column)
{
    if (column == 1)
        ImeOn(this, kImeModeHiragana);
    else if (column == 2 || column == 3)
        ImeOff(this);
}

void FormKondateList::onCommandHenkoClick()
{
    const int row = m_grid->currentRow();
    // Nothing to move to on an empty list or without a current row.
    if (row < 0 || row >= m_grid->rowCount())
        return;
    const int id = m_ids.value(row);
    m_editor->setEnabled(true);
    m_link->session()->showDish(id);
    LastRow() = row;
    m_closing = true;
    close();
}

void FormKondateList::onCommandEndClick()
{
    m_closing = true;
    close();
    m_editor->setEnabled(true);
}

bool FormKondateList::event(QEvent *e)
{
    // Activate: the list as it opens, once: its first showing, so that a
    // click made as it comes up (before the window manager has activated it)
    // lands where it was made. Coming back to it from one of its own boxes
    // (a refused cell's) or from another window keeps the user's place.
    if (e->type() == QEvent::Show && !m_closing && !m_activated) {
        m_activated = true;
        if (LastRow() < m_grid->rowCount())
            m_grid->setCurrentCell(LastRow(), 1);
        else
            LastRow() = 0;
        m_grid->setFocus();
    }
    return QDialog::event(e);
}

void FormKondateList::closeEvent(QCloseEvent *e)
{
    // A cell still in its editor has ended before this (ui/CellEditing.h,
    // "Closing"): a refused entry never gets here.
    m_closing = true;
    QDialog::closeEvent(e);
}
