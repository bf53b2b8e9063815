// Input as the user gives it, sent straight to widgets: clicks, double-clicks, keys, typed
// text and the keyboard focus. No display is needed (the offscreen platform serves).
#pragma once

#include <QtCore/qnamespace.h>

#include <QPoint>
#include <QString>

class QWidget;

namespace automation {

// Gives the focus as a click would: to the first enabled widget from target up to its window
// whose focus policy takes clicks. Nothing when none does.
void giveClickFocus(QWidget& target);

// A left click (press and release) at position, in target's coordinates, after the focus went
// where the click sends it.
void click(QWidget& target, QPoint position);
// Two clicks as Qt sees a double-click: press, release, double-click, release.
void doubleClick(QWidget& target, QPoint position);

// Activates target's window and gives target the focus; whether it has it then.
bool takeFocus(QWidget& target);

// A key pressed and released in target, with the text it types (empty for keys that type
// nothing).
void pressKey(QWidget& target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = QString());
// Each character (code point) of text as its key.
void typeText(QWidget& target, const QString& text);

// Lets Qt deliver what is pending, deferred deletions included, as a pause of the user would.
void settle();

} // namespace automation
