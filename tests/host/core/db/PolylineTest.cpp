// Lightweight polylines: vertex widths as vertices are added (each vertex keeps its own), and
// the simplified copies by scale band that drawing the polyline small reads.
#include "host/api/db.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace dbtest {
namespace {

TEST(PolylineWidthTest, EachAddedVertexKeepsItsWidths) {
    struct Added {
        unsigned int index;
        double start;
        double end;
    };
    const struct {
        const char* name;
        std::vector<Added> added;
        std::vector<std::pair<double, double>> widths; // per vertex, in order
    } cases[] = {
        {"wide from the first vertex", {{0, 1.5, 1.5}, {1, 1.5, 1.5}}, {{1.5, 1.5}, {1.5, 1.5}}},
        {"only the first vertex wide", {{0, 2, 3}, {1, 0, 0}}, {{2, 3}, {0, 0}}},
        {"only the last vertex wide", {{0, 0, 0}, {1, 0, 0}, {2, 4, 1}}, {{0, 0}, {0, 0}, {4, 1}}},
        {"a wide vertex put in front", {{0, 0, 0}, {1, 0, 0}, {0, 1, 2}}, {{1, 2}, {0, 0}, {0, 0}}},
        {"a negative width is none", {{0, -1, 2}}, {{0, 2}}},
    };
    for (const auto& c : cases) {
        AcDbPolyline polyline(static_cast<unsigned int>(c.added.size()));
        double x = 0;
        for (const Added& vertex : c.added) {
            ASSERT_EQ(polyline.addVertexAt(vertex.index, AcGePoint2d(x++, 0), 0.0, vertex.start,
                                           vertex.end),
                      Acad::eOk)
                << c.name;
        }
        ASSERT_EQ(polyline.numVerts(), c.widths.size()) << c.name;
        for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
            double start = -1;
            double end = -1;
            ASSERT_EQ(polyline.getWidthsAt(i, start, end), Acad::eOk) << c.name;
            EXPECT_EQ(start, c.widths[i].first) << c.name << ", vertex " << i;
            EXPECT_EQ(end, c.widths[i].second) << c.name << ", vertex " << i;
        }
        EXPECT_TRUE(polyline.hasWidth()) << c.name;
    }
}

// A wave of n vertices a unit apart along x, amplitude 0.3: at band 0 (a unit) one segment.
AcDbPolyline wave(unsigned int n, bool closed = false) {
    AcDbPolyline polyline(n);
    for (unsigned int i = 0; i < n; ++i) {
        polyline.addVertexAt(i, {static_cast<double>(i), 0.3 * std::sin(i * 0.7)});
    }
    polyline.setClosed(closed);
    return polyline;
}

AcGePoint2d pointOf(const db::ChainOutline& outline, std::size_t i) {
    return {outline.origin.x + outline.offsets[i][0], outline.origin.y + outline.offsets[i][1]};
}

TEST(PolylineOutlineTest, ABandKeepsTheShapeWithinItsToleranceWithFewerVertices) {
    const AcDbPolyline polyline = wave(200);
    const db::ChainOutline* coarse = polyline.outline(0);
    ASSERT_NE(coarse, nullptr);
    ASSERT_EQ(coarse->offsets.size(), 2u) << "the whole wave lies within a unit of its chord";
    EXPECT_EQ(pointOf(*coarse, 0), AcGePoint2d(0, 0.0));
    EXPECT_NEAR(pointOf(*coarse, 1).x, 199.0, 1e-4);
    EXPECT_EQ(polyline.outline(0), coarse) << "made once";
    EXPECT_EQ(polyline.outline(-10), nullptr) << "a thousandth keeps nearly every vertex";
}

TEST(PolylineOutlineTest, ShortOrArcChainsAreDrawnWholeAndAChangeDropsTheCopies) {
    EXPECT_EQ(wave(db::ChainOutlines::kMinVertices - 1).outline(0), nullptr);
    AcDbPolyline arcs = wave(200);
    arcs.setBulgeAt(10, 0.5);
    EXPECT_EQ(arcs.outline(0), nullptr);

    const AcDbPolyline ring = wave(200, true);
    const db::ChainOutline* closed = ring.outline(0);
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(pointOf(*closed, closed->offsets.size() - 1), AcGePoint2d(0, 0.0))
        << "a closed chain's copy returns to its start";

    AcDbPolyline moved = wave(200);
    ASSERT_EQ(moved.outline(0)->offsets.size(), 2u);
    ASSERT_EQ(moved.setPointAt(100, {100, 40}), Acad::eOk);
    const db::ChainOutline* after = moved.outline(0);
    ASSERT_NE(after, nullptr);
    // The spike and the feet of its sides, which its chords pass far from.
    ASSERT_EQ(after->offsets.size(), 5u);
    EXPECT_NEAR(pointOf(*after, 1).x, 99.0, 1e-4);
    EXPECT_EQ(pointOf(*after, 2), AcGePoint2d(100, 40));
    EXPECT_NEAR(pointOf(*after, 3).x, 101.0, 1e-4);
}

} // namespace
} // namespace dbtest
