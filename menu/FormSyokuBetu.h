#pragma once
// 食別の登録: the meal names of the day (食事名) edited in place.

#include <QWidget>

class MasterGrid;
class MasterTableModel;

class FormSyokuBetu : public QWidget {
    Q_OBJECT
public:
    explicit FormSyokuBetu(QWidget *parent = nullptr);

    MasterGrid *grid() const { return m_grid; }
    MasterTableModel *model() const;

    void onCommandKakusyuClicked();
    void onCommandMainClicked();

protected:
    // The edited row is written before the screen closes, however it
    // closes; a refused row keeps it open.
    void closeEvent(QCloseEvent *event) override;

private:
    MasterGrid *m_grid = nullptr;
};
