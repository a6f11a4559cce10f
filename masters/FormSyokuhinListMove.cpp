/*
 * Runs the modal dialog that moves foods to another group. SetParameter builds it on the stack and
 * runs Form_Load, which fills the tree from loadOutline, then Form_Activate, which selects the
 * node for the key passed in, then exec. A click on a node with children passes the choice to its
 * first child, and the label under the tree echoes the chosen leaf's text. OK asks checkTarget to
 * approve the selection, then moveFoods moves the codes; m_result, read back through result16,
 * becomes SetParameter's return value.
 */
#include "masters/FormSyokuhinListMove.h"

#include "masters/FoodClassIcons.h"
#include "masters/FoodMove.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

using namespace foodmove;

namespace {
// The item data role that holds each node's key; node() and selectedKey() read it back.
constexpr int kKeyRole = Qt::UserRole;

void warn(const QString &text)
{
    MsgBox(text, QMessageBox::Warning, kCaption);
}
} // namespace

// With no parent given, the active window becomes the parent. Form_Load must run before
// Form_Activate, because node() searches the tree that Form_Load builds.
qint16 FormSyokuhinListMove::SetParameter(const QList<qint32> &codes, const QString &key, QWidget *parent)
{
    if (!parent)
        parent = QApplication::activeWindow();
    FormSyokuhinListMove form(codes, key, parent);
    form.Form_Load();
    form.Form_Activate();
    form.exec();
    return form.result16();
}

FormSyokuhinListMove::FormSyokuhinListMove(const QList<qint32> &codes, const QString &key, QWidget *parent)
    : QDialog(parent), m_codes(codes), m_key(key), m_result(key)
{
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                   | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(420, 470);

    auto *label1 = new QLabel(QStringLiteral("※移動先の食品群を選択してOKボタンを押してください。"), this);
    label1->setGeometry(12, 10, 396, 22);
    m_tree = new QTreeWidget(this);
    m_tree->setGeometry(12, 36, 396, 336);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setIndentation(kFoodOutlineIndent);
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lblName = new QLabel(this);
    m_lblName->setGeometry(12, 380, 396, 24);
    m_lblName->setFrameShape(QFrame::Panel);
    m_lblName->setFrameShadow(QFrame::Sunken);
    m_cmdOk = new QPushButton(QStringLiteral("OK"), this);
    m_cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cmdOk->setGeometry(196, 420, 100, 32);
    m_cmdCancel->setGeometry(308, 420, 100, 32);
    m_cmdOk->setAutoDefault(false);
    m_cmdCancel->setAutoDefault(false);

    // Centres the fixed 420×470 dialog in the primary screen's available area: for 1920×1040 at
    // the origin it lands at (750, 285).
    if (QScreen *s = QApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }

    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { onTreeNodeClick(item); });
    // Only leaf nodes (groups) update the label, so moving onto a class node leaves the last
    // group's name showing.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item && item->childCount() == 0)
            m_lblName->setText(item->text(0) + QLatin1Char(' '));
    });
    connect(m_cmdOk, &QPushButton::clicked, this, &FormSyokuhinListMove::onCmdOkClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &FormSyokuhinListMove::onCmdCancelClicked);
}

void FormSyokuhinListMove::Form_Load()
{
    m_lblName->clear();
    const Outline outline = loadOutline();
    m_tree->clear();
    QHash<QString, QTreeWidgetItem *> byKey;
    // Nodes are added in outline order, and byKey maps each key to its item. A node whose parent
    // key has not appeared yet, or never appears, is skipped, so parents must come before their
    // children.
    for (const Node &n : outline.nodes) {
        QTreeWidgetItem *item = nullptr;
        if (n.parentKey.isEmpty())
            item = new QTreeWidgetItem(m_tree, QStringList{n.text});
        else if (QTreeWidgetItem *parent = byKey.value(n.parentKey))
            item = new QTreeWidgetItem(parent, QStringList{n.text});
        if (!item)
            continue;
        item->setData(0, kKeyRole, n.key);
        // An imageNo of 0 or less leaves the node without an icon.
        if (n.imageNo > 0)
            item->setIcon(0, foodClassIcon(n.imageNo));
        byKey.insert(n.key, item);
    }
    m_tree->expandAll();
    // Each message from the outline load gets its own warning, shown only after the tree is built.
    for (const QString &m : outline.messages)
        warn(m);
}

void FormSyokuhinListMove::Form_Activate()
{
    // When the key is not in the tree, nothing is selected and the label stays empty.
    if (QTreeWidgetItem *item = node(m_key)) {
        m_tree->setCurrentItem(item);
        item->setSelected(true);
        m_tree->scrollToItem(item);
        m_lblName->setText(item->text(0) + QLatin1Char(' '));
    }
    m_tree->setFocus();
}

QTreeWidgetItem *FormSyokuhinListMove::node(const QString &key) const
{
    // Walks the whole tree depth-first and returns the first match, so a duplicated key resolves
    // to the earlier node.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, kKeyRole).toString() == key)
            return *it;
    }
    return nullptr;
}

QString FormSyokuhinListMove::selectedKey() const
{
    const QList<QTreeWidgetItem *> sel = m_tree->selectedItems();
    // Selection is single, so the first selected item is the choice; with none, checkTarget
    // receives an empty key.
    return sel.isEmpty() ? QString() : sel.first()->data(0, kKeyRole).toString();
}

void FormSyokuhinListMove::onTreeNodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    if (node->childCount() == 0) {
        m_lblName->setText(node->text(0) + QLatin1Char(' '));
        return;
    }
    // A class (or the root) chooses its first child.
    node->setSelected(false);
    // childCount is above 0 here, so child(0) exists; the choice moves down one level only.
    QTreeWidgetItem *first = node->child(0);
    m_tree->setCurrentItem(first);
    first->setSelected(true);
    m_lblName->setText(first->text(0) + QLatin1Char(' '));
    m_tree->setFocus();
}

void FormSyokuhinListMove::onCmdOkClicked()
{
    int group = 0;
    // A non-empty refusal keeps the dialog open; only on success does group hold the target group.
    const QString refusal = checkTarget(selectedKey(), m_key, &group);
    if (!refusal.isEmpty()) {
        warn(refusal);
        return;
    }
    const MoveResult r = moveFoods(m_codes, group);
    // An empty table closes the dialog with 0 after the warning.
    if (r.emptyTable) {
        warn(QStringLiteral("予期せぬエラーが発生しました。移動する食品がみつかりませんでした。"));
        m_result = QStringLiteral("0");
        accept();
        return;
    }
    if (!r.ok) {
        // Nothing was moved; the dialog stays open for another try.
        warn(QStringLiteral("食品の移動中にエラーが発生しました。\r") + r.error.text());
        return;
    }
    // Codes that were not found each get a warning, yet the move still counts as completed and
    // returns 1.
    for (qint32 code : r.notFound)
        warn(notFoundMessage(code));
    m_result = QStringLiteral("1");
    accept();
}

void FormSyokuhinListMove::onCmdCancelClicked()
{
    // Cancel closes with 0.
    m_result = QStringLiteral("0");
    reject();
}
