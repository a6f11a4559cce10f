#pragma once
// 他群へ移動: the modal dialog that moves the foods chosen in the food list to
// another food group, picked in an outline of classes and groups.
//
// The food list calls FormSyokuhinListMove::SetParameter(codes, key) directly
// (or openScreen("FormSyokuhinListMove", {QList<qint32> codes, key})): codes
// are the 食品ID of the chosen rows (0 for a row without a code), key is the
// node key of the group the list shows ("G" + 群コード). It returns 1 after a
// completed move and 0 otherwise (キャンセル, the close box, nothing moved).

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class FormSyokuhinListMove : public QDialog {
    Q_OBJECT
public:
    static qint16 SetParameter(const QList<qint32> &codes, const QString &key, QWidget *parent = nullptr);

    FormSyokuhinListMove(const QList<qint32> &codes, const QString &key, QWidget *parent = nullptr);

    // Form_Load builds the outline; Form_Activate selects the shown group.
    // SetParameter runs both; tests call them themselves.
    void Form_Load();
    void Form_Activate();

    void onTreeNodeClick(QTreeWidgetItem *node);
    void onCmdOkClicked();
    void onCmdCancelClicked();

    qint16 result16() const { return m_result.toShort(); }
    QTreeWidget *treeView1() const { return m_tree; }
    QLabel *lblName() const { return m_lblName; }
    // The node with the key, or null.
    QTreeWidgetItem *node(const QString &key) const;
    QString selectedKey() const;

private:
    QList<qint32> m_codes;
    QString m_key;
    QString m_result;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_lblName = nullptr;
    QPushButton *m_cmdOk = nullptr;
    QPushButton *m_cmdCancel = nullptr;
};
