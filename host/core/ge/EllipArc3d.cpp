// AcGeEllipArc3d: normalisation, evaluation, exact extents, transforms.
#include "host/core/ge/EllipArc3d.h"

#include "host/core/ge/Angle.h"

#include <cmath>

// Represents an ellipse or elliptical arc by its centre, major axis vector, unit normal and axis
// ratio, with the minor axis derived from these whenever it is needed. The constructor normalises
// its input and settles validity; extents and transforms test that flag first. Parameters are not
// true angles from the centre but the t in centre + cos t major + sin t minor.
AcGeEllipArc3d::AcGeEllipArc3d(const AcGePoint3d& center, const AcGeVector3d& majorAxis,
                               const AcGeVector3d& normal, double ratio, double startParam,
                               double endParam)
    : center_(center), ratio_(ratio) {
    const double nlen = normal.length();
    valid_ = nlen > 0.0 && std::isfinite(nlen) && ratio > 0.0 && std::isfinite(ratio) &&
             std::isfinite(startParam) && std::isfinite(endParam);
    if (!valid_) {
        return;
    }
    normal_ = normal / nlen;
    // Dropping the part along the normal makes the axes perpendicular, which minorAxis() relies on
    // for its length. The major axis keeps its length, as that is the ellipse's size.
    majorAxis_ = majorAxis - normal_ * majorAxis.dotProduct(normal_);
    const double mlen = majorAxis_.length();
    valid_ = mlen > 0.0 && std::isfinite(mlen);
    startParam_ = ge::reduceAngle(startParam);
    // The end may pass 2 pi: 3 pi/2 to pi/2 is held as 3 pi/2 to 5 pi/2, so the sweep is a plain
    // difference.
    endParam_ = startParam_ + ge::sweepBetween(startParam, endParam);
}

AcGeVector3d AcGeEllipArc3d::minorAxis() const {
    return normal_.crossProduct(majorAxis_) * ratio_;
}

bool AcGeEllipArc3d::isClosed() const {
    return endParam_ - startParam_ >= ge::kTwoPi;
}

AcGePoint3d AcGeEllipArc3d::evalPoint(double param) const {
    return center_ + majorAxis_ * std::cos(param) + minorAxis() * std::sin(param);
}

ge::Box3d AcGeEllipArc3d::extents() const {
    ge::Box3d box;
    if (!valid_) {
        return box;
    }
    box.add(startPoint());
    box.add(endPoint());
    const AcGeVector3d major = majorAxis_;
    const AcGeVector3d minor = minorAxis();
    const double mc[3] = {major.x, major.y, major.z};
    const double nc[3] = {minor.x, minor.y, minor.z};
    const double sweep = endParam_ - startParam_;
    for (int axis = 0; axis < 3; ++axis) {
        // The coordinate cos t mc + sin t nc is extreme where tan t = nc / mc.
        if (mc[axis] == 0.0 && nc[axis] == 0.0) {
            continue;
        }
        const double t = std::atan2(nc[axis], mc[axis]);
        // The two solutions are the maximum and the minimum. With major (2, 0, 0) and minor (0, 1,
        // 0), x gives t = 0 and pi, y gives pi/2 and 3 pi/2, and z is skipped.
        for (const double param : {t, t + std::numbers::pi}) {
            if (ge::angleOnSweep(param, startParam_, sweep)) {
                box.add(evalPoint(param));
            }
        }
    }
    return box;
}

bool AcGeEllipArc3d::transformBy(const AcGeMatrix3d& m) {
    double scale = 0.0;
    if (!valid_ || !m.isUniformScaledOrthogonal(&scale)) {
        return false;
    }
    const AcGeVector3d major = m.apply(majorAxis_);
    // Both images are taken before any axis is stored, because minorAxis() reads majorAxis_ and
    // normal_. The ratio stays, as a uniform scale stretches both axes alike.
    const AcGeVector3d minor = m.apply(minorAxis());
    center_ = m.apply(center_);
    majorAxis_ = major;
    // The image frame stays right-handed, so the parameters keep their points.
    normal_ = major.crossProduct(minor).normal();
    return true;
}
