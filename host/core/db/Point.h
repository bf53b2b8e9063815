// AcDbPoint: a point entity.
#pragma once

#include "host/core/db/Entity.h"
#include "host/core/ge/Vector3d.h"

// Holds a position in world coordinates, so the normal orients the entity without being needed to
// read the position. Changes return a status because write access can be refused.
class AcDbPoint : public rx::Members<AcDbPoint, AcDbEntity> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbPoint";
    static constexpr std::u16string_view kDxfName = u"POINT";

    AcDbPoint() = default;
    explicit AcDbPoint(const AcGePoint3d& position) : position_(position) {}

    // World coordinates (DXF 10).
    const AcGePoint3d& position() const { return position_; }
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    double thickness() const { return thickness_; }
    Acad::ErrorStatus setThickness(double thickness);
    const AcGeVector3d& normal() const { return normal_; }
    // A zero or non-finite normal is taken as (0, 0, 1).
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    // The angle of the point's display symbol about the normal (DXF 50), radians.
    double ecsRotation() const { return ecsRotation_; }
    Acad::ErrorStatus setEcsRotation(double angle);

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // The shape is the position alone; there are no pieces to index, so withPieceIndex changes
    // nothing.
    db::Shape shape(bool withPieceIndex = false) const override;
    void accept(db::EntityVisitor& visitor) const override;

private:
    AcGePoint3d position_;
    // A unit vector from the start; setNormal and transformBy keep it one.
    AcGeVector3d normal_ = AcGeVector3d::kZAxis;
    double thickness_ = 0.0;
    double ecsRotation_ = 0.0;
};
