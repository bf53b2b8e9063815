// Block references: the block's entities through the reference's transform.
#include "host/core/db/BlockReference.h"

#include "host/core/db/BlockExtents.h"
#include "host/core/db/BlockTable.h"
#include "host/core/db/Database.h"
#include "host/core/db/DxfTag.h"
#include "host/core/db/EntityVisitor.h"
#include "host/core/db/Planar.h"

#include <cmath>

AcDbBlockReference::AcDbBlockReference() = default;

// The position is stored unconverted: the normal starts as the z axis, for which OCS and world
// coordinates coincide.
AcDbBlockReference::AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord)
    : block_(blockTableRecord), position_(position) {}

AcDbBlockReference::~AcDbBlockReference() = default;

Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId block) {
    return writeField(block_, block);
}

AcGePoint3d AcDbBlockReference::position() const {
    return ge::OcsPlane(normal_).toWorld(position_);
}

Acad::ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& position) {
    return writeField(position_, ge::OcsPlane(normal_).toOcs(position));
}

Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeScale3d& scale) {
    // A zero factor would flatten the block and leave blockTransform() without an inverse.
    // Negative factors pass and mirror the block.
    if (scale.sx == 0.0 || scale.sy == 0.0 || scale.sz == 0.0) {
        return Acad::eInvalidInput;
    }
    return writeField(scale_, scale);
}

Acad::ErrorStatus AcDbBlockReference::setRotation(double rotation) {
    return writeField(rotation_, rotation);
}

Acad::ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& normal) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        // The world position is taken while normal_ is still the old one, then expressed in the
        // new plane, so the reference stays where it is. The rotation keeps its value and is from
        // now on measured in the new plane.
        const AcGePoint3d world = position();
        normal_ = db::unitNormal(normal);
        position_ = ge::OcsPlane(normal_).toOcs(world);
    }
    return status;
}

// The product applies from right to left: base point to zero, scale, rotate, move to the position,
// OCS to world. With base point (1,0,0), scale 2, rotation 90 degrees, position (10,0,0) and
// normal z, the block point (2,0,0) becomes (1,0,0), (2,0,0), (0,2,0) and finally (10,2,0).
AcGeMatrix3d AcDbBlockReference::blockTransform() const {
    const auto* block = AcDbBlockTableRecord::cast(AcDbDatabase::peek(block_));
    const AcGePoint3d origin = block != nullptr ? block->origin() : AcGePoint3d::kOrigin;
    AcGeMatrix3d scaling;
    scaling.entry[0][0] = scale_.sx;
    scaling.entry[1][1] = scale_.sy;
    scaling.entry[2][2] = scale_.sz;
    return ge::OcsPlane(normal_).ocsToWorld() * AcGeMatrix3d::translation(position_.asVector()) *
           AcGeMatrix3d::rotation(rotation_, AcGeVector3d::kZAxis) * scaling *
           AcGeMatrix3d::translation(-origin.asVector());
}

Acad::ErrorStatus AcDbBlockReference::setOcsPosition(const AcGePoint3d& position) {
    return writeField(position_, position);
}

void AcDbBlockReference::appendAttribute(const db::SubRecord& attribute) {
    attributes_.push_back(attribute);
}

void AcDbBlockReference::setSeqEnd(const db::SubRecord& seqEnd) {
    seqEnd_ = seqEnd;
}

Acad::ErrorStatus AcDbBlockReference::getGeomExtents(AcDbExtents& extents) const {
    const ge::Box3d box = db::transformedBox(db::blockExtents(block_), blockTransform());
    // A block with nothing to measure gives an error and leaves the caller's extents untouched.
    if (box.isEmpty()) {
        return Acad::eInvalidExtents;
    }
    extents = AcDbExtents(box);
    return Acad::eOk;
}

// Everything that can be refused is checked before the first field is written, so a failed call
// leaves the reference as it was.
Acad::ErrorStatus AcDbBlockReference::transformBy(const AcGeMatrix3d& xform) {
    const ge::OcsPlane plane(normal_);
    const std::optional<ge::OcsPlane> landed = db::transformedPlane(plane, xform);
    if (!landed) {
        return Acad::eInvalidInput;
    }
    double scale = 1.0;
    if (!xform.isUniformScaledOrthogonal(&scale)) {
        return Acad::eCannotScaleNonUniformly;
    }
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status != Acad::eOk) {
        return status;
    }
    // The rotated x axis is followed through the transform as a world direction, and the new
    // rotation is read back from it in the landed plane. It needs the old rotation_, just as the
    // next line needs the old position_, so both come before normal_ changes.
    const AcGeVector3d xAxis = xform.apply(db::planeDirection(plane, rotation_));
    position_ = landed->toOcs(xform.apply(plane.toWorld(position_)));
    rotation_ = db::angleInPlane(*landed, xAxis);
    normal_ = landed->normal();
    scale_ = {scale_.sx * scale, scale_.sy * scale, scale_.sz * scale};
    // The new plane keeps the sense of the block's x and y axes; a mirroring turns its z axis
    // over.
    if (xform.det() < 0.0) {
        scale_.sz = -scale_.sz;
    }
    return Acad::eOk;
}

void AcDbBlockReference::accept(db::EntityVisitor& visitor) const {
    visitor.visit(*this);
}
