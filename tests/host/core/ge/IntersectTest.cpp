// Segment intersections with segments, circles, arcs, ellipses and polyline chains.
#include "host/core/ge/Intersect.h"

#include "PointCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using getest::expectPoints;
using getest::expectSamePoints;
using getest::offSegment;
using getest::Points;

// Tables of curve pairs go through meet(), which runs ge::intersect into an empty vector, and
// expectPoints compares the result with points worked out by hand, in order from the start to the
// end of the segment. Segment pairs are also run with the roles swapped and with the segment
// reversed, to show that neither changes the points found. Ellipses have no such table: the number
// of crossings is counted from sign changes of the implicit equation, and the points found are put
// back into that equation.
constexpr double kPi = std::numbers::pi;
constexpr double kTol = AcGeTol::equalPoint;

// The vector starts empty, so the returned count must equal its size. The check is not fatal: the
// points are still returned and compared by the caller.
template <class Curve>
Points meet(const AcGeLineSeg3d& seg, const Curve& curve) {
    Points out;
    const std::size_t count = ge::intersect(seg, curve, out);
    EXPECT_EQ(count, out.size());
    return out;
}

struct LineCase {
    const char* name;
    AcGeLineSeg3d seg;
    AcGeLineSeg3d other;
    Points expected; // by hand
};

TEST(IntersectLine, TableOfSegmentPairs) {
    const AcGeLineSeg3d x10({0, 0, 0}, {10, 0, 0});
    const AcGePoint3d s0{1756784.123, 5917053.456, 101};
    const AcGePoint3d s1{1757784.789, 5917553.012, 101};
    // The survey case builds its other segment from this point with the offsets (-300, 700) and
    // (150, -350). They are opposite and in the ratio 2:1, so the crossing lies two thirds along
    // the other segment and must come out as onS.
    const AcGePoint3d onS = s0 + (s1 - s0) * 0.37;
    const LineCase cases[] = {
        {"crossing", x10, {{5, -5, 0}, {5, 5, 0}}, {{5, 0, 0}}},
        {"touching at an end of the other", x10, {{5, 0, 0}, {5, 5, 0}}, {{5, 0, 0}}},
        {"end to end", x10, {{10, 0, 0}, {10, 5, 3}}, {{10, 0, 0}}},
        {"parallel", x10, {{0, 1, 0}, {10, 1, 0}}, {}},
        {"collinear overlap", x10, {{4, 0, 0}, {20, 0, 0}}, {{4, 0, 0}, {10, 0, 0}}},
        {"collinear inside", x10, {{3, 0, 0}, {2, 0, 0}}, {{2, 0, 0}, {3, 0, 0}}},
        {"collinear disjoint", x10, {{11, 0, 0}, {20, 0, 0}}, {}},
        {"collinear end to end", x10, {{10, 0, 0}, {20, 0, 0}}, {{10, 0, 0}}},
        {"skew: crosses in plan, 1 m above", x10, {{5, -5, 1}, {5, 5, 1}}, {}},
        {"sloped, through the segment", x10, {{5, -5, -5}, {5, 5, 5}}, {{5, 0, 0}}},
        {"passes within tolerance", x10, {{5, -5, 5e-9}, {5, 5, 5e-9}}, {{5, 0, 5e-9}}},
        {"misses by twice tolerance", x10, {{5, -5, 2e-8}, {5, 5, 2e-8}}, {}},
        {"shallow touch beyond the crossing", x10, {{10, 5e-9, 0}, {20, 1, 0}}, {{10, 5e-9, 0}}},
        {"zero-length segment on the other",
         {{5, 0, 0}, {5, 0, 0}},
         {{5, -5, 0}, {5, 5, 0}},
         {{5, 0, 0}}},
        {"zero-length segment off the other", {{6, 0, 0}, {6, 0, 0}}, {{5, -5, 0}, {5, 5, 0}}, {}},
        {"zero-length other on the segment", x10, {{3, 0, 0}, {3, 0, 0}}, {{3, 0, 0}}},
        {"survey coordinates",
         {s0, s1},
         {onS + AcGeVector3d(-300, 700, 0), onS + AcGeVector3d(150, -350, 0)},
         {onS}},
    };
    for (const LineCase& c : cases) {
        const Points found = meet(c.seg, c.other);
        expectPoints(found, c.expected, 1e-9, c.name);
        // Only a sort key for the swapped call, whose points follow the other segment. In
        // "collinear inside" that one runs from x = 3 to 2, and the keys 2 * 10 and 3 * 10 put
        // both lists back in the same order. A zero-length segment gives a zero direction, which
        // does no harm because those cases expect at most one point.
        const AcGeVector3d dir = c.seg.direction();
        // Swapped, the point may be taken from the other side of the gap. "passes within
        // tolerance" expects z = 5e-9, so a point at z = 0 would be 5e-9 off, too far for the 1e-9
        // used above but within this bound.
        expectSamePoints(meet(c.other, c.seg), c.expected, dir, 2 * kTol,
                         std::string(c.name) + ", swapped");
        // The reversed segment lists its points from the other end, so they are turned round
        // before the comparison. Doubles near 5.9e6 are about 9e-10 apart, so at survey
        // coordinates a tolerance of 1e-12 demands the same x and y to the last bit.
        Points back = meet(c.seg.reversed(), c.other);
        std::reverse(back.begin(), back.end());
        expectPoints(back, found, 1e-12, std::string(c.name) + ", reversed");
    }
}

