// Splines: NURBS data and fit data as read, and the curve they define.
#include "host/core/db/Spline.h"

#include "host/core/db/EntityVisitor.h"
#include "host/core/db/Planar.h"
#include "host/core/db/Shape.h"
#include "host/core/ge/SplineFit.h"
#include "host/core/ge/Tol.h"

namespace {

// The unit normal of the plane holding every point, when there is one (collinear points and
// fewer than three lie in many planes: none is picked).
std::optional<AcGeVector3d> planeNormal(const std::vector<AcGePoint3d>& points) {
    if (points.size() < 3) {
        return std::nullopt;
    }
    const AcGePoint3d& origin = points.front();
    AcGeVector3d normal;
    // Each point is paired with the last one. The cross product's length divided by the first
    // vector's length is the last point's distance from the line through origin and points[i], so
    // the test demands more than equalPoint of it. For (0,0,0), (4,0,0), (4,3,0) the product is
    // (0,0,12), 12 / 4 = 3, and the normal is (0,0,1). A point equal to origin gives 0 > 0 and is
    // passed over.
    for (std::size_t i = 1; i + 1 < points.size() && normal.length() == 0.0; ++i) {
        const AcGeVector3d n = (points[i] - origin).crossProduct(points.back() - origin);
        if (n.length() > AcGeTol::equalPoint * (points[i] - origin).length()) {
            normal = n.normal();
        }
    }
    if (normal.length() == 0.0) {
        return std::nullopt;
    }
    // The normal has unit length, so the dot product is a point's distance from the plane; one
    // point too far off rejects the plane.
    for (const AcGePoint3d& p : points) {
        if (std::abs((p - origin).dotProduct(normal)) > AcGeTol::equalPoint) {
            return std::nullopt;
        }
    }
    return normal;
}

} // namespace

AcDbSpline::AcDbSpline() = default;

// The order becomes a degree here (4 gives 3), but fitControlPoints replaces it with the fitted
// curve's own degree when the fit succeeds.
AcDbSpline::AcDbSpline(const AcGePoint3dArray& fitPoints, int order, double fitTolerance)
    : degree_(order - 1), fitPoints_(fitPoints), fitTolerance_(fitTolerance) {
    fitControlPoints();
}

AcDbSpline::AcDbSpline(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
                       const AcGeVector3d& endTangent, int order, double fitTolerance)
    : degree_(order - 1), fitPoints_(fitPoints), startTangent_(startTangent),
      endTangent_(endTangent), fitTolerance_(fitTolerance) {
    fitControlPoints();
}

AcDbSpline::AcDbSpline(int degree, bool rational, bool closed, bool periodic,
                       const AcGePoint3dArray& controlPoints, const std::vector<double>& knots,
                       const std::vector<double>& weights, double controlPointTolerance,
                       double knotTolerance)
    : knotTolerance_(knotTolerance), controlPointTolerance_(controlPointTolerance) {
    setNurbsData(degree, rational, closed, periodic, controlPoints, knots, weights);
}

AcDbSpline::~AcDbSpline() = default;

// Expects controlPoints_ to be empty, as it is in the constructors: curve() prefers control points
// and would otherwise never look at the fit points. The results are copied out of the cached
// curve, which stays in place because it already matches them. After a failed fit, the degree
// asked for and the fit points remain.
void AcDbSpline::fitControlPoints() {
    if (const std::optional<AcGeVector3d> normal = planeNormal(fitPoints_)) {
        flags_ |= kPlanar;
        normal_ = *normal;
    }
    curve_.reset();
    const AcGeNurbCurve3d& fitted = curve();
    if (fitted.isValid()) {
        degree_ = fitted.degree();
        controlPoints_.assign(fitted.controlPoints().begin(), fitted.controlPoints().end());
        knots_.assign(fitted.knots().begin(), fitted.knots().end());
        weights_.clear();
    }
}

bool AcDbSpline::isClosed() const {
    // Without the flag, the base class's test can still report the spline closed.
    return (flags_ & kClosed) != 0 || AcDbCurve::isClosed();
}

