// Adding a point by hand: the user's line across the section line, its height, its place in
// the list, and the cases where nothing is added.
#include "SectionFixture.h"

#include <vector>

namespace sectiontest {
namespace {

// Drives AddPointByPick with two typed picks and compares the record list it leaves with the
// expected one. SetUp gives the section line and its records; the table tests call it again for
// each case, because a point added by one case would shift the numbers of the next. The tests read
// the outcome from the returned index, the printed prompts and the lists that distances() and
// indexes() draw from the records.
class AddedPoint : public SectionTest {
protected:
    // The section line (0,0)-(10,0)-(10,10)-(30,10) with a record at each vertex (distances
    // 0, 10, 20 and 40, numbered 0 to 3).
    void SetUp() override {
        newDrawing();
        // The third value is the length along the line up to the vertex: 10, then 10 + 10 = 20,
        // then 20 + 20 = 40.
        data().vecPnt = {CPntList(0, {0, 0, 0}, 0), CPntList(1, {10, 0, 0}, 10),
                         CPntList(2, {10, 10, 0}, 20), CPntList(3, {30, 10, 0}, 40)};
        // The loop below appends, so the list must start empty to end with exactly four records.
        data().vecData.clear();
        for (const CPntList& vertex : data().vecPnt) {
            CDataStruct record;
            record.nIndex = vertex.nIndex;
            record.pt = vertex.pt;
            record.dDist = vertex.dDist;
            data().vecData.push_back(record);
        }
        // One known layer name, so that a test can see whether adding a point changes the layer
        // list.
        data().vecLayer = {u"DGX"};
    }
    std::vector<double> distances() {
        std::vector<double> out;
        for (const CDataStruct& r : data().vecData) {
            out.push_back(r.dDist);
        }
        return out;
    }
    std::vector<int> indexes() {
        std::vector<int> out;
        for (const CDataStruct& r : data().vecData) {
            out.push_back(r.nIndex);
        }
        return out;
    }
};

TEST_F(AddedPoint, TheUsersLineGivesAPointAtItsPlaceWithTheFirstPicksHeight) {
    // A line of picks answers one prompt. The result is the index of the new record, and dist is
    // measured along the section line from its start.
    struct Case {
        const char* name;
        std::u16string picks;
        int result;
        AcGePoint3d pt;
        double dist;
    };
    // In the second case x = 25 lies 15 beyond the vertex at 20, hence 35. In the third the line
    // from (8,-1) to (11,2) meets y = 0 at x = 9 and x = 10 at y = 1, which are distances 9 and
    // 11; the smaller one is taken. In the fourth the new record shares distance 40 with the end
    // record and goes behind it.
    const std::vector<Case> cases{
        {"across the first segment", u"5,-5,12.5\n5,5,3\n", 1, {5, 0, 12.5}, 5},
        {"across the third segment: after the record at 20",
         u"25,5,7\n25,15\n",
         3,
         {25, 10, 7},
         35},
        {"across two segments near the turning vertex: the first along the line",
         u"8,-1,1\n11,2\n",
         1,
         {9, 0, 1},
         9},
        {"through the end vertex: after the end record", u"30,5,2\n30,10\n", 4, {30, 10, 2}, 40},
    };
    for (const Case& c : cases) {
        SetUp();
        answer(c.picks);
        // Discards earlier output, so that the comparison below sees what this call prints.
        takePrinted();
        EXPECT_EQ(engine.AddPointByPick(), c.result) << c.name;
        EXPECT_EQ(takePrinted(), u"选择起点:\n 选择终点:\n") << c.name;
        // One entry for each of the two prompts: the document is locked at both.
        EXPECT_EQ(lockedAtPrompt, (std::vector<bool>{true, true})) << c.name;
        expectClean(c.name);
        // Stops the test here on a wrong size, since the returned index is used on the list below.
        ASSERT_EQ(data().vecData.size(), 5u) << c.name << ": one point added";
        EXPECT_EQ(indexes(), (std::vector<int>{0, 1, 2, 3, 4})) << c.name;
        const CDataStruct& added = data().vecData[static_cast<std::size_t>(c.result)];
        EXPECT_TRUE(added.pt.isEqualTo(c.pt)) << c.name;
        EXPECT_NEAR(added.dDist, c.dist, 1e-9) << c.name;
        EXPECT_EQ(added.dHigh, c.pt.z) << c.name;
        EXPECT_EQ(added.nType, kAdded) << c.name;
        EXPECT_EQ(added.strNote, u"加点") << c.name;
        EXPECT_EQ(added.strLayer, u"加点层") << c.name;
        EXPECT_EQ(added.bMark, 0) << c.name;
        // The added record names a layer of its own, which must not enter the list of contour
        // layers.
        EXPECT_EQ(data().vecLayer, std::vector<std::u16string>{u"DGX"}) << c.name;
    }
}

TEST_F(AddedPoint, NothingIsAddedWhenThePicksFailOrTheLineMissesTheSection) {
    struct Case {
        const char* name;
        std::u16string picks;
        std::u16string printed;
    };
    // Enter at the first prompt ends like a cancel. A line that misses the section prints nothing
    // after the two prompts.
    const std::vector<Case> cases{
        {"first pick cancelled", u"*CANCEL*\n", u"选择起点:\n\n命令:用户取消\n "},
        {"second pick cancelled", u"5,-5\n*CANCEL*\n",
         u"选择起点:\n 选择终点:\n\n命令:用户取消\n "},
        {"Enter at the first pick", u"\n", u"选择起点:\n\n命令:用户取消\n "},
        {"the line crosses no segment", u"50,50\n60,60\n", u"选择起点:\n 选择终点:\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        answer(c.picks);
        takePrinted();
        EXPECT_EQ(engine.AddPointByPick(), -1) << c.name;
        EXPECT_EQ(takePrinted(), c.printed) << c.name;
        EXPECT_EQ(distances(), (std::vector<double>{0, 10, 20, 40})) << c.name;
        expectClean(c.name);
    }

    // One vertex makes no segment. The same picks cross the full line at (5,0), so the vertex
    // count alone decides here. The four records are those the last case left unchanged.
    data().vecPnt.resize(1);
    answer(u"5,-5\n5,5\n");
    EXPECT_EQ(engine.AddPointByPick(), -1) << "fewer than two vertices";
    EXPECT_EQ(distances(), (std::vector<double>{0, 10, 20, 40}));
    expectClean("fewer than two vertices");
}

// Points loaded from elsewhere may begin after the section line's start: a crossing before the
// first point is refused on its segment, so that at most one point is added and the first
// record stays first.
TEST_F(AddedPoint, ACrossingBeforeTheFirstPointIsRefused) {
    // The section line still starts at 0, but the records now start at 10 and are renumbered from
    // 0.
    data().vecData.erase(data().vecData.begin());
    for (CDataStruct& r : data().vecData) {
        --r.nIndex;
    }
    answer(u"5,-5\n5,5\n");
    EXPECT_EQ(engine.AddPointByPick(), -1);
    EXPECT_EQ(distances(), (std::vector<double>{10, 20, 40}));
    EXPECT_EQ(indexes(), (std::vector<int>{0, 1, 2}));

    // Across the first two segments: refused on the first, added on the second.
    answer(u"8,-1\n11,2\n");
    // The crossings are at distances 9 and 11. No record lies at or before 9; 11 follows the
    // record at 10, which gives index 1.
    EXPECT_EQ(engine.AddPointByPick(), 1);
    EXPECT_EQ(distances(), (std::vector<double>{10, 11, 20, 40}));
    EXPECT_EQ(indexes(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(AddedPoint, TheUsersLineIsDrawnAsATemporaryVector) {
    answer(u"5,-5,2\n5,5,9\n");
    engine.AddPointByPick();
    const std::vector<ed::TemporaryVector>& drawn =
        acDocManager->curDocument()->drawingState().view.temporaryVectors;
    ASSERT_EQ(drawn.size(), 1u);
    // Both ends keep the height of their own pick, although the added point takes its height from
    // the first.
    EXPECT_EQ(drawn[0].from, AcGePoint3d(5, -5, 2));
    EXPECT_EQ(drawn[0].to, AcGePoint3d(5, 5, 9));
    EXPECT_EQ(drawn[0].color, 100);
    EXPECT_FALSE(drawn[0].highlighted);
}

} // namespace
} // namespace sectiontest
