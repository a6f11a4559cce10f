#pragma once
// 献立ページの登録: the recipe-card pages (献立ｾﾚｸﾀ) and the food pages
// (ｾﾚｸﾀ品), each edited in place in a grid of its own.

#include <QWidget>

class MasterGrid;

class FormPage : public QWidget {
    Q_OBJECT
public:
    explicit FormPage(QWidget *parent = nullptr);

    MasterGrid *gridKondatePage() const { return m_gridKondatePage; }
    MasterGrid *gridSyokuhinPage() const { return m_gridSyokuhinPage; }

    void onCmdKakusyuClicked();
    void onCmdMenuClicked();

protected:
    // The edited rows are written before the screen closes, however it
    // closes; a refused row keeps it open.
    void closeEvent(QCloseEvent *event) override;

private:
    bool leaveGrids();

    MasterGrid *m_gridKondatePage = nullptr;
    MasterGrid *m_gridSyokuhinPage = nullptr;
};
