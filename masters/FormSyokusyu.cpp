#include "masters/FormSyokusyu.h"

#include "platform/ImeSwitch.h"
#include "platform/Screens.h"
#include "platform/WinLib.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

namespace {
constexpr int px(int twips) { return twips / 15; }
const QString kTitle = QStringLiteral("食種・食数の登録");
} // namespace

// ---------------------------------------------------------------------------

SyokusyuModel::SyokusyuModel(QObject *parent) : QAbstractTableModel(parent) {}

void SyokusyuModel::load(int bumonId)
{
    beginResetModel();
    m_bumonId = bumonId;
    m_rows.clear();
    DbError err;
    for (const Syokusyu &s : syokusyu::loadForBumon(bumonId, &err)) {
        Row r;
        r.syuId = QString::number(s.syuId);
        r.name = s.name.toString();
        r.count = s.count.isNull() ? QString() : QString::number(s.count.toInt());
        r.stored = s.syuId;
        m_rows << r;
    }
    endResetModel();
    if (err.isError())
        MsgCritical(QStringLiteral("食種の読み込み中にエラーが発生しました。\r") + err.text(), kTitle);
}

int SyokusyuModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size()) + 1;
}

int SyokusyuModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SyokusyuModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || isNewRowLine(index.row()))
        return {};
    const Row &r = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case ColBumonId: return m_bumonId;
        case ColSyuId: return r.syuId;
        case ColName: return r.name;
        case ColCount: return r.count;
        }
    }
    if (role == Qt::TextAlignmentRole && (index.column() == ColSyuId || index.column() == ColCount))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool SyokusyuModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() == ColBumonId)
        return false;
    const int row = index.row();
    if (isNewRowLine(row)) {
        if (value.toString().isEmpty())
            return false;
        // Typing on the new-row line starts a row of the department shown.
        beginInsertRows({}, row + 1, row + 1);
        m_rows << Row{};
        endInsertRows();
    }
    Row &r = m_rows[row];
    QString *cell = index.column() == ColSyuId ? &r.syuId : index.column() == ColName ? &r.name : &r.count;
    if (*cell == value.toString())
        return true;
    *cell = value.toString();
    r.dirty = true;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags SyokusyuModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant SyokusyuModel::headerData(int section, Qt::Orientation o, int role) const
{
    // Record selectors: a marker on the new-row line, nothing else.
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return section == int(m_rows.size()) ? QStringLiteral("*") : QString();
    return {};
}

bool SyokusyuModel::isDirty(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).dirty;
}

std::optional<int> SyokusyuModel::storedSyuId(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows.at(row).stored;
}

QString SyokusyuModel::nameText(int row) const
{
    return (row >= 0 && row < m_rows.size()) ? m_rows.at(row).name : QString();
}

bool SyokusyuModel::commitRow(int row, QString *message)
{
    if (!isDirty(row))
        return true;
    Row &r = m_rows[row];
    Syokusyu values;
    const QString refusal = syokusyu::check(r.syuId, r.name, r.count, m_bumonId, &values);
    if (!refusal.isEmpty()) {
        *message = refusal;
        return false;
    }
    if (!syokusyu::write(values, r.stored, message))
        return false;
    r.stored = values.syuId;
    r.syuId = QString::number(values.syuId);
    r.dirty = false;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    return true;
}

void SyokusyuModel::revertRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (!m_rows.at(row).stored) {
        removeRowAt(row);
        return;
    }
    load(m_bumonId);
}

void SyokusyuModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

// ---------------------------------------------------------------------------

FormSyokusyu::FormSyokusyu(QWidget *parent) : QWidget(parent)
{
    setObjectName(screens::FormSyokusyu);
    setWindowTitle(kTitle);
    setFixedSize(px(5400), px(5200));

    auto *label2 = new QLabel(QStringLiteral("部門名"), this);
    label2->setGeometry(12, 12, 60, 22);
    m_comboBumon = new QComboBox(this);
    m_comboBumon->setGeometry(76, 12, px(3000), 24);

    const int gx = 12, gy = 70;
    const int widths[] = {555, 660, 1245, 690};
    auto *l1 = new QLabel(QStringLiteral("食種ID"), this);
    auto *l3 = new QLabel(QStringLiteral("食種名"), this);
    auto *l4 = new QLabel(QStringLiteral("食数"), this);
    const int selector = 20;
    l1->setGeometry(gx + selector, gy - 22, px(widths[1]), 20);
    l3->setGeometry(gx + selector + px(widths[1]), gy - 22, px(widths[2]), 20);
    l4->setGeometry(gx + selector + px(widths[1]) + px(widths[2]), gy - 22, px(widths[3]), 20);

    m_model = new SyokusyuModel(this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->setFixedWidth(selector);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < SyokusyuModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, px(widths[c]));
    m_grid->setColumnHidden(SyokusyuModel::ColBumonId, true);
    m_grid->setTabKeyNavigation(false);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->setGeometry(gx, gy, selector + px(660 + 1245 + 690) + 4, px(5200) - gy - 60);
    m_grid->installEventFilter(this);

    auto *cmdMenu = new QPushButton(QStringLiteral("メインメニュー"), this);
    auto *cmdKakusyu = new QPushButton(QStringLiteral("各種の登録"), this);
    cmdMenu->setGeometry(width() - px(1260) - 12, gy, px(1260), px(420));
    cmdKakusyu->setGeometry(width() - px(1260) - 12, gy + px(420) + 8, px(1260), px(420));

    connect(m_comboBumon, &QComboBox::activated, this, &FormSyokusyu::onComboBumonClick);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FormSyokusyu::onCurrentChanged);
    connect(cmdMenu, &QPushButton::clicked, this, &FormSyokusyu::onCmdMenuClicked);
    connect(cmdKakusyu, &QPushButton::clicked, this, &FormSyokusyu::onCmdKakusyuClicked);

    // Form_Load
    FillBumonList();
}

