// AcDbEllipse: an ellipse or elliptical arc, in world coordinates as DXF's ELLIPSE.
#pragma once

#include "host/core/db/Curve.h"
#include "host/core/ge/EllipArc3d.h"
#include "host/core/ge/Point3d.h"
#include "host/core/ge/Vector3d.h"

// Centre, major axis (a vector from the centre, its length the major radius), normal, the
// ratio minor / major and the start and end parameters (DXF 41, 42: eccentric anomaly,
// radians; 0 and 2 pi for the full ellipse). The angles of startAngle()/endAngle() are the
// polar angles of the end points from the major axis, as the CAD program's interface gives
// them.
class AcDbEllipse : public rx::Members<AcDbEllipse, AcDbCurve> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbEllipse";
    static constexpr std::u16string_view kDxfName = u"ELLIPSE";

    AcDbEllipse() = default;
    // startAngle and endAngle are polar angles from the major axis (radians).
    AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                const AcGeVector3d& majorAxis, double radiusRatio, double startAngle = 0.0,
                double endAngle = 6.283185307179586);

    const AcGePoint3d& center() const { return center_; }
    Acad::ErrorStatus setCenter(const AcGePoint3d& center);
    const AcGeVector3d& majorAxis() const { return majorAxis_; }
    AcGeVector3d minorAxis() const;
    const AcGeVector3d& normal() const { return normal_; }
    double radiusRatio() const { return ratio_; }
    // The normal is made unit and the major axis projected into the plane (unless it lies in it
    // already, to 1e-12 of its length). eInvalidInput for a zero normal or major axis, or a
    // ratio outside (0, 1].
    Acad::ErrorStatus set(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                          const AcGeVector3d& majorAxis, double radiusRatio);
    double startParam() const { return startParam_; }
    double endParam() const { return endParam_; }
    Acad::ErrorStatus setStartParam(double param);
    Acad::ErrorStatus setEndParam(double param);
    double startAngle() const;
    double endAngle() const;
    bool isClosed() const override;

    AcGeEllipArc3d ellipse() const;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    db::Shape shape(bool withPieceIndex = false) const override;
    void accept(db::EntityVisitor& visitor) const override;

private:
    AcGePoint3d center_;
    AcGeVector3d majorAxis_ = AcGeVector3d::kXAxis;
    AcGeVector3d normal_ = AcGeVector3d::kZAxis;
    double ratio_ = 1.0;
    double startParam_ = 0.0;
    double endParam_ = 6.283185307179586;
};
