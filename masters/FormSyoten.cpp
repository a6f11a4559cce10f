/*
 * Builds the shop screen: a grid over a MasterTableModel on one tab, and on the other a card of
 * line edits plus an editable combo box, both showing the grid's current row. syncCard copies that
 * row into the card when the row or the model's data changes, and onCardEdited writes a card edit
 * back into the model; m_syncing stops each from feeding the other. Printing and closing both
 * start with leaveCurrentRow, so a refused write stops them. m_caller chooses between a modal
 * opening that disables the opener and a modeless one that goes back to FormKakusyu.
 */
#include "masters/FormSyoten.h"

#include "masters/Rep_HattyuShopList.h"
#include "masters/SmallMasterData.h"
#include "ui/FormBuilder.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

void FormSyoten::showModal(QWidget *callerForm)
{
    // A stack object with caller 0: exec() blocks until the screen closes, so showModal returns
    // only then.
    FormSyoten form(0, callerForm);
    form.exec();
}

FormSyoten *FormSyoten::showFromKakusyu()
{
    // A heap object deleted on close, because this returns at once; with no parent it is a
    // top-level window.
    auto *form = new FormSyoten(1, nullptr);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return form;
}

FormSyoten::FormSyoten(int caller, QWidget *callerForm) : m_caller(caller), m_callerForm(callerForm)
{
    setObjectName(screens::FormSyoten);
    setWindowTitle(QStringLiteral("商店の登録"));

    m_tabs = new QTabWidget(this);
    m_tabs->setGeometry(12, 12, 420, 330);

    // --- 商店一覧
    auto *list = new QWidget;
    auto *model = new MasterTableModel(shop::spec(), this);
    m_grid = new MasterGrid(model, list);
    m_grid->placeWithCaptions(8, 30, 260, {570, 4035, 0, 0, 0, 0, 0, 0},
                              {QStringLiteral("ＩＤ"), QStringLiteral("商　　　店　　　名")});
    m_tabs->addTab(list, QStringLiteral("商店一覧"));

    // --- 商店ｶｰﾄﾞ: one box per line, in column (and tab) order.
    auto *card = new QWidget;
    struct BoxDef { const char *label; int maxChars; int width; bool imeOn; };
    // Indexed by column up to shop::ColumnCount, so it must hold one entry per column in column
    // order.
    const BoxDef defs[] = {
        {"ＩＤ", 4, 60, false},          {"商店名", 40, 280, true},   {"ﾌﾘｶﾞﾅ", 40, 280, true},
        {"振込先銀行名", 20, 180, true}, {"支店名", 20, 180, true},   {"口座種別", 0, 100, false},
        {"口座番号", 8, 100, false},     {"振込先名義", 40, 280, true},
    };
    int y = 12;
    for (int c = 0; c < shop::ColumnCount; ++c) {
        const BoxDef &d = defs[c];
        auto *label = new QLabel(QString::fromUtf8(d.label), card);
        label->setGeometry(12, y, 96, 24);
        // The account kind gets the combo box; the null placed in m_boxes below keeps m_boxes
        // indexed by column.
        if (c == shop::ColKind) {
            m_comboKoza = new QComboBox(card);
            m_comboKoza->setEditable(true);
            m_comboKoza->addItems({QStringLiteral("普通"), QStringLiteral("当座")});
            m_comboKoza->setToolTip(QStringLiteral("振込先銀行の口座種別を入力します"));
            m_comboKoza->setGeometry(112, y, d.width, 24);
            form::setInputMode(m_comboKoza, InputMode::Hiragana, this);
            // currentTextChanged also fires when syncCard calls setEditText, so onCardEdited's
            // m_syncing check is what keeps that from being written back; the line edits use
            // textEdited, which only user typing emits.
            connect(m_comboKoza, &QComboBox::currentTextChanged, this,
                    [this](const QString &t) { onCardEdited(shop::ColKind, t); });
            m_boxes << nullptr;
        } else {
            auto *box = new QLineEdit(card);
            box->setMaxLength(d.maxChars);
            box->setGeometry(112, y, d.width, 24);
            // The ID is a number; the account number is text typed with the
            // input method off.
            form::setInputMode(box, d.imeOn ? InputMode::Hiragana : c == shop::ColId ? InputMode::Number : InputMode::Off,
                               this);
            if (c == shop::ColYomi)
                form::convertReadingOnAccept(box);
            connect(box, &QLineEdit::textEdited, this, [this, c](const QString &t) { onCardEdited(c, t); });
            m_boxes << box;
        }
        // Each line is 34 pixels below the last: the eighth label sits at 12 + 7 × 34 = 250.
        y += 34;
    }
    // Safe to index: only the ColKind slot is null.
    m_boxes[shop::ColId]->setAlignment(Qt::AlignRight);
    m_boxes[shop::ColHolder]->setToolTip(QStringLiteral("振込先銀行の名義を入力します"));
    m_tabs->addTab(card, QStringLiteral("商店ｶｰﾄﾞ"));

    m_data = new DataControlBar(QStringLiteral("商店登録"), m_grid, this);
    m_data->setGeometry(12, 350, 300, 24);

    // The buttons stand right of the tab widget: bx = 12 + 420 + 14 = 446.
    const int bw = form::px(1260), bh = form::px(420), bx = 12 + 420 + 14;
    auto *cmdPrint = new QPushButton(QStringLiteral("印　　刷"), this);
    cmdPrint->setGeometry(bx, 34, bw, bh);
    auto *cmdEnd = new QPushButton(QStringLiteral("閉 じ る"), this);
    cmdEnd->setGeometry(bx, 34 + bh + 8, bw, bh);
    for (QPushButton *b : {cmdPrint, cmdEnd})
        b->setAutoDefault(false);
    // Height 386 is the data control bar's bottom (350 + 24) plus a 12-pixel margin.
    setFixedSize(bx + bw + 12, 350 + 24 + 12);

    // The input method follows the grid's column: on for the shop name only.
    QList<InputMode> modes(shop::ColumnCount, InputMode::Number);
    modes[shop::ColName] = InputMode::Hiragana;
    m_grid->setColumnInputModes(this, modes);
    connect(m_grid, &MasterGrid::rowChanged, this, &FormSyoten::syncCard);
    // If setText emits dataChanged during onCardEdited, syncCard sees m_syncing and returns, so
    // the box being typed in is not rewritten.
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { syncCard(m_grid->currentRow()); });
    connect(cmdPrint, &QPushButton::clicked, this, &FormSyoten::onCmdPrintClicked);
    connect(cmdEnd, &QPushButton::clicked, this, &FormSyoten::onCmdEndClicked);

    // Form_Load
    if (m_caller == 0 && m_callerForm)
        m_callerForm->setEnabled(false);
    m_grid->reload();
    m_tabs->setCurrentIndex(0);
    // The screen opens with the keys in the grid, not on the tab bar before it.
    m_grid->setFocus(Qt::OtherFocusReason);
    CenterForm(this);
}

