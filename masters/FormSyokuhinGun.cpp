/*
 * Builds the food group screen from three tabs: a grid of all groups, a card showing the grid's
 * current row, and a bulk change of the order shops of every food in a group. The card and the
 * grid stay in step through m_syncing: writeCell puts each card edit into the model's current row,
 * and showCardValues fills the card from the model on each dataChanged and row change. While
 * either runs, the flag stops the other from echoing the change back. The sort, print and leave
 * buttons, and the close, all first make the grid leave its current row, so nothing leaves an
 * edited row unwritten. The bulk tab reads the groups and their current shops from the database
 * and writes through changeShops.
 */
#include "masters/FormSyokuhinGun.h"

#include "masters/Rep_SyokuHinGun.h"
#include "masters/SmallMasterData.h"
#include "ui/FormBuilder.h"
#include "ui/MasterGrid.h"
#include "ui/MasterTableModel.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using namespace foodgroup;

// Shared by the window title and the database error boxes.
const QString kTitle = QStringLiteral("食品群の登録");


// Selects the item whose item data equals the number; none when not found.
// Returns the index selected (-1 for none).
int selectByData(QComboBox *combo, const QString &numberText)
{
    bool ok = false;
    const int n = numberText.trimmed().toInt(&ok);
    // Clearing first means a text that is not a number, such as the empty cell of the new-row
    // line, leaves no item selected.
    combo->setCurrentIndex(-1);
    if (!ok)
        return -1;
    // findData gives -1 when no item holds n, so the combo again shows nothing; " 3 " trims to 3
    // and selects the item whose data is 3.
    const int idx = combo->findData(n);
    combo->setCurrentIndex(idx);
    return idx;
}

} // namespace