Acad::ErrorStatus AcDbSpline::getControlPointAt(int index, AcGePoint3d& point) const {
    // The negative test must come before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= numControlPoints()) {
        return Acad::eInvalidIndex;
    }
    point = controlPoints_[static_cast<std::size_t>(index)];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                           const AcGePoint3dArray& controlPoints,
                                           const std::vector<double>& knots,
                                           const std::vector<double>& weights) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status != Acad::eOk) {
        return status;
    }
    degree_ = degree;
    controlPoints_ = controlPoints;
    knots_ = knots;
    weights_ = weights;
    // Only these three bits are replaced; kPlanar and kLinear survive. Flags 9 (planar, closed)
    // with only rational set become 8, then 12.
    flags_ &= ~(kClosed | kPeriodic | kRational);
    flags_ |= (closed ? kClosed : 0) | (periodic ? kPeriodic : 0) | (rational ? kRational : 0);
    geometryChanged();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getFitPointAt(int index, AcGePoint3d& point) const {
    if (index < 0 || index >= numFitPoints()) {
        return Acad::eInvalidIndex;
    }
    point = fitPoints_[static_cast<std::size_t>(index)];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setFitData(const AcGePoint3dArray& fitPoints, int degree,
                                         double fitTolerance,
                                         const std::optional<AcGeVector3d>& startTangent,
                                         const std::optional<AcGeVector3d>& endTangent) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status != Acad::eOk) {
        return status;
    }
    fitPoints_ = fitPoints;
    degree_ = degree;
    fitTolerance_ = fitTolerance;
    // An absent tangent clears the one held before.
    startTangent_ = startTangent;
    endTangent_ = endTangent;
    // While control points exist, curve() ignores the fit points. None are computed here, so
    // numControlPoints() is 0 until setNurbsData is called.
    controlPoints_.clear();
    knots_.clear();
    weights_.clear();
    geometryChanged();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setFlags(int flags) {
    const Acad::ErrorStatus status = writeField(flags_, flags);
    // The closed flag shapes a curve built from fit points. Dropping the curve after a refused
    // write costs only a rebuild from the same data.
    geometryChanged();
    return status;
}

// With control points present, the knots must suit the new degree: 4 points need 8 knots at degree
// 3 but 7 at degree 2.
Acad::ErrorStatus AcDbSpline::setDegree(int degree) {
    const Acad::ErrorStatus status = writeField(degree_, degree);
    geometryChanged();
    return status;
}

// The curve is kept, since curve() reads none of the tolerances.
Acad::ErrorStatus AcDbSpline::setTolerances(double knot, double controlPoint, double fit) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        knotTolerance_ = knot;
        controlPointTolerance_ = controlPoint;
        fitTolerance_ = fit;
    }
    return status;
}

Acad::ErrorStatus AcDbSpline::setNormal(const AcGeVector3d& normal) {
    return writeField(normal_, normal);
}

// Builds the curve on first use and caches it. The reference must not be held across a change to
// the geometry, which drops the cached curve.
const AcGeNurbCurve3d& AcDbSpline::curve() const {
    if (!curve_) {
        if (!controlPoints_.empty()) {
            curve_ = std::make_unique<AcGeNurbCurve3d>(degree_, knots_, controlPoints_, weights_);
        } else if (!fitPoints_.empty()) {
            // degree_ is not passed on, so it has no effect on a curve made from fit points.
            ge::FitSplineOptions options;
            options.startTangent = startTangent_;
            options.endTangent = endTangent_;
            options.closed = (flags_ & kClosed) != 0;
            curve_ =
                std::make_unique<AcGeNurbCurve3d>(ge::splineThroughFitPoints(fitPoints_, options));
        } else {
            // An empty curve is cached too, so callers always get an object and test isValid().
            curve_ = std::make_unique<AcGeNurbCurve3d>();
        }
    }
    return *curve_;
}

Acad::ErrorStatus AcDbSpline::transformBy(const AcGeMatrix3d& xform) {
    // A transform that flattens, such as a zero scale along z, is refused before anything is
    // touched.
    if (!xform.inverse()) {
        return Acad::eInvalidInput;
    }
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status != Acad::eOk) {
        return status;
    }
    // Moving the control points moves the whole NURBS curve, so knots and weights stay as they
    // are.
    for (AcGePoint3d& p : controlPoints_) {
        p = xform.apply(p);
    }
    for (AcGePoint3d& p : fitPoints_) {
        p = xform.apply(p);
    }
    if (startTangent_) {
        startTangent_ = xform.apply(*startTangent_);
    }
    if (endTangent_) {
        endTangent_ = xform.apply(*endTangent_);
    }
    // A zero normal means that no plane is recorded, so there is nothing to carry over.
    if (normal_.length() > 0.0) {
        if (const auto landed = db::transformedPlane(ge::OcsPlane(normal_), xform)) {
            normal_ = landed->normal();
        }
    }
    geometryChanged();
    return Acad::eOk;
}

db::Shape AcDbSpline::shape(bool /*withPieceIndex*/) const {
    // The shape points into the cached curve, so it must be used before the spline is changed or
    // destroyed.
    return {&curve()};
}

void AcDbSpline::accept(db::EntityVisitor& visitor) const {
    visitor.visit(*this);
}
