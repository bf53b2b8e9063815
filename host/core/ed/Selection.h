// The editor's geometric selections: by crossing polygon, and the pick of the nearest entity.
#pragma once

#include "host/core/db/ObjectId.h"
#include "host/core/ed/PlanPolygon.h"
#include "host/core/ed/Viewport.h"
#include "host/core/ge/Point3d.h"

#include <optional>
#include <string_view>
#include <vector>

class AcDbDatabase;

namespace ed {

// The model-space entities that a crossing polygon selects in the view: those that are drawn
// (visible, on a layer that is on and thawed) and whose geometry, seen from above, meets the
// part of the polygon's region that the view shows (the polygon clipped to the view's
// rectangle; see entityMeetsRegion for what geometry means per kind of entity). Entities of
// blocks are not selected themselves; their block reference is, when they meet the region.
// A zero-area polygon selects what touches it.
//
// Candidates come from the database's spatial index by the box of the clipped polygon; each
// candidate is opened for read for the exact test and closed again. The result is in drawing
// order. *cut (when given) says whether the search stopped looking into blocks at its limit
// (RegionSearch): references it did not finish are left out.
std::vector<AcDbObjectId> selectCrossing(const AcDbDatabase& database, const PlanPolygon& polygon,
                                         const Viewport& view, bool* cut = nullptr);

// What a selection or a pick says when it stopped looking into blocks at its limit.
inline constexpr std::u16string_view kBlockSearchCutMessage =
    u"\nSelection: the block references nest more entities than one search looks at; the rest "
    u"of them were not searched.\n";

// The drawn model-space entities whose extents lie wholly inside the plan rectangle with the
// corners a and b (a window selection), in drawing order.
std::vector<AcDbObjectId> selectWindow(const AcDbDatabase& database, const AcGePoint2d& a,
                                       const AcGePoint2d& b);

// Every visible model-space entity that is not on a frozen layer (those on layers that are off
// included, as the CAD program's ALL selects them), in drawing order.
std::vector<AcDbObjectId> selectAll(const AcDbDatabase& database);

// The drawn model-space entity nearest to point (its plan) among those that meet the pick box:
// the square of halfSize pixels around the point on the screen of the view. Nearness is the
// half-size of the smallest such square the entity meets (found by bisection to 1e-6 of a
// pixel); of two equally near, the one drawn later (on top) wins. None when nothing meets the
// box. *cut as for selectCrossing.
std::optional<AcDbObjectId> pickNearest(const AcDbDatabase& database, const AcGePoint3d& point,
                                        const Viewport& view, double halfSize, bool* cut = nullptr);

} // namespace ed
