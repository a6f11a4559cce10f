/*
 * Runs the 部門の登録 screen: a read-only grid of 部門マスター with add, edit and delete buttons, above a
 * panel that edits one department. Every switch between browsing and editing goes through
 * SetBumonEditMode, which enables one frame and disables the other. m_gridReady stays false around
 * each grid reload, so the row-change handler does not refill the panel part-way through. The
 * panel is filled by department::load for the current row and written by department::save. A
 * deletion runs department::remove with a progress callback that keeps the window painting.
 */
#include "masters/FormBumon.h"

#include "masters/DepartmentData.h"
#include "ui/FormBuilder.h"
#include "ui/LongWork.h"
#include "ui/MasterGrid.h"
#include "ui/MasterTableModel.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>

namespace {

using form::px;

const QString kTitleSave = QStringLiteral("部門マスターの登録");
const QString kTitleDelete = QStringLiteral("部門の削除");

// The department list: 部門ID, 部門名, 一括発注, 役職名, picked from (the
// panel below edits the row).
MasterTableSpec listSpec()
{
    MasterTableSpec spec;
    spec.table = QStringLiteral("部門マスター");
    spec.title = kTitleSave;
    spec.subject = QStringLiteral("部門");
    spec.columns = {{QStringLiteral("部門ID"), QStringLiteral("部門ID"), MasterColumn::Int16},
                    {QStringLiteral("部門名"), QStringLiteral("部門名"), MasterColumn::Text},
                    {QStringLiteral("一括発注"), QStringLiteral("一括発注"), MasterColumn::Text},
                    {QStringLiteral("役職名"), QStringLiteral("役職名"), MasterColumn::Text}};
    return spec;
}

} // namespace

