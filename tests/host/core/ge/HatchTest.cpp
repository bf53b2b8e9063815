// Hatch geometry: boundary loops flattened into polygons and how they nest, and the pieces of a
// pattern's line family inside them (even-odd, dashed, within a window and a budget).
#include "host/core/ge/HatchLines.h"
#include "host/core/ge/Loop2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

namespace {

using Polygon = std::vector<AcGePoint2d>;

Polygon square(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

ge::PatternLine family(double angleDegrees, AcGePoint2d base, AcGeVector2d offset,
                       std::vector<double> dashes = {}) {
    return {angleDegrees * std::numbers::pi / 180, base, offset, std::move(dashes)};
}

std::string describe(const std::vector<ge::HatchStroke>& strokes) {
    std::ostringstream s;
    for (const ge::HatchStroke& p : strokes) {
        s << " (" << p.from.x << "," << p.from.y << ")-(" << p.to.x << "," << p.to.y << ")";
    }
    return s.str();
}

TEST(HatchLinesTest, ThePiecesOfALineFamilyInsideThePolygons) {
    const struct Case {
        const char* name;
        std::vector<Polygon> polygons;
        ge::PatternLine line;
        std::size_t pieces;
        double length; // of all pieces together
        std::size_t dots = 0;
    } cases[] = {
        {"a square, lines every unit from its bottom edge",
         {square(0, 0, 10, 10)},
         family(0, {0, 0}, {0, 1}),
         10,
         100},
        {"the same, the offset given downwards",
         {square(0, 0, 10, 10)},
         family(0, {0, 0}, {0, -1}),
         10,
         100},
        {"vertical lines", {square(0, 0, 10, 4)}, family(90, {0.5, 0}, {1, 0}), 10, 40},
        {"a hole (an island)",
         {square(0, 0, 10, 10), square(4, 4, 6, 6)},
         family(0, {0, 0.5}, {0, 1}),
         12,
         96},
        {"an island in the island is filled again",
         {square(0, 0, 10, 10), square(2, 2, 8, 8), square(4, 4, 6, 6)},
         family(0, {0, 0.5}, {0, 1}),
         18,
         68},
        // Lines through the diamond's vertices: once through the side corners (y = 5), nothing
        // where a line only touches the bottom corner.
        {"vertices on the lines",
         {{{5, 0}, {10, 5}, {5, 10}, {0, 5}}},
         family(0, {0, 0}, {0, 1}),
         9,
         50},
        {"dashes of 2 with gaps of 1",
         {square(0, 0, 10, 10)},
         family(0, {0, 5}, {0, 20}, {2, -1}),
         4,
         7},
        // Line 1 starts its dashes 1.5 further along: [-1.5, -0.5], [1.5, 2.5], ...
        {"each line's dashes start at its own point",
         {square(0, 0, 10, 2)},
         family(0, {0, 0}, {1.5, 1}, {1, -2}),
         7,
         7},
        {"dots every 2", {square(0, 0, 10, 10)}, family(0, {0, 5}, {0, 20}, {0, -2}), 6, 0, 6},
        {"gaps only draw nothing", {square(0, 0, 10, 10)}, family(0, {0, 0}, {0, 1}, {-1}), 0, 0},
        {"a polygon of two points has no inside",
         {{{0, 0}, {10, 10}}},
         family(0, {0, 0.5}, {0, 1}),
         0,
         0},
    };
    for (const Case& c : cases) {
        std::vector<ge::HatchStroke> out;
        ASSERT_TRUE(ge::hatchLines(c.polygons, c.line, {}, 1000, out)) << c.name;
        double length = 0.0;
        std::size_t dots = 0;
        for (const ge::HatchStroke& piece : out) {
            length += piece.from.distanceTo(piece.to);
            dots += piece.from == piece.to ? 1 : 0;
        }
        EXPECT_EQ(out.size(), c.pieces) << c.name << ":" << describe(out);
        EXPECT_NEAR(length, c.length, 1e-9) << c.name << ":" << describe(out);
        if (c.dots > 0) {
            EXPECT_EQ(dots, c.dots) << c.name << ":" << describe(out);
        }
    }
}

TEST(HatchLinesTest, AWindowOrABudgetLimitsTheLines) {
    const std::vector<Polygon> big = {square(0, 0, 100, 100)};
    const ge::PatternLine lines = family(0, {0, 0}, {0, 1});
    std::vector<ge::HatchStroke> out;
    // The lines that meet y 10 to 20, and a line to spare on each side at most.
    ASSERT_TRUE(ge::hatchLines(big, lines, ge::Box2d({40, 10}, {60, 20}), 1000, out));
    EXPECT_GE(out.size(), 11U);
    EXPECT_LE(out.size(), 13U);
    for (const ge::HatchStroke& piece : out) {
        EXPECT_GE(piece.from.y, 9.0);
        EXPECT_LE(piece.from.y, 21.0);
    }

    // Over the budget, or lines that are not apart: nothing is added.
    out.assign(1, {{7, 7}, {8, 8}});
    EXPECT_FALSE(ge::hatchLines(big, lines, {}, 50, out));
    EXPECT_FALSE(ge::hatchLines(big, family(0, {0, 0}, {0, 1}, {0.001, -0.001}), {}, 5000, out));
    EXPECT_FALSE(ge::hatchLines(big, family(0, {0, 0}, {3, 0}), {}, 5000, out));
    EXPECT_FALSE(ge::hatchLines(big, family(0, {0, 0}, {0, NAN}), {}, 5000, out));
    ASSERT_EQ(out.size(), 1U);
    EXPECT_EQ(out[0].to, AcGePoint2d(8, 8));
}

TEST(LoopTest, EdgesFollowOneAnotherWhicheverWayTheyAreStored) {
    // A half disc below its diameter: the diameter from right to left, then the arc back; the
    // same with the diameter stored backwards; and above it by a clockwise arc.
    const AcGeLineSeg3d diameter({1, 0, 0}, {-1, 0, 0});
    const AcGeLineSeg3d backwards({-1, 0, 0}, {1, 0, 0});
    const AcGeCircArc3d below({0, 0, 0}, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1,
                              std::numbers::pi, 2 * std::numbers::pi);
    const AcGeCircArc3d clockwise({0, 0, 0}, -AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1,
                                  std::numbers::pi, 2 * std::numbers::pi);
    const struct {
        const char* name;
        ge::Loop2d loop;
        double lowY, highY;
    } cases[] = {
        {"in order", {{diameter, below}}, -1, 0},
        {"a line stored backwards", {{backwards, below}}, -1, 0},
        {"a clockwise arc", {{diameter, clockwise}}, 0, 1},
    };
    for (const auto& c : cases) {
        Polygon polygon;
        ge::flatten(c.loop, 1e-3, polygon);
        ASSERT_GT(polygon.size(), 10U) << c.name;
        EXPECT_NE(polygon.front(), polygon.back()) << c.name << ": the closing vertex repeated";
        double area = 0.0;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const AcGePoint2d& a = polygon[i];
            const AcGePoint2d& b = polygon[(i + 1) % polygon.size()];
            area += a.x * b.y - b.x * a.y;
        }
        // A polygon that doubles back on itself would have lost most of its area.
        EXPECT_NEAR(std::abs(area) / 2, std::numbers::pi / 2, 1e-2) << c.name;
        const ge::Box2d box = ge::extents(c.loop);
        EXPECT_NEAR(box.min.y, c.lowY, 1e-12) << c.name;
        EXPECT_NEAR(box.max.y, c.highY, 1e-12) << c.name;
    }
}

TEST(LoopTest, NestingDepthsCountTheLoopsAround) {
    const std::vector<Polygon> polygons = {square(0, 0, 10, 10), square(2, 2, 8, 8),
                                           square(4, 4, 6, 6), square(20, 0, 30, 10),
                                           square(3, 3, 3.5, 3.5)};
    EXPECT_EQ(ge::nestingDepths(polygons), (std::vector<int>{0, 1, 2, 0, 2}));
    EXPECT_TRUE(ge::nestingDepths({}).empty());
}

} // namespace
