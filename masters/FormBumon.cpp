#include "masters/FormBumon.h"

#include "masters/BumonData.h"
#include "platform/Screens.h"
#include "platform/WinLib.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace {

// 15 twips make one pixel at 96 dpi.
constexpr int px(int twips) { return twips / 15; }

const QString kTitleSave = QStringLiteral("部門マスターの登録");
const QString kTitleDelete = QStringLiteral("部門の削除");

QPushButton *makeButton(const QString &caption, QWidget *parent, int x, int y, int w, int h)
{
    auto *b = new QPushButton(caption, parent);
    b->setGeometry(x, y, w, h);
    return b;
}

void setBackground(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

FormBumon::FormBumon(QWidget *parent) : QWidget(parent)
{
    setObjectName(screens::FormBumon);
    setWindowTitle(QStringLiteral("部門の登録"));
    setFixedSize(px(10020), px(6735) + 24);

    m_frameList = new QFrame(this);
    m_frameList->setFrameShape(QFrame::StyledPanel);
    m_frameList->setGeometry(8, 6, px(8205), px(2745));
    m_grid = new QTableWidget(0, 4, m_frameList);
    m_grid->setGeometry(8, 10, px(6420), px(2430));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("部門ID"), QStringLiteral("部　　門　　名"),
                                       QStringLiteral("一括発注"), QStringLiteral("役職名")});
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int widths[] = {630, 3540, 960, 960};
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnWidth(c, px(widths[c]));
    const int bx = px(6420) + 20, bw = px(1275), bh = px(435);
    m_cmdAdd = makeButton(QStringLiteral("追　加"), m_frameList, bx, 12, bw, bh);
    m_cmdEdit = makeButton(QStringLiteral("編　集"), m_frameList, bx, 12 + bh + 12, bw, bh);
    m_cmdDelete = makeButton(QStringLiteral("削　除"), m_frameList, bx, 12 + 2 * (bh + 12), bw, bh);

    m_frameEdit = new QFrame(this);
    m_frameEdit->setFrameShape(QFrame::StyledPanel);
    m_frameEdit->setGeometry(8, 6 + px(2745) + 8, px(8205), px(3480));
    m_picEdit = new QWidget(m_frameEdit);
    m_picEdit->setGeometry(6, 6, px(6420) + 8, px(3480) - 12);
    struct FieldDef { const char *label; int width; int maxLength; QLineEdit **box; };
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
    m_textBumonId->setReadOnly(true);
    m_textBumonId->setAlignment(Qt::AlignRight);
    m_textBumonId->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_cmdSave = makeButton(QStringLiteral("登　録"), m_frameEdit, bx, 12, bw, bh);
    m_cmdCancel = makeButton(QStringLiteral("ｷｬﾝｾﾙ"), m_frameEdit, bx, 12 + bh + 12, bw, bh);

    const int nx = width() - px(1260) - 20;
    auto *cmdMenu = makeButton(QStringLiteral("メインメニュー"), this, nx, 6, px(1260) + 14, px(420));
    auto *cmdKakusyu = makeButton(QStringLiteral("各種の登録"), this, nx, 6 + px(420) + 8, px(1260) + 14, px(420));
    for (QPushButton *b : {cmdMenu, cmdKakusyu}) {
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
    connect(cmdMenu, &QPushButton::clicked, this, &FormBumon::onCmdMenuClicked);
    connect(cmdKakusyu, &QPushButton::clicked, this, &FormBumon::onCmdKakusyuClicked);
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &FormBumon::onGridBumonSelChange);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &FormBumon::onGridBumonDblClick);

    // Form_Load
    m_lblMsg->clear();
    m_gridReady = false;
    ClearBumonFields();
    SetBumonEditMode(false);
    LoadBumonGrid();
    m_gridReady = true;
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
    return (index >= 0 && index < 6) ? boxes[index] : nullptr;
}

void FormBumon::ClearBumonFields()
{
    for (int i = 0; i < 6; ++i)
        field(i)->clear();
}

void FormBumon::LoadBumonGrid()
{
    DbError err;
    const QList<Bumon> all = bumon::loadAll(&err);
    m_grid->setRowCount(0);
    for (const Bumon &b : all) {
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        auto *idItem = new QTableWidgetItem(QString::number(b.id));
        idItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(row, 0, idItem);
        m_grid->setItem(row, 1, new QTableWidgetItem(b.name));
        m_grid->setItem(row, 2, new QTableWidgetItem(b.ikkatsu));
        m_grid->setItem(row, 3, new QTableWidgetItem(b.yakusyoku));
        m_grid->setCurrentCell(row, 0);
    }
    if (err.isError())
        MsgCritical(QStringLiteral("部門の読み込み中にエラーが発生しました。\r") + err.text(), kTitleSave);
}

