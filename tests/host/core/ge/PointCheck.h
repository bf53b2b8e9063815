// Test fixture: comparing lists of intersection points, with the inputs printed on failure.
#pragma once

#include "host/core/ge/LineSeg3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace getest {

using Points = std::vector<AcGePoint3d>;

inline std::string describe(const Points& points) {
    std::ostringstream s;
    s.precision(17);
    s << "[";
    for (const AcGePoint3d& p : points) {
        s << " (" << p.x << ", " << p.y << ", " << p.z << ")";
    }
    s << " ]";
    return s.str();
}

// Distance of p from the segment.
inline double offSegment(const AcGeLineSeg3d& seg, const AcGePoint3d& p) {
    const AcGeVector3d d = seg.direction();
    const double len2 = d.lengthSqrd();
    const double t =
        len2 > 0 ? std::clamp((p - seg.startPoint()).dotProduct(d) / len2, 0.0, 1.0) : 0.0;
    return p.distanceTo(seg.startPoint() + d * t);
}

// The points in the given order, each within tol of its expected position.
inline void expectPoints(const Points& actual, const Points& expected, double tol,
                         const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size())
        << what << "\n  got " << describe(actual) << "\n  expected " << describe(expected);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_LE(actual[i].distanceTo(expected[i]), tol)
            << what << ", point " << i << "\n  got " << describe(actual) << "\n  expected "
            << describe(expected);
    }
}

// The same points whatever their order: both sorted along dir first.
inline void expectSamePoints(Points actual, Points expected, const AcGeVector3d& dir, double tol,
                             const std::string& what) {
    const auto along = [&](const AcGePoint3d& a, const AcGePoint3d& b) {
        return a.asVector().dotProduct(dir) < b.asVector().dotProduct(dir);
    };
    std::sort(actual.begin(), actual.end(), along);
    std::sort(expected.begin(), expected.end(), along);
    expectPoints(actual, expected, tol, what);
}

} // namespace getest
