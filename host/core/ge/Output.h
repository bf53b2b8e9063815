// The common ending of every intersection: points ordered along the segment, repeats merged.
#pragma once

#include "host/core/ge/LineSeg3d.h"

#include <cstddef>
#include <vector>

namespace ge {

// Sorts out[first..] by their position along seg (start to end) and drops every point within
// AcGeTol::equalPoint of the point kept before it. Returns the number kept.
std::size_t finishAlongSegment(const AcGeLineSeg3d& seg, std::vector<AcGePoint3d>& out,
                               std::size_t first);

} // namespace ge
