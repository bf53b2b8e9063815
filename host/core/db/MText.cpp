// Multi-line texts.
#include "host/core/db/MText.h"

#include "host/core/db/Database.h"
#include "host/core/db/EntityVisitor.h"
#include "host/core/db/Planar.h"
#include "host/core/db/TextLayout.h"

#include <cmath>

// Keeps a multi-line text's placement and format, measures it and transforms it. Setters with a
// limited range refuse bad values before writeField asks for write access, so a refusal changes
// nothing. The rotation is not stored but derived from direction_ and normal_.
Acad::ErrorStatus AcDbMText::setLocation(const AcGePoint3d& location) {
    return writeField(location_, location);
}

Acad::ErrorStatus AcDbMText::setContents(std::u16string_view contents) {
    return writeField(contents_, contents);
}

Acad::ErrorStatus AcDbMText::setTextHeight(double height) {
    // Written as a negated comparison so that NaN is refused too; infinity needs the second test.
    if (!(height > 0.0) || !std::isfinite(height)) {
        return Acad::eInvalidInput;
    }
    return writeField(height_, height);
}

Acad::ErrorStatus AcDbMText::setWidth(double width) {
    // Unlike the height, a width of 0 is accepted; it is also the default.
    if (!(width >= 0.0) || !std::isfinite(width)) {
        return Acad::eInvalidInput;
    }
    return writeField(width_, width);
}

Acad::ErrorStatus AcDbMText::setAttachment(AttachmentPoint attachment) {
    // An enum can hold a number cast from outside its names, so the range 1 to 9 is checked.
    if (attachment < kTopLeft || attachment > kBottomRight) {
        return Acad::eInvalidInput;
    }
    return writeField(attachment_, attachment);
}

Acad::ErrorStatus AcDbMText::setFlowDirection(int direction) {
    return writeField(flowDirection_, direction);
}

Acad::ErrorStatus AcDbMText::setTextStyle(AcDbObjectId style) {
    return writeField(style_, style);
}

Acad::ErrorStatus AcDbMText::setDirection(const AcGeVector3d& direction) {
    if (!(direction.length() > 0.0)) {
        return Acad::eInvalidInput;
    }
    return writeField(direction_, direction.unitKeepingUnits());
}

double AcDbMText::rotation() const {
    return db::angleInPlane(ge::OcsPlane(normal_), direction_);
}

// Overwrites direction_ using the current normal, so the normal has to be set before the rotation.
Acad::ErrorStatus AcDbMText::setRotation(double rotation) {
    return writeField(direction_, db::planeDirection(ge::OcsPlane(normal_), rotation));
}

Acad::ErrorStatus AcDbMText::setNormal(const AcGeVector3d& normal) {
    return writeField(normal_, db::unitNormal(normal));
}

Acad::ErrorStatus AcDbMText::setLineSpacingFactor(double factor) {
    if (!(factor > 0.0) || !std::isfinite(factor)) {
        return Acad::eInvalidInput;
    }
    return writeField(lineSpacing_, factor);
}

void AcDbMText::setDatabaseDefaults(AcDbDatabase* database) {
    AcDbEntity::setDatabaseDefaults(database);
    // Only a null style is filled in; one chosen earlier survives.
    if (database != nullptr && style_.isNull()) {
        style_ = database->textstyle();
    }
}

Acad::ErrorStatus AcDbMText::getGeomExtents(AcDbExtents& extents) const {
    const db::TextMeasurer& measurer = db::textMeasurer();
    const ge::Box3d box =
        db::inkExtents(db::layoutMText(*this, db::textStyleData(style_), measurer), measurer);
    // Lines without ink have no extents; the caller's box is then left untouched.
    if (box.isEmpty()) {
        return Acad::eInvalidExtents;
    }
    extents = AcDbExtents(box);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::transformBy(const AcGeMatrix3d& xform) {
    double scale = 1.0;
    if (!xform.isUniformScaledOrthogonal(&scale)) {
        return Acad::eCannotScaleNonUniformly;
    }
    const AcGeVector3d x = xform.apply(direction_);
    const AcGeVector3d y = xform.apply(normal_.crossProduct(direction_));
    // The normal is rebuilt from the transformed axes, so a mirror turns it over: with x to -x,
    // (1,0,0) and (0,1,0) become (-1,0,0) and (0,1,0), whose cross product is (0,0,-1).
    const AcGeVector3d normal = x.crossProduct(y);
    if (!(normal.length() > 0.0)) {
        return Acad::eInvalidInput;
    }
    // Asked only after the transform is accepted, because this call also records the object in the
    // undo journal.
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        location_ = xform.apply(location_);
        direction_ = x.normal();
        normal_ = normal.normal();
        // Lengths follow the scale, so height 2.5 under scale 2 becomes 5; the line spacing is a
        // factor and stays.
        height_ *= scale;
        width_ *= scale;
    }
    return status;
}

void AcDbMText::accept(db::EntityVisitor& visitor) const {
    visitor.visit(*this);
}
