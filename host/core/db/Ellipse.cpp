// Ellipses.
#include "host/core/db/Ellipse.h"

#include "host/core/db/EntityVisitor.h"
#include "host/core/db/Planar.h"
#include "host/core/db/Shape.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;
// The share of the major axis along the normal below which the axis counts as in the plane.
constexpr double kInPlane = 1e-12;

// The eccentric anomaly of the point at polar angle `angle` from the major axis.
double paramOfAngle(double angle, double ratio) {
    return db::normalizedAngle(std::atan2(std::sin(angle), ratio * std::cos(angle)));
}

double angleOfParam(double param, double ratio) {
    return db::normalizedAngle(std::atan2(ratio * std::sin(param), std::cos(param)));
}

} // namespace

AcDbEllipse::AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                         const AcGeVector3d& majorAxis, double radiusRatio, double startAngle,
                         double endAngle) {
    set(center, unitNormal, majorAxis, radiusRatio);
    startParam_ = paramOfAngle(startAngle, ratio_);
    if (endAngle - startAngle >= kTurn - 1e-12 || endAngle == startAngle) {
        endParam_ = startParam_ + kTurn;
    } else {
        endParam_ = paramOfAngle(endAngle, ratio_);
        if (endParam_ <= startParam_) {
            endParam_ += kTurn;
        }
    }
}

AcGeVector3d AcDbEllipse::minorAxis() const {
    return normal_.crossProduct(majorAxis_).normal() * (ratio_ * majorAxis_.length());
}

Acad::ErrorStatus AcDbEllipse::setCenter(const AcGePoint3d& center) {
    return writeField(center_, center);
}

Acad::ErrorStatus AcDbEllipse::set(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                                   const AcGeVector3d& majorAxis, double radiusRatio) {
    const AcGeVector3d normal = unitNormal.unitKeepingUnits();
    // An axis already in the plane is kept as given: projecting it again would move its last
    // bits, and a drawing written and read back would not give the same axis.
    const double along = majorAxis.dotProduct(normal);
    const AcGeVector3d major =
        std::abs(along) <= kInPlane * majorAxis.length() ? majorAxis : majorAxis - normal * along;
    if (normal.length() == 0.0 || !(major.length() > 0.0) || !(radiusRatio > 0.0) ||
        radiusRatio > 1.0) {
        return Acad::eInvalidInput;
    }
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        center_ = center;
        normal_ = normal;
        majorAxis_ = major;
        ratio_ = radiusRatio;
    }
    return status;
}

Acad::ErrorStatus AcDbEllipse::setStartParam(double param) {
    return writeField(startParam_, param);
}

Acad::ErrorStatus AcDbEllipse::setEndParam(double param) {
    return writeField(endParam_, param);
}

double AcDbEllipse::startAngle() const {
    return angleOfParam(startParam_, ratio_);
}

double AcDbEllipse::endAngle() const {
    return angleOfParam(endParam_, ratio_);
}

bool AcDbEllipse::isClosed() const {
    return ellipse().isClosed();
}

AcGeEllipArc3d AcDbEllipse::ellipse() const {
    return {center_, majorAxis_, normal_, ratio_, startParam_, endParam_};
}

Acad::ErrorStatus AcDbEllipse::transformBy(const AcGeMatrix3d& xform) {
    double scale = 1.0;
    if (!xform.isUniformScaledOrthogonal(&scale)) {
        return Acad::eCannotScaleNonUniformly;
    }
    const AcGeVector3d major = xform.apply(majorAxis_);
    const AcGeVector3d minor = xform.apply(minorAxis());
    const AcGeVector3d normal = major.crossProduct(minor);
    if (!(normal.length() > 0.0)) {
        return Acad::eInvalidInput;
    }
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        // The points cos t major + sin t minor map to the same t on the images of the axes.
        center_ = xform.apply(center_);
        majorAxis_ = major;
        normal_ = normal.normal();
    }
    return status;
}

db::Shape AcDbEllipse::shape(bool /*withPieceIndex*/) const {
    return {ellipse()};
}

void AcDbEllipse::accept(db::EntityVisitor& visitor) const {
    visitor.visit(*this);
}
