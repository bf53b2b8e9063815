// The spatial index of model space follows appends, erasures and changes; long polylines
// answer segment queries through their piece index, which a change drops.
#include "host/core/db/SpatialIndex.h"

#include "DbFixture.h"
#include "host/core/db/KeptEntity.h"
#include "host/core/db/Shape.h"
#include "host/core/ge/Intersect.h"

#include <algorithm>

namespace {

using dbtest::DbTest;
using dbtest::Opened;

class SpatialIndexTest : public DbTest {
protected:
    std::vector<AcDbObjectId> found(const ge::Box2d& box) const {
        std::vector<AcDbObjectId> ids;
        db.spatialIndex().query(box, ids);
        return ids;
    }
};

const ge::Box2d kOrigin({-1, -1}, {1, 1});
const ge::Box2d kAway({99, 49}, {101, 51});

TEST_F(SpatialIndexTest, QueryFindsAMovedEntityAtItsNewPlaceOnly) {
    const AcDbObjectId circle = append(new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 0.5));
    EXPECT_EQ(found(kOrigin), std::vector<AcDbObjectId>{circle});
    EXPECT_TRUE(found(kAway).empty());
    {
        Opened<AcDbEntity> entity(circle, AcDb::kForWrite);
        ASSERT_EQ(entity->transformBy(AcGeMatrix3d::translation({100, 50, 0})), Acad::eOk);
    }
    EXPECT_TRUE(found(kOrigin).empty());
    EXPECT_EQ(found(kAway), std::vector<AcDbObjectId>{circle});
    EXPECT_EQ(db.spatialIndex().size(), 1u);
}

TEST_F(SpatialIndexTest, ErasedEntitiesLeaveAndUnerasedOnesReturn) {
    const AcDbObjectId line = append(new AcDbLine({-0.5, 0, 0}, {0.5, 0, 0}));
    {
        Opened<AcDbEntity> entity(line, AcDb::kForWrite);
        entity->erase();
    }
    EXPECT_TRUE(found(kOrigin).empty());
    {
        Opened<AcDbEntity> entity(line, AcDb::kForWrite, true);
        entity->erase(false);
    }
    EXPECT_EQ(found(kOrigin), std::vector<AcDbObjectId>{line});
}

TEST_F(SpatialIndexTest, OnlyModelSpaceEntitiesWithExtentsAreIndexedInDrawingOrder) {
    const AcDbObjectId big = append(new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 10));
    append(new db::KeptEntity(u"HATCH"));
    const AcDbObjectId small = append(new AcDbPoint({0.5, 0.5, 0}));
    {
        Opened<AcDbBlockTableRecord> paper(db.paperSpaceId(), AcDb::kForWrite);
        auto* elsewhere = new AcDbPoint({0, 0, 0});
        ASSERT_EQ(paper->appendAcDbEntity(elsewhere), Acad::eOk);
        elsewhere->close();
    }
    // The circle's box holds the query box; touching boxes count.
    EXPECT_EQ(found(kOrigin), (std::vector<AcDbObjectId>{big, small}));
    EXPECT_EQ(found(ge::Box2d({10, -1}, {11, 1})), std::vector<AcDbObjectId>{big});
    EXPECT_TRUE(found(ge::Box2d()).empty());
    EXPECT_EQ(db.spatialIndex().size(), 2u);
}

TEST_F(SpatialIndexTest, AFilteredQueryKeepsWhatTheFilterAcceptsOfEachEntitysOwnBox) {
    const AcDbObjectId far = append(new AcDbPoint({0.9, 0.9, 0}));
    const AcDbObjectId line = append(new AcDbLine({-0.5, 0, 0}, {0.5, 0, 0}));
    const AcDbObjectId near = append(new AcDbPoint({0.1, 0.1, 0}));
    append(new AcDbPoint({50, 50, 0}));
    std::vector<ge::Box2d> seen;
    const auto nearOrigin = [&seen](const ge::Box2d& box) {
        seen.push_back(box);
        return box.min.x + box.min.y < 1.0;
    };
    std::vector<AcDbObjectId> ids;
    db.spatialIndex().query(kOrigin, nearOrigin, ids);
    EXPECT_EQ(ids, (std::vector<AcDbObjectId>{line, near}));
    // Only the entities in the query box are offered, each by its box.
    std::sort(seen.begin(), seen.end(),
              [](const ge::Box2d& a, const ge::Box2d& b) { return a.min.x < b.min.x; });
    EXPECT_EQ(seen, (std::vector<ge::Box2d>{ge::Box2d({-0.5, 0}, {0.5, 0}),
                                            ge::Box2d({0.1, 0.1}, {0.1, 0.1}),
                                            ge::Box2d({0.9, 0.9}, {0.9, 0.9})}));
    ids.clear();
    db.spatialIndex().query(
        kOrigin, [](const ge::Box2d&) { return true; }, ids);
    EXPECT_EQ(ids, (std::vector<AcDbObjectId>{far, line, near}));
    ids.clear();
    db.spatialIndex().query(
        ge::Box2d(), [](const ge::Box2d&) { return true; }, ids);
    EXPECT_TRUE(ids.empty());
}

