// The arc of a polyline bulge in its plane, in a form that stays accurate when nearly flat.
#pragma once

#include "host/core/ge/Box.h"
#include "host/core/ge/Point2d.h"

namespace ge {

// The arc from `from` to `to` with bulge b = tan(included angle / 4) (positive counter-
// clockwise), held by its apex (the arc's midpoint), the outward normal n there, the radius
// and the half included angle alpha = 2 atan |b|. Points are apex - 2 R sin^2(phi/2) n +
// R sin(phi) perp(n) for phi in [-alpha, alpha]; unlike centre + radius, this loses no
// precision when the bulge is tiny and the centre far away.
//
// Precondition: bulge finite and non-zero, from != to.
class BulgeArc2d {
public:
    BulgeArc2d(const AcGePoint2d& from, const AcGePoint2d& to, double bulge);

    const AcGePoint2d& apex() const { return apex_; }
    double radius() const { return radius_; }
    double halfAngle() const { return alpha_; }
    // The centre; far away (and less precise) for a tiny bulge.
    AcGePoint2d center() const { return apex_ - normal_ * radius_; }
    // The point at angle phi from the apex, counter-clockwise positive.
    AcGePoint2d pointAt(double phi) const;
    // phi of the start (-alpha for a counter-clockwise arc) and of the end.
    double startPhi() const { return ccw_ ? -alpha_ : alpha_; }
    double endPhi() const { return ccw_ ? alpha_ : -alpha_; }
    // Exact box: the ends and the axis extremes of the circle that lie on the arc.
    Box2d extents() const;

private:
    AcGePoint2d from_;
    AcGePoint2d to_;
    AcGePoint2d apex_;
    AcGeVector2d normal_;
    double radius_ = 0.0;
    double alpha_ = 0.0;
    bool ccw_ = true;
};

} // namespace ge
