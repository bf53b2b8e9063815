// GenerateProfile at the level of the entities it creates: their kinds, points, texts, heights,
// alignments and order, the placement by the drag, and the runs it refuses.
#include "ProfileRun.h"
#include "plugin/profile/DrawProfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace proftest;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// A straight section 20 m long due east with one annotated contour point between its ends; the
// test fixture's settings give kx = ky = 1.
void straightSection(CDocData& data) {
    CDataStruct middle = contour(10, 12, u"A");
    // The mark gives a contour point its column in the spacing and elevation rows; the first and
    // last points get theirs without one.
    middle.bMark = 1;
    // The plan position is separate from the distance and the elevation: the bearings are computed
    // from pt, the profile line from dDist and dHigh.
    middle.pt = {10, 0, 12};
    data.vecData = {endpoint(0, 10, {0, 0, 0}), middle, endpoint(20, 12, {20, 0, 0})};
}

// Pins the creation order as well as the geometry: profile line, frame, point labels, then the
// rows from top to bottom. Other tests rely on it when they take the front entity as the profile
// line. The middle point shows the mapping: distance 10 and elevation 12 land on (15,7), and its
// label line starts 2 above that, at 9, and ends at 14, where the text stands.
TEST_F(ProfileRunTest, EveryStepInTheOrderOfTheRun) {
    straightSection(data());
    // With 10 to 20 and an interval of 5, a single band fits: 10 to 15, drawn from y = 5 to y =
    // 10. The next one would start at 20 and pass the top, so 20 gets no label either.
    data().dFrameBottom = 10;
    data().dFrameTop = 20;
    // The three switches turn on the distance row (8 high), the spacing and elevation pair (16
    // high) and the bearing row (8 high), which together reach from y = 0 down to y = -32.
    data().bXScale = 1;
    data().bDistAndHigh = 1;
    data().bDirection = 1;
    // W = 20, H = (20 - 10 + 5) = 15, X(d) = 5 + d, Y(h) = h - 5.
    EXPECT_THAT(describe(run(AcGePoint3d::kOrigin)),
                ElementsAreArray<std::string>({
                    // profile line
                    "pline (5,5) (15,7) (25,7)",
                    // frame
                    "pline (0,0) (30,0)",
                    "text \"剖面图\" (10,33) 4 mid/bottom",
                    "text \"比例尺 水平 1:1000 垂直 1:1000\" (10,27) 2.5 mid/bottom",
                    "pline (0,0) (0,15) (-1.5,15) (-1.5,0) (0,0)",
                    "text \"高程(m)\" (-2,15) 2.5 right/bottom",
                    "pline (30,0) (30,15) (31.5,15) (31.5,0) (30,0)",
                    "text \"高程(m)\" (32.75,15) 2.5 left/bottom",
                    "pline/1.5 (-0.75,5) (-0.75,10)",
                    "pline/1.5 (30.75,5) (30.75,10)",
                    "text \"10\" (-2.75,5) 2.5 right/mid",
                    "text \"10\" (32.75,5) 2.5 left/mid",
                    // point label
                    "pline (15,9) (15,14)",
                    "text \"A\" (15,14) 2.5 center/bottom",
                    // distance row
                    "pline (-25,0) (31.5,0) (31.5,-8) (-25,-8) (-25,0)",
                    "pline (0,0) (0,-8)",
                    "text \"距离(m)\" (-12.5,-4) 3.4 center/mid",
                    "pline (5,0) (5,-2)",
                    "text \"0\" (5,-4) 2.5 center/mid",
                    "pline (15,0) (15,-2)",
                    "pline (10,0) (10,-1)",
                    "text \"10\" (15,-4) 2.5 center/mid",
                    "pline (25,0) (25,-2)",
                    "pline (20,0) (20,-1)",
                    "text \"20\" (25,-4) 2.5 center/mid",
                    // spacing and elevation rows
                    "pline (-25,-8) (31.5,-8) (31.5,-24) (-25,-24) (-25,-8)",
                    "pline (0,-8) (0,-24)",
                    "pline (-25,-16) (31.5,-16)",
                    "text \"间距(m)\" (-12.5,-12) 3.4 center/mid",
                    "text \"标高(m)\" (-12.5,-20) 3.4 center/mid",
                    "pline (5,-8) (5,-16)",
                    "text \"10\" (5,-20) 2.5 center/mid",
                    "pline (15,-8) (15,-16)",
                    "text \"12\" (15,-20) 2.5 center/mid",
                    "text \"10\" (10,-12) 2.5 center/mid",
                    "pline (25,-8) (25,-16)",
                    "text \"12\" (25,-20) 2.5 center/mid",
                    "text \"10\" (20,-12) 2.5 center/mid",
                    // bearing row
                    "pline (-25,-24) (31.5,-24) (31.5,-32) (-25,-32) (-25,-24)",
                    "pline (0,-24) (0,-32)",
                    "text \"方位(°)\" (-12.5,-28) 3.4 center/mid",
                    "pline (5,-24) (5,-32)",
                    "pline (22,-29) (5,-29) (10,-28) (12,-30)",
                    "pline (11,-28) (13,-30)",
                    "text \"270.0%%d\" (13,-28.5) 2.5 left/bottom",
                    "pline (8,-29) (25,-29) (20,-28) (18,-30)",
                    "pline (19,-28) (17,-30)",
                    "text \"90.0%%d\" (8,-28.5) 2.5 left/bottom",
                    "pline (25,-24) (25,-32)",
                }));
    // The insertion point is the last thing asked, after the entities exist. The command line
    // holds that prompt and nothing else, so the run reported no refusal.
    EXPECT_EQ(source.asked().back().prompt, kInsertionPointPrompt);
    EXPECT_EQ(commandLine.text(), kInsertionPointPrompt);
}

