// ed::PlanPolygon: a closed polygon in plan, the region that selections and picks test against.
#pragma once

#include "host/core/ge/Box.h"
#include "host/core/ge/Chain2d.h"
#include "host/core/ge/Point2d.h"
#include "host/core/ge/SegmentKernels.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace ed {

// The corners in order (either orientation); the last joins the first. The region is the
// polygon's inside (even-odd rule) with its boundary, and every test counts a distance of up to
// AcGeTol::equalPoint as touching. Degenerate polygons are allowed: a single corner is a point;
// corners on one line make a zero-area polygon, whose region is its boundary, so that what
// touches it meets it. Repeated corners are dropped (a zero-length edge adds nothing).
//
// Convex polygons (the crossing polygons of the engine, pick boxes, views, and every polygon
// whose corners lie on one line) are tested by separating axes: a straight piece or a box is
// apart from the region when one of the axes x, y, the edges' normals (or the piece's normal)
// separates them by more than the tolerance. Other polygons are tested edge by edge with the
// segment kernels of ge.
class PlanPolygon {
public:
    PlanPolygon() = default;
    explicit PlanPolygon(std::vector<AcGePoint2d> corners);

    const std::vector<AcGePoint2d>& corners() const { return corners_; }
    bool isEmpty() const { return corners_.empty(); }
    bool isConvex() const { return convex_; }
    // The corners' box grown by the tolerance.
    const ge::Box2d& box() const { return box_; }
    std::span<const ge::kernel::Query2d> edges() const { return edges_; }

    // p lies inside or on the boundary.
    bool contains(const AcGePoint2d& p) const;
    // The region and the box share a point.
    bool meetsBox(const ge::Box2d& box) const;

    // The tests of a curve piece by piece: a curve meets the region when a piece passes
    // pieceMeets, or else when one of its points lies inside (contains). Pieces need only be
    // tried inside boxes that pass searchBox: for a convex polygon the boxes that meet the
    // region, otherwise those the boundary passes through.
    bool searchBox(const ge::Box2d& box) const;
    // A straight piece from a to b (a point when they coincide): for a convex polygon whether
    // it meets the region, otherwise whether it meets the boundary.
    bool pieceMeets(const AcGePoint2d& a, const AcGePoint2d& b) const;
    // Whether both a and b lie more than the tolerance outside one edge of a convex polygon:
    // the first test of pieceMeets on a straight piece, inline for the loops over many pieces
    // (false for other polygons).
    bool beyondAnEdge(const AcGePoint2d& a, const AcGePoint2d& b) const;
    // Whether a straight piece may come within twice the tolerance of the region: false only
    // when x, y or (for a convex polygon) an edge's normal separates them by more. Every piece
    // that lies that near passes: what an intersection within the tolerance of a segment lying
    // in the region may need.
    class NearTest;
    // A straight or bulge piece; a bulge arc is tested against the boundary.
    bool pieceMeets(const ge::Piece2d& piece) const;

    // Every corner lies in the convex polygon `convex` (within the tolerance).
    bool isInsideConvex(const PlanPolygon& convex) const;
    // The part of this region inside the convex polygon `convex` (Sutherland-Hodgman); empty
    // when they do not meet. Points within the tolerance outside an edge count as inside.
    PlanPolygon clippedTo(const PlanPolygon& convex) const;

private:
    // The slab test of an edge against a box, with the divisions done once.
    struct Slab {
        double x0, y0;     // the edge's start
        double dx, dy;     // its direction
        double invX, invY; // 1 / dx, 1 / dy (unused where the direction is 0)
    };
    // The outside of an edge of a convex polygon: n . (p - first corner) > offset, n the unit
    // outward normal.
    struct HalfPlane {
        double nx, ny;
        double offset;
    };

    static bool hits(const Slab& slab, const ge::Box2d& grown);
    bool boundaryMeets(const ge::Box2d& box) const;
    bool boundaryMeetsStraight(const AcGePoint2d& a, const AcGePoint2d& b) const;
    bool convexMeetsStraight(const AcGePoint2d& a, const AcGePoint2d& b) const;
    bool convexMeetsBox(const ge::Box2d& box) const;

    std::vector<AcGePoint2d> corners_;
    std::vector<ge::kernel::Query2d> edges_;
    std::vector<Slab> slabs_;
    std::vector<HalfPlane> halfPlanes_;
    ge::Box2d box_;
    bool convex_ = false;
};

inline bool PlanPolygon::beyondAnEdge(const AcGePoint2d& a, const AcGePoint2d& b) const {
    if (halfPlanes_.empty()) {
        return false;
    }
    const AcGePoint2d& origin = corners_[0];
    const double ax = a.x - origin.x;
    const double ay = a.y - origin.y;
    const double bx = b.x - origin.x;
    const double by = b.y - origin.y;
    for (const HalfPlane& h : halfPlanes_) {
        if (h.nx * ax + h.ny * ay - h.offset > ge::kernel::kTol &&
            h.nx * bx + h.ny * by - h.offset > ge::kernel::kTol) {
            return true;
        }
    }
    return false;
}

// The polygon's numbers copied out of it, for a loop over many pieces that writes elsewhere as
// it goes: they stay in registers, where the polygon's own would be read again after every
// write. Edges past the first kMaxEdges are not tested: a looser test, still passing every
// piece that comes near.
class PlanPolygon::NearTest {
public:
    static constexpr std::size_t kMaxEdges = 4;

    explicit NearTest(const PlanPolygon& polygon)
        // The polygon's box is grown by the tolerance already.
        : minX_(polygon.box_.min.x - ge::kernel::kTol),
          minY_(polygon.box_.min.y - ge::kernel::kTol),
          maxX_(polygon.box_.max.x + ge::kernel::kTol),
          maxY_(polygon.box_.max.y + ge::kernel::kTol),
          count_(std::min(polygon.halfPlanes_.size(), kMaxEdges)) {
        if (!polygon.corners_.empty()) {
            originX_ = polygon.corners_[0].x;
            originY_ = polygon.corners_[0].y;
        }
        std::copy_n(polygon.halfPlanes_.begin(), count_, planes_.begin());
    }

    bool mayComeNear(const AcGePoint2d& a, const AcGePoint2d& b) const {
        if (std::max(a.x, b.x) < minX_ || std::min(a.x, b.x) > maxX_ ||
            std::max(a.y, b.y) < minY_ || std::min(a.y, b.y) > maxY_) {
            return false;
        }
        const double ax = a.x - originX_;
        const double ay = a.y - originY_;
        const double bx = b.x - originX_;
        const double by = b.y - originY_;
        for (std::size_t i = 0; i < count_; ++i) {
            const HalfPlane& h = planes_[i];
            if (h.nx * ax + h.ny * ay - h.offset > kMargin &&
                h.nx * bx + h.ny * by - h.offset > kMargin) {
                return false;
            }
        }
        return true;
    }

private:
    static constexpr double kMargin = 2.0 * ge::kernel::kTol;

    double minX_, minY_, maxX_, maxY_;
    double originX_ = 0.0;
    double originY_ = 0.0;
    std::size_t count_;
    std::array<HalfPlane, kMaxEdges> planes_{};
};

} // namespace ed
