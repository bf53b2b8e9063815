// The plan test of each kind of curve against a polygon.
#include "host/core/ed/PlanCrossing.h"

#include "host/core/ge/Intersect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace ed {

namespace {

// Below this |normal.z| a curve's plane is vertical: its plan is a line, and lifting a plan edge
// into the plane is not possible.
constexpr double kVerticalPlane = 1e-9;

// Flattening tolerance of vertical-plane curves, relative to their size.
constexpr double kRelativeChordTol = 1e-9;

AcGePoint2d plan(const AcGePoint2d& p) {
    return p;
}

AcGePoint2d plan(const AcGePoint3d& p) {
    return p.convert2d();
}

bool pieceMeets(const AcGePoint2d& a, const AcGePoint2d& b, const PlanPolygon& polygon) {
    const ge::Box2d& box = polygon.box();
    if (std::max(a.x, b.x) < box.min.x || std::min(a.x, b.x) > box.max.x ||
        std::max(a.y, b.y) < box.min.y || std::min(a.y, b.y) > box.max.y ||
        polygon.beyondAnEdge(a, b)) {
        return false;
    }
    return polygon.pieceMeets(a, b);
}

// Calls testRun(first, last) on the runs given, clipped to the chain (runs found for this
// polygon); without any, on those the index does not rule out by searchBox, or on every piece.
// Stops once met is set.
template <class Index, class SearchBox, class TestRun>
void forCandidateRuns(std::size_t numPieces, std::span<const ge::PieceRange> runs,
                      const Index* index, const bool& met, SearchBox&& searchBox,
                      TestRun&& testRun) {
    if (!runs.empty()) {
        for (const ge::PieceRange& run : runs) {
            if (met) {
                return;
            }
            testRun(std::min<std::size_t>(run.first, numPieces),
                    std::min<std::size_t>(run.end, numPieces));
        }
    } else if (index != nullptr && index->numPieces() == numPieces) {
        index->query([&](const auto& box) { return !met && searchBox(box); }, testRun);
    } else {
        testRun(0, numPieces);
    }
}

// The straight pieces of the runs (piece i from v[i] to the next vertex, the last back to v[0]),
// every one of them: those that may come near the polygon go into near, and are tested until
// one meets it.
template <class Point>
bool nearPiecesMeet(const std::vector<Point>& v, std::size_t numPieces,
                    std::span<const ge::PieceRange> runs, const PlanPolygon& polygon,
                    std::vector<ge::PieceRange>& near) {
    bool met = false;
    near.clear();
    const PlanPolygon::NearTest test(polygon);
    const std::size_t n = v.size();
    for (const ge::PieceRange& run : runs) {
        const std::size_t end = std::min<std::size_t>(run.end, numPieces);
        for (std::size_t i = run.first; i < end; ++i) {
            const AcGePoint2d a = plan(v[i]);
            const AcGePoint2d b = plan(v[i + 1 < n ? i + 1 : 0]);
            if (!test.mayComeNear(a, b)) {
                continue;
            }
            if (!near.empty() && near.back().end == i) {
                ++near.back().end;
            } else {
                near.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1)});
            }
            met = met || pieceMeets(a, b, polygon);
        }
    }
    return met;
}

// The boundary against a world-plane chain (plane coordinates are plan coordinates).
bool planChainBoundary(const ge::Chain2d& chain, const ge::ChainIndex2d* index,
                       std::span<const ge::PieceRange> runs, const PlanPolygon& polygon,
                       std::vector<ge::PieceRange>* near) {
    const std::vector<AcGePoint2d>& v = chain.vertices();
    if (near != nullptr && !runs.empty()) {
        if (!chain.hasBulges()) {
            return nearPiecesMeet(v, chain.numPieces(), runs, polygon, *near);
        }
        near->assign(runs.begin(), runs.end());
    }
    bool met = false;
    const auto testRun = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last && !met; ++i) {
            if (!chain.hasBulges() && i + 1 < v.size()) {
                // The common contour: straight pieces between consecutive vertices.
                met = pieceMeets(v[i], v[i + 1], polygon);
                continue;
            }
            const ge::Piece2d piece = chain.piece(i);
            met = piece.bulge == 0.0 ? pieceMeets(piece.from, piece.to, polygon)
                                     : polygon.pieceMeets(piece);
        }
    };
    forCandidateRuns(
        chain.numPieces(), runs, index, met,
        [&](const ge::Box2d& box) { return polygon.searchBox(box); }, testRun);
    return met;
}

