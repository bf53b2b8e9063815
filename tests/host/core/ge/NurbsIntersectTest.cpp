// Segment against NURBS: checked against a dense sampling of the exact curve.
#include "DxfSnippet.h"
#include "PointCheck.h"
#include "host/core/ge/Intersect.h"
#include "host/core/ge/SplineFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using getest::expectPoints;
using getest::offSegment;
using getest::Points;

// Checks segment crossings with NURBS curves against a second, slower way of finding them.
// checkAgainstDenseSampling turns a curve into a fine polyline, sends a set of probe segments
// across it, and compares the points from meet() with the crossings of that polyline. The polyline
// only settles the number, order and rough place of the points; their exact position is then
// measured against the curve itself. Crossings at knots, sloped curves, tangents and overlaps have
// known answers and are compared directly.
Points meet(const AcGeLineSeg3d& seg, const AcGeNurbCurve3d& c) {
    Points out;
    ge::intersect(seg, c, out);
    return out;
}

// The curve sampled at `perSpan` equal steps of every knot span.
struct Sampled {
    // Parallel to p: u[i] is the parameter of p[i], in increasing order. offCurve relies on both
    // when it brackets the nearest sample.
    std::vector<double> u;
    Points p;
};

Sampled sample(const AcGeNurbCurve3d& c, int perSpan) {
    Sampled s;
    // The curve is defined between the knots at index degree and numControlPoints. For the
    // periodic loop, with 11 points, degree 3 and knots 0..14, that is 3 to 11, in eight spans.
    for (int k = c.degree(); k < c.numControlPoints(); ++k) {
        const double a = c.knotAt(k);
        const double b = c.knotAt(k + 1);
        // Repeated knots give empty spans, which a < b skips. The end of a span is left out
        // because the next one starts there, which is why the very last parameter is added after
        // the loop.
        for (int i = 0; a < b && i < perSpan; ++i) {
            s.u.push_back(a + (b - a) * i / perSpan);
        }
    }
    s.u.push_back(c.endParam());
    for (const double u : s.u) {
        s.p.push_back(c.evalPoint(u));
    }
    return s;
}

// The oracle: plan crossings of the segment with the sampled polyline, by the textbook
// formula, each chord taken half-open so that a shared sample counts once.
Points denseCrossings(const AcGeLineSeg3d& seg, const Sampled& s) {
    Points out;
    const AcGePoint2d p = seg.startPoint().convert2d();
    const AcGeVector2d d = seg.endPoint().convert2d() - p;
    for (std::size_t i = 0; i + 1 < s.p.size(); ++i) {
        const AcGePoint2d a = s.p[i].convert2d();
        const AcGeVector2d e = s.p[i + 1].convert2d() - a;
        // Zero for a chord parallel to the segment or of no length in plan; both are skipped
        // before the division.
        const double den = e.crossProduct(d);
        if (den == 0) {
            continue;
        }
        // Solves a + t * e = p + w * d in plan. For the chord (0,0) to (2,0) and the segment
        // (1,-1) to (1,1), den is 4 and both cross products are 2, so t = w = 0.5.
        const double t = (p - a).crossProduct(d) / den;
        const double w = (p - a).crossProduct(e) / den;
        if (t >= 0 && t < 1 && w >= 0 && w <= 1) {
            // The height comes from the chord and is not compared with that of the segment, so
            // this answer is right only for level curves probed at their own height.
            out.push_back(s.p[i] + (s.p[i + 1] - s.p[i]) * t);
        }
    }
    // The crossings were gathered in the order of the curve, while ge::intersect lists them along
    // the segment.
    std::sort(out.begin(), out.end(), [&](const AcGePoint3d& x, const AcGePoint3d& y) {
        return (x - seg.startPoint()).dotProduct(seg.direction()) <
               (y - seg.startPoint()).dotProduct(seg.direction());
    });
    return out;
}

