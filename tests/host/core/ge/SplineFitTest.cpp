// The cubic spline through fit points: interpolation, continuity, end conditions, closing.
#include "host/core/ge/SplineFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Fit points at survey coordinates, unevenly spaced, as a contour tracer leaves them.
const std::vector<AcGePoint3d> kContour = {
    {1756801.25, 5917102.5, 131}, {1756808.75, 5917106.0, 131}, {1756812.0, 5917115.5, 131},
    {1756809.5, 5917121.25, 131}, {1756800.0, 5917124.0, 131},  {1756790.5, 5917118.75, 131},
    {1756791.0, 5917109.0, 131}};

// The parameter of fit point i: the knots repeat three times at every inner fit point.
double fitParam(const AcGeNurbCurve3d& c, int i) {
    return c.knotAt(3 * i + 1);
}

// Second derivative by a one-sided difference of the first.
AcGeVector3d secondDerivative(const AcGeNurbCurve3d& c, double u, double h) {
    return (c.evalDerivative(u + h) - c.evalDerivative(u)) / h;
}

TEST(SplineFit, PassesThroughEveryFitPointExactly) {
    const AcGeNurbCurve3d c = ge::splineThroughFitPoints(kContour);
    ASSERT_TRUE(c.isValid());
    EXPECT_EQ(c.degree(), 3);
    for (int i = 0; i < static_cast<int>(kContour.size()); ++i) {
        EXPECT_EQ(c.evalPoint(fitParam(c, i)), kContour[static_cast<size_t>(i)]) << "point " << i;
    }
    EXPECT_NEAR(
        c.endParam(),
        [] {
            double length = 0;
            for (size_t i = 1; i < kContour.size(); ++i) {
                length += kContour[i].distanceTo(kContour[i - 1]);
            }
            return length;
        }(),
        1e-9)
        << "chord-length parameters";
}

TEST(SplineFit, IsTwiceContinuouslyDifferentiableAtInnerFitPoints) {
    const AcGeNurbCurve3d c = ge::splineThroughFitPoints(kContour);
    const double h = 1e-4;
    for (int i = 1; i + 1 < static_cast<int>(kContour.size()); ++i) {
        const double u = fitParam(c, i);
        EXPECT_NEAR((c.evalDerivative(u - 1e-9) - c.evalDerivative(u)).length(), 0, 1e-6)
            << "slope at point " << i;
        const AcGeVector3d left = secondDerivative(c, u - h, h);
        const AcGeVector3d right = secondDerivative(c, u, h);
        EXPECT_NEAR((left - right).length(), 0, 1e-3 * (1 + right.length()))
            << "curvature at point " << i;
    }
}

TEST(SplineFit, ThreePointsGiveTheirChordLengthParabola) {
    // With Bessel's end condition the parabola through the three points is the interpolant.
    const std::vector<AcGePoint3d> q = {{0, 0, 0}, {3, 4, 0}, {10, 4, 2}};
    const AcGeNurbCurve3d c = ge::splineThroughFitPoints(q);
    const double u1 = 5.0;
    const double u2 = u1 + q[1].distanceTo(q[2]);
    for (double u = 0; u <= u2; u += u2 / 16) {
        // Lagrange form through (0, q0), (u1, q1), (u2, q2).
        const double l0 = (u - u1) * (u - u2) / (u1 * u2);
        const double l1 = u * (u - u2) / (u1 * (u1 - u2));
        const double l2 = u * (u - u1) / (u2 * (u2 - u1));
        const AcGePoint3d expected = AcGePoint3d::kOrigin + q[0].asVector() * l0 +
                                     q[1].asVector() * l1 + q[2].asVector() * l2;
        EXPECT_NEAR(c.evalPoint(u).distanceTo(expected), 0, 1e-12) << "u = " << u;
    }
}