TEST(IntersectLine, AppendsAfterEarlierPointsAndOrdersAlongTheSegment) {
    Points out = {{99, 99, 99}};
    // The segment runs from x = 10 down to 0, so the overlap with 2..8 must start at 8, although
    // the other segment starts at 2. The returned 2 counts the added points only; the vector then
    // holds three.
    const AcGeLineSeg3d seg({10, 0, 0}, {0, 0, 0});
    EXPECT_EQ(ge::intersect(seg, AcGeLineSeg3d({2, 0, 0}, {8, 0, 0}), out), 2u);
    expectPoints(out, {{99, 99, 99}, {8, 0, 0}, {2, 0, 0}}, 0, "start to end of the segment");
}

AcGeCircArc3d circle(const AcGePoint3d& c, double r) {
    return {c, {0, 0, 1}, r};
}

struct ArcCase {
    const char* name;
    AcGeLineSeg3d seg;
    Points expected;
};

TEST(IntersectCircArc, CircleAtSurveyCoordinates) {
    const AcGePoint3d c{1756784.5, 5917053.5, 100};
    const AcGeCircArc3d k = circle(c, 5);
    const AcGeVector3d x(1, 0, 0);
    const AcGeVector3d y(0, 1, 0);
    const AcGeVector3d z(0, 0, 1);
    // The tangent cases check that a near touch counts once. At 5 - 5e-9 from the centre the line
    // really cuts the circle at about sqrt(2 * 5 * 5e-9) = 2.2e-4 to either side of the touch, yet
    // one point in the middle is expected. The vertical cases meet the plane of the circle in a
    // single point, which counts at distance 5 from the centre and not at distance 0.
    const ArcCase cases[] = {
        {"through the centre", {c - x * 10, c + x * 10}, {c - x * 5, c + x * 5}},
        {"through the centre, backwards", {c + x * 10, c - x * 10}, {c + x * 5, c - x * 5}},
        {"1 mm above the plane", {c - x * 10 + z * 1e-3, c + x * 10 + z * 1e-3}, {}},
        {"ending inside", {c - x * 10, c}, {c - x * 5}},
        {"starting on the circle", {c + y * 5, c + y * 10}, {c + y * 5}},
        {"tangent", {c + y * 5 - x * 3, c + y * 5 + x * 3}, {c + y * 5}},
        {"tangent within tolerance, inside",
         {c + y * (5 - 5e-9) - x * 3, c + y * (5 - 5e-9) + x * 3},
         {c + y * 5}},
        {"tangent within tolerance, outside",
         {c + y * (5 + 5e-9) - x * 3, c + y * (5 + 5e-9) + x * 3},
         {c + y * 5}},
        {"missing by twice tolerance",
         {c + y * (5 + 2e-8) - x * 3, c + y * (5 + 2e-8) + x * 3},
         {}},
        {"vertical through a point of the circle",
         {c + x * 5 - z * 3, c + x * 5 + z * 3},
         {c + x * 5}},
        {"vertical through the centre", {c - z * 3, c + z * 3}, {}},
        {"zero-length on the circle", {c - y * 5, c - y * 5}, {c - y * 5}},
    };
    for (const ArcCase& a : cases) {
        expectPoints(meet(a.seg, k), a.expected, 1e-8, a.name);
    }
}

