// CDrawProfile's entity operations: the layer and the text style they create or leave alone,
// and the polylines and splines they make of a point list.
#include "ProfileRun.h"
#include "plugin/profile/DrawProfile.h"

#include <gtest/gtest.h>

namespace {

using namespace proftest;

// The operations do not lock the document themselves, so the fixture holds the write lock for the
// whole test. It is taken in the constructor, once the base class exists, and given back in
// TearDown before the base class's own teardown runs.
class EntityOperationsTest : public ProfileRunTest {
protected:
    EntityOperationsTest() { documents.lockDocument(documents.curDocument(), AcAp::kWrite); }
    void TearDown() override {
        documents.unlockDocument(documents.curDocument());
        ProfileRunTest::TearDown();
    }

    // Gives the record open in the asked mode, or null when the table cannot be opened; the caller
    // must close it. The table is closed right away, since an open record does not need its table
    // open.
    AcDbLayerTableRecord* openLayer(std::u16string_view name, AcDb::OpenMode mode) {
        AcDbLayerTable* table = nullptr;
        AcDbLayerTableRecord* record = nullptr;
        if (db().getLayerTable(table, AcDb::kForRead) == Acad::eOk) {
            table->getAt(name, record, mode);
            table->close();
        }
        return record;
    }
    AcDbTextStyleTableRecord* openStyle(std::u16string_view name, AcDb::OpenMode mode) {
        AcDbTextStyleTable* table = nullptr;
        AcDbTextStyleTableRecord* record = nullptr;
        if (db().getTextStyleTable(table, AcDb::kForRead) == Acad::eOk) {
            table->getAt(name, record, mode);
            table->close();
        }
        return record;
    }

    CDrawProfile profile;
};

// The drawing starts without the layer and the style, so this one AddText has to create both.
TEST_F(EntityOperationsTest, NewLayerAndStyle) {
    const AcDbObjectId text =
        profile.AddText({1, 2, 0}, u"12.5", 2.5, AcDb::kTextCenter, AcDb::kTextVertMid, u"DURA");
    ASSERT_FALSE(text.isNull());

    AcDbLayerTableRecord* layer = openLayer(u"DURA", AcDb::kForRead);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isFrozen());
    EXPECT_FALSE(layer->isOff());
    EXPECT_FALSE(layer->VPDFLT());
    EXPECT_FALSE(layer->isLocked());
    EXPECT_EQ(layer->color().colorIndex(), 256);
    layer->close();

    AcDbTextStyleTableRecord* style = openStyle(u"PMKDZT", AcDb::kForRead);
    ASSERT_NE(style, nullptr);
    std::u16string face;
    // Set to the opposite of what is expected, so the checks pass only if font() really writes
    // them.
    bool bold = true;
    bool italic = true;
    int charset = 0;
    int pitchAndFamily = 0;
    style->font(face, bold, italic, charset, pitchAndFamily);
    EXPECT_EQ(face, u"宋体");
    EXPECT_FALSE(bold);
    EXPECT_FALSE(italic);
    EXPECT_EQ(charset, 134);
    EXPECT_EQ(pitchAndFamily, 2);
    EXPECT_EQ(style->xScale(), 0.8);
    // A style size of 0 leaves the height to each text, so the 2.5 passed to AddText takes effect.
    EXPECT_EQ(style->textSize(), 0.0);
    // Copied while the style is open; the pointer must not be used after close().
    const AcDbObjectId styleId = style->objectId();
    style->close();

    const std::optional<Drawn> drawn = readEntity(text);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(describe(*drawn), "text \"12.5\" (1,2) 2.5 center/mid");
    EXPECT_EQ(drawn->style, styleId);
    EXPECT_EQ(drawn->layer, u"DURA");
    EXPECT_EQ(drawn->colorIndex, 256);
}

