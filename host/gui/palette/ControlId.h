// The control identifier a widget of a dialog carries: the number of its control in the
// dialog resource, by which scripts drive it (-UI commands) and dialogs find their controls.
#pragma once

#include <QWidget>
#include <optional>

namespace gui {

// The dynamic property that holds the identifier (an int); a .ui file may set it.
inline constexpr char kControlIdProperty[] = "controlId";

void setControlId(QWidget& widget, int id);

// The property's value when it is set and holds an integer; otherwise the number of an object
// name "ctl<digits>" ("ctl110" is 110); none when neither gives one.
std::optional<int> controlId(const QWidget& widget);

} // namespace gui
