// Lightweight polylines built vertex by vertex: the widths each vertex was given stay with it;
// and the simplified copies by scale band that drawing the polyline small reads.
#include "host/core/db/Polyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One call of addVertexAt. The index refers to the polyline as it stands at that moment, so a
// later entry can push earlier vertices back.
struct Vertex {
    unsigned int index; // where it is added
    double start;
    double end;
};

struct WidthCase {
    const char* name;
    std::vector<Vertex> added;
    // Start and end width of each vertex afterwards, in vertex order.
    std::vector<std::pair<double, double>> widths;
};

// Wanted and actual widths both go through this one format, so they compare as text and a failure
// prints the whole sequence.
std::string pair(double start, double end) {
    std::ostringstream text;
    text << '(' << start << ',' << end << ')';
    return text.str();
}

std::string widthsOf(const AcDbPolyline& polyline) {
    std::string text;
    for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
        // Starting from -1 makes a call that fills in nothing visible as (-1,-1), which no case
        // expects, since negative widths are stored as 0.
        double start = -1;
        double end = -1;
        polyline.getWidthsAt(i, start, end);
        text += pair(start, end);
    }
    return text;
}

TEST(PolylineTest, EveryVertexKeepsTheWidthsItWasAddedWith) {
    const WidthCase cases[] = {
        {"the same widths from the first vertex on",
         {{0, 1.5, 1.5}, {1, 1.5, 1.5}},
         {{1.5, 1.5}, {1.5, 1.5}}},
        {"widths on the first vertex only", {{0, 2, 3}, {1, 0, 0}}, {{2, 3}, {0, 0}}},
        {"widths from the second vertex on", {{0, 0, 0}, {1, 1, 2}}, {{0, 0}, {1, 2}}},
        {"a wide vertex put in front of narrow ones",
         {{0, 0, 0}, {1, 0, 0}, {0, 4, 5}},
         {{4, 5}, {0, 0}, {0, 0}}},
        {"a wide vertex put between two",
         {{0, 0, 0}, {1, 0, 0}, {1, 4, 5}},
         {{0, 0}, {4, 5}, {0, 0}}},
        {"negative widths are none", {{0, -1, -1}, {1, 1, 1}}, {{0, 0}, {1, 1}}},
    };
    for (const WidthCase& c : cases) {
        // Each case runs with and without room set aside in the constructor. The reserved number
        // must not show as vertices, or widthsOf would list more pairs than were added.
        for (const bool reserved : {false, true}) {
            AcDbPolyline polyline(reserved ? static_cast<unsigned int>(c.added.size()) : 0);
            double x = 0;
            // For {0, 0, 0}, {1, 0, 0}, {1, 4, 5} the third entry takes index 1 and moves the
            // second to index 2, so the text is (0,0)(4,5)(0,0).
            for (const Vertex& vertex : c.added) {
                ASSERT_EQ(polyline.addVertexAt(vertex.index, AcGePoint2d(x, 0), 0.0, vertex.start,
                                               vertex.end),
                          Acad::eOk)
                    << c.name;
                // x follows the order of adding and not the index, so inserted vertices lie out of
                // order along x; widths do not depend on position.
                x += 1;
            }
            std::string wanted;
            for (const auto& [start, end] : c.widths) {
                wanted += pair(start, end);
            }
            EXPECT_EQ(widthsOf(polyline), wanted) << c.name << (reserved ? ", reserved" : "");
        }
    }
}

// Removing the one wide vertex must take its widths along and not pass them to a neighbour. The
// vertex then added at the end brings widths (1,0), and the two before it must stay at zero.
TEST(PolylineTest, RemovingTheOnlyWideVertexKeepsTheOthersNarrow) {
    AcDbPolyline polyline;
    polyline.addVertexAt(0, AcGePoint2d(0, 0), 0.0, 2, 2);
    polyline.addVertexAt(1, AcGePoint2d(1, 0));
    polyline.addVertexAt(2, AcGePoint2d(2, 0));
    ASSERT_EQ(polyline.removeVertexAt(0), Acad::eOk);
    EXPECT_EQ(widthsOf(polyline), "(0,0)(0,0)");
    polyline.addVertexAt(2, AcGePoint2d(3, 0), 0.0, 1, 0);
    EXPECT_EQ(widthsOf(polyline), "(0,0)(0,0)(1,0)");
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

// A copy stores its points as offsets from an origin, which has to be added back to compare them
// with the polyline's own coordinates.
AcGePoint2d pointOf(const db::ChainOutline& outline, std::size_t i) {
    return {outline.origin.x + outline.offsets[i][0], outline.origin.y + outline.offsets[i][1]};
}

TEST(PolylineOutlineTest, ABandKeepsTheShapeWithinItsToleranceWithFewerVertices) {
    const AcDbPolyline polyline = wave(200);
    // The wave never strays more than 0.6 from the straight line between its ends, which is inside
    // band 0's tolerance of one unit, so only the two end points are left.
    const db::ChainOutline* coarse = polyline.outline(0);
    ASSERT_NE(coarse, nullptr);
    ASSERT_EQ(coarse->offsets.size(), 2u) << "the whole wave lies within a unit of its chord";
    EXPECT_EQ(pointOf(*coarse, 0), AcGePoint2d(0, 0.0));
    EXPECT_NEAR(pointOf(*coarse, 1).x, 199.0, 1e-4);
    // The comparison is of addresses: a second request must return the same stored copy and not an
    // equal one made again.
    EXPECT_EQ(polyline.outline(0), coarse) << "made once";
    // Null tells the caller to draw the polyline itself. Band -10 is two to the power -10, about
    // 0.001, too fine for a copy to save much.
    EXPECT_EQ(polyline.outline(-10), nullptr) << "a thousandth keeps nearly every vertex";
}

TEST(PolylineOutlineTest, ShortOrArcChainsAreDrawnWholeAndAChangeDropsTheCopies) {
    // One vertex below the minimum is enough for no copy to be made, even for a wave that would
    // shrink to two points.
    EXPECT_EQ(wave(db::ChainOutlines::kMinVertices - 1).outline(0), nullptr);
    AcDbPolyline arcs = wave(200);
    // One arc among 200 vertices rules out a copy for the whole polyline.
    arcs.setBulgeAt(10, 0.5);
    EXPECT_EQ(arcs.outline(0), nullptr);

    const AcDbPolyline ring = wave(200, true);
    const db::ChainOutline* closed = ring.outline(0);
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(pointOf(*closed, closed->offsets.size() - 1), AcGePoint2d(0, 0.0))
        << "a closed chain's copy returns to its start";

    AcDbPolyline moved = wave(200);
    // Asking before the change is part of the test: it makes the two-point copy that setPointAt
    // then has to drop.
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
