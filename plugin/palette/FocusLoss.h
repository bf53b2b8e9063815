// The "loses the focus" notification of a control, as the dialogs' handlers take it.
#pragma once

#include <functional>

class QWidget;

// Calls handler whenever widget loses the keyboard focus to another widget of the window (a
// click, the tab key, a script's TYPE). Focus that leaves with the window (another window
// activated, a menu or a message box opened) does not count: the control keeps it and reports
// when it really loses it. A handler that is running is not entered again. The watcher belongs
// to widget and goes with it.
void OnFocusLost(QWidget& widget, std::function<void()> handler);

// Ends the watching of every control below root: a dialog calls it as it is destroyed, before
// its controls go (a control that loses the focus while it is deleted must not reach a handler
// of the half-destroyed dialog).
void StopFocusLossWatching(QWidget& root);
