#pragma once
// 商店の登録: the shops, as a list edited in place (tab "商店一覧") and as a
// card of the current shop (tab "商店ｶｰﾄﾞ"), both on the same rows; the data
// control moves through them. A row is written when the user leaves it; a
// refused write keeps the row in edit with a message. "印　　刷" previews the
// list of shops.
//
// Two screens open it, and it returns to the one that opened it this time,
// which it takes as its argument:
// - the registration sub-menu: openScreen("FormSyoten", {1});
//   the screen is a modeless top-level window and 閉 じ る shows "FormKakusyu";
// - the food detail editor, modally:
//     FormSyoten::showModal(this);
//   (or openScreen("FormSyoten", {"FormSyokuhin"}), see masters/RegisterScreens.h).
//   The editor is disabled while the screen is open, enabled again by
//   閉 じ る, and showModal returns then. The editor's shop lists are not
//   refreshed here: it reads them again when it loads a food.
// The screen keeps its opener itself; no flag left behind by an earlier
// opening decides where a later one returns.

#include "ui/MasterGrid.h"
#include "ui/MasterTableModel.h"

#include <QPointer>

class QComboBox;
class QLineEdit;
class QTabWidget;

class FormSyoten : public MasterDialog {
    Q_OBJECT
public:
    // caller: 1 = the registration sub-menu, 0 = the food detail editor.
    static void showModal(QWidget *callerForm);
    static FormSyoten *showFromKakusyu();

    FormSyoten(int caller, QWidget *callerForm);

    int caller() const { return m_caller; }
    QTabWidget *tabs() const { return m_tabs; }
    MasterGrid *grid() const { return m_grid; }
    MasterTableModel *model() const;
    // The card's text boxes in card order (商店ID ... 振込名義, 口座種別 is
    // the combo box).
    QLineEdit *cardBox(int column) const;
    QComboBox *comboKozaSyubetu() const { return m_comboKoza; }
    DataControlBar *dataControl() const { return m_data; }

    void onCmdPrintClicked();
    void onCmdEndClicked();

protected:
    // 閉 じ る's steps before the screen goes: the edited row written, the
    // food detail editor enabled again; false when the row was refused.
    bool prepareClose() override;

private:
    void syncCard(int row);
    void onCardEdited(int column, const QString &text);

    int m_caller = 0;
    QPointer<QWidget> m_callerForm;
    QTabWidget *m_tabs = nullptr;
    MasterGrid *m_grid = nullptr;
    DataControlBar *m_data = nullptr;
    QList<QLineEdit *> m_boxes; // by column; null for 口座種別
    QComboBox *m_comboKoza = nullptr;
    bool m_syncing = false;
};