FormBumon::FormBumon(QWidget *parent) : QWidget(parent)
{
    setObjectName(screens::FormBumon);
    setWindowTitle(QStringLiteral("部門の登録"));
    // The size must be set before the message label and progress bar below are placed, because
    // their positions are read from height().
    setFixedSize(px(10020), px(6735) + 24);

    m_frameList = new QFrame(this);
    m_frameList->setFrameShape(QFrame::StyledPanel);
    m_frameList->setGeometry(8, 6, px(8205), px(2745));
    m_model = new MasterTableModel(listSpec(), this);
    m_model->setReadOnly(true);
    m_model->setHeaderTexts({QStringLiteral("部門ID"), QStringLiteral("部　　門　　名"), QStringLiteral("一括発注"),
                             QStringLiteral("役職名")});
    m_grid = new MasterGrid(m_model, m_frameList);
    m_grid->setListMode(true);
    m_grid->setGeometry(8, 10, px(6420), px(2430));
    // 630, 3540, 960, 960 in the design: "部門ID" needs a little more in our
    // font, taken from the name column (the grid keeps its width).
    m_grid->setColumnWidthsTwips({750, 3420, 960, 960});
    const int bx = 6420 + 300; // twips: 20 pixels right of the grid
    FormBuilder list(m_frameList);
    m_cmdAdd = list.button(QStringLiteral("追　加"), {bx, 180, 1275, 435});
    m_cmdEdit = list.button(QStringLiteral("編　集"), {bx, 180 + 435 + 180, 1275, 435});
    m_cmdDelete = list.button(QStringLiteral("削　除"), {bx, 180 + 2 * (435 + 180), 1275, 435});

    m_frameEdit = new QFrame(this);
    m_frameEdit->setFrameShape(QFrame::StyledPanel);
    m_frameEdit->setGeometry(8, 6 + px(2745) + 8, px(8205), px(3480));
    m_picEdit = new QWidget(m_frameEdit);
    m_picEdit->setGeometry(6, 6, px(6420) + 8, px(3480) - 12);
    struct FieldDef { const char *label; int width; int maxLength; QLineEdit **box; };
    // One row per entry, px(330) high and 8 pixels apart. The entry with no box pointer becomes
    // the 一括発注 combo, so the combo sits third. A maxLength of 0 leaves that box without a set
    // limit.
    const FieldDef defs[] = {
        {"部門ID", 645, 0, &m_textBumonId},        {"部門名", 2640, 32, &m_textBumonName},
        {nullptr, 1170, 0, nullptr},                {"役職名", 1170, 10, &m_textYakusyoku},
        {"施設の名称", 4530, 40, &m_textSisetuName}, {"施設の所在地", 4530, 40, &m_textSisetuAddr},
        {"管理者職氏名", 4530, 40, &m_textKanriName},
    };
    int y = 6;
    for (const FieldDef &d : defs) {
        auto *label = new QLabel(d.label ? QString::fromUtf8(d.label) : QStringLiteral("一括発注"), m_picEdit);
        label->setGeometry(8, y, 96, px(330));
        if (d.box) {
            auto *box = new QLineEdit(m_picEdit);
            box->setGeometry(108, y, px(d.width), px(330));
            if (d.maxLength > 0)
                box->setMaxLength(d.maxLength);
            *d.box = box;
        } else {
            m_comboHachu = new QComboBox(m_picEdit);
            m_comboHachu->addItems({QStringLiteral("いいえ"), QStringLiteral("はい")});
            m_comboHachu->setGeometry(108, y, px(1170), px(330));
        }
        y += px(330) + 8;
    }
    // The ID is never typed. Add fills it from department::nextId, a selected row shows the stored
    // one, and Save reads it back as the key.
    m_textBumonId->setReadOnly(true);
    m_textBumonId->setAlignment(Qt::AlignRight);
    // The five text fields switch the input method on in hiragana as they
    // take the focus; it stays off in the ID box.
    form::setInputMode(m_textBumonId, InputMode::Number, this);
    for (QLineEdit *box : {m_textBumonName, m_textYakusyoku, m_textSisetuName, m_textSisetuAddr, m_textKanriName})
        form::setInputMode(box, InputMode::Hiragana, this);
    FormBuilder edit(m_frameEdit);
    m_cmdSave = edit.button(QStringLiteral("登　録"), {bx, 180, 1275, 435});
    m_cmdCancel = edit.button(QStringLiteral("ｷｬﾝｾﾙ"), {bx, 180 + 435 + 180, 1275, 435});

    FormBuilder f(this);
    // 10020 - 1260 - 300 = 8460, so the 1470-wide buttons end at 9930, inside the form's 10020.
    const int nx = 10020 - 1260 - 300;
    m_cmdMenu = f.button(QStringLiteral("メインメニュー"), {nx, 90, 1470, 420});
    m_cmdKakusyu = f.button(QStringLiteral("各種の登録"), {nx, 90 + 420 + 120, 1470, 420});
    for (QPushButton *b : {m_cmdMenu, m_cmdKakusyu}) {
        QPalette p = b->palette();
        p.setColor(QPalette::Button, QColor(0xC0, 0xFF, 0xC0)); // &HC0FFC0
        b->setPalette(p);
        b->setAutoFillBackground(true);
    }
    m_lblMsg = new QLabel(this);
    m_lblMsg->setGeometry(8, height() - 30, 300, 22);
    m_progress = new QProgressBar(this);
    m_progress->setGeometry(316, height() - 30, px(8205) - 308, 22);
    m_progress->setTextVisible(false);
    m_progress->setValue(0);

    connect(m_cmdAdd, &QPushButton::clicked, this, &FormBumon::onCmdAddClicked);
    connect(m_cmdEdit, &QPushButton::clicked, this, &FormBumon::onCmdEditClicked);
    connect(m_cmdDelete, &QPushButton::clicked, this, &FormBumon::onCmdDeleteClicked);
    connect(m_cmdSave, &QPushButton::clicked, this, &FormBumon::onCmdSaveClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &FormBumon::onCmdCancelClicked);
    connect(m_cmdMenu, &QPushButton::clicked, this, &FormBumon::onCmdMenuClicked);
    connect(m_cmdKakusyu, &QPushButton::clicked, this, &FormBumon::onCmdKakusyuClicked);
    connect(m_grid, &MasterGrid::rowChanged, this, &FormBumon::onGridBumonSelChange);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &FormBumon::onGridBumonDblClick);

    // Form_Load
    m_lblMsg->clear();
    // The flag holds off onGridBumonSelChange while the list loads; the first row is then shown by
    // an explicit call.
    m_gridReady = false;
    ClearBumonFields();
    SetBumonEditMode(false);
    LoadBumonGrid();
    m_gridReady = true;
    // LoadBumonGrid leaves the last row current, but the screen opens on the first. With no
    // department at all, it goes straight into adding one with the next ID.
    if (m_grid->rowCount() >= 1) {
        m_grid->setCurrentCell(0, 0);
        onGridBumonSelChange();
    } else {
        onCmdAddClicked();
    }
}

