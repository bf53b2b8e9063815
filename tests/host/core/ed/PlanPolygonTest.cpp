// Clipping a crossing polygon to the view keeps it convex and keeps what it selects.
#include "host/core/ed/PlanPolygon.h"

#include <gtest/gtest.h>

namespace {

using ed::PlanPolygon;

// A section segment's polygon (R, L, L + (0.1, 0), R + (0.1, 0)) in survey coordinates, and
// the view zoomed to the segment: the view's right side comes out 1.2e-10 left of R, so that
// R + (0.1, 0) is clipped away and the cut lands a hair from R.
const PlanPolygon kSegmentPolygon({{760264.299, 4048178.046},
                                   {759743.939, 4048446.054},
                                   {759744.039, 4048446.054},
                                   {760264.399, 4048178.046}});
const PlanPolygon kView({{759743.93900000001, 4048165.69875},
                         {760264.29899999988, 4048165.69875},
                         {760264.29899999988, 4048458.4012499996},
                         {759743.93900000001, 4048458.4012499996}});

TEST(PlanPolygonTest, ClippedToTheViewACutBesideACornerAddsNoCorner) {
    ASSERT_TRUE(kSegmentPolygon.isConvex());
    ASSERT_FALSE(kSegmentPolygon.isInsideConvex(kView));
    const PlanPolygon clipped = kSegmentPolygon.clippedTo(kView);
    EXPECT_TRUE(clipped.isConvex());
    EXPECT_EQ(clipped.corners().size(), 4u);
    // The part inside the view is still there: R, the middle of the segment, L + (0.05, 0).
    for (const AcGePoint2d p :
         {AcGePoint2d(760264.299, 4048178.046), AcGePoint2d(760004.119, 4048312.05),
          AcGePoint2d(759743.989, 4048446.054)}) {
        EXPECT_TRUE(clipped.contains(p)) << p.x << ", " << p.y;
    }
    // What the view does not show is gone.
    EXPECT_FALSE(clipped.contains({760264.349, 4048178.046}));
}

TEST(PlanPolygonTest, ClippingKeepsACutThatLiesFarFromTheCorners) {
    const PlanPolygon square({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    const PlanPolygon half({{2, -1}, {5, -1}, {5, 5}, {2, 5}});
    const PlanPolygon clipped = square.clippedTo(half);
    EXPECT_TRUE(clipped.isConvex());
    EXPECT_EQ(clipped.corners().size(), 4u);
    EXPECT_TRUE(clipped.contains({3, 2}));
    EXPECT_FALSE(clipped.contains({1, 2}));
}

} // namespace