// The values differ from those a new layer and style get in the test above, so an overwrite would
// show: locked and frozen, colour 1 instead of 256, x scale 1.0 instead of 0.8, a font file
// instead of a typeface.
TEST_F(EntityOperationsTest, AnExistingLayerAndStyleStayAsTheyAre) {
    auto layer = std::make_unique<AcDbLayerTableRecord>();
    layer->setName(u"DURA");
    layer->setIsLocked(true);
    layer->setIsFrozen(true);
    AcCmColor red;
    red.setColorIndex(1);
    layer->setColor(red);
    auto style = std::make_unique<AcDbTextStyleTableRecord>();
    style->setName(u"PMKDZT");
    style->setFileName(u"txt.shx");
    style->setXScale(1.0);
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(db().getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(layers->add(layer.get()), Acad::eOk);
    // Once added, the record belongs to the database, so the unique_ptr gives it up and it is
    // closed, not deleted. Until then the unique_ptr frees it if an assertion ends the test.
    layer.release()->close();
    layers->close();
    AcDbTextStyleTable* styles = nullptr;
    ASSERT_EQ(db().getTextStyleTable(styles, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId styleId;
    ASSERT_EQ(styles->add(styleId, style.get()), Acad::eOk);
    style.release()->close();
    styles->close();

    const AcDbObjectId text =
        profile.AddText({0, 0, 0}, u"x", 2.5, AcDb::kTextLeft, AcDb::kTextBottom, u"DURA");
    const AcDbObjectId line =
        profile.AddPolyline(std::vector<AcGePoint2d>{{0, 0}, {1, 1}}, 0.0, u"DURA");
    for (const AcDbObjectId id : {text, line}) {
        const std::optional<Drawn> drawn = readEntity(id);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->layer, u"DURA");
    }
    EXPECT_EQ(readEntity(text)->style, styleId);

    AcDbLayerTableRecord* kept = openLayer(u"DURA", AcDb::kForRead);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->isLocked());
    EXPECT_TRUE(kept->isFrozen());
    EXPECT_EQ(kept->color().colorIndex(), 1);
    kept->close();
    AcDbTextStyleTableRecord* keptStyle = openStyle(u"PMKDZT", AcDb::kForRead);
    ASSERT_NE(keptStyle, nullptr);
    EXPECT_EQ(keptStyle->fileName(), u"txt.shx");
    EXPECT_TRUE(keptStyle->typeface().empty());
    EXPECT_EQ(keptStyle->xScale(), 1.0);
    keptStyle->close();
}

TEST_F(EntityOperationsTest, PolylinesAndSplinesFromPointLists) {
    // An empty list returns a null id before the layer is created, which is why DURA is still
    // missing below.
    EXPECT_TRUE(profile.AddPolyline({}, 0.0, u"DURA").isNull());
    EXPECT_TRUE(profile.AddSpline({}, u"DURA").isNull());
    EXPECT_TRUE(modelSpace().empty());
    EXPECT_FALSE(hasLayer(u"DURA"));

    const std::vector<AcGePoint2d> one{{3, 4}};
    const std::optional<Drawn> single = readEntity(profile.AddPolyline(one, 0.0, u"DURA"));
    ASSERT_TRUE(single);
    EXPECT_EQ(describe(*single), "pline (3,4)");

    // The outline is closed by repeating its first point: all five vertices are kept and the
    // closed flag stays off.
    const std::vector<AcGePoint2d> rectangle{{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}};
    const std::optional<Drawn> outline = readEntity(profile.AddPolyline(rectangle, 1.5, u"DURA"));
    ASSERT_TRUE(outline);
    EXPECT_EQ(describe(*outline), "pline/1.5 (0,0) (2,0) (2,1) (0,1) (0,0)");
    EXPECT_FALSE(outline->closed);

    const std::vector<AcGePoint2d> fit{{0, 0}, {1, 2}, {3, 1}};
    const std::optional<Drawn> spline = readEntity(profile.AddSpline(fit, u"DURA"));
    ASSERT_TRUE(spline);
    EXPECT_EQ(describe(*spline), "spline (0,0) (1,2) (3,1)");
    // The single point, the outline and the spline; the two empty lists added nothing.
    EXPECT_EQ(modelSpace().size(), 3u);
}

TEST_F(EntityOperationsTest, WithoutTheLockNothingIsCreatedAndNothingLeaks) {
    // Gives back the lock the constructor took, so both operations meet an unlocked document and
    // must answer with a null id.
    documents.unlockDocument(documents.curDocument());
    const std::vector<AcGePoint2d> points{{0, 0}, {1, 1}};
    EXPECT_TRUE(profile.AddPolyline(points, 0.0, u"DURA").isNull());
    EXPECT_TRUE(
        profile.AddText({0, 0, 0}, u"x", 2.5, AcDb::kTextLeft, AcDb::kTextBase, u"DURA").isNull());
    EXPECT_TRUE(modelSpace().empty());
    // Taken again so that the unlock in TearDown has a lock to release. The checks above are
    // EXPECTs, so a failing one cannot skip this line.
    documents.lockDocument(documents.curDocument(), AcAp::kWrite);
}

} // namespace
