#pragma once
// Fills the registry of screens (platform/Screens.h) at start.
void RegisterScreens();
