#pragma once
// 献立リスト: the dishes of the meal the menu editor shows, by 順番, with
// their names, servings and order edited in place through the menu store,
// which tells the editor. The editor is disabled while the list is open;
// 献立変更 (or a double-click) moves the editor to the chosen dish; as the
// list closes, the editor's control that opened it has the focus again.

#include <QDialog>
#include <QList>
#include <QPointer>

class KondateEditorLink;
class QLabel;
class QTableWidget;

class FormKondateList : public QDialog {
    Q_OBJECT
public:
    explicit FormKondateList(KondateEditorLink *editor);
    ~FormKondateList() override;

    // Opens the list over the loaded editor (nothing without one).
    static void Show();

    // The grid row of the dish last chosen with 献立変更; kept for the next opening.
    static int &LastRow();

    QTableWidget *grid() const { return m_grid; }
    void reload();
    // The end of a cell edit in the grid; false when the entry was refused.
    bool cellEdited(int row, int column, const QString &text);
    void onCommandHenkoClick();
    void onCommandEndClick();
    void onGridColumn(int column);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool storeCell(int row, int column, const QString &text);

    // The editor's window (null once it closed) and its link, used only
    // while the window is there.
    QPointer<QWidget> m_editor;
    KondateEditorLink *m_link = nullptr;
    QTableWidget *m_grid = nullptr;
    bool m_closing = false;
    bool m_activated = false; // the Activate has run (at the first showing)
    bool m_filling = false;
    // 献立ID of the listed dishes, row by row, and their meal's 給食.ID.
    QList<int> m_ids;
    int m_mealId = 0;
};
