// The section model: the distance order, the same-position test, normalisation and the ordered
// insertion.
#include "plugin/section/PointList.h"

#include "plugin/records/PntList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Checks the section records and the two functions that keep their list in order, without a
// drawing or an editor. The helper builds a record from plan position, distance and height,
// writing the height to both pt.z and dHigh and leaving nIndex at 0. NormalisePointList and
// InsertOrdered change the vector they are given, so the tests hand them fresh lists and then
// compare distances, heights and numbers record by record.
CDataStruct at(double x, double y, double dist, double high = 0, PointType type = kContour) {
    CDataStruct record;
    record.pt = AcGePoint3d(x, y, high);
    record.dDist = dist;
    record.dHigh = high;
    record.nType = type;
    return record;
}

TEST(SectionRecords, ANewRecordIsEmptyAndCopiesKeepEveryField) {
    const CDataStruct empty;
    EXPECT_EQ(empty.nIndex, 0);
    EXPECT_EQ(empty.pt, AcGePoint3d(0, 0, 0));
    EXPECT_EQ(empty.dHigh, 0);
    EXPECT_EQ(empty.dDist, 0);
    EXPECT_EQ(empty.bDelete, 0);
    EXPECT_EQ(empty.bMark, 0);
    EXPECT_EQ(empty.nType, kContour);
    EXPECT_TRUE(empty.strNote.empty());
    EXPECT_TRUE(empty.strLayer.empty());

    // The values differ from the defaults checked above, so a field left out by the copy would
    // show.
    CDataStruct full = at(1, 2, 3, 4, kAdded);
    full.nIndex = 7;
    full.bDelete = 1;
    full.bMark = 1;
    full.strNote = u"加点";
    full.strLayer = u"加点层";
    CDataStruct copy;
    // Assignment to an existing record; copy construction is tried separately further down.
    copy = full;
    full.strNote = u"changed";
    EXPECT_EQ(copy.strNote, u"加点") << "strings are copied by value";
    EXPECT_EQ(copy.strLayer, u"加点层");
    EXPECT_EQ(copy.nIndex, 7);
    EXPECT_EQ(copy.bDelete, 1);
    EXPECT_EQ(copy.bMark, 1);
    EXPECT_EQ(copy.nType, kAdded);
    EXPECT_EQ(copy.pt, AcGePoint3d(1, 2, 4));
    EXPECT_EQ(CDataStruct(copy).dDist, 3);

    const CPntList vertex;
    EXPECT_EQ(vertex.nIndex, 0);
    EXPECT_EQ(vertex.dDist, 0);
    EXPECT_EQ(vertex.pt, AcGePoint3d(0, 0, 0));
}

