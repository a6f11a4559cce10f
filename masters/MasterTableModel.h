#pragma once
// Moved to the UI library as the shared grid: include "platform/MasterTableModel.h".
#include "platform/MasterTableModel.h"
