// The centre line of a series: its pieces walked by distance (lines and arcs), the stations,
// their texts, the cross-section lines, and the rows the profiles are laid out in.
#include "plugin/tools/CentreLine.h"

#include "platform/codepage/Unicode.h"
#include "plugin/tools/SeriesLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <set>

namespace toolstest {
namespace {

// Checks the geometry and the layout behind a series of profiles against figures that can be
// worked out by hand. A CentreLine is built from vertices and one bulge for each vertex; a
// distance along it gives a frame of point and direction, and the cross-sections and stations are
// derived from that line. The layout tests place profiles one after another, since the position of
// each depends on those before it. Comparisons of computed coordinates allow a small tolerance.
TEST(StationText, KilometresPlusMetresToTheMillimetre) {
    struct Case {
        double chainage;
        const char* text;
    };
    // Rounding has to come before the split into kilometres and metres: 1999.9999996 rounds to
    // 2000.000 and carries to K2+000.000, where splitting first would leave 1000.000 metres behind
    // K1. The sign stands before the kilometres, so -12 keeps it even though they are 0.
    const Case cases[] = {
        {0, "K0+000.000"},         {120, "K0+120.000"},          {5.5, "K0+005.500"},
        {1234.5678, "K1+234.568"}, {1999.9999996, "K2+000.000"}, {12000, "K12+000.000"},
        {-12, "K-0+012.000"},      {999.9994, "K0+999.999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::utf16ToUtf8(StationText(c.chainage)).text, c.text) << c.chainage;
    }
}

TEST(CentreLine, StraightPiecesTurnHalfwayAtTheirVertices) {
    // A bulge of 0 makes a piece straight, so the length is 100 + 50. Only the middle vertex is
    // interior, at distance 100.
    const CentreLine line({{0, 0}, {100, 0}, {100, 50}}, {0, 0, 0});
    EXPECT_DOUBLE_EQ(line.length(), 150);
    EXPECT_EQ(line.interiorVertexDistances(), std::vector<double>{100});
    const CentreLine::Frame along = line.frameAt(30);
    EXPECT_NEAR(along.point.x, 30, 1e-12);
    EXPECT_NEAR(along.direction.x, 1, 1e-12);
    // On the vertex the direction is the bisector of both pieces: (1, 0) + (0, 1) scaled to length
    // 1, which is sqrt(0.5) in each coordinate.
    const CentreLine::Frame corner = line.frameAt(100);
    EXPECT_NEAR(corner.point.x, 100, 1e-12);
    EXPECT_NEAR(corner.direction.x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(corner.direction.y, std::sqrt(0.5), 1e-12);
    const CentreLine::Frame up = line.frameAt(120);
    EXPECT_NEAR(up.point.y, 20, 1e-12);
    EXPECT_NEAR(up.direction.y, 1, 1e-12);
    EXPECT_NEAR(line.frameAt(500).point.y, 50, 1e-12) << "clamped to the end";

    // Left of the direction first: along +x, left is +y.
    const CrossSection section = CrossSectionAt(line, 30, 10, 5);
    EXPECT_NEAR(section.left.x, 30, 1e-12);
    EXPECT_NEAR(section.left.y, 10, 1e-12);
    EXPECT_NEAR(section.right.y, -5, 1e-12);
}

TEST(CentreLine, ArcsAreWalkedAlongTheCircleEitherWay) {
    // Quarter circles of radius 10 around the origin from (10, 0) to (0, 10): bulge tan(22.5°)
    // counter-clockwise; and back clockwise.
    const double bulge = std::tan(std::numbers::pi / 8);
    // The second pass swaps the ends and the sign of the bulge, so both walk the same quarter
    // circle and share its midpoint; only the direction there is reversed.
    for (const double turn : {1.0, -1.0}) {
        SCOPED_TRACE(turn);
        const AcGePoint2d from = turn > 0 ? AcGePoint2d(10, 0) : AcGePoint2d(0, 10);
        const AcGePoint2d to = turn > 0 ? AcGePoint2d(0, 10) : AcGePoint2d(10, 0);
        const CentreLine arc({from, to}, {turn * bulge, 0});
        EXPECT_NEAR(arc.length(), 5 * std::numbers::pi, 1e-12);
        const CentreLine::Frame middle = arc.frameAt(arc.length() / 2);
        EXPECT_NEAR(middle.point.x, 10 * std::sqrt(0.5), 1e-12);
        EXPECT_NEAR(middle.point.y, 10 * std::sqrt(0.5), 1e-12);
        // Tangent to the circle, in the direction of travel.
        EXPECT_NEAR(middle.direction.x, -turn * std::sqrt(0.5), 1e-12);
        EXPECT_NEAR(middle.direction.y, turn * std::sqrt(0.5), 1e-12);
        // The cross-section runs along the radius through the centre.
        const CrossSection section = CrossSectionAt(arc, arc.length() / 2, 4, 4);
        // Travelling counter-clockwise, left points to the centre: 10 - 4 = 6 from the origin, and
        // right reaches 10 + 4 = 14. Clockwise the two change places.
        EXPECT_NEAR(std::hypot(section.left.x, section.left.y), turn > 0 ? 6 : 14, 1e-12);
        EXPECT_NEAR(std::hypot(section.right.x, section.right.y), turn > 0 ? 14 : 6, 1e-12);
    }
    // A bulge of 1 is a half circle; above 1 the arc is longer than half.
    EXPECT_NEAR(CentreLine({{0, 0}, {20, 0}}, {1, 0}).length(), 10 * std::numbers::pi, 1e-12);
    // The bulge is the tangent of a quarter of the arc's angle, so this one stands for 3π/2. With
    // the chord of 20 the radius is 10 / sin(3π/4), about 14.14, and the arc about 66.6 long.
    const double three = std::tan(3 * std::numbers::pi / 8);
    EXPECT_NEAR(CentreLine({{0, 0}, {20, 0}}, {three, 0}).length(),
                10 / std::sin(3 * std::numbers::pi / 4) * 3 * std::numbers::pi / 2, 1e-9);
}

TEST(StationDistances, EveryIntervalAndOnRequestTheVertices) {
    // The line is 95 long with its vertex at 45. An interval of 20 ends at 80 and the end is not
    // added; 19 reaches it because 5 * 19 = 95. On request the vertex is sorted in between 40 and
    // 60.
    const CentreLine line({{0, 0}, {45, 0}, {45, 50}}, {0, 0, 0});
    EXPECT_EQ(StationDistances(line, 20, false), (std::vector<double>{0, 20, 40, 60, 80}));
    EXPECT_EQ(StationDistances(line, 20, true), (std::vector<double>{0, 20, 40, 45, 60, 80}));
    EXPECT_EQ(StationDistances(line, 19, false), (std::vector<double>{0, 19, 38, 57, 76, 95}))
        << "the end itself when it falls on the interval";
    EXPECT_EQ(StationDistances(line, 40, true), (std::vector<double>{0, 40, 45, 80}));
    EXPECT_EQ(StationDistances(line, 45, true), (std::vector<double>{0, 45, 90}))
        << "a vertex on a station once";
}

TEST(SeriesLayout, RowsBelowTheMapWithoutOverlap) {
    // A fixed seed, so a failure can be repeated with the same sizes.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> size(20, 300);
    // Rows start at x = 1000 below y = 500, under a map 800 wide, for 40 profiles with gaps of 10.
    SeriesLayout layout(1000, 500, 800, 40, 10);
    struct Box {
        double x0, y0, x1, y1;
    };
    std::vector<Box> placed;
    for (int i = 0; i < 40; ++i) {
        const double w = size(random);
        const double h = size(random) / 2;
        // The low corner is off the origin and differs for each profile, so a layout that ignored
        // a profile's own corner would misplace it.
        const AcGePoint2d low(-25 - w / 3, -30);
        const AcGePoint2d high(low.x + w, low.y + h);
        const AcGeVector2d offset = layout.place(low, high);
        placed.push_back(
            {low.x + offset.x, low.y + offset.y, high.x + offset.x, high.y + offset.y});
    }
    double right = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Box& a = placed[i];
        EXPECT_LE(a.y1, 500 + 1e-9) << i << " below the map";
        EXPECT_GE(a.x0, 1000 - 1e-9) << i;
        right = std::max(right, a.x1);
        for (std::size_t j = 0; j < i; ++j) {
            const Box& b = placed[j];
            // Two boxes keep the gap if they are at least 10 apart on one of the four sides. The
            // 1e-9 absorbs rounding where the gap is met exactly.
            const bool apart = a.x1 + 10 - 1e-9 <= b.x0 || b.x1 + 10 - 1e-9 <= a.x0 ||
                               a.y1 + 10 - 1e-9 <= b.y0 || b.y1 + 10 - 1e-9 <= a.y0;
            EXPECT_TRUE(apart) << i << " and " << j << " are closer than the gap";
        }
    }
    const double first = placed[0].x1 - placed[0].x0;
    // 7 is the smallest whole number whose square holds 40 profiles. A row may therefore be as
    // wide as the map or as seven columns of the first profile's width, whichever is more.
    EXPECT_LE(right - 1000, std::max(800.0, 7 * (first + 10)) + 1e-9) << "within the row width";
}

TEST(SeriesLayout, ALongSeriesUnderANarrowMapMakesASquareGrid) {
    // Sixteen profiles 50 wide under a map 100 wide: rows of four (4 x 50 + 3 gaps of 10).
    SeriesLayout layout(0, 0, 100, 16, 10);
    std::set<double> lefts;
    std::set<double> tops;
    for (int i = 0; i < 16; ++i) {
        // The low corner is the origin, so the offset is the left edge, and 30 more in y is the
        // top. The sets fold the sixteen places into four columns 50 + 10 apart and four rows 30 +
        // 10 apart.
        const AcGeVector2d offset = layout.place({0, 0}, {50, 30});
        lefts.insert(offset.x);
        tops.insert(offset.y + 30);
    }
    EXPECT_EQ(lefts, (std::set<double>{0, 60, 120, 180}));
    EXPECT_EQ(tops, (std::set<double>{0, -40, -80, -120}));
}

} // namespace
} // namespace toolstest