FormSyokuhinGun::FormSyokuhinGun(QWidget *parent) : QWidget(parent)
{
    setObjectName(screens::FormSyokuhinGun);
    setWindowTitle(kTitle);

    // 群コード wider than designed, as its heading needs in our font; the
    // record selectors as wide as every master grid's, so "✎" shows whole.
    const QList<int> widths{885, 795, 1320, 720, 1350, 1350, 870};
    // The grid's width is the selector column, 2 + 18 extra pixels and every column's twips
    // converted by form::px; the tab widget is 16 pixels wider still.
    const int fixedColumn = MasterGrid::kSelectorWidth;
    int gridWidth = fixedColumn + 2 + 18;
    for (int w : widths)
        gridWidth += form::px(w);
    const int tabW = gridWidth + 16, tabH = 340;
    m_tabs = new QTabWidget(this);
    m_tabs->setGeometry(12, 12, tabW, tabH);

    // --- 食品群一覧
    auto *listTab = new QWidget;
    auto *model = new MasterTableModel(spec(), this);
    model->setHeaderTexts({QStringLiteral("食品分類"), QStringLiteral("群コード"), QStringLiteral("食品群名"),
                           QStringLiteral("印刷順"), QStringLiteral("商店①名"), QStringLiteral("商店②名"),
                           QStringLiteral("検収表示")});
    m_grid = new MasterGrid(model, listTab);
    m_grid->horizontalHeader()->show();
    m_grid->horizontalHeader()->setFixedHeight(22);
    m_grid->verticalHeader()->setFixedWidth(fixedColumn);
    m_grid->setColumnWidthsTwips(widths);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setGeometry(6, 6, gridWidth, tabH - 44);
    // A group is deleted through its record selector; the checks keep a
    // group and its number while foods belong to it.
    m_grid->setBeforeDelete([model](int row) {
        const QString refusal = deleteRefusal(model->storedKey(row).toInt(), model->text(row, ColName));
        if (refusal.isEmpty())
            return true;
        MsgCritical(refusal, model->title());
        return false;
    });
    // Runs with the key as stored before the edit, and its non-empty refusal text keeps the old
    // number.
    model->setKeyChangeCheck([](const QVariant &stored) -> QString { return keyChangeRefusal(stored.toInt()); });
    m_tabs->addTab(listTab, QStringLiteral("食品群一覧"));

    // --- 食品群ｶｰﾄﾞ
    auto *card = new QWidget;
    // Labels stand at x 24 and boxes at x 130; each row of the card is 36 pixels below the last.
    const int lx = 24, bx = 130;
    int y = 16;
    FormBuilder(card).label(QStringLiteral("食品分類"), form::pixels(lx, y, 100, 24));
    m_comboBunrui = new QComboBox(card);
    m_comboBunrui->setGeometry(bx, y, 200, 24);
    y += 36;
    FormBuilder(card).label(QStringLiteral("食品群ID"), form::pixels(lx, y, 100, 24));
    m_textGun = new QLineEdit(card);
    m_textGun->setGeometry(bx, y, 70, 24);
    m_textGun->setAlignment(Qt::AlignRight);
    m_textGun->setToolTip(QStringLiteral("食品群を０～９の範囲で入力します"));
    form::setInputMode(m_textGun, InputMode::Number, this);
    y += 36;
    FormBuilder(card).label(QStringLiteral("食品群名"), form::pixels(lx, y, 100, 24));
    m_textSyokuhinGun = new QLineEdit(card);
    m_textSyokuhinGun->setGeometry(bx, y, 220, 24);
    m_textSyokuhinGun->setMaxLength(20);
    m_textSyokuhinGun->setToolTip(QStringLiteral("食品群名を入力します"));
    form::setInputMode(m_textSyokuhinGun, InputMode::Hiragana, this);
    y += 36;
    FormBuilder(card).label(QStringLiteral("印刷順番"), form::pixels(lx, y, 100, 24));
    m_textJun = new QLineEdit(card);
    m_textJun->setGeometry(bx, y, 70, 24);
    m_textJun->setAlignment(Qt::AlignRight);
    m_textJun->setToolTip(QStringLiteral("印刷順番を入力します"));
    form::setInputMode(m_textJun, InputMode::Number, this);
    y += 36;
    FormBuilder(card).label(QStringLiteral("商店　１"), form::pixels(lx, y, 100, 24));
    m_comboSyoten1 = new QComboBox(card);
    m_comboSyoten1->setGeometry(bx, y, 240, 24);
    y += 36;
    FormBuilder(card).label(QStringLiteral("商店　２"), form::pixels(lx, y, 100, 24));
    m_comboSyoten2 = new QComboBox(card);
    m_comboSyoten2->setGeometry(bx, y, 240, 24);
    y += 36;
    FormBuilder(card).label(QStringLiteral("検収記録簿"), form::pixels(lx, y, 100, 24));
    // The two boxes work as a pair: each click handler unticks the other, so at most one is ticked
    // after a user's click.
    m_chkOn = new QCheckBox(QStringLiteral("表示する"), card);
    m_chkOn->setGeometry(bx, y, 100, 24);
    m_chkOn->setStyleSheet(QStringLiteral("color: blue"));
    m_chkOff = new QCheckBox(QStringLiteral("表示しない"), card);
    m_chkOff->setGeometry(bx + 110, y, 110, 24);
    m_chkOff->setStyleSheet(QStringLiteral("color: red"));
    m_tabs->addTab(card, QStringLiteral("食品群ｶｰﾄﾞ"));

    // --- 食品群別商店一括変更
    auto *bulk = new QWidget;
    FormBuilder(bulk).label(QStringLiteral("食品群毎に発注商店を一括で変更することができます."), form::pixels(16, 12, tabW - 40, 24));
    m_labelSyokuhinGun = FormBuilder(bulk).label(QStringLiteral("食品群名"), form::pixels(24, 48, 80, 24));
    m_comboSyokuhinGun = new QComboBox(bulk);
    m_comboSyokuhinGun->setGeometry(110, 48, 220, 24);
    // The current shops' labels take two lines: "食品群別で複数商店が登録されています．"
    // is wider than the box.
    const int rowStep = 46;
    auto *frame2 = new QGroupBox(QStringLiteral("旧商店設定"), bulk);
    frame2->setGeometry(16, 88, 240, 28 + 2 * rowStep);
    auto *frame3 = new QGroupBox(QStringLiteral("新商店設定"), bulk);
    frame3->setGeometry(268, 88, 240, 28 + 2 * rowStep);
    for (int i = 0; i < 2; ++i) {
        const QString caption = i == 0 ? QStringLiteral("商店１") : QStringLiteral("商店２");
        FormBuilder(frame2).label(caption, form::pixels(12, 28 + i * rowStep, 50, 40));
        m_labelSyoten[i] = FormBuilder(frame2).label(QString(), form::pixels(64, 28 + i * rowStep, 166, 40));
        m_labelSyoten[i]->setFrameShape(QFrame::Panel);
        m_labelSyoten[i]->setFrameShadow(QFrame::Sunken);
        m_labelSyoten[i]->setWordWrap(true);
        FormBuilder(frame3).label(caption, form::pixels(12, 28 + i * rowStep, 50, 40));
    }
    // The new-shop combos are centred on the 40-pixel label rows: 28 + (40 − 24) / 2 = 36.
    m_comboNSyoten1 = new QComboBox(frame3);
    m_comboNSyoten1->setGeometry(64, 36, 166, 24);
    m_comboNSyoten2 = new QComboBox(frame3);
    m_comboNSyoten2->setGeometry(64, 36 + rowStep, 166, 24);
    auto *cmdUpdate = new QPushButton(QStringLiteral("商店変更"), bulk);
    cmdUpdate->setToolTip(QStringLiteral("発注商店を一括で変更します"));
    // The button's right edge lines up with frame3's right edge, 268 + 240.
    cmdUpdate->setGeometry(268 + 240 - form::px(1260), frame3->geometry().bottom() + 16, form::px(1260),
                           form::px(420));
    m_tabs->addTab(bulk, QStringLiteral("食品群別商店一括変更"));

    // --- outside the tabs
    m_data = new DataControlBar(QStringLiteral("食品群登録"), m_grid, this);
    m_data->setGeometry(12, 12 + tabH + 8, 300, 24);

    const int rx = 12 + tabW + 14, bw = form::px(1500), bh = form::px(420);
    auto *frame1 = new QGroupBox(QStringLiteral("並び替え"), this);
    frame1->setGeometry(rx, 34, bw + 16, 2 * bh + 44);
    // Index 1 is the print order and stands first; index 0 is the group code, as
    // onCommandSortClicked reads them.
    m_cmdSort[1] = new QPushButton(QStringLiteral("印刷順番"), frame1);
    m_cmdSort[1]->setToolTip(QStringLiteral("印刷順番で並び替えをおこないます"));
    m_cmdSort[1]->setGeometry(8, 24, bw, bh);
    m_cmdSort[0] = new QPushButton(QStringLiteral("群コード"), frame1);
    m_cmdSort[0]->setToolTip(QStringLiteral("食品群コードで並び替えをおこないます"));
    m_cmdSort[0]->setGeometry(8, 24 + bh + 8, bw, bh);
    int by = frame1->geometry().bottom() + 24;
    auto *cmdPrint = new QPushButton(QStringLiteral("印　　刷"), this);
    cmdPrint->setGeometry(rx + 8, by, bw, bh);
    by += bh + 30;
    auto *cmdKakusyu = new QPushButton(QStringLiteral("各種の登録"), this);
    cmdKakusyu->setGeometry(rx + 8, by, bw, bh);
    by += bh + 8;
    auto *cmdMenu = new QPushButton(QStringLiteral("メインメニュー"), this);
    cmdMenu->setGeometry(rx + 8, by, bw, bh);
    setFixedSize(rx + bw + 16 + 12, 12 + tabH + 8 + 24 + 12);

    // Each move to another row fills the card and writes the shown lists and 検収 back into that
    // row.
    connect(m_grid, &MasterGrid::rowChanged, this, &FormSyokuhinGun::onDataSyokuhinGunReposition);
    // The input method follows the column: on for the group name only, the
    // numbers never take composed text.
    QList<InputMode> modes(ColumnCount, InputMode::Number);
    modes[ColName] = InputMode::Hiragana;
    m_grid->setColumnInputModes(this, modes);
    // Edits made in the grid reach the card; writeCell's own change returns at once, because
    // m_syncing is still set.
    connect(model, &QAbstractItemModel::dataChanged, this, &FormSyokuhinGun::showCardValues);
    // activated and clicked come only from the user, not from setCurrentIndex or setChecked, so
    // showCardValues filling the card never writes back through these handlers.
    connect(m_comboBunrui, &QComboBox::activated, this, &FormSyokuhinGun::onComboBunruiClick);
    connect(m_comboSyoten1, &QComboBox::activated, this, &FormSyokuhinGun::onComboSyoten1Click);
    connect(m_comboSyoten2, &QComboBox::activated, this, &FormSyokuhinGun::onComboSyoten2Click);
    connect(m_chkOn, &QCheckBox::clicked, this, &FormSyokuhinGun::onChkKensyuOnClick);
    connect(m_chkOff, &QCheckBox::clicked, this, &FormSyokuhinGun::onChkKensyuOffClick);
    // textEdited is not sent by setText, so only typing writes the cell.
    connect(m_textGun, &QLineEdit::textEdited, this, [this](const QString &t) { writeCell(ColGun, t); });
    connect(m_textSyokuhinGun, &QLineEdit::textEdited, this, [this](const QString &t) { writeCell(ColName, t); });
    connect(m_textJun, &QLineEdit::textEdited, this, [this](const QString &t) { writeCell(ColJun, t); });
    connect(m_tabs, &QTabWidget::currentChanged, this, &FormSyokuhinGun::onSSTab1Click);
    connect(m_comboSyokuhinGun, &QComboBox::activated, this, &FormSyokuhinGun::onComboSyokuhinGunClick);
    connect(cmdUpdate, &QPushButton::clicked, this, &FormSyokuhinGun::onCommandUpdateClicked);
    connect(m_cmdSort[0], &QPushButton::clicked, this, [this] { onCommandSortClicked(0); });
    connect(m_cmdSort[1], &QPushButton::clicked, this, [this] { onCommandSortClicked(1); });
    connect(cmdPrint, &QPushButton::clicked, this, &FormSyokuhinGun::onCommandPrintClicked);
    connect(cmdKakusyu, &QPushButton::clicked, this, &FormSyokuhinGun::onCmdKakusyuClicked);
    connect(cmdMenu, &QPushButton::clicked, this, &FormSyokuhinGun::onCmdMenuClicked);

    // Form_Load
    LoadSyotenLists();
    LoadBunruiList();
    // The button of the order in use is disabled; the screen opens ordered by group code.
    m_cmdSort[0]->setEnabled(false);
    m_cmdSort[1]->setEnabled(true);
    m_grid->reload(orderByGun()); // runs the card synchronisation on the first group
    m_tabs->setCurrentIndex(TabList);
    // The screen opens with the keys in the grid, not on the tab bar before it.
    m_grid->setFocus(Qt::OtherFocusReason);
}

