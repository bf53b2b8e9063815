// acedSSGet "CP": which entities a crossing polygon selects, judged on their real geometry, in
// the current view, on layers that are shown.
#include "EdFixture.h"
#include "host/core/db/RegionRuns.h"
#include "host/core/db/Shape.h"
#include "host/core/ed/Selection.h"
#include "host/core/ge/Intersect.h"

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

using edtest::EdTest;
using edtest::polyline;

using Quad = std::vector<AcGePoint2d>;

// The engine's polygon for a segment: R (the end with the larger x), L, L + (0.1, 0),
// R + (0.1, 0).
Quad enginePolygon(const AcGePoint2d& s, const AcGePoint2d& e) {
    const AcGePoint2d r = s.x > e.x ? s : e;
    const AcGePoint2d l = s.x > e.x ? e : s;
    return {r, l, l + AcGeVector2d(0.1, 0), r + AcGeVector2d(0.1, 0)};
}

Quad square(double x0, double y0, double x1, double y1) {
    return {AcGePoint2d(x0, y0), AcGePoint2d(x1, y0), AcGePoint2d(x1, y1), AcGePoint2d(x0, y1)};
}

const Quad kSlant = enginePolygon({-10, -5}, {10, 5});
const Quad kFlat = enginePolygon({-10, 0}, {10, 0}); // zero area: all corners on y = 0
const Quad kUnit = square(-1, -1, 1, 1);
const Quad kAlongY = enginePolygon({0, -10}, {0, 10}); // 0.1 wide
// A U open at the top: the notch x in [-3, 3], y in [-3, 5] lies outside it.
const Quad kConcave = {{-5, -5}, {5, -5}, {5, 5}, {3, 5}, {3, -3}, {-3, -3}, {-3, 5}, {-5, 5}};
// A pentagram: the even-odd rule leaves its centre outside.
const Quad kStar = {{0, 10}, {5.878, -8.09}, {-9.511, 3.09}, {9.511, 3.09}, {-5.878, -8.09}};

struct View {
    double cx, cy, w, h;
};
const View kWide{0, 0, 200, 200};

class CrossingTest : public EdTest {
public:
    void SetUp() override { zoom(kWide.cx, kWide.cy, kWide.w, kWide.h); }

    // The ids acedSSGet "CP" selects in drawing order (the set is freed again); empty for
    // RTERROR.
    std::vector<AcDbObjectId> select(const Quad& q) {
        resbuf* points = nullptr;
        for (auto corner = q.rbegin(); corner != q.rend(); ++corner) {
            resbuf* node = acutNewRb(RTPOINT);
            node->resval.rpoint = AcGePoint3d(*corner, 0.0);
            node->rbnext = points;
            points = node;
        }
        ads_name set;
        const int status = acedSSGet(u"CP", points, nullptr, nullptr, set);
        acutRelRb(points);
        std::vector<AcDbObjectId> ids;
        if (status != RTNORM) {
            EXPECT_EQ(status, RTERROR);
            return ids;
        }
        Adesk::Int32 length = 0;
        EXPECT_EQ(acedSSLength(set, length), RTNORM);
        for (Adesk::Int32 i = 0; i < length; ++i) {
            ads_name entity;
            EXPECT_EQ(acedSSName(set, i, entity), RTNORM);
            ids.push_back(entity.objectId());
        }
        EXPECT_EQ(acedSSFree(set), RTNORM);
        return ids;
    }

    AcDbObjectId onLayer(AcDbEntity* entity, AcDbObjectId layer) {
        entity->setLayer(layer);
        return append(entity);
    }

    AcDbObjectId insert(std::u16string_view block, const AcGePoint3d& at, double rotation = 0,
                        double scale = 1) {
        auto* reference = new AcDbBlockReference(at, blockId(block));
        reference->setRotation(rotation);
        reference->setScaleFactors({scale, scale, scale});
        return append(reference);
    }

    // A straight polyline of n vertices from a to b at the elevation.
    static AcDbPolyline* longLine(int n, const AcGePoint2d& a, const AcGePoint2d& b,
                                  double elevation = 0) {
        auto* pline = new AcDbPolyline();
        for (int i = 0; i < n; ++i) {
            pline->addVertexAt(static_cast<unsigned>(i), a + (b - a) * (i / (n - 1.0)));
        }
        pline->setElevation(elevation);
        return pline;
    }

