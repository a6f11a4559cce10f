#pragma once
// The screens of masters/ in the registry of screens (ui/Screens.h),
// registered here and nowhere else in this folder. Names and argument lists
// are in ui/ScreenNames.h. The program calls registerMastersScreens();
// tests may register one group.
//
// - FormSyoten: {1} (or {"FormKakusyu"}) from the registration sub-menu:
//   modeless, 閉 じ る goes back to "FormKakusyu". From the food detail
//   editor: {"FormSyokuhin"} (the shown screen of that class name is the
//   caller), or {0, QVariant::fromValue<QWidget *>(caller)}: modal over the
//   caller, which is disabled until 閉 じ る; openScreen returns then.
//   Without arguments: modal, with no opener.
// - FormTani: {"FormSyokuhin"} or {QVariant::fromValue<QWidget *>(caller)}:
//   modal over the caller, likewise.
// - FormSyokuhinList11: shows the list (loading it once); an optional first
//   argument names the screen it goes back to (FormSyokuhinList11::caller).
// - FormSyokuhin, FormSyokuhinListMove: modal; callers inside masters/ may
//   call their static SetParameter entries directly.

void registerMastersScreens();

void registerDepartmentScreens();  // FormBumon, FormSyokusyu
void registerMastersFoodList();    // FormSyokuhinList11
void registerSmallMasterScreens(); // FormSyokuhinBunrui, FormSyokuhinGun, FormSyoten, FormTani
void registerFoodScreens();        // FormSyokuhin, FormSyokuhinListMove, Rep_Syokuhin, Rep_Syokuhin2