TEST_F(SpatialIndexTest, EntitiesReadFromAFileAreIndexedInOnePassAtTheFirstQuery) {
    std::vector<AcDbObjectId> ids;
    for (int i = 0; i < 1000; ++i) {
        AcDbObjectId id;
        auto point = std::make_unique<AcDbPoint>(AcGePoint3d(i, i % 10, 0));
        ASSERT_EQ(db.addObject(std::move(point), db.modelSpaceId(), {}, &id), Acad::eOk);
        ids.push_back(id);
    }
    EXPECT_EQ(db.spatialIndex().size(), 1000u);
    EXPECT_EQ(found(ge::Box2d({499.5, -1}, {500.5, 1})), std::vector<AcDbObjectId>{ids[500]});
    EXPECT_EQ(db.spatialIndex().bounds(), ge::Box2d({0, 0}, {999, 9}));
    // After the bulk build, changes keep it current again.
    {
        Opened<AcDbPoint> point(ids[500], AcDb::kForWrite);
        point->setPosition({-50, -50, 0});
    }
    EXPECT_TRUE(found(ge::Box2d({499.5, -1}, {500.5, 1})).empty());
    EXPECT_EQ(found(ge::Box2d({-51, -51}, {-49, -49})), std::vector<AcDbObjectId>{ids[500]});
}

// A contour of 100,000 vertices zigzagging along x between y = -1 and y = 1.
std::unique_ptr<AcDbPolyline> longZigzag() {
    constexpr unsigned kVertices = 100000;
    auto polyline = std::make_unique<AcDbPolyline>(kVertices);
    for (unsigned i = 0; i < kVertices; ++i) {
        polyline->addVertexAt(i, {i * 0.1, i % 2 == 0 ? -1.0 : 1.0});
    }
    polyline->setElevation(120);
    return polyline;
}

// Where the vertical segment at x meets the piece from a to b, computed from the vertices.
AcGePoint3d onPiece(const AcGePoint2d& a, const AcGePoint2d& b, double x, double z) {
    return {x, a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y), z};
}

TEST_F(SpatialIndexTest, LongPolylineAnswersAShortSegmentThroughItsPieceIndex) {
    const AcDbObjectId id = append(longZigzag());
    Opened<AcDbPolyline> contour(id, AcDb::kForWrite);
    AcGePoint2d a;
    AcGePoint2d b;
    contour->getPointAt(50000, a);
    contour->getPointAt(50001, b);
    const double x = (a.x + b.x) / 2.0;
    const AcDbLine probe({x, -2, 120}, {x, 2, 120});

    AcGePoint3dArray points;
    ASSERT_EQ(probe.intersectWith(contour.get(), AcDb::kOnBothOperands, points), Acad::eOk);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_LT(points[0].distanceTo(onPiece(a, b, x, 120)), 1e-8);
    const db::Shape indexed = contour->shape(true);
    ASSERT_NE(indexed.index2d, nullptr);
    EXPECT_EQ(indexed.index2d->numPieces(), contour->chain().numPieces());
    // The same answer as ge's scan of every piece.
    AcGePoint3dArray scanned;
    ge::intersect(probe.segment(), contour->chain(), scanned);
    ASSERT_EQ(scanned.size(), 1u);
    EXPECT_LT(points[0].distanceTo(scanned[0]), 1e-9);

    // A change drops the index: the next query sees the moved vertex.
    const AcGePoint2d raised(b.x, 3.0);
    ASSERT_EQ(contour->setPointAt(50001, raised), Acad::eOk);
    points.clear();
    ASSERT_EQ(probe.intersectWith(contour.get(), AcDb::kOnBothOperands, points), Acad::eOk);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_LT(points[0].distanceTo(onPiece(a, raised, x, 120)), 1e-8);
}

} // namespace
