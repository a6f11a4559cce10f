#pragma once
// The screen side of the menu editor's dish and meal commands: 献立削除,
// 総数変更, 食別削除, 栄養計算, カード登録 and the buttons that open the
// editor's other screens. Each asks what the user must answer, calls the
// editing session and shows what it hands back; the screens it opens get
// the editor's mode.

#include "menu/DishCommandBar.h"

class FormKondate;
class KondateSession;
class MealSlotBar;
class PickerPanel;

class KondateCommands {
public:
    KondateCommands(FormKondate *editor, KondateSession *session, DishCommandBar *bar, MealSlotBar *slotBar,
                    PickerPanel *pickers);

    // Runs the command of the bar when it is one of these; false when it is
    // the editor's own (the steps, 献立追加, カード表示).
    bool run(DishCommandBar::Command command);

    // 献立削除: deletes the shown dish after asking.
    void onCommandKondateDelClick();
    // 献立リスト: saves the meal when it has dishes and opens the dish list.
    void onCommandKondateListClick();
    // 総数変更: gives every dish of the slot the head count typed.
    void onCommandSosuHenkoClick();
    // 食別削除: deletes the slot's meals after asking.
    void onCommandSyokubetuDelClick();
    void onCommandMokujiClick();
    void onCmdSyokubetuClick();
    void onCommandSyokubetuCopyClick();
    void onCmdSousuClick();
    void onCmdInputClick();
    void onCmdOutPutClick();
    void onCommandEiyoKeisanClick();
    // カード登録: opens the dialog that registers the shown dish as a card.
    void onCommandCardCopyClick();

private:
    FormKondate *m_editor;
    KondateSession *m_session;
    DishCommandBar *m_bar;
    MealSlotBar *m_slotBar;
    PickerPanel *m_pickers;
};