    // A U of n vertices around the unit square (open at the top), 1 away from it at the
    // bottom and 3 at the sides: its box covers the square.
    static AcDbPolyline* longU(int n) {
        auto* pline = new AcDbPolyline();
        for (int i = 0; i < n; ++i) {
            const double a = std::numbers::pi * (1.0 + static_cast<double>(i) / (n - 1));
            pline->addVertexAt(static_cast<unsigned>(i), {4 * std::cos(a), 4 * std::sin(a) + 2});
        }
        return pline;
    }
};

struct CrossingCase {
    const char* name;
    Quad polygon;
    // Appends what the case needs; returns the entity whose selection is in question.
    std::function<AcDbObjectId(CrossingTest&)> build;
    bool selected;
    View view = kWide;
};

std::ostream& operator<<(std::ostream& out, const CrossingCase& c) {
    return out << c.name;
}

class CrossingTable : public CrossingTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(CrossingTable, SelectsExactlyWhatMeetsThePolygonInTheView) {
    const CrossingCase& c = GetParam();
    zoom(c.view.cx, c.view.cy, c.view.w, c.view.h);
    const AcDbObjectId id = c.build(*this);
    ASSERT_FALSE(id.isNull());
    const std::vector<AcDbObjectId> ids = select(c.polygon);
    EXPECT_EQ(ids, c.selected ? std::vector<AcDbObjectId>{id} : std::vector<AcDbObjectId>{});
}

AcDbObjectId add(CrossingTest& t, AcDbEntity* e) {
    return t.append(e);
}

