// AcDbCircle: a full circle in the plane of its normal.
#pragma once

#include "host/core/db/Curve.h"
#include "host/core/db/OcsCenter.h"
#include "host/core/ge/CircArc3d.h"
#include "host/core/ge/Point3d.h"
#include "host/core/ge/Vector3d.h"

// Kept as DXF holds it: the centre in the circle's OCS (the arbitrary-axis system of the
// normal), so that reading and writing give back the same numbers; center() and setCenter()
// speak world coordinates. The normal is unit (a zero normal is taken as (0, 0, 1)).
class AcDbCircle : public rx::Members<AcDbCircle, AcDbCurve> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbCircle";
    static constexpr std::u16string_view kDxfName = u"CIRCLE";

    AcDbCircle() = default;
    // center in world coordinates.
    AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);

    AcGePoint3d center() const;
    Acad::ErrorStatus setCenter(const AcGePoint3d& center);
    double radius() const { return radius_; }
    // eInvalidInput unless positive and finite.
    Acad::ErrorStatus setRadius(double radius);
    const AcGeVector3d& normal() const { return center_.normal; }
    // Keeps the world centre.
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double thickness() const { return thickness_; }
    Acad::ErrorStatus setThickness(double thickness);
    bool isClosed() const override { return true; }

    // Host side: the centre in OCS (DXF 10/20/30).
    const AcGePoint3d& ocsCenter() const { return center_.ocs; }
    Acad::ErrorStatus setOcsCenter(const AcGePoint3d& center);
    AcGeCircArc3d circle() const;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    db::Shape shape(bool withPieceIndex = false) const override;
    void accept(db::EntityVisitor& visitor) const override;

private:
    db::OcsCenter center_;
    double radius_ = 1.0;
    double thickness_ = 0.0;
};
