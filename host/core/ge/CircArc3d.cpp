// AcGeCircArc3d: normalisation, evaluation, exact extents, transforms; bulge arcs.
#include "host/core/ge/CircArc3d.h"

#include "host/core/ge/Angle.h"
#include "host/core/ge/BulgeArc2d.h"

#include <cmath>

namespace {

// The two unit vectors spanning the plane of a circle: ref and normal x ref.
void addCircleExtremes(ge::Box3d& box, const AcGePoint3d& center, const AcGeVector3d& u,
                       const AcGeVector3d& v, double ru, double rv, double start, double sweep) {
    const double uc[3] = {u.x, u.y, u.z};
    const double vc[3] = {v.x, v.y, v.z};
    for (int axis = 0; axis < 3; ++axis) {
        // Along an axis the point's coordinate is ru cos a uc + rv sin a vc: extreme where
        // tan a = rv vc / (ru uc), and half a turn further.
        const double cu = ru * uc[axis];
        const double cv = rv * vc[axis];
        if (cu == 0.0 && cv == 0.0) {
            continue;
        }
        const double a = std::atan2(cv, cu);
        for (const double angle : {a, a + std::numbers::pi}) {
            if (ge::angleOnSweep(angle, start, sweep)) {
                box.add(center + u * (ru * std::cos(angle)) + v * (rv * std::sin(angle)));
            }
        }
    }
}

} // namespace

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
    : AcGeCircArc3d(center, normal, ge::OcsPlane(normal).xAxis(), radius, 0.0, ge::kTwoPi) {}

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal,
                             const AcGeVector3d& refVec, double radius, double startAng,
                             double endAng)
    : center_(center), radius_(radius) {
    const double nlen = normal.length();
    valid_ = nlen > 0.0 && std::isfinite(nlen) && radius > 0.0 && std::isfinite(radius) &&
             std::isfinite(startAng) && std::isfinite(endAng);
    if (!valid_) {
        return;
    }
    normal_ = normal / nlen;
    const AcGeVector3d inPlane = refVec - normal_ * refVec.dotProduct(normal_);
    const double rlen = inPlane.length();
    refVec_ = rlen > 1e-12 * refVec.length() && std::isfinite(rlen) ? inPlane / rlen
                                                                    : ge::OcsPlane(normal_).xAxis();
    startAng_ = ge::reduceAngle(startAng);
    endAng_ = startAng_ + ge::sweepBetween(startAng, endAng);
}

bool AcGeCircArc3d::isClosed() const {
    return sweep() >= ge::kTwoPi;
}

AcGePoint3d AcGeCircArc3d::evalPoint(double angle) const {
    const AcGeVector3d v = normal_.crossProduct(refVec_);
    return center_ + refVec_ * (radius_ * std::cos(angle)) + v * (radius_ * std::sin(angle));
}

ge::Box3d AcGeCircArc3d::extents() const {
    ge::Box3d box;
    if (!valid_) {
        return box;
    }
    box.add(startPoint());
    box.add(endPoint());
    addCircleExtremes(box, center_, refVec_, normal_.crossProduct(refVec_), radius_, radius_,
                      startAng_, sweep());
    return box;
}

bool AcGeCircArc3d::transformBy(const AcGeMatrix3d& m) {
    double scale = 0.0;
    if (!valid_ || !m.isUniformScaledOrthogonal(&scale)) {
        return false;
    }
    // Keep the angles: the new frame is the image of the old one, right-handed again.
    const AcGeVector3d u = m.apply(refVec_) / scale;
    const AcGeVector3d v = m.apply(normal_.crossProduct(refVec_)) / scale;
    center_ = m.apply(center_);
    refVec_ = u.normal();
    normal_ = u.crossProduct(v).normal();
    radius_ *= scale;
    return true;
}

namespace ge {

std::optional<AcGeCircArc3d> bulgeArc(const AcGePoint2d& from, const AcGePoint2d& to, double bulge,
                                      const OcsPlane& plane) {
    if (bulge == 0.0 || !std::isfinite(bulge) || from == to) {
        return std::nullopt;
    }
    const BulgeArc2d arc(from, to, bulge);
    // Angles in the plane's own axes; a clockwise bulge is the counter-clockwise arc from
    // `to` to `from`.
    const AcGePoint2d c = arc.center();
    const AcGePoint2d first = bulge > 0.0 ? from : to;
    const double start = std::atan2(first.y - c.y, first.x - c.x);
    const double end = start + 2.0 * arc.halfAngle();
    return AcGeCircArc3d(plane.toWorld(c), plane.normal(), plane.xAxis(), arc.radius(), start, end);
}

} // namespace ge
