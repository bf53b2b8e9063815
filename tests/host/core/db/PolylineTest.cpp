// Lightweight polylines built vertex by vertex: the widths each vertex was given stay with it.
#include "host/core/db/Polyline.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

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

std::string pair(double start, double end) {
    std::ostringstream text;
    text << '(' << start << ',' << end << ')';
    return text.str();
}

std::string widthsOf(const AcDbPolyline& polyline) {
    std::string text;
    for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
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
        for (const bool reserved : {false, true}) {
            AcDbPolyline polyline(reserved ? static_cast<unsigned int>(c.added.size()) : 0);
            double x = 0;
            for (const Vertex& vertex : c.added) {
                ASSERT_EQ(polyline.addVertexAt(vertex.index, AcGePoint2d(x, 0), 0.0, vertex.start,
                                               vertex.end),
                          Acad::eOk)
                    << c.name;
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

} // namespace
