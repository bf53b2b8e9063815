// Segment against segment, in space.
#include "host/core/ge/Intersect.h"
#include "host/core/ge/Output.h"
#include "host/core/ge/SpaceKernels.h"

namespace ge {

std::size_t intersect(const AcGeLineSeg3d& seg, const AcGeLineSeg3d& other,
                      std::vector<AcGePoint3d>& out) {
    // The size on entry marks where this call's points begin, because out may already hold points
    // from the caller; finishAlongSegment is given it together with the segment.
    const std::size_t first = out.size();
    const kernel::Query3d q(seg.startPoint(), seg.endPoint());
    auto emit = [&out](const AcGePoint3d& p) {
        out.push_back(p);
    };
    kernel::segmentStraight(q, other.startPoint(), other.endPoint(), emit);
    return finishAlongSegment(seg, out, first);
}

} // namespace ge
