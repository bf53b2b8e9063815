// Kernels of the segment intersections: a query segment against one straight or bulge piece.
#pragma once

#include "host/core/ge/Box.h"
#include "host/core/ge/Chain2d.h"
#include "host/core/ge/Tol.h"

#include <algorithm>
#include <cmath>

namespace ge::kernel {

inline constexpr double kTol = AcGeTol::equalPoint;

// A query segment in plane coordinates, with what every piece test needs precomputed.
struct Query2d {
    AcGePoint2d p0;
    AcGePoint2d p1;
    AcGeVector2d d;
    double len;
    double len2;
    double tolT;      // kTol as a parameter step along the segment
    Box2d box;        // the segment's box grown by kTol
    AcGeVector2d inv; // 1 / d per axis (0 where d is 0), for the slab test

    Query2d(const AcGePoint2d& a, const AcGePoint2d& b)
        : p0(a), p1(b), d(b - a), len(d.length()), len2(d.lengthSqrd()),
          tolT(len > 0.0 ? kTol / len : 0.0), box(a, b),
          inv(d.x != 0.0 ? 1.0 / d.x : 0.0, d.y != 0.0 ? 1.0 / d.y : 0.0) {
        box.expandBy(kTol);
    }

    // Whether the segment passes within kTol of the box (slab test on the grown box).
    bool hits(const Box2d& b) const {
        if (!box.intersects(b)) {
            return false;
        }
        double lo = 0.0;
        double hi = 1.0;
        return clip(p0.x, d.x, inv.x, b.min.x - kTol, b.max.x + kTol, lo, hi) &&
               clip(p0.y, d.y, inv.y, b.min.y - kTol, b.max.y + kTol, lo, hi);
    }

