// Model space: appending, drawing order, what an appended entity takes from the drawing, and
// extents.
#include "DbFixture.h"
#include "host/core/db/KeptEntity.h"

#include <functional>
#include <numbers>

namespace {

using dbtest::DbTest;
using dbtest::Opened;

using ModelSpaceTest = DbTest;

// Erasing hides an entity from the iterator in both directions but leaves its id in the record's
// own list, so ids[1] is absent from seen and backwards and still present in entityIds.
TEST_F(ModelSpaceTest, AppendedEntitiesComeBackInOrderWithoutErasedOnes) {
    std::vector<AcDbObjectId> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(append(new AcDbPoint({double(i), 0, 0})));
    }
    {
        Opened<AcDbEntity> second(ids[1], AcDb::kForWrite);
        second->erase();
    }
    Opened<AcDbBlockTableRecord> space(db.modelSpaceId(), AcDb::kForRead);
    AcDbBlockTableRecordIterator* it = nullptr;
    ASSERT_EQ(space->newIterator(it), Acad::eOk);
    std::vector<AcDbObjectId> seen;
    for (it->start(); !it->done(); it->step()) {
        AcDbObjectId id;
        ASSERT_EQ(it->getEntityId(id), Acad::eOk);
        seen.push_back(id);
    }
    std::vector<AcDbObjectId> backwards;
    // The direction has to be passed to both calls: start(false) places the iterator on the last
    // entity and step(false) moves it towards the first.
    for (it->start(false); !it->done(); it->step(false)) {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(it->getEntity(entity, AcDb::kForRead), Acad::eOk);
        backwards.push_back(entity->objectId());
        entity->close();
    }
    // newIterator hands the iterator over to the caller, who must delete it.
    delete it;
    EXPECT_EQ(seen, (std::vector<AcDbObjectId>{ids[0], ids[2], ids[3], ids[4]}));
    EXPECT_EQ(backwards, (std::vector<AcDbObjectId>{ids[4], ids[3], ids[2], ids[0]}));
    EXPECT_EQ(space->entityIds(), ids);
}

TEST_F(ModelSpaceTest, AppendedEntityTakesTheDrawingsDefaultsAndIsLeftOpenForWrite) {
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    // The text is made with a null style id and no layer or linetype, so the values checked below
    // are those the append filled in.
    auto* text = new AcDbText({1, 2, 0}, u"终点", AcDbObjectId::kNull, 2.5);
    AcDbObjectId id;
    ASSERT_EQ(space->appendAcDbEntity(id, text), Acad::eOk);
    EXPECT_EQ(space->appendAcDbEntity(text), Acad::eAlreadyInDb);
    // Closing the block table record does not close the entity: the text stays open for write
    // until its own close at the end of the test.
    space->close();
    EXPECT_TRUE(text->isWriteEnabled());
    EXPECT_EQ(text->objectId(), id);
    EXPECT_EQ(text->ownerId(), db.modelSpaceId());
    EXPECT_EQ(text->layer(), u"0");
    EXPECT_EQ(text->linetype(), u"ByLayer");
    EXPECT_EQ(text->textStyle(), db.textstyle());
    // 256 is the colour index that means ByLayer.
    EXPECT_EQ(text->colorIndex(), 256);
    EXPECT_EQ(text->close(), Acad::eOk);
}