// The top edges of the row boxes (the five-point outlines that start at x = -25).
std::vector<std::string> rowBoxes(const std::vector<Drawn>& drawn) {
    // The prefix also takes the two-point line that divides the spacing row from the elevation
    // row, so that pair contributes two entries.
    return startingWith(drawn, "pline (-25,");
}

// Each row starts where the one above it ends, and a row switched off leaves no gap: the bearing
// row starts at -24 below the other two groups, but at 0 when it stands alone. The settings stay
// in data() between the runs, so each step only changes the switches it names.
TEST_F(ProfileRunTest, BaseRowsStackBelowTheFrame) {
    straightSection(data());
    data().bXScale = 1;
    data().bDistAndHigh = 1;
    data().bDirection = 1;
    EXPECT_THAT(rowBoxes(run(AcGePoint3d::kOrigin)),
                ElementsAre("pline (-25,0) (31.5,0) (31.5,-8) (-25,-8) (-25,0)",
                            "pline (-25,-8) (31.5,-8) (31.5,-24) (-25,-24) (-25,-8)",
                            "pline (-25,-16) (31.5,-16)",
                            "pline (-25,-24) (31.5,-24) (31.5,-32) (-25,-32) (-25,-24)"));

    data().bXScale = 0;
    data().bDistAndHigh = 0;
    EXPECT_THAT(rowBoxes(run(AcGePoint3d::kOrigin)),
                ElementsAre("pline (-25,0) (31.5,0) (31.5,-8) (-25,-8) (-25,0)"));

    data().bDirection = 0;
    EXPECT_THAT(rowBoxes(run(AcGePoint3d::kOrigin)), IsEmpty());
}

// The profile line's vertices, or none when it was not drawn.
std::vector<AcGePoint2d> profileLine(const std::vector<Drawn>& drawn) {
    // Relies on the profile line being the first entity a run creates.
    return drawn.empty() ? std::vector<AcGePoint2d>() : drawn.front().points;
}

// Forward, a point stands at x = 5 + d; reversed, at x = 5 + (40 - d). The two add up to 50, which
// is the mirror rule checked below: the point at distance 7 moves from 12 to 38.
TEST_F(ProfileRunTest, ReverseMirrorsTheProfileAndKeepsTheFrame) {
    data().vecData = {endpoint(0, 12), contour(7, 30), contour(13, 41), endpoint(40, 41)};
    const std::vector<Drawn> forward = run(AcGePoint3d::kOrigin);
    data().bReverse = 1;
    const std::vector<Drawn> reverse = run(AcGePoint3d::kOrigin);
    ASSERT_EQ(forward.size(), reverse.size());

    // W = 40: the mirror line is x = 25; the reversed line runs from the last point.
    const std::vector<AcGePoint2d> there = profileLine(forward);
    const std::vector<AcGePoint2d> back = profileLine(reverse);
    ASSERT_EQ(there.size(), 4u);
    ASSERT_EQ(back.size(), 4u);
    for (std::size_t i = 0; i < there.size(); ++i) {
        // The reversed line also lists its vertices from the last record to the first, so vertex i
        // is found at 3 - i. Elevations do not change.
        EXPECT_EQ(back[3 - i].x, 50 - there[i].x) << i;
        EXPECT_EQ(back[3 - i].y, there[i].y) << i;
    }
    // The reversed line still runs from left to right, starting at the left margin of 5.
    EXPECT_EQ(back.front().x, 5);
    // Skips the profile line at index 0. The contour points have no notes and the section has no
    // rows here, so what is left is the frame, which must not depend on the direction.
    for (std::size_t i = 1; i < forward.size(); ++i) {
        EXPECT_EQ(describe(forward[i]), describe(reverse[i]));
    }
}