bool FormBumon::CheckBumonInput()
{
    if (m_textBumonName->text().isEmpty()) {
        MsgCritical(QStringLiteral("部門名称は必ず入力してください。"), kTitleSave);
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
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    const QColor window = QApplication::palette().color(QPalette::Base);
    setBackground(m_picEdit, edit ? QColor(0xE0, 0xE0, 0xE0) : buttonFace);
    setBackground(m_textBumonId, buttonFace);
    for (int i = 1; i < 6; ++i)
        setBackground(field(i), edit ? window : buttonFace);
    setBackground(m_comboHachu, edit ? window : buttonFace);
}

int FormBumon::currentBumonId(bool *ok) const
{
    const int row = m_grid->currentRow();
    *ok = false;
    if (row < 0 || !m_grid->item(row, 0))
        return 0;
    return m_grid->item(row, 0)->text().toInt(ok);
}

void FormBumon::onGridBumonSelChange()
{
    if (!m_gridReady)
        return;
    bool ok = false;
    const int id = currentBumonId(&ok);
    const auto b = ok ? bumon::load(id) : std::nullopt;
    if (!b) {
        ClearBumonFields();
        return;
    }
    m_textBumonId->setText(QString::number(b->id));
    m_textBumonName->setText(b->name);
    m_textYakusyoku->setText(b->yakusyoku);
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
    m_textBumonId->setText(QString::number(bumon::nextId()));
    SetBumonEditMode(true);
    m_textBumonName->setFocus();
}

void FormBumon::onCmdEditClicked()
{
    bool ok = false;
    currentBumonId(&ok);
    if (!ok)
        return; // an empty list holds no department to edit
    onGridBumonSelChange();
    SetBumonEditMode(true);
}

void FormBumon::onGridBumonDblClick()
{
    bool ok = false;
    currentBumonId(&ok);
    if (!ok)
        return;
    m_cmdEdit->setFocus();
    SetBumonEditMode(true);
}

void FormBumon::onCmdCancelClicked()
{
    onGridBumonSelChange();
    SetBumonEditMode(false);
}

void FormBumon::onCmdSaveClicked()
{
    if (!CheckBumonInput())
        return;
    Bumon b;
    b.id = m_textBumonId->text().toInt();
    b.name = m_textBumonName->text();
    b.yakusyoku = m_textYakusyoku->text();
    // An empty list shows no choice yet; the first item ("いいえ") is stored.
    b.ikkatsu = m_comboHachu->currentIndex() >= 0 ? m_comboHachu->currentText() : QStringLiteral("いいえ");
    b.sisetuName = m_textSisetuName->text();
    b.sisetuAddr = m_textSisetuAddr->text();
    b.kanriName = m_textKanriName->text();
    DbError err;
    if (!bumon::save(b, &err)) {
        MsgCritical(QStringLiteral("部門を登録できませんでした。\r") + err.text(), kTitleSave);
        return; // the panel stays open with what was typed
    }
    m_gridReady = false;
    const int row = m_grid->currentRow();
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
    const QString name = m_grid->item(m_grid->currentRow(), 1)->text();
    if (MsgYesNo(name + QStringLiteral("を削除します。よろしいですか？"), kTitleDelete) == vbYes) {
        const bool meals = bumon::hasMeals(id);
        bool go = true;
        if (meals)
            go = MsgYesNo(QStringLiteral("献立が登録されています。削除すると献立が失われます。\r\n削除を実行しますか？"),
                          kTitleDelete) == vbYes;
        if (go) {
            if (meals) {
                m_lblMsg->setText(QStringLiteral("部門の献立 削除中・・・"));
                setEnabled(false);
                QApplication::setOverrideCursor(Qt::WaitCursor);
            }
            DbError err;
            const bool removed = bumon::remove(id, meals, [this](int n, int total) {
                m_progress->setMaximum(total);
                m_progress->setValue(qMin(n, total));
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }, &err);
            if (meals)
                QApplication::restoreOverrideCursor();
            if (!removed)
                MsgCritical(QStringLiteral("部門の削除中にエラーが発生しました。削除は行われていません。\r")
                                + err.text(),
                            kTitleDelete);
        }
    }
    // End step, on every path.
    m_gridReady = false;
    LoadBumonGrid();
    m_gridReady = true;
    m_lblMsg->clear();
    m_progress->setValue(0);
    setEnabled(true);
}

void FormBumon::closeScreen()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void FormBumon::onCmdMenuClicked()
{
    closeScreen();
    openScreen(screens::FormMenu);
}

void FormBumon::onCmdKakusyuClicked()
{
    closeScreen();
    openScreen(screens::FormKakusyu);
}
