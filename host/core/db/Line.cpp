// Lines.
#include "host/core/db/Line.h"

#include "host/core/db/EntityVisitor.h"
#include "host/core/db/Planar.h"
#include "host/core/db/Shape.h"

// Edits and transforms a line whose two ends live in one segment, so moving one end rebuilds the
// segment around the other. The setters get their write check from writeField; transformBy changes
// the fields directly and makes the check itself.
Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& point) {
    return writeField(segment_, AcGeLineSeg3d(point, segment_.endPoint()));
}

Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& point) {
    return writeField(segment_, AcGeLineSeg3d(segment_.startPoint(), point));
}

Acad::ErrorStatus AcDbLine::setThickness(double thickness) {
    return writeField(thickness_, thickness);
}

Acad::ErrorStatus AcDbLine::setNormal(const AcGeVector3d& normal) {
    return writeField(normal_, db::unitNormal(normal));
}

Acad::ErrorStatus AcDbLine::transformBy(const AcGeMatrix3d& xform) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status != Acad::eOk) {
        return status;
    }
    segment_.transformBy(xform);
    const AcGeVector3d normal = xform.apply(normal_);
    // A transform that flattens the normal leaves no direction to normalise, so the old one stays:
    // scaling z by 0 takes (0,0,1) to (0,0,0).
    if (normal.length() > 0.0) {
        normal_ = normal.normal();
    }
    return Acad::eOk;
}

db::Shape AcDbLine::shape(bool /*withPieceIndex*/) const {
    return {segment_};
}

void AcDbLine::accept(db::EntityVisitor& visitor) const {
    visitor.visit(*this);
}
