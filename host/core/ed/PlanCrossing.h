// Whether a curve, seen from above, meets a plan polygon: the exact test of the selections.
#pragma once

#include "host/core/db/Shape.h"
#include "host/core/ed/PlanPolygon.h"
#include "host/core/ge/Point3d.h"

#include <span>
#include <vector>

namespace ed {

// Whether the plan projection of the shape (its x and y; z plays no part) meets the polygon's
// region: crosses or touches the boundary (within AcGeTol::equalPoint) or lies inside. A curve
// is connected, so when it does not meet the boundary one of its points tells whether it lies
// inside. An empty shape meets nothing.
//
// Exact for every curve of the host: straight and bulge pieces are tested in plan with the
// segment kernels of ge, through the chain's piece index when it has one (only the runs whose
// boxes the boundary passes through are looked at); planar curves in a tilted plane (arcs,
// ellipses, polylines with another normal) by lifting each polygon edge into the curve's plane
// and intersecting there; NURBS by projecting their control points (a B-spline is affinely
// invariant). Only a planar curve whose plane is vertical is approximated: by its flattening
// within 1e-9 of its size.
bool meetsRegion(const db::Shape& shape, const PlanPolygon& polygon);
// The same test when only the pieces of `runs` (in chain order) of the shape's chain may meet
// the polygon, as the spatial index finds the runs of a chain in plan for the polygon's box:
// only those are looked at. Runs reaching past the chain are cut at its end; no runs, or a
// empty range (a whole entity), is the test above.
bool meetsRegion(const db::Shape& shape, const PlanPolygon& polygon,
                 std::span<const ge::PieceRange> runs);
// The same, also putting into `near` (cleared first) the pieces of `runs` that may come within
// twice the tolerance of the region (PlanPolygon::NearTest), in chain order, consecutive
// pieces as one range: what an intersection with a segment lying in the region needs to look
// at. Every piece of the runs is looked at, not only those up to the first that meets. For a
// chain with bulge pieces, the runs themselves.
bool meetsRegion(const db::Shape& shape, const PlanPolygon& polygon,
                 std::span<const ge::PieceRange> runs, std::vector<ge::PieceRange>& near);

// The same test for a polyline given by its world points (a flattened curve).
bool meetsRegion(std::span<const AcGePoint3d> polyline, const PlanPolygon& polygon);

} // namespace ed