TEST(SplineFit, GivenEndTangentsFixTheEndDirections) {
    ge::FitSplineOptions options;
    options.startTangent = AcGeVector3d(0, 5, 0);
    options.endTangent = AcGeVector3d(-1, 0, 0);
    const AcGeNurbCurve3d c = ge::splineThroughFitPoints(kContour, options);
    const AcGeVector3d start = c.evalDerivative(c.startParam());
    const AcGeVector3d end = c.evalDerivative(c.endParam());
    // Control points stored at 1.7e6 resolve 2e-10; over a 10 m span that is the slope's error.
    EXPECT_NEAR((start - AcGeVector3d(0, 1, 0)).length(), 0, 1e-9);
    EXPECT_NEAR((end - AcGeVector3d(-1, 0, 0)).length(), 0, 1e-9);
    // A zero tangent counts as none: the result equals the curve without tangents.
    ge::FitSplineOptions zero;
    zero.startTangent = AcGeVector3d();
    const AcGeNurbCurve3d plain = ge::splineThroughFitPoints(kContour);
    const AcGeNurbCurve3d withZero = ge::splineThroughFitPoints(kContour, zero);
    EXPECT_EQ(withZero.evalPoint(3.0), plain.evalPoint(3.0));
}

TEST(SplineFit, ClosesSmoothlyWhenTheLastPointRepeatsTheFirstOrWhenAsked) {
    std::vector<AcGePoint3d> ring = kContour;
    ring.push_back(kContour.front());
    ge::FitSplineOptions asked;
    asked.closed = true;
    const struct {
        const char* name;
        AcGeNurbCurve3d curve;
    } cases[] = {{"repeated first point", ge::splineThroughFitPoints(ring)},
                 {"asked", ge::splineThroughFitPoints(kContour, asked)}};
    for (const auto& c : cases) {
        ASSERT_TRUE(c.curve.isValid()) << c.name;
        EXPECT_TRUE(c.curve.isClosed()) << c.name;
        EXPECT_EQ(c.curve.numControlPoints(), 3 * static_cast<int>(kContour.size()) + 1) << c.name;
        const double a = c.curve.startParam();
        const double b = c.curve.endParam();
        EXPECT_NEAR((c.curve.evalDerivative(a) - c.curve.evalDerivative(b)).length(), 0, 1e-9)
            << c.name;
        const double h = 1e-4;
        EXPECT_NEAR(
            (secondDerivative(c.curve, a, h) - secondDerivative(c.curve, b - h, h)).length(), 0,
            1e-3)
            << c.name;
    }
}

TEST(SplineFit, DegenerateFitPoints) {
    const AcGePoint3d a{5, 5, 0};
    const AcGePoint3d b{9, 8, 0};
    // Two points: their segment, walked at unit speed.
    const AcGeNurbCurve3d line = ge::splineThroughFitPoints(std::vector{a, b});
    ASSERT_TRUE(line.isValid());
    EXPECT_NEAR(line.evalPoint(2.5).distanceTo({7, 6.5, 0}), 0, 1e-12);
    // Repeats (and near repeats) are taken once.
    const AcGeNurbCurve3d repeated =
        ge::splineThroughFitPoints(std::vector{a, a, b, b + AcGeVector3d(1e-12, 0, 0)});
    EXPECT_EQ(repeated.numControlPoints(), 4);
    EXPECT_EQ(ge::splineThroughFitPoints(std::vector{a, a}).status(),
              ge::NurbsStatus::tooFewPoints);
    EXPECT_FALSE(ge::splineThroughFitPoints(std::vector<AcGePoint3d>{}).isValid());
    // Closed through two points: there and back.
    ge::FitSplineOptions closed;
    closed.closed = true;
    const AcGeNurbCurve3d back = ge::splineThroughFitPoints(std::vector{a, b}, closed);
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(back.evalPoint(5.0), b);
    EXPECT_EQ(back.endPoint(), a);
}

} // namespace