const CrossingCase kCases[] = {
    {"LineCrossing", kSlant,
     [](CrossingTest& t) {
         return add(t, new AcDbLine({0, -20, 0}, {0, 20, 0}));
     },
     true},
    {"LineOutside", kSlant,
     [](CrossingTest& t) {
         return add(t, new AcDbLine({30, 30, 0}, {40, 40, 0}));
     },
     false},
    {"CircleInside", square(-20, -20, 20, 20),
     [](CrossingTest& t) {
         return add(t, new AcDbCircle({0, 0, 5}, AcGeVector3d::kZAxis, 1));
     },
     true},
    {"CircleAroundThePolygon", kUnit,
     [](CrossingTest& t) {
         return add(t, new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 50));
     },
     false},
    {"PointInside", kUnit,
     [](CrossingTest& t) {
         return add(t, new AcDbPoint({0.5, 0.5, 9}));
     },
     true},
    {"ZeroAreaCrossed", kFlat,
     [](CrossingTest& t) {
         return add(t, new AcDbLine({0, -5, 0}, {0, 5, 0}));
     },
     true},
    {"ZeroAreaTouchedAtItsEnd", kFlat,
     [](CrossingTest& t) {
         return add(t, new AcDbLine({10, 0, 0}, {10, 5, 0}));
     },
     true},
    {"ZeroAreaTouchedAlong", kFlat,
     [](CrossingTest& t) {
         return add(t, new AcDbLine({-3, 0, 0}, {3, 0, 0}));
     },
     true},
    {"ZeroAreaMissedByAMicron", kFlat,
     [](CrossingTest& t) {
         return add(t, new AcDbLine({0, 1e-6, 0}, {0, 5, 0}));
     },
     false},
    {"InsideThePolygonOfASegmentAlongY", kAlongY,
     [](CrossingTest& t) {
         return add(t, new AcDbLine({0.05, -3, 0}, {0.05, 3, 0}));
     },
     true},
    {"BesideThePolygonOfASegmentAlongY", kAlongY,
     [](CrossingTest& t) {
         return add(t, new AcDbLine({0.2, -3, 0}, {0.2, 3, 0}));
     },
     false},
    {"CrossingOnlyOutsideTheView", enginePolygon({-50, 0}, {50, 1}),
     [](CrossingTest& t) {
         return add(t, new AcDbLine({40, -5, 0}, {40, 5, 0}));
     },
     false, View{0, 0, 20, 20}},
    {"CrossingInsideTheView", enginePolygon({-50, 0}, {50, 1}),
     [](CrossingTest& t) {
         return add(t, new AcDbLine({5, -5, 0}, {5, 5, 0}));
     },
     true, View{0, 0, 20, 20}},
    {"LayerOff", kSlant,
     [](CrossingTest& t) {
         return t.onLayer(new AcDbLine({0, -20, 0}, {0, 20, 0}), t.addLayer(u"OFF", true, false));
     },
     false},
    {"LayerFrozen", kSlant,
     [](CrossingTest& t) {
         return t.onLayer(new AcDbLine({0, -20, 0}, {0, 20, 0}),
                          t.addLayer(u"FROZEN", false, true));
     },
     false},
    {"LayerLockedIsStillShown", kSlant,
     [](CrossingTest& t) {
         const AcDbObjectId layer = t.addLayer(u"LOCKED");
         AcDbLayerTableRecord* record = nullptr;
         if (acdbOpenObject(record, layer, AcDb::kForWrite) == Acad::eOk) {
             record->setIsLocked(true);
             record->close();
         }
         return t.onLayer(new AcDbLine({0, -20, 0}, {0, 20, 0}), layer);
     },
     true},
    {"Invisible", kSlant,
     [](CrossingTest& t) {
         auto* line = new AcDbLine({0, -20, 0}, {0, 20, 0});
         line->setVisibility(AcDb::kInvisible);
         return add(t, line);
     },
     false},
    {"BlockReferenceCrossingAsItself", kSlant,
     [](CrossingTest& t) {
         t.appendToBlock(u"CROSS", new AcDbLine({0, -20, 0}, {0, 20, 0}));
         return t.insert(u"CROSS", {0, 0, 0});
     },
     true},
    {"BlockReferenceRotatedAndScaledIntoThePolygon", kSlant,
     [](CrossingTest& t) {
         t.appendToBlock(u"STICK", new AcDbLine({0, 0, 0}, {10, 0, 0}));
         return t.insert(u"STICK", {0, -20, 0}, std::numbers::pi / 2, 4);
     },
     true},
    {"BlockReferenceAroundThePolygon", kSlant,
     [](CrossingTest& t) {
         t.appendToBlock(u"U", polyline({{-30, -20}, {-30, 20}, {30, 20}, {30, -20}}));
         return t.insert(u"U", {0, 0, 0});
     },
     false},
    {"BlockEntityOnAFrozenLayer", kSlant,
     [](CrossingTest& t) {
         auto* line = new AcDbLine({0, -20, 0}, {0, 20, 0});
         line->setLayer(t.addLayer(u"HIDDEN", false, true));
         t.appendToBlock(u"HIDDENCROSS", line);
         return t.insert(u"HIDDENCROSS", {0, 0, 0});
     },
     false},
    {"LongPolylineAroundThePolygon", kUnit,
     [](CrossingTest& t) { return add(t, CrossingTest::longU(300)); }, false},
    {"LongPolylineCrossing", square(2.3, -1.3, 3.3, -0.3),
     [](CrossingTest& t) { return add(t, CrossingTest::longU(300)); }, true},
    {"LongPolylineInside", square(-10, -10, 10, 10),
     [](CrossingTest& t) { return add(t, CrossingTest::longU(300)); }, true},
    {"LongPolylineAcrossTheConcaveArm", kConcave,
     [](CrossingTest& t) {
         return add(t, CrossingTest::longLine(200, {4, -50}, {4, 50}));
     },
     true},
    {"LongPolylineInTheConcaveNotch", kConcave,
     [](CrossingTest& t) {
         return add(t, CrossingTest::longLine(200, {-2, 2}, {2, 2}));
     },
     false},
    {"LongPolylineInsideTheConcavePolygon", kConcave,
     [](CrossingTest& t) {
         return add(t, CrossingTest::longLine(200, {-4, -4}, {4, -4}));
     },
     true},
    {"PolylineInsideSeenFromBelow", square(-3, -1, -2, 1),
     [](CrossingTest& t) {
         // Normal -Z: the plane's x runs along world -x, so (2.2, 0) lies at world (-2.2, 0).
         AcDbPolyline* below = polyline({{2.2, 0}, {2.8, 0.5}});
         below->setNormal({0, 0, -1});
         return add(t, below);
     },
     true},
    {"ThreeDPolylineInside", kUnit,
     [](CrossingTest& t) {
         return add(t, new AcDb3dPolyline(AcGePoint3dArray{{0.2, 0.2, 50}, {0.5, -0.5, 60}}));
     },
     true},
    {"BulgeArcCrossingWhereItsChordDoesNot", kUnit,
     [](CrossingTest& t) {
         return add(t, polyline({{-5, 4}, {5, 4}}, 0, {0.8}));
     },
     true},
    {"ChordCrossingWhereTheBulgeArcDoesNot", kUnit,
     [](CrossingTest& t) {
         return add(t, polyline({{-5, 0}, {5, 0}}, 0, {0.8}));
     },
     false},
    {"PolylineAtAnElevation", kUnit,
     [](CrossingTest& t) {
         return add(t, polyline({{-5, 0}, {5, 0}}, 250));
     },
     true},
    {"ThreeDPolylineRisingThroughThePlan", kUnit,
     [](CrossingTest& t) {
         return add(t, new AcDb3dPolyline(AcGePoint3dArray{{0, -5, 100}, {0, 5, 200}}));
     },
     true},
    {"SplineCrossingInPlan", kUnit,
     [](CrossingTest& t) {
         return add(t, new AcDbSpline(AcGePoint3dArray{{-5, -5, 10}, {0, 0, 20}, {5, -5, 30}}));
     },
     true},
    {"TiltedCircleInsideItsBoxCorner", square(3, 4, 3.5, 4.5),
     [](CrossingTest& t) {
         return add(t, new AcDbCircle({0, 0, 0}, AcGeVector3d(1, 0, 1).normal(), 5));
     },
     false},
    {"TiltedCircleCrossing", square(3, 2, 3.5, 2.5),
     [](CrossingTest& t) {
         return add(t, new AcDbCircle({0, 0, 0}, AcGeVector3d(1, 0, 1).normal(), 5));
     },
     true},
    {"ConcaveArmCrossed", kConcave,
     [](CrossingTest& t) {
         return add(t, new AcDbLine({4, -10, 0}, {4, 10, 0}));
     },
     true},
    {"InsideTheConcaveArm", kConcave,
     [](CrossingTest& t) {
         return add(t, new AcDbCircle({4, 0, 0}, AcGeVector3d::kZAxis, 0.5));
     },
     true},
    {"InTheConcaveNotch", kConcave,
     [](CrossingTest& t) {
         return add(t, new AcDbCircle({0, 2, 0}, AcGeVector3d::kZAxis, 0.5));
     },
     false},
    {"StraightAcrossTheConcaveNotch", kConcave,
     [](CrossingTest& t) {
         return add(t, polyline({{-2, 2}, {2, 2}, {2, 4}}));
     },
     false},
    {"TouchingTheNotchFromInside", kConcave,
     [](CrossingTest& t) {
         return add(t, new AcDbLine({0, -3, 0}, {0, 0, 0}));
     },
     true},
    {"StarCentreIsOutside", kStar,
     [](CrossingTest& t) {
         return add(t, new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 0.5));
     },
     false},
    {"StarPointIsInside", kStar,
     [](CrossingTest& t) {
         return add(t, new AcDbPoint({0, 8, 0}));
     },
     true},
    {"TextByItsBox", kUnit,
     [](CrossingTest& t) {
         return add(t, new AcDbText({0.5, 0.5, 0}, u"ABC", {}, 1.0));
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, CrossingTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrossingTest, SelectsInDrawingOrderAndTheSectionLineCanBeTakenOut) {
    const AcDbObjectId second = append(new AcDbLine({2, -20, 0}, {2, 20, 0}));
    const AcDbObjectId first = append(new AcDbLine({-2, -20, 0}, {-2, 20, 0}));
    const AcDbObjectId section = append(new AcDbLine({-10, -5, 0}, {10, 5, 0}));
    resbuf* points = acutBuildList(RTPOINT, kSlant[0], RTPOINT, kSlant[1], RTPOINT, kSlant[2],
                                   RTPOINT, kSlant[3], RTNONE);
    ads_name set;
    ASSERT_EQ(acedSSGet(u"CP", points, nullptr, nullptr, set), RTNORM);
    acutRelRb(points);
    Adesk::Int32 length = 0;
    ASSERT_EQ(acedSSLength(set, length), RTNORM);
    EXPECT_EQ(length, 3);

    ads_name line;
    ASSERT_EQ(acdbGetAdsName(line, section), Acad::eOk);
    EXPECT_EQ(acedSSDel(line, set), RTNORM);
    EXPECT_EQ(acedSSDel(line, set), RTERROR) << "not a member any more";
    ASSERT_EQ(acedSSLength(set, length), RTNORM);
    ASSERT_EQ(length, 2);
    ads_name name;
    AcDbObjectId id;
    ASSERT_EQ(acedSSName(set, 0, name), RTNORM);
    ASSERT_EQ(acdbGetObjectId(id, name), Acad::eOk);
    EXPECT_EQ(id, second);
    ASSERT_EQ(acedSSName(set, 1, name), RTNORM);
    ASSERT_EQ(acdbGetObjectId(id, name), Acad::eOk);
    EXPECT_EQ(id, first);
    EXPECT_EQ(acedSSName(set, 2, name), RTERROR);
    EXPECT_EQ(ed::leftovers(editor).selectionSets, 1u);
    EXPECT_EQ(acedSSFree(set), RTNORM);
}

TEST_F(CrossingTest, NothingFoundIsAnErrorAndMakesNoSet) {
    append(new AcDbLine({50, 50, 0}, {60, 60, 0}));
    EXPECT_TRUE(select(kSlant).empty());
    resbuf* points = acutBuildList(RTPOINT, kSlant[0], RTPOINT, kSlant[1], RTNONE);
    ads_name set;
    EXPECT_EQ(acedSSGet(u"C", points, nullptr, nullptr, set), RTERROR) << "only CP is offered";
    EXPECT_EQ(acedSSGet(u"CP", nullptr, nullptr, nullptr, set), RTERROR);
    acutRelRb(points);
}

TEST_F(CrossingTest, AnEntityMovedAwayIsNoLongerSelected) {
    const AcDbObjectId line = append(new AcDbLine({0, -20, 0}, {0, 20, 0}));
    EXPECT_EQ(select(kSlant), std::vector<AcDbObjectId>{line});
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(entity, line, AcDb::kForWrite), Acad::eOk);
    entity->transformBy(AcGeMatrix3d::translation({50, 0, 0}));
    entity->close();
    EXPECT_TRUE(select(kSlant).empty());
}

