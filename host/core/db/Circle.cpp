// Circles.
#include "host/core/db/Circle.h"

#include "host/core/db/EntityVisitor.h"
#include "host/core/db/Planar.h"
#include "host/core/db/Shape.h"

#include <cmath>

AcDbCircle::AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
    : center_(center, normal), radius_(radius) {}

AcGePoint3d AcDbCircle::center() const {
    return center_.world();
}

// The world point is converted with the current normal, whereas setOcsCenter() stores its argument
// as it is.
Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& center) {
    return writeField(center_.ocs, center_.ocsOf(center));
}

Acad::ErrorStatus AcDbCircle::setRadius(double radius) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // infinity needs the second test.
    if (!(radius > 0.0) || !std::isfinite(radius)) {
        return Acad::eInvalidInput;
    }
    return writeField(radius_, radius);
}

Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& normal) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        center_.turnTo(normal);
    }
    return status;
}

Acad::ErrorStatus AcDbCircle::setThickness(double thickness) {
    return writeField(thickness_, thickness);
}

Acad::ErrorStatus AcDbCircle::setOcsCenter(const AcGePoint3d& center) {
    return writeField(center_.ocs, center);
}

AcGeCircArc3d AcDbCircle::circle() const {
    return {center(), center_.normal, radius_};
}

// The plane, the scaling and write access are all checked before the first change, so a refused
// transform leaves the circle whole.
Acad::ErrorStatus AcDbCircle::transformBy(const AcGeMatrix3d& xform) {
    const std::optional<ge::OcsPlane> landed = db::transformedPlane(center_.plane(), xform);
    if (!landed) {
        return Acad::eInvalidInput;
    }
    double scale = 1.0;
    if (!xform.isUniformScaledOrthogonal(&scale)) {
        return Acad::eCannotScaleNonUniformly;
    }
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status != Acad::eOk) {
        return status;
    }
    // center() is evaluated before placeIn() changes the plane, so the old world centre is what
    // gets transformed.
    center_.placeIn(*landed, xform.apply(center()));
    // Lengths follow the uniform scale: radius 2 under a scale of 3 becomes 6, and the thickness
    // grows alike.
    radius_ *= scale;
    thickness_ *= scale;
    return Acad::eOk;
}

// A circle is a single curve, so the piece index makes no difference here.
db::Shape AcDbCircle::shape(bool /*withPieceIndex*/) const {
    return {circle()};
}

void AcDbCircle::accept(db::EntityVisitor& visitor) const {
    visitor.visit(*this);
}
