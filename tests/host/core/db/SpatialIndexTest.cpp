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

TEST_F(SpatialIndexTest, WindowsOverThousandsOfEntitiesFindThemInDrawingOrder) {
    // A grid of points filled column by column from the right, so that place and drawing order
    // disagree, with other objects made between them, so that the drawing orders have gaps.
    constexpr int kColumns = 100;
    constexpr int kRows = 60;
    std::vector<AcDbObjectId> all;
    for (int column = kColumns - 1; column >= 0; --column) {
        for (int row = 0; row < kRows; ++row) {
            all.push_back(append(new AcDbPoint({column * 1.0, row * 1.0, 0})));
            if (row % 20 == 0) {
                append(new db::KeptEntity(u"HATCH"));
            }
        }
    }
    const auto lowerRows = [&](int rows) {
        std::vector<AcDbObjectId> ids;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (static_cast<int>(i % kRows) < rows) {
                ids.push_back(all[i]);
            }
        }
        return ids;
    };
    // Windows over most of the grid, and one over a strip of it.
    EXPECT_EQ(found(ge::Box2d({-1, -1}, {kColumns, kRows})), all);
    EXPECT_EQ(found(ge::Box2d({-1, -1}, {kColumns, 44.5})), lowerRows(45));
    EXPECT_EQ(found(ge::Box2d({-1, -1}, {kColumns, 1.5})), lowerRows(2));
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

// A polyline of n vertices along y = 0 from x = 0, one unit apart.
std::unique_ptr<AcDbPolyline> straightRow(unsigned n) {
    auto polyline = std::make_unique<AcDbPolyline>(n);
    for (unsigned i = 0; i < n; ++i) {
        polyline->addVertexAt(i, {static_cast<double>(i), 0.0});
    }
    return polyline;
}

std::vector<db::SpatialHit> piecesIn(const AcDbDatabase& db, const ge::Box2d& box) {
    std::vector<db::SpatialHit> hits;
    db.spatialIndex().queryPieces(
        box, [](const ge::Box2d&) { return true; }, hits);
    return hits;
}

std::vector<ge::PieceRange> rangesOf(const std::vector<db::SpatialHit>& hits) {
    std::vector<ge::PieceRange> ranges;
    for (const db::SpatialHit& hit : hits) {
        ranges.push_back(hit.pieces);
    }
    return ranges;
}

constexpr unsigned kRun = db::SpatialIndex::kRunPieces;

TEST_F(SpatialIndexTest, ALongChainEntersAsRunsOfPiecesAndIsFoundOnce) {
    // 3 kRun + 4 pieces: three whole runs and a short one.
    const AcDbObjectId row = append(straightRow(3 * kRun + 5));
    const double r = kRun;
    const AcDbObjectId point = append(new AcDbPoint({r + 8, 0, 0}));
    EXPECT_EQ(db.spatialIndex().size(), 2u);
    EXPECT_EQ(db.spatialIndex().numEntries(), 2u + 4u) << "the entities and the row's runs";

    // A box over x in [r - 2, r + 8] meets the first two runs (which share vertex kRun) and the
    // point.
    const std::vector<db::SpatialHit> hits = piecesIn(db, ge::Box2d({r - 2, -1}, {r + 8, 1}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].id, row);
    EXPECT_EQ(hits[1].id, row);
    EXPECT_EQ(rangesOf({hits[0], hits[1]}),
              (std::vector<ge::PieceRange>{{0, kRun}, {kRun, 2 * kRun}}));
    EXPECT_EQ(hits[2].id, point);
    EXPECT_TRUE(hits[2].pieces.isEmpty());
    EXPECT_EQ(rangesOf(piecesIn(db, ge::Box2d({3 * r + 1.5, -1}, {3 * r + 2.5, 1}))),
              (std::vector<ge::PieceRange>{{3 * kRun, 3 * kRun + 4}}));
    // Entities once each, in drawing order.
    EXPECT_EQ(found(ge::Box2d({r - 2, -1}, {3 * r, 1})), (std::vector<AcDbObjectId>{row, point}));
    EXPECT_EQ(db.spatialIndex().bounds(), ge::Box2d({0, 0}, {3 * r + 4, 0}));
}

TEST_F(SpatialIndexTest, AWindowFindsALongChainByItsBoxTheRunsOnlyNearItsPieces) {
    // An L: along x to (64, 0), then up to (64, 64); its box holds the square [10, 20]^2.
    auto corner = std::make_unique<AcDbPolyline>();
    for (unsigned i = 0; i <= 128; ++i) {
        corner->addVertexAt(i, i <= 64 ? AcGePoint2d(i, 0) : AcGePoint2d(64, i - 64.0));
    }
    const AcDbObjectId id = append(std::move(corner));
    EXPECT_EQ(found(ge::Box2d({10, 10}, {20, 20})), std::vector<AcDbObjectId>{id});
    EXPECT_TRUE(piecesIn(db, ge::Box2d({10, 10}, {20, 20})).empty());
    const std::vector<db::SpatialHit> near = piecesIn(db, ge::Box2d({10, -1}, {20, 20}));
    ASSERT_FALSE(near.empty());
    EXPECT_EQ(near.front().id, id);
}