MasterTableModel *FormSyoten::model() const
{
    return m_grid->masterModel();
}

QLineEdit *FormSyoten::cardBox(int column) const
{
    // QList::value gives null for the ColKind slot and for a column out of range.
    return m_boxes.value(column);
}

void FormSyoten::syncCard(int row)
{
    if (m_syncing)
        return;
    m_syncing = true;
    for (int c = 0; c < shop::ColumnCount; ++c) {
        const QString t = model()->text(row, c);
        if (c == shop::ColKind) {
            // A box already showing the value is left untouched.
            if (m_comboKoza->currentText() != t)
                m_comboKoza->setEditText(t);
        } else if (m_boxes[c]->text() != t) {
            m_boxes[c]->setText(t);
        }
    }
    m_syncing = false;
}

void FormSyoten::onCardEdited(int column, const QString &text)
{
    if (m_syncing)
        return;
    m_syncing = true;
    // The edit always lands on the grid's current row.
    model()->setText(m_grid->currentRow(), column, text);
    m_syncing = false;
}

void FormSyoten::onCmdPrintClicked()
{
    // The list prints what is stored: the row in edit is written first.
    if (!m_grid->leaveCurrentRow())
        return;
    // Over the food detail editor this screen is modal, and a modeless
    // preview could not be used: there the preview waits until it is closed.
    Rep_HattyuShopList::MeShow(windowModality() != Qt::NonModal);
}

// The opener is enabled only after the row is written; a refused write leaves it disabled and the
// screen open.
bool FormSyoten::prepareClose()
{
    if (!m_grid->leaveCurrentRow())
        return false;
    if (m_caller == 0 && m_callerForm)
        m_callerForm->setEnabled(true);
    return true;
}

void FormSyoten::onCmdEndClicked()
{
    if (!prepareClose())
        return;
    // Copied before finish(), since the modeless screen is deleted on close and the member is not
    // read afterwards.
    const int caller = m_caller;
    finish();
    if (caller != 0)
        openScreen(screens::FormKakusyu);
}
