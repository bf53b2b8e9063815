// ed::PlanPolygon: a closed polygon in plan, the region that selections and picks test against.
#pragma once

#include "host/core/ge/Box.h"
#include "host/core/ge/Chain2d.h"
#include "host/core/ge/Point2d.h"
#include "host/core/ge/SegmentKernels.h"

#include <span>
#include <vector>

namespace ed {

// The corners in order (either orientation); the last joins the first. The region is the
// polygon's inside (even-odd rule) with its boundary, and every test counts a distance of up to
// AcGeTol::equalPoint as touching. Degenerate polygons are allowed: a single corner is a point;
// corners on one line make a zero-area polygon, whose region is its boundary, so that what
// touches it meets it. Repeated corners are zero-length edges (points).
class PlanPolygon {
public:
    PlanPolygon() = default;
    explicit PlanPolygon(std::vector<AcGePoint2d> corners);

    const std::vector<AcGePoint2d>& corners() const { return corners_; }
    bool isEmpty() const { return corners_.empty(); }
    // The corners' box grown by the tolerance.
    const ge::Box2d& box() const { return box_; }
    std::span<const ge::kernel::Query2d> edges() const { return edges_; }

    // p lies inside or on the boundary.
    bool contains(const AcGePoint2d& p) const;
    // The boundary passes through the box.
    bool boundaryMeets(const ge::Box2d& box) const;
    // The boundary meets the piece (a straight or bulge piece in plan).
    bool boundaryMeets(const ge::Piece2d& piece) const;
    // The region and the box share a point.
    bool meetsBox(const ge::Box2d& box) const;
    // Every corner lies in the convex polygon `convex` (within the tolerance).
    bool isInsideConvex(const PlanPolygon& convex) const;
    // The part of this region inside the convex polygon `convex` (Sutherland-Hodgman); empty
    // when they do not meet. Points within the tolerance outside an edge count as inside.
    PlanPolygon clippedTo(const PlanPolygon& convex) const;

private:
    std::vector<AcGePoint2d> corners_;
    std::vector<ge::kernel::Query2d> edges_;
    ge::Box2d box_;
};

} // namespace ed