// The boundary against a 3D polyline: its pieces in plan are straight.
bool chain3dBoundary(const ge::Chain3d& chain, const ge::ChainIndex3d* index,
                     std::span<const ge::PieceRange> runs, const PlanPolygon& polygon,
                     std::vector<ge::PieceRange>* near) {
    if (near != nullptr && !runs.empty()) {
        return nearPiecesMeet(chain.vertices(), chain.numPieces(), runs, polygon, *near);
    }
    bool met = false;
    const auto testRun = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last && !met; ++i) {
            const AcGeLineSeg3d piece = chain.piece(i);
            met = pieceMeets(piece.startPoint().convert2d(), piece.endPoint().convert2d(), polygon);
        }
    };
    forCandidateRuns(
        chain.numPieces(), runs, index, met,
        [&](const ge::Box3d& box) { return polygon.searchBox(box.plan()); }, testRun);
    return met;
}

// The plan edge lifted into the plane through origin with that normal: the part of the plane
// that lies above or below the edge. None for a vertical plane.
std::optional<AcGeLineSeg3d> liftEdge(const ge::kernel::Query2d& edge, const AcGeVector3d& normal,
                                      const AcGePoint3d& origin) {
    if (std::abs(normal.z) < kVerticalPlane) {
        return std::nullopt;
    }
    const auto height = [&](const AcGePoint2d& p) {
        return origin.z - (normal.x * (p.x - origin.x) + normal.y * (p.y - origin.y)) / normal.z;
    };
    return AcGeLineSeg3d(AcGePoint3d(edge.p0, height(edge.p0)),
                         AcGePoint3d(edge.p1, height(edge.p1)));
}

// The boundary against a planar curve, edge by edge in the curve's plane; none when the plane
// is vertical.
template <class Curve>
std::optional<bool> liftedBoundary(const Curve& curve, const AcGeVector3d& normal,
                                   const AcGePoint3d& origin, const PlanPolygon& polygon) {
    std::vector<AcGePoint3d> points;
    for (const ge::kernel::Query2d& edge : polygon.edges()) {
        const std::optional<AcGeLineSeg3d> lifted = liftEdge(edge, normal, origin);
        if (!lifted) {
            return std::nullopt;
        }
        if (ge::intersect(*lifted, curve, points) > 0) {
            return true;
        }
    }
    return false;
}

bool chain2dBoundary(const ge::Chain2d& chain, const ge::ChainIndex2d* index,
                     std::span<const ge::PieceRange> runs, const PlanPolygon& polygon,
                     std::vector<ge::PieceRange>* near, bool& vertical) {
    const ge::OcsPlane& plane = chain.plane();
    if (plane.isWorldXY()) {
        return planChainBoundary(chain, index, runs, polygon, near);
    }
    if (near != nullptr) {
        near->assign(runs.begin(), runs.end());
    }
    std::vector<AcGePoint3d> points;
    for (const ge::kernel::Query2d& edge : polygon.edges()) {
        const std::optional<AcGeLineSeg3d> lifted = liftEdge(
            edge, plane.normal(), AcGePoint3d::kOrigin + plane.normal() * plane.elevation());
        if (!lifted) {
            vertical = true;
            return false;
        }
        if (ge::intersect(*lifted, chain, points, index) > 0) {
            return true;
        }
    }
    return false;
}

// A NURBS seen from above: the curve of the projected control points (the same knots and
// weights) is the projection of the curve.
bool nurbsBoundary(const AcGeNurbCurve3d& curve, const PlanPolygon& polygon) {
    std::vector<AcGePoint3d> projected(curve.controlPoints().begin(), curve.controlPoints().end());
    for (AcGePoint3d& p : projected) {
        p.z = 0.0;
    }
    const AcGeNurbCurve3d plan(
        curve.degree(), std::vector<double>(curve.knots().begin(), curve.knots().end()),
        std::move(projected), std::vector<double>(curve.weights().begin(), curve.weights().end()));
    std::vector<AcGePoint3d> points;
    for (const ge::kernel::Query2d& edge : polygon.edges()) {
        const AcGeLineSeg3d seg(AcGePoint3d(edge.p0, 0.0), AcGePoint3d(edge.p1, 0.0));
        if (ge::intersect(seg, plan, points) > 0) {
            return true;
        }
    }
    return false;
}

struct BoundaryTest {
    const db::Shape& shape;
    const PlanPolygon& polygon;
    // The runs of a chain in plan that may meet the polygon; empty when not known.
    std::span<const ge::PieceRange> runs;
    // Where the pieces of the runs that may come near go, when asked for.
    std::vector<ge::PieceRange>* near = nullptr;
    // Set when the curve lies in a vertical plane and the exact tests do not apply.
    bool vertical = false;

