#pragma once
// Shows the notices of a widget-free task as message boxes (through the one
// message hook of ui/WinLib.h, so tests script them).

#include "base/Notice.h"

// One OK box with the notice's icon, text and title.
void showNotice(const Notice &notice);
// Each notice in turn.
void showNotices(const Notices &notices);
