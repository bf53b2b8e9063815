// Arcs.
#include "host/core/db/Arc.h"

#include "host/core/db/EntityVisitor.h"
#include "host/core/db/Planar.h"
#include "host/core/db/Shape.h"

#include <cmath>

AcDbArc::AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle)
    : AcDbArc(center, AcGeVector3d::kZAxis, radius, startAngle, endAngle) {}

// The centre is given in world coordinates; center_ keeps it in the coordinates of the arc's
// plane, together with the normal.
AcDbArc::AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius,
                 double startAngle, double endAngle)
    : center_(center, normal), radius_(radius), startAngle_(startAngle), endAngle_(endAngle) {}

AcGePoint3d AcDbArc::center() const {
    return center_.world();
}

// Takes a world point and converts it for the present normal, whereas setOcsCenter stores plane
// coordinates as they come.
Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& center) {
    return writeField(center_.ocs, center_.ocsOf(center));
}

Acad::ErrorStatus AcDbArc::setRadius(double radius) {
    // Written as a negated comparison so that NaN is refused too, as it compares false with
    // everything. The second test refuses infinity.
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

// Does not go through writeField, so it has to ask for write access itself before center_ changes.
Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& normal) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        center_.turnTo(normal);
    }
    return status;
}

Acad::ErrorStatus AcDbArc::setThickness(double thickness) {
    return writeField(thickness_, thickness);
}

Acad::ErrorStatus AcDbArc::setOcsCenter(const AcGePoint3d& center) {
    return writeField(center_.ocs, center);
}

AcGeCircArc3d AcDbArc::arc() const {
    const ge::OcsPlane plane = center_.plane();
    return {
        plane.toWorld(center_.ocs), center_.normal, plane.xAxis(), radius_, startAngle_, endAngle_};
}

// Every test that can fail comes before the first change, so an arc that cannot be transformed or
// written stays whole.
Acad::ErrorStatus AcDbArc::transformBy(const AcGeMatrix3d& xform) {
    const std::optional<ge::OcsPlane> landed = db::transformedPlane(center_.plane(), xform);
    if (!landed) {
        return Acad::eInvalidInput;
    }
    double scale = 1.0;
    // A circular arc scaled differently along its axes would become part of an ellipse, which a
    // radius and two angles cannot describe.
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
    // The difference of two transformed points, so any translation cancels out and only the
    // direction from the new centre to the new start remains.
    const AcGeVector3d toStart = xform.apply(before.startPoint()) - center;
    const double start = db::angleInPlane(*landed, toStart);
    // From here on the fields change. The new centre and start angle were worked out beforehand
    // from the copy in before, since arc() reads these same fields.
    center_.placeIn(*landed, center);
    radius_ *= scale;
    thickness_ *= scale;
    startAngle_ = start;
    // The end follows from the new start and the old sweep. The sum can pass a full turn: a start
    // of 350 degrees and a sweep of 40 make 390, the same direction as 30.
    endAngle_ = db::normalizedAngle(start + before.sweep());
    return Acad::eOk;
}

db::Shape AcDbArc::shape(bool /*withPieceIndex*/) const {
    // The whole arc is a single piece, so the piece index makes no difference here.
    return {arc()};
}

void AcDbArc::accept(db::EntityVisitor& visitor) const {
    // Inside this class *this is an AcDbArc, which picks the visitor's overload for arcs without a
    // cast by the caller.
    visitor.visit(*this);
}
