// ge::simplify: Douglas-Peucker within a tolerance keeps the ends and every point that the kept
// polyline would otherwise pass farther than the tolerance from.
#include "host/core/ge/Simplify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<std::size_t> kept(const std::vector<AcGePoint2d>& points, double tol) {
    std::vector<std::size_t> indices;
    ge::simplify(points, tol, indices);
    return indices;
}

// The distance of p to the segment from a to b.
double distance(const AcGePoint2d& p, const AcGePoint2d& a, const AcGePoint2d& b) {
    const AcGeVector2d d = b - a;
    const double len2 = d.lengthSqrd();
    const double t = len2 > 0.0 ? std::clamp((p - a).dotProduct(d) / len2, 0.0, 1.0) : 0.0;
    return p.distanceTo(a + d * t);
}

struct SimplifyCase {
    const char* name;
    std::vector<AcGePoint2d> points;
    double tol;
    std::vector<std::size_t> kept;
};

TEST(SimplifyTest, KeepsWhatTheToleranceAsksFor) {
    const SimplifyCase cases[] = {
        {"none", {}, 1.0, {}},
        {"one point", {{5, 5}}, 1.0, {0}},
        {"two points", {{0, 0}, {9, 9}}, 1.0, {0, 1}},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {7, 0}}, 1e-9, {0, 4}},
        {"a bump within the tolerance", {{0, 0}, {5, 0.4}, {10, 0}}, 0.5, {0, 2}},
        {"a bump beyond it", {{0, 0}, {5, 0.6}, {10, 0}}, 0.5, {0, 1, 2}},
        // Beyond the end along the chord's own line: far from the segment, on its line.
        {"a spike past the end", {{0, 0}, {20, 0}, {10, 0}}, 0.5, {0, 1, 2}},
        {"a closed ring", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 0.5, {0, 1, 2, 3, 4}},
        {"repeated points", {{1, 1}, {1, 1}, {1, 1}}, 0.5, {0, 2}},
    };
    for (const SimplifyCase& c : cases) {
        EXPECT_EQ(kept(c.points, c.tol), c.kept) << c.name;
    }
}

TEST(SimplifyTest, EveryDroppedPointLiesWithinTheToleranceOfTheKeptPolyline) {
    std::mt19937 random(7);
    std::normal_distribution<double> step(0.0, 1.0);
    std::vector<AcGePoint2d> walk{{0, 0}};
    for (int i = 0; i < 5000; ++i) {
        walk.push_back(walk.back() + AcGeVector2d(1.0 + 0.2 * step(random), step(random)));
    }
    for (const double tol : {0.25, 2.0, 16.0}) {
        const std::vector<std::size_t> indices = kept(walk, tol);
        ASSERT_GE(indices.size(), 2u);
        EXPECT_EQ(indices.front(), 0u);
        EXPECT_EQ(indices.back(), walk.size() - 1);
        EXPECT_LT(indices.size(), walk.size()) << tol;
        for (std::size_t k = 0; k + 1 < indices.size(); ++k) {
            for (std::size_t i = indices[k] + 1; i < indices[k + 1]; ++i) {
                ASSERT_LE(distance(walk[i], walk[indices[k]], walk[indices[k + 1]]), tol)
                    << "point " << i << " at tolerance " << tol;
            }
        }
    }
}

} // namespace
