// ed::PlanPolygon: containment by crossing number, boundary tests through the segment kernels,
// clipping to a convex polygon.
#include "host/core/ed/PlanPolygon.h"

#include <cmath>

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

} // namespace

PlanPolygon::PlanPolygon(std::vector<AcGePoint2d> corners) : corners_(std::move(corners)) {
    const std::size_t n = corners_.size();
    // Two corners make one edge (its way back is the same segment).
    const std::size_t numEdges = n >= 3 ? n : (n == 2 ? 1 : n);
    edges_.reserve(numEdges);
    for (std::size_t i = 0; i < numEdges; ++i) {
        edges_.emplace_back(corners_[i], corners_[(i + 1) % n]);
    }
    for (const AcGePoint2d& p : corners_) {
        box_.add(p);
    }
    box_.expandBy(kTol);
}

bool PlanPolygon::contains(const AcGePoint2d& p) const {
    if (!box_.contains(p)) {
        return false;
    }
    for (const ge::kernel::Query2d& edge : edges_) {
        if (ge::kernel::nearStraight(p, edge.p0, edge.p1)) {
            return true;
        }
    }
    if (corners_.size() < 3) {
        return false;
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

bool PlanPolygon::boundaryMeets(const ge::Box2d& box) const {
    if (!box_.intersects(box)) {
        return false;
    }
    for (const ge::kernel::Query2d& edge : edges_) {
        if (edge.hits(box)) {
            return true;
        }
    }
    return false;
}

bool PlanPolygon::boundaryMeets(const ge::Piece2d& piece) const {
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

bool PlanPolygon::meetsBox(const ge::Box2d& box) const {
    // Either the boundary crosses the box, or the box lies wholly inside the polygon (then its
    // corner does), or the polygon lies wholly inside the box (then its boundary crosses it).
    return !box.isEmpty() && (boundaryMeets(box) || contains(box.min));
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
                const double t = sp / (sp - sq);
                next.push_back(p + (q - p) * t);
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
