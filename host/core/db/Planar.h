// Helpers of the entities kept in an OCS: normals and planes under a transform, plane angles.
#pragma once

#include "host/core/ge/Matrix3d.h"
#include "host/core/ge/Ocs.h"
#include "host/core/ge/Vector3d.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace db {

// The unit vector of n (n itself when it is one already, see unitKeepingUnits); (0, 0, 1) for a
// zero or non-finite n, as DXF readers take a normal.
inline AcGeVector3d unitNormal(const AcGeVector3d& n) {
    const double length = n.length();
    if (!(length > 0.0) || !std::isfinite(length)) {
        return AcGeVector3d::kZAxis;
    }
    return n.unitKeepingUnits();
}

// The plane (elevation 0) that plane's points land in under xform. Its normal is the unit of
// (xform x axis) x (xform y axis), so that what turns counter-clockwise about the old normal
// turns counter-clockwise about the new one: a mirroring turns the normal over and keeps arcs,
// bulges and angles as they are. None for a transform that flattens the plane.
inline std::optional<ge::OcsPlane> transformedPlane(const ge::OcsPlane& plane,
                                                    const AcGeMatrix3d& xform) {
    const AcGeVector3d n = xform.apply(plane.xAxis()).crossProduct(xform.apply(plane.yAxis()));
    const double length = n.length();
    if (!(length > 1e-300) || !std::isfinite(length) || !xform.inverse()) {
        return std::nullopt;
    }
    return ge::OcsPlane(n / length);
}

// The angle of a direction in the plane, from the plane's x axis, in [0, 2 pi).
inline double angleInPlane(const ge::OcsPlane& plane, const AcGeVector3d& direction) {
    const AcGeVector3d v = plane.toOcs(direction);
    double angle = std::atan2(v.y, v.x);
    if (angle < 0.0) {
        angle += 2.0 * std::numbers::pi;
    }
    return angle;
}

// A direction of the plane given by its angle from the x axis, in world coordinates.
inline AcGeVector3d planeDirection(const ge::OcsPlane& plane, double angle) {
    return plane.toWorld(AcGeVector3d(std::cos(angle), std::sin(angle), 0.0));
}

// An angle reduced to [0, 2 pi).
inline double normalizedAngle(double angle) {
    const double turn = 2.0 * std::numbers::pi;
    angle = std::fmod(angle, turn);
    return angle < 0.0 ? angle + turn : angle;
}

} // namespace db
