#pragma once
// Registers the file exchange screens by name: "FormKondateOut", "FormSyokuhinWrite",
// "FormSyokuhinRead".
void registerExchangeScreens();
