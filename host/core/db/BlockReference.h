// AcDbBlockReference: an insertion of a block definition (DXF INSERT) with its attributes.
#pragma once

#include "host/core/db/DxfTag.h"
#include "host/core/db/Entity.h"
#include "host/core/ge/Matrix3d.h"
#include "host/core/ge/Point3d.h"
#include "host/core/ge/Vector3d.h"

#include <memory>
#include <optional>
#include <vector>

// Scale factors along the block's x, y and z axes.
struct AcGeScale3d {
    double sx = 1.0;
    double sy = 1.0;
    double sz = 1.0;

    bool operator==(const AcGeScale3d&) const = default;
};

// The position is kept in the OCS of the normal (DXF 10), position() speaks world
// coordinates. The reference shows its block's entities through blockTransform(). Its
// attributes (ATTRIB records) and the closing SEQEND are kept as read. A reference has no
// curve of its own: its extents are the box of its block's box (db::blockExtents, nested
// references included, computed once per block) through blockTransform().
class AcDbBlockReference : public rx::Members<AcDbBlockReference, AcDbEntity> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbBlockReference";
    static constexpr std::u16string_view kDxfName = u"INSERT";

    AcDbBlockReference();
    AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord);
    ~AcDbBlockReference() override;

    AcDbObjectId blockTableRecord() const { return block_; }
    Acad::ErrorStatus setBlockTableRecord(AcDbObjectId block);
    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    const AcGeScale3d& scaleFactors() const { return scale_; }
    // eInvalidInput for a zero factor.
    Acad::ErrorStatus setScaleFactors(const AcGeScale3d& scale);
    // Radians about the normal.
    double rotation() const { return rotation_; }
    Acad::ErrorStatus setRotation(double rotation);
    const AcGeVector3d& normal() const { return normal_; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    // Block coordinates to world: the block's origin goes to position(), scaled, turned by the
    // rotation in the OCS of the normal.
    AcGeMatrix3d blockTransform() const;

    // Host side.
    const AcGePoint3d& ocsPosition() const { return position_; }
    Acad::ErrorStatus setOcsPosition(const AcGePoint3d& position);
    const std::vector<db::SubRecord>& attributes() const { return attributes_; }
    void appendAttribute(const db::SubRecord& attribute);
    const db::SubRecord* seqEnd() const { return seqEnd_ ? &*seqEnd_ : nullptr; }
    void setSeqEnd(const db::SubRecord& seqEnd);

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    void accept(db::EntityVisitor& visitor) const override;

private:
    AcDbObjectId block_;
    AcGePoint3d position_;
    AcGeVector3d normal_ = AcGeVector3d::kZAxis;
    AcGeScale3d scale_;
    double rotation_ = 0.0;
    std::vector<db::SubRecord> attributes_;
    std::optional<db::SubRecord> seqEnd_;
};
