// The view a drawing was saved with: the active viewport of its VPORT table, as read.
#pragma once

#include "host/core/ge/Point2d.h"
#include "host/core/ge/Point3d.h"
#include "host/core/ge/Vector3d.h"

#include <optional>

class AcDbDatabase;

namespace dxf {

// The active viewport's view (VPORT "*ACTIVE", the first of that name when the drawing was
// saved with several tiled viewports): its centre in display coordinates (12, 22), height (40),
// width over height (41), view direction (16, 26, 36), target (17, 27, 37), twist (51, kept here
// in radians), lens length (42), clipping planes (43, 44) and view mode (71).
struct SavedView {
    AcGePoint2d center;
    double height = 0.0;
    double aspect = 1.0;
    AcGeVector3d direction = AcGeVector3d::kZAxis;
    AcGePoint3d target;
    double twist = 0.0;
    double lensLength = 50.0;
    double frontClip = 0.0;
    double backClip = 0.0;
    int viewMode = 0;
};

// None when the drawing has no active viewport, or one without a positive, finite height and a
// finite centre, or with a zero view direction: such a view shows nothing. A value that is not
// a number keeps its default; a non-positive aspect is taken as 1.
std::optional<SavedView> savedActiveView(const AcDbDatabase& database);

} // namespace dxf
