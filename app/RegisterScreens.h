#pragma once
// Fills the registry of screens (ui/Screens.h) at start.
void RegisterScreens();