QLineEdit *FormBumon::field(int index) const
{
    QLineEdit *const boxes[] = {m_textBumonId, m_textBumonName, m_textYakusyoku,
                                m_textSisetuName, m_textSisetuAddr, m_textKanriName};
    // Indexes 0..5 map to the boxes in panel order; any other index gives nullptr, so callers must
    // keep to that range.
    return (index >= 0 && index < 6) ? boxes[index] : nullptr;
}

void FormBumon::ClearBumonFields()
{
    // Only the six text boxes are cleared; the 一括発注 combo keeps its choice.
    for (int i = 0; i < 6; ++i)
        field(i)->clear();
}

void FormBumon::LoadBumonGrid()
{
    // The list ends on its last department, as rows were added one by one.
    m_grid->reload();
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(m_grid->rowCount() - 1, 0);
}

bool FormBumon::CheckBumonInput()
{
    // Only the name is required; the other boxes and the combo may be stored as they stand.
    if (m_textBumonName->text().isEmpty()) {
        refuseEntry(m_textBumonName, {QMessageBox::Critical, QStringLiteral("部門名称は必ず入力してください。"), kTitleSave,
                                      QMessageBox::Ok, QMessageBox::Ok});
        return false;
    }
    return true;
}

void FormBumon::SetBumonEditMode(bool edit)
{
    m_editMode = edit;
    m_frameList->setEnabled(!edit);
    m_frameEdit->setEnabled(edit);
    m_cmdAdd->setEnabled(!edit);
    m_cmdEdit->setEnabled(!edit);
    m_cmdDelete->setEnabled(!edit);
    m_cmdSave->setEnabled(edit);
    m_cmdCancel->setEnabled(edit);
    // The screen is left only from the list: a department in the panel is
    // stored (登録) or dropped (ｷｬﾝｾﾙ) first, never lost by leaving.
    m_cmdMenu->setEnabled(!edit);
    m_cmdKakusyu->setEnabled(!edit);
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    const QColor window = QApplication::palette().color(QPalette::Base);
    // In edit mode the panel takes its edit colour and the boxes the Base colour; when browsing,
    // all take the button face. The ID box always keeps the button face, since it is never typed
    // into.
    SetBackColor(m_picEdit, edit ? QColor(0xE0, 0xE0, 0xE0) : buttonFace);
    SetBackColor(m_textBumonId, buttonFace);
    for (int i = 1; i < 6; ++i)
        SetBackColor(field(i), edit ? window : buttonFace);
    SetBackColor(m_comboHachu, edit ? window : buttonFace);
}

int FormBumon::currentBumonId(bool *ok) const
{
    // An invalid current index gives row -1. When the model returns a null key for the row, *ok is
    // false and the returned int means nothing. ok must point to a bool.
    const QVariant key = m_model->storedKey(m_grid->currentIndex().row());
    *ok = !key.isNull();
    return key.toInt();
}