// Distance from x to the exact curve: nearest sample, then a ternary search around it.
double offCurve(const AcGeNurbCurve3d& c, const Sampled& s, const AcGePoint3d& x) {
    // Linear search for the nearest sample. The true nearest point is then looked for between its
    // two neighbours, which the index limits below keep inside the list at either end of the
    // curve.
    std::size_t best = 0;
    for (std::size_t i = 1; i < s.p.size(); ++i) {
        if (s.p[i].distanceTo(x) < s.p[best].distanceTo(x)) {
            best = i;
        }
    }
    double lo = s.u[best > 0 ? best - 1 : 0];
    double hi = s.u[std::min(best + 1, s.u.size() - 1)];
    for (int i = 0; i < 200; ++i) {
        // Keeps the two thirds that hold the minimum: between 0 and 9 with the minimum at 2, m1 =
        // 3 is nearer than m2 = 6, so hi becomes 6. This needs a distance with a single dip
        // between the neighbours. After 200 rounds the interval is down to the resolution of a
        // double.
        const double m1 = lo + (hi - lo) / 3;
        const double m2 = hi - (hi - lo) / 3;
        (c.evalPoint(m1).distanceTo(x) < c.evalPoint(m2).distanceTo(x) ? hi : lo) =
            (c.evalPoint(m1).distanceTo(x) < c.evalPoint(m2).distanceTo(x) ? m2 : m1);
    }
    return c.evalPoint((lo + hi) / 2).distanceTo(x);
}

// Horizontal and slanted segments across the curve's box, at the height of the curve.
std::vector<AcGeLineSeg3d> probes(const AcGeNurbCurve3d& c) {
    const ge::Box3d box = c.extents();
    // One control point gives the height for the whole curve, so the probes suit curves that lie
    // level.
    const double z = c.controlPointAt(0).z;
    const double w = box.max.x - box.min.x;
    const double h = box.max.y - box.min.y;
    std::vector<AcGeLineSeg3d> out;
    for (const double f : {0.07, 0.13, 0.29, 0.5, 0.61, 0.77, 0.93}) {
        const double y = box.min.y + f * h;
        // Starts and ends 1 outside the box, so no crossing depends on the end of a probe.
        out.push_back({{box.min.x - 1, y, z}, {box.max.x + 1, y, z}});
        const double x = box.min.x + f * w;
        // Leans to the right by half the width of the box while crossing its full height.
        out.push_back({{x - 0.3 * w, box.min.y - 1, z}, {x + 0.2 * w, box.max.y + 1, z}});
    }
    return out;
}

void checkAgainstDenseSampling(const AcGeNurbCurve3d& c, const std::string& name) {
    // Leaves only this function on failure; the calling test goes on with its next curve.
    ASSERT_TRUE(c.isValid()) << name;
    const Sampled s = sample(c, 2000);
    // The sampled chords stray from the curve by up to about 1e-7 of its size; the exact
    // position is checked against the curve itself.
    const ge::Box3d box = c.extents();
    // The second term takes over once the diagonal of the box exceeds 50: at 100 the allowance is
    // 2e-5.
    const double close = std::max(1e-5, 2e-7 * box.min.distanceTo(box.max));
    // Without this total, a curve missed by both methods would pass, as two empty lists are equal.
    int total = 0;
    for (const AcGeLineSeg3d& seg : probes(c)) {
        const Points found = meet(seg, c);
        const std::string what = name + ", segment from (" + std::to_string(seg.startPoint().x) +
                                 ", " + std::to_string(seg.startPoint().y) + ")";
        expectPoints(found, denseCrossings(seg, s), close, what);
        for (const AcGePoint3d& p : found) {
            // Far tighter than the comparison above, because offCurve evaluates the curve itself
            // and not its chords.
            EXPECT_LE(offCurve(c, s, p), 3e-9) << what;
            EXPECT_LE(offSegment(seg, p), 1e-8) << what;
        }
        total += static_cast<int>(found.size());
    }
    EXPECT_GT(total, 0) << name << ": the probes cross the curve";
}

// Seven points at one height, the last different from the first. The closed case repeats the first
// point at the end.
const std::vector<AcGePoint3d> kContour = {
    {1756801.25, 5917102.5, 131}, {1756808.75, 5917106.0, 131}, {1756812.0, 5917115.5, 131},
    {1756809.5, 5917121.25, 131}, {1756800.0, 5917124.0, 131},  {1756790.5, 5917118.75, 131},
    {1756791.0, 5917109.0, 131}};