// The engine's road: the crossing selection keeps the runs of each long chain it selects, and
// the intersection of the segment with that chain looks at those runs alone, with the answer
// of a scan of every piece; a change of the chain after the selection is seen.
TEST_F(CrossingTest, TheSegmentMeetsASelectedLongChainThroughTheRunsOfItsSelection) {
    const AcGePoint2d s(-10, -5);
    const AcGePoint2d e(10, 5);
    // Along y = 0 from x = -20 to 20, 0.2 apart: the segment crosses it at (0, 0), in piece 100.
    const AcDbObjectId row = append(longLine(201, {-20, 0}, {20, 0}, 7));
    ASSERT_EQ(select(kSlant), std::vector<AcDbObjectId>{row});

    const db::RegionRuns& runs = db.regionRuns();
    // Of the runs found, only the pieces that come near the region are kept: the two that meet
    // at vertex 100, where the segment crosses, and none a run away.
    std::size_t keptPieces = 0;
    for (const ge::PieceRange& range : runs.find(row, s, e)) {
        keptPieces += range.end - range.first;
        EXPECT_LE(range.first, 100u);
        EXPECT_GE(range.end, 100u);
    }
    EXPECT_GE(keptPieces, 2u);
    EXPECT_LE(keptPieces, 3u);
    EXPECT_TRUE(runs.find(row, s, {10, 6}).empty()) << "an end outside the polygon";
    const AcDbLine segment(AcGePoint3d(s, 7), AcGePoint3d(e, 7));
    const auto intersect = [&](AcGePoint3dArray& scanned) {
        AcGePoint3dArray points;
        AcDbPolyline* contour = nullptr;
        EXPECT_EQ(acdbOpenObject(contour, row, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(segment.intersectWith(contour, AcDb::kOnBothOperands, points), Acad::eOk);
        ge::intersect(segment.segment(), contour->chain(), scanned);
        contour->close();
        return points;
    };
    AcGePoint3dArray scanned;
    AcGePoint3dArray points = intersect(scanned);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points, scanned);
    EXPECT_LT(points[0].distanceTo({0, 0, 7}), 1e-9);

    // Moved by 5 along x, the row crosses the segment at piece 75, outside the runs kept: the
    // write open forgets them.
    {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenAcDbEntity(entity, row, AcDb::kForWrite), Acad::eOk);
        entity->transformBy(AcGeMatrix3d::translation({5, 0, 0}));
        entity->close();
    }
    EXPECT_TRUE(runs.find(row, s, e).empty());
    scanned.clear();
    points = intersect(scanned);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points, scanned);
}

