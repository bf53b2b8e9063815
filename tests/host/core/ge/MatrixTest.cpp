// Matrices (composition, inverse, the named transforms) and DXF's arbitrary axis algorithm.
#include "host/core/ge/Matrix3d.h"
#include "host/core/ge/Ocs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

// Moves points with matrices and OCS planes and compares the results with coordinates worked out
// by hand. The matrix tests start from the named transforms and build on them for products,
// inverses and the check for uniform scaling. The OCS tests first pin down the axes derived from a
// normal, then use those axes to convert points to world coordinates and back. Where the
// arithmetic is expected to be exact, the tolerance is 0.
constexpr double kPi = std::numbers::pi;

// Compares coordinate by coordinate, so a failure names the axis that is off. A tolerance of 0
// asks for equal values.
void expectNear(const AcGePoint3d& actual, const AcGePoint3d& expected, double tol,
                const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

struct TransformCase {
    const char* name;
    AcGeMatrix3d matrix;
    AcGePoint3d in;
    AcGePoint3d out; // by hand
};

TEST(Matrix3d, NamedTransformsMovePointsAsComputedByHand) {
    // The transforms about a point can be followed by moving that point to the origin and back:
    // (2,1,0) less (1,1,0) is (1,0,0), turns to (0,1,0) and returns as (1,2,0). Scaling (2,3,1) by
    // 2 about (1,1,1) gives (1,2,0) * 2 + (1,1,1) = (3,5,1). Several axes and mirror normals are
    // deliberately not of unit length, so their length must not affect the result.
    const TransformCase cases[] = {
        {"translation", AcGeMatrix3d::translation({1, -2, 3}), {1, 1, 1}, {2, -1, 4}},
        {"quarter turn about z",
         AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis),
         {1, 0, 5},
         {0, 1, 5}},
        {"quarter turn about z through (1,1,0)",
         AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis, {1, 1, 0}),
         {2, 1, 0},
         {1, 2, 0}},
        {"third turn about (1,1,1) cycles the axes",
         AcGeMatrix3d::rotation(2 * kPi / 3, {1, 1, 1}),
         {1, 0, 0},
         {0, 1, 0}},
        {"scaling about (1,1,1)", AcGeMatrix3d::scaling(2, {1, 1, 1}), {2, 3, 1}, {3, 5, 1}},
        {"mirror in the plane x = 1",
         AcGeMatrix3d::mirroring({1, 0, 0}, {2, 0, 0}),
         {3, 7, 7},
         {-1, 7, 7}},
        {"mirror in the plane x = y",
         AcGeMatrix3d::mirroring({0, 0, 0}, {1, -1, 0}),
         {2, 5, 1},
         {5, 2, 1}},
    };
    for (const TransformCase& c : cases) {
        // transformBy changes the point in place, so it works on a copy of the constant table
        // entry.
        AcGePoint3d p = c.in;
        expectNear(p.transformBy(c.matrix), c.out, 1e-12, c.name);
    }
}

TEST(Matrix3d, CompositionAppliesTheRightOperandFirst) {
    const AcGeMatrix3d move = AcGeMatrix3d::translation({10, 0, 0});
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis);
    AcGePoint3d turnedThenMoved{1, 0, 0};
    // The turn acts first: (1,0,0) becomes (0,1,0), and the move makes it (10,1,0). In the product
    // the other way round, the move gives (11,0,0) and the turn (0,11,0).
    turnedThenMoved.transformBy(move * turn);
    expectNear(turnedThenMoved, {10, 1, 0}, 1e-12, "move * turn");
    AcGePoint3d movedThenTurned{1, 0, 0};
    movedThenTurned.transformBy(turn * move);
    expectNear(movedThenTurned, {0, 11, 0}, 1e-12, "turn * move");

    AcGeMatrix3d m = turn;
    m.preMultBy(move);
    EXPECT_TRUE(m.isEqualTo(move * turn));
    // preMultBy has changed m, so it is set back to the turn before the other side is tried.
    m = turn;
    m.postMultBy(move);
    EXPECT_TRUE(m.isEqualTo(turn * move));
}

TEST(Matrix3d, InverseUndoesEveryTransformAndRefusesSingularOnes) {
    // A mix of translation, rotation, scaling and mirroring. The mirror makes the determinant
    // negative, so an inverse that expects a positive one would fail here.
    const AcGeMatrix3d m = AcGeMatrix3d::translation({1.7e6, 5.9e6, 120}) *
                           AcGeMatrix3d::rotation(0.3, {1, 2, 3}, {5, 6, 7}) *
                           AcGeMatrix3d::scaling(2.5) *
                           AcGeMatrix3d::mirroring({0, 0, 1}, {0, 1, 1});
    const auto inv = m.inverse();
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(inv.has_value());
    EXPECT_TRUE((m * *inv).isEqualTo(AcGeMatrix3d::kIdentity, 1e-9));
    EXPECT_TRUE((*inv * m).isEqualTo(AcGeMatrix3d::kIdentity, 1e-9));
    AcGePoint3d p{1756784.25, 5917053.5, 101};
    // Copied before the chain below, which overwrites p twice.
    const AcGePoint3d original = p;
    p.transformBy(m).transformBy(*inv);
    expectNear(p, original, 1e-8, "round trip at survey coordinates");

    // Scaling by 0 sends the whole space to one point, which no matrix can undo. A mirror swaps
    // handedness, hence a determinant below zero.
    EXPECT_FALSE(AcGeMatrix3d::scaling(0).inverse().has_value());
    EXPECT_LT(AcGeMatrix3d::mirroring({0, 0, 0}, {0, 0, 1}).det(), 0);
}

