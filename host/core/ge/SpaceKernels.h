// Kernels of the segment intersections in space: a query segment against a straight piece.
#pragma once

#include "host/core/ge/Box.h"
#include "host/core/ge/SegmentKernels.h"

#include <algorithm>
#include <cmath>

namespace ge::kernel {

// A query segment in space, with what every piece test needs precomputed.
struct Query3d {
    AcGePoint3d p0;
    AcGePoint3d p1;
    AcGeVector3d d;
    double len;
    double len2;
    double tolT;
    Box3d box;        // grown by kTol
    AcGeVector3d inv; // 1 / d per axis (0 where d is 0)

    Query3d(const AcGePoint3d& a, const AcGePoint3d& b)
        : p0(a), p1(b), d(b - a), len(d.length()), len2(d.lengthSqrd()),
          tolT(len > 0.0 ? kTol / len : 0.0), box(a, b),
          inv(d.x != 0.0 ? 1.0 / d.x : 0.0, d.y != 0.0 ? 1.0 / d.y : 0.0,
              d.z != 0.0 ? 1.0 / d.z : 0.0) {
        box.expandBy(kTol);
    }

    bool hits(const Box3d& b) const {
        if (!box.intersects(b)) {
            return false;
        }
        double lo = 0.0;
        double hi = 1.0;
        return Query2d::clip(p0.x, d.x, inv.x, b.min.x - kTol, b.max.x + kTol, lo, hi) &&
               Query2d::clip(p0.y, d.y, inv.y, b.min.y - kTol, b.max.y + kTol, lo, hi) &&
               Query2d::clip(p0.z, d.z, inv.z, b.min.z - kTol, b.max.z + kTol, lo, hi);
    }
};

inline AcGePoint3d pointOnStraight(const AcGePoint3d& a, const AcGePoint3d& b, double u,
                                   double pieceLen) {
    if (u * pieceLen <= kTol) {
        return a;
    }
    if ((1.0 - u) * pieceLen <= kTol) {
        return b;
    }
    return a + (b - a) * u;
}

// The parameter in [0, 1] of the point of [a, b] nearest to c.
inline double nearestParam(const AcGePoint3d& c, const AcGePoint3d& a, const AcGePoint3d& b) {
    const AcGeVector3d e = b - a;
    const double le2 = e.lengthSqrd();
    return le2 > 0.0 ? std::clamp((c - a).dotProduct(e) / le2, 0.0, 1.0) : 0.0;
}

inline bool nearStraight(const AcGePoint3d& c, const AcGePoint3d& a, const AcGePoint3d& b) {
    return (a + (b - a) * nearestParam(c, a, b)).distanceTo(c) <= kTol;
}

// The point of the piece [a, b] nearest to c, emitted when within kTol.
template <class Emit>
void pointStraight(const AcGePoint3d& c, const AcGePoint3d& a, const AcGePoint3d& b, Emit& emit) {
    const AcGePoint3d p = pointOnStraight(a, b, nearestParam(c, a, b), a.distanceTo(b));
    if (p.distanceTo(c) <= kTol) {
        emit(p);
    }
}

// Distance of v from the line through the origin along dir (|dir|^2 = dir2 > 0).
inline double offLine(const AcGeVector3d& v, const AcGeVector3d& dir, double dir2) {
    return (v - dir * (v.dotProduct(dir) / dir2)).length();
}

// Parameters (t on p + t d, u on a + u e, both in [0, 1]) of the closest points of two
// segments: the clamped solution of the normal equations. A zero-length segment has
// parameter 0.
struct ClosestParams {
    double t;
    double u;
};

inline ClosestParams closestParams(const AcGePoint3d& p, const AcGeVector3d& d,
                                   const AcGePoint3d& a, const AcGeVector3d& e) {
    const AcGeVector3d r = a - p;
    const double dd = d.lengthSqrd();
    const double ee = e.lengthSqrd();
    if (dd == 0.0 || ee == 0.0) {
        if (dd == 0.0 && ee == 0.0) {
            return {0.0, 0.0};
        }
        return dd == 0.0 ? ClosestParams{0.0, std::clamp(-r.dotProduct(e) / ee, 0.0, 1.0)}
                         : ClosestParams{std::clamp(r.dotProduct(d) / dd, 0.0, 1.0), 0.0};
    }
    const double de = d.dotProduct(e);
    const double cq = -d.dotProduct(r);
    const double cp = -e.dotProduct(r);
    const double den = dd * ee - de * de;
    double t = den > 0.0 ? std::clamp((de * cp - ee * cq) / den, 0.0, 1.0) : 0.0;
    double u = (de * t + cp) / ee;
    if (u < 0.0) {
        u = 0.0;
        t = std::clamp(-cq / dd, 0.0, 1.0);
    } else if (u > 1.0) {
        u = 1.0;
        t = std::clamp((de - cq) / dd, 0.0, 1.0);
    }
    return {t, u};
}

// The straight piece [a, b] against the query, in space.
template <class Emit>
void segmentStraight(const Query3d& q, const AcGePoint3d& a, const AcGePoint3d& b, Emit& emit) {
    if (!q.box.intersects(Box3d(a, b))) {
        return;
    }
    const AcGeVector3d e = b - a;
    const double le2 = e.lengthSqrd();
    if (le2 <= kTol * kTol) {
        if (nearStraight(a, q.p0, q.p1)) {
            emit(a);
        }
        return;
    }
    if (q.len <= kTol) {
        pointStraight(q.p0, a, b, emit);
        return;
    }
    const AcGeVector3d ra = a - q.p0;
    const AcGeVector3d rb = b - q.p0;
    const bool alongQuery = offLine(ra, q.d, q.len2) <= kTol && offLine(rb, q.d, q.len2) <= kTol;
    const bool alongPiece = offLine(q.p0 - a, e, le2) <= kTol && offLine(q.p1 - a, e, le2) <= kTol;
    if (alongQuery || alongPiece) {
        const double ta = ra.dotProduct(q.d) / q.len2;
        const double tb = rb.dotProduct(q.d) / q.len2;
        const double lo = std::max(std::min(ta, tb), 0.0);
        const double hi = std::min(std::max(ta, tb), 1.0);
        if (lo > hi + q.tolT) {
            return;
        }
        for (const double t : {lo, hi}) {
            if (t == ta) {
                emit(a);
            } else if (t == tb) {
                emit(b);
            } else {
                pointStraight(q.p0 + q.d * t, a, b, emit);
            }
        }
        return;
    }
    const auto [t, u] = closestParams(q.p0, q.d, a, e);
    const AcGePoint3d onPiece = pointOnStraight(a, b, u, std::sqrt(le2));
    const AcGePoint3d onQuery = q.p0 + q.d * t;
    if (onPiece.distanceTo(onQuery) <= kTol) {
        emit(onPiece);
    }
}

} // namespace ge::kernel