// The pieces kept for the intersections are cut down to those near the region; what the
// segment meets through them is what a scan of every piece finds, where the chain crosses
// mid-piece, grazes the segment's end within the tolerance, runs along it or is a 3D polyline.
TEST_F(CrossingTest, TheKeptPiecesGiveTheIntersectionsOfAScanOfEveryPiece) {
    const AcGePoint2d s(-10, -5);
    const AcGePoint2d e(10, 5);
    const AcDbLine segment(AcGePoint3d(s, 0), AcGePoint3d(e, 0));
    struct Row {
        const char* name;
        std::function<AcDbEntity*()> make;
        std::size_t crossings;
    };
    const std::vector<Row> rows = {
        {"across, mid-piece",
         [] {
             return longLine(200, {-19.95, 1}, {19.85, 1});
         },
         1},
        {"grazing the end",
         [] {
             return longLine(200, {-9.3, 5 + 5e-9}, {30.5, 5 + 5e-9});
         },
         1},
        // Every vertex on the segment counts.
        {"along the segment",
         [] {
             return longLine(100, {-20, -10}, {0, 0});
         },
         51},
        {"a 3D polyline across",
         [] {
             AcGePoint3dArray points;
             for (int i = 0; i < 100; ++i) {
                 points.emplace_back(-20 + 0.37 * i, -1.3, 0);
             }
             return new AcDb3dPolyline(points);
         },
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AcDbObjectId id = append(row.make());
        ASSERT_EQ(select(enginePolygon(s, e)), std::vector<AcDbObjectId>{id});
        ASSERT_FALSE(db.regionRuns().find(id, s, e).empty());
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForRead), Acad::eOk);
        AcGePoint3dArray points;
        EXPECT_EQ(segment.intersectWith(entity, AcDb::kOnBothOperands, points), Acad::eOk);
        AcGePoint3dArray scanned;
        db::intersect(segment.segment(), entity->shape(), scanned);
        entity->close();
        EXPECT_EQ(points.size(), row.crossings);
        EXPECT_EQ(points, scanned);
        ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForWrite), Acad::eOk);
        entity->erase();
        entity->close();
    }
}

} // namespace

