// Boundary loops flattened into polygons, their boxes and how they nest.
#include "host/core/ge/Loop2d.h"

#include "host/core/ge/Flatten.h"

#include <cstddef>

namespace ge {
namespace {

void flattenEdge(const LoopEdge& edge, double chordTol, std::vector<AcGePoint3d>& out) {
    std::visit([&](const auto& curve) { ge::flatten(curve, chordTol, out); }, edge);
}

Box3d edgeExtents(const LoopEdge& edge) {
    return std::visit([](const auto& curve) { return curve.extents(); }, edge);
}

// Drops z and skips a point equal to the last one, so the joint shared by two consecutive edges is
// stored once.
void append(std::vector<AcGePoint2d>& out, const AcGePoint3d& p) {
    const AcGePoint2d q(p.x, p.y);
    if (out.empty() || out.back() != q) {
        out.push_back(q);
    }
}

} // namespace

void flatten(const Loop2d& loop, double chordTol, std::vector<AcGePoint2d>& out) {
    const std::size_t first = out.size();
    std::vector<AcGePoint3d> points;
    for (const LoopEdge& edge : loop.edges) {
        points.clear();
        flattenEdge(edge, chordTol, points);
        if (points.empty()) {
            continue;
        }
        // Only an edge with points of this loop before it can be turned; the first is taken as
        // stored, and a tie keeps the stored order. With the loop at (10, 0), an edge from (10, 5)
        // to (10, 0) has distances 5 and 0, so it is walked from its end.
        const bool backwards =
            out.size() > first &&
            AcGePoint2d(points.back().x, points.back().y).distanceTo(out.back()) <
                AcGePoint2d(points.front().x, points.front().y).distanceTo(out.back());
        if (backwards) {
            for (auto it = points.rbegin(); it != points.rend(); ++it) {
                append(out, *it);
            }
        } else {
            for (const AcGePoint3d& p : points) {
                append(out, p);
            }
        }
    }
    // append compares only neighbours, so a last edge that returns to the start leaves the first
    // vertex repeated here.
    if (out.size() > first + 1 && out.back() == out[first]) {
        out.pop_back();
    }
}

Box2d extents(const Loop2d& loop) {
    Box2d box;
    for (const LoopEdge& edge : loop.edges) {
        const Box3d b = edgeExtents(edge);
        // The corners of an empty box are no real points and must not widen the result.
        if (!b.isEmpty()) {
            box.add(AcGePoint2d(b.min.x, b.min.y));
            box.add(AcGePoint2d(b.max.x, b.max.y));
        }
    }
    return box;
}

bool insidePolygon(const std::vector<AcGePoint2d>& polygon, const AcGePoint2d& p) {
    bool inside = false;
    const std::size_t n = polygon.size();
    // j trails i by one and starts at the last vertex, which brings in the closing edge. For an
    // empty polygon n - 1 wraps around, but the loop body never runs.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const AcGePoint2d& a = polygon[i];
        const AcGePoint2d& b = polygon[j];
        // Counts the edges crossed by a ray from p towards +x. The strict comparison on both ends
        // counts a vertex at p's height consistently and rules out horizontal edges, so b.y - a.y
        // is never zero. For the square (0, 0) to (4, 4) and p = (1, 2), only the side at x = 4
        // flips the result: inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

std::vector<int> nestingDepths(const std::vector<std::vector<AcGePoint2d>>& polygons) {
    std::vector<int> depths(polygons.size(), 0);
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        if (polygons[i].empty()) {
            continue;
        }
        for (std::size_t j = 0; j < polygons.size(); ++j) {
            if (j != i && polygons[j].size() >= 3 && insidePolygon(polygons[j], polygons[i][0])) {
                ++depths[i];
            }
        }
    }
    return depths;
}

} // namespace ge
