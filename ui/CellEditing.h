#pragma once
// How a grid's cells open their editor, for every grid edited in place:
//
//     celledit::setEditTriggers(grid, QAbstractItemView::DoubleClicked
//                                         | QAbstractItemView::SelectedClicked
//                                         | QAbstractItemView::AnyKeyPressed);
//
// in place of QAbstractItemView::setEditTriggers. A click on the current cell
// (SelectedClicked) opens its editor once the double-click time has passed,
// as Qt does, but a key typed before then opens the editor at once with that
// key, replacing the cell's text as typing over a cell does. Qt holds every
// edit back until the time has passed and takes such a key for a search of
// the rows, so the key is lost without a word. The other triggers are Qt's.

#include <QAbstractItemView>

namespace celledit {

void setEditTriggers(QAbstractItemView *view, QAbstractItemView::EditTriggers triggers);

} // namespace celledit
