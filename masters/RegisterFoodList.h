#pragma once
// Registers the food list "FormSyokuhinList11" in the registry of screens.
// openScreen("FormSyokuhinList11") shows the list (loading it once); an
// optional first argument sets g_SyokuhinCaller (0 main menu, 1 menu editor,
// 2 recipe-card editor), otherwise the flag stays as the opener set it.
void registerMastersFoodList();