AcGeNurbCurve3d wavyRational() {
    std::vector<AcGePoint3d> pts;
    for (int i = 0; i < 9; ++i) {
        pts.push_back({1756784.0 + 10 * i, 5917053.0 + ((i % 2) ? 12 : -7) + i, 131});
    }
    // Nine points of degree 3 need 9 + 3 + 1 = 13 knots. The spans differ in length, from 0.25 to
    // 1.25, and the weights run from 0.5 to 3, so neither even spacing nor equal weights can be
    // taken for granted.
    return AcGeNurbCurve3d(3, {0, 0, 0, 0, 0.5, 1.5, 1.75, 3, 4, 5, 5, 5, 5}, pts,
                           {1, 0.5, 2, 1, 1, 3, 0.7, 1, 1});
}

// Uniform cubic B-spline over a wavy ring, its first three points repeated: unclamped knots.
AcGeNurbCurve3d periodicLoop() {
    std::vector<AcGePoint3d> ring;
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        const double r = (i % 2) ? 6 : 10;
        ring.push_back({730939.0 + r * std::cos(a), 4068363.0 + r * std::sin(a), 250});
    }
    std::vector<AcGePoint3d> pts = ring;
    // Eight ring points and three repeats make 11, which with degree 3 needs the 15 knots 0..14
    // below. The repeats make the end of the curve at 11 fall on its start at 3.
    pts.insert(pts.end(), ring.begin(), ring.begin() + 3);
    std::vector<double> knots;
    for (int i = 0; i < 15; ++i) {
        knots.push_back(i);
    }
    return AcGeNurbCurve3d(3, knots, pts);
}

TEST(IntersectNurbs, ControlPointCurvesMatchTheirDenseSampling) {
    checkAgainstDenseSampling(wavyRational(), "wavy rational cubic");
    checkAgainstDenseSampling(periodicLoop(), "periodic loop with unclamped knots");
    // The reversed curve passes the same places in the opposite order, while the result must still
    // follow the segment.
    checkAgainstDenseSampling(wavyRational().reversed(), "wavy rational cubic, reversed");
}

TEST(IntersectNurbs, FitPointCurvesMatchTheirDenseSampling) {
    checkAgainstDenseSampling(ge::splineThroughFitPoints(kContour), "open through fit points");
    std::vector<AcGePoint3d> ring = kContour;
    ring.push_back(kContour.front());
    checkAgainstDenseSampling(ge::splineThroughFitPoints(ring), "closed through fit points");
}

TEST(IntersectNurbs, SplinesOfRealFilesMatchTheirDenseSampling) {
    // The expected number of splines is checked after the loop, so a file from which none were
    // read cannot pass unnoticed.
    const struct {
        const char* file;
        int splines;
    } files[] = {
        {"ezdxf_no_layouts.dxf", 2}, {"ezdxf_Spline_R2000.dxf", 1}, {"dxfparser_splines.dxf", 2}};
    for (const auto& f : files) {
        int count = 0;
        for (const getest::Entity& e :
             getest::readEntities(getest::sharedPath(std::string("data/real/") + f.file))) {
            if (e.type == "SPLINE") {
                checkAgainstDenseSampling(getest::splineFromControlPoints(e),
                                          std::string(f.file) + " spline " +
                                              std::to_string(count++));
            }
        }
        EXPECT_EQ(count, f.splines) << f.file;
    }
}

TEST(IntersectNurbs, CrossingAtAKnotOrTheSeamIsReportedOnce) {
    // The table below holds references to these two curves, so they need to be named objects that
    // outlive it.
    const AcGeNurbCurve3d open = ge::splineThroughFitPoints(kContour);
    const AcGeNurbCurve3d loop = periodicLoop();
    const struct {
        const char* name;
        const AcGeNurbCurve3d& curve;
        double u;
    } cases[] = {{"inner fit point (a triple knot)", open, open.knotAt(7)},
                 {"inner knot of the loop", loop, 6.0},
                 {"seam of the loop", loop, loop.startParam()}};
    for (const auto& c : cases) {
        const AcGePoint3d p = c.curve.evalPoint(c.u);
        const AcGeVector3d t = c.curve.evalDerivative(c.u).normal();
        // A quarter turn of the tangent in plan. The curves here are level, so the segment cuts
        // squarely through p at its midpoint. Two spans share that point, or the two ends of the
        // loop do, and it must still appear once.
        const AcGeVector3d across(-t.y, t.x, 0);
        expectPoints(meet({p - across, p + across}, c.curve), {p}, 1e-9, c.name);
    }
}