MasterTableModel *FormSyokuhinGun::model() const
{
    return m_grid->masterModel();
}

void FormSyokuhinGun::LoadBunruiList()
{
    m_comboBunrui->clear();
    // Each item carries the class id as its data; none is selected until a row is shown.
    for (const auto &[id, name] : classes())
        m_comboBunrui->addItem(name, id);
    m_comboBunrui->setCurrentIndex(-1);
}

void FormSyokuhinGun::LoadSyotenLists()
{
    // All four shop combos hold the same list of named shops, with the shop id as item data, and
    // start with nothing selected.
    for (QComboBox *c : {m_comboSyoten1, m_comboSyoten2, m_comboNSyoten1, m_comboNSyoten2})
        c->clear();
    for (const auto &[id, name] : namedShops()) {
        for (QComboBox *c : {m_comboSyoten1, m_comboSyoten2, m_comboNSyoten1, m_comboNSyoten2})
            c->addItem(name, id);
    }
    for (QComboBox *c : {m_comboSyoten1, m_comboSyoten2, m_comboNSyoten1, m_comboNSyoten2})
        c->setCurrentIndex(-1);
}

void FormSyokuhinGun::writeCell(int column, const QString &text)
{
    // While the card is filled from the model, nothing is written, so filling does not echo into
    // the row.
    if (m_syncing)
        return;
    m_syncing = true;
    // The write always goes to the grid's current row, whatever tab is shown.
    model()->setText(m_grid->currentRow(), column, text);
    m_syncing = false;
}

