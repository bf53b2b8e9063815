// intersectWith on the entity pairs of the section engine: a temporary line lifted to a
// contour's height against each kind of contour, true 3D, on both operands.
#include "DbFixture.h"

#include <functional>
#include <memory>

namespace {

// The points, compared ignoring order, each within tol of its partner.
void expectPoints(const AcGePoint3dArray& actual, const AcGePoint3dArray& expected,
                  const std::string& name, double tol = 1e-9) {
    ASSERT_EQ(actual.size(), expected.size()) << name;
    std::vector<bool> used(expected.size(), false);
    for (const AcGePoint3d& p : actual) {
        bool matched = false;
        for (std::size_t i = 0; i < expected.size() && !matched; ++i) {
            if (!used[i] && p.distanceTo(expected[i]) <= tol) {
                used[i] = matched = true;
            }
        }
        EXPECT_TRUE(matched) << name << ": unexpected (" << p.x << ", " << p.y << ", " << p.z
                             << ")";
    }
}

AcGePoint3dArray crossings(const AcDbEntity& a, const AcDbEntity& b) {
    AcGePoint3dArray points;
    EXPECT_EQ(a.intersectWith(&b, AcDb::kOnBothOperands, points), Acad::eOk);
    return points;
}

// A contour traced on the underside of the plan, as some exporters write them: normal
// (0, 0, -1), so the OCS x axis is world -x and the elevation -250 puts it at world z 250.
std::unique_ptr<AcDbPolyline> undersideContour() {
    auto contour = std::make_unique<AcDbPolyline>();
    contour->addVertexAt(0, {-10, 0});
    contour->addVertexAt(1, {-10, 10});
    contour->addVertexAt(2, {-20, 10});
    contour->setNormal({0, 0, -1});
    contour->setElevation(-250);
    return contour;
}

struct LineCase {
    const char* name;
    AcGePoint3d from;
    AcGePoint3d to;
    AcGePoint3dArray expected;
};

TEST(IntersectTest, LiftedLineMeetsAContourWithAnOcsNormalInWorldCoordinates) {
    const auto contour = undersideContour();
    const LineCase cases[] = {
        {"across the first piece at the contour's height",
         {0, 5, 250},
         {30, 5, 250},
         {{10, 5, 250}}},
        {"across the second piece", {15, 0, 250}, {15, 20, 250}, {{15, 10, 250}}},
        {"through the vertex shared by both pieces", {0, 0, 250}, {20, 20, 250}, {{10, 10, 250}}},
        {"a millimetre above the contour", {0, 5, 250.001}, {30, 5, 250.001}, {}},
        {"at the OCS elevation taken as a world height", {0, 5, -250}, {30, 5, -250}, {}},
        {"ending just short of the contour", {0, 5, 250}, {9.99, 5, 250}, {}},
    };
    for (const LineCase& c : cases) {
        const AcDbLine line(c.from, c.to);
        expectPoints(crossings(line, *contour), c.expected, c.name);
        expectPoints(crossings(*contour, line), c.expected, std::string(c.name) + ", swapped");
    }
}

TEST(IntersectTest, LineMeetsASplineGivenByFitPointsOnly) {
    AcDbSpline spline;
    ASSERT_EQ(spline.setFitData({{0, 0, 3}, {10, 10, 3}, {20, 0, 3}}, 3, 0.0), Acad::eOk);
    ASSERT_EQ(spline.numControlPoints(), 0);
    AcGePoint3d first;
    ASSERT_EQ(spline.getFitPointAt(0, first), Acad::eOk);
    EXPECT_EQ(first.z, 3.0);
    EXPECT_EQ(spline.getFitPointAt(3, first), Acad::eInvalidIndex);

    // The curve passes through its fit points.
    expectPoints(crossings(AcDbLine({10, -5, 3}, {10, 20, 3}), spline), {{10, 10, 3}},
                 "through the middle fit point");
    expectPoints(crossings(AcDbLine({10, -5, 4}, {10, 20, 4}), spline), {}, "at another height");
    // The fit points are symmetric about x = 10 (chord-length parameters too), so are the two
    // crossings of a horizontal line.
    const AcGePoint3dArray two = crossings(AcDbLine({-5, 5, 3}, {25, 5, 3}), spline);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[0].x + two[1].x, 20.0, 1e-7);
    for (const AcGePoint3d& p : two) {
        EXPECT_NEAR(p.y, 5.0, 1e-8);
        EXPECT_EQ(p.z, 3.0);
        EXPECT_GT(p.x, 0.0);
        EXPECT_LT(p.x, 20.0);
    }
}

TEST(IntersectTest, SplineWithControlAndFitPointsFollowsItsControlPoints) {
    // As in ezdxf's Spline_R2000.dxf, the file holds both; here they disagree on purpose: the
    // control points make the segment from (0, 0) to (10, 0), the fit points a hump.
    AcDbSpline spline;
    ASSERT_EQ(spline.setFitData({{0, 0, 0}, {5, 5, 0}, {10, 0, 0}}, 3, 0.0), Acad::eOk);
    ASSERT_EQ(
        spline.setNurbsData(1, false, false, false, {{0, 0, 0}, {10, 0, 0}}, {0, 0, 1, 1}, {}),
        Acad::eOk);
    EXPECT_EQ(spline.numFitPoints(), 3);
    expectPoints(crossings(AcDbLine({5, -1, 0}, {5, 6, 0}), spline), {{5, 0, 0}},
                 "the control points' curve");
}

