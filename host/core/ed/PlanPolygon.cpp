// ed::PlanPolygon: containment by crossing number, separating axes for convex polygons, edge
// tests through the segment kernels otherwise, clipping to a convex polygon.
#include "host/core/ed/PlanPolygon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ed {

namespace {

using ge::kernel::kTol;

// Twice the signed area (positive counter-clockwise).
double doubleArea(const std::vector<AcGePoint2d>& corners) {
    double sum = 0.0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const AcGePoint2d& a = corners[i];
        const AcGePoint2d& b = corners[(i + 1) % corners.size()];
        sum += (a.x - corners[0].x) * (b.y - corners[0].y) -
               (b.x - corners[0].x) * (a.y - corners[0].y);
    }
    return sum;
}

// Signed distance of p from the directed line a -> b (positive on the left).
double sideOf(const AcGePoint2d& p, const AcGePoint2d& a, const AcGePoint2d& b) {
    const AcGeVector2d d = b - a;
    const double len = d.length();
    return len > 0.0 ? d.crossProduct(p - a) / len : -p.distanceTo(a);
}

// Turns of less than this (radians) count as straight on: a convex polygon clipped to a
// rectangle gets corners on the rectangle's sides that rounding leaves a hair off the line.
// Over an edge of 10 km that is 1e-8, the tolerance.
constexpr double kStraightTurn = 1e-12;

// Convex: the boundary turns one way only, once around; or all corners lie on one line (the
// region is then the segment they span).
bool isConvexPolygon(const std::vector<AcGePoint2d>& corners) {
    const std::size_t n = corners.size();
    if (n < 3) {
        return true;
    }
    bool left = false;
    bool right = false;
    double turning = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const AcGeVector2d in = corners[i] - corners[(i + n - 1) % n];
        const AcGeVector2d out = corners[(i + 1) % n] - corners[i];
        const double cross = in.crossProduct(out);
        const double straight = kStraightTurn * std::sqrt(in.lengthSqrd() * out.lengthSqrd());
        left = left || cross > straight;
        right = right || cross < -straight;
        if (in.lengthSqrd() > 0.0 && out.lengthSqrd() > 0.0) {
            turning += std::atan2(cross, in.dotProduct(out));
        }
    }
    if (!left && !right) {
        return true;
    }
    return !(left && right) && std::abs(std::abs(turning) - 2.0 * std::numbers::pi) < 1e-6;
}

} // namespace

PlanPolygon::PlanPolygon(std::vector<AcGePoint2d> corners) : corners_(std::move(corners)) {
    // A repeated corner adds a point of the boundary that is there already; dropping it keeps
    // the turns of the boundary apart (the clipping repeats corners).
    corners_.erase(std::unique(corners_.begin(), corners_.end()), corners_.end());
    if (corners_.size() > 1 && corners_.front() == corners_.back()) {
        corners_.pop_back();
    }
    const std::size_t n = corners_.size();
    // Two corners make one edge (its way back is the same segment).
    const std::size_t numEdges = n >= 3 ? n : (n == 2 ? 1 : n);
    edges_.reserve(numEdges);
    slabs_.reserve(numEdges);
    for (std::size_t i = 0; i < numEdges; ++i) {
        const AcGePoint2d& a = corners_[i];
        const AcGePoint2d& b = corners_[(i + 1) % n];
        edges_.emplace_back(a, b);
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        slabs_.push_back(
            {a.x, a.y, dx, dy, dx != 0.0 ? 1.0 / dx : 0.0, dy != 0.0 ? 1.0 / dy : 0.0});
    }
    for (const AcGePoint2d& p : corners_) {
        box_.add(p);
    }
    box_.expandBy(kTol);

    convex_ = isConvexPolygon(corners_);
    if (convex_) {
        // Outward normals of a counter-clockwise boundary point right of each edge; a polygon
        // on one line (area 0) runs both ways along it, so its normals face both sides.
        const double orientation = doubleArea(corners_) < 0.0 ? -1.0 : 1.0;
        const std::size_t sides = n == 2 ? 2 : numEdges;
        for (std::size_t i = 0; i < sides; ++i) {
            const AcGePoint2d& a = corners_[i];
            const AcGePoint2d& b = corners_[(i + 1) % n];
            const AcGeVector2d d = b - a;
            const double len = std::sqrt(d.lengthSqrd());
            // An edge along x or y lies on the side of the polygon's box (every edge of a convex
            // polygon supports it), which the box test covers.
            if (d.x != 0.0 && d.y != 0.0) {
                const double nx = orientation * d.y / len;
                const double ny = -orientation * d.x / len;
                // Offsets from the first corner: differences of nearby coordinates are exact.
                halfPlanes_.push_back(
                    {nx, ny, nx * (a.x - corners_[0].x) + ny * (a.y - corners_[0].y)});
            }
        }
    }
}

