// db::OcsCenter: the centre and normal of an arc or a circle, kept as DXF keeps them.
#pragma once

#include "host/core/db/Planar.h"
#include "host/core/ge/Ocs.h"
#include "host/core/ge/Point3d.h"
#include "host/core/ge/Vector3d.h"

namespace db {

// The centre in the OCS of the normal (the arbitrary-axis system), so that reading and writing
// give back the same numbers, and the unit normal (a zero or non-finite normal is taken as
// (0, 0, 1)); the world centre is computed from the two.
struct OcsCenter {
    AcGePoint3d ocs;
    AcGeVector3d normal = AcGeVector3d::kZAxis;

    OcsCenter() = default;
    OcsCenter(const AcGePoint3d& world, const AcGeVector3d& normalOfPlane)
        : normal(unitNormal(normalOfPlane)) {
        ocs = plane().toOcs(world);
    }

    ge::OcsPlane plane() const { return ge::OcsPlane(normal); }
    AcGePoint3d world() const { return plane().toWorld(ocs); }
    // The OCS centre of a world centre, in this normal's plane.
    AcGePoint3d ocsOf(const AcGePoint3d& world) const { return plane().toOcs(world); }

    // Turns the plane to the normal, keeping the world centre.
    void turnTo(const AcGeVector3d& normalOfPlane) { *this = OcsCenter(world(), normalOfPlane); }
    // The centre at the world point in the plane (a transform's result).
    void placeIn(const ge::OcsPlane& landed, const AcGePoint3d& world) {
        normal = landed.normal();
        ocs = landed.toOcs(world);
    }
};

} // namespace db
