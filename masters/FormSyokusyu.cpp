/*
 * Edits the diet kinds (食種) and their counts for one department. SyokusyuModel holds the kinds of
 * its department id, read through dietkind::read, and writes them back one row at a time through
 * commitRow. FormSyokusyu places the model in a MasterGrid under a combo box of departments, and
 * choosing a department sets the model's id and reloads the grid. Past the stored rows the model
 * keeps one new-row line; typing there appends a row, which stays dirty until commitRow writes it.
 * The menu buttons, the combo box and closing first require the current row to be left.
 */
#include "masters/FormSyokusyu.h"

#include "ui/FormBuilder.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {
using form::px;
// One title, shared by the model, the window and the error boxes.
const QString kTitle = QStringLiteral("食種・食数の登録");
} // namespace

// ---------------------------------------------------------------------------

SyokusyuModel::SyokusyuModel(QObject *parent) : MasterGridModel(parent) {}

QString SyokusyuModel::title() const
{
    return kTitle;
}

// The string list argument is ignored. The model is reset even when the read fails, so it shows
// whatever the read returned, and the message gets the error text.
bool SyokusyuModel::load(const QStringList &, QString *message)
{
    beginResetModel();
    m_rows.clear();
    DbError err;
    QList<DietKind> kinds;
    dietkind::read(m_bumonId, &kinds, &err);
    for (const DietKind &s : std::as_const(kinds)) {
        Row r;
        r.syuId = QString::number(s.syuId);
        r.name = s.name.toString();
        // A null count shows as empty text, not 0.
        r.count = s.count.isNull() ? QString() : QString::number(s.count.toInt());
        // stored keeps the ID as it is in the database; write and delete use it even after the
        // 食種ID cell has been edited.
        r.stored = s.syuId;
        m_rows << r;
    }
    endResetModel();
    if (!err.isError())
        return true;
    if (message)
        *message = QStringLiteral("食種の読み込み中にエラーが発生しました。\r") + err.text();
    return false;
}

int SyokusyuModel::rowCount(const QModelIndex &parent) const
{
    // One line more than the rows, for the trailing new-row line: 3 kinds give 4 lines.
    return parent.isValid() ? 0 : int(m_rows.size()) + 1;
}

int SyokusyuModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SyokusyuModel::data(const QModelIndex &index, int role) const
{
    // The new-row line is empty in every role.
    if (!index.isValid() || isNewRowLine(index.row()))
        return {};
    const Row &r = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        // Every row shows the model's department id in this column; setData refuses edits to it.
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
    // An empty value typed on the new-row line adds no row and returns false.
    if (isNewRowLine(row)) {
        if (value.toString().isEmpty())
            return false;
        // Typing on the new-row line starts a row of the department shown.
        beginInsertRows({}, row + 1, row + 1);
        m_rows << Row{};
        endInsertRows();
    }
    Row &r = m_rows[row];
    // Any column other than the ID and name columns writes the count.
    QString *cell = index.column() == ColSyuId ? &r.syuId : index.column() == ColName ? &r.name : &r.count;
    // Unchanged text succeeds without marking the row dirty.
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
    // Clears the refused-column mark first, so a row that passes leaves none behind.
    setRefusedColumn(-1);
    if (!isDirty(row))
        return true;
    Row &r = m_rows[row];
    DietKind values;
    dietkind::Field refused = dietkind::Field::SyuId;
    // check validates the three cell texts and fills values. A refused count marks the count
    // column, and every other refusal marks the ID column.
    const QString refusal = dietkind::check(r.syuId, r.name, r.count, m_bumonId, &values, &refused);
    if (!refusal.isEmpty()) {
        *message = refusal;
        setRefusedColumn(refused == dietkind::Field::Count ? ColCount : ColSyuId);
        return false;
    }
    bool keyTaken = false;
    // write receives the old stored ID (empty for a row never written). keyTaken marks the ID
    // column when write reports the ID as already taken, and write fills the message.
    if (!dietkind::write(values, r.stored, message, &keyTaken)) {
        if (keyTaken)
            setRefusedColumn(ColSyuId);
        return false;
    }
    // After a write, stored follows the written ID and the ID cell shows that number.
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
    // A row never written is simply dropped. A stored row is restored by rereading the whole
    // department, which also discards unwritten edits on other rows.
    if (!m_rows.at(row).stored) {
        removeRowAt(row);
        return;
    }
    QString message;
    if (!load({}, &message))
        MsgCritical(message, kTitle);
}

