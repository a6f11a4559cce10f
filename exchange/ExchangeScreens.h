#pragma once
// Registers the file exchange screens by name: "FormKondateOut".
void registerExchangeScreens();
