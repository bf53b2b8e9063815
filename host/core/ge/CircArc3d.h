// AcGeCircArc3d: a circle or a circular arc in space, and the arc of a polyline bulge.
#pragma once

#include "host/core/ge/Box.h"
#include "host/core/ge/Matrix3d.h"
#include "host/core/ge/Ocs.h"
#include "host/core/ge/Point3d.h"

#include <optional>

// The arc of points center + radius (cos a * refVec + sin a * (normal x refVec)) for a from
// startAng() to endAng(), counter-clockwise about normal (right-handed), as DXF's ARC measures
// its angles from its OCS x axis.
//
// Normalisation on construction: normal becomes a unit vector; refVec is made perpendicular to
// it and unit (a refVec parallel to the normal is replaced by the OCS x axis of the normal);
// startAng is reduced to [0, 2 pi) and endAng to startAng + sweep with sweep in (0, 2 pi]:
// equal start and end angles, or a difference of 2 pi or more, give the full circle.
// Invalid (isValid() false: intersects nothing, flattens to nothing, empty extents): a radius
// that is not positive and finite, a zero normal, non-finite angles.
class AcGeCircArc3d {
public:
    AcGeCircArc3d() = default;
    // The full circle.
    AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
    AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec,
                  double radius, double startAng, double endAng);

    bool isValid() const { return valid_; }
    const AcGePoint3d& center() const { return center_; }
    const AcGeVector3d& normal() const { return normal_; }
    const AcGeVector3d& refVec() const { return refVec_; }
    double radius() const { return radius_; }
    double startAng() const { return startAng_; }
    double endAng() const { return endAng_; }
    double sweep() const { return endAng_ - startAng_; }
    bool isClosed() const;

    AcGePoint3d evalPoint(double angle) const;
    AcGePoint3d startPoint() const { return evalPoint(startAng_); }
    AcGePoint3d endPoint() const { return evalPoint(endAng_); }
    // Exact: the ends and every axis extreme of the circle that lies on the arc.
    ge::Box3d extents() const;
    // Applies m when it keeps circles circles (a rotation, mirroring or translation times a
    // uniform scale, see AcGeMatrix3d::isUniformScaledOrthogonal); returns false and leaves the
    // arc unchanged otherwise. A mirroring keeps the arc's points (the normal turns over).
    bool transformBy(const AcGeMatrix3d& m);

private:
    AcGePoint3d center_;
    AcGeVector3d normal_ = AcGeVector3d::kZAxis;
    AcGeVector3d refVec_ = AcGeVector3d::kXAxis;
    double radius_ = 1.0;
    double startAng_ = 0.0;
    double endAng_ = 6.283185307179586;
    bool valid_ = true;
};

namespace ge {

// The arc a polyline bulge draws from `from` to `to` in the polyline's plane: bulge =
// tan(included angle / 4), positive counter-clockwise about the plane's normal, negative
// clockwise; |bulge| = 1 is a semicircle. None when bulge is 0 or not finite, or the ends
// coincide (the piece is straight, or a point).
std::optional<AcGeCircArc3d> bulgeArc(const AcGePoint2d& from, const AcGePoint2d& to, double bulge,
                                      const OcsPlane& plane);

} // namespace ge
