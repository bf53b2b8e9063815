// AcDbArc: a circular arc, counter-clockwise about its normal from its start to its end angle.
#pragma once

#include "host/core/db/Curve.h"
#include "host/core/db/OcsCenter.h"
#include "host/core/ge/CircArc3d.h"
#include "host/core/ge/Point3d.h"
#include "host/core/ge/Vector3d.h"

// Like AcDbCircle, kept in its OCS: the centre in OCS coordinates and the angles (radians,
// DXF 50 and 51 in degrees) measured from the OCS x axis, counter-clockwise about the normal.
// Equal start and end angles give the full circle, as DXF readers take them.
class AcDbArc : public rx::Members<AcDbArc, AcDbCurve> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbArc";
    static constexpr std::u16string_view kDxfName = u"ARC";

    AcDbArc() = default;
    // center in world coordinates; the plane is the world XY plane.
    AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle);
    AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
            double endAngle);

    AcGePoint3d center() const;
    Acad::ErrorStatus setCenter(const AcGePoint3d& center);
    double radius() const { return radius_; }
    Acad::ErrorStatus setRadius(double radius);
    double startAngle() const { return startAngle_; }
    Acad::ErrorStatus setStartAngle(double angle);
    double endAngle() const { return endAngle_; }
    Acad::ErrorStatus setEndAngle(double angle);
    const AcGeVector3d& normal() const { return center_.normal; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double thickness() const { return thickness_; }
    Acad::ErrorStatus setThickness(double thickness);

    const AcGePoint3d& ocsCenter() const { return center_.ocs; }
    Acad::ErrorStatus setOcsCenter(const AcGePoint3d& center);
    AcGeCircArc3d arc() const;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    db::Shape shape(bool withPieceIndex = false) const override;
    void accept(db::EntityVisitor& visitor) const override;

private:
    db::OcsCenter center_;
    double radius_ = 1.0;
    double startAngle_ = 0.0;
    double endAngle_ = 0.0;
    double thickness_ = 0.0;
};
