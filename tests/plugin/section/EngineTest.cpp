// The intersection engine on small drawings: every contour type of the type table, crossings
// at vertices, a section line crossing itself, a closed section line, blocks, layers, the view.
#include "SectionFixture.h"
#include "plugin/frame/DocumentLock.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace sectiontest {
namespace {

// One expected section point.
struct Point {
    double x, y, dist, high;
    PointType type;
    std::u16string layer;
};

std::string describe(const std::vector<CDataStruct>& records) {
    std::ostringstream out;
    for (const CDataStruct& r : records) {
        out << "\n  #" << r.nIndex << " (" << r.pt.x << ", " << r.pt.y << ", " << r.pt.z
            << ") dist " << r.dDist << " high " << r.dHigh << " type " << r.nType << " layer "
            << narrow(r.strLayer) << " note " << narrow(r.strNote);
    }
    return out.str();
}

// The records, numbered in order, are the expected points (1e-9); crossings lie at their
// contour's height, vertex records carry their notes and marks.
void expectPoints(const std::vector<CDataStruct>& records, const std::vector<Point>& expected) {
    ASSERT_EQ(records.size(), expected.size()) << describe(records);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const CDataStruct& r = records[i];
        const Point& e = expected[i];
        SCOPED_TRACE("record " + std::to_string(i) + describe({r}));
        EXPECT_EQ(r.nIndex, static_cast<int>(i));
        EXPECT_NEAR(r.pt.x, e.x, 1e-9);
        EXPECT_NEAR(r.pt.y, e.y, 1e-9);
        EXPECT_NEAR(r.dDist, e.dist, 1e-9);
        EXPECT_NEAR(r.dHigh, e.high, 1e-9);
        EXPECT_EQ(r.nType, e.type);
        EXPECT_EQ(r.strLayer, e.layer);
        EXPECT_EQ(r.bDelete, 0);
        if (e.type == kContour) {
            EXPECT_NEAR(r.pt.z, e.high, 1e-9);
            EXPECT_TRUE(r.strNote.empty());
            EXPECT_EQ(r.bMark, 0);
        } else if (e.type == kTurning) {
            EXPECT_EQ(r.strNote, u"拐点");
            EXPECT_EQ(r.bMark, 0);
        } else {
            EXPECT_EQ(r.strNote, i == 0 ? u"起点" : u"终点");
            EXPECT_EQ(r.bMark, 1);
        }
    }
}

class Engine : public SectionTest {
protected:
    // Picks the section line at the point through the whole path and checks that the view the
    // user had is the view afterwards.
    void acquire(std::u16string_view pick) {
        const AcGePoint2d center = viewCenter();
        const double height = viewHeight();
        answer(pick);
        engine.GetSectionLine();
        EXPECT_EQ(lockedAtPrompt, std::vector<bool>{true});
        EXPECT_NEAR(viewCenter().x, center.x, 1e-9) << "the view is restored";
        EXPECT_NEAR(viewCenter().y, center.y, 1e-9) << "the view is restored";
        EXPECT_NEAR(viewHeight(), height, 1e-9) << "the view is restored";
        expectClean("after the acquisition");
    }
};

// contour_types.dxf (made by tests/fixtures/drawings/make_drawings.py): the section line along
// X from 0 to 100, one contour of each kind across it.
TEST_F(Engine, EveryContourTypeGivesItsElevationAndOthersAreIgnored) {
    ASSERT_NE(openDrawing(fixtureDrawing("contour_types.dxf")), nullptr);
    zoom(50, 0, 130, 40);
    acquire(u"5,0");
    EXPECT_EQ(takePrinted(), u"\n命令:请选择直线或多段线\n") << "the engine prints nothing";
    expectPoints(data().vecData, {
                                     {0, 0, 0, 101, kEndpoint, u""},
                                     {10, 0, 10, 101, kContour, u"LW"},
                                     {20, 0, 20, 102, kContour, u"P2D"},
                                     {30, 0, 30, 103, kContour, u"P3D"},
                                     {40, 0, 40, 0, kContour, u"SPLINE0"},
                                     {50, 0, 50, 105, kContour, u"SPLINEFIT"},
                                     {60, 0, 60, 106, kContour, u"LINE"},
                                     {70, 0, 70, 107, kContour, u"ARC"},
                                     {80, 0, 80, 108, kContour, u"ELLIPSE"},
                                     {100, 0, 100, 108, kEndpoint, u""},
                                 });
    EXPECT_EQ(data().vecLayer,
              (std::vector<std::u16string>{u"ARC", u"ELLIPSE", u"LINE", u"LW", u"P2D", u"P3D",
                                           u"SPLINE0", u"SPLINEFIT"}));
    ASSERT_EQ(data().vecPnt.size(), 2u);
}