void FormSyokuhinGun::showCardValues()
{
    if (m_syncing)
        return;
    m_syncing = true;
    const int row = m_grid->currentRow();
    const MasterTableModel *m = model();
    // Only a text that differs is set, because setText would reset the cursor and undo history of
    // a box being typed in.
    auto setText = [](QLineEdit *box, const QString &t) {
        if (box->text() != t)
            box->setText(t);
    };
    setText(m_textGun, m->text(row, ColGun));
    setText(m_textSyokuhinGun, m->text(row, ColName));
    setText(m_textJun, m->text(row, ColJun));
    selectByData(m_comboBunrui, m->text(row, ColBunrui));
    selectByData(m_comboSyoten1, m->text(row, ColSyoten1));
    selectByData(m_comboSyoten2, m->text(row, ColSyoten2));
    // On the new-row line the ticks are left alone; onDataSyokuhinGunReposition sets them itself.
    if (!m->isNewRowLine(row)) {
        const QString k = m->text(row, ColKensyu).trimmed();
        // "1" ticks 表示する and "0" ticks 表示しない; any other text, such as empty, clears both.
        m_chkOn->setChecked(k == QLatin1String("1"));
        m_chkOff->setChecked(k == QLatin1String("0"));
    }
    m_syncing = false;
}