void FormBumon::onGridBumonSelChange()
{
    if (!m_gridReady)
        return;
    bool ok = false;
    const int id = currentBumonId(&ok);
    // No key, or a department that is no longer stored, empties the boxes instead of leaving the
    // previous row's values.
    const auto b = ok ? department::load(id) : std::nullopt;
    if (!b) {
        ClearBumonFields();
        return;
    }
    m_textBumonId->setText(QString::number(b->id));
    m_textBumonName->setText(b->name);
    m_textYakusyoku->setText(b->yakusyoku);
    // The combo is set to its first item before the search. A stored 一括発注 text that is not in the
    // list therefore shows as いいえ, while "はい" finds index 1.
    m_comboHachu->setCurrentIndex(0);
    const int idx = m_comboHachu->findText(b->ikkatsu);
    if (idx >= 0)
        m_comboHachu->setCurrentIndex(idx);
    m_textSisetuName->setText(b->sisetuName);
    m_textSisetuAddr->setText(b->sisetuAddr);
    m_textKanriName->setText(b->kanriName);
}

void FormBumon::onCmdAddClicked()
{
    ClearBumonFields();
    // The new department's ID is taken before anything is stored; Save writes the department under
    // that ID.
    m_textBumonId->setText(QString::number(department::nextId()));
    SetBumonEditMode(true);
    m_textBumonName->setFocus();
}

void FormBumon::onCmdEditClicked()
{
    bool ok = false;
    currentBumonId(&ok);
    if (!ok)
        return; // an empty list holds no department to edit
    // Re-reads the current row, so the panel starts from the stored values and not from anything
    // left in the boxes.
    onGridBumonSelChange();
    SetBumonEditMode(true);
}

void FormBumon::onGridBumonDblClick()
{
    // Uses the same guard as Edit, but the panel is not re-read: it relies on the panel already
    // showing the current row.
    bool ok = false;
    currentBumonId(&ok);
    if (!ok)
        return;
    m_cmdEdit->setFocus();
    SetBumonEditMode(true);
}

void FormBumon::onCmdCancelClicked()
{
    // Drops what was typed by reloading the current row. After Add this brings back the department
    // that was current, or empty boxes in an empty list.
    onGridBumonSelChange();
    SetBumonEditMode(false);
}

void FormBumon::onCmdSaveClicked()
{
    if (!CheckBumonInput())
        return;
    Department b;
    // The ID box is read-only, so toInt() reads the number that Add or the selected row put there.
    b.id = m_textBumonId->text().toInt();
    b.name = m_textBumonName->text();
    b.yakusyoku = m_textYakusyoku->text();
    // An empty list shows no choice yet; the first item ("いいえ") is stored.
    b.ikkatsu = m_comboHachu->currentIndex() >= 0 ? m_comboHachu->currentText() : QStringLiteral("いいえ");
    b.sisetuName = m_textSisetuName->text();
    b.sisetuAddr = m_textSisetuAddr->text();
    b.kanriName = m_textKanriName->text();
    DbError err;
    if (!department::save(b, &err)) {
        showDbError(QStringLiteral("部門を登録できませんでした。"), err, kTitleSave);
        return; // the panel stays open with what was typed
    }
    // The reload runs with the flag off. The row that was current before it is then restored,
    // clamped to the new row count, and shown once. After adding from row 0, the grid returns to
    // row 0 and not to the new department.
    m_gridReady = false;
    const int row = m_grid->currentIndex().row();
    LoadBumonGrid();
    m_gridReady = true;
    m_grid->setCurrentCell(qBound(0, row, m_grid->rowCount() - 1), 0);
    onGridBumonSelChange();
    SetBumonEditMode(false);
}

