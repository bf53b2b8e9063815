// Ordering and merging of intersection points along the query segment.
#include "host/core/ge/Output.h"

#include <algorithm>

namespace ge {

// Sorts the points added from index first onwards by their projection on the segment's direction,
// then merges close neighbours; earlier entries stay untouched. Sorting must come first, because
// std::unique compares only neighbours.
std::size_t finishAlongSegment(const AcGeLineSeg3d& seg, std::vector<AcGePoint3d>& out,
                               std::size_t first) {
    const auto begin = out.begin() + static_cast<std::ptrdiff_t>(first);
    const std::size_t count = out.size() - first;
    if (count <= 1) {
        return count;
    }
    const AcGePoint3d& start = seg.startPoint();
    const AcGeVector3d dir = seg.direction();
    const auto along = [&](const AcGePoint3d& p) {
        return (p - start).dotProduct(dir);
    };
    std::sort(begin, out.end(),
              [&](const AcGePoint3d& a, const AcGePoint3d& b) { return along(a) < along(b); });
    const auto end =
        std::unique(begin, out.end(), [](const AcGePoint3d& kept, const AcGePoint3d& p) {
            // The comparison is with the last kept point: at 0, 0.6 and 1.2 tolerances along the
            // segment, the first and third stay.
            return kept.isEqualTo(p);
        });
    out.erase(end, out.end());
    return out.size() - first;
}

} // namespace ge
