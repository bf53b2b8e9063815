// Circles.
#include "host/core/db/Circle.h"

#include "host/core/db/EntityVisitor.h"
#include "host/core/db/Planar.h"
#include "host/core/db/Shape.h"

#include <cmath>

AcDbCircle::AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
    : normal_(db::unitNormal(normal)), radius_(radius) {
    ocsCenter_ = ge::OcsPlane(normal_).toOcs(center);
}

AcGePoint3d AcDbCircle::center() const {
    return ge::OcsPlane(normal_).toWorld(ocsCenter_);
}

Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& center) {
    return writeField(ocsCenter_, ge::OcsPlane(normal_).toOcs(center));
}

Acad::ErrorStatus AcDbCircle::setRadius(double radius) {
    if (!(radius > 0.0) || !std::isfinite(radius)) {
        return Acad::eInvalidInput;
    }
    return writeField(radius_, radius);
}

Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& normal) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        const AcGePoint3d world = center();
        normal_ = db::unitNormal(normal);
        ocsCenter_ = ge::OcsPlane(normal_).toOcs(world);
    }
    return status;
}

Acad::ErrorStatus AcDbCircle::setThickness(double thickness) {
    return writeField(thickness_, thickness);
}

Acad::ErrorStatus AcDbCircle::setOcsCenter(const AcGePoint3d& center) {
    return writeField(ocsCenter_, center);
}

AcGeCircArc3d AcDbCircle::circle() const {
    return {center(), normal_, radius_};
}

Acad::ErrorStatus AcDbCircle::transformBy(const AcGeMatrix3d& xform) {
    const std::optional<ge::OcsPlane> landed = db::transformedPlane(ge::OcsPlane(normal_), xform);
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
    const AcGePoint3d world = xform.apply(center());
    normal_ = landed->normal();
    ocsCenter_ = landed->toOcs(world);
    radius_ *= scale;
    thickness_ *= scale;
    return Acad::eOk;
}

db::Shape AcDbCircle::shape(bool /*withPieceIndex*/) const {
    return {circle()};
}

void AcDbCircle::accept(db::EntityVisitor& visitor) const {
    visitor.visit(*this);
}
