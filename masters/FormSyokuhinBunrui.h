#pragma once
// 食品分類の登録: the food classes, edited in place in one grid. A row is
// written when the user leaves it; a refused write keeps the row in edit with
// a message; a row deleted through its record selector goes at once.
// Left through its two buttons, back to the registration sub-menu or the
// main menu.

#include <QWidget>

class MasterGrid;
class MasterTableModel;

class FormSyokuhinBunrui : public QWidget {
    Q_OBJECT
public:
    explicit FormSyokuhinBunrui(QWidget *parent = nullptr);

    MasterGrid *grid() const { return m_grid; }
    MasterTableModel *model() const;

    void onCmdKakusyuClicked();
    void onCmdMenuClicked();

protected:
    // The edited row is written before the screen closes, however it
    // closes; a refused row keeps it open.
    void closeEvent(QCloseEvent *event) override;

private:
    MasterGrid *m_grid = nullptr;
};
