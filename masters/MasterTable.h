#pragma once
// Moved to the UI library as the shared grid: include "platform/MasterTable.h".
#include "platform/MasterTable.h"
