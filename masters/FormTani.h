#pragma once
// 単位の登録: the units, edited in place in one grid with the input method
// off in every column. A row is written when the user leaves it; a refused
// write keeps the row in edit with a message.
//
// Opened by the food detail editor only, modally:
//     FormTani::showModal(this);   // or openScreen("FormTani", {"FormSyokuhin"})
// The caller is disabled while the screen is open and enabled again when
// 閉 じ る is pressed, before the screen closes. The caller's unit lists are
// not refreshed here: it reads them again when it loads a food.

#include "ui/MasterGrid.h"
#include "ui/MasterTableModel.h"

#include <QPointer>

class MasterTableModel;

class FormTani : public MasterDialog {
    Q_OBJECT
public:
    // Shows the screen modally over caller (may be null) and returns when it
    // is closed.
    static void showModal(QWidget *caller);

    explicit FormTani(QWidget *caller = nullptr);

    MasterGrid *grid() const { return m_grid; }
    MasterTableModel *model() const;

    void onCmdMenuClicked();

protected:
    // 閉 じ る's steps before the screen goes: the edited row written, the
    // caller enabled again; false when the row was refused.
    bool prepareClose() override;

private:
    QPointer<QWidget> m_caller;
    MasterGrid *m_grid = nullptr;
};