void FormSyokuhinGun::onDataSyokuhinGunReposition()
{
    const int row = m_grid->currentRow();
    MasterTableModel *m = model();
    showCardValues();
    // The row at the end is the new-row line: nothing is written into it.
    if (m->isNewRowLine(row)) {
        // The new-row line shows 表示しない under the guard, and nothing is written into it.
        m_syncing = true;
        m_chkOn->setChecked(false);
        m_chkOff->setChecked(true);
        m_syncing = false;
        return;
    }
    // The lists and the check box write what they show back into the row:
    // a class or shop found writes its number again; 検収 Null becomes 1,
    // a value other than 0 and 1 becomes 0.
    if (m_comboBunrui->currentIndex() >= 0)
        onComboBunruiClick();
    if (m_comboSyoten1->currentIndex() >= 0)
        onComboSyoten1Click();
    if (m_comboSyoten2->currentIndex() >= 0)
        onComboSyoten2Click();
    const QString text = m->text(row, ColKensyu).trimmed();
    // Empty becomes 1, and toInt gives 0 for text that is not a number: empty ticks 表示する and
    // writes "1"; "2" or "abc" tick 表示しない and write "0".
    const int k = text.isEmpty() ? 1 : text.toInt();
    m_syncing = true;
    m_chkOn->setChecked(k == 1);
    m_chkOff->setChecked(k != 1);
    m_syncing = false;
    // The handler finds its own box just ticked, so it passes its check and writes the cell.
    if (k == 1)
        onChkKensyuOnClick();
    else
        onChkKensyuOffClick();
}

void FormSyokuhinGun::onComboBunruiClick()
{
    if (m_comboBunrui->currentIndex() < 0)
        return;
    // A combo with no selection writes nothing, so the cell keeps its value.
    writeCell(ColBunrui, QString::number(m_comboBunrui->currentData().toInt()));
}

void FormSyokuhinGun::onComboSyoten1Click()
{
    if (m_comboSyoten1->currentIndex() < 0)
        return;
    writeCell(ColSyoten1, QString::number(m_comboSyoten1->currentData().toInt()));
}

void FormSyokuhinGun::onComboSyoten2Click()
{
    if (m_comboSyoten2->currentIndex() < 0)
        return;
    writeCell(ColSyoten2, QString::number(m_comboSyoten2->currentData().toInt()));
}

void FormSyokuhinGun::onChkKensyuOnClick()
{
    // The guard also keeps this handler from writing while the card is being filled.
    if (m_syncing || !m_chkOn->isChecked())
        return; // clearing a ticked box writes nothing
    m_syncing = true;
    // Unticking the other box under the guard keeps the pair exclusive without a second write.
    m_chkOff->setChecked(false);
    m_syncing = false;
    writeCell(ColKensyu, QStringLiteral("1"));
}

void FormSyokuhinGun::onChkKensyuOffClick()
{
    if (m_syncing || !m_chkOff->isChecked())
        return;
    m_syncing = true;
    m_chkOn->setChecked(false);
    m_syncing = false;
    writeCell(ColKensyu, QStringLiteral("0"));
}

void FormSyokuhinGun::onCommandSortClicked(int index)
{
    // The list is read again in the new order: the row in edit is written first.
    if (!m_grid->leaveCurrentRow())
        return;
    // Index 0 orders by group code and index 1 by print order; the button of the order now in use
    // is disabled.
    m_cmdSort[0]->setEnabled(index != 0);
    m_cmdSort[1]->setEnabled(index != 1);
    m_grid->reload(index == 1 ? orderByJun() : orderByGun());
}

void FormSyokuhinGun::onSSTab1Click(int tab)
{
    // The group label and list are hidden on every tab change and shown again only on the bulk
    // tab.
    m_labelSyokuhinGun->hide();
    m_comboSyokuhinGun->hide();
    if (tab != TabBulk)
        return;
    DbError err;
    const auto list = groups(&err);
    // A read error is shown but the tab still opens; a list read empty keeps the items the combo
    // already had.
    if (err.isError())
        showDbError(QStringLiteral("食品群の読み込み中にエラーが発生しました。"), err, kTitle);
    if (!list.isEmpty()) {
        m_comboSyokuhinGun->clear();
        for (const auto &[code, name] : list)
            m_comboSyokuhinGun->addItem(name, code);
    }
    m_labelSyokuhinGun->show();
    m_comboSyokuhinGun->show();
    m_comboSyokuhinGun->setFocus();
    // The first group is selected and its current shops are shown at once.
    if (m_comboSyokuhinGun->count() > 0) {
        m_comboSyokuhinGun->setCurrentIndex(0);
        onComboSyokuhinGunClick();
    }
}

