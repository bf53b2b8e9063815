// Point entities.
#include "host/core/db/Point.h"

#include "host/core/db/EntityVisitor.h"
#include "host/core/db/Planar.h"
#include "host/core/db/Shape.h"

// The setters hand a field and its new value to writeField and pass on its status, while
// transformBy asks for write access once and then changes the fields itself.
Acad::ErrorStatus AcDbPoint::setPosition(const AcGePoint3d& position) {
    return writeField(position_, position);
}

Acad::ErrorStatus AcDbPoint::setThickness(double thickness) {
    return writeField(thickness_, thickness);
}

Acad::ErrorStatus AcDbPoint::setNormal(const AcGeVector3d& normal) {
    // The stored normal stays a unit vector.
    return writeField(normal_, db::unitNormal(normal));
}

Acad::ErrorStatus AcDbPoint::setEcsRotation(double angle) {
    return writeField(ecsRotation_, angle);
}

Acad::ErrorStatus AcDbPoint::transformBy(const AcGeMatrix3d& xform) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status != Acad::eOk) {
        return status;
    }
    position_ = xform.apply(position_);
    const AcGeVector3d normal = xform.apply(normal_);
    // A normal flattened to zero has no direction, so the old one stays. A scale by 2 gives (0, 0,
    // 2), kept as (0, 0, 1).
    if (normal.length() > 0.0) {
        normal_ = normal.normal();
    }
    return Acad::eOk;
}

db::Shape AcDbPoint::shape(bool /*withPieceIndex*/) const {
    return {position_};
}

void AcDbPoint::accept(db::EntityVisitor& visitor) const {
    visitor.visit(*this);
}
