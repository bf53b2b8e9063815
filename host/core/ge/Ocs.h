// The object coordinate system of planar entities: DXF's arbitrary axis algorithm.
#pragma once

#include "host/core/ge/Matrix3d.h"
#include "host/core/ge/Point2d.h"
#include "host/core/ge/Point3d.h"
#include "host/core/ge/Vector3d.h"

namespace ge {

// The plane of a lightweight or heavy 2D polyline (and of DXF's other planar entities): a unit
// normal (the extrusion, DXF 210/220/230), the axes that DXF's arbitrary axis algorithm derives
// from it, and the elevation, the plane's signed distance from the origin along the normal.
//
// Arbitrary axis: when |normal.x| < 1/64 and |normal.y| < 1/64, xAxis = unit(kYAxis x normal),
// otherwise xAxis = unit(kZAxis x normal); yAxis = normal x xAxis. For the default normal
// (0, 0, 1) the OCS is the world system and the conversions below are exact.
//
// Degenerate input: a zero or non-finite normal is taken as (0, 0, 1), as DXF readers do; a
// normal of any non-zero length is normalised.
class OcsPlane {
public:
    constexpr OcsPlane() = default;
    explicit OcsPlane(const AcGeVector3d& normal, double elevation = 0.0);

    const AcGeVector3d& normal() const { return normal_; }
    const AcGeVector3d& xAxis() const { return xAxis_; }
    const AcGeVector3d& yAxis() const { return yAxis_; }
    double elevation() const { return elevation_; }
    // The normal is exactly (0, 0, 1): the OCS is the world system shifted by the elevation.
    bool isWorldXY() const { return worldXY_; }

    // A point of the plane given by its plane coordinates, in world coordinates.
    AcGePoint3d toWorld(const AcGePoint2d& p) const;
    // An OCS point (z measured along the normal from the origin), in world coordinates.
    AcGePoint3d toWorld(const AcGePoint3d& ocs) const;
    AcGeVector3d toWorld(const AcGeVector3d& ocs) const;
    // A world point in OCS coordinates; its z less the elevation is its height above the plane.
    AcGePoint3d toOcs(const AcGePoint3d& world) const;
    AcGeVector3d toOcs(const AcGeVector3d& world) const;
    // OCS to world as a matrix (rotation only: the elevation is an OCS z, not a translation).
    AcGeMatrix3d ocsToWorld() const;

private:
    AcGeVector3d normal_ = AcGeVector3d::kZAxis;
    AcGeVector3d xAxis_ = AcGeVector3d::kXAxis;
    AcGeVector3d yAxis_ = AcGeVector3d::kYAxis;
    double elevation_ = 0.0;
    bool worldXY_ = true;
};

} // namespace ge