TEST_F(ProfileRunTest, SplineThroughTheDrawnPoints) {
    data().vecData = {endpoint(0, 12), contour(7, 30), endpoint(40, 41)};
    // Selects a spline in place of the polyline; it passes through the same points, for example
    // distance 7 and elevation 30 at (12,35).
    data().bLineType = 1;
    const std::vector<Drawn> drawn = run(AcGePoint3d::kOrigin);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(describe(drawn.front()), "spline (5,17) (12,35) (45,46)");
    EXPECT_THAT(startingWith(drawn, "spline"), testing::SizeIs(1));
}

// The line and the labels choose their points by different rules. The line leaves out removed,
// hidden and turning points, so it goes straight from distance 0 to the added point at 25. The
// labels leave out hidden points too, but keep a removed one that has a note.
TEST_F(ProfileRunTest, WhichPointsTheLineAndTheLabelsTake) {
    CDataStruct removed = contour(10, 50, u"removed");
    removed.bDelete = 1;
    CDataStruct hidden = contour(20, 60, u"hidden");
    hidden.nType = kFiltered;
    CDataStruct added = contour(25, 30, u"加点");
    added.nType = kAdded;
    CDataStruct start = endpoint(0, 20);
    // A note on the first point, to show that an end point gets no label even when it has text.
    start.strNote = u"起点";
    data().vecData = {start, removed,         turning(15, {}), hidden,
                      added, contour(30, 40), endpoint(40, 40)};
    const std::vector<Drawn> drawn = run(AcGePoint3d::kOrigin);
    ASSERT_FALSE(drawn.empty());
    // Y(h) = h + 5 with the frame from 0.
    EXPECT_EQ(describe(drawn.front()), "pline (5,25) (30,35) (35,45) (45,45)");
    std::vector<std::string> labels;
    for (const Drawn& one : drawn) {
        // Only the point labels are aligned centre and bottom: the titles use mid and bottom, the
        // row texts centre and mid, and the frame's elevation texts are left or right aligned. A
        // new text with the same alignment would be counted here by mistake.
        if (one.kind == Drawn::Kind::text && one.horizontal == AcDb::kTextCenter &&
            one.vertical == AcDb::kTextBottom) {
            labels.push_back(describe(one));
        }
    }
    // A removed point keeps its label at its own elevation; hidden, start and turning points
    // get none, whatever their notes; an unnoted contour point gets none.
    EXPECT_THAT(labels, ElementsAre("text \"removed\" (15,62) 2.5 center/bottom",
                                    "text \"加点\" (30,42) 2.5 center/bottom"));
}

// The minimum of two counts records, not drawable points: with one removed and one hidden record
// the run goes ahead and draws the frame without a profile line.
TEST_F(ProfileRunTest, NoDrawablePointMakesNoLine) {
    CDataStruct a = contour(0, 10);
    a.bDelete = 1;
    CDataStruct b = contour(10, 10);
    b.nType = kFiltered;
    data().vecData = {a, b};
    const std::vector<Drawn> drawn = run(AcGePoint3d::kOrigin);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(describe(drawn.front()), "pline (0,0) (20,0)"); // the frame's base line first
}

// The left bands of the frame and the left labels.
std::vector<std::string> leftBands(const std::vector<Drawn>& drawn) {
    // The left bar reaches from x = -1.5 to 0, so its bands, drawn as wide polylines, have their
    // centre line at -0.75.
    return startingWith(drawn, "pline/1.5 (-0.75,");
}
std::vector<std::string> leftLabels(const std::vector<Drawn>& drawn) {
    std::vector<std::string> labels;
    for (const Drawn& one : drawn) {
        // Right and mid is the alignment of the left elevation labels alone: the labels on the
        // right are left aligned, and the heading of the left bar is aligned to the bottom.
        if (one.kind == Drawn::Kind::text && one.horizontal == AcDb::kTextRight &&
            one.vertical == AcDb::kTextVertMid) {
            labels.push_back(utf8(one.text));
        }
    }
    return labels;
}