bool PlanPolygon::contains(const AcGePoint2d& p) const {
    if (!box_.contains(p)) {
        return false;
    }
    if (convex_) {
        return convexMeetsStraight(p, p);
    }
    for (const ge::kernel::Query2d& edge : edges_) {
        if (ge::kernel::nearStraight(p, edge.p0, edge.p1)) {
            return true;
        }
    }
    bool inside = false;
    for (const ge::kernel::Query2d& edge : edges_) {
        const AcGePoint2d& a = edge.p0;
        const AcGePoint2d& b = edge.p1;
        if ((a.y > p.y) != (b.y > p.y) && p.x - a.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y)) {
            inside = !inside;
        }
    }
    return inside;
}

bool PlanPolygon::hits(const Slab& slab, const ge::Box2d& grown) {
    double lo = 0.0;
    double hi = 1.0;
    if (slab.dx == 0.0) {
        if (slab.x0 < grown.min.x || slab.x0 > grown.max.x) {
            return false;
        }
    } else {
        const double ta = (grown.min.x - slab.x0) * slab.invX;
        const double tb = (grown.max.x - slab.x0) * slab.invX;
        lo = std::max(lo, std::min(ta, tb));
        hi = std::min(hi, std::max(ta, tb));
    }
    if (slab.dy == 0.0) {
        if (slab.y0 < grown.min.y || slab.y0 > grown.max.y) {
            return false;
        }
    } else {
        const double ta = (grown.min.y - slab.y0) * slab.invY;
        const double tb = (grown.max.y - slab.y0) * slab.invY;
        lo = std::max(lo, std::min(ta, tb));
        hi = std::min(hi, std::max(ta, tb));
    }
    return lo <= hi;
}

bool PlanPolygon::boundaryMeets(const ge::Box2d& box) const {
    if (!box_.intersects(box)) {
        return false;
    }
    // The edges pass within the tolerance of the box when they pass through it grown.
    const ge::Box2d grown = ge::Box2d(box).expandBy(kTol);
    for (const Slab& slab : slabs_) {
        if (hits(slab, grown)) {
            return true;
        }
    }
    return false;
}

bool PlanPolygon::boundaryMeetsStraight(const AcGePoint2d& a, const AcGePoint2d& b) const {
    bool met = false;
    auto emit = [&met](const AcGePoint2d&) {
        met = true;
    };
    for (const ge::kernel::Query2d& edge : edges_) {
        // The kernel's segment test wants an edge longer than the tolerance; a shorter one is
        // its start point.
        if (edge.len > kTol) {
            ge::kernel::segmentStraight(edge, a, b, emit);
        } else {
            ge::kernel::pointStraight(edge.p0, a, b, emit);
        }
        if (met) {
            return true;
        }
    }
    return false;
}

bool PlanPolygon::convexMeetsStraight(const AcGePoint2d& a, const AcGePoint2d& b) const {
    if (std::max(a.x, b.x) < box_.min.x || std::min(a.x, b.x) > box_.max.x ||
        std::max(a.y, b.y) < box_.min.y || std::min(a.y, b.y) > box_.max.y) {
        return false;
    }
    const AcGePoint2d& origin = corners_[0];
    const double ax = a.x - origin.x;
    const double ay = a.y - origin.y;
    const double bx = b.x - origin.x;
    const double by = b.y - origin.y;
    for (const HalfPlane& h : halfPlanes_) {
        if (h.nx * ax + h.ny * ay - h.offset > kTol && h.nx * bx + h.ny * by - h.offset > kTol) {
            return false;
        }
    }
    // The piece's own normal: every corner more than the tolerance to one side.
    const AcGeVector2d d = b - a;
    const double slack = kTol * std::sqrt(d.lengthSqrd());
    if (slack == 0.0) {
        return true;
    }
    bool left = true;
    bool right = true;
    for (const AcGePoint2d& c : corners_) {
        const double side = d.crossProduct(c - a);
        left = left && side > slack;
        right = right && side < -slack;
    }
    return !left && !right;
}

