// Arcs.
#include "host/core/db/Arc.h"

#include "host/core/db/EntityVisitor.h"
#include "host/core/db/Planar.h"
#include "host/core/db/Shape.h"

#include <cmath>

AcDbArc::AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle)
    : AcDbArc(center, AcGeVector3d::kZAxis, radius, startAngle, endAngle) {}

AcDbArc::AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius,
                 double startAngle, double endAngle)
    : normal_(db::unitNormal(normal)), radius_(radius), startAngle_(startAngle),
      endAngle_(endAngle) {
    ocsCenter_ = ge::OcsPlane(normal_).toOcs(center);
}

AcGePoint3d AcDbArc::center() const {
    return ge::OcsPlane(normal_).toWorld(ocsCenter_);
}

Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& center) {
    return writeField(ocsCenter_, ge::OcsPlane(normal_).toOcs(center));
}

Acad::ErrorStatus AcDbArc::setRadius(double radius) {
    if (!(radius > 0.0) || !std::isfinite(radius)) {
        return Acad::eInvalidInput;
    }
    return writeField(radius_, radius);
}

Acad::ErrorStatus AcDbArc::setStartAngle(double angle) {
    return writeField(startAngle_, angle);
}

Acad::ErrorStatus AcDbArc::setEndAngle(double angle) {
    return writeField(endAngle_, angle);
}

Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& normal) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        const AcGePoint3d world = center();
        normal_ = db::unitNormal(normal);
        ocsCenter_ = ge::OcsPlane(normal_).toOcs(world);
    }
    return status;
}

Acad::ErrorStatus AcDbArc::setThickness(double thickness) {
    return writeField(thickness_, thickness);
}

Acad::ErrorStatus AcDbArc::setOcsCenter(const AcGePoint3d& center) {
    return writeField(ocsCenter_, center);
}

AcGeCircArc3d AcDbArc::arc() const {
    const ge::OcsPlane plane(normal_);
    return {plane.toWorld(ocsCenter_), normal_, plane.xAxis(), radius_, startAngle_, endAngle_};
}

Acad::ErrorStatus AcDbArc::transformBy(const AcGeMatrix3d& xform) {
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
    // The new plane keeps the arc's sense (see transformedPlane): the start stays the start
    // and the sweep stays the sweep; only the angles' origin moves.
    const AcGeCircArc3d before = arc();
    const AcGePoint3d center = xform.apply(before.center());
    const AcGeVector3d toStart = xform.apply(before.startPoint()) - center;
    const double start = db::angleInPlane(*landed, toStart);
    normal_ = landed->normal();
    ocsCenter_ = landed->toOcs(center);
    radius_ *= scale;
    thickness_ *= scale;
    startAngle_ = start;
    endAngle_ = db::normalizedAngle(start + before.sweep());
    return Acad::eOk;
}

db::Shape AcDbArc::shape(bool /*withPieceIndex*/) const {
    return {arc()};
}

void AcDbArc::accept(db::EntityVisitor& visitor) const {
    visitor.visit(*this);
}