TEST(IntersectNurbs, SlopedCurveIsMetOnlyWhereItPassesTheSegmentsHeight) {
    const AcGeNurbCurve3d rising(
        3, {0, 0, 0, 0, 1, 2, 2, 2, 2},
        {{0, 0, 90}, {10, 15, 95}, {25, 5, 104}, {35, 20, 108}, {50, 10, 112}});
    const double h = 100;
    // Where the curve passes height h, by bisection on its z.
    double lo = 0;
    // The heights of the control points grow steadily from 90 to 112, so z rises along the curve
    // and passes 100 once. That makes bisection over the parameters 0 to 2 valid.
    double hi = 2;
    for (int i = 0; i < 200; ++i) {
        ((rising.evalPoint((lo + hi) / 2).z < h) ? lo : hi) = (lo + hi) / 2;
    }
    const AcGePoint3d p = rising.evalPoint(lo);
    const AcGeVector3d t = rising.evalDerivative(lo);
    // Horizontal, so the whole segment stays at the height of p, and at right angles to the curve
    // in plan.
    const AcGeVector3d across = AcGeVector3d(-t.y, t.x, 0).normal() * 5;
    expectPoints(meet({p - across, p + across}, rising), {p}, 1e-9, "at the height");
    // A horizontal segment at h across the plan where the curve is higher.
    const AcGePoint3d q = rising.evalPoint(1.5);
    const AcGeVector3d tq = rising.evalDerivative(1.5);
    const AcGeVector3d aq = AcGeVector3d(-tq.y, tq.x, 0).normal() * 5;
    // At parameter 1.5 the curve is at about 107.1, so the segment is moved down by about 7.1. In
    // plan the two still cross, and only the height keeps them apart.
    const AcGeVector3d down(0, 0, q.z - h);
    expectPoints(meet({q - aq - down, q + aq - down}, rising), {}, 0, "below the curve");
}

TEST(IntersectNurbs, TangencyOverlapAndInvalidCurves) {
    const AcGePoint3d c{1756784.5, 5917053.25, 0};
    // A quadratic with the middle weight cos 45° = sqrt(0.5) is an exact quarter of the unit
    // circle, so the distance from c can be checked against 1.
    const AcGeNurbCurve3d quarter(
        2, {0, 0, 0, 1, 1, 1},
        {c + AcGeVector3d(1, 0, 0), c + AcGeVector3d(1, 1, 0), c + AcGeVector3d(0, 1, 0)},
        {1, std::sqrt(0.5), 1});
    const double h = std::sqrt(0.5);
    const AcGePoint3d touch = c + AcGeVector3d(h, h, 0);
    const AcGeVector3d along(-1, 1, 0);
    // At these coordinates the tangent line is only tangent to 2e-10, so it may cross the
    // circle twice, up to 2 sqrt(2 r 2e-10) ~ 4e-5 apart: one touch, somewhere in that stretch.
    const Points touching = meet({touch - along, touch + along}, quarter);
    expectPoints(touching, {touch}, 2e-5, "tangent");
    for (const AcGePoint3d& p : touching) {
        EXPECT_NEAR(p.distanceTo(c), 1.0, 1e-9) << "on the circle";
    }
    expectPoints(meet({touch - along + AcGeVector3d(2e-8, 2e-8, 0),
                       touch + along + AcGeVector3d(2e-8, 2e-8, 0)},
                      quarter),
                 {}, 0, "missing by twice tolerance");

    const AcGeNurbCurve3d line(1, {0, 0, 1, 1}, {{0, 0, 0}, {10, 0, 0}});
    expectPoints(meet({{2, 0, 0}, {20, 0, 0}}, line), {{2, 0, 0}, {10, 0, 0}}, 1e-12,
                 "overlap with a straight NURBS");
    // The uneven control points make the parameter run out of step with the distance, although the
    // curve stays straight. The segment runs from 12 down to -5, so x = 10 comes first.
    const AcGeNurbCurve3d straightCubic(3, {0, 0, 0, 0, 1, 1, 1, 1},
                                        {{0, 0, 0}, {1, 0, 0}, {7, 0, 0}, {10, 0, 0}});
    expectPoints(meet({{12, 0, 0}, {-5, 0, 0}}, straightCubic), {{10, 0, 0}, {0, 0, 0}}, 1e-12,
                 "overlap with a straight cubic");
    expectPoints(meet({{0, 0, 0}, {1, 1, 1}}, AcGeNurbCurve3d()), {}, 0, "invalid");
}

} // namespace
