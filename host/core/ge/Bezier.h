// Rational Bezier pieces of a NURBS: de Boor's blossoms, de Casteljau evaluation and splitting.
#pragma once

#include "host/core/ge/NurbCurve3d.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace ge {

// A weighted control point (w x, w y, w z, w), with x, y, z relative to a base point so that
// far-off curves keep their precision.
struct Homogeneous {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;

    AcGeVector3d projected() const { return {x / w, y / w, z / w}; }
};

inline Homogeneous lerp(const Homogeneous& a, const Homogeneous& b, double t) {
    const double s = 1.0 - t;
    return {s * a.x + t * b.x, s * a.y + t * b.y, s * a.z + t * b.z, s * a.w + t * b.w};
}

// Working room for n homogeneous points: on the stack up to degree 15, on the heap beyond.
class HomogeneousScratch {
public:
    explicit HomogeneousScratch(std::size_t n) : size_(n) {
        if (n > inline_.size()) {
            heap_.resize(n);
        }
    }
    std::span<Homogeneous> span() {
        return heap_.empty() ? std::span<Homogeneous>(inline_.data(), size_)
                             : std::span<Homogeneous>(heap_);
    }

private:
    std::array<Homogeneous, 16> inline_{};
    std::vector<Homogeneous> heap_;
    std::size_t size_;
};

// The homogeneous point of span k (knot(k) <= u < knot(k + 1), degree <= k < number of control
// points) at u by de Boor's algorithm, control points relative to base; scratch holds
// degree + 1 points. When derivative is given, it receives d/du of the homogeneous point.
Homogeneous deBoor(const AcGeNurbCurve3d& curve, int k, double u, const AcGePoint3d& base,
                   std::span<Homogeneous> scratch, Homogeneous* derivative = nullptr);

// The Bezier control points of span k (knot(k) < knot(k + 1)) over [knot(k), knot(k + 1)]:
// out and scratch hold degree + 1 points each.
void spanToBezier(const AcGeNurbCurve3d& curve, int k, const AcGePoint3d& base,
                  std::span<Homogeneous> out, std::span<Homogeneous> scratch);

// The point (relative, projected) at s in [0, 1] of a rational Bezier, and d/ds when
// derivative is given; scratch holds as many points as ctrl.
AcGeVector3d bezierPoint(std::span<const Homogeneous> ctrl, double s,
                         std::span<Homogeneous> scratch, AcGeVector3d* derivative = nullptr);

// Splits at s into the pieces over [0, s] and [s, 1]; left and right hold ctrl.size() points
// each and may not overlap ctrl.
void splitBezier(std::span<const Homogeneous> ctrl, double s, std::span<Homogeneous> left,
                 std::span<Homogeneous> right);

// The box of the projected control points: it holds the piece (weights are positive).
Box3d bezierHull(std::span<const Homogeneous> ctrl);

// The largest distance of a projected control point from the chord between the first and last
// one: the piece lies within it of that chord.
double bezierFlatness(std::span<const Homogeneous> ctrl);

} // namespace ge