    // Narrows [lo, hi] to the parameters where p + t dir lies in [min, max] along one axis.
    static bool clip(double p, double dir, double inv, double min, double max, double& lo,
                     double& hi) {
        if (dir == 0.0) {
            return min <= p && p <= max;
        }
        double ta = (min - p) * inv;
        double tb = (max - p) * inv;
        if (ta > tb) {
            std::swap(ta, tb);
        }
        lo = std::max(lo, ta);
        hi = std::min(hi, tb);
        return lo <= hi;
    }
};

// The point a + (b - a) u of a straight piece, at an end when within kTol of it.
inline AcGePoint2d pointOnStraight(const AcGePoint2d& a, const AcGePoint2d& b, double u,
                                   double pieceLen) {
    if (u * pieceLen <= kTol) {
        return a;
    }
    if ((1.0 - u) * pieceLen <= kTol) {
        return b;
    }
    return a + (b - a) * u;
}

// Whether c lies within kTol of the segment [a, b].
inline bool nearStraight(const AcGePoint2d& c, const AcGePoint2d& a, const AcGePoint2d& b) {
    const AcGeVector2d e = b - a;
    const double le2 = e.lengthSqrd();
    const double u = le2 > 0.0 ? std::clamp((c - a).dotProduct(e) / le2, 0.0, 1.0) : 0.0;
    return (a + e * u).distanceTo(c) <= kTol;
}

// The point of the straight piece [a, b] nearest to c, emitted when within kTol.
template <class Emit>
void pointStraight(const AcGePoint2d& c, const AcGePoint2d& a, const AcGePoint2d& b, Emit& emit) {
    const AcGeVector2d e = b - a;
    const double le2 = e.lengthSqrd();
    const double u = le2 > 0.0 ? std::clamp((c - a).dotProduct(e) / le2, 0.0, 1.0) : 0.0;
    const AcGePoint2d p = pointOnStraight(a, b, u, std::sqrt(le2));
    if (p.distanceTo(c) <= kTol) {
        emit(p);
    }
}

// Whether both ends of the straight piece [a, b] lie more than kTol to one side of the query's
// line: segmentStraight's second test, computed the same way.
inline bool oneSide(const Query2d& q, const AcGePoint2d& a, const AcGePoint2d& b) {
    const double da = q.d.crossProduct(a - q.p0) / q.len;
    const double db = q.d.crossProduct(b - q.p0) / q.len;
    return (da > kTol && db > kTol) || (da < -kTol && db < -kTol);
}

// The straight piece [a, b] against the query (q.len > kTol).
template <class Emit>
void segmentStraight(const Query2d& q, const AcGePoint2d& a, const AcGePoint2d& b, Emit& emit) {
    if (std::max(a.x, b.x) < q.box.min.x || std::min(a.x, b.x) > q.box.max.x ||
        std::max(a.y, b.y) < q.box.min.y || std::min(a.y, b.y) > q.box.max.y) {
        return;
    }
    // Relative to the query's start: differences of nearby coordinates are exact.
    const AcGeVector2d ra = a - q.p0;
    const AcGeVector2d rb = b - q.p0;
    // Signed distances of the piece's ends from the query's line.
    const double da = q.d.crossProduct(ra) / q.len;
    const double db = q.d.crossProduct(rb) / q.len;
    if ((da > kTol && db > kTol) || (da < -kTol && db < -kTol)) {
        return;
    }
    const AcGeVector2d e = b - a;
    const double le2 = e.lengthSqrd();
    if (le2 <= kTol * kTol) {
        if (nearStraight(a, q.p0, q.p1)) {
            emit(a);
        }
        return;
    }
    const double le = std::sqrt(le2);
    // Signed distances of the query's ends from the piece's line.
    const double ea = e.crossProduct(q.p0 - a) / le;
    const double eb = e.crossProduct(q.p1 - a) / le;
    if ((ea > kTol && eb > kTol) || (ea < -kTol && eb < -kTol)) {
        return;
    }
    const bool alongQuery = std::abs(da) <= kTol && std::abs(db) <= kTol;
    const bool alongPiece = std::abs(ea) <= kTol && std::abs(eb) <= kTol;
    if (alongQuery || alongPiece) {
        // Overlap: the part of the piece whose projection falls on the query, by its ends.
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
    const double u = da / (da - db);
    const double t = ea / (ea - eb);
    if (u >= 0.0 && u <= 1.0 && t >= 0.0 && t <= 1.0) {
        emit(pointOnStraight(a, b, u, le));
        return;
    }
    // The lines cross beyond an end, but an end of one may still lie within kTol of the
    // other (a shallow touch).
    if (std::abs(da) <= kTol && nearStraight(a, q.p0, q.p1)) {
        emit(a);
    }
    if (std::abs(db) <= kTol && nearStraight(b, q.p0, q.p1)) {
        emit(b);
    }
    if (std::abs(ea) <= kTol) {
        pointStraight(q.p0, a, b, emit);
    }
    if (std::abs(eb) <= kTol) {
        pointStraight(q.p1, a, b, emit);
    }
}

// A bulge arc in the frame of its chord: x along the chord from its midpoint, y to the left.
// The circle through the chord's ends (x = +-c, y = 0) and the apex (0, s) is
// F(x, y) = s (x^2 + y^2 - c^2) + (c^2 - s^2) y = 0; |grad F| = c^2 + s^2 on the circle, so
// F / (c^2 + s^2) is the signed distance to first order, and the form stays well conditioned
// as s goes to 0, where it becomes the chord's line.
struct ChordFrame {
    AcGePoint2d mid;
    AcGeVector2d u;
    AcGeVector2d v;
    double c;
    double s;
    double k; // c^2 + s^2
    double m; // c^2 - s^2

    ChordFrame(const AcGePoint2d& from, const AcGePoint2d& to, double bulge) {
        const AcGeVector2d chord = to - from;
        const double len = chord.length();
        mid = from + chord * 0.5;
        u = chord / len;
        v = u.perpVector();
        c = len / 2.0;
        // A counter-clockwise arc bulges to the right of its chord.
        s = -bulge * c;
        k = c * c + s * s;
        m = c * c - s * s;
    }

    // Signed distance (first order) of the frame point (x, y) from the circle.
    double distance(double x, double y) const { return (s * (x * x + y * y - c * c) + m * y) / k; }

    // Moves (x, y) onto the circle along the gradient.
    void project(double& x, double& y) const {
        const double f = distance(x, y);
        const double gx = 2.0 * s * x / k;
        const double gy = (2.0 * s * y + m) / k;
        const double g2 = gx * gx + gy * gy;
        x -= f * gx / g2;
        y -= f * gy / g2;
    }

    // Whether a point of the circle lies on the arc: on the apex's side of the chord's line, or
    // within kTol of an end.
    bool onArc(double x, double y) const {
        return y * s >= 0.0 || std::hypot(x - c, y) <= kTol || std::hypot(x + c, y) <= kTol;
    }

    AcGePoint2d toPlane(double x, double y) const { return mid + u * x + v * y; }
};

// Whether a bulge arc's sagitta is within kTol: the arc then lies within kTol of its chord.
inline bool isFlat(const Piece2d& p) {
    return std::abs(p.bulge) * p.from.distanceTo(p.to) / 2.0 <= kTol;
}

// A box holding the bulge arc: its chord's grown by the sagitta for at most a half turn, the
// circle's for more.
inline Box2d bulgeBound(const ChordFrame& f) {
    const double as = std::abs(f.s);
    if (as <= f.c) {
        Box2d box(f.toPlane(-f.c, 0.0), f.toPlane(f.c, 0.0));
        return box.expandBy(as);
    }
    const double r = f.k / (2.0 * as);
    const AcGePoint2d center = f.toPlane(0.0, f.s - (f.s > 0.0 ? r : -r));
    return Box2d(center, center).expandBy(r);
}

// The point of the arc nearest to c, emitted when within kTol.
template <class Emit>
void pointBulge(const AcGePoint2d& c, const Piece2d& p, Emit& emit) {
    const ChordFrame f(p.from, p.to, p.bulge);
    const AcGeVector2d r = c - f.mid;
    double x = r.dotProduct(f.u);
    double y = r.dotProduct(f.v);
    if (std::abs(f.distance(x, y)) <= 2.0 * kTol) {
        f.project(x, y);
        const AcGePoint2d on = f.toPlane(x, y);
        if (f.onArc(x, y) && on.distanceTo(c) <= kTol) {
            emit(on.distanceTo(p.from) <= kTol ? p.from : on.distanceTo(p.to) <= kTol ? p.to : on);
            return;
        }
    }
    for (const AcGePoint2d& end : {p.from, p.to}) {
        if (end.distanceTo(c) <= kTol) {
            emit(end);
        }
    }
}

// The bulge arc piece against the query (q.len > kTol, the piece not flat, its ends apart).
template <class Emit>
void segmentBulge(const Query2d& q, const Piece2d& p, Emit& emit) {
    const ChordFrame f(p.from, p.to, p.bulge);
    if (!q.box.intersects(bulgeBound(f))) {
        return;
    }
    const AcGeVector2d rel = q.p0 - f.mid;
    const double x0 = rel.dotProduct(f.u);
    const double y0 = rel.dotProduct(f.v);
    const double dx = q.d.dotProduct(f.u);
    const double dy = q.d.dotProduct(f.v);
    // distance(x0 + t dx, y0 + t dy) = qa t^2 + qb t + qc.
    const double qa = f.s * (dx * dx + dy * dy) / f.k;
    const double qb = (2.0 * f.s * (x0 * dx + y0 * dy) + f.m * dy) / f.k;
    const double qc = f.distance(x0, y0);
    double roots[2];
    int count = 0;
    const double tm = -qb / (2.0 * qa);
    const double closest = qc - qb * qb / (4.0 * qa);
    if (std::abs(closest) <= kTol) {
        roots[count++] = tm; // touching: the point of closest approach
    } else {
        const double disc = qb * qb - 4.0 * qa * qc;
        if (disc >= 0.0) {
            const double h = -0.5 * (qb + std::copysign(std::sqrt(disc), qb));
            roots[count++] = h / qa;
            roots[count++] = h != 0.0 ? qc / h : h / qa;
        }
    }
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const double t = roots[i];
        if (t < -q.tolT || t > 1.0 + q.tolT) {
            continue;
        }
        double x = x0 + t * dx;
        double y = y0 + t * dy;
        f.project(x, y);
        if (!f.onArc(x, y)) {
            continue;
        }
        const AcGePoint2d on = f.toPlane(x, y);
        emit(on.distanceTo(p.from) <= kTol ? p.from : on.distanceTo(p.to) <= kTol ? p.to : on);
        found = true;
    }
    if (found) {
        return;
    }
    // Shallow touches at the ends of either operand.
    for (const AcGePoint2d& end : {p.from, p.to}) {
        if (nearStraight(end, q.p0, q.p1)) {
            emit(end);
        }
    }
    pointBulge(q.p0, p, emit);
    pointBulge(q.p1, p, emit);
}

// Any piece against the query; a query shorter than kTol is its start point.
template <class Emit>
void segmentPiece(const Query2d& q, const Piece2d& p, Emit& emit) {
    const bool point = p.from.distanceTo(p.to) <= kTol;
    if (q.len <= kTol) {
        if (point || p.bulge == 0.0 || isFlat(p)) {
            pointStraight(q.p0, p.from, point ? p.from : p.to, emit);
        } else {
            pointBulge(q.p0, p, emit);
        }
        return;
    }
    if (point || p.bulge == 0.0 || isFlat(p)) {
        segmentStraight(q, p.from, point ? p.from : p.to, emit);
    } else {
        segmentBulge(q, p, emit);
    }
}

// Any piece against a point.
template <class Emit>
void pointPiece(const AcGePoint2d& c, const Piece2d& p, Emit& emit) {
    if (p.bulge == 0.0 || p.from.distanceTo(p.to) <= kTol || isFlat(p)) {
        pointStraight(c, p.from, p.to, emit);
    } else {
        pointBulge(c, p, emit);
    }
}

} // namespace ge::kernel
