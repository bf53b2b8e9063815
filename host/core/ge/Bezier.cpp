// de Boor blossoms, de Casteljau evaluation and splitting of rational Bezier pieces.
#include "host/core/ge/Bezier.h"

#include <algorithm>
#include <cmath>

namespace ge {

namespace {

// de Boor's recurrence with argument args(r) at level r (1-based): equal arguments evaluate
// the curve, mixed ones give its blossom. Leaves level `levels` in d[degree - levels ..].
template <class Args>
void deBoorLevels(const AcGeNurbCurve3d& curve, int k, const AcGePoint3d& base,
                  std::span<Homogeneous> d, int levels, Args&& args) {
    const int p = curve.degree();
    for (int j = 0; j <= p; ++j) {
        // Only control points k - p to k act on span k: for degree 3 and k = 5 these are points 2
        // to 5. So k must be at least p, and d needs room for p + 1 entries.
        const int i = j + k - p;
        // Points are taken relative to base, so results are too and the caller has to add base
        // back. Small offsets lose fewer digits when the curve lies far from the origin.
        const AcGeVector3d rel = curve.controlPointAt(i) - base;
        const double w = curve.weightAt(i);
        d[static_cast<size_t>(j)] = {rel.x * w, rel.y * w, rel.z * w, w};
    }
    for (int r = 1; r <= levels; ++r) {
        const double x = args(r);
        // j runs downwards because entry j - 1 must still hold the previous level when entry j is
        // replaced.
        for (int j = p; j >= r; --j) {
            const double lo = curve.knotAt(j + k - p);
            const double hi = curve.knotAt(j + 1 + k - r);
            // The two knots always enclose span k, so the divisor is not zero as long as that span
            // has a length; callers must not pass an empty span.
            const double alpha = (x - lo) / (hi - lo);
            d[static_cast<size_t>(j)] =
                lerp(d[static_cast<size_t>(j - 1)], d[static_cast<size_t>(j)], alpha);
        }
    }
}

Homogeneous difference(const Homogeneous& a, const Homogeneous& b, double scale) {
    return {(a.x - b.x) * scale, (a.y - b.y) * scale, (a.z - b.z) * scale, (a.w - b.w) * scale};
}

} // namespace

// Stops one level early, because the last two entries serve both the derivative and the final
// interpolation. The point and the derivative stay homogeneous and relative to base, and the
// degree must be at least 1.
Homogeneous deBoor(const AcGeNurbCurve3d& curve, int k, double u, const AcGePoint3d& base,
                   std::span<Homogeneous> scratch, Homogeneous* derivative) {
    const int p = curve.degree();
    const auto at = [u](int) {
        return u;
    };
    deBoorLevels(curve, k, base, scratch, p - 1, at);
    const auto last = static_cast<size_t>(p);
    const double lo = curve.knotAt(k);
    const double hi = curve.knotAt(k + 1);
    if (derivative != nullptr) {
        *derivative = difference(scratch[last], scratch[last - 1], p / (hi - lo));
    }
    return lerp(scratch[last - 1], scratch[last], (u - lo) / (hi - lo));
}

void spanToBezier(const AcGeNurbCurve3d& curve, int k, const AcGePoint3d& base,
                  std::span<Homogeneous> out, std::span<Homogeneous> scratch) {
    const int p = curve.degree();
    const double a = curve.knotAt(k);
    const double b = curve.knotAt(k + 1);
    // For degree 3 the arguments run aaa, aab, abb, bbb as j goes from 0 to 3. Each run starts
    // again from the control points, since the previous one has overwritten scratch.
    for (int j = 0; j <= p; ++j) {
        // Bezier point j is the blossom at (a repeated p - j times, b repeated j times).
        deBoorLevels(curve, k, base, scratch, p, [&](int r) { return r <= p - j ? a : b; });
        out[static_cast<size_t>(j)] = scratch[static_cast<size_t>(p)];
    }
}

// Evaluates in a copy, so ctrl is left intact; scratch must hold at least as many entries. At
// least two control points are needed. The derivative is with respect to s, not to the knot
// parameter of the curve the piece came from.
AcGeVector3d bezierPoint(std::span<const Homogeneous> ctrl, double s,
                         std::span<Homogeneous> scratch, AcGeVector3d* derivative) {
    const std::size_t n = ctrl.size();
    std::copy(ctrl.begin(), ctrl.end(), scratch.begin());
    // The loop ends with two points left: four control points take levels 1 and 2. Those two give
    // the tangent as well as the point.
    for (std::size_t level = 1; level + 1 < n; ++level) {
        // Here j runs upwards, since entry j + 1 must still be of the previous level.
        for (std::size_t j = 0; j + level < n; ++j) {
            scratch[j] = lerp(scratch[j], scratch[j + 1], s);
        }
    }
    const Homogeneous& a = scratch[0];
    const Homogeneous& b = scratch[1];
    const Homogeneous h = lerp(a, b, s);
    const AcGeVector3d point = h.projected();
    if (derivative != nullptr) {
        // Homogeneous derivative (n - 1)(b - a); the quotient rule takes it to space.
        const Homogeneous dh = difference(b, a, static_cast<double>(n - 1));
        *derivative = (AcGeVector3d(dh.x, dh.y, dh.z) - point * dh.w) / h.w;
    }
    return point;
}

// The first entry of each level becomes the next point of left, while right shrinks in place to
// the second half. Control points A, B, C give left A, AB, ABC and right ABC, BC, C, so both
// halves share the point at s.
void splitBezier(std::span<const Homogeneous> ctrl, double s, std::span<Homogeneous> left,
                 std::span<Homogeneous> right) {
    const std::size_t n = ctrl.size();
    std::copy(ctrl.begin(), ctrl.end(), right.begin());
    left[0] = right[0];
    for (std::size_t level = 1; level < n; ++level) {
        for (std::size_t j = 0; j + level < n; ++j) {
            right[j] = lerp(right[j], right[j + 1], s);
        }
        left[level] = right[0];
    }
}

// With positive weights the curve stays inside the hull of its projected control points, so this
// box encloses it, though not always tightly.
Box3d bezierHull(std::span<const Homogeneous> ctrl) {
    Box3d box;
    for (const Homogeneous& h : ctrl) {
        box.add(AcGePoint3d::kOrigin + h.projected());
    }
    return box;
}

// The largest distance of an inner control point from the chord, which with positive weights also
// bounds how far the curve strays from it. Two control points give 0; an empty span is not
// allowed.
double bezierFlatness(std::span<const Homogeneous> ctrl) {
    const AcGeVector3d a = ctrl.front().projected();
    const AcGeVector3d chord = ctrl.back().projected() - a;
    const double len2 = chord.lengthSqrd();
    double worst = 0.0;
    for (std::size_t i = 1; i + 1 < ctrl.size(); ++i) {
        const AcGeVector3d v = ctrl[i].projected() - a;
        // Clamping measures to the chord as a segment, not as an endless line. For a chord from
        // (0, 0) to (10, 0) a control point at (12, 0) counts as 2 away, so an overshoot is
        // noticed. A closed piece has no chord length and is measured from its start point.
        const double t = len2 > 0.0 ? std::clamp(v.dotProduct(chord) / len2, 0.0, 1.0) : 0.0;
        worst = std::max(worst, (v - chord * t).length());
    }
    return worst;
}

} // namespace ge
