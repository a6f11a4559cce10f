#pragma once
// What the menu editor's dish and meal commands do: 献立削除, 総数変更, 食別削除,
// 栄養計算, カード登録 and the buttons that open the editor's other screens.
// The commands read the shown slot and dish from the editor's panels and
// call back into the editor to save, load, clear and re-read the meal.

class DishCommandBar;
class DishFields;
class FormKondate;
class IngredientGrid;
class MealSlotBar;
class QLabel;

class KondateCommands {
public:
    // The editor's panels the commands read and mark.
    struct Panels {
        MealSlotBar *slotBar = nullptr;
        DishFields *dish = nullptr;
        DishCommandBar *commands = nullptr;
        IngredientGrid *lines = nullptr;
        // The shown dish's 献立ID as the editor shows it (empty when none).
        QLabel *kondateId = nullptr;
    };
    KondateCommands(FormKondate *editor, const Panels &panels);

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
    // Rebuilds 栄養計算 from the lines on screen; true when a line with a
    // food was written.
    bool MakeEiyoKeisan();
    void onCommandEiyoKeisanClick();
    // カード登録: opens the dialog that registers the shown dish as a card.
    void onCommandCardCopyClick();

private:
    FormKondate *m_editor;
    Panels m_p;
};