bool PlanPolygon::convexMeetsBox(const ge::Box2d& box) const {
    if (!box_.intersects(box)) {
        return false;
    }
    const AcGePoint2d& origin = corners_[0];
    for (const HalfPlane& h : halfPlanes_) {
        // The corner of the box deepest on the inner side of the edge.
        const double x = (h.nx > 0.0 ? box.min.x : box.max.x) - origin.x;
        const double y = (h.ny > 0.0 ? box.min.y : box.max.y) - origin.y;
        if (h.nx * x + h.ny * y - h.offset > kTol) {
            return false;
        }
    }
    return true;
}

bool PlanPolygon::meetsBox(const ge::Box2d& box) const {
    if (box.isEmpty()) {
        return false;
    }
    if (convex_) {
        return convexMeetsBox(box);
    }
    // Either the boundary crosses the box, or the box lies wholly inside the polygon (then its
    // corner does), or the polygon lies wholly inside the box (then its boundary crosses it).
    return boundaryMeets(box) || contains(box.min);
}

bool PlanPolygon::searchBox(const ge::Box2d& box) const {
    return convex_ ? convexMeetsBox(box) : boundaryMeets(box);
}

bool PlanPolygon::pieceMeets(const AcGePoint2d& a, const AcGePoint2d& b) const {
    return convex_ ? convexMeetsStraight(a, b) : boundaryMeetsStraight(a, b);
}

bool PlanPolygon::pieceMeets(const ge::Piece2d& piece) const {
    if (piece.bulge == 0.0) {
        return pieceMeets(piece.from, piece.to);
    }
    bool met = false;
    auto emit = [&met](const AcGePoint2d&) {
        met = true;
    };
    for (const ge::kernel::Query2d& edge : edges_) {
        ge::kernel::segmentPiece(edge, piece, emit);
        if (met) {
            return true;
        }
    }
    return false;
}

bool PlanPolygon::isInsideConvex(const PlanPolygon& convex) const {
    const double area = doubleArea(convex.corners_);
    if (convex.corners_.size() < 3 || area == 0.0) {
        return false;
    }
    const double orientation = area > 0.0 ? 1.0 : -1.0;
    for (const ge::kernel::Query2d& edge : convex.edges_) {
        for (const AcGePoint2d& p : corners_) {
            if (orientation * sideOf(p, edge.p0, edge.p1) < -kTol) {
                return false;
            }
        }
    }
    return true;
}

PlanPolygon PlanPolygon::clippedTo(const PlanPolygon& convex) const {
    const double area = doubleArea(convex.corners_);
    if (convex.corners_.size() < 3 || area == 0.0 || corners_.empty()) {
        return {};
    }
    const double orientation = area > 0.0 ? 1.0 : -1.0;
    std::vector<AcGePoint2d> current = corners_;
    std::vector<AcGePoint2d> next;
    for (const ge::kernel::Query2d& edge : convex.edges_) {
        next.clear();
        const std::size_t n = current.size();
        for (std::size_t i = 0; i < n; ++i) {
            const AcGePoint2d& p = current[i];
            const AcGePoint2d& q = current[(i + 1) % n];
            const double sp = orientation * sideOf(p, edge.p0, edge.p1);
            const double sq = orientation * sideOf(q, edge.p0, edge.p1);
            const bool pIn = sp >= -kTol;
            const bool qIn = sq >= -kTol;
            if (pIn) {
                next.push_back(p);
            }
            if (pIn != qIn && n > 1) {
                // A crossing within the tolerance of the end that stays would only add a hair
                // of an edge, whose turn makes a convex polygon look concave.
                const double t = sp / (sp - sq);
                const AcGePoint2d crossing = p + (q - p) * t;
                if (crossing.distanceTo(pIn ? p : q) > kTol) {
                    next.push_back(crossing);
                }
            }
        }
        current.swap(next);
        if (current.empty()) {
            return {};
        }
    }
    return PlanPolygon(std::move(current));
}

} // namespace ed
