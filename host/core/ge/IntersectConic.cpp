// Segment against circular and elliptical arcs: in their plane, or through it.
#include "host/core/ge/Angle.h"
#include "host/core/ge/Intersect.h"
#include "host/core/ge/Output.h"
#include "host/core/ge/SegmentKernels.h"

#include <algorithm>
#include <cmath>

namespace ge {

namespace {

using kernel::kTol;

// An arc of the ellipse (ra cos a, rb sin a) in the plane through center spanned by the unit
// vectors u and v (normal n = u x v), for a in [start, start + sweep]. A circle has ra = rb.
struct Conic {
    AcGePoint3d center;
    AcGeVector3d u;
    AcGeVector3d v;
    AcGeVector3d n;
    double ra;
    double rb;
    double start;
    double sweep;

    AcGePoint2d at(double a) const { return {ra * std::cos(a), rb * std::sin(a)}; }
    AcGePoint3d toWorld(const AcGePoint2d& p) const { return center + u * p.x + v * p.y; }
    AcGePoint2d startPoint() const { return at(start); }
    AcGePoint2d endPoint() const { return at(start + sweep); }
    bool isFull() const { return sweep >= kTwoPi; }

    // The parameter of the point of the full ellipse nearest to c: exact for a circle, a few
    // Newton steps on (E(a) - c) . E'(a) = 0 from the scaled angle for an ellipse.
    double nearestParam(const AcGePoint2d& c) const {
        double a = std::atan2(c.y / rb, c.x / ra);
        if (ra == rb) {
            return a;
        }
        for (int i = 0; i < 8; ++i) {
            const double cs = std::cos(a);
            const double sn = std::sin(a);
            const AcGeVector2d r(ra * cs - c.x, rb * sn - c.y);
            const AcGeVector2d d1(-ra * sn, rb * cs);
            const AcGeVector2d d2(-ra * cs, -rb * sn);
            const double f = r.dotProduct(d1);
            const double df = d1.dotProduct(d1) + r.dotProduct(d2);
            if (df <= 0.0) {
                break;
            }
            const double step = f / df;
            a -= step;
            if (std::abs(step) < 1e-15) {
                break;
            }
        }
        return a;
    }
};

// Emits the point p of the ellipse at parameter a when it lies on the arc; points within kTol
// of an end of the arc are that end.
template <class Emit>
bool emitOnArc(const Conic& k, double a, Emit& emit) {
    const AcGePoint2d p = k.at(a);
    if (!k.isFull()) {
        for (const AcGePoint2d& end : {k.startPoint(), k.endPoint()}) {
            if (p.distanceTo(end) <= kTol) {
                emit(end);
                return true;
            }
        }
    }
    if (!angleOnSweep(a, k.start, k.sweep)) {
        return false;
    }
    emit(p);
    return true;
}

// The point of the arc nearest to c, emitted when within kTol.
template <class Emit>
void pointConic(const Conic& k, const AcGePoint2d& c, Emit& emit) {
    const double a = k.nearestParam(c);
    if (k.at(a).distanceTo(c) <= kTol && emitOnArc(k, a, emit)) {
        return;
    }
    if (!k.isFull()) {
        for (const AcGePoint2d& end : {k.startPoint(), k.endPoint()}) {
            if (end.distanceTo(c) <= kTol) {
                emit(end);
            }
        }
    }
}

// The segment from p0 along d (plane coordinates, longer than kTol) against the arc.
template <class Emit>
void segmentConic(const Conic& k, const kernel::Query2d& q, Emit& emit) {
    // In coordinates scaled to the unit circle the line is x0 + t dx, and |x|^2 = 1 a
    // quadratic in t.
    const double x0 = q.p0.x / k.ra;
    const double y0 = q.p0.y / k.rb;
    const double dx = q.d.x / k.ra;
    const double dy = q.d.y / k.rb;
    const double qa = dx * dx + dy * dy;
    const double qb = 2.0 * (x0 * dx + y0 * dy);
    const double qc = x0 * x0 + y0 * y0 - 1.0;
    bool found = false;
    const double tm = -qb / (2.0 * qa);
    const double xm = x0 + tm * dx;
    const double ym = y0 + tm * dy;
    const double rm = std::hypot(xm, ym);
    // Touching: the line's closest approach to the unit circle lies at (scaled) distance
    // about kTol / rb of it, and the nearest point of the ellipse within kTol in true units.
    const double a = std::atan2(ym, xm);
    const AcGePoint2d touch = k.at(a);
    const double off = std::abs(q.d.crossProduct(touch - q.p0)) / q.len;
    if (std::abs(1.0 - rm) * std::min(k.ra, k.rb) <= 4.0 * kTol && off <= kTol) {
        const double t = (touch - q.p0).dotProduct(q.d) / q.len2;
        if (t >= -q.tolT && t <= 1.0 + q.tolT) {
            found = emitOnArc(k, a, emit);
        }
    } else {
        const double disc = qb * qb - 4.0 * qa * qc;
        if (disc >= 0.0) {
            const double h = -0.5 * (qb + std::copysign(std::sqrt(disc), qb));
            const double roots[2] = {h / qa, h != 0.0 ? qc / h : h / qa};
            for (const double t : roots) {
                if (t < -q.tolT || t > 1.0 + q.tolT) {
                    continue;
                }
                found = emitOnArc(k, std::atan2(y0 + t * dy, x0 + t * dx), emit) || found;
            }
        }
    }
    if (found) {
        return;
    }
    // Shallow touches at the ends of either operand.
    if (!k.isFull()) {
        for (const AcGePoint2d& end : {k.startPoint(), k.endPoint()}) {
            if (kernel::nearStraight(end, q.p0, q.p1)) {
                emit(end);
            }
        }
    }
    pointConic(k, q.p0, emit);
    pointConic(k, q.p1, emit);
}

std::size_t intersectConic(const AcGeLineSeg3d& seg, const Conic& k,
                           std::vector<AcGePoint3d>& out) {
    const AcGeVector3d ra = seg.startPoint() - k.center;
    const AcGeVector3d rb = seg.endPoint() - k.center;
    const AcGePoint3d a(ra.dotProduct(k.u), ra.dotProduct(k.v), ra.dotProduct(k.n));
    const AcGePoint3d b(rb.dotProduct(k.u), rb.dotProduct(k.v), rb.dotProduct(k.n));
    if ((a.z > kTol && b.z > kTol) || (a.z < -kTol && b.z < -kTol)) {
        return 0;
    }
    const std::size_t first = out.size();
    auto emit = [&](const AcGePoint2d& p) {
        out.push_back(k.toWorld(p));
    };
    if (std::abs(a.z) <= kTol && std::abs(b.z) <= kTol && a.distanceTo(b) > kTol) {
        segmentConic(k, kernel::Query2d(a.convert2d(), b.convert2d()), emit);
    } else {
        const double dz = a.z - b.z;
        const double t = std::abs(dz) > 0.0 ? std::clamp(a.z / dz, 0.0, 1.0) : 0.0;
        pointConic(k, (a + (b - a) * t).convert2d(), emit);
    }
    return finishAlongSegment(seg, out, first);
}

} // namespace

std::size_t intersect(const AcGeLineSeg3d& seg, const AcGeCircArc3d& arc,
                      std::vector<AcGePoint3d>& out) {
    if (!arc.isValid()) {
        return 0;
    }
    const Conic k{arc.center(),   arc.refVec(), arc.normal().crossProduct(arc.refVec()),
                  arc.normal(),   arc.radius(), arc.radius(),
                  arc.startAng(), arc.sweep()};
    return intersectConic(seg, k, out);
}

std::size_t intersect(const AcGeLineSeg3d& seg, const AcGeEllipArc3d& arc,
                      std::vector<AcGePoint3d>& out) {
    if (!arc.isValid()) {
        return 0;
    }
    const AcGeVector3d u = arc.majorAxis().normal();
    const Conic k{arc.center(),
                  u,
                  arc.normal().crossProduct(u),
                  arc.normal(),
                  arc.majorRadius(),
                  arc.minorRadius(),
                  arc.startParam(),
                  arc.endParam() - arc.startParam()};
    return intersectConic(seg, k, out);
}

} // namespace ge
