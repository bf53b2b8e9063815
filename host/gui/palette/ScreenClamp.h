// Keeping a restored window on the screens that exist now.
#pragma once

#include <QList>
#include <QRect>

namespace gui {

// The rectangle itself when it lies wholly within the union of the screens (it may straddle
// two of them). Otherwise it is moved, and cut to the screen's size where it is larger, into
// the screen it overlaps most, or, when it overlaps none, the screen nearest to its centre
// (the first of equals). No screens, or an empty rectangle: unchanged.
QRect clampToScreens(const QRect& rect, const QList<QRect>& screens);

// The available geometry of every screen of the application, in screen order.
QList<QRect> availableScreenAreas();

} // namespace gui
