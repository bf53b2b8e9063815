// OcsPlane: DXF's arbitrary axis algorithm and the conversions between OCS and world.
#include "host/core/ge/Ocs.h"

#include <cmath>

namespace ge {

// Derives an orthonormal frame from a normal once, then converts by weighted sums of its axes (to
// world) or dot products with them (to OCS). An unusable normal, or one exactly along Z, leaves
// the default world axes, and the conversions then return their input unchanged. The elevation is
// kept in either case.
OcsPlane::OcsPlane(const AcGeVector3d& normal, double elevation) : elevation_(elevation) {
    const double len = normal.length();
    if (!(len > 0.0) || !std::isfinite(len)) {
        return;
    }
    normal_ = normal / len;
    worldXY_ = normal_ == AcGeVector3d::kZAxis;
    if (worldXY_) {
        return;
    }
    constexpr double kArbitraryBound = 1.0 / 64.0;
    if (std::abs(normal_.x) < kArbitraryBound && std::abs(normal_.y) < kArbitraryBound) {
        // Crossing with Y keeps the product well away from zero when the normal is nearly parallel
        // to Z. A normal of (0, 0, -1) gives xAxis (-1, 0, 0) and yAxis (0, 1, 0).
        xAxis_ = AcGeVector3d::kYAxis.crossProduct(normal_).normal();
    } else {
        xAxis_ = AcGeVector3d::kZAxis.crossProduct(normal_).normal();
    }
    yAxis_ = normal_.crossProduct(xAxis_).normal();
}

AcGePoint3d OcsPlane::toWorld(const AcGePoint2d& p) const {
    return toWorld(AcGePoint3d(p, elevation_));
}

AcGePoint3d OcsPlane::toWorld(const AcGePoint3d& ocs) const {
    if (worldXY_) {
        return ocs;
    }
    return AcGePoint3d::kOrigin + xAxis_ * ocs.x + yAxis_ * ocs.y + normal_ * ocs.z;
}

AcGeVector3d OcsPlane::toWorld(const AcGeVector3d& ocs) const {
    if (worldXY_) {
        return ocs;
    }
    return xAxis_ * ocs.x + yAxis_ * ocs.y + normal_ * ocs.z;
}

AcGePoint3d OcsPlane::toOcs(const AcGePoint3d& world) const {
    if (worldXY_) {
        return world;
    }
    const AcGeVector3d v = world.asVector();
    // The axes are orthonormal, so dot products invert toWorld() without a matrix inverse.
    return {v.dotProduct(xAxis_), v.dotProduct(yAxis_), v.dotProduct(normal_)};
}

AcGeVector3d OcsPlane::toOcs(const AcGeVector3d& world) const {
    if (worldXY_) {
        return world;
    }
    return {world.dotProduct(xAxis_), world.dotProduct(yAxis_), world.dotProduct(normal_)};
}

AcGeMatrix3d OcsPlane::ocsToWorld() const {
    return AcGeMatrix3d().setCoordSystem(AcGePoint3d::kOrigin, xAxis_, yAxis_, normal_);
}

} // namespace ge