// Contours turned over by a mirror lie in the plane of the normal (0, 0, -1) at the negated
// elevation, whose OCS x axis is the world's -x: each is found at the level the drawing shows,
// its world z, both as a lightweight and as a 2D polyline.
TEST_F(Engine, ContoursWithTheNormalDownAreFoundAtTheirLevel) {
    newDrawing();
    append(polyline({{0, 0}, {100, 0}}), u"SECTION");
    AcDbPolyline* light = polyline({{-30, -5}, {-30, 5}}, -101);
    light->setNormal({0, 0, -1});
    append(light, u"LW");
    auto* heavy = new AcDb2dPolyline();
    heavy->setNormal({0, 0, -1});
    heavy->setElevation(-102);
    std::vector<db::Vertex2d> vertices(2);
    vertices[0].position = {-60, -5, 0};
    vertices[1].position = {-60, 5, 0};
    heavy->setVertices(std::move(vertices));
    append(heavy, u"P2D");
    zoom(50, 0, 130, 40);
    acquire(u"5,0");
    expectPoints(data().vecData, {
                                     {0, 0, 0, 101, kEndpoint, u""},
                                     {30, 0, 30, 101, kContour, u"LW"},
                                     {60, 0, 60, 102, kContour, u"P2D"},
                                     {100, 0, 100, 102, kEndpoint, u""},
                                 });
}

// A contour through the turning vertex is found at the end of one segment and the start of the
// next; with the turning record, one of the three survives.
TEST_F(Engine, ACrossingAtATurningVertexIsReportedOnce) {
    newDrawing();
    append(polyline({{0, 0}, {10, 0}, {10, 10}}), u"SECTION");
    append(new AcDbLine({5, -5, 50}, {15, 5, 50}), u"C");
    append(new AcDbLine({5, 5, 60}, {15, 5, 60}), u"C");
    acquire(u"5,0");
    const std::vector<CDataStruct>& records = data().vecData;
    ASSERT_EQ(records.size(), 4u) << describe(records);
    EXPECT_NEAR(records[1].pt.x, 10, 1e-9);
    EXPECT_NEAR(records[1].pt.y, 0, 1e-9);
    EXPECT_NEAR(records[1].dDist, 10, 1e-9);
    EXPECT_TRUE(records[1].nType == kTurning || records[1].dHigh == 50) << describe(records);
    EXPECT_NEAR(records[0].dHigh, records[1].dHigh, 1e-9);
    EXPECT_NEAR(records[2].dDist, 15, 1e-9);
    EXPECT_EQ(records[2].dHigh, 60);
    EXPECT_EQ(records[3].dHigh, 60);
}

// The section line lies at the height of its own elevation and crosses itself; were it not
// taken out of every selection it would be a contour of its own.
TEST_F(Engine, TheSectionLineIsNeverItsOwnContourEvenWhereItCrossesItself) {
    newDrawing();
    append(polyline({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, -10}}), u"SECTION");
    append(new AcDbLine({15, -5, 70}, {15, 15, 70}), u"C");
    acquire(u"5,0");
    expectPoints(data().vecData, {
                                     {0, 0, 0, 70, kEndpoint, u""},
                                     {15, 0, 15, 70, kContour, u"C"},
                                     {20, 0, 20, 0, kTurning, u""},
                                     {20, 10, 30, 0, kTurning, u""},
                                     {15, 10, 35, 70, kContour, u"C"},
                                     {10, 10, 40, 0, kTurning, u""},
                                     {10, -10, 60, 0, kEndpoint, u""},
                                 });
    EXPECT_EQ(data().vecLayer, std::vector<std::u16string>{u"C"});
}

// A closed rectangle: three segments; a contour meeting only the closing edge is not found. A
// vertical segment (parallel to Y) still finds its crossing through a polygon 0.1 wide.
TEST_F(Engine, AClosedSectionLineIsNotSearchedAlongItsClosingEdge) {
    newDrawing();
    append(polyline({{0, 0}, {40, 0}, {40, 30}, {0, 30}}, 0, {}, true), u"SECTION");
    append(new AcDbLine({20, -5, 80}, {20, 35, 80}), u"ACROSS");
    append(new AcDbLine({35, 15, 85}, {45, 15, 85}), u"EAST");
    append(new AcDbLine({-5, 15, 90}, {5, 15, 90}), u"CLOSING");
    acquire(u"10,0");
    expectPoints(data().vecData, {
                                     {0, 0, 0, 80, kEndpoint, u""},
                                     {20, 0, 20, 80, kContour, u"ACROSS"},
                                     {40, 0, 40, 0, kTurning, u""},
                                     {40, 15, 55, 85, kContour, u"EAST"},
                                     {40, 30, 70, 0, kTurning, u""},
                                     {20, 30, 90, 80, kContour, u"ACROSS"},
                                     {0, 30, 110, 80, kEndpoint, u""},
                                 });
    EXPECT_EQ(data().vecLayer, (std::vector<std::u16string>{u"ACROSS", u"EAST"}));
}

