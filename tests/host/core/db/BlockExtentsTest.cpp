// Extents of blocks: computed per definition and transformed per reference, kept until the
// drawing changes, and for a zoom to the extents only what shows.
#include "host/core/db/BlockExtents.h"

#include "DbFixture.h"
#include "host/core/db/KeptEntity.h"
#include "host/core/db/UndoJournal.h"

#include <memory>
#include <sstream>
#include <string>

namespace {

using dbtest::Opened;

// Builds small drawings of blocks, references and loose entities and compares the boxes that
// db::blockExtents and the drawing's updateExt give for them. The helpers hand back ids, so a test
// fills a block, inserts a reference to it and can later reopen an entity by id to change it. What
// a helper opens is closed again before it returns, which the base fixture's check at tear-down
// needs. Tests that change something ask for the extents before and after, so a box wrongly kept
// from the first question shows as a wrong second answer.
class BlockExtentsTest : public dbtest::DbTest {
protected:
    // A new block of that name, its id.
    AcDbObjectId addBlock(std::u16string_view name) {
        Opened<AcDbBlockTable> table(db.blockTableId(), AcDb::kForWrite);
        auto* block = new AcDbBlockTableRecord();
        block->setName(name);
        AcDbObjectId id;
        // When add fails the table has not taken the record, so it is deleted here and the caller
        // gets the null id.
        if (table->add(id, block) != Acad::eOk) {
            delete block;
            return {};
        }
        block->close();
        return id;
    }
    // Takes over the entity: the block owns it on success, and it is deleted on failure. Set its
    // layer, scale or visibility before the call, since the pointer must not be used afterwards.
    AcDbObjectId appendTo(AcDbObjectId block, AcDbEntity* entity) {
        Opened<AcDbBlockTableRecord> record(block, AcDb::kForWrite);
        AcDbObjectId id;
        if (record->appendAcDbEntity(id, entity) != Acad::eOk) {
            delete entity;
            return {};
        }
        entity->close();
        return id;
    }
    // The drawing's extents after updateExt, as "(x,y,z)-(x,y,z)".
    std::string drawingExtents() {
        db.updateExt();
        std::ostringstream text;
        // Fixed notation prints six decimals, so boxes are compared as text at that precision; a
        // negative zero would print as -0.000000 and not match.
        text << std::fixed << '(' << db.extmin().x << ',' << db.extmin().y << ',' << db.extmin().z
             << ")-(" << db.extmax().x << ',' << db.extmax().y << ',' << db.extmax().z << ')';
        return text.str();
    }
};

TEST_F(BlockExtentsTest, AReferenceTakesItsBlocksBoxThroughItsTransform) {
    const AcDbObjectId inner = addBlock(u"INNER");
    appendTo(inner, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    const AcDbObjectId outer = addBlock(u"OUTER");
    auto* nested = new AcDbBlockReference({0, 5, 0}, inner);
    // The inner line runs from x 0 to 10; doubled and moved up by 5 it spans (0,5) to (20,5).
    nested->setScaleFactors({2, 2, 2});
    appendTo(outer, nested);
    auto* reference = new AcDbBlockReference({100, 0, 0}, outer);
    // A quarter turn takes (x,y) to (-y,x): (0,5) becomes (-5,0) and (20,5) becomes (-5,20). Moved
    // by 100 in x, the box is x 95 and y 0 to 20. The angle is not exact in floating point, hence
    // the tolerance below.
    reference->setRotation(3.14159265358979323846 / 2);
    const AcDbObjectId id = append(reference);

    EXPECT_EQ(db::blockExtents(outer).min, AcGePoint3d(0, 5, 0));
    EXPECT_EQ(db::blockExtents(outer).max, AcGePoint3d(20, 5, 0));
    Opened<AcDbEntity> opened(id, AcDb::kForRead);
    AcDbExtents extents;
    ASSERT_EQ(opened->getGeomExtents(extents), Acad::eOk);
    EXPECT_NEAR(extents.minPoint().x, 95, 1e-9);
    EXPECT_NEAR(extents.maxPoint().x, 95, 1e-9);
    EXPECT_NEAR(extents.minPoint().y, 0, 1e-9);
    EXPECT_NEAR(extents.maxPoint().y, 20, 1e-9);
}

TEST_F(BlockExtentsTest, AChangeInsideABlockIsSeenAtTheNextQuestion) {
    const AcDbObjectId block = addBlock(u"B");
    const AcDbObjectId line = appendTo(block, new AcDbLine({0, 0, 0}, {1, 1, 0}));
    append(new AcDbBlockReference({0, 0, 0}, block));
    EXPECT_EQ(drawingExtents(), "(0.000000,0.000000,0.000000)-(1.000000,1.000000,0.000000)");

    {
        Opened<AcDbLine> moved(line, AcDb::kForWrite);
        moved->setEndPoint({5, 7, 0});
    }
    EXPECT_EQ(drawingExtents(), "(0.000000,0.000000,0.000000)-(5.000000,7.000000,0.000000)");
    const AcDbObjectId far = appendTo(block, new AcDbPoint({-3, -4, 0}));
    EXPECT_EQ(drawingExtents(), "(-3.000000,-4.000000,0.000000)-(5.000000,7.000000,0.000000)");
    {
        Opened<AcDbEntity> erased(far, AcDb::kForWrite);
        // A box that could only grow would stay at (-3,-4) after this; the smaller one has to be
        // worked out from what is left.
        erased->erase();
    }
    EXPECT_EQ(drawingExtents(), "(0.000000,0.000000,0.000000)-(5.000000,7.000000,0.000000)");
}

// Undo and redo put back what a block held, its entities' states and the layers' flags: the
// extents kept from before the step are not used after it.
TEST_F(BlockExtentsTest, UndoAndRedoInsideABlockAreSeenAtTheNextQuestion) {
    const AcDbObjectId block = addBlock(u"B");
    const AcDbObjectId line = appendTo(block, new AcDbLine({0, 0, 0}, {1, 1, 0}));
    append(new AcDbBlockReference({0, 0, 0}, block));
    const std::string before = "(0.000000,0.000000,0.000000)-(1.000000,1.000000,0.000000)";
    const std::string moved = "(0.000000,0.000000,0.000000)-(5.000000,7.000000,0.000000)";
    const std::string added = "(-3.000000,-4.000000,0.000000)-(1.000000,1.000000,0.000000)";
    db::UndoJournal& journal = db.undoJournal();
    std::u16string name;
    // Asking now makes sure there are extents from before the step that could wrongly be reused
    // after it.
    ASSERT_EQ(drawingExtents(), before);

    journal.beginGroup(u"MOVE");
    {
        Opened<AcDbLine> opened(line, AcDb::kForWrite);
        opened->setEndPoint({5, 7, 0});
    }
    journal.endGroup();
    ASSERT_EQ(drawingExtents(), moved);
    ASSERT_EQ(journal.undo(name), Acad::eOk);
    EXPECT_EQ(drawingExtents(), before) << "the state put back";
    ASSERT_EQ(journal.redo(name), Acad::eOk);
    EXPECT_EQ(drawingExtents(), moved) << "the state redone";
    // Takes the move back again, so the point is added to the unmoved line and the maximum in
    // added is (1,1), not (5,7).
    ASSERT_EQ(journal.undo(name), Acad::eOk);

    journal.beginGroup(u"POINT");
    appendTo(block, new AcDbPoint({-3, -4, 0}));
    journal.endGroup();
    ASSERT_EQ(drawingExtents(), added);
    ASSERT_EQ(journal.undo(name), Acad::eOk);
    EXPECT_EQ(drawingExtents(), before) << "the addition taken out";
    ASSERT_EQ(journal.redo(name), Acad::eOk);
    EXPECT_EQ(drawingExtents(), added) << "the addition put back";
}

TEST_F(BlockExtentsTest, TheDrawingsExtentsLeaveOutWhatIsFrozenOrInvisible) {
    const AcDbObjectId frozen = addLayer(u"FROZEN");
    // Opens and closes the layer within each call, so the flag is set and the layer closed before
    // the extents are asked for.
    const auto freeze = [&](bool on) {
        Opened<AcDbLayerTableRecord> layer(frozen, AcDb::kForWrite);
        layer->setIsFrozen(on);
    };
    freeze(true);
    append(new AcDbLine({0, 0, 0}, {1, 1, 0}));
    // If counted, this line would pull the minimum x to -50. The first check shows that, as the
    // box after thawing reaches beyond -50 anyway.
    auto* hidden = new AcDbLine({-50, 0, 0}, {1, 1, 0});
    hidden->setVisibility(AcDb::kInvisible);
    append(hidden);
    auto* onFrozen = new AcDbLine({0, 0, 0}, {100, 0, 0});
    onFrozen->setLayer(frozen);
    append(onFrozen);
    // A block whose far entity is frozen, inserted on layer 0, and one inserted on the frozen
    // layer.
    const AcDbObjectId block = addBlock(u"B");
    appendTo(block, new AcDbLine({0, 0, 0}, {2, 2, 0}));
    auto* farInside = new AcDbLine({0, 0, 0}, {0, 300, 0});
    farInside->setLayer(frozen);
    appendTo(block, farInside);
    append(new AcDbBlockReference({0, 0, 0}, block));
    auto* frozenReference = new AcDbBlockReference({-1000, 0, 0}, block);
    frozenReference->setLayer(frozen);
    append(frozenReference);

    // What remains is the plain line to (1,1) and, through the reference on layer 0, the block's
    // line to (2,2).
    EXPECT_EQ(drawingExtents(), "(0.000000,0.000000,0.000000)-(2.000000,2.000000,0.000000)");
    // Only the layer's flag changes here, no entity or block, yet the box must follow: -1000 comes
    // from the frozen reference, 100 from the line on the layer and 300 from the line inside the
    // block.
    freeze(false);
    EXPECT_EQ(drawingExtents(),
              "(-1000.000000,0.000000,0.000000)-(100.000000,300.000000,0.000000)");
}

// A dimension inside a block shows its own block: nested like a reference, it counts with its
// own strokes (asking for its extents from within the block's must not wait on itself).
TEST_F(BlockExtentsTest, ADimensionInsideABlockCountsWithItsPicturesBlock) {
    const AcDbObjectId picture = addBlock(u"*D1");
    appendTo(picture, new AcDbLine({0, 0, 0}, {30, 0, 0}));
    auto geometry = std::make_unique<db::KeptGeometry>();
    geometry->strokes.push_back({AcGePoint3d(0, -2, 0), AcGePoint3d(0, 0, 0)});
    geometry->blockName = u"*D1";
    // Moves the picture's line to x 5 to 35 at y 0. Joined with the stroke from (0,-2) to (0,0),
    // this gives (0,-2) to (35,0), and the reference at y 100 turns that into y 98 to 100.
    geometry->blockTransform = AcGeMatrix3d::translation({5, 0, 0});
    auto* dimension = new db::KeptEntity(u"DIMENSION");
    dimension->setGeometry(std::move(geometry));
    const AcDbObjectId holder = addBlock(u"HOLDER");
    appendTo(holder, dimension);
    append(new AcDbBlockReference({0, 100, 0}, holder));

    const ge::Box3d box = db::blockExtents(holder);
    EXPECT_EQ(box.min, AcGePoint3d(0, -2, 0));
    EXPECT_EQ(box.max, AcGePoint3d(35, 0, 0));
    EXPECT_EQ(drawingExtents(), "(0.000000,98.000000,0.000000)-(35.000000,100.000000,0.000000)");
}

// A chain of blocks nested ten thousand deep: one pass over each, without a recursion as deep
// as the chain.
TEST_F(BlockExtentsTest, AChainOfNestedBlocksAsLongAsTheDrawingHasBlocks) {
    AcDbObjectId below = addBlock(u"C0");
    appendTo(below, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    for (int level = 1; level < 10000; ++level) {
        const std::string digits = std::to_string(level);
        std::u16string name = u"C";
        // Widens each char to char16_t, which is right for decimal digits.
        name.append(digits.begin(), digits.end());
        const AcDbObjectId block = addBlock(name);
        // Each level lifts the one below by 1 in y, so the 9999 levels above C0 put its line at y
        // 9999.
        appendTo(block, new AcDbBlockReference({0, 1, 0}, below));
        below = block;
    }
    // The first question about extents in this test, so the whole chain has to be worked out in
    // this one call.
    const ge::Box3d box = db::blockExtents(below);
    EXPECT_EQ(box.min, AcGePoint3d(0, 9999, 0));
    EXPECT_EQ(box.max, AcGePoint3d(1, 9999, 0));
}

} // namespace
