// The lines of a hatch pattern inside a boundary: one family of parallel, dashed lines clipped
// to polygons by the even-odd rule.
#pragma once

#include "host/core/ge/Box.h"
#include "host/core/ge/Point2d.h"
#include "host/core/ge/Vector2d.h"

#include <cstddef>
#include <vector>

namespace ge {

// One line family of a pattern, in plane coordinates: the lines through base + k * offset for
// every integer k, at angle (radians, from the x axis), each dashed from its own point base +
// k * offset on: dashes > 0 are drawn, < 0 are gaps, 0 are dots, repeating; no dashes: drawn
// whole. This is how a HATCH stores its pattern (its offsets already turned by each line's
// angle, its scale and angle applied).
struct PatternLine {
    double angle = 0.0;
    AcGePoint2d base;
    AcGeVector2d offset;
    std::vector<double> dashes;
};

// A drawn piece; a dot when from == to.
struct HatchStroke {
    AcGePoint2d from;
    AcGePoint2d to;
};

// Appends the pieces of the family's lines that lie inside the polygons, taken together by the
// even-odd rule (an island is a hole; an island in an island is filled again). Only the lines
// that cross window are made (an empty window: every line). A polygon vertex that lies on a
// line is counted for the edge that leaves it upwards (half-open edges), so a line through a
// vertex is neither doubled nor lost; a line that only touches a corner gives nothing.
//
// False, with nothing appended, when the family's lines would give more than maxStrokes pieces
// or are not apart (an offset along the lines, a non-finite value): the caller draws such a
// pattern otherwise (filled, say).
bool hatchLines(const std::vector<std::vector<AcGePoint2d>>& polygons, const PatternLine& line,
                const Box2d& window, std::size_t maxStrokes, std::vector<HatchStroke>& out);

} // namespace ge