// The open cubic spline-fit POLYLINE (handle 2F, 70 = 4, 75 = 6) of LibreDWG's test drawing
// test/test-data/2000/PolylineSplineFit.dxf (copied in the shared data as
// real/libredwg_PolylineSplineFit.dxf), its vertices as ezdxf reads them: the flag-16 frame
// control points and the flag-8 vertices that fitting put on the curve.
std::unique_ptr<AcDb2dPolyline> splineFitContour() {
    struct Row {
        int handle;
        int flags;
        double x;
        double y;
    };
    const Row rows[] = {
        {0x31, 16, 0.0, 0.0},
        {0x32, 8, 0.0, 0.0},
        {0x33, 8, 0.705078125, 1.234375},
        {0x34, 8, 1.328125, 2.0},
        {0x35, 8, 1.880859375, 2.390625},
        {0x36, 8, 2.375, 2.5},
        {0x37, 8, 2.822265625, 2.421875},
        {0x38, 8, 3.234375, 2.25},
        {0x39, 8, 3.623046875, 2.078125},
        {0x3A, 8, 4.0, 2.0},
        {0x3B, 8, 4.376953125, 2.078125},
        {0x3C, 8, 4.765625, 2.25},
        {0x3D, 8, 5.177734375, 2.421875},
        {0x3E, 8, 5.625, 2.5},
        {0x3F, 8, 6.119140625, 2.390625},
        {0x40, 8, 6.671875, 2.0},
        {0x41, 8, 7.294921875, 1.234375},
        {0x42, 8, 8.0, 0.0},
        {0x43, 16, 2.0, 4.0},
        {0x44, 16, 4.0, 0.0},
        {0x45, 16, 6.0, 4.0},
        {0x46, 16, 8.0, 0.0},
    };
    auto polyline = std::make_unique<AcDb2dPolyline>();
    polyline->setFlags(AcDb2dPolyline::kSplineFit);
    polyline->setCurveType(6);
    for (const Row& r : rows) {
        db::Vertex2d v;
        v.position = {r.x, r.y, 0.0};
        v.flags = r.flags;
        v.handle = AcDbHandle(static_cast<std::uint64_t>(r.handle));
        polyline->appendVertex(v);
    }
    return polyline;
}

TEST(IntersectTest, SplineFitHeavyPolylineMeetsOnlyAtItsFittedVertices) {
    const auto contour = splineFitContour();
    EXPECT_EQ(contour->polyType(), AcDb::k2dCubicSplinePoly);
    EXPECT_EQ(contour->numVerts(), 22u);
    EXPECT_EQ(contour->chain().numVertices(), 17u);
    // The frame reaches y = 4, the fitted curve only 2.5: a line at y = 3 meets the frame four
    // times and the curve never.
    expectPoints(crossings(AcDbLine({-1, 3, 0}, {9, 3, 0}), *contour), {}, "above the curve");
    // At y = 2.25 the curve is met at two of its vertices and across two pieces (0.64 of the
    // way along each), where the frame would give x = 1.125, 2.875, 5.125 and 6.875.
    expectPoints(
        crossings(AcDbLine({-1, 2.25, 0}, {9, 2.25, 0}), *contour),
        {{1.681875, 2.25, 0}, {3.234375, 2.25, 0}, {4.765625, 2.25, 0}, {6.318125, 2.25, 0}},
        "across the hump", 1e-9);
    AcGePoint3d start;
    AcGePoint3d end;
    ASSERT_EQ(contour->getStartPoint(start), Acad::eOk);
    ASSERT_EQ(contour->getEndPoint(end), Acad::eOk);
    EXPECT_EQ(start, AcGePoint3d(0, 0, 0));
    EXPECT_EQ(end, AcGePoint3d(8, 0, 0));
}

TEST(IntersectTest, CurveFitPolylineUsesEveryVertexButTheFrameWithItsBulges) {
    AcDb2dPolyline polyline;
    polyline.setFlags(AcDb2dPolyline::kCurveFit);
    polyline.setElevation(5);
    polyline.appendVertex({{0, 0, 0}, 1.0, 0, 0, 0, 0, {}, {}});
    polyline.appendVertex({{2, 0, 0}, 0.0, 0, 0, 0, db::Vertex2d::kCurveFitExtra, {}, {}});
    polyline.appendVertex({{9, 9, 0}, 0.0, 0, 0, 0, db::Vertex2d::kFrame, {}, {}});
    EXPECT_EQ(polyline.polyType(), AcDb::k2dFitCurvePoly);
    // The bulge 1 piece is the lower semicircle from (0, 0) to (2, 0) at height 5.
    expectPoints(crossings(AcDbLine({1, -5, 5}, {1, 5, 5}), polyline), {{1, -1, 5}},
                 "through the semicircle's lowest point");
}

