#pragma once
// How long the program's handling of typed input waits at most, for each
// thing it waits on: one table for the input gate (ui/gate), the input
// method's order (ime/ImePace) and the window system. Every wait ends by
// going on without what it waited for: the order of the inputs can be lost
// then, never an input.

namespace inputlimits {

// A window of the program the keys typed belong to (one that opens, or the
// one a closing window stood over) takes the focus within this, or the
// keys kept for it go on: to it (the gate), to the window with the focus
// (the input method's order). A window manager that never gives it.
inline constexpr int kFocusMs = 3000;
// One step of the input method's answer to a key or click (its answer,
// the program's handling, the switch asked for meanwhile): an input method
// that hangs, a switch that cannot be confirmed.
inline constexpr int kAnswerMs = 1500;
// A key or click the program sends again through the X server comes back
// within this (the server sends it at once), or its window went: the gate
// gives up the ones out once none has come back for this long, kAnswerMs
// more where the input method's order holds each behind the one before it.
inline constexpr int kSentAgainBackMs = 1000;
// The window system tells a window's showing within this, or never will:
// the window is taken as shown then.
inline constexpr int kShownReportMs = 1000;

} // namespace inputlimits
