// ge::Loop2d: a closed boundary in a plane, made of edges that follow one another (a hatch's
// boundary path, a solid's outline), and its polygon.
#pragma once

#include "host/core/ge/Box.h"
#include "host/core/ge/Chain2d.h"
#include "host/core/ge/CircArc3d.h"
#include "host/core/ge/EllipArc3d.h"
#include "host/core/ge/LineSeg3d.h"
#include "host/core/ge/NurbCurve3d.h"
#include "host/core/ge/Point2d.h"

#include <variant>
#include <vector>

namespace ge {

// One edge, in the plane's own 2D coordinates: curves lie at z = 0 (a clockwise arc has the
// normal -z), a chain in the default plane (its bulges as drawn).
using LoopEdge =
    std::variant<AcGeLineSeg3d, AcGeCircArc3d, AcGeEllipArc3d, AcGeNurbCurve3d, Chain2d>;

// The edges in order. Each continues the loop from where the last one ended: an edge whose end
// lies nearer to that point than its start is taken backwards, as some writers store them. The
// loop closes from the last point back to the first. Invalid curves add nothing.
struct Loop2d {
    std::vector<LoopEdge> edges;
};

// The loop as a polygon within chordTol (see ge::flatten), appended to out: every vertex once,
// the closing edge implied; consecutive repeated points are dropped.
void flatten(const Loop2d& loop, double chordTol, std::vector<AcGePoint2d>& out);

// The exact box of the edges (a NURBS: of its control points); empty for no edges.
Box2d extents(const Loop2d& loop);

// For each polygon, how many of the others contain it (judged by its first vertex, even-odd):
// 0 for an outer boundary, 1 for an island in it, 2 for an island in the island, ...
std::vector<int> nestingDepths(const std::vector<std::vector<AcGePoint2d>>& polygons);

// Whether p lies inside the polygon by the even-odd rule (points on an edge may go either way).
bool insidePolygon(const std::vector<AcGePoint2d>& polygon, const AcGePoint2d& p);

} // namespace ge