TEST(Matrix3d, UniformScaledOrthogonalTellsWhetherCirclesStayCircles) {
    // Starts at 0, so the 3 checked below must have been written by the call.
    double scale = 0;
    EXPECT_TRUE((AcGeMatrix3d::rotation(1, {1, 1, 0}) * AcGeMatrix3d::scaling(3))
                    .isUniformScaledOrthogonal(&scale));
    EXPECT_NEAR(scale, 3, 1e-12);
    EXPECT_TRUE(AcGeMatrix3d::mirroring({0, 0, 0}, {1, 0, 0}).isUniformScaledOrthogonal());
    AcGeMatrix3d stretch;
    // Stretches one axis only, so the axes no longer have a common scale and a circle could become
    // an ellipse.
    stretch.entry[0][0] = 2;
    EXPECT_FALSE(stretch.isUniformScaledOrthogonal());
}

TEST(Matrix3d, VectorsIgnoreTranslation) {
    AcGeVector3d v{1, 2, 3};
    v.transformBy(AcGeMatrix3d::translation({100, 100, 100}));
    EXPECT_EQ(v, AcGeVector3d(1, 2, 3));
    AcGeMatrix3d m;
    EXPECT_EQ(&m.setToTranslation({1, 0, 0}), &m);
}

struct OcsCase {
    const char* name;
    AcGeVector3d normal;
    AcGeVector3d xAxis; // by hand from the arbitrary axis rule
};

TEST(OcsPlane, ArbitraryAxisAlgorithm) {
    const double nz = 8e-11; // a nearly horizontal extrusion, as a real file has one
    // A normal whose x and y are both below 1/64 = 0.015625 takes world y × normal as its x axis,
    // others take world z × normal. So (0.01, 0, 1) still gives (1, 0, -0.01), and (0, 0, -1)
    // gives (-1, 0, 0). For (0, 1, nz) the second rule applies and nz drops out of the product.
    const OcsCase cases[] = {
        {"world", {0, 0, 1}, {1, 0, 0}},
        {"negative z extrusion", {0, 0, -1}, {-1, 0, 0}},
        {"near z, inside the 1/64 box", {0.01, 0, 1}, AcGeVector3d(1, 0, -0.01).normal()},
        {"nearly horizontal", {0, 1, nz}, {-1, 0, 0}},
        {"along x", {1, 0, 0}, {0, 1, 0}},
    };
    for (const OcsCase& c : cases) {
        const ge::OcsPlane plane(c.normal, 0);
        // The y axis is checked as normal × x axis, which has length 1 only for a unit normal;
        // (0.01, 0, 1) is slightly longer.
        const AcGeVector3d n = c.normal.normal();
        EXPECT_NEAR((plane.xAxis() - c.xAxis).length(), 0, 1e-12) << c.name;
        EXPECT_NEAR((plane.yAxis() - n.crossProduct(plane.xAxis())).length(), 0, 1e-12) << c.name;
        EXPECT_NEAR(plane.xAxis().dotProduct(n), 0, 1e-15) << c.name;
        EXPECT_NEAR(plane.yAxis().length(), 1, 1e-15) << c.name;
    }
}

TEST(OcsPlane, NegativeExtrusionMirrorsXAndPutsTheElevationBelow) {
    const ge::OcsPlane plane({0, 0, -1}, 95);
    // The axes for this normal are x = (-1, 0, 0) and y = (0, 1, 0), and the elevation is measured
    // along the normal: 95 * (0, 0, -1) gives z = -95.
    expectNear(plane.toWorld(AcGePoint2d(10, 20)), {-10, 20, -95}, 0, "OCS to world");
    expectNear(plane.toOcs(AcGePoint3d(-10, 20, -95)), {10, 20, 95}, 0, "world to OCS");
    // A 2D point takes its elevation from the plane, but the matrix knows only the coordinates it
    // is given, so z must be 95 here.
    AcGePoint3d viaMatrix{10, 20, 95};
    expectNear(viaMatrix.transformBy(plane.ocsToWorld()), {-10, 20, -95}, 0, "matrix");
}

TEST(OcsPlane, NearlyHorizontalExtrusionIsAVerticalPlane) {
    const ge::OcsPlane plane({0, 1, 8e-11}, -3000);
    // The plane's y axis is (almost) world up: OCS y becomes height.
    const AcGePoint3d w = plane.toWorld(AcGePoint2d(100, 250));
    // The tilt of 8e-11 over an elevation of 3000 lowers z by 2.4e-7, so the height is not exactly
    // 250.
    EXPECT_NEAR(w.z, 250, 1e-6);
    EXPECT_NEAR(w.y, -3000, 1e-6);
    expectNear(plane.toOcs(w), {100, 250, -3000}, 1e-9, "round trip");
}

TEST(OcsPlane, WorldPlaneIsExactAndZeroNormalFallsBackToIt) {
    // A zero vector has no direction to derive axes from; the plane must then behave as the world
    // plane and keep its elevation, without any rounding.
    const ge::OcsPlane plane({0, 0, 0}, 12.5);
    EXPECT_TRUE(plane.isWorldXY());
    expectNear(plane.toWorld(AcGePoint2d(1756784.123, 5917053.987)),
               {1756784.123, 5917053.987, 12.5}, 0, "exact");
}

} // namespace
