// The checks as pure functions: the contour interval, and sequences of points with what the
// drawing says of their contours, each giving its findings on the right rows or none.
#include "plugin/tools/SectionCheck.h"

#include "platform/codepage/Unicode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace toolstest {
namespace {

// Tests the section checks on plain data, without a drawing. The contour interval is derived from
// a list of levels; CheckSection takes the points, the levels of each layer and the contours found
// at each point, and returns findings with an index, a kind and a text. Short sequences of levels
// are turned into full records, and the findings are reduced to pairs of list number and kind.
// Comparing whole sets means that a missing finding and an extra one both fail.
TEST(ContourInterval, IsTheMostFrequentGapBetweenDistinctLevels) {
    struct Case {
        const char* name;
        std::vector<double> levels;
        std::optional<double> interval;
    };
    std::vector<double> jacksboro;
    for (int level = 240; level <= 1076; level += 4) {
        jacksboro.push_back(level);
    }
    // The levels may come unsorted and repeated: 103, 101, 102, 104, 102 counts as 101 to 104. In
    // the list with 150 the gaps are 1, 1, 2, 1 and 45, so 1 wins. In 100, 101, 106 the gaps 1 and
    // 5 occur once each and the smaller is taken.
    const Case cases[] = {
        {"none", {}, std::nullopt},
        {"one level", {105, 105}, std::nullopt},
        {"metre contours", {103, 101, 102, 104, 102}, 1.0},
        {"four metres", jacksboro, 4.0},
        {"a missing and a mistyped level do not decide", {100, 101, 102, 104, 105, 150}, 1.0},
        {"a tie takes the smaller", {100, 101, 106}, 1.0},
        {"half metres", {10.5, 11, 11.5, 12}, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> got = ContourInterval(c.levels);
        // Has to stop the test on a mismatch, because the expected interval is dereferenced
        // whenever one was found.
        ASSERT_EQ(got.has_value(), c.interval.has_value());
        if (got) {
            EXPECT_NEAR(*got, *c.interval, 1e-9);
        }
    }
}

// A point of a sequence: a contour at its level on DGX unless its kind says otherwise.
struct P {
    double level;
    Adesk::Int32 type = kContour;
    Adesk::Int32 deleted = 0;
};

std::vector<CDataStruct> sequence(const std::vector<P>& given) {
    std::vector<CDataStruct> points;
    for (std::size_t i = 0; i < given.size(); ++i) {
        CDataStruct point;
        point.nIndex = static_cast<Adesk::Int32>(i);
        // Points stand 10 apart along x, and dDist agrees with that. The level is written to both
        // pt.z and dHigh.
        point.pt = AcGePoint3d(10.0 * static_cast<double>(i), 0.0, given[i].level);
        point.dDist = 10.0 * static_cast<double>(i);
        point.dHigh = given[i].level;
        point.nType = given[i].type;
        point.bDelete = given[i].deleted;
        // Only contours and filtered contours lie on a layer; end points, turning vertices and
        // added points have none.
        point.strLayer = given[i].type == kContour || given[i].type == kFiltered ? u"DGX" : u"";
        points.push_back(point);
    }
    return points;
}

// The list numbers and kinds of the findings.
std::set<std::pair<std::size_t, FindingKind>> rows(const std::vector<Finding>& findings) {
    // Being a set, it counts two findings of one kind on the same row once.
    std::set<std::pair<std::size_t, FindingKind>> result;
    for (const Finding& f : findings) {
        result.insert({f.index + 1, f.kind});
        EXPECT_FALSE(f.text.empty());
    }
    return result;
}

using K = FindingKind;
constexpr Adesk::Int32 kEnd = kEndpoint;

TEST(CheckSection, FindsEachFaultOnItsRowAndNothingOnSoundTerrain) {
    std::vector<double> metres;
    for (int level = 95; level <= 200; ++level) {
        metres.push_back(level);
    }
    // The wrong level has to be among the layer's levels as well, since a mistyped contour is part
    // of the drawing that the levels come from.
    std::vector<double> mistyped = metres;
    mistyped.push_back(1030);
    const ContourAtPoint through{103, u"DGX"};
    struct Case {
        const char* name;
        std::vector<P> points;
        std::vector<double> levels; // of layer DGX in the drawing
        std::vector<std::pair<std::size_t, std::vector<ContourAtPoint>>> contoursAt; // by No
        std::set<std::pair<std::size_t, FindingKind>> expected;                      // No, kind
    };
    // A step is reported on the later of its two points: 102 then 104 at an interval of 1 marks
    // row 4. When the contour between them is deleted or hidden by an empty turning vertex, the
    // mark falls on row 5. A level of 0 or 1030 gives its own kind only, not a step or a spike as
    // well. With 103 and 104 lying together on row 4, the 105 after them is no step.
    const std::vector<Case> cases = {
        {"a slope", {{101, kEnd}, {101}, {102}, {103}, {104}, {104, kEnd}}, metres, {}, {}},
        {"a ridge crossing its top contour twice",
         {{101, kEnd}, {101}, {102}, {103}, {103}, {102}, {101}, {101, kEnd}},
         metres,
         {},
         {}},
        {"a ridge touching its top contour once",
         {{101, kEnd}, {101}, {102}, {103}, {102}, {102, kEnd}},
         metres,
         {},
         {}},
        {"a hollow", {{105, kEnd}, {105}, {104}, {104}, {105}, {105, kEnd}}, metres, {}, {}},
        {"a missing contour",
         {{101, kEnd}, {101}, {102}, {104}, {105}, {105, kEnd}},
         metres,
         {},
         {{4, K::kStep}}},
        {"a contour at 0",
         {{101, kEnd}, {101}, {102}, {0}, {104}, {104, kEnd}},
         metres,
         {},
         {{4, K::kZeroElevation}}},
        {"a mistyped level",
         {{101, kEnd}, {101}, {102}, {1030}, {104}, {105}, {105, kEnd}},
         mistyped,
         {},
         {{4, K::kOddLevel}}},
        {"a contour crossed again out of order",
         {{101, kEnd}, {101}, {102}, {103}, {102}, {104}, {104, kEnd}},
         metres,
         {},
         {{5, K::kSpike}}},
        {"a single spike",
         {{101, kEnd}, {101}, {102}, {103}, {107}, {104}, {104, kEnd}},
         metres,
         {},
         {{5, K::kSpike}}},
        {"a copy of a contour on top of it leaves the section as it is",
         {{101, kEnd}, {101}, {102}, {103}, {103, kEnd}},
         metres,
         {{4, {through, through}}},
         {}},
        {"two levels on top of each other",
         {{101, kEnd}, {101}, {102}, {103}, {105}, {105, kEnd}},
         metres,
         {{4, {through, {104, u"DGX"}}}},
         {{4, K::kCoincident}}},
        {"a start point that took 0 from a turning vertex",
         {{0, kEnd}, {0, kTurning}, {101}, {102}, {102, kEnd}},
         metres,
         {},
         {{1, K::kEndpointFromTurn}}},
        {"an end point likewise",
         {{101, kEnd}, {101}, {102}, {0, kTurning}, {0, kEnd}},
         metres,
         {},
         {{5, K::kEndpointFromTurn}}},
        {"a crossing hidden under a turning vertex",
         {{101, kEnd}, {101}, {102}, {0, kTurning}, {104}, {104, kEnd}},
         metres,
         {{4, {through}}},
         {}},
        {"a gap a turning vertex does not fill",
         {{101, kEnd}, {101}, {102}, {0, kTurning}, {104}, {104, kEnd}},
         metres,
         {},
         {{5, K::kStep}}},
        {"a deleted contour leaves its gap",
         {{101, kEnd}, {101}, {102}, {103, kContour, 1}, {104}, {104, kEnd}},
         metres,
         {},
         {{5, K::kStep}}},
        {"hidden and added points are not contours",
         {{101, kEnd}, {101}, {0, kFiltered}, {150, kAdded}, {102}, {102, kEnd}},
         metres,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CDataStruct> points = sequence(c.points);
        SectionCheckInput input;
        // The input keeps a pointer to the list, so the list must outlive the call.
        input.points = &points;
        input.levelsByLayer[u"DGX"] = c.levels;
        // One entry for each point, empty where the case names no contours.
        input.contoursAt.resize(points.size());
        for (const auto& [no, contours] : c.contoursAt) {
            // The cases name rows by list number, which starts at 1.
            input.contoursAt[no - 1] = contours;
        }
        const std::vector<Finding> findings = CheckSection(input);
        EXPECT_EQ(rows(findings), c.expected);
        for (const Finding& f : findings) {
            SCOPED_TRACE(platform::utf16ToUtf8(f.text).text);
        }
    }
}

// The section crosses 99, 100 and 101, with 100 on JQX. That layer's levels lie 5 apart and DGX's
// mostly 1, and DGX itself has no 100, yet neither layer may give a finding.
TEST(CheckSection, AnIndexLayerIsJudgedByItsOwnInterval) {
    // Index contours every 5 m on a layer of their own, the others every metre.
    std::vector<CDataStruct> points = sequence({{99, kEnd}, {99}, {100}, {101}, {101, kEnd}});
    points[2].strLayer = u"JQX";
    SectionCheckInput input;
    input.points = &points;
    input.levelsByLayer[u"JQX"] = {95, 100, 105};
    input.levelsByLayer[u"DGX"] = {96, 97, 98, 99, 101, 102, 103, 104};
    EXPECT_TRUE(CheckSection(input).empty());

    // A layer with one level is judged against every layer's levels.
    input.levelsByLayer[u"JQX"] = {100};
    EXPECT_TRUE(CheckSection(input).empty());
    input.levelsByLayer[u"JQX"] = {130};
    // The input points to this list, so the change reaches the next check. 130 is far from the 96
    // to 104 of the other layer and is reported as an odd level alone, although it also stands out
    // between 99 and 101.
    points[2].dHigh = 130;
    EXPECT_EQ(rows(CheckSection(input)),
              (std::set<std::pair<std::size_t, FindingKind>>{{3, K::kOddLevel}}));
}

} // namespace
} // namespace toolstest
