// Opening and closing: several readers or one writer, erased objects, the null id, and the
// write discipline of setters.
#include "DbFixture.h"

namespace {

using dbtest::DbTest;
using dbtest::Opened;

// Each test starts with one line in model space, from (0, 0, 0) to (10, 0, 0), and reaches it
// through its id.
class OpenCloseTest : public DbTest {
protected:
    void SetUp() override { line = append(new AcDbLine({0, 0, 0}, {10, 0, 0})); }

    AcDbObjectId line;
};

// The state the first opener leaves the line in before the second open is tried.
enum class Before { nothing, openForRead, openForWrite, erased };

struct OpenCase {
    const char* name;
    Before before;
    AcDb::OpenMode mode;
    bool openErased;
    Acad::ErrorStatus expected;
};

TEST_F(OpenCloseTest, SecondOpenStatus) {
    const OpenCase cases[] = {
        {"read while read-open", Before::openForRead, AcDb::kForRead, false, Acad::eOk},
        {"write while read-open", Before::openForRead, AcDb::kForWrite, false,
         Acad::eWasOpenedForRead},
        {"read while write-open", Before::openForWrite, AcDb::kForRead, false,
         Acad::eWasOpenedForWrite},
        {"write while write-open", Before::openForWrite, AcDb::kForWrite, false,
         Acad::eWasOpenedForWrite},
        {"read an erased entity", Before::erased, AcDb::kForRead, false, Acad::eWasErased},
        {"write an erased entity", Before::erased, AcDb::kForWrite, false, Acad::eWasErased},
        {"read an erased entity, erased asked for", Before::erased, AcDb::kForRead, true,
         Acad::eOk},
    };
    // All cases share the one line, so each must put it back, closed and not erased, before the
    // next; the count of open objects at the end of the body checks the closing.
    for (const OpenCase& c : cases) {
        AcDbEntity* first = nullptr;
        if (c.before == Before::erased) {
            ASSERT_EQ(acdbOpenAcDbEntity(first, line, AcDb::kForWrite), Acad::eOk);
            ASSERT_EQ(first->erase(), Acad::eOk);
            first->close();
            // The pointer is cleared because this opener has already closed; otherwise the
            // clean-up below would close it a second time.
            first = nullptr;
        } else if (c.before != Before::nothing) {
            const AcDb::OpenMode mode =
                c.before == Before::openForRead ? AcDb::kForRead : AcDb::kForWrite;
            ASSERT_EQ(acdbOpenAcDbEntity(first, line, mode), Acad::eOk);
        }
        AcDbEntity* second = nullptr;
        EXPECT_EQ(acdbOpenAcDbEntity(second, line, c.mode, c.openErased), c.expected) << c.name;
        // The pointer must agree with the status: set on success, null on every refusal.
        EXPECT_EQ(second != nullptr, c.expected == Acad::eOk) << c.name;
        if (second != nullptr) {
            EXPECT_EQ(second->close(), Acad::eOk);
        }
        if (first != nullptr) {
            EXPECT_EQ(first->close(), Acad::eOk);
        }
        if (c.before == Before::erased) {
            // Undoing the erasure needs an open that asks for erased objects, since a plain write
            // open gives eWasErased.
            ASSERT_EQ(acdbOpenAcDbEntity(first, line, AcDb::kForWrite, true), Acad::eOk);
            EXPECT_EQ(first->erase(false), Acad::eOk);
            first->close();
        }
        EXPECT_EQ(db.numOpenObjects(), 0u) << c.name;
    }
}

TEST_F(OpenCloseTest, NullIdOpensNothing) {
    // The pointer starts as a non-null value that is never followed, so the check shows that a
    // failed open itself writes null.
    AcDbObject* object = reinterpret_cast<AcDbObject*>(this);
    EXPECT_EQ(acdbOpenObject(object, AcDbObjectId::kNull, AcDb::kForRead), Acad::eNullObjectId);
    EXPECT_EQ(object, nullptr);
}

TEST_F(OpenCloseTest, ReadersCountUntilEachCloses) {
    AcDbEntity* a = nullptr;
    AcDbEntity* b = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(a, line, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(acdbOpenAcDbEntity(b, line, AcDb::kForRead), Acad::eOk);
    // The count is of opens, not of objects: two readers of one line make 2.
    EXPECT_EQ(db.numOpenObjects(), 2u);
    // Only a sole reader can become the writer. While b is open the upgrade is refused and a stays
    // a reader; once b has closed, the same call succeeds and the line still counts as one open.
    EXPECT_EQ(a->upgradeOpen(), Acad::eWasOpenedForRead);
    EXPECT_EQ(b->close(), Acad::eOk);
    EXPECT_EQ(a->upgradeOpen(), Acad::eOk);
    EXPECT_TRUE(a->isWriteEnabled());
    EXPECT_EQ(db.numOpenObjects(), 1u);
    EXPECT_EQ(a->downgradeOpen(), Acad::eOk);
    EXPECT_FALSE(a->isWriteEnabled());
    EXPECT_EQ(a->close(), Acad::eOk);
}

// The two errors differ: an object of the database that is already closed gives eNotOpenForRead,
// while one that was never added gives eNotInDatabase.
TEST_F(OpenCloseTest, ClosingTwiceAndClosingANewObjectAreErrors) {
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(entity, line, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(entity->close(), Acad::eOk);
    EXPECT_EQ(entity->close(), Acad::eNotOpenForRead);
    AcDbLine temporary({0, 0, 0}, {1, 1, 0});
    EXPECT_EQ(temporary.close(), Acad::eNotInDatabase);
}

TEST_F(OpenCloseTest, SettersNeedTheObjectOpenForWrite) {
    AcDbLine* opened = nullptr;
    ASSERT_EQ(acdbOpenObject(opened, line, AcDb::kForRead), Acad::eOk);
    // The database owns the line, so the address remains valid after close. It is used below to
    // show that a stale pointer can still read but no longer write.
    AcDbLine* closed = opened;
    EXPECT_EQ(opened->setEndPoint({5, 5, 5}), Acad::eNotOpenForWrite);
    EXPECT_EQ(opened->setColorIndex(1), Acad::eNotOpenForWrite);
    opened->close();
    EXPECT_EQ(closed->setEndPoint({5, 5, 5}), Acad::eNotOpenForWrite);
    EXPECT_EQ(closed->transformBy(AcGeMatrix3d::translation({1, 0, 0})), Acad::eNotOpenForWrite);
    // Both values are those from before the refused calls, so a setter must check for write access
    // before it stores anything.
    EXPECT_EQ(closed->endPoint(), AcGePoint3d(10, 0, 0));
    EXPECT_EQ(closed->colorIndex(), 256);

    // A new object is the creator's and may always change.
    AcDbLine temporary;
    EXPECT_EQ(temporary.setEndPoint({1, 2, 3}), Acad::eOk);
}

// The class can be checked only once the id has led to an object, so a mismatch must leave neither
// a pointer nor an open behind. A layer record is no entity, and a line is no circle.
TEST_F(OpenCloseTest, OpeningAsTheWrongClassLeavesNothingOpen) {
    AcDbEntity* entity = nullptr;
    EXPECT_EQ(acdbOpenAcDbEntity(entity, db.layerZero(), AcDb::kForRead),
              Acad::eNotThatKindOfClass);
    EXPECT_EQ(entity, nullptr);
    AcDbCircle* circle = nullptr;
    EXPECT_EQ(acdbOpenObject(circle, line, AcDb::kForWrite), Acad::eNotThatKindOfClass);
    EXPECT_EQ(db.numOpenObjects(), 0u);
}

TEST_F(OpenCloseTest, ErasingNeedsAWriteOpenAndHappensOnce) {
    {
        Opened<AcDbEntity> reader(line, AcDb::kForRead);
        EXPECT_EQ(reader->erase(), Acad::eNotOpenForWrite);
    }
    // An object that was never added has no place in a database to be erased from, so it gets a
    // status of its own.
    EXPECT_EQ(AcDbLine().erase(), Acad::eNotInDatabase);
    Opened<AcDbEntity> writer(line, AcDb::kForWrite);
    // Each direction works only from the opposite state: unerasing a live line gives
    // eWasNotErased, and erasing it twice gives eWasErased.
    EXPECT_EQ(writer->erase(false), Acad::eWasNotErased);
    EXPECT_EQ(writer->erase(), Acad::eOk);
    EXPECT_EQ(writer->erase(), Acad::eWasErased);
    // The id reports the erasure at once, while the writer still has the line open.
    EXPECT_TRUE(line.isErased());
}

// Layer 0, model space and the layer table refuse to be erased even when open for write, and the
// refusal leaves them unerased.
TEST_F(OpenCloseTest, ThePermanentObjectsCannotBeErased) {
    for (const AcDbObjectId id : {db.layerZero(), db.modelSpaceId(), db.layerTableId()}) {
        Opened<AcDbObject> object(id, AcDb::kForWrite);
        EXPECT_EQ(object->erase(), Acad::eNotApplicable);
        EXPECT_FALSE(object->isErased());
    }
}

} // namespace