    bool operator()(std::monostate) { return false; }
    bool operator()(const AcGePoint3d& p) { return polygon.contains(p.convert2d()); }
    bool operator()(const AcGeLineSeg3d& seg) {
        return pieceMeets(seg.startPoint().convert2d(), seg.endPoint().convert2d(), polygon);
    }
    bool operator()(const AcGeCircArc3d& arc) { return lifted(arc, arc.normal(), arc.center()); }
    bool operator()(const AcGeEllipArc3d& arc) { return lifted(arc, arc.normal(), arc.center()); }
    bool operator()(const AcGeNurbCurve3d* curve) {
        return curve != nullptr && curve->isValid() && nurbsBoundary(*curve, polygon);
    }
    bool operator()(const ge::Chain2d* chain) {
        return chain != nullptr &&
               chain2dBoundary(*chain, shape.index2d, runs, polygon, near, vertical);
    }
    bool operator()(const ge::Chain3d* chain) {
        return chain != nullptr && chain3dBoundary(*chain, shape.index3d, runs, polygon, near);
    }

    template <class Curve>
    bool lifted(const Curve& curve, const AcGeVector3d& normal, const AcGePoint3d& origin) {
        if (!curve.isValid()) {
            return false;
        }
        const std::optional<bool> met = liftedBoundary(curve, normal, origin, polygon);
        vertical = !met.has_value();
        return met.value_or(false);
    }
};

// A point of the curve, for the test of a curve inside the polygon: a chain's first vertex
// (the ends would read the last one too, one more memory access for every curve that does not
// meet the boundary).
bool pointOf(const db::Shape& shape, AcGePoint3d& point) {
    if (const auto* chain = std::get_if<const ge::Chain2d*>(&shape.curve)) {
        if (*chain == nullptr || (*chain)->numVertices() == 0) {
            return false;
        }
        point = (*chain)->toWorld((*chain)->vertex(0));
        return true;
    }
    if (const auto* chain = std::get_if<const ge::Chain3d*>(&shape.curve)) {
        if (*chain == nullptr || (*chain)->numVertices() == 0) {
            return false;
        }
        point = (*chain)->vertex(0);
        return true;
    }
    AcGePoint3d end;
    return db::endPoints(shape, point, end);
}

bool flattenedMeets(const db::Shape& shape, const PlanPolygon& polygon) {
    const ge::Box3d box = db::extents(shape);
    if (box.isEmpty()) {
        return false;
    }
    const double size = (box.max - box.min).length();
    std::vector<AcGePoint3d> points;
    db::flatten(shape, std::max(size * kRelativeChordTol, AcGeTol::equalPoint), points);
    return meetsRegion(points, polygon);
}

// The test of meetsRegion, gathering the pieces that may come near when near is given.
bool meetsRegionNear(const db::Shape& shape, const PlanPolygon& polygon,
                     std::span<const ge::PieceRange> runs, std::vector<ge::PieceRange>* near) {
    if (near != nullptr) {
        near->clear();
    }
    if (shape.isEmpty() || polygon.isEmpty()) {
        return false;
    }
    if (const auto* point = std::get_if<AcGePoint3d>(&shape.curve)) {
        return polygon.contains(point->convert2d());
    }
    if (!runs.empty() && runs.front().isEmpty()) {
        runs = {};
    }
    BoundaryTest test{shape, polygon, runs, runs.empty() ? nullptr : near};
    if (std::visit(test, shape.curve)) {
        return true;
    }
    if (test.vertical) {
        return flattenedMeets(shape, polygon);
    }
    AcGePoint3d point;
    return pointOf(shape, point) && polygon.contains(point.convert2d());
}

} // namespace

bool meetsRegion(const db::Shape& shape, const PlanPolygon& polygon) {
    return meetsRegionNear(shape, polygon, {}, nullptr);
}

bool meetsRegion(const db::Shape& shape, const PlanPolygon& polygon,
                 std::span<const ge::PieceRange> runs) {
    return meetsRegionNear(shape, polygon, runs, nullptr);
}

bool meetsRegion(const db::Shape& shape, const PlanPolygon& polygon,
                 std::span<const ge::PieceRange> runs, std::vector<ge::PieceRange>& near) {
    return meetsRegionNear(shape, polygon, runs, &near);
}

bool meetsRegion(std::span<const AcGePoint3d> polyline, const PlanPolygon& polygon) {
    if (polyline.empty() || polygon.isEmpty()) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
        if (pieceMeets(polyline[i].convert2d(), polyline[i + 1].convert2d(), polygon)) {
            return true;
        }
    }
    return polygon.contains(polyline.front().convert2d());
}

} // namespace ed
