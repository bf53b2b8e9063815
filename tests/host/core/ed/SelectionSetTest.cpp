// Selection sets by name (acedSSAdd, acedSSDel, acedSSLength, acedSSName, acedSSFree) and
// result-buffer lists (acutBuildList, acutRelRb).
#include "EdFixture.h"

namespace {

using edtest::EdTest;

// Fixture for the selection set tests. An entity goes from append, which yields its object id,
// through nameOf to the ads_name that the acedSS calls take. Sets are named by the same type, so
// the tests can also pass a set where an entity belongs.
class SelectionSetTest : public EdTest {
public:
    ads_name nameOf(AcDbObjectId id) {
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and cannot
        // be used in a function that returns one.
        ads_name name;
        EXPECT_EQ(acdbGetAdsName(name, id), Acad::eOk);
        return name;
    }
};

TEST_F(SelectionSetTest, AddBuildsSetsInOrderEachEntityOnce) {
    const ads_name a = nameOf(append(new AcDbPoint({1, 0, 0})));
    const ads_name b = nameOf(append(new AcDbPoint({2, 0, 0})));
    ads_name set;
    ASSERT_EQ(acedSSAdd(nullptr, nullptr, set), RTNORM);
    EXPECT_TRUE(set.isSelectionSet());
    // Starts at -1 so that the 0 expected below must have been written by the call.
    Adesk::Int32 length = -1;
    ASSERT_EQ(acedSSLength(set, length), RTNORM);
    EXPECT_EQ(length, 0);
    // Adding b, a, b gives length 2 with b at index 0: the repeat does not grow the set. Passing a
    // set extends it in place, so the result names that same set.
    for (const ads_name& name : {b, a, b}) {
        ads_name result;
        ASSERT_EQ(acedSSAdd(&name, &set, result), RTNORM);
        EXPECT_EQ(result, set);
    }
    ASSERT_EQ(acedSSLength(set, length), RTNORM);
    EXPECT_EQ(length, 2);
    ads_name first;
    ASSERT_EQ(acedSSName(set, 0, first), RTNORM);
    EXPECT_EQ(first, b);
    EXPECT_EQ(acedSSName(set, -1, first), RTERROR);

    ads_name single;
    // With no set to extend, the call makes a second one, and each of the two needs its own
    // acedSSFree.
    ASSERT_EQ(acedSSAdd(&a, nullptr, single), RTNORM);
    EXPECT_NE(single, set);
    EXPECT_EQ(ed::leftovers(editor).selectionSets, 2u);
    EXPECT_EQ(acedSSFree(single), RTNORM);
    EXPECT_EQ(acedSSFree(set), RTNORM);
}

TEST_F(SelectionSetTest, AFreedSetsNameStaysInvalid) {
    ads_name set;
    ASSERT_EQ(acedSSAdd(nullptr, nullptr, set), RTNORM);
    ASSERT_EQ(acedSSFree(set), RTNORM);
    EXPECT_EQ(acedSSFree(set), RTERROR);
    Adesk::Int32 length = 0;
    EXPECT_EQ(acedSSLength(set, length), RTERROR);
    ads_name next;
    ASSERT_EQ(acedSSAdd(nullptr, nullptr, next), RTNORM);
    EXPECT_NE(next, set) << "numbers are not reused";
    const ads_name point = nameOf(append(new AcDbPoint()));
    ads_name result;
    EXPECT_EQ(acedSSAdd(&point, &set, result), RTERROR);
    // A set given without an entity is refused, although two nulls made an empty set above.
    EXPECT_EQ(acedSSAdd(nullptr, &next, result), RTERROR);
    EXPECT_EQ(acedSSAdd(&next, nullptr, result), RTERROR) << "a set's name is no entity's";
    EXPECT_EQ(acedSSFree(next), RTNORM);
}

TEST(ResultBufferTest, BuildListChecksEachValueAgainstItsCode) {
    resbuf* list = acutBuildList(RTPOINT, AcGePoint3d(1, 2, 3), RT3DPOINT, AcGePoint3d(4, 5, 6),
                                 RTSHORT, 7, RTSTR, u"DGX", 8, u"layer", RTREAL, 1.5, RTNONE);
    ASSERT_NE(list, nullptr);
    const resbuf* rb = list;
    EXPECT_EQ(rb->restype, RTPOINT);
    EXPECT_EQ(rb->resval.rpoint, AcGePoint3d(1, 2, 0)) << "a plan point";
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rpoint, AcGePoint3d(4, 5, 6));
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rint, 7);
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rstring, u"DGX");
    rb = rb->rbnext;
    EXPECT_EQ(rb->restype, 8);
    EXPECT_EQ(rb->resval.rstring, u"layer");
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rreal, 1.5);
    EXPECT_EQ(rb->rbnext, nullptr);
    EXPECT_EQ(acutRelRb(list), RTNORM);

    EXPECT_EQ(acutBuildList(RTPOINT, u"not a point", RTNONE), nullptr);
    EXPECT_EQ(acutBuildList(RTSHORT, 70000, RTNONE), nullptr) << "out of a short's range";
    EXPECT_EQ(acutBuildList(RTREAL, 1, RTNONE), nullptr) << "an integer for a real";
    EXPECT_EQ(acutBuildList(RTSHORT, 1, RTLONG), nullptr) << "not ended by RTNONE";
    // A list without values is a null pointer, and releasing null succeeds, so a result of
    // acutBuildList can go to acutRelRb unchecked.
    EXPECT_EQ(acutBuildList(RTNONE), nullptr);
    EXPECT_EQ(acutRelRb(nullptr), RTNORM);
}

} // namespace
