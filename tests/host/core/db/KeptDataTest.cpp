// What the database keeps for the DXF layer without reading it: header variables in their
// order, tags of any object, and records that are not objects.
#include "DbFixture.h"
#include "host/core/db/DxfTag.h"
#include "host/core/db/HeaderVariables.h"

namespace {

using dbtest::DbTest;
using dbtest::Opened;

using KeptDataTest = DbTest;

// Setting a name that is already present replaces its tags in place: $ACADVER stays at index 0
// with its new value and the count stays at 2. Names match by exact case, so $acadver finds
// nothing.
TEST_F(KeptDataTest, HeaderVariablesKeepTheirOrderWhenReplaced) {
    db::HeaderVariables& header = db.headerVariables();
    header.set(u"$ACADVER", {{1, u"AC1015"}});
    header.set(u"$DWGCODEPAGE", {{3, u"ANSI_936"}});
    header.set(u"$ACADVER", {{1, u"AC1018"}});
    ASSERT_EQ(header.variables().size(), 2u);
    EXPECT_EQ(header.variables()[0].name, u"$ACADVER");
    EXPECT_EQ(*header.find(u"$ACADVER"), (std::vector<db::DxfTag>{{1, u"AC1018"}}));
    EXPECT_EQ(header.find(u"$acadver"), nullptr);
    // The result tells whether there was a variable to remove, so the second call on the same name
    // gives false.
    EXPECT_TRUE(header.remove(u"$DWGCODEPAGE"));
    EXPECT_FALSE(header.remove(u"$DWGCODEPAGE"));
}

// keptTagsIfAny answers null until keptTags is first called, so a reader can ask without creating
// a list. The attribute and the SEQEND are plain records held by the reference, each with a handle
// of its own.
TEST_F(KeptDataTest, TagsAndSubRecordsStayWithTheirEntity) {
    auto* reference = new AcDbBlockReference({0, 0, 0}, AcDbObjectId::kNull);
    EXPECT_EQ(reference->keptTagsIfAny(), nullptr);
    reference->keptTags().tags.push_back({1001, u"ACAD"});
    const auto attribute = std::make_shared<db::TagList>();
    attribute->tags.push_back({2, u"ELEV"});
    reference->appendAttribute({u"ATTRIB", AcDbHandle(0x9A), attribute});
    reference->setSeqEnd({u"SEQEND", AcDbHandle(0x9B), nullptr});
    const AcDbObjectId id = append(reference);
    // The handle belongs to a record, not to an object. Reserving it moves the seed past 0x9B, so
    // that an object made later is not given the same handle.
    EXPECT_EQ(db.reserveHandle(AcDbHandle(0x9B)), Acad::eOk);
    EXPECT_GT(db.handseed(), AcDbHandle(0x9B));

    Opened<AcDbBlockReference> opened(id, AcDb::kForRead);
    ASSERT_NE(opened->keptTagsIfAny(), nullptr);
    EXPECT_EQ(opened->keptTagsIfAny()->tags, (std::vector<db::DxfTag>{{1001, u"ACAD"}}));
    ASSERT_EQ(opened->attributes().size(), 1u);
    EXPECT_EQ(opened->attributes()[0].tags->tags[0].value, u"ELEV");
    EXPECT_EQ(opened->seqEnd()->handle, AcDbHandle(0x9B));
}

} // namespace
