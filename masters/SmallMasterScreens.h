#pragma once
// Registers the food-class, food-group, shop and unit screens
// ("FormSyokuhinBunrui", "FormSyokuhinGun", "FormSyoten", "FormTani").
//
// Arguments:
// - "FormSyoten": {1} from the registration sub-menu (modeless; 閉 じ る goes
//   back to "FormKakusyu"); {0, QVariant::fromValue<QWidget *>(caller)} from the
//   food detail editor (modal over caller; returns when closed). Without
//   arguments, g_SyotenCaller decides as above.
// - "FormTani": {QVariant::fromValue<QWidget *>(caller)}, modal over caller.
void registerSmallMasterScreens();