TEST_F(SpatialIndexTest, ARunFollowsAChangeThatKeepsTheChainsBox) {
    const AcDbObjectId row = append(straightRow(3 * kRun + 1));
    const double middle = 1.5 * kRun;
    const ge::Box2d wasEmpty({middle - 0.5, 5}, {middle + 0.5, 6});
    EXPECT_TRUE(piecesIn(db, wasEmpty).empty());
    {
        // Vertex 0 rises to y = 6: the box grows once...
        Opened<AcDbPolyline> polyline(row, AcDb::kForWrite);
        polyline->setPointAt(0, {0, 6});
    }
    {
        // ...and then stays, while the middle of the chain moves.
        Opened<AcDbPolyline> polyline(row, AcDb::kForWrite);
        polyline->setPointAt(kRun * 3 / 2, {middle, 5});
    }
    EXPECT_EQ(rangesOf(piecesIn(db, wasEmpty)), (std::vector<ge::PieceRange>{{kRun, 2 * kRun}}));
    {
        Opened<AcDbPolyline> polyline(row, AcDb::kForWrite);
        polyline->setPointAt(kRun * 3 / 2, {middle, 0});
    }
    EXPECT_TRUE(piecesIn(db, wasEmpty).empty());
    EXPECT_EQ(db.spatialIndex().numEntries(), 1u + 3u);
    {
        Opened<AcDbPolyline> polyline(row, AcDb::kForWrite);
        polyline->erase();
    }
    EXPECT_EQ(db.spatialIndex().numEntries(), 0u);
    EXPECT_EQ(db.spatialIndex().size(), 0u);
}

TEST_F(SpatialIndexTest, ThousandsOfRunsReadFromAFileAreFoundAsOneTreeWouldFindThem) {
    // Rows of vertices a unit apart along y = 0, 1, ...: enough runs that the run tree is built
    // in slabs across x, which the queries below cross.
    constexpr unsigned kRows = 40;
    constexpr unsigned kVertices = 4001; // 250 runs a row
    std::vector<AcDbObjectId> rows;
    for (unsigned y = 0; y < kRows; ++y) {
        auto row = straightRow(kVertices);
        ASSERT_EQ(row->transformBy(AcGeMatrix3d::translation({0, y * 1.0, 0})), Acad::eOk);
        AcDbObjectId id;
        ASSERT_EQ(db.addObject(std::move(row), db.modelSpaceId(), {}, &id), Acad::eOk);
        rows.push_back(id);
    }
    constexpr unsigned kRunsPerRow = (kVertices - 1) / kRun;
    EXPECT_EQ(db.spatialIndex().numEntries(), kRows * (1 + kRunsPerRow));
    // What one tree finds: each run of each row whose box (x from its first to its last vertex)
    // meets the box, row by row in drawing order.
    const auto expected = [&](const ge::Box2d& box) {
        std::vector<std::pair<AcDbObjectId, ge::PieceRange>> hits;
        for (unsigned y = 0; y < kRows; ++y) {
            for (unsigned first = 0; first + kRun < kVertices; first += kRun) {
                if (y >= box.min.y && y <= box.max.y && first <= box.max.x &&
                    first + kRun >= box.min.x) {
                    hits.emplace_back(rows[y], ge::PieceRange{first, first + kRun});
                }
            }
        }
        return hits;
    };
    const auto actual = [&](const ge::Box2d& box) {
        std::vector<std::pair<AcDbObjectId, ge::PieceRange>> hits;
        for (const db::SpatialHit& hit : piecesIn(db, box)) {
            hits.emplace_back(hit.id, hit.pieces);
        }
        return hits;
    };
    const ge::Box2d boxes[] = {
        {{1000.5, 4.5}, {1001.5, 7.5}}, // inside one run of three rows
        {{1990, -1}, {2010, 2}},        // across the middle, where two slabs meet
        {{-10, 10.5}, {5000, 11.5}},    // one whole row
        {{-10, -10}, {5000, 50}},       // everything
        {{5000, 0}, {6000, 10}},        // nothing
    };
    for (const ge::Box2d& box : boxes) {
        EXPECT_EQ(actual(box), expected(box)) << box.min.x << " " << box.min.y;
    }
    // The slabs follow a change and an erasure as the tree did.
    {
        Opened<AcDbPolyline> polyline(rows[5], AcDb::kForWrite);
        ASSERT_EQ(polyline->transformBy(AcGeMatrix3d::translation({0, 100, 0})), Acad::eOk);
    }
    {
        Opened<AcDbPolyline> polyline(rows[6], AcDb::kForWrite);
        polyline->erase();
    }
    const std::vector<std::pair<AcDbObjectId, ge::PieceRange>> oneRow{
        {rows[7], ge::PieceRange{992, 1008}}};
    EXPECT_EQ(actual(ge::Box2d({1000.5, 4.5}, {1001.5, 7.5})), oneRow);
    EXPECT_EQ(rangesOf(piecesIn(db, ge::Box2d({1000.5, 104.5}, {1001.5, 105.5}))),
              (std::vector<ge::PieceRange>{{992, 1008}}));
    EXPECT_EQ(db.spatialIndex().numEntries(), (kRows - 1) * (1 + kRunsPerRow));
}

TEST_F(SpatialIndexTest, ChainsOutOfThePlanOrShortEnterWhole) {
    std::unique_ptr<AcDbPolyline> tilted = straightRow(3 * kRun);
    tilted->setNormal(AcGeVector3d(1, 0, 1).normal());
    append(std::move(tilted));
    append(straightRow(kRun + 1)); // one run would be the whole chain
    EXPECT_EQ(db.spatialIndex().size(), 2u);
    EXPECT_EQ(db.spatialIndex().numEntries(), 2u);
    AcGePoint3dArray rising;
    for (unsigned i = 0; i < kRun + 8; ++i) {
        rising.emplace_back(i, 0, i);
    }
    append(new AcDb3dPolyline(rising));
    EXPECT_EQ(db.spatialIndex().numEntries(), 3u + 2u)
        << "a 3D polyline of kRun + 7 pieces: two runs";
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
