// The drag preview: asking the caller's drag callback for the transform at a cursor point.
#include "host/core/ed/Input.h"

#include "host/core/ed/Ads.h"

namespace ed {

std::optional<AcGeMatrix3d> DragPreview::transformAt(const AcGePoint3d& cursor) const {
    AcGeMatrix3d transform;
    if (!callback_ || callback_(cursor, transform) != RTNORM) {
        return std::nullopt;
    }
    return transform;
}

} // namespace ed
