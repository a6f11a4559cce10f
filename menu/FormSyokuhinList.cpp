/*
 * Lists the foods of a chosen food page and collects the clicked foods into a selection list with
 * a count. Changing the page refills the food list in the chosen order, and foods already in the
 * selection list come back marked. Selection changes add or remove selection-list entries, except
 * while a refill is under way (m_refilling). A double-click opens the detail screen for an
 * existing food. The two order buttons show which order is in use by disabling and colouring the
 * chosen one.
 */
#include "menu/FormSyokuhinList.h"

#include "menu/SyokuhinPages.h"
#include "ui/FormBuilder.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>

// Always the last food-list line. It carries id 0 and no item flags.
QString FormSyokuhinList::newEntryText()
{
    return QStringLiteral("［　　　　　　　新規作成　　　　　　　］");
}

FormSyokuhinList::FormSyokuhinList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormSyokuhinList"));
    // The widget deletes itself when closed, including through the close button's unloadScreen.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("食品一覧表示"));
    setFixedSize(form::size(10320, 7560));

    FormBuilder f(this);
    f.label(QStringLiteral("食品ページ"), {120, 120, 2400, 300});
    m_listPage = new QListWidget(this);
    m_listPage->setObjectName(QStringLiteral("ListSyokuhinPage"));
    m_listPage->setGeometry(form::rect({120, 420, 2400, 5880}));
    m_listPage->setToolTip(QStringLiteral("食品ページを指定して下さい"));

    f.label(QStringLiteral("食　　　　品　　　　名"), {2640, 120, 4320, 300}, Qt::AlignCenter);
    m_listSyokuhin = new QListWidget(this);
    m_listSyokuhin->setObjectName(QStringLiteral("ListSyokuhin"));
    m_listSyokuhin->setGeometry(form::rect({2640, 420, 4320, 5880}));
    m_listSyokuhin->setToolTip(QStringLiteral("クリックで登録、ダブルクリックで修正します"));
    // Each click marks or unmarks the clicked food.
    m_listSyokuhin->setSelectionMode(QAbstractItemView::MultiSelection);

    auto *selFrame = new QGroupBox(QStringLiteral("選択項目リスト"), this);
    selFrame->setGeometry(form::rect({7080, 60, 3120, 4920}));
    m_listSel = new QListWidget(selFrame);
    m_listSel->setObjectName(QStringLiteral("ListSelSyokuhin"));
    m_listSel->setGeometry(form::rect({120, 360, 2880, 3960}));
    m_listSel->setSelectionMode(QAbstractItemView::NoSelection);
    FormBuilder inFrame(selFrame, this);
    inFrame.label(QStringLiteral("選択数"), {120, 4440, 1080, 300});
    m_labelCount = inFrame.label(QStringLiteral("0"), {1200, 4410, 900, 330}, Qt::AlignRight | Qt::AlignVCenter,
                                 QStringLiteral("LabelCount"));
    m_labelCount->setFrameShape(QFrame::Panel);
    m_labelCount->setFrameShadow(QFrame::Sunken);

    auto *sortFrame = new QGroupBox(QStringLiteral("並び替え条件"), this);
    sortFrame->setGeometry(form::rect({7080, 5100, 3120, 1200}));
    FormBuilder inSort(sortFrame, this);
    m_commandKana = inSort.button(QStringLiteral("食品かな"), {120, 420, 1380, 540}, QStringLiteral("CommandKana"));
    m_commandID = inSort.button(QStringLiteral("食品ID"), {1620, 420, 1380, 540}, QStringLiteral("CommandID"));

    f.label(QStringLiteral("食品群"), {120, 6480, 720, 300});
    m_comboGun = f.combo({840, 6450, 2640, 360}, QStringLiteral("ComboSyokuhinGun"));
    m_comboGun->setToolTip(QStringLiteral("食品ページ内の指定した食品群を表示します"));
    m_textGunId = f.box({3540, 6450, 720, 360}, 0, InputMode::Number, form::FocusColours::None,
                        QStringLiteral("TextSyokuhinGunID"));
    m_textGunId->setToolTip(QStringLiteral("食品ページ内の指定した食品群を表示します"));
    f.label(QStringLiteral("食品かな"), {4440, 6480, 960, 300});
    m_textKana = f.box({5400, 6450, 1560, 360}, 0, InputMode::HalfKatakana, form::FocusColours::None,
                       QStringLiteral("TextKana"));
    m_textKana->setToolTip(QStringLiteral("食品かなで検索し食品ページにマークします"));
    QPushButton *end = f.button(QStringLiteral("閉 じ る"), {8400, 6900, 1800, 480}, QStringLiteral("CommandEnd"));

    for (QPushButton *b : {m_commandKana, m_commandID, end})
        b->setAutoDefault(false);
    for (QWidget *list : {m_listPage, m_listSyokuhin})
        form::setFocusColours(list, form::FocusColours::Field);

    // A negative row, which comes from a cleared list, does not trigger a refill.
    connect(m_listPage, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            onListSyokuhinPageClick();
    });
    // The handler watches the selection model, so both marking and unmarking reach it.
    connect(m_listSyokuhin->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FormSyokuhinList::onFoodSelectionChanged);
    connect(m_listSyokuhin, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { onListSyokuhinDblClick(m_listSyokuhin->row(item)); });
    connect(m_commandKana, &QPushButton::clicked, this, &FormSyokuhinList::onCommandKanaClick);
    connect(m_commandID, &QPushButton::clicked, this, &FormSyokuhinList::onCommandIDClick);
    connect(end, &QPushButton::clicked, this, [this] { unloadScreen(this); });

    // Load: 食品かな chosen, the pages with the first one shown, the groups.
    chooseOrder(true);
    LoadSyokuhinPage();
    LoadGunCombo();
    CenterForm(this);
}

