// Placing drawn entities: a set built with acedSSAdd, dragged with a translating callback,
// moved by acedXformSS when accepted and erased when cancelled.
#include "EdFixture.h"

namespace {

using edtest::EdTest;

// Places a selection set by dragging it, over a drawing with one line and one circle. SetUp builds
// the set, a test queues its answer in the fixture's source before calling acedDragGen, and
// DragTranslate turns each cursor position it is given into a matrix relative to basePoint. The
// drag leaves the entities where they are, so the accepted path applies the translation with
// acedXformSS and the cancelled path erases the members one by one. basePoint sits at file scope
// because the callback receives only the cursor and the matrix.
AcGePoint3d basePoint;

// The plug-in's drag callback: the translation from the base point to the cursor.
int DragTranslate(const AcGePoint3d& cursor, AcGeMatrix3d& matrix) {
    // With the base at the origin, a cursor at (1, 2, 0) gives a translation by (1, 2, 0).
    matrix.setToTranslation(cursor - basePoint);
    return RTNORM;
}

class DragTest : public EdTest {
public:
    void SetUp() override {
        basePoint = AcGePoint3d::kOrigin;
        line = append(new AcDbLine({0, 0, 0}, {10, 0, 0}));
        circle = append(new AcDbCircle({5, 5, 0}, AcGeVector3d::kZAxis, 1));
        // Null for both name and source makes a new empty set; the calls below pass the set as
        // source and result, so it grows in place.
        ASSERT_EQ(acedSSAdd(nullptr, nullptr, set), RTNORM);
        for (const AcDbObjectId id : {line, circle}) {
            ads_name name;
            ASSERT_EQ(acdbGetAdsName(name, id), Acad::eOk);
            ASSERT_EQ(acedSSAdd(&name, &set, set), RTNORM);
        }
    }

    void TearDown() override {
        EXPECT_EQ(acedSSFree(set), RTNORM);
        EdTest::TearDown();
    }

    // Closes the curve before returning, so that a later open for write is not blocked by this
    // read. For the circle the start is centre plus radius along x: (5, 5, 0) gives (6, 5, 0).
    AcGePoint3d startOf(AcDbObjectId id) {
        AcDbCurve* curve = nullptr;
        AcGePoint3d start;
        if (acdbOpenObject(curve, id, AcDb::kForRead) == Acad::eOk) {
            curve->getStartPoint(start);
            curve->close();
        }
        return start;
    }

    AcDbObjectId line;
    AcDbObjectId circle;
    ads_name set;
};

TEST_F(DragTest, AcceptedDragMovesTheSetByTheTranslation) {
    std::vector<AcGeMatrix3d> shown;
    // A failed ASSERT in here leaves only the hook, not the test, which is why the size of shown
    // is asserted after the drag.
    source.setHook([&](const ed::InputRequest& request) {
        ASSERT_EQ(request.kind, ed::RequestKind::drag);
        ASSERT_NE(request.drag, nullptr);
        EXPECT_EQ(request.drag->members(), (std::vector<AcDbObjectId>{line, circle}));
        if (const std::optional<AcGeMatrix3d> m = request.drag->transformAt({1, 2, 0})) {
            shown.push_back(*m);
        }
    });
    source.pushPoint({30, 40, 0});
    ASSERT_EQ(acedInitGet(0, nullptr), RTNORM);
    AcGePoint3d to;
    ASSERT_EQ(acedDragGen(set, u"\n选择插入点:", 0, DragTranslate, to), RTNORM);
    EXPECT_EQ(to, AcGePoint3d(30, 40, 0));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].isEqualTo(AcGeMatrix3d::translation({1, 2, 0})));
    EXPECT_EQ(startOf(line), AcGePoint3d(0, 0, 0)) << "the drag itself moves nothing";

    AcGeMatrix3d move;
    move.setToTranslation(to - basePoint);
    ASSERT_EQ(acedXformSS(set, move), RTNORM);
    EXPECT_EQ(startOf(line), AcGePoint3d(30, 40, 0));
    // The circle's start (6, 5, 0) plus the move (30, 40, 0).
    EXPECT_EQ(startOf(circle), AcGePoint3d(36, 45, 0));
    EXPECT_EQ(commandLine.text(), u"\n选择插入点:");
}

TEST_F(DragTest, CancelledDragErasesTheSet) {
    source.push(ed::Cancelled{});
    AcGePoint3d to;
    ASSERT_EQ(acedDragGen(set, u"", 0, DragTranslate, to), RTCAN);
    Adesk::Int32 length = 0;
    ASSERT_EQ(acedSSLength(set, length), RTNORM);
    // The length is read once, so the indexes hold only because erasing a member does not take it
    // out of the set.
    for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name name;
        AcDbObjectId id;
        ASSERT_EQ(acedSSName(set, i, name), RTNORM);
        ASSERT_EQ(acdbGetObjectId(id, name), Acad::eOk);
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(entity->erase(), Acad::eOk);
        entity->close();
    }
    EXPECT_TRUE(line.isErased());
    EXPECT_TRUE(circle.isErased());
    ads_name erased;
    // The id of an erased entity still converts to a name, so the refusal below comes from
    // acedSSAdd itself.
    ASSERT_EQ(acdbGetAdsName(erased, line), Acad::eOk);
    ads_name other;
    EXPECT_EQ(acedSSAdd(&erased, nullptr, other), RTERROR) << "an erased entity joins no set";
}

TEST_F(DragTest, EnterGivesNoPointAndAStaleSetIsAnError) {
    source.push(ed::EnterPressed{});
    AcGePoint3d to;
    EXPECT_EQ(acedDragGen(set, u"", 0, DragTranslate, to), RTNONE);
    const ads_name stale = ads_name::selectionSet(set.setNumber() + 100);
    EXPECT_EQ(acedDragGen(stale, u"", 0, DragTranslate, to), RTERROR);
    EXPECT_EQ(acedXformSS(stale, AcGeMatrix3d::kIdentity), RTERROR);
}

TEST_F(DragTest, TransformReportsAMemberItCouldNotMoveAndMovesTheOthers) {
    // Held open for read, the circle cannot be opened for write by the transform.
    AcDbEntity* reader = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(reader, circle, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(acedXformSS(set, AcGeMatrix3d::translation({1, 0, 0})), RTERROR);
    reader->close();
    EXPECT_EQ(startOf(line), AcGePoint3d(1, 0, 0));
    EXPECT_EQ(startOf(circle), AcGePoint3d(6, 5, 0));
}

} // namespace
