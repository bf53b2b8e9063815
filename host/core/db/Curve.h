// AcDbCurve: an entity whose geometry is one curve, with its start and end.
#pragma once

#include "host/core/db/Entity.h"

class AcDbCurve : public rx::Members<AcDbCurve, AcDbEntity> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbCurve";

    // The ends of the curve in world coordinates: of a polyline its first and last vertex on
    // the curve (the first again when it is closed). eInvalidInput when the curve is empty or
    // invalid (a spline with bad data).
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const;
    // Closed as a shape (a circle, a closed polyline, a spline whose ends meet).
    virtual bool isClosed() const;

protected:
    AcDbCurve() = default;
};