struct PairCase {
    const char* name;
    std::function<std::unique_ptr<AcDbEntity>()> first;
    std::function<std::unique_ptr<AcDbEntity>()> second;
    std::size_t count;
};

std::unique_ptr<AcDbEntity> zigzag() {
    auto p = std::make_unique<AcDbPolyline>();
    p->addVertexAt(0, {0, 0});
    p->addVertexAt(1, {5, 5});
    p->addVertexAt(2, {10, 0});
    return p;
}

// Long chains, searched through their piece indexes: a zigzag of 1000 pieces along x between
// y = -1 and y = 1 (vertices every 0.1), and an open loop of 620 pieces of 1 that runs up
// x = 50.05, across y = 150 and down x = 70.05, crossing the zigzag once on each side.
constexpr int kZigzagVertices = 1001;

AcGePoint2d zigzagVertex(int i) {
    return {i * 0.1, i % 2 == 0 ? -1.0 : 1.0};
}

std::unique_ptr<AcDbEntity> longZigzag() {
    auto p = std::make_unique<AcDbPolyline>();
    for (int i = 0; i < kZigzagVertices; ++i) {
        p->addVertexAt(static_cast<unsigned>(i), zigzagVertex(i));
    }
    return p;
}

std::unique_ptr<AcDbEntity> longZigzag3d() {
    AcGePoint3dArray points;
    for (int i = 0; i < kZigzagVertices; ++i) {
        points.emplace_back(zigzagVertex(i), 0.0);
    }
    return std::make_unique<AcDb3dPolyline>(points);
}

std::unique_ptr<AcDbEntity> longLoop() {
    auto p = std::make_unique<AcDbPolyline>();
    const auto add = [&p](double x, double y) {
        p->addVertexAt(p->numVerts(), {x, y});
    };
    for (int y = -150; y < 150; ++y) {
        add(50.05, y);
    }
    for (int x = 0; x < 20; ++x) {
        add(50.05 + x, 150);
    }
    for (int y = 150; y >= -150; --y) {
        add(70.05, y);
    }
    return p;
}

TEST(IntersectTest, ResultDoesNotDependOnTheOrderOfTheOperands) {
    const PairCase cases[] = {
        {"line and arc",
         [] { return std::make_unique<AcDbLine>(AcGePoint3d(-3, 0.5, 0), AcGePoint3d(3, 0.5, 0)); },
         [] { return std::make_unique<AcDbArc>(AcGePoint3d(0, 0, 0), 1.0, 0.0, 3.14159); }, 2},
        {"polyline and circle", zigzag,
         [] {
             return std::make_unique<AcDbCircle>(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 2.0);
         },
         2},
        {"polyline and 3D polyline through its vertex", zigzag,
         [] {
             return std::make_unique<AcDb3dPolyline>(
                 AcGePoint3dArray{{5, -1, 0}, {5, 10, 0}, {6, 10, 0}, {6, 11, 0}});
         },
         1},
        {"polyline and polyline crossing twice", zigzag,
         [] {
             auto p = std::make_unique<AcDbPolyline>();
             p->addVertexAt(0, {0, 2});
             p->addVertexAt(1, {10, 2});
             return p;
         },
         2},
        {"long polylines through their piece indexes", longLoop, longZigzag, 2},
        {"long polyline and long 3D polyline", longLoop, longZigzag3d, 2},
        {"point on a line", [] { return std::make_unique<AcDbPoint>(AcGePoint3d(2, 2, 0)); },
         [] { return std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 4, 0)); }, 1},
    };
    for (const PairCase& c : cases) {
        const auto a = c.first();
        const auto b = c.second();
        const AcGePoint3dArray ab = crossings(*a, *b);
        EXPECT_EQ(ab.size(), c.count) << c.name;
        expectPoints(crossings(*b, *a), ab, c.name);
    }
}

TEST(IntersectTest, UnsupportedRequestsSayWhy) {
    const AcDbArc arc({0, 0, 0}, 1.0, 0.0, 3.0);
    const AcDbCircle circle({1, 0, 0}, AcGeVector3d::kZAxis, 1.0);
    const AcDbLine line({0, 0, 0}, {1, 1, 0});
    AcGePoint3dArray points;
    EXPECT_EQ(arc.intersectWith(&circle, AcDb::kOnBothOperands, points), Acad::eNotImplemented);
    EXPECT_EQ(line.intersectWith(&arc, AcDb::kExtendBoth, points), Acad::eNotImplemented);
    EXPECT_EQ(line.intersectWith(nullptr, AcDb::kOnBothOperands, points), Acad::eNullObjectPointer);
    const AcDbText text({0, 0, 0}, u"x", AcDbObjectId::kNull, 1.0);
    EXPECT_EQ(line.intersectWith(&text, AcDb::kOnBothOperands, points), Acad::eOk);
    EXPECT_TRUE(points.empty());
}

} // namespace
