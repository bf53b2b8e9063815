// The write guard: with writes refused (no document lock), nothing can be opened for write or
// added, while reading goes on.
#include "DbFixture.h"
#include "host/core/db/KeptObject.h"

namespace {

using dbtest::DbTest;
using dbtest::Opened;

// Shows that the database asks its write guard at each attempt to change it, not just once. SetUp
// adds a line while there is no guard yet, then installs a guard that answers from the locked
// flag. The tests flip that flag to move between refusal and permission.
class WriteGuardTest : public DbTest {
protected:
    void SetUp() override {
        // Must come before the guard is set: locked starts false, so the guard would refuse this
        // append.
        line = append(new AcDbLine({0, 0, 0}, {1, 0, 0}));
        // The guard captures this and reads locked when called, so changing the flag takes effect
        // at once.
        db.setWriteGuard([this] { return locked ? Acad::eOk : Acad::eLockViolation; });
    }

    bool locked = false;
    AcDbObjectId line;
};

TEST_F(WriteGuardTest, OpensForWriteAreRefusedAndReadsAllowed) {
    AcDbEntity* entity = nullptr;
    EXPECT_EQ(acdbOpenAcDbEntity(entity, line, AcDb::kForWrite), Acad::eLockViolation);
    EXPECT_EQ(entity, nullptr);
    AcDbLayerTable* layers = nullptr;
    EXPECT_EQ(db.getSymbolTable(layers, AcDb::kForWrite), Acad::eLockViolation);
    {
        // The scope ends the reader before the same line is opened for write below.
        Opened<AcDbEntity> reader(line, AcDb::kForRead);
        ASSERT_EQ(reader.status(), Acad::eOk);
        EXPECT_EQ(reader->upgradeOpen(), Acad::eLockViolation);
        EXPECT_FALSE(reader->isWriteEnabled());
    }
    EXPECT_EQ(db.addObject(std::make_unique<db::KeptObject>(u"XRECORD"), {}, {}),
              Acad::eLockViolation);
    EXPECT_TRUE(db.objects().empty());

    locked = true;
    Opened<AcDbEntity> writer(line, AcDb::kForWrite);
    EXPECT_EQ(writer.status(), Acad::eOk);
}

TEST_F(WriteGuardTest, AppendIsRefusedWhenTheLockEndsWhileTheBlockIsOpen) {
    locked = true;
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    // The block is already open for write, so the refusal below can come only from a second check
    // made by the append.
    locked = false;
    auto* circle = new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1);
    AcDbObjectId id;
    EXPECT_EQ(space->appendAcDbEntity(id, circle), Acad::eLockViolation);
    EXPECT_TRUE(id.isNull());
    EXPECT_FALSE(circle->isDatabaseResident());
    // A refused append leaves the circle with the caller, who has to delete it.
    delete circle;
    space->close();
}

} // namespace
