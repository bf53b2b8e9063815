// Chordal flattening of every curve: equal angle steps for conics, Bezier halving for NURBS.
#include "host/core/ge/Flatten.h"

#include "host/core/ge/Bezier.h"
#include "host/core/ge/BulgeArc2d.h"

#include <algorithm>
#include <cmath>

namespace ge {

namespace {

// Relative to the radius or span size. For a full circle it caps the result near 70,000 steps,
// since 1 - cos(step / 2) = 1e-9 gives a step of about 8.9e-5.
constexpr double kRelativeFloor = 1e-9;
// Bounds the recursion of flattenBezier; at this depth the chord is accepted whatever its
// flatness.
constexpr int kMaxDepth = 40;

// The number of equal steps over `sweep` that keep the chord of a circle of radius r within
// tol of it: r (1 - cos(step / 2)) <= tol.
int stepsFor(double sweep, double r, double tol) {
    // Without the floor a tolerance of zero would make maxStep zero, and the division below would
    // have no finite result to cast to int.
    tol = std::max(tol, kRelativeFloor * r);
    const double ratio = 1.0 - tol / r;
    // Here tol is at least the diameter, so one chord serves any sweep; the early return also
    // keeps the argument of acos in its domain.
    if (ratio <= -1.0) {
        return 1;
    }
    // With r = 10 and tol = 0.1 the ratio is 0.99 and maxStep about 0.283, so a full turn needs
    // 22.2 steps, rounded up to 23.
    const double maxStep = 2.0 * std::acos(ratio);
    return std::max(1, static_cast<int>(std::ceil(sweep / maxStep)));
}

template <class Eval>
void equalSteps(double start, double sweep, int steps, Eval&& eval, std::vector<AcGePoint3d>& out) {
    // Yields steps + 1 points. Each parameter is computed from i rather than by adding a step, so
    // rounding does not build up, and the last one is exactly start + sweep.
    for (int i = 0; i < steps; ++i) {
        out.push_back(eval(start + sweep * i / steps));
    }
    out.push_back(eval(start + sweep));
}

// Appends the end points of the chords of one Bezier piece (not its start point).
void flattenBezier(std::span<const Homogeneous> piece, double tol, int depth,
                   const AcGePoint3d& base, std::vector<AcGePoint3d>& out) {
    // The depth test comes first, so the flatness is not computed once the limit is reached.
    if (depth >= kMaxDepth || bezierFlatness(piece) <= tol) {
        out.push_back(base + piece.back().projected());
        return;
    }
    // Each level needs its own buffers: right must survive the whole recursion into left. Left
    // goes first so that the points come out in curve order.
    std::vector<Homogeneous> left(piece.size());
    std::vector<Homogeneous> right(piece.size());
    splitBezier(piece, 0.5, left, right);
    flattenBezier(left, tol, depth + 1, base, out);
    flattenBezier(right, tol, depth + 1, base, out);
}

} // namespace

void flatten(const AcGeLineSeg3d& seg, double, std::vector<AcGePoint3d>& out) {
    // Both ends are appended even when they coincide, unlike a zero-length piece of a chain.
    out.push_back(seg.startPoint());
    out.push_back(seg.endPoint());
}

void flatten(const AcGeCircArc3d& arc, double chordTol, std::vector<AcGePoint3d>& out) {
    if (!arc.isValid()) {
        return;
    }
    const int steps = stepsFor(arc.sweep(), arc.radius(), chordTol);
    equalSteps(
        arc.startAng(), arc.sweep(), steps, [&](double a) { return arc.evalPoint(a); }, out);
}

void flatten(const AcGeEllipArc3d& arc, double chordTol, std::vector<AcGePoint3d>& out) {
    if (!arc.isValid()) {
        return;
    }
    // The ellipse is its major circle squeezed towards the major axis, which shortens every
    // distance: the circle's step bound holds for it.
    const double sweep = arc.endParam() - arc.startParam();
    const int steps = stepsFor(sweep, arc.majorRadius(), chordTol);
    equalSteps(
        arc.startParam(), sweep, steps, [&](double t) { return arc.evalPoint(t); }, out);
}

void flatten(const AcGeNurbCurve3d& curve, double chordTol, std::vector<AcGePoint3d>& out) {
    if (!curve.isValid()) {
        return;
    }
    // A Bezier piece of degree d has d + 1 control points.
    const std::size_t n = static_cast<std::size_t>(curve.degree()) + 1;
    std::vector<Homogeneous> span(n);
    std::vector<Homogeneous> scratch(n);
    // The spans are worked out relative to the first control point, and flattenBezier adds it back
    // to each point it appends.
    const AcGePoint3d& base = curve.controlPointAt(0);
    out.push_back(curve.startPoint());
    for (int k = curve.degree(); k < curve.numControlPoints(); ++k) {
        // A repeated knot bounds an empty span, which holds no curve and would add a duplicate
        // point.
        if (!(curve.knotAt(k) < curve.knotAt(k + 1))) {
            continue;
        }
        spanToBezier(curve, k, base, span, scratch);
        const Box3d box = bezierHull(span);
        const double size = box.min.distanceTo(box.max);
        // The floor follows the size of this span, not of the whole curve. Only chord ends are
        // appended, so the point shared by two spans appears once.
        flattenBezier(span, std::max(chordTol, kRelativeFloor * size), 0, base, out);
    }
}

void flatten(const Chain2d& chain, double chordTol, std::vector<AcGePoint3d>& out) {
    const std::size_t pieces = chain.numPieces();
    if (pieces == 0) {
        return;
    }
    out.push_back(chain.toWorld(chain.vertex(0)));
    for (std::size_t i = 0; i < pieces; ++i) {
        const Piece2d p = chain.piece(i);
        // If all pieces are zero-length, the result is the first vertex alone.
        if (p.from == p.to) {
            continue;
        }
        if (p.bulge != 0.0) {
            const BulgeArc2d arc(p.from, p.to, p.bulge);
            // Signed: the absolute value sets the number of steps, while the sign carries the
            // points from p.from towards p.to.
            const double sweep = arc.endPhi() - arc.startPhi();
            const int steps = stepsFor(std::abs(sweep), arc.radius(), chordTol);
            // Only interior points are made here. The start is already in out, and the end is
            // appended below as the stored vertex, free of the arc's rounding.
            for (int s = 1; s < steps; ++s) {
                out.push_back(chain.toWorld(arc.pointAt(arc.startPhi() + sweep * s / steps)));
            }
        }
        out.push_back(chain.toWorld(p.to));
    }
}

void flatten(const Chain3d& chain, double, std::vector<AcGePoint3d>& out) {
    const std::size_t pieces = chain.numPieces();
    if (pieces == 0) {
        return;
    }
    out.push_back(chain.vertex(0));
    for (std::size_t i = 0; i < pieces; ++i) {
        const AcGeLineSeg3d p = chain.piece(i);
        // Comparing the piece's own ends is enough, because its start is the point appended last.
        if (p.startPoint() != p.endPoint()) {
            out.push_back(p.endPoint());
        }
    }
}

} // namespace ge
