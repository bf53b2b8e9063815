// Segment against a NURBS: brackets by Bezier subdivision, points refined on the exact curve.
#include "host/core/ge/Bezier.h"
#include "host/core/ge/Intersect.h"
#include "host/core/ge/Output.h"
#include "host/core/ge/SpaceKernels.h"

#include <algorithm>
#include <cmath>

namespace ge {

namespace {

using kernel::kTol;

// A piece of a span's Bezier over the span parameters [s0, s1], waiting on the stack; its
// control points sit at pointsAt in the stack's point array.
struct Pending {
    std::size_t pointsAt;
    double s0;
    double s1;
    int depth;
};

// A point where the curve meets the segment: its curve parameter, its position relative to the
// base point, its distance from the segment's line.
struct Found {
    double u;
    AcGePoint3d point;
    double off;
};

// A stretch of the query parameter along which the curve runs within kTol of the segment.
struct Overlap {
    double lo;
    double hi;
};

// Subdivision stops when a piece lies within kTol of its chord; the depth bound only guards
// against pathological input (the flatness falls by four per halving).
constexpr int kMaxDepth = 60;
constexpr int kNewtonSteps = 60;

class NurbsIntersector {
public:
    NurbsIntersector(const AcGeLineSeg3d& seg, const AcGeNurbCurve3d& curve)
        : curve_(curve), base_(curve.controlPointAt(0)),
          q_(AcGePoint3d::kOrigin + (seg.startPoint() - base_),
             AcGePoint3d::kOrigin + (seg.endPoint() - base_)),
          n_(static_cast<std::size_t>(curve.degree()) + 1), span_(n_), scratch_(n_), cur_(n_),
          left_(n_), right_(n_) {}

    void run(std::vector<AcGePoint3d>& out) {
        const int p = curve_.degree();
        for (int k = p; k < curve_.numControlPoints(); ++k) {
            if (!(curve_.knotAt(k) < curve_.knotAt(k + 1)) || !spanMayHit(k)) {
                continue;
            }
            spanToBezier(curve_, k, base_, span_, scratch_);
            span_k_ = k;
            subdivide();
        }
        emitFound(out);
        emitOverlaps(out);
    }

private:
    // The span lies in the hull of its control points: a cheap test before any Bezier work.
    bool spanMayHit(int k) const {
        Box3d hull;
        for (int i = k - curve_.degree(); i <= k; ++i) {
            hull.add(AcGePoint3d::kOrigin + (curve_.controlPointAt(i) - base_));
        }
        return q_.hits(hull);
    }

    void subdivide() {
        stackPoints_.assign(span_.begin(), span_.end());
        stack_.assign(1, Pending{0, 0.0, 1.0, 0});
        while (!stack_.empty()) {
            const Pending piece = stack_.back();
            stack_.pop_back();
            std::copy_n(stackPoints_.begin() + static_cast<std::ptrdiff_t>(piece.pointsAt), n_,
                        cur_.begin());
            stackPoints_.resize(piece.pointsAt);
            if (!q_.hits(bezierHull(cur_))) {
                continue;
            }
            const double flatness = bezierFlatness(cur_);
            if (flatness <= kTol || piece.depth >= kMaxDepth) {
                leaf(piece, flatness);
                continue;
            }
            splitBezier(cur_, 0.5, left_, right_);
            const double mid = 0.5 * (piece.s0 + piece.s1);
            push(right_, mid, piece.s1, piece.depth + 1);
            push(left_, piece.s0, mid, piece.depth + 1);
        }
    }

    void push(const std::vector<Homogeneous>& points, double s0, double s1, int depth) {
        stack_.push_back(Pending{stackPoints_.size(), s0, s1, depth});
        stackPoints_.insert(stackPoints_.end(), points.begin(), points.end());
    }

    // A piece within `flatness` of its chord whose hull the segment passes near.
    void leaf(const Pending& piece, double flatness) {
        const AcGePoint3d a = AcGePoint3d::kOrigin + cur_.front().projected();
        const AcGePoint3d b = AcGePoint3d::kOrigin + cur_.back().projected();
        // A whole span along the segment is an overlap; a piece of a curved span that comes
        // within kTol of it is a touch, found by Newton below.
        if (piece.depth == 0 && q_.len > kTol && alongQuery()) {
            addOverlap(a, b);
            return;
        }
        const auto [t, u] = kernel::closestParams(q_.p0, q_.d, a, b - a);
        if ((q_.p0 + q_.d * t).distanceTo(a + (b - a) * u) > flatness + kTol) {
            return;
        }
        // Newton may leave the piece for the whole span: from a leaf this small it converges
        // to the crossing at hand, and along a tangency it walks to the point of contact.
        const double lo = 0.0;
        const double hi = 1.0;
        double s = refine(piece.s0 + u * (piece.s1 - piece.s0), lo, hi, nullptr);
        AcGeVector3d c = bezierPoint(span_, s, scratch_);
        const double along = q_.len2 > 0.0 ? (c - q_.p0.asVector()).dotProduct(q_.d) / q_.len2 : 0;
        if (along < 0.0 || along > 1.0) {
            // The curve's closest approach to the line lies beyond an end of the segment: the
            // end itself is the candidate.
            const AcGePoint3d end = along < 0.0 ? q_.p0 : q_.p1;
            s = refine(s, lo, hi, &end);
            c = bezierPoint(span_, s, scratch_);
        }
        const AcGePoint3d onCurve = AcGePoint3d::kOrigin + c;
        if (kernel::nearStraight(onCurve, q_.p0, q_.p1)) {
            const double a = curve_.knotAt(span_k_);
            const double b = curve_.knotAt(span_k_ + 1);
            found_.push_back({a + s * (b - a), onCurve, offLine(onCurve)});
        }
    }

