// AcDbSpline: a NURBS curve given by control points, by fit points, or by both.
#pragma once

#include "host/core/db/Curve.h"
#include "host/core/db/Derived.h"
#include "host/core/ge/NurbCurve3d.h"
#include "host/core/ge/Point3d.h"
#include "host/core/ge/Vector3d.h"

#include <memory>
#include <optional>
#include <vector>

// The data is kept as read (DXF SPLINE): degree, flags, knots, control points, weights, fit
// points, end tangents, tolerances. The curve is the NURBS of the control points when there
// are any; a spline with fit points only is the cubic through them that ge builds
// (ge::splineThroughFitPoints, with the end tangents); the curve is derived on first use and
// dropped by every change. Data that makes no valid NURBS (a wrong knot count) is kept as it
// is and has no curve: no extents, no intersections.
class AcDbSpline : public rx::Members<AcDbSpline, AcDbCurve> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbSpline";
    static constexpr std::u16string_view kDxfName = u"SPLINE";

    // Flags (DXF 70).
    static constexpr int kClosed = 1;
    static constexpr int kPeriodic = 2;
    static constexpr int kRational = 4;
    static constexpr int kPlanar = 8;
    static constexpr int kLinear = 16;

    AcDbSpline();
    // The spline through the fit points with the given order (degree + 1) and fit tolerance,
    // as the CAD program makes it: the fit points are kept and the control points of the
    // interpolating cubic are computed (ge); order and tolerance are recorded (the host
    // interpolates, fit tolerance 0, and builds cubics whatever the order). Fewer than two
    // distinct fit points give a spline without a curve.
    explicit AcDbSpline(const AcGePoint3dArray& fitPoints, int order = 4,
                        double fitTolerance = 0.0);
    AcDbSpline(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
               const AcGeVector3d& endTangent, int order = 4, double fitTolerance = 0.0);
    // The spline of the given NURBS data (knots: control points + degree + 1; weights: none
    // or one per control point).
    AcDbSpline(int degree, bool rational, bool closed, bool periodic,
               const AcGePoint3dArray& controlPoints, const std::vector<double>& knots,
               const std::vector<double>& weights, double controlPointTolerance = 0.0,
               double knotTolerance = 0.0);
    ~AcDbSpline() override;

    int degree() const { return degree_; }
    bool isRational() const { return (flags_ & kRational) != 0; }
    bool isPeriodic() const { return (flags_ & kPeriodic) != 0; }
    bool isPlanar() const { return (flags_ & kPlanar) != 0; }
    bool isClosed() const override;

    int numControlPoints() const { return static_cast<int>(controlPoints_.size()); }
    Acad::ErrorStatus getControlPointAt(int index, AcGePoint3d& point) const;
    const std::vector<AcGePoint3d>& controlPoints() const { return controlPoints_; }
    const std::vector<double>& knots() const { return knots_; }
    const std::vector<double>& weights() const { return weights_; }
    // Replaces the NURBS data; the fit data stays (as DXF keeps both), and the curve follows
    // the new control points.
    Acad::ErrorStatus setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                   const AcGePoint3dArray& controlPoints,
                                   const std::vector<double>& knots,
                                   const std::vector<double>& weights);

    bool hasFitData() const { return !fitPoints_.empty(); }
    int numFitPoints() const { return static_cast<int>(fitPoints_.size()); }
    // eInvalidIndex for an index outside [0, numFitPoints()); point is then unchanged.
    Acad::ErrorStatus getFitPointAt(int index, AcGePoint3d& point) const;
    const std::vector<AcGePoint3d>& fitPoints() const { return fitPoints_; }
    // Replaces the fit points (and tangents, when given); the control points are dropped, so
    // that the curve follows the new fit points. A reader that has both sets the fit data
    // first, then the NURBS data.
    Acad::ErrorStatus setFitData(const AcGePoint3dArray& fitPoints, int degree, double fitTolerance,
                                 const std::optional<AcGeVector3d>& startTangent = std::nullopt,
                                 const std::optional<AcGeVector3d>& endTangent = std::nullopt);
    const std::optional<AcGeVector3d>& startTangent() const { return startTangent_; }
    const std::optional<AcGeVector3d>& endTangent() const { return endTangent_; }
    double fitTolerance() const { return fitTolerance_; }
    double knotTolerance() const { return knotTolerance_; }
    double controlPointTolerance() const { return controlPointTolerance_; }

    // Host side: the raw data as read.
    int flags() const { return flags_; }
    Acad::ErrorStatus setFlags(int flags);
    Acad::ErrorStatus setDegree(int degree);
    Acad::ErrorStatus setTolerances(double knot, double controlPoint, double fit);
    const AcGeVector3d& normal() const { return normal_; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    // The curve (see above); invalid when the data defines none.
    const AcGeNurbCurve3d& curve() const;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    db::Shape shape(bool withPieceIndex = false) const override;
    void accept(db::EntityVisitor& visitor) const override;

private:
    void geometryChanged() { curve_.reset(); }
    void fitControlPoints();

    int degree_ = 3;
    int flags_ = 0;
    std::vector<double> knots_;
    std::vector<AcGePoint3d> controlPoints_;
    std::vector<double> weights_;
    std::vector<AcGePoint3d> fitPoints_;
    std::optional<AcGeVector3d> startTangent_;
    std::optional<AcGeVector3d> endTangent_;
    AcGeVector3d normal_;
    double knotTolerance_ = 1e-10;
    double controlPointTolerance_ = 1e-10;
    double fitTolerance_ = 0.0;
    mutable db::Derived<AcGeNurbCurve3d> curve_;
};
