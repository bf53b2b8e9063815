// Curves: their ends from their shape.
#include "host/core/db/Curve.h"

#include "host/core/db/Shape.h"

// Takes both ends from db::endPoints over the entity's shape and hands on the one wanted; without
// ends the answer is eInvalidInput.
Acad::ErrorStatus AcDbCurve::getStartPoint(AcGePoint3d& point) const {
    AcGePoint3d end;
    return db::endPoints(shape(), point, end) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbCurve::getEndPoint(AcGePoint3d& point) const {
    AcGePoint3d start;
    return db::endPoints(shape(), start, point) ? Acad::eOk : Acad::eInvalidInput;
}

bool AcDbCurve::isClosed() const {
    AcGePoint3d start;
    AcGePoint3d end;
    // A shape without ends counts as not closed.
    return db::endPoints(shape(), start, end) && start.isEqualTo(end);
}
