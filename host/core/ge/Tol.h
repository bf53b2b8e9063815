// The fixed tolerance of every geometric decision of the host.
#pragma once

// Tolerances of the geometry layer: fixed, absolute, in drawing units (metres in a survey).
//
// Survey drawings hold coordinates up to about 1e7, where a double resolves about 2e-9. The
// equal-point tolerance sits a few units of that resolution above it, so that two computations
// of the same point (a crossing found on two pieces that share a vertex, endpoints that meet to
// 1e-12 in a real file) agree, and far below any survey precision (1 mm), so that no two
// distinct features of a drawing are taken as one. It is absolute rather than relative because
// the coordinates of one drawing have one magnitude and a tolerance that grew with the distance
// from the origin would make the same drawing behave differently when moved.
struct AcGeTol {
    // Two points are the same when their distance is at most this. The same bound decides that
    // a point lies on a curve, that a segment touches a curve, and that a planar curve lies at
    // the height of a segment (distance of the segment's ends from the curve's plane).
    static constexpr double equalPoint = 1e-8;

    // Two unit vectors are the same direction when their difference is at most this.
    static constexpr double equalVector = 1e-12;
};