bool SyokusyuModel::deleteGridRow(int row, QString *message)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    const std::optional<int> stored = m_rows.at(row).stored;
    if (stored) {
        DbError err;
        // hasMeals decides whether remove also takes the meals and whether the wait cursor shows;
        // the same err object is passed on to remove.
        const bool meals = dietkind::hasMeals(m_bumonId, *stored, &err);
        if (meals)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = dietkind::remove(m_bumonId, *stored, meals, &err);
        if (meals)
            QApplication::restoreOverrideCursor();
        if (!ok) {
            if (message)
                *message = QStringLiteral("食種の削除中にエラーが発生しました。削除は行われていません。\r") + err.text();
            return false;
        }
    }
    // A row never written is removed from the model without touching the database.
    removeRowAt(row);
    return true;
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
    setFixedSize(form::size(5400, 5200));

    FormBuilder f(this);
    f.label(QStringLiteral("部門名"), {180, 180, 900, 330});
    m_comboBumon = new QComboBox(this);
    m_comboBumon->setGeometry(form::rect({1140, 180, 3000, 360}));

    m_model = new SyokusyuModel(this);
    m_grid = new MasterGrid(m_model, this);
    const int gy = 70;
    m_grid->placeWithCaptions(12, gy, px(5200) - gy - 60, {0, 660, 1245, 690},
                              {QString(), QStringLiteral("食種ID"), QStringLiteral("食種名"), QStringLiteral("食数")});
    // Input modes per column, in the order department, 食種ID, 食種名, 食数.
    m_grid->setColumnInputModes(this, {InputMode::Keep, InputMode::Number, InputMode::Hiragana, InputMode::Number});
    // The grid asks confirmDelete before deleting a row, and a false return stops the delete.
    m_grid->setBeforeDelete([this](int row) { return confirmDelete(row); });

    // 98 px (1470 twips) wide, as on the department screen: "メインメニュー"
    // needs it; right-aligned at 254 px (5400 - 1470 - 120 twips).
    QPushButton *cmdMenu = f.button(QStringLiteral("メインメニュー"), form::pixels(254, gy, 98, 28));
    QPushButton *cmdKakusyu = f.button(QStringLiteral("各種の登録"), form::pixels(254, gy + 36, 98, 28));

    connect(m_comboBumon, &QComboBox::activated, this, &FormSyokusyu::onComboBumonClick);
    connect(cmdMenu, &QPushButton::clicked, this, &FormSyokusyu::onCmdMenuClicked);
    connect(cmdKakusyu, &QPushButton::clicked, this, &FormSyokusyu::onCmdKakusyuClicked);

    // Form_Load
    FillBumonList();
}

void FormSyokusyu::FillBumonList()
{
    m_comboBumon->clear();
    // A list that cannot be read stays empty.
    QList<PickEntry> list;
    department::readPickList(&list);
    for (const PickEntry &d : list)
        m_comboBumon->addItem(d.name.toString(), d.id);
}

void FormSyokusyu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The property ensures the activation hook is set up once across repeated shows. In an MDI
    // area, onFormActivate runs each time this subwindow becomes active; otherwise it runs once,
    // on the first show.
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

void FormSyokusyu::showBumon(int bumonId)
{
    m_model->setBumonId(bumonId);
    m_grid->reload();
}

void FormSyokusyu::onFormActivate()
{
    // With no departments, the grid shows department 0.
    if (m_comboBumon->count() == 0) {
        showBumon(0);
        return;
    }
    // Every activation returns to the first department.
    m_comboBumon->setCurrentIndex(0);
    showBumon(m_comboBumon->itemData(0).toInt());
    m_grid->setFocus();
}

void FormSyokusyu::onComboBumonClick()
{
    // When the current row cannot be left, the combo box goes back to the department the model
    // still shows.
    if (!m_grid->leaveCurrentRow()) {
        // The edited row must be written or corrected before another department is shown.
        const int idx = m_comboBumon->findData(m_model->bumonId());
        m_comboBumon->setCurrentIndex(idx);
        return;
    }
    QCoreApplication::processEvents();
    showBumon(m_comboBumon->currentData().toInt());
}

// Commits the row and shows the refusal or write error in a box; false keeps the row current.
bool FormSyokusyu::leaveRow(int row)
{
    QString message;
    if (m_model->commitRow(row, &message))
        return true;
    MsgCritical(message, kTitle);
    return false;
}

bool FormSyokusyu::confirmDelete(int row)
{
    const std::optional<int> stored = m_model->storedSyuId(row);
    DbError err;
    // Rows never written, and kinds without meals, are deleted without asking.
    if (!stored || !dietkind::hasMeals(m_model->bumonId(), *stored, &err))
        return true;
    const QString text = m_comboBumon->currentText() + QStringLiteral("の") + m_model->nameText(row)
        + QStringLiteral("は献立が存在しています。削除すると立てた献立はすべて失われます。")
        + QLatin1Char('\r') + QStringLiteral("削除してもよろしいですか？");
    // The question defaults to No, and only Yes lets the delete go ahead.
    return MsgBox(text, QMessageBox::Information, {}, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

bool FormSyokusyu::deleteCurrentRow()
{
    return m_grid->deleteCurrentRow();
}

void FormSyokusyu::closeScreen()
{
    // When hosted in an MDI subwindow, the subwindow is closed, so closeEvent still runs.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void FormSyokusyu::onCmdMenuClicked()
{
    // The row must be left first; only then does the screen close and the main menu open.
    if (!m_grid->leaveCurrentRow())
        return;
    closeScreen();
    openScreen(screens::FormMenu);
}

void FormSyokusyu::onCmdKakusyuClicked()
{
    if (!m_grid->leaveCurrentRow())
        return;
    closeScreen();
    openScreen(screens::FormKakusyu);
}

void FormSyokusyu::closeEvent(QCloseEvent *event)
{
    // leaveRowsOnClose decides whether the close goes ahead while a row is being edited.
    leaveRowsOnClose(event, {m_grid});
}