void FormSyokuhinGun::onComboSyokuhinGunClick()
{
    if (m_comboSyokuhinGun->currentIndex() < 0)
        return;
    DbError err;
    // The item data is the group code the list was filled with.
    const CurrentShops shops = currentShops(m_comboSyokuhinGun->currentData().toInt(), &err);
    if (err.isError()) {
        showDbError(QStringLiteral("商店の読み込み中にエラーが発生しました。"), err, kTitle);
        return;
    }
    switch (shops.kind) {
    case CurrentShops::NoFoods:
        for (QLabel *l : m_labelSyoten)
            l->setText(QStringLiteral("商店は設定されていません．"));
        break;
    case CurrentShops::SeveralPairs:
        for (QLabel *l : m_labelSyoten)
            l->setText(QStringLiteral("食品群別で複数商店が登録されています．"));
        break;
    case CurrentShops::OnePair:
        // A pair that names no shop, or a shop no longer registered, shows empty.
        m_labelSyoten[0]->setText(shops.name1.toString());
        m_labelSyoten[1]->setText(shops.name2.toString());
        break;
    }
}

void FormSyokuhinGun::onCommandUpdateClicked()
{
    const int n1 = m_comboNSyoten1->currentIndex(), n2 = m_comboNSyoten2->currentIndex();
    // A choice left unmade is made where the focus then is, not with 商店変更 again.
    if (n1 < 0 && n2 < 0) {
        refuseEntry(m_comboNSyoten1, {QMessageBox::NoIcon, QStringLiteral("商店を選択してください。"), QString()});
        return;
    }
    if (m_comboSyokuhinGun->currentIndex() < 0) {
        refuseEntry(m_comboSyokuhinGun, {QMessageBox::NoIcon, QStringLiteral("食品群を選択してください。"), QString()});
        return;
    }
    // The question stands on a line of its own after the group's name.
    const QString prompt = m_comboSyokuhinGun->currentText() + QStringLiteral("の発注商店を置き換えます．")
        + QChar(10) + QChar(13) + QStringLiteral("よろしいですか？");
    if (MsgYesNo(prompt, QStringLiteral("登録の問い合わせ")) != vbYes)
        return;
    std::optional<int> shop1, shop2;
    if (n1 >= 0)
        shop1 = m_comboNSyoten1->currentData().toInt();
    if (n2 >= 0)
        shop2 = m_comboNSyoten2->currentData().toInt();
    int foods = 0;
    DbError err;
    // foods receives the number of foods changed; the completion box shows only when at least one
    // changed.
    if (!changeShops(m_comboSyokuhinGun->currentData().toInt(), shop1, shop2, &foods, &err))
        showDbError(QStringLiteral("発注商店の変更中にエラーが発生しました。商店は変更されていません。"), err, QStringLiteral("食品群別商店一括変更"));
    else if (foods > 0)
        MsgBox(QStringLiteral("食品群による商店の変更が完了しました。"), QMessageBox::NoIcon);
    // The old-shop labels are read again, after a failure as well as after a success, so they show
    // what is stored.
    onComboSyokuhinGunClick();
    m_comboSyokuhinGun->setFocus();
}

void FormSyokuhinGun::onCommandPrintClicked()
{
    // The list prints what is stored: the row in edit is written first.
    if (!m_grid->leaveCurrentRow())
        return;
    // A database error is shown by the report itself (message with the
    // error's number and description); nothing ends silently here.
    Rep_SyokuHinGun::MeShow(0);
}

void FormSyokuhinGun::onCmdKakusyuClicked()
{
    // When the row in edit cannot be left, the screen stays open; otherwise it is unloaded before
    // the sub-menu opens.
    if (!m_grid->leaveCurrentRow())
        return;
    unloadMasterScreen(this);
    openScreen(screens::FormKakusyu);
}

void FormSyokuhinGun::onCmdMenuClicked()
{
    // As with 各種の登録, a refused row keeps the screen open.
    if (!m_grid->leaveCurrentRow())
        return;
    unloadMasterScreen(this);
    openScreen(screens::FormMenu);
}

void FormSyokuhinGun::closeEvent(QCloseEvent *event)
{
    // leaveRowsOnClose gets the close event with the grid and decides whether the close goes on.
    leaveRowsOnClose(event, {m_grid});
}
