// AcGeEllipArc3d: an ellipse or an elliptical arc in space, parametrised as DXF's ELLIPSE.
#pragma once

#include "host/core/ge/Box.h"
#include "host/core/ge/Matrix3d.h"
#include "host/core/ge/Point3d.h"

// The points center + cos t * majorAxis + sin t * minorAxis for t from startParam() to
// endParam(), where minorAxis = ratio * |majorAxis| * unit(normal x majorAxis). The parameter
// is DXF's (41, 42): the eccentric anomaly, not the polar angle.
//
// Normalisation on construction: normal becomes unit; majorAxis loses any component along the
// normal; startParam is reduced to [0, 2 pi) and endParam to startParam + sweep, sweep in
// (0, 2 pi] (equal parameters give the full ellipse, as DXF's 0 and 2 pi do).
// Invalid (isValid() false): a zero normal, a major axis that is zero after projection, a
// ratio that is not positive and finite, non-finite parameters.
class AcGeEllipArc3d {
public:
    AcGeEllipArc3d() = default;
    AcGeEllipArc3d(const AcGePoint3d& center, const AcGeVector3d& majorAxis,
                   const AcGeVector3d& normal, double ratio, double startParam, double endParam);

    bool isValid() const { return valid_; }
    const AcGePoint3d& center() const { return center_; }
    const AcGeVector3d& majorAxis() const { return majorAxis_; }
    AcGeVector3d minorAxis() const;
    const AcGeVector3d& normal() const { return normal_; }
    double radiusRatio() const { return ratio_; }
    double majorRadius() const { return majorAxis_.length(); }
    double minorRadius() const { return ratio_ * majorRadius(); }
    double startParam() const { return startParam_; }
    double endParam() const { return endParam_; }
    bool isClosed() const;

    AcGePoint3d evalPoint(double param) const;
    AcGePoint3d startPoint() const { return evalPoint(startParam_); }
    AcGePoint3d endPoint() const { return evalPoint(endParam_); }
    // Exact: the ends and every axis extreme of the ellipse that lies on the arc.
    ge::Box3d extents() const;
    // Applies m when it keeps the shape (see AcGeCircArc3d::transformBy); false otherwise.
    bool transformBy(const AcGeMatrix3d& m);

private:
    AcGePoint3d center_;
    AcGeVector3d majorAxis_ = AcGeVector3d::kXAxis;
    AcGeVector3d normal_ = AcGeVector3d::kZAxis;
    double ratio_ = 1.0;
    double startParam_ = 0.0;
    double endParam_ = 6.283185307179586;
    bool valid_ = true;
};
