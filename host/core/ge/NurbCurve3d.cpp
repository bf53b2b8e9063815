// AcGeNurbCurve3d: validation, evaluation by de Boor's algorithm, extents, reversal, transforms.
#include "host/core/ge/NurbCurve3d.h"

#include "host/core/ge/Bezier.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds, checks and evaluates rational B-spline curves. The constructor takes over the arrays and
// stores the verdict of validate() as the status, which evaluation and extents() test before they
// touch the arrays. Evaluation clamps u, finds its knot span with spanOf() and runs de Boor's
// algorithm relative to the first control point. Reversing a curve that has knots goes through the
// constructor again, so the result is checked anew, while a transform moves the control points in
// place.
bool finite(const AcGePoint3d& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The first broken rule decides the status, and the order matters: the degree is checked before
// its cast to unsigned, the knot count before knots[p] and knots[n] are read. Degree 3 with 5
// points needs 9 knots.
ge::NurbsStatus validate(int degree, const std::vector<double>& knots,
                         const std::vector<AcGePoint3d>& points,
                         const std::vector<double>& weights) {
    const auto n = points.size();
    if (degree < 1) {
        return ge::NurbsStatus::badDegree;
    }
    const auto p = static_cast<std::size_t>(degree);
    if (n < p + 1) {
        return ge::NurbsStatus::tooFewPoints;
    }
    if (knots.size() != n + p + 1) {
        return ge::NurbsStatus::badKnotCount;
    }
    for (std::size_t i = 0; i < knots.size(); ++i) {
        if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) {
            return ge::NurbsStatus::badKnots;
        }
    }
    // Repeated knots pass the loop above, so the domain could still have no length. This strict
    // test also guarantees that the backward walk in spanOf() stops.
    if (!(knots[p] < knots[n])) {
        return ge::NurbsStatus::badKnots;
    }
    if (!weights.empty() && weights.size() != n) {
        return ge::NurbsStatus::badWeights;
    }
    for (const double w : weights) {
        // Written as a negation so that a NaN weight is refused too.
        if (!(w > 0.0) || !std::isfinite(w)) {
            return ge::NurbsStatus::badWeights;
        }
    }
    if (!std::all_of(points.begin(), points.end(), finite)) {
        return ge::NurbsStatus::notFinite;
    }
    return ge::NurbsStatus::ok;
}

} // namespace

AcGeNurbCurve3d::AcGeNurbCurve3d(int degree, std::vector<double> knots,
                                 std::vector<AcGePoint3d> controlPoints,
                                 std::vector<double> weights)
    : degree_(degree), knots_(std::move(knots)), points_(std::move(controlPoints)),
      weights_(std::move(weights)) {
    // Reads the members, because the parameters have already been moved from.
    status_ = validate(degree_, knots_, points_, weights_);
}

double AcGeNurbCurve3d::startParam() const {
    return isValid() ? knots_[static_cast<size_t>(degree_)] : 0.0;
}

double AcGeNurbCurve3d::endParam() const {
    return isValid() ? knots_[points_.size()] : 0.0;
}

bool AcGeNurbCurve3d::isClosed() const {
    return isValid() && startPoint().isEqualTo(endPoint());
}

int AcGeNurbCurve3d::spanOf(double u) const {
    const int n = numControlPoints();
    const double lo = startParam();
    const double hi = endParam();
    if (!(u < hi)) {
        int k = n - 1;
        // No half-open span holds the end, so spans of zero length are skipped backwards. Degree 2
        // with knots 0 0 0 1 1 1 1 starts at k = 3, where both knots are 1, and stops at 2.
        while (knots_[static_cast<size_t>(k)] == knots_[static_cast<size_t>(k + 1)]) {
            --k;
        }
        return k;
    }
    u = std::max(u, lo);
    const auto first = knots_.begin() + degree_;
    const auto last = knots_.begin() + n + 1;
    // The first knot above u, less one: degree 2, knots 0 0 0 1 2 2 2 and u = 1 give 4 - 1 = 3,
    // the span to the right. With lo <= u < hi the result stays within [degree, n - 1].
    return static_cast<int>(std::upper_bound(first, last, u) - knots_.begin()) - 1;
}

AcGePoint3d AcGeNurbCurve3d::evalPoint(double u) const {
    if (!isValid()) {
        return AcGePoint3d::kOrigin;
    }
    u = std::clamp(u, startParam(), endParam());
    ge::HomogeneousScratch scratch(static_cast<size_t>(degree_) + 1);
    const AcGePoint3d& base = points_.front();
    const ge::Homogeneous h = ge::deBoor(*this, spanOf(u), u, base, scratch.span());
    return base + h.projected();
}

AcGeVector3d AcGeNurbCurve3d::evalDerivative(double u) const {
    if (!isValid()) {
        return {};
    }
    u = std::clamp(u, startParam(), endParam());
    ge::HomogeneousScratch scratch(static_cast<size_t>(degree_) + 1);
    ge::Homogeneous dh;
    const ge::Homogeneous h = ge::deBoor(*this, spanOf(u), u, points_.front(), scratch.span(), &dh);
    const AcGeVector3d c = h.projected();
    // Quotient rule for H(u) / w(u): (H' - C w') / w. The base point is constant and drops out, so
    // it is not added back here.
    return (AcGeVector3d(dh.x, dh.y, dh.z) - c * dh.w) / h.w;
}

ge::Box3d AcGeNurbCurve3d::extents() const {
    ge::Box3d box;
    if (!isValid()) {
        return box;
    }
    // Every control point shapes some span of the domain, so none can be left out.
    for (const AcGePoint3d& p : points_) {
        box.add(p);
    }
    return box;
}

AcGeNurbCurve3d AcGeNurbCurve3d::reversed() const {
    if (knots_.empty()) {
        return *this;
    }
    std::vector<double> knots(knots_.size());
    const double sum = knots_.front() + knots_.back();
    // Reflection in reverse order keeps the knots ascending and the outer ones in place: 0 0 0 1 3
    // 3 3 becomes 0 0 0 2 3 3 3.
    std::transform(knots_.rbegin(), knots_.rend(), knots.begin(),
                   [sum](double k) { return sum - k; });
    return AcGeNurbCurve3d(degree_, std::move(knots),
                           std::vector<AcGePoint3d>(points_.rbegin(), points_.rend()),
                           std::vector<double>(weights_.rbegin(), weights_.rend()));
}

AcGeNurbCurve3d& AcGeNurbCurve3d::transformBy(const AcGeMatrix3d& m) {
    for (AcGePoint3d& p : points_) {
        p.transformBy(m);
    }
    return *this;
}
