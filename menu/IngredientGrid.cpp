#include "menu/IngredientGrid.h"

#include "platform/CellEditing.h"
#include "platform/FormBuilder.h"
#include "platform/ImeSwitch.h"
#include "platform/NoticeBox.h"
#include "platform/Quantity.h"
#include "platform/Screens.h"
#include "platform/WinLib.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QValidator>

namespace {
// The typing characters of a quantity only (the rule covers 項 too);
// full-width forms are narrowed as they come in.
class CellKeyFilter : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = quantity::narrow(input);
        return quantity::isTypingText(input) ? Acceptable : Invalid;
    }
};

class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(IngredientGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new QLineEdit(parent);
        e->setValidator(new CellKeyFilter(e));
        refuseComposedText(e); // 項 and 数量 are numbers
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // The grid stores the entry and shows what was stored.
        m_grid->cellEdited(index.row(), index.column(), static_cast<QLineEdit *>(editor)->text());
    }

private:
    IngredientGrid *m_grid;
};

const QColor kDragColour(0x00, 0xFF, 0x00);
} // namespace

IngredientGrid::IngredientGrid(IngredientLineSet *lines, QWidget *parent)
    : QTableWidget(1, 9, parent), m_set(lines)
{
    setObjectName(QStringLiteral("GridSyokuhinMeisai"));
    setHorizontalHeaderLabels({QString(), QStringLiteral("献立ID"), QStringLiteral("行"), QStringLiteral("項"),
                               QStringLiteral("食品ID"), QStringLiteral("食　　品　　名"), QStringLiteral("総量"),
                               QStringLiteral("数量"), QStringLiteral("単位")});
    const int widths[9] = {180, 660, 330, 390, 630, 2970, 465, 765, 495};
    for (int c = 0; c < 9; ++c)
        setColumnWidth(c, form::px(widths[c]));
    for (int c : {ColKondateId, ColGyo, ColSyokuhinId})
        setColumnHidden(c, true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(22);
    setSelectionMode(QAbstractItemView::SingleSelection);
    celledit::setEditTriggers(this, QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                                        | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setItemDelegate(new CellDelegate(this));
    // The cursor only ever stands on 項 or 数量.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        if (row >= 0 && column != ColKou && column != ColSuryo)
            setCurrentCell(row, ColSuryo);
    });
    connect(m_set, &IngredientLineSet::linesChanged, this, &IngredientGrid::fill);
    connect(m_set, &IngredientLineSet::cleared, this, [this] {
        fill();
        setCurrentCell(0, ColSuryo);
    });
    ClearKondateUtiwake();
}

void IngredientGrid::fill()
{
    const QSignalBlocker block(this);
    const QList<utiwake::Line> &lines = m_set->lines();
    clearContents();
    setRowCount(int(lines.size()) + 1);
    auto put = [this](int row, int column, const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                      bool editable = false) {
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(align);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        setItem(row, column, item);
    };
    for (int r = 0; r < lines.size(); ++r) {
        const utiwake::Line &l = lines[r];
        put(r, ColKondateId, QString::number(l.kondateId));
        put(r, ColGyo, QString::number(l.gyo));
        put(r, ColKou, l.kou.isNull() ? QString() : QString::number(l.kou.toInt()), Qt::AlignRight | Qt::AlignVCenter,
            true);
        put(r, ColSyokuhinId, QString::number(l.syokuhinId));
        put(r, ColName, l.name);
        // "*" where the quantity is the dish's total, as the food list marks
        // such a food under "総".
        put(r, ColSouryo, l.souryo.toInt() == 1 ? QStringLiteral("*") : QString(), Qt::AlignCenter);
        put(r, ColSuryo, l.suryo.isNull() ? QString() : l.suryo.toString(), Qt::AlignRight | Qt::AlignVCenter, true);
        put(r, ColUnit, l.unit);
    }
    // The input row takes no typing.
    for (int c = 0; c < columnCount(); ++c)
        put(int(lines.size()), c, QString());
    setCurrentCell(-1, -1);
}

void IngredientGrid::LoadKondateUtiwake()
{
    showNotices(m_set->load());
}

void IngredientGrid::ClearKondateUtiwake()
{
    m_set->clear();
}

void IngredientGrid::placeFood(int syokuhinId)
{
    const int r = currentRow();
    Notices notices;
    const bool placed = m_set->placeFood(r, syokuhinId, &notices);
    showNotices(notices);
    if (!placed)
        return;
    setCurrentCell(r, ColSuryo);
    setFocus();
}

bool IngredientGrid::cellEdited(int row, int column, const QString &text)
{
    if (!rowHasFood(row) || (column != ColKou && column != ColSuryo))
        return false;
    const IngredientLineSet::CellEdit edit = m_set->editCell(
        row, column == ColKou ? IngredientLineSet::Cell::Kou : IngredientLineSet::Cell::Suryo, text);
    showNotices(edit.notices);
    if (!edit.stored)
        return false;
    {
        const QSignalBlocker block(this);
        item(row, column)->setText(edit.shown);
    }
    if (row < rowCount() - 1)
        QMetaObject::invokeMethod(this, [this, row, column] { setCurrentCell(row + 1, column); },
                                  Qt::QueuedConnection);
    return true;
}

void IngredientGrid::deleteCurrentLine()
{
    const int r = currentRow();
    if (r >= 0) {
        if (!rowHasFood(r))
            return;
        if (MsgYesNo(QStringLiteral("「") + lines()[r].name + QStringLiteral("」を削除します。よろしいですか？"),
                     QStringLiteral("食品の削除"))
            == vbYes) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            Notices notices;
            m_set->deleteLine(r, &notices);
            QApplication::restoreOverrideCursor();
            showNotices(notices);
        }
    }
    setFocus();
}

void IngredientGrid::moveLine(int from, int to)
{
    Notices notices;
    const bool moved = m_set->moveLine(from, to, &notices);
    showNotices(notices);
    if (moved)
        setCurrentCell(qBound(0, to, int(lines().size()) - 1), ColSuryo);
}

void IngredientGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        const int r = currentRow();
        if (rowHasFood(r) && rowCount() - 1 > r)
            setCurrentCell(r + 1, currentColumn() < 0 ? int(ColSuryo) : currentColumn());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void IngredientGrid::mousePressEvent(QMouseEvent *event)
{
    const int r = rowAt(event->position().toPoint().y());
    if (event->button() == Qt::LeftButton && rowHasFood(r)) {
        m_dragRow = r;
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem *it = item(r, c))
                it->setBackground(kDragColour);
    }
    QTableWidget::mousePressEvent(event);
}

void IngredientGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableWidget::mouseReleaseEvent(event);
    if (m_dragRow < 0)
        return;
    const int from = m_dragRow;
    m_dragRow = -1;
    for (int c = 0; c < columnCount(); ++c)
        if (QTableWidgetItem *it = item(from, c))
            it->setBackground(QBrush());
    const int y = event->position().toPoint().y();
    int to = rowAt(y);
    if (to < 0)
        to = y < 0 ? 0 : int(lines().size()) - 1;
    if (to != from)
        moveLine(from, to);
}
