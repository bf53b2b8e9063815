// Multi-line texts.
#include "host/core/db/MText.h"

#include "host/core/db/Database.h"
#include "host/core/db/EntityVisitor.h"
#include "host/core/db/Planar.h"

#include <algorithm>
#include <cmath>

namespace {

// Lines of the contents ("\P" or a line feed ends one) and the longest line's length in code
// units, formatting codes included (an estimate that errs on the large side).
void measureLines(const std::u16string& contents, std::size_t& lines, std::size_t& longest) {
    lines = 1;
    longest = 0;
    std::size_t current = 0;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const bool paragraph =
            contents[i] == u'\\' && i + 1 < contents.size() && contents[i + 1] == u'P';
        if (paragraph || contents[i] == u'\n') {
            longest = std::max(longest, current);
            current = 0;
            ++lines;
            i += paragraph ? 1 : 0;
        } else {
            ++current;
        }
    }
    longest = std::max(longest, current);
}

} // namespace

Acad::ErrorStatus AcDbMText::setLocation(const AcGePoint3d& location) {
    return writeField(location_, location);
}

Acad::ErrorStatus AcDbMText::setContents(std::u16string_view contents) {
    return writeField(contents_, contents);
}

Acad::ErrorStatus AcDbMText::setTextHeight(double height) {
    if (!(height > 0.0) || !std::isfinite(height)) {
        return Acad::eInvalidInput;
    }
    return writeField(height_, height);
}

Acad::ErrorStatus AcDbMText::setWidth(double width) {
    if (!(width >= 0.0) || !std::isfinite(width)) {
        return Acad::eInvalidInput;
    }
    return writeField(width_, width);
}

Acad::ErrorStatus AcDbMText::setAttachment(AttachmentPoint attachment) {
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
    if (database != nullptr && style_.isNull()) {
        style_ = database->textstyle();
    }
}

Acad::ErrorStatus AcDbMText::getGeomExtents(AcDbExtents& extents) const {
    if (contents_.empty()) {
        return Acad::eInvalidExtents;
    }
    std::size_t lines = 0;
    std::size_t longest = 0;
    measureLines(contents_, lines, longest);
    const double w = width_ > 0.0 ? width_ : height_ * static_cast<double>(longest);
    // The CAD program spaces lines at 5/3 of the text height times the spacing factor.
    const double h = height_ * (1.0 + static_cast<double>(lines - 1) * lineSpacing_ * 5.0 / 3.0);
    const int column = (attachment_ - 1) % 3;
    const int row = (attachment_ - 1) / 3;
    const double x0 = column == 0 ? 0.0 : column == 1 ? -w / 2.0 : -w;
    const double y0 = row == 0 ? -h : row == 1 ? -h / 2.0 : 0.0;
    const AcGeVector3d x = direction_.normal();
    const AcGeVector3d y = normal_.crossProduct(x).normal();
    AcDbExtents box;
    for (const double u : {x0, x0 + w}) {
        for (const double v : {y0, y0 + h}) {
            box.addPoint(location_ + x * u + y * v);
        }
    }
    extents = box;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::transformBy(const AcGeMatrix3d& xform) {
    double scale = 1.0;
    if (!xform.isUniformScaledOrthogonal(&scale)) {
        return Acad::eCannotScaleNonUniformly;
    }
    const AcGeVector3d x = xform.apply(direction_);
    const AcGeVector3d y = xform.apply(normal_.crossProduct(direction_));
    const AcGeVector3d normal = x.crossProduct(y);
    if (!(normal.length() > 0.0)) {
        return Acad::eInvalidInput;
    }
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        location_ = xform.apply(location_);
        direction_ = x.normal();
        normal_ = normal.normal();
        height_ *= scale;
        width_ *= scale;
    }
    return status;
}

void AcDbMText::accept(db::EntityVisitor& visitor) const {
    visitor.visit(*this);
}
