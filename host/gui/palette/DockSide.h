// gui::DockSide: where a palette set stands, and its translations to the platform's dock bars
// and alignment bits and to Qt's dock areas.
#pragma once

#include "host/core/rx/Adesk.h"

#include <QtCore/qnamespace.h>

#include <optional>

namespace gui {

enum class DockSide { left, top, right, bottom, floating };

// AFX_IDW_DOCKBAR_* to a side; none for another identifier.
std::optional<DockSide> sideOfDockBar(Adesk::UInt32 dockBarId);
// CBRS_ALIGN_* bits to Qt's areas; other bits are ignored.
Qt::DockWidgetAreas areasOfAlignment(Adesk::UInt32 sides);
// Precondition: side is not floating.
Qt::DockWidgetArea areaOf(DockSide side);
// Qt::NoDockWidgetArea (and any other value) gives floating.
DockSide sideOf(Qt::DockWidgetArea area);
// Left and right docks are columns (their width is their size), top and bottom rows.
inline bool isColumn(DockSide side) {
    return side == DockSide::left || side == DockSide::right;
}

} // namespace gui