// Ten levels of ten references (10^10 lines in all: B0 holds the line from (0, 0) to (10, 0),
// Bk ten references to B(k-1) at (0, i), model space one of B9): a polygon through a line of the
// bottom is met at once, one off every block's box is not looked into, and one in a gap that
// every box covers ends at the search's limit, saying so, and selects nothing.
TEST_F(CrossingTest, BlocksNestedDeepAndWideAreSearchedWithinALimit) {
    zoom(5, 45, 200, 200);
    appendToBlock(u"B0", new AcDbLine({0, 0, 0}, {10, 0, 0}));
    for (int level = 1; level < 10; ++level) {
        const std::u16string inner =
            u"B" + std::u16string(1, static_cast<char16_t>(u'0' + level - 1));
        const std::u16string outer = u"B" + std::u16string(1, static_cast<char16_t>(u'0' + level));
        for (int i = 0; i < 10; ++i) {
            appendToBlock(outer,
                          new AcDbBlockReference({0, static_cast<double>(i), 0}, blockId(inner)));
        }
    }
    const AcDbObjectId top = insert(u"B9", {0, 0, 0});
    commandLine.clear();

    EXPECT_EQ(select(square(4, -0.1, 6, 0.1)), std::vector<AcDbObjectId>{top});
    EXPECT_TRUE(select(square(20, 0, 30, 10)).empty());
    EXPECT_EQ(commandLine.text(), u"") << "neither looked far";

    EXPECT_TRUE(select(square(4, 40.4, 6, 40.6)).empty());
    EXPECT_EQ(commandLine.text(), ed::kBlockSearchCutMessage);
}
