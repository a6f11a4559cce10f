#pragma once
// Keys typed faster than the program answers them land where they would
// have landed had the program answered each key at once.
//
// When the program comes back to its event loop, the window system hands
// over every key that has come meanwhile, one after the other: a fast
// typist on the number pad, or a moment the machine is busy, gives it "45",
// Enter, "33", Enter together. A grid answers some keys in a later pass of
// the event loop, though: Qt's item delegate stores and closes a cell
// editor after Enter through a queued call, and a grid may go on to another
// cell the same way (the ingredient lines go on to the next line once an
// entry is stored). The keys already waiting would reach the open editor or
// the old cell first: "4533" stored in one cell, or "33" in the cell just
// left.
//
//     keysinorder::follow(grid);   // celledit::setEditTriggers does it
//
// Once a key or a click has reached a followed grid (the grid or one of its
// cell editors had the focus), the next key or click the window system
// delivers first lets the program deliver what it has queued by then, and
// what that queues in turn; the key then goes to whatever has the focus, as
// it would have had it come a moment later. Keys typed at a user's pace
// never wait; keys sent straight to a widget (not through its window) are
// not held.

class QAbstractItemView;

namespace keysinorder {

void follow(QAbstractItemView *grid);

} // namespace keysinorder
