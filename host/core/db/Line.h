// AcDbLine: a straight segment between two world points.
#pragma once

#include "host/core/db/Curve.h"
#include "host/core/ge/LineSeg3d.h"
#include "host/core/ge/Vector3d.h"

// The plug-in builds temporary lines (never appended) to intersect with; a line whose ends
// coincide is a point and intersects as one.
class AcDbLine : public rx::Members<AcDbLine, AcDbCurve> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbLine";
    static constexpr std::u16string_view kDxfName = u"LINE";

    AcDbLine() = default;
    AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : segment_(start, end) {}

    const AcGePoint3d& startPoint() const { return segment_.startPoint(); }
    const AcGePoint3d& endPoint() const { return segment_.endPoint(); }
    Acad::ErrorStatus setStartPoint(const AcGePoint3d& point);
    Acad::ErrorStatus setEndPoint(const AcGePoint3d& point);
    // Extrusion thickness along the normal (DXF 39 and 210), display data.
    double thickness() const { return thickness_; }
    Acad::ErrorStatus setThickness(double thickness);
    const AcGeVector3d& normal() const { return normal_; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);

    const AcGeLineSeg3d& segment() const { return segment_; }

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    db::Shape shape(bool withPieceIndex = false) const override;
    void accept(db::EntityVisitor& visitor) const override;

private:
    AcGeLineSeg3d segment_;
    AcGeVector3d normal_ = AcGeVector3d::kZAxis;
    double thickness_ = 0.0;
};