void FormBumon::onCmdDeleteClicked()
{
    bool ok = false;
    const int id = currentBumonId(&ok);
    if (!ok)
        return; // nothing to delete in an empty list
    // Column 1 is 部門名 in listSpec, so the question names the department.
    const QString name = m_model->text(m_grid->currentIndex().row(), 1);
    if (MsgYesNo(name + QStringLiteral("を削除します。よろしいですか？"), kTitleDelete) == vbYes) {
        // A second question comes only when the department has meals. Answering No to either
        // question leaves everything stored.
        const bool meals = department::hasMeals(id);
        bool go = true;
        if (meals)
            go = MsgYesNo(QStringLiteral("献立が登録されています。削除すると献立が失われます。\r\n削除を実行しますか？"),
                          kTitleDelete) == vbYes;
        if (go) {
            // The deletion lets window events run: the program's end waits
            // for it.
            const LongWork work(kTitleDelete);
            // Only a deletion with meals disables the screen and shows the wait cursor and the
            // message. The cursor is restored once remove returns; the screen is re-enabled in the
            // end step.
            if (meals) {
                m_lblMsg->setText(QStringLiteral("部門の献立 削除中・・・"));
                setEnabled(false);
                QApplication::setOverrideCursor(Qt::WaitCursor);
            }
            DbError err;
            // The callback sets the bar to n of total, capped at total. It lets paint and timer
            // events run while keys and clicks stay queued.
            const bool removed = department::remove(id, meals, [this](int n, int total) {
                m_progress->setMaximum(total);
                m_progress->setValue(qMin(n, total));
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }, &err);
            if (meals)
                QApplication::restoreOverrideCursor();
            if (!removed)
                showDbError(QStringLiteral("部門の削除中にエラーが発生しました。削除は行われていません。"), err, kTitleDelete);
        }
    }
    // End step, on every path.
    m_gridReady = false;
    // Runs after Yes, No and a failure alike. The list is reloaded without refilling the panel,
    // the message and bar are cleared, and the screen is re-enabled after the meals branch.
    LoadBumonGrid();
    m_gridReady = true;
    m_lblMsg->clear();
    m_progress->setValue(0);
    setEnabled(true);
}

bool FormBumon::panelTyped() const
{
    const std::optional<Department> stored = department::load(m_textBumonId->text().toInt());
    if (!stored) {
        // With no stored department, as after Add, text in any of the five text boxes counts as
        // typed; a combo choice alone does not.
        for (int i = 1; i < 6; ++i)
            if (!field(i)->text().isEmpty())
                return true;
        return false;
    }
    // For a stored department, any text box or the combo differing from the stored row counts as
    // typed.
    return m_textBumonName->text() != stored->name || m_textYakusyoku->text() != stored->yakusyoku
           || m_comboHachu->currentText() != stored->ikkatsu || m_textSisetuName->text() != stored->sisetuName
           || m_textSisetuAddr->text() != stored->sisetuAddr || m_textKanriName->text() != stored->kanriName;
}

void FormBumon::closeEvent(QCloseEvent *event)
{
    if (programEnding() && m_editMode && panelTyped()) {
        // Stores the department as 登録 does. A successful save leaves edit mode, so m_editMode
        // tells whether the save went through.
        onCmdSaveClicked();
        // A refused department stays in the panel, in edit.
        if (m_editMode) {
            event->ignore();
            return;
        }
    }
    // Closes that are not at the program's end, or that find nothing typed in the panel, are
    // accepted without storing anything.
    event->accept();
}

void FormBumon::closeScreen()
{
    // Inside an MDI area the screen closes its sub-window, so the frame goes with it; standing
    // alone, it closes itself.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void FormBumon::onCmdMenuClicked()
{
    closeScreen();
    // closeScreen runs first, so this screen's closeEvent has run before the next screen opens.
    openScreen(screens::FormMenu);
}

void FormBumon::onCmdKakusyuClicked()
{
    closeScreen();
    openScreen(screens::FormKakusyu);
}
