#pragma once
// Moved to the UI library as the shared grid: include "platform/MasterGrid.h".
#include "platform/MasterGrid.h"
