// An ellipse's plane: the major axis is projected into the plane of the normal, and an axis
// that lies in it already is kept bit for bit, so that setting what was read gives it back.
#include "host/core/db/Ellipse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(EllipseTest, TheMajorAxisIsProjectedIntoThePlaneOnce) {
    // A tilted normal, as the fuzzer found it, and axes off the plane and (nearly) in it.
    const AcGeVector3d normal(-0.0596247448067857, -0.017350575044619, 0.9980700613445666);
    const AcGeVector3d axes[] = {
        {24.675895549178048, -0.025618874447598573, 1.473693611061231}, {24.7, 0, 0}, {0, 3, 1}};
    for (const AcGeVector3d& given : axes) {
        AcDbEllipse ellipse;
        ASSERT_EQ(ellipse.set({1, 2, 3}, normal, given, 0.5), Acad::eOk);
        const AcGeVector3d major = ellipse.majorAxis();
        EXPECT_LE(std::abs(major.dotProduct(ellipse.normal())), 1e-12 * major.length());

        AcDbEllipse again;
        ASSERT_EQ(again.set({1, 2, 3}, ellipse.normal(), major, 0.5), Acad::eOk);
        EXPECT_EQ(again.majorAxis().x, major.x);
        EXPECT_EQ(again.majorAxis().y, major.y);
        EXPECT_EQ(again.majorAxis().z, major.z);
    }
}

} // namespace
