// AcGeNurbCurve3d: a non-uniform rational B-spline curve of any degree in space.
#pragma once

#include "host/core/ge/Box.h"
#include "host/core/ge/Matrix3d.h"
#include "host/core/ge/Point3d.h"

#include <span>
#include <vector>

namespace ge {

// Why a NURBS was refused; every invalid curve intersects nothing, flattens to nothing and has
// empty extents.
enum class NurbsStatus {
    ok,
    badDegree,    // degree < 1
    tooFewPoints, // fewer than degree + 1 control points
    badKnotCount, // knots != control points + degree + 1
    badKnots,     // decreasing, not finite, or an empty domain
    badWeights,   // a weight count other than 0 or the control point count, or a weight
                  // that is not positive and finite
    notFinite,    // a control point with a coordinate that is not finite
};

} // namespace ge

// The curve C(u) = sum N_i,p(u) w_i P_i / sum N_i,p(u) w_i for u in the domain
// [knot(degree), knot(numControlPoints)], with the knot vector as given: clamped (end knots of
// multiplicity degree + 1, the curve starts and ends at the end control points), or unclamped,
// as a periodic spline's may be, whose curve is evaluated exactly as its knots say (the domain
// then starts and ends inside the control polygon).
//
// DXF's SPLINE flags (70) map as: bit 1 closed and bit 2 periodic are properties of the data,
// not of the evaluation, and are the owner's to keep; bit 4 rational means weights are given.
// Without weights (or with all weights equal) the curve is polynomial.
//
// Evaluation is de Boor's algorithm in homogeneous coordinates, on control points taken
// relative to the first one, so that a curve at coordinates of 1e7 evaluates with the
// precision of its own size. Weights must be positive: zero weights (points at infinity) and
// negative ones are refused, which also keeps the curve inside the hull of its control points,
// the bound that extents() and the intersections rely on.
class AcGeNurbCurve3d {
public:
    // An empty curve (status badDegree).
    AcGeNurbCurve3d() = default;
    AcGeNurbCurve3d(int degree, std::vector<double> knots, std::vector<AcGePoint3d> controlPoints,
                    std::vector<double> weights = {});

    ge::NurbsStatus status() const { return status_; }
    bool isValid() const { return status_ == ge::NurbsStatus::ok; }

    int degree() const { return degree_; }
    int order() const { return degree_ + 1; }
    int numControlPoints() const { return static_cast<int>(points_.size()); }
    int numKnots() const { return static_cast<int>(knots_.size()); }
    const AcGePoint3d& controlPointAt(int i) const { return points_[static_cast<size_t>(i)]; }
    double knotAt(int i) const { return knots_[static_cast<size_t>(i)]; }
    // 1 for every control point of a polynomial curve.
    double weightAt(int i) const {
        return weights_.empty() ? 1.0 : weights_[static_cast<size_t>(i)];
    }
    bool isRational() const { return !weights_.empty(); }
    std::span<const AcGePoint3d> controlPoints() const { return points_; }
    std::span<const double> knots() const { return knots_; }
    std::span<const double> weights() const { return weights_; }

    // The parameter domain [knot(degree), knot(numControlPoints)].
    double startParam() const;
    double endParam() const;
    // Start and end points coincide within AcGeTol::equalPoint.
    bool isClosed() const;

    // The point at u; u outside the domain is clamped into it. The origin for an invalid curve.
    AcGePoint3d evalPoint(double u) const;
    // dC/du at u (from the right at an inner knot, from the left at the end of the domain).
    AcGeVector3d evalDerivative(double u) const;
    AcGePoint3d startPoint() const { return evalPoint(startParam()); }
    AcGePoint3d endPoint() const { return evalPoint(endParam()); }

    // The box of the control points: it contains the curve (weights are positive) and is exact
    // where the curve reaches its control polygon's extremes (always at clamped ends); it can
    // exceed the curve by the polygon's distance from it elsewhere.
    ge::Box3d extents() const;
    // The same curve walked from end to start (knots reflected, points reversed).
    AcGeNurbCurve3d reversed() const;
    // Applies the affine transform to the control points; a B-spline is affinely invariant.
    AcGeNurbCurve3d& transformBy(const AcGeMatrix3d& m);

    // The index k of the knot span [knot(k), knot(k + 1)) that holds u, clamped into the
    // domain; at the domain's end, the last span of non-zero length.
    int spanOf(double u) const;

private:
    int degree_ = 0;
    std::vector<double> knots_;
    std::vector<AcGePoint3d> points_;
    std::vector<double> weights_;
    ge::NurbsStatus status_ = ge::NurbsStatus::badDegree;
};