// Bands and gaps alternate, each ty high, so a band starts every 2 * ty from lo. One is drawn only
// if it ends at or below hi: from 0 to 100 the last is 90 to 95, while with 105 the band from 100
// to 105 just fits. A label stands at the foot of each band, so their numbers agree. A range of 3
// has no room for a band of 5 and gets neither.
TEST_F(ProfileRunTest, ElevationBandsAndLabels) {
    struct Row {
        const char* name;
        double lo, hi, ty;
        std::size_t bands;
        std::vector<std::string> labels;
    };
    const Row rows[] = {
        {"top not labelled",
         0,
         100,
         5,
         10,
         {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90"}},
        {"last band ends at the top",
         0,
         105,
         5,
         11,
         {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
        {"range below one interval", 0, 3, 5, 0, {}},
        {"negative elevations", -20, 0, 5, 2, {"-20", "-10"}},
    };
    // The points at elevation 10 lie above the frame in the last two rows; the bands follow the
    // frame range alone.
    data().vecData = {endpoint(0, 10), endpoint(50, 10)};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        data().dFrameBottom = row.lo;
        data().dFrameTop = row.hi;
        data().txtY = row.ty;
        const std::vector<Drawn> drawn = run(AcGePoint3d::kOrigin);
        EXPECT_EQ(leftBands(drawn).size(), row.bands);
        // Counts both bars: the right one repeats the bands of the left.
        EXPECT_EQ(startingWith(drawn, "pline/1.5").size(), 2 * row.bands);
        EXPECT_EQ(leftLabels(drawn), row.labels);
    }
    // The first band runs from lo to lo + ty; the topmost of lo 0 hi 100 ends at 95.
    data().dFrameBottom = 0;
    data().dFrameTop = 100;
    const std::vector<std::string> bands = leftBands(run(AcGePoint3d::kOrigin));
    // Guards front() and back(), which need a band to be there.
    ASSERT_EQ(bands.size(), 10u);
    EXPECT_EQ(bands.front(), "pline/1.5 (-0.75,5) (-0.75,10)");
    EXPECT_EQ(bands.back(), "pline/1.5 (-0.75,95) (-0.75,100)");
}

// Labelled ticks stand two intervals apart and are 2 deep; a tick 1 deep marks the interval
// between two of them. With W = 95 the labelled ones stand 0, 20, 40, 60 and 80 from the start,
// and the next, at 100, no longer fits.
TEST_F(ProfileRunTest, DistanceTicks) {
    // tx 5 and kx 2 (XScale 500): one interval is 10 units; W = 95 or 100.
    data().XScale = 500;
    data().bXScale = 1;
    // Picks the lines that start at y = 0 and end at the given depth. The row's box ends back at y
    // = 0 and its divider at -8, so neither is mistaken for a tick.
    const auto ticks = [](const std::vector<Drawn>& drawn, std::string_view depth) {
        std::vector<std::string> result;
        for (const std::string& text : describe(drawn)) {
            if (text.starts_with("pline (") && text.ends_with(std::string(depth)) &&
                text.find(") (") != std::string::npos && text.find(",0) (") != std::string::npos) {
                result.push_back(text);
            }
        }
        return result;
    };
    data().vecData = {endpoint(0, 10), endpoint(47.5, 10)};
    std::vector<Drawn> drawn = run(AcGePoint3d::kOrigin);
    EXPECT_THAT(ticks(drawn, ",-2)"),
                ElementsAre("pline (5,0) (5,-2)", "pline (25,0) (25,-2)", "pline (45,0) (45,-2)",
                            "pline (65,0) (65,-2)", "pline (85,0) (85,-2)"));
    // No short tick at x = 95, although it would fit: a short tick is drawn only along with the
    // labelled tick that follows it.
    EXPECT_THAT(ticks(drawn, ",-1)"), ElementsAre("pline (15,0) (15,-1)", "pline (35,0) (35,-1)",
                                                  "pline (55,0) (55,-1)", "pline (75,0) (75,-1)"));
    const auto tickLabels = [](const std::vector<Drawn>& all) {
        std::vector<std::string> labels;
        for (const Drawn& one : all) {
            // The texts of the row stand at its middle, y = -4; asking for a positive x leaves out
            // the row's heading at -12.5.
            if (one.kind == Drawn::Kind::text && one.points.at(0).y == -4 &&
                one.points.at(0).x > 0) {
                labels.push_back(describe(one));
            }
        }
        return labels;
    };
    // The labels are real distances, not drawing units: 20 units from the start at kx = 2 is 10 m.
    EXPECT_THAT(tickLabels(drawn), ElementsAre("text \"0\" (5,-4) 2.5 center/mid",
                                               "text \"10\" (25,-4) 2.5 center/mid",
                                               "text \"20\" (45,-4) 2.5 center/mid",
                                               "text \"30\" (65,-4) 2.5 center/mid",
                                               "text \"40\" (85,-4) 2.5 center/mid"));

    // W = 100: the test allows equality, so a fifth labelled tick stands at x = 105.
    data().vecData = {endpoint(0, 10), endpoint(50, 10)};
    drawn = run(AcGePoint3d::kOrigin);
    EXPECT_EQ(ticks(drawn, ",-2)").back(), "pline (105,0) (105,-2)");
    EXPECT_EQ(ticks(drawn, ",-1)").back(), "pline (95,0) (95,-1)");
    EXPECT_EQ(tickLabels(drawn).back(), "text \"50\" (105,-4) 2.5 center/mid");

    // Shorter than two intervals: only the zero tick.
    data().vecData = {endpoint(0, 10), endpoint(9, 10)};
    // 9 m is 18 units, less than the 20 a labelled tick needs, so the short tick at 10 units is
    // left out as well.
    drawn = run(AcGePoint3d::kOrigin);
    EXPECT_THAT(ticks(drawn, ",-2)"), ElementsAre("pline (5,0) (5,-2)"));
    EXPECT_THAT(ticks(drawn, ",-1)"), IsEmpty());
}

// The spacing texts: the centred texts of the upper row of the spacing and elevation group.
std::vector<std::string> spacings(const std::vector<Drawn>& drawn) {
    std::vector<std::string> result;
    for (const Drawn& one : drawn) {
        // Holds only while the distance row is off: the spacing row is then the topmost, with its
        // middle at y = -4, and the elevations stand at -12. A positive x leaves out the heading.
        if (one.kind == Drawn::Kind::text && one.points.at(0).y == -4 && one.points.at(0).x > 0) {
            // std::to_string writes six decimals, which explains the form of the expected
            // positions.
            result.push_back(utf8(one.text) + " @" + std::to_string(one.points.at(0).x));
        }
    }
    return result;
}

// A spacing text stands midway between its two columns: 5 + 123.456 / 2 = 66.728.
TEST_F(ProfileRunTest, SpacingsAreThreeDecimalsWithoutTrailingZeros) {
    data().bDistAndHigh = 1;
    data().vecData = {endpoint(0, 10), endpoint(123.456, 10)};
    EXPECT_THAT(spacings(run(AcGePoint3d::kOrigin)), ElementsAre("123.456 @66.728000"));
    data().vecData = {endpoint(0, 10), endpoint(120, 10)};
    EXPECT_THAT(spacings(run(AcGePoint3d::kOrigin)), ElementsAre("120 @65.000000"));

    // Unmarked, removed and hidden points get no column: the next spacing is measured from the
    // last column drawn. Reversed, the same positive spacings in mirrored order.
    CDataStruct marked = contour(10.5, 20);
    // Of the contour points only this one gets a column: the one at 16 has no mark, and the marks
    // of the other two do not count because they are removed or hidden.
    marked.bMark = 1;
    CDataStruct removed = contour(12, 20);
    removed.bMark = 1;
    removed.bDelete = 1;
    CDataStruct hidden = contour(14, 20);
    hidden.bMark = 1;
    hidden.nType = kFiltered;
    data().vecData = {endpoint(0, 10), marked, removed,
                      contour(16, 20), hidden, endpoint(30.25, 10)};
    // Columns stand at distances 0, 10.5 and 30.25, so the second spacing is 30.25 - 10.5 = 19.75,
    // centred at 5 + 10.5 + 9.875 = 25.375.
    EXPECT_THAT(spacings(run(AcGePoint3d::kOrigin)),
                ElementsAre("10.5 @10.250000", "19.75 @25.375000"));
    // Reversed, the long spacing comes first, centred at 5 + 19.75 / 2 = 14.875, and the short one
    // at 5 + 19.75 + 5.25 = 30.
    data().bReverse = 1;
    EXPECT_THAT(spacings(run(AcGePoint3d::kOrigin)),
                ElementsAre("19.75 @14.875000", "10.5 @30.000000"));
}

TEST_F(ProfileRunTest, TheFirstColumnShowsTheFirstPointsOwnElevation) {
    data().bDistAndHigh = 1;
    CDataStruct start = endpoint(0, 10);
    start.dHigh = 17.25; // edited by the user
    // Without a mark the first point must still get its column, since the spacings are measured
    // from it.
    start.bMark = 0;
    data().vecData = {start, endpoint(20, 12)};
    const std::vector<Drawn> drawn = run(AcGePoint3d::kOrigin);
    // The elevation row is the lower half of the pair, so its texts stand at y = -12; x = 5 is the
    // first column.
    EXPECT_THAT(startingWith(drawn, "text \"17.25\" (5,-12)"), testing::SizeIs(1));
}

// The bearing texts, in creation order (the left-aligned texts below the frame).
std::vector<std::string> bearings(const std::vector<Drawn>& drawn) {
    std::vector<std::string> result;
    for (const Drawn& one : drawn) {
        // The heading of the frame's right bar has the same alignment but stands above the base
        // line, so the test for a negative y keeps it out.
        if (one.kind == Drawn::Kind::text && one.horizontal == AcDb::kTextLeft &&
            one.vertical == AcDb::kTextBottom && one.points.at(0).y < 0) {
            result.push_back(describe(one));
        }
    }
    return result;
}

// Bearings run clockwise from north, the positive y axis, and lie above 0 and up to 360. Each leg
// carries two: at its left end the direction back, at its right end the direction onward, 180
// degrees apart. The texts start 8 after the left column and 17 before the right one: 5 + 8 = 13
// and 105 - 17 = 88.
TEST_F(ProfileRunTest, Bearings) {
    data().bDirection = 1;
    struct Row {
        const char* name;
        AcGePoint3d to;
        const char* back;
        const char* forward;
    };
    const Row rows[] = {
        {"due east", {100, 0, 0}, "270.0%%d", "90.0%%d"},
        {"due north: 360, not 0", {0, 100, 0}, "180.0%%d", "360.0%%d"},
        {"due south", {0, -100, 0}, "360.0%%d", "180.0%%d"},
        {"north-east", {100, 100, 0}, "225.0%%d", "45.0%%d"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // data() lives on between the rows and the second half of each pass sets the flag, so it
        // has to be cleared here.
        data().bReverse = 0;
        // The distance stays 100 even where the plan points are farther apart, as in the
        // north-east row: the text positions come from the distance, the angles from the plan
        // points.
        data().vecData = {endpoint(0, 10, {0, 0, 0}), endpoint(100, 10, row.to)};
        EXPECT_THAT(
            bearings(run(AcGePoint3d::kOrigin)),
            ElementsAre("text \"" + std::string(row.back) + "\" (13,-4.5) 2.5 left/bottom",
                        "text \"" + std::string(row.forward) + "\" (88,-4.5) 2.5 left/bottom"));
        // Reversed, the section runs from its end: the bearings swap.
        data().bReverse = 1;
        EXPECT_THAT(
            bearings(run(AcGePoint3d::kOrigin)),
            ElementsAre("text \"" + std::string(row.forward) + "\" (13,-4.5) 2.5 left/bottom",
                        "text \"" + std::string(row.back) + "\" (88,-4.5) 2.5 left/bottom"));
    }
}

// The bearing row is cut at the first point, at turning points that are not removed and at the
// last point. The first leg runs due east to (100,0), the second due north to (100,100). Had the
// removed turn at (150,50) counted, there would be three legs and six texts; the contour point at
// 120 does not cut the row either.
TEST_F(ProfileRunTest, TurningPointsDivideTheBearingRowWhateverTheirMark) {
    data().bDirection = 1;
    data().bDistAndHigh = 1;
    CDataStruct removedTurn = turning(150, {150, 50, 0});
    removedTurn.bDelete = 1;
    data().vecData = {endpoint(0, 10, {0, 0, 0}), turning(100, {100, 0, 0}), contour(120, 11),
                      removedTurn, endpoint(200, 10, {100, 100, 0})};
    const std::vector<Drawn> drawn = run(AcGePoint3d::kOrigin);
    // The spacing pair above takes 16, so the row starts at -16 and its texts stand at -16 - 4.5 =
    // -20.5. The second leg runs from x = 105 to 205, which puts its texts at 113 and 188.
    EXPECT_THAT(bearings(drawn), ElementsAre("text \"270.0%%d\" (13,-20.5) 2.5 left/bottom",
                                             "text \"90.0%%d\" (88,-20.5) 2.5 left/bottom",
                                             "text \"180.0%%d\" (113,-20.5) 2.5 left/bottom",
                                             "text \"360.0%%d\" (188,-20.5) 2.5 left/bottom"));
    // Column lines of the bearing row (y0 = -16) at the first column, the turning point and the
    // end; the turning point has no column in the spacing row.
    EXPECT_THAT(startingWith(drawn, "pline (105,"), ElementsAre("pline (105,-16) (105,-24)"));
    EXPECT_THAT(startingWith(drawn, "pline (205,"),
                ElementsAre("pline (205,0) (205,-8)", "pline (205,-16) (205,-24)"));
}

// run() returns the entities as they were before the drag moved them, while members() gives the
// ids of the same entities as they now stand in the drawing. Comparing the two by index therefore
// yields the displacement of each point.
TEST_F(ProfileRunTest, TheDragPlacesTheDrawingAtThePickedPoint) {
    straightSection(data());
    data().bDistAndHigh = 1;
    const std::size_t before = modelSpace().size();
    const AcGePoint3d insertion(1756834, 5917243, 0);
    const std::vector<Drawn> atOrigin = run(insertion);
    ASSERT_FALSE(atOrigin.empty());
    // The run adds to model space just the entities it hands to the drag, with no helper left
    // behind.
    EXPECT_EQ(modelSpace().size(), before + atOrigin.size());
    ASSERT_EQ(members().size(), atOrigin.size());
    for (std::size_t i = 0; i < members().size(); ++i) {
        const std::optional<Drawn> placed = readEntity(members()[i]);
        ASSERT_TRUE(placed);
        ASSERT_EQ(placed->points.size(), atOrigin[i].points.size());
        for (std::size_t k = 0; k < placed->points.size(); ++k) {
            // Near, not equal: adding a small number to millions rounds it, as doubles of that
            // size are about 1e-9 apart.
            EXPECT_NEAR(placed->points[k].x, atOrigin[i].points[k].x + insertion.x, 1e-6);
            EXPECT_NEAR(placed->points[k].y, atOrigin[i].points[k].y + insertion.y, 1e-6);
        }
    }
}

// The entities are created before the drag begins, so a cancelled run has to erase them again. The
// layer and the style are not entities and stay behind for the next run.
TEST_F(ProfileRunTest, CancellingTheDragErasesEverythingButTheLayerAndTheStyle) {
    straightSection(data());
    data().bXScale = 1;
    data().bDistAndHigh = 1;
    data().bDirection = 1;
    const std::vector<AcDbObjectId> before = modelSpace();
    // Not empty even though the pick is cancelled: the list was read before the entities were
    // erased.
    ASSERT_FALSE(run(std::nullopt).empty());
    EXPECT_TRUE(dragAsked());
    EXPECT_EQ(modelSpace(), before);
    for (const AcDbObjectId id : members()) {
        AcDbEntity* entity = nullptr;
        // An erased object keeps its id but refuses to open with this status, so the check tells
        // an erased entity from one that was never in the drawing.
        EXPECT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForRead), Acad::eWasErased);
    }
    EXPECT_TRUE(hasLayer(kProfileLayer));
    EXPECT_TRUE(hasTextStyle(kProfileTextStyle));
}

TEST_F(ProfileRunTest, FewerThanTwoPointsDrawNothing) {
    for (std::size_t count : {0u, 1u}) {
        SCOPED_TRACE(count);
        data().vecData.assign(count, endpoint(0, 10));
        EXPECT_THAT(run(AcGePoint3d::kOrigin), IsEmpty());
        EXPECT_FALSE(dragAsked());
        EXPECT_THAT(modelSpace(), IsEmpty());
        // The point count is tested before the layer is created, so a run that draws nothing
        // leaves no trace in the drawing.
        EXPECT_FALSE(hasLayer(kProfileLayer));
        // Too few points end the run without a word, unlike the refused settings in the next test,
        // which print a message.
        EXPECT_TRUE(commandLine.text().empty());
    }
    // Two points are a whole drawing.
    data().vecData = {endpoint(0, 10), endpoint(10, 10)};
    const std::vector<Drawn> drawn = run(AcGePoint3d::kOrigin);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(describe(drawn.front()), "pline (5,15) (15,15)");
}

// Every row starts from a drawing that works and spoils one thing, so the message belongs to that
// change. All checks come before the layer, the style and the entities, since nothing is erased
// after a refusal.
TEST_F(ProfileRunTest, SettingsThatMakeNoSoundDrawingAreRefusedBeforeAnythingIsCreated) {
    // constexpr, so the lambdas in the table can use them without a capture; with a capture they
    // would no longer convert to the plain function pointer in Row.
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        void (*change)(CDocData&);
        std::u16string_view message;
    };
    // The frame top of 1e300 is finite, so it is not an invalid range. It would also give far too
    // many bands, yet the message expected is the one for the range, so that check has to come
    // before the interval count.
    const Row rows[] = {
        {"horizontal scale 0", [](CDocData& d) { d.XScale = 0; }, kInvalidScaleMessage},
        {"vertical scale negative", [](CDocData& d) { d.YScale = -500; }, kInvalidScaleMessage},
        {"plan scale 0", [](CDocData& d) { d.XYScale = 0; }, kInvalidScaleMessage},
        {"plan scale infinite", [](CDocData& d) { d.XYScale = kInf; }, kInvalidScaleMessage},
        {"distance interval 0", [](CDocData& d) { d.txtX = 0; }, kInvalidScaleMessage},
        {"elevation interval NaN", [](CDocData& d) { d.txtY = kNaN; }, kInvalidScaleMessage},
        {"scale ratio underflows",
         [](CDocData& d) {
             // Both scales are positive and finite by themselves, but their ratio 1e-400 is below
             // the smallest double and becomes 0, which would flatten the profile. The quotient
             // needs a check of its own.
             d.XYScale = 1e-200;
             d.YScale = 1e200;
         },
         kInvalidScaleMessage},
        {"frame top NaN", [](CDocData& d) { d.dFrameTop = kNaN; }, kInvalidFrameRangeMessage},
        {"frame bottom infinite", [](CDocData& d) { d.dFrameBottom = -kInf; },
         kInvalidFrameRangeMessage},
        {"elevation bands too dense", [](CDocData& d) { d.txtY = 0.001; },
         kTooManyIntervalsMessage},
        {"distance ticks too dense",
         [](CDocData& d) {
             // Turns on the row that carries the ticks: 20 m at 0.0001 m is 200000 intervals.
             d.bXScale = 1;
             d.txtX = 0.0001;
         },
         kTooManyIntervalsMessage},
        {"frame far beyond any drawing", [](CDocData& d) { d.dFrameTop = 1e300; },
         kOutOfRangeMessage},
        {"a point far away", [](CDocData& d) { d.vecData[1].dDist = 1e300; }, kOutOfRangeMessage},
        {"a point elevation NaN", [](CDocData& d) { d.vecData[1].dHigh = kNaN; },
         kOutOfRangeMessage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // data() keeps the change made by the row before, so the points and the settings are both
        // restored first. The row's own change has to come last, or the reset would undo it.
        straightSection(data());
        useRunSettings(data());
        row.change(data());
        // Emptied so that the comparison below sees only the message of this row.
        commandLine.clear();
        EXPECT_THAT(run(AcGePoint3d::kOrigin), IsEmpty());
        EXPECT_FALSE(dragAsked());
        EXPECT_EQ(commandLine.text(), row.message);
        EXPECT_THAT(modelSpace(), IsEmpty());
        EXPECT_FALSE(hasLayer(kProfileLayer));
        EXPECT_FALSE(hasTextStyle(kProfileTextStyle));
    }
}

// 1000 / 0.25 is 4000 intervals, and every second one is a band.
TEST_F(ProfileRunTest, ManyIntervalsWithinTheLimitAreDrawn) {
    // 0 to 1000 m at 0.25 m: 2000 bands on each bar, below the limit.
    data().vecData = {endpoint(0, 10), endpoint(10, 10)};
    data().txtY = 0.25;
    data().dFrameTop = 1000;
    EXPECT_EQ(leftBands(run(AcGePoint3d::kOrigin)).size(), 2000u);
}

} // namespace