    double offLine(const AcGePoint3d& p) const {
        return q_.len2 > 0.0 ? kernel::offLine(p - q_.p0, q_.d, q_.len2) : p.distanceTo(q_.p0);
    }

    // Crossings joined by a stretch of curve that stays within kTol of the segment are one
    // touch (a line tangent to the curve up to rounding crosses it twice, a hair apart):
    // keep the point of the stretch nearest the segment's line.
    void emitFound(std::vector<AcGePoint3d>& out) {
        std::sort(found_.begin(), found_.end(),
                  [](const Found& a, const Found& b) { return a.u < b.u; });
        std::size_t kept = 0;
        for (const Found& f : found_) {
            if (kept > 0 && joined(found_[kept - 1].u, f.u)) {
                if (f.off < found_[kept - 1].off) {
                    found_[kept - 1] = f;
                }
            } else {
                found_[kept++] = f;
            }
        }
        found_.resize(kept);
        for (const Found& f : found_) {
            out.push_back(base_ + f.point.asVector());
        }
    }

    bool joined(double u0, double u1) const {
        for (const double f : {0.25, 0.5, 0.75}) {
            const AcGePoint3d p =
                AcGePoint3d::kOrigin + (curve_.evalPoint(u0 + f * (u1 - u0)) - base_);
            if (!kernel::nearStraight(p, q_.p0, q_.p1)) {
                return false;
            }
        }
        return true;
    }

    bool alongQuery() const {
        return std::all_of(cur_.begin(), cur_.end(), [&](const Homogeneous& h) {
            return kernel::offLine(h.projected() - q_.p0.asVector(), q_.d, q_.len2) <= kTol;
        });
    }

    void addOverlap(const AcGePoint3d& a, const AcGePoint3d& b) {
        const double ta = (a - q_.p0).dotProduct(q_.d) / q_.len2;
        const double tb = (b - q_.p0).dotProduct(q_.d) / q_.len2;
        const double lo = std::max(std::min(ta, tb), 0.0);
        const double hi = std::min(std::max(ta, tb), 1.0);
        if (lo <= hi + q_.tolT) {
            overlaps_.push_back({lo, std::max(lo, hi)});
        }
    }

    // Gauss-Newton on the span's exact Bezier: the parameter in [lo, hi] where the curve comes
    // nearest to the segment's line (target null) or to the point target.
    double refine(double s, double lo, double hi, const AcGePoint3d* target) {
        const AcGeVector3d origin = (target != nullptr ? *target : q_.p0).asVector();
        const bool toLine = target == nullptr && q_.len2 > 0.0;
        for (int i = 0; i < kNewtonSteps; ++i) {
            AcGeVector3d deriv;
            const AcGeVector3d c = bezierPoint(span_, s, scratch_, &deriv);
            AcGeVector3d r = c - origin;
            AcGeVector3d j = deriv;
            if (toLine) {
                r = r - q_.d * (r.dotProduct(q_.d) / q_.len2);
                j = j - q_.d * (j.dotProduct(q_.d) / q_.len2);
            }
            const double jj = j.lengthSqrd();
            if (!(jj > 0.0)) {
                break;
            }
            const double next = std::clamp(s - r.dotProduct(j) / jj, lo, hi);
            // Movement along the curve: the normal part j vanishes at a tangency.
            const double moved = std::abs(next - s) * deriv.length();
            s = next;
            if (moved <= 1e-15 * (1.0 + c.length())) {
                break;
            }
        }
        return s;
    }

    void emitOverlaps(std::vector<AcGePoint3d>& out) {
        if (overlaps_.empty()) {
            return;
        }
        std::sort(overlaps_.begin(), overlaps_.end(),
                  [](const Overlap& a, const Overlap& b) { return a.lo < b.lo; });
        Overlap run = overlaps_.front();
        const auto emitRun = [&] {
            out.push_back(base_ + (q_.p0 + q_.d * run.lo).asVector());
            out.push_back(base_ + (q_.p0 + q_.d * run.hi).asVector());
        };
        for (const Overlap& o : overlaps_) {
            if (o.lo <= run.hi + q_.tolT) {
                run.hi = std::max(run.hi, o.hi);
            } else {
                emitRun();
                run = o;
            }
        }
        emitRun();
    }

    const AcGeNurbCurve3d& curve_;
    AcGePoint3d base_;
    kernel::Query3d q_;
    std::size_t n_;
    std::vector<Homogeneous> span_;
    std::vector<Homogeneous> scratch_;
    std::vector<Homogeneous> cur_;
    std::vector<Homogeneous> left_;
    std::vector<Homogeneous> right_;
    std::vector<Homogeneous> stackPoints_;
    std::vector<Pending> stack_;
    std::vector<Overlap> overlaps_;
    std::vector<Found> found_;
    int span_k_ = 0;
};

} // namespace

std::size_t intersect(const AcGeLineSeg3d& seg, const AcGeNurbCurve3d& curve,
                      std::vector<AcGePoint3d>& out) {
    if (!curve.isValid()) {
        return 0;
    }
    const std::size_t first = out.size();
    NurbsIntersector(seg, curve).run(out);
    return finishAlongSegment(seg, out, first);
}

} // namespace ge
