#pragma once
// Registers the screens of the nutrition standards and the layouts of their
// report files.
void registerStandardsScreens();
