// Douglas-Peucker simplification of a polyline within a tolerance.
#pragma once

#include "host/core/ge/Point2d.h"

#include <cstddef>
#include <span>
#include <vector>

namespace ge {

// The indices of the points that the Douglas-Peucker simplification within tol keeps, in
// order, appended to kept: the first and the last point always, and between two kept points
// the farthest point from the segment that joins them (its distance to the segment, not to the
// line) whenever that is more than tol. Every dropped point lies within tol of the kept
// segment that spans it, so the kept polyline lies within tol of the whole one.
//
// Runs in O(n log n) for the usual curve (O(n^2) at worst, for a spiral that keeps nearly
// every point in nested spans), without recursion. One point keeps itself; none keep nothing.
void simplify(std::span<const AcGePoint2d> points, double tol, std::vector<std::size_t>& kept);

} // namespace ge