TEST(IntersectCircArc, ArcKeepsOnlyItsSweepAndReversedArcGivesTheSamePoints) {
    const AcGePoint3d c{0, 0, 0};
    // The quarter from 0 to 90 degrees, and the same points as a clockwise arc about -z.
    const AcGeCircArc3d quarter(c, {0, 0, 1}, {1, 0, 0}, 2, 0, kPi / 2);
    // About -z with y as the reference direction, the sweep runs from (0, 2) to (2, 0), the
    // quarter above walked backwards. The expected order stays the same because it follows the
    // segment, not the arc.
    const AcGeCircArc3d reversed(c, {0, 0, -1}, {0, 1, 0}, 2, 0, kPi / 2);
    const double h = std::sqrt(2.0);
    // The full circle would give more points than the arc: the diagonal also passes (-h, -h) at
    // 225 degrees, and y = 1 also passes x = -sqrt(3) at 150 degrees. Both lie outside the sweep
    // of 0 to 90 degrees. The last segment ends 1.12 from the centre, short of the radius 2.
    const ArcCase cases[] = {
        {"diagonal through the centre meets one end of the diameter",
         {{-3, -3, 0}, {3, 3, 0}},
         {{h, h, 0}}},
        {"horizontal meets the arc once", {{-3, 1, 0}, {3, 1, 0}}, {{std::sqrt(3.0), 1, 0}}},
        {"through the start point", {{2, -1, 0}, {2, 1, 0}}, {{2, 0, 0}}},
        {"below the sweep", {{-3, -1, 0}, {3, -1, 0}}, {}},
        {"inside the circle, short of it", {{0.5, 0.5, 0}, {1, 0.5, 0}}, {}},
    };
    for (const ArcCase& a : cases) {
        expectPoints(meet(a.seg, quarter), a.expected, 1e-12, a.name);
        expectPoints(meet(a.seg, reversed), a.expected, 1e-12, std::string(a.name) + " (reversed)");
    }
}

// Signed implicit value of a point against the ellipse (center, unit axes, radii).
double ellipseValue(const AcGeEllipArc3d& e, const AcGePoint3d& p) {
    const AcGeVector3d u = e.majorAxis().normal();
    const AcGeVector3d v = e.normal().crossProduct(u);
    const AcGeVector3d r = p - e.center();
    // Dividing by the radii turns the ellipse into a unit circle, so the result is -1 at the
    // centre, 0 on the curve and positive outside. With radii 4 and 2, the point 2 along the minor
    // axis gives 0 + 1 - 1 = 0.
    const double x = r.dotProduct(u) / e.majorRadius();
    const double y = r.dotProduct(v) / e.minorRadius();
    return x * x + y * y - 1.0;
}

TEST(IntersectEllipArc, CrossingsMatchSignChangesOfTheImplicitEquation) {
    const AcGePoint3d c{730939.5, 4068363.25, 250};
    const AcGeEllipArc3d full(c, {4 * std::cos(0.5), 4 * std::sin(0.5), 0}, {0, 0, 1}, 0.5, 0,
                              2 * kPi);
    const AcGeEllipArc3d upper(c, {4, 0, 0}, {0, 0, 1}, 0.5, 0, kPi);
    for (const AcGeEllipArc3d* e : {&full, &upper}) {
        for (int i = 0; i < 40; ++i) {
            const double a = i * 0.37;
            const AcGeVector3d dir(std::cos(a), std::sin(a), 0);
            // Shifts the line sideways by -2.7 to 2.7 in steps of 0.9. With a minor radius of 2
            // the larger shifts can miss the ellipse, so cases without a crossing are possible
            // too.
            const AcGeVector3d off(-std::sin(a) * (i % 7 - 3) * 0.9,
                                   std::cos(a) * (i % 7 - 3) * 0.9, 0);
            // Both ends are at least 6 from the centre and so outside the ellipse, whose major
            // radius is 4.
            const AcGeLineSeg3d seg(c + off - dir * 6, c + off + dir * 6);
            // The oracle: sign changes of the implicit value along the segment, on the arc.
            int expected = 0;
            // The segment is 12 long, so a step is 0.0006. The count holds only while no two
            // crossings fall within one step, where the sign would change twice unseen.
            const int samples = 20000;
            for (int s = 0; s < samples; ++s) {
                const AcGePoint3d p = seg.evalPoint(double(s) / samples);
                const AcGePoint3d q = seg.evalPoint(double(s + 1) / samples);
                // The half-plane test fits the upper half because its major axis lies along x and
                // its sweep is 0 to 180 degrees.
                const bool onArc = e == &full || (p - c).dotProduct({0, 1, 0}) >= 0;
                expected += onArc && (ellipseValue(*e, p) < 0) != (ellipseValue(*e, q) < 0);
            }
            const Points found = meet(seg, *e);
            EXPECT_EQ(static_cast<int>(found.size()), expected) << "case " << i;
            for (const AcGePoint3d& p : found) {
                // A value of v is about v * minor radius / 2 away; the points themselves
                // resolve 5e-10 at these coordinates.
                EXPECT_NEAR(ellipseValue(*e, p), 0, 2e-9) << "case " << i;
                EXPECT_LE(offSegment(seg, p), 1e-9) << "case " << i;
            }
        }
    }
}

} // namespace