// Twenty crossings on one layer give one name; names sort by code unit ("B" before "a"). A
// contour crossing one segment twice gives two points, ordered by distance. (Names differing
// only in case cannot both be layers of one drawing: the layer table, as the CAD program's,
// ignores case; the normalisation keeps them apart, see the section model's tests.)
TEST_F(Engine, LayersAreSortedAndUniqueAndEachCrossingIsAPoint) {
    newDrawing();
    append(new AcDbLine({0, 0, 0}, {100, 0, 0}), u"SECTION");
    std::vector<Point> expected{{0, 0, 0, 1, kEndpoint, u""}};
    for (int i = 1; i <= 20; ++i) {
        append(new AcDbLine({2.0 * i, -5, 1.0 * i}, {2.0 * i, 5, 1.0 * i}), u"DGX");
        expected.push_back({2.0 * i, 0, 2.0 * i, 1.0 * i, kContour, u"DGX"});
    }
    append(new AcDbLine({50, -5, 50}, {50, 5, 50}), u"a");
    append(polyline({{75, 5}, {75, -5}, {65, -5}, {65, 5}}, 30), u"B");
    expected.push_back({50, 0, 50, 50, kContour, u"a"});
    expected.push_back({65, 0, 65, 30, kContour, u"B"});
    expected.push_back({75, 0, 75, 30, kContour, u"B"});
    expected.push_back({100, 0, 100, 30, kEndpoint, u""});
    acquire(u"90,0");
    expectPoints(data().vecData, expected);
    EXPECT_EQ(data().vecLayer, (std::vector<std::u16string>{u"B", u"DGX", u"a"}));
}

// A repeated vertex makes a segment of zero length, whose window has no size: it finds nothing
// of its own, and the crossings at that vertex come from its neighbours.
TEST_F(Engine, ARepeatedVertexGivesAZeroLengthSegmentThatFindsNothingNew) {
    newDrawing();
    append(polyline({{0, 0}, {10, 0}, {10, 0}, {20, 0}}), u"SECTION");
    append(new AcDbLine({10, -5, 40}, {10, 5, 40}), u"C");
    append(new AcDbLine({15, -5, 45}, {15, 5, 45}), u"C");
    acquire(u"5,0");
    const std::vector<CDataStruct>& records = data().vecData;
    ASSERT_EQ(records.size(), 4u) << describe(records);
    EXPECT_NEAR(records[1].pt.x, 10, 1e-9);
    EXPECT_NEAR(records[2].pt.x, 15, 1e-9);
    EXPECT_EQ(records[2].dHigh, 45);
    EXPECT_NEAR(records[3].dDist, 20, 1e-9);
}

// An entity that cannot be opened (open for write elsewhere) is skipped; the others are found.
TEST_F(Engine, AnEntityThatCannotBeOpenedIsSkipped) {
    newDrawing();
    const AcDbObjectId section = append(new AcDbLine({0, 0, 0}, {30, 0, 0}), u"SECTION");
    const AcDbObjectId busy = append(new AcDbLine({10, -5, 10}, {10, 5, 10}), u"BUSY");
    append(new AcDbLine({20, -5, 20}, {20, 5, 20}), u"FREE");
    data().vecPnt = {CPntList(0, {0, 0, 0}, 0), CPntList(1, {30, 0, 0}, 30)};
    {
        const DocumentLock lock;
        AcDbEntity* held = nullptr;
        ASSERT_EQ(acdbOpenAcDbEntity(held, busy, AcDb::kForWrite), Acad::eOk);
        ads_name name;
        ASSERT_EQ(acdbGetAdsName(name, section), Acad::eOk);
        engine.IntersectSection(name);
        held->close();
    }
    engine.FinishPointList();
    expectPoints(data().vecData, {
                                     {0, 0, 0, 20, kEndpoint, u""},
                                     {20, 0, 20, 20, kContour, u"FREE"},
                                     {30, 0, 30, 20, kEndpoint, u""},
                                 });
}

} // namespace
} // namespace sectiontest
