#pragma once
// The food list's tree of classes and groups: a tree widget whose user can be
// kept on the node that is current. The screen fills the hook:
//   nodeChangeRefused  a click on the tree, or a key that would move its
//                      current node, is about to act; return true to refuse
//                      it (the hook shows why), and the tree stays as it is
// A refused press takes its release, drag and double-click with it, so no
// node is clicked by their end. Nodes made current by the program are never
// asked about.

#include <QTreeWidget>

#include <functional>

class FoodTreeView : public QTreeWidget {
    Q_OBJECT
public:
    std::function<bool()> nodeChangeRefused;

    explicit FoodTreeView(QWidget *parent = nullptr);

    void keyboardSearch(const QString &search) override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool refused() const { return nodeChangeRefused && nodeChangeRefused(); }

    bool m_pressRefused = false;
};
