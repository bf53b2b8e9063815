// Ids and handles: stable through erase and unerase, unique, found by handle, above the seed.
#include "DbFixture.h"
#include "host/core/db/KeptObject.h"

#include <set>

namespace {

using dbtest::DbTest;
using dbtest::Opened;

using IdHandleTest = DbTest;

// Follows ids and handles through erase and unerase, through handles the database gives out,
// handles set as from a file, and their hex text. The seed ties these together: it stays above the
// handles in use, so a high handle from a file pushes it up and new ones do not collide. The test
// of a database built for reading has no fixture, so it checks for open objects itself.
TEST_F(IdHandleTest, IdAndHandleSurviveEraseAndUnerase) {
    const AcDbObjectId id = append(new AcDbCircle({1, 2, 0}, AcGeVector3d::kZAxis, 3));
    const AcDbHandle handle = id.handle();
    ASSERT_FALSE(handle.isNull());
    {
        Opened<AcDbEntity> circle(id, AcDb::kForWrite);
        ASSERT_EQ(circle->erase(), Acad::eOk);
        EXPECT_EQ(circle->objectId(), id);
    }
    EXPECT_TRUE(id.isErased());
    EXPECT_EQ(id.handle(), handle);
    AcDbObjectId found;
    EXPECT_EQ(db.getAcDbObjectId(found, false, handle), Acad::eOk);
    EXPECT_EQ(found, id);
    {
        // The third argument allows an erased object to be opened, which is needed to reach it for
        // erase(false).
        Opened<AcDbEntity> circle(id, AcDb::kForWrite, true);
        ASSERT_EQ(circle->erase(false), Acad::eOk);
    }
    EXPECT_FALSE(id.isErased());
    EXPECT_EQ(id.handle(), handle);
    EXPECT_EQ(id.database(), &db);
}

TEST_F(IdHandleTest, NewHandlesAreUniqueAndBelowTheSeed) {
    std::set<AcDbHandle> handles;
    for (int i = 0; i < 50; ++i) {
        const AcDbObjectId id = append(new AcDbPoint({double(i), 0, 0}));
        EXPECT_TRUE(handles.insert(id.handle()).second);
        EXPECT_LT(id.handle(), db.handseed());
    }
    AcDbObjectId none;
    // The seed is not yet any object's handle, so the lookup fails and the id stays null.
    EXPECT_EQ(db.getAcDbObjectId(none, true, db.handseed()), Acad::eUnknownHandle);
    EXPECT_TRUE(none.isNull());
}

TEST_F(IdHandleTest, HandlesFromAFileAreKeptAndRaiseTheSeed) {
    AcDbObjectId kept;
    ASSERT_EQ(
        db.addObject(std::make_unique<db::KeptObject>(u"DICTIONARY"), {}, AcDbHandle(0x4F0), &kept),
        Acad::eOk);
    EXPECT_EQ(kept.handle(), AcDbHandle(0x4F0));
    EXPECT_EQ(db.handseed(), AcDbHandle(0x4F1));
    // The drawing's own tables and layer 0 exist already but are not in this list.
    EXPECT_EQ(db.objects(), std::vector<AcDbObjectId>{kept});

    EXPECT_EQ(db.addObject(std::make_unique<db::KeptObject>(u"XRECORD"), {}, AcDbHandle(0x4F0)),
              Acad::eDuplicateKey);
    EXPECT_EQ(db.reserveHandle(AcDbHandle(0x4F0)), Acad::eDuplicateKey);
    // Reserving needs no object, yet it raises the seed just as adding one does: 0x800 gives
    // 0x801.
    EXPECT_EQ(db.reserveHandle(AcDbHandle(0x800)), Acad::eOk);
    EXPECT_EQ(db.handseed(), AcDbHandle(0x801));
    EXPECT_EQ(db.setObjectHandle(db.layerZero(), AcDbHandle(0x4F0)), Acad::eDuplicateKey);
    // A handle far below the seed is accepted as long as it is free.
    EXPECT_EQ(db.setObjectHandle(db.layerZero(), AcDbHandle(0x10)), Acad::eOk);
    AcDbObjectId found;
    EXPECT_EQ(db.getAcDbObjectId(found, false, AcDbHandle(0x10)), Acad::eOk);
    EXPECT_EQ(found, db.layerZero());
}

TEST(IdHandleReadingTest, TablesOfADatabaseBuiltForReadingTakeTheFilesHandles) {
    AcDbDatabase db(false);
    EXPECT_TRUE(db.modelSpaceId().isNull());
    EXPECT_TRUE(db.layerZero().isNull());
    // The file's handle 1 is free for its table although the database made its tables first.
    EXPECT_EQ(db.setObjectHandle(db.linetypeTableId(), AcDbHandle(1)), Acad::eOk);
    // Makes 5 the highest handle in use, so the layer table gets 6 below.
    EXPECT_EQ(db.setObjectHandle(db.blockTableId(), AcDbHandle(5)), Acad::eOk);
    // A table the file named no handle for gets one above the file's when asked.
    EXPECT_EQ(db.layerTableId().handle(), AcDbHandle(6));
    dbtest::expectNoneOpen(db);
}

struct HexCase {
    const char16_t* text;
    std::optional<std::uint64_t> value;
};

TEST(HandleTest, HexText) {
    // Sixteen F digits fill 64 bits; one digit more must be refused, not wrapped round. Spaces
    // around the digits are ignored, but a sign is not accepted.
    const HexCase cases[] = {
        {u"1F", 0x1F},
        {u"1f", 0x1F},
        {u"  2A0 ", 0x2A0},
        {u"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull},
        {u"10000000000000000", std::nullopt},
        {u"", std::nullopt},
        {u"G1", std::nullopt},
        {u"-1", std::nullopt},
    };
    for (const HexCase& c : cases) {
        const std::optional<AcDbHandle> handle = AcDbHandle::fromHex(c.text);
        // Once both are known to be present or absent together, the expected value can be read
        // inside the if.
        ASSERT_EQ(handle.has_value(), c.value.has_value());
        if (handle) {
            EXPECT_EQ(handle->value(), *c.value);
            // Compares handles, not text, because 1f is written back as 1F.
            EXPECT_EQ(AcDbHandle::fromHex(handle->hex()), handle);
        }
    }
    EXPECT_EQ(AcDbHandle(0x1F).hex(), u"1F");
    EXPECT_EQ(AcDbHandle().hex(), u"0");
}

} // namespace
