#pragma once
// Registers the menu editor's date index ("FormMokujiItiran"), the food list
// by page ("FormSyokuhinList") and the calendar of fixed days
// ("FormKondateCalender").
void registerMenuIndexScreens();