TEST(SectionRecords, SamePlanPositionIsStrictlyWithinTheTolerance) {
    struct Case {
        const char* name;
        CDataStruct a, b;
        bool same;
    };
    // The boundary cases measure from 0, so the difference is exactly the literal 0.00001 and no
    // rounding can push it under the tolerance.
    const std::vector<Case> cases{
        {"half the tolerance on both axes", at(0, 0, 0), at(0.000005, 0.000005, 9), true},
        {"exactly the tolerance in x", at(0, 0, 0), at(0.00001, 0, 0), false},
        {"exactly the tolerance in y", at(0, 0, 0), at(0, -0.00001, 0), false},
        {"z and distance are ignored", at(5, 5, 1, 100), at(5, 5, 2, -3), true},
        {"far apart", at(0, 0, 0), at(1, 0, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.same) << c.name;
        EXPECT_EQ(c.b == c.a, c.same) << c.name << " (swapped)";
    }
    // Order looks at the distance and equality at the plan position. Two records can therefore be
    // equal by == while one is still less than the other.
    EXPECT_TRUE(at(0, 0, 1) < at(0, 0, 2));
    EXPECT_FALSE(at(0, 0, 2) < at(0, 0, 2)) << "no tolerance in the distance order";
    EXPECT_TRUE(at(0, 0, 2) < at(0, 0, 2 + 1e-12));
}

struct NormaliseCase {
    const char* name;
    std::vector<CDataStruct> points;
    std::vector<std::u16string> layers;
    // Distances and heights run in parallel, one entry for each record kept; the test takes the
    // expected count from distances.
    std::vector<double> distances; // of the records kept, in order
    std::vector<double> heights;
    std::vector<std::u16string> expectedLayers;
};

TEST(Normalisation, SortsDropsSamePositionsRenumbersAndCopiesEndHeights) {
    // In the fourth case 1.000008 is 0.000008 from the kept record at 1 and is dropped. 1.000016
    // is just as near to the dropped one but 0.000016 from the record at 1, so it stays, and the
    // end takes its height 3. In the fifth case the repeats are not adjacent in the input, and
    // capitals sort before small letters, so DGX comes before dgx.
    const std::vector<NormaliseCase> cases{
        {"two vertices without crossings are emptied",
         {at(0, 0, 0, 0, kEndpoint), at(10, 0, 10, 0, kEndpoint)},
         {},
         {},
         {},
         {}},
        {"three vertices stay; the ends take the turning point's 0",
         {at(20, 0, 20, 0, kEndpoint), at(10, 0, 10, 0, kTurning), at(0, 0, 0, 0, kEndpoint)},
         {},
         {0, 10, 20},
         {0, 0, 0},
         {}},
        {"ends take their neighbours' heights",
         {at(0, 0, 0, 0, kEndpoint), at(30, 0, 30, 0, kEndpoint), at(10, 0, 10, 101),
          at(20, 0, 20, 102)},
         {u"A"},
         {0, 10, 20, 30},
         {101, 101, 102, 102},
         {u"A"}},
        {"each record is compared with the last one kept, not with its neighbour",
         {at(0, 0, 0, 0, kEndpoint), at(1, 0, 1, 1), at(1.000008, 0, 1.000008, 2),
          at(1.000016, 0, 1.000016, 3), at(2, 0, 2, 0, kEndpoint)},
         {},
         {0, 1, 1.000016, 2},
         {1, 1, 3, 3},
         {}},
        {"layers are sorted by code unit and repeats dropped, case kept",
         {at(0, 0, 0), at(1, 0, 1), at(2, 0, 2)},
         {u"dgx", u"DGX", u"DGX", u"B", u"dgx", u"DGX"},
         {0, 1, 2},
         {0, 0, 0},
         {u"B", u"DGX", u"dgx"}},
        {"layers are kept even when the points are emptied", {}, {u"X", u"X"}, {}, {}, {u"X"}},
    };
    for (const NormaliseCase& c : cases) {
        // Normalisation works in place and the cases are const, so it is given copies.
        std::vector<CDataStruct> points = c.points;
        std::vector<std::u16string> layers = c.layers;
        NormalisePointList(points, layers);
        // A wrong count must end the test, because the expected lists are indexed by the record
        // number below.
        ASSERT_EQ(points.size(), c.distances.size()) << c.name;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].nIndex, static_cast<int>(i)) << c.name;
            EXPECT_EQ(points[i].dDist, c.distances[i]) << c.name << ", record " << i;
            EXPECT_EQ(points[i].dHigh, c.heights[i]) << c.name << ", record " << i;
        }
        EXPECT_EQ(layers, c.expectedLayers) << c.name;
    }
}

// A contour crossing exactly at a turning vertex is found on both neighbouring segments. At one
// distance the vertex's own record sorts first, whatever the input order, so it is the one that
// survives: the section line keeps its turning point (the bearing row needs it).
TEST(Normalisation, ACrossingAtATurningVertexFoundOnBothSegmentsLeavesTheTurningRecord) {
    // Sorted, the distances are 0, 5, four records at or within 0.000001 of 10, and 20. The
    // turning record comes first of the four and the other three fall within the tolerance of it,
    // which leaves 0, 5, 10 and 20.
    const std::vector<CDataStruct> input{
        at(0, 0, 0, 0, kEndpoint),      at(10, 0, 10, 5), at(10, 0, 10, 0, kTurning),
        at(10.000001, 0, 10.000001, 5), at(5, 0, 5, 4),   at(10, 0, 10, 5),
        at(20, 0, 20, 0, kEndpoint)};
    // Running the input both ways shows that the choice among records at one distance comes from
    // their type and not from the order they arrived in.
    for (const bool reversed : {false, true}) {
        std::vector<CDataStruct> points = input;
        if (reversed) {
            std::reverse(points.begin(), points.end());
        }
        std::vector<std::u16string> layers{u"L", u"L", u"L", u"L"};
        NormalisePointList(points, layers);
        ASSERT_EQ(points.size(), 4u) << "reversed " << reversed;
        // The start takes the height of the contour point at 5.
        EXPECT_EQ(points[0].dHigh, 4);
        EXPECT_EQ(points[1].dDist, 5);
        EXPECT_EQ(points[2].pt.x, 10);
        EXPECT_EQ(points[2].nType, kTurning) << "reversed " << reversed;
        EXPECT_EQ(points[3].dHigh, 0) << "the end takes the turning record's 0";
        EXPECT_EQ(points[3].nIndex, 3);
        EXPECT_EQ(layers, std::vector<std::u16string>{u"L"});
    }
}

