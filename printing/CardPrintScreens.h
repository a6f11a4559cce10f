#pragma once
// Registers the recipe-card prints under their screen names:
// "FormSyokuhinPrint" (no arguments) and "Rep_Recipe" (the card's 献立ID).

void registerCardPrintScreens();
