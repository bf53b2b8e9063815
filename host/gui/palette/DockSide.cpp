// Translations between dock bar identifiers, alignment bits, Qt's dock areas and sides.
#include "host/gui/palette/DockSide.h"

#include "host/gui/palette/WindowConstants.h"

namespace gui {

// Translates between the ways of naming a dock position with plain switches and bit tests, without
// any state. The two lookups that yield a side differ on unknown input: an unlisted dock bar
// identifier gives no side, an unlisted Qt area gives floating. areaOf and sideOf are inverses of
// each other for the four docked sides.
std::optional<DockSide> sideOfDockBar(Adesk::UInt32 dockBarId) {
    switch (dockBarId) {
    case AFX_IDW_DOCKBAR_LEFT:
        return DockSide::left;
    case AFX_IDW_DOCKBAR_TOP:
        return DockSide::top;
    case AFX_IDW_DOCKBAR_RIGHT:
        return DockSide::right;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return DockSide::bottom;
    case AFX_IDW_DOCKBAR_FLOAT:
        return DockSide::floating;
    default:
        return std::nullopt;
    }
}

// Each bit is tested on its own, so sides combine: 0x5000 gives left and right, CBRS_ALIGN_ANY
// gives all four, and 0 gives no area.
Qt::DockWidgetAreas areasOfAlignment(Adesk::UInt32 sides) {
    Qt::DockWidgetAreas areas;
    areas.setFlag(Qt::LeftDockWidgetArea, (sides & CBRS_ALIGN_LEFT) != 0);
    areas.setFlag(Qt::TopDockWidgetArea, (sides & CBRS_ALIGN_TOP) != 0);
    areas.setFlag(Qt::RightDockWidgetArea, (sides & CBRS_ALIGN_RIGHT) != 0);
    areas.setFlag(Qt::BottomDockWidgetArea, (sides & CBRS_ALIGN_BOTTOM) != 0);
    return areas;
}

Qt::DockWidgetArea areaOf(DockSide side) {
    switch (side) {
    case DockSide::left:
        return Qt::LeftDockWidgetArea;
    case DockSide::top:
        return Qt::TopDockWidgetArea;
    case DockSide::right:
        return Qt::RightDockWidgetArea;
    case DockSide::bottom:
        return Qt::BottomDockWidgetArea;
    case DockSide::floating:
        break;
    }
    // The switch has no default, so compiler warnings can point out a side added without a case;
    // floating ends here.
    return Qt::NoDockWidgetArea;
}

DockSide sideOf(Qt::DockWidgetArea area) {
    switch (area) {
    case Qt::LeftDockWidgetArea:
        return DockSide::left;
    case Qt::TopDockWidgetArea:
        return DockSide::top;
    case Qt::RightDockWidgetArea:
        return DockSide::right;
    case Qt::BottomDockWidgetArea:
        return DockSide::bottom;
    default:
        return DockSide::floating;
    }
}

} // namespace gui