// A crossing exactly at the start vertex leaves the start record, which takes the height of
// the record after it.
TEST(Normalisation, ACrossingAtTheStartLeavesTheStartRecord) {
    std::vector<CDataStruct> points{at(0, 0, 0, 7), at(4, 0, 4, 8), at(0, 0, 0, 0, kEndpoint),
                                    at(9, 0, 9, 0, kEndpoint)};
    std::vector<std::u16string> layers;
    NormalisePointList(points, layers);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].nType, kEndpoint);
    // The height is 8 and not 7: the crossing at the start is dropped before the end heights are
    // copied, so the neighbour is the record at 4.
    EXPECT_EQ(points[0].dHigh, 8);
}

// Records at 0, 10 and 20 (numbered 0 to 2) and the given distance inserted.
struct InsertCase {
    const char* name;
    double dist;
    // The index where the new record stands, or -1 when it is refused.
    int result;
    std::vector<double> distances;
    std::vector<int> indexes;
};

TEST(OrderedInsertion, PutsTheRecordAfterTheLastNotFartherAndRenumbersTheRest) {
    // For 15 the last record not farther is the one at 10 with index 1, so the new one gets index
    // 2 and the record at 20 moves to 3. An equal distance counts as not farther, so 10 also gives
    // 2. For -1 there is no such record.
    const std::vector<InsertCase> cases{
        {"between two records", 15, 2, {0, 10, 15, 20}, {0, 1, 2, 3}},
        {"at an existing distance: after it", 10, 2, {0, 10, 10, 20}, {0, 1, 2, 3}},
        {"at the first record's distance", 0, 1, {0, 0, 10, 20}, {0, 1, 2, 3}},
        {"after the end", 25, 3, {0, 10, 20, 25}, {0, 1, 2, 3}},
        {"at the end's distance: after the end", 20, 3, {0, 10, 20, 20}, {0, 1, 2, 3}},
        {"before the first record: refused, nothing changes", -1, -1, {0, 10, 20}, {0, 1, 2}},
    };
    for (const InsertCase& c : cases) {
        std::vector<CDataStruct> points{at(0, 0, 0), at(10, 0, 10), at(20, 0, 20)};
        // The helper leaves the numbers at 0. They are set here because the refused case expects
        // to find 0, 1, 2 untouched.
        for (std::size_t i = 0; i < points.size(); ++i) {
            points[i].nIndex = static_cast<int>(i);
        }
        // The position (0,5) matches none of the three records, so the place in the list follows
        // from the distance alone.
        CDataStruct added = at(0, 5, c.dist);
        added.strNote = u"new";
        EXPECT_EQ(InsertOrdered(points, added), c.result) << c.name;
        ASSERT_EQ(points.size(), c.distances.size()) << c.name;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].dDist, c.distances[i]) << c.name << ", record " << i;
            EXPECT_EQ(points[i].nIndex, c.indexes[i]) << c.name << ", record " << i;
        }
        // A refused record has no place to look at, and -1 cast to an unsigned index would be far
        // out of range.
        if (c.result >= 0) {
            EXPECT_EQ(points[static_cast<std::size_t>(c.result)].strNote, u"new") << c.name;
        }
    }
    // An empty list has no record at or before the new one, so the result is the same as for a
    // distance before the first record.
    std::vector<CDataStruct> none;
    EXPECT_EQ(InsertOrdered(none, at(0, 0, 5)), -1);
    EXPECT_TRUE(none.empty()) << "nothing is inserted into an empty list";
}

} // namespace
