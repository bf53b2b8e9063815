// Lightweight polylines' vertex widths as vertices are added: each vertex keeps its own.
#include "host/api/db.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace dbtest
