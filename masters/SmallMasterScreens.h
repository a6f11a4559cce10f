#pragma once
// Registers the food-class, food-group, shop and unit screens
// ("FormSyokuhinBunrui", "FormSyokuhinGun", "FormSyoten", "FormTani").
//
// Arguments:
// - "FormSyoten": {1} (or {"FormKakusyu"}) from the registration sub-menu:
//   modeless, 閉 じ る goes back to "FormKakusyu". From the food detail
//   editor: {"FormSyokuhin"} (the shown screen of that class name is the
//   caller), or {0, QVariant::fromValue<QWidget *>(caller)}: modal over the
//   caller, which is disabled until 閉 じ る; openScreen returns then.
//   Without arguments, g_SyotenCaller decides (1 sub-menu, else editor).
// - "FormTani": {"FormSyokuhin"} or {QVariant::fromValue<QWidget *>(caller)}:
//   modal over the caller, likewise.
void registerSmallMasterScreens();
