// Single-line texts.
#include "host/core/db/Text.h"

#include "host/core/db/Database.h"
#include "host/core/db/EntityVisitor.h"
#include "host/core/db/Planar.h"
#include "host/core/db/TextLayout.h"

#include <cmath>

// Keeps a single-line text whose two points are stored in the coordinates of the plane its normal
// defines, converting them to and from world coordinates on access. Simple setters check their
// argument where it has a limited range and then go through writeField. setNormal and transformBy
// change several dependent fields at once, so they check write access themselves and assign the
// members directly. Extents are not stored but laid out and measured anew on each call.
AcDbText::AcDbText(const AcGePoint3d& position, std::u16string_view text, AcDbObjectId style,
                   double height, double rotation)
    : text_(text), style_(style), height_(height), rotation_(rotation) {
    // No conversion is needed, since the normal is still the default Z axis, for which plane and
    // world coordinates agree.
    position_ = position;
    alignment_ = position;
}

AcGePoint3d AcDbText::position() const {
    return ge::OcsPlane(normal_).toWorld(position_);
}

Acad::ErrorStatus AcDbText::setPosition(const AcGePoint3d& position) {
    return writeField(position_, ge::OcsPlane(normal_).toOcs(position));
}

AcGePoint3d AcDbText::alignmentPoint() const {
    return ge::OcsPlane(normal_).toWorld(alignment_);
}

Acad::ErrorStatus AcDbText::setAlignmentPoint(const AcGePoint3d& point) {
    return writeField(alignment_, ge::OcsPlane(normal_).toOcs(point));
}

Acad::ErrorStatus AcDbText::setHorizontalMode(AcDb::TextHorzMode mode) {
    if (mode < AcDb::kTextLeft || mode > AcDb::kTextFit) {
        return Acad::eInvalidInput;
    }
    return writeField(horizontal_, mode);
}

Acad::ErrorStatus AcDbText::setVerticalMode(AcDb::TextVertMode mode) {
    if (mode < AcDb::kTextBase || mode > AcDb::kTextTop) {
        return Acad::eInvalidInput;
    }
    return writeField(vertical_, mode);
}

Acad::ErrorStatus AcDbText::setTextString(std::u16string_view text) {
    return writeField(text_, text);
}

Acad::ErrorStatus AcDbText::setTextStyle(AcDbObjectId style) {
    return writeField(style_, style);
}

Acad::ErrorStatus AcDbText::setHeight(double height) {
    // Written as a negated comparison so that NaN is refused too: NaN > 0.0 is false.
    if (!(height > 0.0) || !std::isfinite(height)) {
        return Acad::eInvalidInput;
    }
    return writeField(height_, height);
}

Acad::ErrorStatus AcDbText::setRotation(double rotation) {
    return writeField(rotation_, rotation);
}

Acad::ErrorStatus AcDbText::setWidthFactor(double factor) {
    if (!(factor > 0.0) || !std::isfinite(factor)) {
        return Acad::eInvalidInput;
    }
    return writeField(widthFactor_, factor);
}

Acad::ErrorStatus AcDbText::setOblique(double angle) {
    return writeField(oblique_, angle);
}

Acad::ErrorStatus AcDbText::setGenerationFlags(int flags) {
    return writeField(generation_, flags);
}

Acad::ErrorStatus AcDbText::setNormal(const AcGeVector3d& normal) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        // Both world points must be read before normal_ changes, because the conversions use it.
        // Going from +Z to -Z, a stored (1, 2, 3) becomes (-1, 2, -3) and the text's points stay
        // put in the world. rotation_ is not adjusted, so it then counts from the new plane's x
        // axis.
        const AcGePoint3d position = this->position();
        const AcGePoint3d alignment = alignmentPoint();
        normal_ = db::unitNormal(normal);
        const ge::OcsPlane plane(normal_);
        position_ = plane.toOcs(position);
        alignment_ = plane.toOcs(alignment);
    }
    return status;
}

Acad::ErrorStatus AcDbText::setThickness(double thickness) {
    return writeField(thickness_, thickness);
}

Acad::ErrorStatus AcDbText::setOcsPosition(const AcGePoint3d& position) {
    // Stored without conversion, so set the normal first: a later setNormal would re-express this
    // point to keep its world place.
    return writeField(position_, position);
}

Acad::ErrorStatus AcDbText::setOcsAlignmentPoint(const AcGePoint3d& point) {
    return writeField(alignment_, point);
}

void AcDbText::setDatabaseDefaults(AcDbDatabase* database) {
    AcDbEntity::setDatabaseDefaults(database);
    // Only a null style is filled in; one already chosen is kept.
    if (database != nullptr && style_.isNull()) {
        style_ = database->textstyle();
    }
}

Acad::ErrorStatus AcDbText::getGeomExtents(AcDbExtents& extents) const {
    const db::TextMeasurer& measurer = db::textMeasurer();
    const ge::Box3d box =
        db::inkExtents(db::layoutText(*this, db::textStyleData(style_), measurer), measurer);
    // Text without ink, such as an empty string, has no box, and extents is left untouched.
    if (box.isEmpty()) {
        return Acad::eInvalidExtents;
    }
    extents = AcDbExtents(box);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::transformBy(const AcGeMatrix3d& xform) {
    const ge::OcsPlane plane(normal_);
    // Every check comes before the first assignment, so a refused transform leaves the text
    // unchanged.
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
    // The baseline is carried over as a direction and measured again in the new plane, whose x
    // axis may differ. A quarter turn about Z takes rotation 0 to pi/2.
    const AcGeVector3d baseline = xform.apply(db::planeDirection(plane, rotation_));
    position_ = landed->toOcs(xform.apply(plane.toWorld(position_)));
    alignment_ = landed->toOcs(xform.apply(plane.toWorld(alignment_)));
    rotation_ = db::angleInPlane(*landed, baseline);
    normal_ = landed->normal();
    // Lengths follow the scale, 2.5 becoming 5 at factor 2; the width factor is a ratio and the
    // oblique an angle, so both stay.
    height_ *= scale;
    thickness_ *= scale;
    return Acad::eOk;
}

void AcDbText::accept(db::EntityVisitor& visitor) const {
    visitor.visit(*this);
}