void FormSyokusyu::FillBumonList()
{
    m_comboBumon->clear();
    for (const auto &[id, name] : syokusyu::departments())
        m_comboBumon->addItem(name, id);
}

void FormSyokusyu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    static const char *const kHooked = "zenbakoActivateHooked";
    if (property(kHooked).toBool())
        return;
    setProperty(kHooked, true);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        if (QMdiArea *area = sub->mdiArea()) {
            connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow *w) {
                if (w == sub)
                    onFormActivate();
            });
            if (area->activeSubWindow() == sub)
                onFormActivate();
            return;
        }
    }
    onFormActivate();
}

void FormSyokusyu::onFormActivate()
{
    if (m_comboBumon->count() == 0) {
        m_model->load(0);
        return;
    }
    m_comboBumon->setCurrentIndex(0);
    m_model->load(m_comboBumon->itemData(0).toInt());
    m_grid->setFocus();
}

void FormSyokusyu::onComboBumonClick()
{
    const int row = m_grid->currentIndex().row();
    if (m_model->isDirty(row) && !leaveRow(row)) {
        // The edited row must be written or corrected before another department is shown.
        const int idx = m_comboBumon->findData(m_model->bumonId());
        m_comboBumon->setCurrentIndex(idx);
        return;
    }
    QCoreApplication::processEvents();
    m_model->load(m_comboBumon->currentData().toInt());
}

bool FormSyokusyu::leaveRow(int row)
{
    QString message;
    if (m_model->commitRow(row, &message))
        return true;
    MsgCritical(message, kTitle);
    return false;
}

void FormSyokusyu::onCurrentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (m_reverting)
        return;
    if (previous.isValid() && current.row() != previous.row() && m_model->isDirty(previous.row())) {
        if (!leaveRow(previous.row())) {
            // Keep the refused row in edit.
            m_reverting = true;
            m_grid->setCurrentIndex(previous);
            m_reverting = false;
            return;
        }
    }
    // RowColChange: the input method follows the column.
    switch (current.column()) {
    case SyokusyuModel::ColSyuId:
    case SyokusyuModel::ColCount:
        ImeOff(this);
        break;
    case SyokusyuModel::ColName:
        ImeOn(this, kImeModeHiragana);
        break;
    default:
        break;
    }
}

bool FormSyokusyu::deleteCurrentRow()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0 || m_model->isNewRowLine(row))
        return false;
    const std::optional<int> stored = m_model->storedSyuId(row);
    if (!stored) {
        m_model->removeRowAt(row); // never written: nothing to delete in the database
        return true;
    }
    const int bumonId = m_model->bumonId();
    DbError err;
    const bool meals = syokusyu::hasMeals(bumonId, *stored, &err);
    if (meals) {
        const QString text = m_comboBumon->currentText() + QStringLiteral("の") + m_model->nameText(row)
            + QStringLiteral("は献立が存在しています。削除すると立てた献立はすべて失われます。")
            + QLatin1Char('\r') + QStringLiteral("削除してもよろしいですか？");
        if (MsgBox(text, QMessageBox::Information, {}, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            return false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    const bool ok = syokusyu::remove(bumonId, *stored, meals, &err);
    if (meals)
        QApplication::restoreOverrideCursor();
    if (!ok) {
        MsgCritical(QStringLiteral("食種の削除中にエラーが発生しました。削除は行われていません。\r") + err.text(), kTitle);
        return false;
    }
    m_model->removeRowAt(row);
    return true;
}

bool FormSyokusyu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int row = m_grid->currentIndex().row();
        if (key->key() == Qt::Key_Delete && row >= 0 && m_grid->selectionModel()->isRowSelected(row, {})) {
            deleteCurrentRow();
            return true;
        }
        if (key->key() == Qt::Key_Escape && m_model->isDirty(row)) {
            m_model->revertRow(row);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormSyokusyu::closeScreen()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void FormSyokusyu::onCmdMenuClicked()
{
    const int row = m_grid->currentIndex().row();
    if (m_model->isDirty(row) && !leaveRow(row))
        return;
    closeScreen();
    openScreen(screens::FormMenu);
}

void FormSyokusyu::onCmdKakusyuClicked()
{
    const int row = m_grid->currentIndex().row();
    if (m_model->isDirty(row) && !leaveRow(row))
        return;
    closeScreen();
    openScreen(screens::FormKakusyu);
}
