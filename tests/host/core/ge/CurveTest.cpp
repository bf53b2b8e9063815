// Curves: bulge arcs, arcs, ellipses, NURBS evaluation and validation, extents.
#include "host/core/ge/BulgeArc2d.h"
#include "host/core/ge/CircArc3d.h"
#include "host/core/ge/EllipArc3d.h"
#include "host/core/ge/NurbCurve3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

// Compares points, angles and boxes with results worked by hand or from closed formulas. Tests
// with several inputs loop over a table of named cases, and the name travels through expectNear
// and expectBox into the failure message. Each test builds its own curves, so the order of the
// tests does not matter. Where a point has no simple formula, a property is checked instead: a
// constant distance from a centre, a derivative against a difference quotient, or containment in a
// box. Tolerances are absolute and have to respect the size of the coordinates, since doubles near
// 5.9 million are about 9e-10 apart.
constexpr double kPi = std::numbers::pi;

void expectNear(const AcGePoint3d& actual, const AcGePoint3d& expected, double tol,
                const std::string& what) {
    // One tolerance bounds the straight distance, not each axis. A tolerance of 0 asks for equal
    // coordinates, and a NaN in the result fails because no comparison with it holds.
    EXPECT_NEAR(actual.distanceTo(expected), 0.0, tol)
        << what << ": got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

void expectBox(const ge::Box3d& actual, const AcGePoint3d& min, const AcGePoint3d& max, double tol,
               const std::string& what) {
    expectNear(actual.min, min, tol, what + " min");
    expectNear(actual.max, max, tol, what + " max");
}

struct BulgeCase {
    const char* name;
    AcGePoint2d from;
    AcGePoint2d to;
    // Tangent of a quarter of the sweep, positive for counter-clockwise from `from` to `to`: 1
    // gives 4 * 45 = 180 degrees.
    double bulge;
    AcGePoint2d center; // by hand
    double radius;
    AcGePoint2d apex; // the arc's midpoint, by hand
};

TEST(BulgeArc, CenterRadiusAndSideFollowTheSignOfTheBulge) {
    // tan(22.5 degrees) is about 0.414, and 4 * 22.5 gives the 90 degree sweep.
    const double q = std::tan(kPi / 8);      // a quarter turn
    // tan(67.5 degrees) is about 2.414; a bulge beyond 1 in size means more than half a turn.
    const double tq = std::tan(3 * kPi / 8); // three quarters of a turn
    const double h = std::sqrt(0.5);
    // The two quarter cases share their ends but not their centre. Clockwise from (1, 0) to (0, 1)
    // in 90 degrees turns about (1, 1), from 270 down to 180 degrees, so its middle lies at 225
    // degrees: (1 - h, 1 - h).
    const BulgeCase cases[] = {
        {"semicircle counter-clockwise", {1, 0}, {-1, 0}, 1, {0, 0}, 1, {0, 1}},
        {"semicircle clockwise", {1, 0}, {-1, 0}, -1, {0, 0}, 1, {0, -1}},
        {"quarter counter-clockwise", {1, 0}, {0, 1}, q, {0, 0}, 1, {h, h}},
        {"quarter clockwise bulges the other way", {1, 0}, {0, 1}, -q, {1, 1}, 1, {1 - h, 1 - h}},
        {"three quarters clockwise", {1, 0}, {0, 1}, -tq, {0, 0}, 1, {-h, -h}},
        {"semicircle at survey coordinates",
         {1756784, 5917053},
         {1756794, 5917053},
         1,
         {1756789, 5917053},
         5,
         {1756789, 5917048}},
    };
    const ge::OcsPlane world;
    for (const BulgeCase& c : cases) {
        const auto arc = ge::bulgeArc(c.from, c.to, c.bulge, world);
        // Fatal, because the lines below dereference the optional.
        ASSERT_TRUE(arc.has_value()) << c.name;
        expectNear(arc->center(), AcGePoint3d(c.center, 0), 1e-9, c.name);
        EXPECT_NEAR(arc->radius(), c.radius, 1e-9) << c.name;
        EXPECT_NEAR(arc->sweep(), 4 * std::atan(std::abs(c.bulge)), 1e-12) << c.name;
        // The arc runs counter-clockwise, so a clockwise bulge starts at `to`.
        const AcGePoint2d first = c.bulge > 0 ? c.from : c.to;
        const AcGePoint2d last = c.bulge > 0 ? c.to : c.from;
        expectNear(arc->startPoint(), AcGePoint3d(first, 0), 1e-9, c.name);
        expectNear(arc->endPoint(), AcGePoint3d(last, 0), 1e-9, c.name);
        expectNear(arc->evalPoint(arc->startAng() + arc->sweep() / 2), AcGePoint3d(c.apex, 0), 1e-9,
                   c.name);
        // Unlike the 3D arc, this form keeps the direction of the piece: startPhi belongs to
        // `from` and endPhi to `to`, for a clockwise bulge as well.
        const ge::BulgeArc2d apexForm(c.from, c.to, c.bulge);
        EXPECT_NEAR(apexForm.apex().distanceTo(c.apex), 0, 1e-9) << c.name;
        EXPECT_NEAR(apexForm.pointAt(apexForm.startPhi()).distanceTo(c.from), 0, 1e-9) << c.name;
        EXPECT_NEAR(apexForm.pointAt(apexForm.endPhi()).distanceTo(c.to), 0, 1e-9) << c.name;
    }
}

TEST(BulgeArc, StraightAndDegeneratePiecesHaveNoArc) {
    const ge::OcsPlane world;
    // A zero bulge is a straight piece, equal ends leave no chord to build on, and a NaN bulge has
    // to be refused although every ordered comparison with it is false.
    EXPECT_FALSE(ge::bulgeArc({0, 0}, {1, 0}, 0, world));
    EXPECT_FALSE(ge::bulgeArc({3, 3}, {3, 3}, 1, world));
    EXPECT_FALSE(ge::bulgeArc({0, 0}, {1, 0}, std::nan(""), world));
}

TEST(BulgeArc, TinyBulgeKeepsItsApexExact) {
    // A sagitta of 5e-7 over a 1 km chord: the centre lies 2.5e11 away, the apex does not move.
    const ge::BulgeArc2d arc({1756000, 5917000}, {1757000, 5917000}, 1e-9);
    EXPECT_NEAR(arc.apex().x, 1756500, 1e-9);
    // The sagitta is bulge * chord / 2 = 1e-9 * 500 = 5e-7. The chord runs along +x, so a positive
    // bulge sags to its right, towards smaller y. The tolerance is finer than the spacing of
    // doubles here, so the result must round to the same double as the expected value.
    EXPECT_NEAR(arc.apex().y, 5917000 - 5e-7, 1e-12);
    const ge::Box2d box = arc.extents();
    EXPECT_NEAR(box.min.y, 5917000 - 5e-7, 1e-12);
    // Both ends are the highest points of the piece and must enter the box unrounded.
    EXPECT_EQ(box.max.y, 5917000);
}

TEST(BulgeArc, InOcsPlaneWithNegativeNormalTurnsTheOtherWayInWorld) {
    // Counter-clockwise about (0, 0, -1) is clockwise seen from above.
    const ge::OcsPlane below({0, 0, -1}, 0);
    const auto arc = ge::bulgeArc({1, 0}, {-1, 0}, 1, below);
    ASSERT_TRUE(arc);
    // OCS (0, 1) is the apex; OCS x runs along world -x.
    expectNear(arc->evalPoint(arc->startAng() + arc->sweep() / 2), {0, 1, 0}, 1e-12, "apex");
    // The plane negates x and keeps y, so the OCS start (1, 0) lands on world (-1, 0, 0).
    expectNear(arc->startPoint(), {-1, 0, 0}, 1e-12, "start");
}

TEST(CircArc3d, NormalisesAnglesAndExtentsAreExact) {
    const AcGePoint3d c{1, 1, 0};
    const double r2 = std::sqrt(2.0);
    struct Case {
        const char* name;
        AcGeCircArc3d arc;
        AcGePoint3d min;
        AcGePoint3d max;
    };
    // Ends alone do not give the box. From 45 to 135 degrees both ends lie at y = 1 + r2, about
    // 2.41, but the arc passes 90 degrees, where y = 1 + 2 = 3. Each axis extreme inside the sweep
    // has to be found, also when the sweep crosses angle zero.
    const Case cases[] = {
        {"quarter", {c, {0, 0, 1}, {1, 0, 0}, 2, 0, kPi / 2}, {1, 1, 0}, {3, 3, 0}},
        {"over the top",
         {c, {0, 0, 1}, {1, 0, 0}, 2, kPi / 4, 3 * kPi / 4},
         {1 - r2, 1 + r2, 0},
         {1 + r2, 3, 0}},
        {"wrapping through zero",
         {c, {0, 0, 1}, {1, 0, 0}, 2, -kPi / 4, kPi / 4},
         {1 + r2, 1 - r2, 0},
         {3, 1 + r2, 0}},
        {"full circle in a vertical plane", {c, {1, 0, 0}, 2}, {1, -1, -2}, {1, 3, 2}},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(k.arc.isValid()) << k.name;
        expectBox(k.arc.extents(), k.min, k.max, 1e-12, k.name);
    }
    // A negative start is moved up by a full turn, -45 to 315 degrees, and the sweep stays 90
    // degrees.
    const AcGeCircArc3d wrapped(c, {0, 0, 1}, {1, 0, 0}, 2, -kPi / 4, kPi / 4);
    EXPECT_NEAR(wrapped.startAng(), 7 * kPi / 4, 1e-12);
    EXPECT_NEAR(wrapped.sweep(), kPi / 2, 1e-12);
    // Equal start and end angles mean a full turn, not an empty arc.
    EXPECT_TRUE(AcGeCircArc3d(c, {0, 0, 1}, {1, 0, 0}, 2, 1, 1).isClosed());
    EXPECT_FALSE(AcGeCircArc3d(c, {0, 0, 1}, {1, 0, 0}, 0, 0, 1).isValid());
    EXPECT_FALSE(AcGeCircArc3d(c, {0, 0, 0}, {1, 0, 0}, 1, 0, 1).isValid());
}

TEST(CircArc3d, TransformKeepsPointsUnderRotationMirrorAndScaleAndRefusesStretch) {
    AcGeCircArc3d arc({1, 2, 3}, {0, 0, 1}, {1, 0, 0}, 2, 0.3, 2.0);
    const AcGeMatrix3d m = AcGeMatrix3d::mirroring({0, 0, 0}, {1, 1, 0}) *
                           AcGeMatrix3d::rotation(0.7, {1, 2, 3}) * AcGeMatrix3d::scaling(3);
    // Taken before the arc changes, since transformBy works in place.
    AcGePoint3d start = arc.startPoint();
    AcGePoint3d mid = arc.evalPoint(1.0);
    AcGePoint3d end = arc.endPoint();
    ASSERT_TRUE(arc.transformBy(m));
    expectNear(arc.startPoint(), start.transformBy(m), 1e-12, "start");
    // The same parameter must still name the image of the same point, so the arc's axes have to
    // move with the matrix while its angles stay.
    expectNear(arc.evalPoint(1.0), mid.transformBy(m), 1e-12, "middle");
    expectNear(arc.endPoint(), end.transformBy(m), 1e-12, "end");
    AcGeMatrix3d stretch;
    // Doubling x alone turns this circle into an ellipse, which a centre, a normal and one radius
    // cannot describe.
    stretch.entry[0][0] = 2;
    EXPECT_FALSE(arc.transformBy(stretch));
}

TEST(EllipArc3d, PointsFollowTheEccentricAnomalyAndExtentsAreExact) {
    const double a = 4;
    const double b = 2;
    const double th = kPi / 6;
    const AcGeVector3d major(a * std::cos(th), a * std::sin(th), 0);
    const AcGeEllipArc3d e({10, 20, 5}, major, {0, 0, 1}, b / a, 0, 2 * kPi);
    ASSERT_TRUE(e.isValid());
    EXPECT_TRUE(e.isClosed());
    // The minor axis is the major one turned by 90 degrees about the normal and scaled by the
    // ratio: 2 * (-sin 30, cos 30) = (-1, 1.732), so the point is (9, 21.732, 5).
    expectNear(e.evalPoint(kPi / 2), {10 - b * std::sin(th), 20 + b * std::cos(th), 5}, 1e-12,
               "minor axis end");
    // Half widths of a rotated ellipse, by hand.
    const double hx = std::hypot(a * std::cos(th), b * std::sin(th));
    const double hy = std::hypot(a * std::sin(th), b * std::cos(th));
    expectBox(e.extents(), {10 - hx, 20 - hy, 5}, {10 + hx, 20 + hy, 5}, 1e-12, "extents");
    // DXF's end parameter below the start wraps.
    const AcGeEllipArc3d wrap({0, 0, 0}, {2, 0, 0}, {0, 0, 1}, 0.5, 3 * kPi / 2, kPi / 2);
    // The end of 90 degrees is read as 450, half a turn after the start at 270.
    EXPECT_NEAR(wrap.endParam() - wrap.startParam(), kPi, 1e-12);
    expectBox(wrap.extents(), {0, -1, 0}, {2, 1, 0}, 1e-12, "right half");
    // A major axis along the normal leaves no plane for the ellipse, and a ratio of zero flattens
    // it to a line.
    EXPECT_FALSE(AcGeEllipArc3d({0, 0, 0}, {0, 0, 3}, {0, 0, 1}, 0.5, 0, 1).isValid());
    EXPECT_FALSE(AcGeEllipArc3d({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0, 0, 1).isValid());
}

// The rational quadratic quarter circle: every point lies at radius 1 from the centre.
AcGeNurbCurve3d quarterCircle(const AcGePoint3d& c) {
    // The middle weight is the cosine of half the 90 degree sweep. At u = 0.5 the basis is 1/4,
    // 1/2, 1/4, so the offset in x is (0.25 + 0.3536) / (0.5 + 0.3536) = 0.7071, which is on the
    // circle. With equal weights it would be 0.75, off the circle.
    return AcGeNurbCurve3d(
        2, {0, 0, 0, 1, 1, 1},
        {c + AcGeVector3d(1, 0, 0), c + AcGeVector3d(1, 1, 0), c + AcGeVector3d(0, 1, 0)},
        {1, std::sqrt(0.5), 1});
}

TEST(NurbCurve3d, RationalQuarterCircleStaysOnTheCircleAtSurveyCoordinates) {
    const AcGePoint3d c{1756784.5, 5917053.25, 120};
    const AcGeNurbCurve3d arc = quarterCircle(c);
    ASSERT_TRUE(arc.isValid());
    for (int i = 0; i <= 20; ++i) {
        const double u = i / 20.0;
        const AcGePoint3d p = arc.evalPoint(u);
        // About two steps between neighbouring doubles at this northing; a tighter bound would
        // test rounding.
        EXPECT_NEAR(p.distanceTo(c), 1.0, 2e-9) << "u = " << u;
        // The tangent is perpendicular to the radius, and matches a central difference.
        const AcGeVector3d d = arc.evalDerivative(u);
        EXPECT_NEAR(d.normal().dotProduct((p - c).normal()), 0, 1e-9) << "u = " << u;
        // The end parameters are left out because u - 1e-4 or u + 1e-4 would leave the domain,
        // where evaluation is clamped and the quotient no longer fits the slope.
        if (i > 0 && i < 20) {
            // A much smaller step would magnify the rounding of these large coordinates: an error
            // of 1e-9 over 2e-4 is already 5e-6.
            const AcGeVector3d fd = (arc.evalPoint(u + 1e-4) - arc.evalPoint(u - 1e-4)) / 2e-4;
            EXPECT_NEAR((fd - d).length(), 0, 1e-5 * d.length()) << "u = " << u;
        }
    }
    expectNear(arc.evalPoint(0.5), c + AcGeVector3d(std::sqrt(0.5), std::sqrt(0.5), 0), 1e-9,
               "middle");
    expectNear(arc.evalPoint(-3), arc.startPoint(), 0, "clamped below");
}

TEST(NurbCurve3d, UnclampedPeriodicKnotsAreEvaluatedAsGiven) {
    // Uniform cubic B-spline over a square, the first three points repeated at the end: a
    // closed loop whose domain is [3, 7] and whose knot points are (P0 + 4 P1 + P2) / 6.
    const std::vector<AcGePoint3d> square = {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {0, 6, 0}};
    std::vector<AcGePoint3d> pts = square;
    // The cubic needs as many repeated points as its degree for the last span to run into the
    // first.
    pts.insert(pts.end(), square.begin(), square.begin() + 3);
    std::vector<double> knots;
    // 7 points and degree 3 need 7 + 3 + 1 = 11 knots.
    for (int i = 0; i < 11; ++i) {
        knots.push_back(i);
    }
    const AcGeNurbCurve3d loop(3, knots, pts);
    ASSERT_TRUE(loop.isValid());
    EXPECT_EQ(loop.startParam(), 3);
    EXPECT_EQ(loop.endParam(), 7);
    // The first and last control points differ, (0, 0, 0) and (6, 6, 0), so closure has to be
    // judged by the curve's own ends.
    EXPECT_TRUE(loop.isClosed());
    // x = (0 + 24 + 6) / 6 = 5 and y = (0 + 0 + 6) / 6 = 1.
    expectNear(loop.startPoint(), {5, 1, 0}, 1e-12, "knot 3: (P0 + 4 P1 + P2) / 6");
    expectNear(loop.evalPoint(4), {5, 5, 0}, 1e-12, "knot 4: (P1 + 4 P2 + P3) / 6");
    expectNear(loop.evalPoint(5), {1, 5, 0}, 1e-12, "knot 5: (P2 + 4 P3 + P0) / 6");
    // Midway between knots 4 and 5: (P1 + 23 P2 + 23 P3 + P0) / 48.
    expectNear(loop.evalPoint(4.5), {3, 5.75, 0}, 1e-12, "midway");
    // Equal derivatives at both ends show that the seam has no kink: (P2 - P0) / 2 = (3, 3, 0) on
    // either side.
    EXPECT_NEAR((loop.evalDerivative(3) - loop.evalDerivative(7)).length(), 0, 1e-12);
}

TEST(NurbCurve3d, ReversedWalksTheSamePointsBackwards) {
    // The inner knot is off the middle and the weights are uneven, so a reversal has to mirror the
    // knots (1 becomes 3 - 1 = 2) and reverse the weights along with the points.
    const AcGeNurbCurve3d c(3, {0, 0, 0, 0, 1, 3, 3, 3, 3},
                            {{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {4, 0, 2}, {6, 1, 0}},
                            {1, 2, 0.5, 1, 1});
    const AcGeNurbCurve3d r = c.reversed();
    ASSERT_TRUE(r.isValid());
    // 0.25 is exact in binary, so the loop does reach u = 3.
    for (double u = 0; u <= 3; u += 0.25) {
        expectNear(r.evalPoint(3 - u), c.evalPoint(u), 1e-12, "u = " + std::to_string(u));
    }
}

TEST(NurbCurve3d, InvalidDataIsRefusedWithItsReason) {
    using S = ge::NurbsStatus;
    const std::vector<AcGePoint3d> four = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
    const std::vector<double> clamped = {0, 0, 0, 0, 1, 1, 1, 1};
    struct Case {
        const char* name;
        AcGeNurbCurve3d curve;
        S status;
    };
    // Some rows break two rules and fix which is reported first. Degree 0 with 4 points would need
    // 5 knots and has 4, yet the degree is named; degree 4 would need 9 knots and has 10, yet the
    // lack of points is named.
    const Case cases[] = {
        {"valid cubic", {3, clamped, four}, S::ok},
        {"degree 0", {0, {0, 1, 2, 3}, four}, S::badDegree},
        {"degree above the points", {4, {0, 0, 0, 0, 0, 1, 1, 1, 1}, four}, S::tooFewPoints},
        {"knot count", {3, {0, 0, 0, 1, 1, 1}, four}, S::badKnotCount},
        {"decreasing knots", {3, {0, 0, 0, 0, 1, 0.5, 1, 1}, four}, S::badKnots},
        {"empty domain", {3, {0, 0, 0, 0, 0, 0, 0, 0}, four}, S::badKnots},
        {"zero weight", {3, clamped, four, {1, 0, 1, 1}}, S::badWeights},
        {"negative weight", {3, clamped, four, {1, -1, 1, 1}}, S::badWeights},
        {"weight count", {3, clamped, four, {1, 1}}, S::badWeights},
        {"not finite", {3, clamped, {{0, 0, 0}, {NAN, 0, 0}, {1, 1, 1}, {2, 2, 2}}}, S::notFinite},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.curve.status(), c.status) << c.name;
        if (c.status != S::ok) {
            // A refused curve must not contribute a box to the extents of a larger drawing.
            EXPECT_TRUE(c.curve.extents().isEmpty()) << c.name;
        }
    }
}

TEST(NurbCurve3d, ExtentsHoldTheCurve) {
    const AcGeNurbCurve3d c(3, {0, 0, 0, 0, 1, 2, 2, 2, 2},
                            {{0, 0, 0}, {1, 5, 0}, {3, -4, 1}, {5, 2, 0}, {6, 0, 0}});
    const ge::Box3d box = c.extents();
    // The box is that of the control points, not the tightest one: y = 5 and y = -4 are control
    // points that the curve does not reach. With positive weights the curve cannot leave their
    // hull.
    expectBox(box, {0, -4, 0}, {6, 5, 1}, 0, "control polygon box");
    for (double u = 0; u <= 2; u += 0.01) {
        // A fresh copy for each sample, because expandBy grows the box it is called on and the
        // margin would otherwise add up.
        ge::Box3d grown = box;
        EXPECT_TRUE(grown.expandBy(1e-12).contains(c.evalPoint(u))) << u;
    }
}

} // namespace