TEST_F(ModelSpaceTest, LayerIsSetByNameAndMustExist) {
    addLayer(u"DURA");
    const AcDbObjectId id = append(new AcDbLine({0, 0, 0}, {1, 0, 0}));
    Opened<AcDbEntity> line(id, AcDb::kForWrite);
    // The lookup ignores case, and layer() then gives the name as the layer table spells it:
    // "dura" is asked for and "DURA" comes back.
    EXPECT_EQ(line->setLayer(u"dura"), Acad::eOk);
    EXPECT_EQ(line->layer(), u"DURA");
    // A failed lookup must leave the entity on the layer it had.
    EXPECT_EQ(line->setLayer(u"nowhere"), Acad::eKeyNotFound);
    EXPECT_EQ(line->layer(), u"DURA");
    EXPECT_EQ(line->setColorIndex(258), Acad::eInvalidInput);
    EXPECT_EQ(line->setColorIndex(0), Acad::eOk);

    // A new entity resolves names in the working database; without one there is none.
    AcDbLine temporary;
    EXPECT_EQ(temporary.setLayer(u"DURA"), Acad::eNoDatabase);
    acdbHostApplicationServices()->setWorkingDatabase(&db);
    EXPECT_EQ(temporary.setLayer(u"DURA"), Acad::eOk);
    // The host services are reached through a global function, so the pointer to this test's
    // database is taken back before the test ends.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

// The caller gets a new polyline to pass on to append. Inserting at numVerts() puts each point at
// the end, and every vertex gets the same bulge; on an open polyline the last vertex's bulge
// shapes no segment.
AcDbPolyline* polyline(std::initializer_list<AcGePoint2d> points, double bulge = 0.0) {
    auto* p = new AcDbPolyline();
    for (const AcGePoint2d& v : points) {
        p->addVertexAt(p->numVerts(), v, bulge);
    }
    return p;
}

// The case holds a function instead of an entity because append hands what it is given to the
// database; the entity is therefore made only when its turn comes in the loop.
struct ExtentsCase {
    const char* name;
    std::function<AcDbEntity*()> make;
    AcGePoint3d min;
    AcGePoint3d max;
};

TEST_F(ModelSpaceTest, ExtentsOfEachKind) {
    const ExtentsCase cases[] = {
        {"line",
         [] {
             return new AcDbLine({0, 0, 0}, {10, 5, 2});
         },
         {0, 0, 0},
         {10, 5, 2}},
        {"circle",
         [] {
             // Centre (5, 5) with radius 2 spans 3 to 7 on both axes, and the circle is flat at z
             // = 1.
             return new AcDbCircle({5, 5, 1}, AcGeVector3d::kZAxis, 2);
         },
         {3, 3, 1},
         {7, 7, 1}},
        {"quarter arc",
         [] {
             // The sweep from 0 to a quarter turn stays within the first quadrant, so the box is 0
             // to 1 and not the full circle's -1 to 1.
             return new AcDbArc({0, 0, 0}, 1, 0, std::numbers::pi / 2);
         },
         {0, 0, 0},
         {1, 1, 0}},
        {"polyline with a semicircle at elevation 3",
         [] {
             // A bulge is the tangent of a quarter of the arc's angle, so 1.0 is a half circle,
             // and a positive one runs counter-clockwise. From (0, 0) to (2, 0) it has centre (1,
             // 0) and radius 1 and dips below the chord to y = -1.
             AcDbPolyline* p = polyline({{0, 0}, {2, 0}}, 1.0);
             p->setElevation(3);
             return p;
         },
         {0, -1, 3},
         {2, 0, 3}},
        {"polyline on the underside (normal -z)",
         [] {
             // Vertices and elevation are in the polyline's own plane. With the normal along -z
             // the plane's x axis points to world -x while y stays, so (1, 2) and (3, 4) become
             // (-1, 2) and (-3, 4), and elevation 5 becomes z = -5.
             AcDbPolyline* p = polyline({{1, 2}, {3, 4}});
             p->setNormal({0, 0, -1});
             p->setElevation(5);
             return p;
         },
         {-3, 2, -5},
         {-1, 4, -5}},
        {"left-aligned text",
         [] {
             // The expected width is two characters times height 2.5 times width factor 0.8, which
             // is 4: x runs from 10 to 14 and y from 20 to 22.5.
             auto* t = new AcDbText({10, 20, 0}, u"AB", AcDbObjectId::kNull, 2.5);
             t->setWidthFactor(0.8);
             return t;
         },
         {10, 20, 0},
         {14, 22.5, 0}},
        {"centred text",
         [] {
             // Two characters of height 2 make a box 4 wide and 2 high. Centred on the alignment
             // point (10, 20), it reaches 2 to each side and 1 up and down.
             auto* t = new AcDbText({10, 20, 0}, u"AB", AcDbObjectId::kNull, 2.0);
             t->setHorizontalMode(AcDb::kTextCenter);
             t->setVerticalMode(AcDb::kTextVertMid);
             t->setAlignmentPoint({10, 20, 0});
             return t;
         },
         {8, 19, 0},
         {12, 21, 0}},
    };
    for (const ExtentsCase& c : cases) {
        const AcDbObjectId id = append(c.make());
        Opened<AcDbEntity> entity(id, AcDb::kForRead);
        AcDbExtents extents;
        ASSERT_EQ(entity->getGeomExtents(extents), Acad::eOk) << c.name;
        EXPECT_LT(extents.minPoint().distanceTo(c.min), 1e-9) << c.name;
        EXPECT_LT(extents.maxPoint().distanceTo(c.max), 1e-9) << c.name;
    }
    // An entity kept without being understood and a polyline without vertices have no box; both
    // must report that and not succeed with an empty one.
    AcDbExtents none;
    EXPECT_EQ(db::KeptEntity(u"HATCH").getGeomExtents(none), Acad::eInvalidExtents);
    EXPECT_EQ(AcDbPolyline().getGeomExtents(none), Acad::eInvalidExtents);
}

TEST_F(ModelSpaceTest, UpdateExtCoversWhatModelSpaceHolds) {
    // An empty model space gives the inverted pair, with the minimum at +1e20 and the maximum at
    // -1e20, so a reader can tell it from a drawing that has a size.
    db.updateExt();
    EXPECT_EQ(db.extmin(), AcGePoint3d(1e20, 1e20, 1e20));
    EXPECT_EQ(db.extmax(), AcGePoint3d(-1e20, -1e20, -1e20));

    append(new AcDbLine({0, 0, 0}, {10, 5, 0}));
    append(new AcDbCircle({20, 0, 3}, AcGeVector3d::kZAxis, 1));
    const AcDbObjectId far = append(new AcDbPoint({1000, 1000, 0}));
    {
        // Were the erased point still counted, the maximum below would be 1000 in x and y.
        Opened<AcDbEntity> point(far, AcDb::kForWrite);
        point->erase();
    }
    EXPECT_EQ(db.updateExt(true), Acad::eOk);
    // The line gives the least x and z and the greatest y, 5. The circle about (20, 0, 3) with
    // radius 1 gives y = -1, x = 21 and z = 3.
    EXPECT_EQ(db.extmin(), AcGePoint3d(0, -1, 0));
    EXPECT_EQ(db.extmax(), AcGePoint3d(21, 5, 3));
}

// The extents as the CAD program measures them: every entity of model space that is not
// erased, measured now (read without opening, so that one open for write counts as it is).
ge::Box3d measuredNow(const AcDbDatabase& db) {
    ge::Box3d all;
    const auto* space = AcDbBlockTableRecord::cast(AcDbDatabase::peek(db.modelSpaceId()));
    for (const AcDbObjectId id : space->entityIds()) {
        AcDbExtents extents;
        const auto* entity = AcDbEntity::cast(AcDbDatabase::peek(id));
        // Entities without extents are skipped as well as erased ones, so a kept entity in model
        // space leaves the union as it is.
        if (!id.isErased() && entity->getGeomExtents(extents) == Acad::eOk) {
            all.add(extents.box());
        }
    }
    return all;
}

// updateExt keeps its union as entities change; after each step it must answer what a fresh
// measurement of model space gives.
TEST_F(ModelSpaceTest, UpdateExtFollowsEveryKindOfChange) {
    // The block's line lies outside model space and counts only through the reference to it, which
    // is why its id is kept for moving it later.
    AcDbObjectId block;
    AcDbObjectId inBlock;
    {
        Opened<AcDbBlockTable> table(db.blockTableId(), AcDb::kForWrite);
        auto* record = new AcDbBlockTableRecord();
        record->setName(u"MARK");
        ASSERT_EQ(table->add(block, record), Acad::eOk);
        auto* line = new AcDbLine({0, 0, 0}, {1, 0, 0});
        ASSERT_EQ(record->appendAcDbEntity(inBlock, line), Acad::eOk);
        line->close();
        record->close();
    }
    const AcDbObjectId left = append(new AcDbLine({-10, 0, 0}, {0, 0, 0}));
    const AcDbObjectId right = append(new AcDbCircle({20, 0, 3}, AcGeVector3d::kZAxis, 1));
    const AcDbObjectId middle = append(new AcDbPoint({5, 2, 1}));
    // Inserted at y = -30, the reference alone holds the lower edge of the drawing.
    const AcDbObjectId mark = append(new AcDbBlockReference({0, -30, 0}, block));
    // Both sides are compared exactly, without a tolerance. An ASSERT in here leaves only the
    // lambda, so the steps after a failed one still run.
    const auto check = [&](const char* step) {
        ASSERT_EQ(db.updateExt(true), Acad::eOk) << step;
        const ge::Box3d expected = measuredNow(db);
        EXPECT_EQ(db.extmin(), expected.min) << step;
        EXPECT_EQ(db.extmax(), expected.max) << step;
    };
    const auto moveBy = [&](AcDbObjectId id, const AcGeVector3d& offset) {
        Opened<AcDbEntity> entity(id, AcDb::kForWrite);
        entity->transformBy(AcGeMatrix3d::translation(offset));
    };
    check("first");
    // The point goes from (5, 2, 1) to (6, 3, 1). It is the highest entity, so the top edge moves
    // from 2 to 3 while x and z stay within the box.
    moveBy(middle, {1, 1, 0});
    check("a point moved inside");
    // The union has to shrink here: the centre moves to (5, 0, 0), so the greatest x falls from 21
    // to 6, and the greatest z from 3 to the point's 1.
    moveBy(right, {-15, 0, -3});
    check("the rightmost circle moved in");
    moveBy(left, {-100, 0, 0});
    check("the leftmost line moved out");
    append(new AcDbLine({0, 50, 7}, {1, 50, 7}));
    check("a line appended above");
    {
        Opened<AcDbEntity> entity(left, AcDb::kForWrite);
        entity->erase();
    }
    // With the line at x = -110 gone, the least x returns to 0, where the reference and the line
    // above begin.
    check("the leftmost erased");
    {
        // An erased entity opens only when erased ones are asked for, hence the third argument.
        Opened<AcDbEntity> entity(left, AcDb::kForWrite, true);
        entity->erase(false);
    }
    check("and unerased");
    // The reference is not opened or changed itself, yet its lower edge drops from y = -30 to -70.
    moveBy(inBlock, {0, -40, 0});
    check("the block's line moved: the reference measures anew");
    {
        Opened<AcDbEntity> entity(mark, AcDb::kForWrite);
        entity->transformBy(AcGeMatrix3d::translation({0, 200, 0}));
        // Called inside the scope on purpose: the reference is still open for write, and its new
        // place at y = 130 must already count.
        check("the reference moved while open for write");
    }
    check("and closed");
    AcDbObjectId read;
    // The point enters through addObject, without appendAcDbEntity and without an open and close,
    // and must still take the least z down to -90.
    ASSERT_EQ(db.addObject(std::make_unique<AcDbPoint>(AcGePoint3d(0, 0, -90)), db.modelSpaceId(),
                           {}, &read),
              Acad::eOk);
    check("a point added as a reader adds it");
}

} // namespace
