#pragma once
// The program's own pictures, drawn at run time: the window icon, the main
// menu's title picture (480 x 100) and the status strip's background.

#include <QIcon>
#include <QPixmap>

QIcon programIcon();
QPixmap menuTitlePicture();
// colorFromBgr is in ui/WinLib.h.
#include "ui/WinLib.h"