void FormSyokuhinList::LoadSyokuhinPage()
{
    QList<kondate::ListEntry> pages;
    DbError err;
    // After a failed read the message is shown and the page list is filled from whatever pages
    // holds.
    if (!syokuhinpage::readPages(&pages, &err))
        ::showDbError(QStringLiteral("食品ページを読めませんでした。"), err);
    {
        // The clear resets the current row without a signal. setCurrentRow(0) then changes the row
        // from -1 to 0 and emits a single refill.
        const QSignalBlocker block(m_listPage);
        m_listPage->clear();
        for (const auto &p : pages) {
            auto *item = new QListWidgetItem(p.text, m_listPage);
            item->setData(Qt::UserRole, p.id);
        }
    }
    if (m_listPage->count() > 0)
        m_listPage->setCurrentRow(0);
    else
        onListSyokuhinPageClick(); // no page: the list holds the new-food entry alone
}

void FormSyokuhinList::LoadGunCombo()
{
    QList<kondate::ListEntry> groups;
    DbError err;
    if (!syokuhinpage::readGroups(&groups, &err)) {
        ::showDbError(QStringLiteral("食品群を読めませんでした。"), err);
        return;
    }
    m_comboGun->clear();
    for (const auto &g : groups)
        m_comboGun->addItem(g.text, g.id);
}

void FormSyokuhinList::onListSyokuhinPageClick()
{
    // Set before the clear and before the items are re-marked, so neither of those selection
    // changes alters the selection list. The count label is still refreshed.
    m_refilling = true;
    m_listSyokuhin->clear();
    QList<kondate::ListEntry> foods;
    const QListWidgetItem *page = m_listPage->currentItem();
    DbError err;
    // With no current page, foods stays empty and only the new-food line is shown.
    if (page
        && !syokuhinpage::readFoods(page->data(Qt::UserRole).toInt(),
                                    m_byKana ? syokuhinpage::Order::Yomi : syokuhinpage::Order::Id, &foods, &err))
        ::showDbError(QStringLiteral("食品を読めませんでした。"), err);
    // Marks are keyed by food id, so a food chosen on another page is shown marked here too.
    QSet<int> marked;
    for (int i = 0; i < m_listSel->count(); ++i)
        marked.insert(m_listSel->item(i)->data(Qt::UserRole).toInt());
    for (const auto &food : foods) {
        auto *item = new QListWidgetItem(food.text, m_listSyokuhin);
        item->setData(Qt::UserRole, food.id);
        if (marked.contains(food.id))
            item->setSelected(true);
    }
    // Shown, never chosen: the detail editor edits existing foods only.
    auto *newEntry = new QListWidgetItem(newEntryText(), m_listSyokuhin);
    newEntry->setData(Qt::UserRole, 0);
    // The line cannot be selected. Its id of 0 is also skipped at 960 and refused at 980.
    newEntry->setFlags(Qt::NoItemFlags);
    m_refilling = false;
}

void FormSyokuhinList::onFoodSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (!m_refilling) {
        // Each newly marked food is appended to the selection list, in the order the foods were
        // marked.
        for (const QModelIndex &index : selected.indexes()) {
            const QListWidgetItem *food = m_listSyokuhin->item(index.row());
            const int id = food->data(Qt::UserRole).toInt();
            if (id == 0)
                continue;
            auto *item = new QListWidgetItem(food->text(), m_listSel);
            item->setData(Qt::UserRole, id);
        }
        for (const QModelIndex &index : deselected.indexes()) {
            // The loop runs backwards so that takeItem does not shift entries not yet checked.
            // Every entry with this id is removed.
            const int id = index.data(Qt::UserRole).toInt();
            for (int i = m_listSel->count() - 1; i >= 0; --i) {
                if (m_listSel->item(i)->data(Qt::UserRole).toInt() == id)
                    delete m_listSel->takeItem(i);
            }
        }
    }
    m_labelCount->setText(QString::number(m_listSel->count()));
}

void FormSyokuhinList::onListSyokuhinDblClick(int row)
{
    const QListWidgetItem *food = m_listSyokuhin->item(row);
    // An out-of-range row gives a null item, and so id 0.
    const int id = food ? food->data(Qt::UserRole).toInt() : 0;
    if (id == 0)
        return;
    // The food id is passed as a 32-bit argument to the detail screen.
    openScreenOrPlaceholder(screens::FormSyokuhin, {qint32(id)});
}

void FormSyokuhinList::chooseOrder(bool byKana)
{
    m_byKana = byKana;
    QPushButton *chosen = byKana ? m_commandKana : m_commandID;
    QPushButton *other = byKana ? m_commandID : m_commandKana;
    // Disabling the chosen button prevents choosing the order already in use. The other button is
    // re-enabled and given the palette's button colour.
    chosen->setEnabled(false);
    SetBackColor(chosen, colorFromBgr(0xFFFFC0));
    other->setEnabled(true);
    SetBackColor(other, palette().color(QPalette::Button));
}

void FormSyokuhinList::onCommandKanaClick()
{
    chooseOrder(true);
    // The refill uses the new order and keeps the marks, because they are read back from the
    // selection list.
    onListSyokuhinPageClick();
}

void FormSyokuhinList::onCommandIDClick()
{
    chooseOrder(false);
    onListSyokuhinPageClick();
}
