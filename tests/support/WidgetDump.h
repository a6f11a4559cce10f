#pragma once
// A text picture of a screen, for checking that a rework of a screen's code
// leaves what the user sees alone: one line per control (class, object name,
// geometry in the screen's own coordinates, text, tool tip, enabled, visible,
// font), sorted, then the tab order. Two dumps compare with diff.
//
// Plain containers (class QWidget exactly, or one of `transparent`) are left
// out, so a control moved into a panel of the same place dumps the same.
// The inner parts of combo boxes, lists, grids and tab bars are left out too:
// they follow from the control itself.

#include <QStringList>

class QWidget;

QStringList dumpWidgets(const QWidget *screen, const QStringList &transparent = {});
