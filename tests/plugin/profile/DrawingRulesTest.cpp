// The rules of the drawing settings: the elevation range of the drawable points, the automatic
// frame range in both variants, rules S and T, the range label and the layout's arithmetic.
#include "plugin/profile/DrawingRules.h"

#include "ProfileRun.h"
#include "plugin/profile/ProfileLayout.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using proftest::contour;
using proftest::endpoint;
using proftest::turning;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// With no record to seed the range, the 10 and 0 of a new CDocData stay in place, so an empty list
// still has a label and a frame.
TEST(ElevationRange, EmptyListKeepsTheLastValues) {
    CDocData data;
    ComputeElevationRange(data);
    EXPECT_EQ(data.dMaxHigh, 10.0);
    EXPECT_EQ(data.dMinHigh, 0.0);
    EXPECT_EQ(ElevationRangeLabel(data.dMaxHigh, data.dMinHigh),
              u"最高点:10.0m，最低点:0.0m，高差:10.0m");
}

// The removed 500 and the hidden -50 lie outside the expected range, so counting either would
// show. The seed is 40 from the first record, then 12.4 lowers the minimum and 97.3 raises the
// maximum; the turning point in the middle changes nothing.
TEST(ElevationRange, OnlyDrawablePointsWidenItAndTheFirstRecordSeedsIt) {
    CDocData data;
    CDataStruct removed = contour(2, 500);
    removed.bDelete = 1;
    CDataStruct hidden = contour(3, -50);
    hidden.nType = kFiltered;
    data.vecData = {endpoint(0, 40), contour(1, 12.4), removed,        hidden,
                    turning(4, {}),  contour(5, 97.3), endpoint(6, 40)};
    ComputeElevationRange(data);
    EXPECT_EQ(data.dMaxHigh, 97.3);
    EXPECT_EQ(data.dMinHigh, 12.4);

    // The first record seeds the range whatever its kind: a turning point at 0 as the first
    // record (possible only in loaded data) keeps 0 as the minimum.
    data.vecData.front() = turning(0, {});
    ComputeElevationRange(data);
    EXPECT_EQ(data.dMinHigh, 0.0);
}

// The top is the first multiple of t strictly above max: 97.3 / 5 is cut to 19 and (19 + 1) * 5 =
// 100, so a max of exactly 100 goes on to 105. The kOnLoad bottom is min / t cut towards zero,
// times t: 12.4 gives 10, and -3.2 gives 0 where rounding down would give -5. The kOnTickChange
// bottom is one interval lower in each row.
TEST(FrameRange, BothVariants) {
    struct Row {
        const char* name;
        double max, min, t;
        double top, bottomA, bottomB;
    };
    const Row rows[] = {
        {"points from 12.4 to 97.3", 97.3, 12.4, 5, 100, 10, 5},
        {"max a multiple of t", 100, 12.4, 5, 105, 10, 5},
        {"defaults of an empty list", 10, 0, 5, 15, 0, -5},
        {"negative min is cut upwards", 10, -3.2, 5, 15, 0, -5},
        {"fractional interval", 7.3, 1.1, 2.5, 7.5, 0, -2.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto a = AutomaticFrameRange(row.max, row.min, row.t, FrameRangeVariant::kOnLoad);
        const auto b =
            AutomaticFrameRange(row.max, row.min, row.t, FrameRangeVariant::kOnTickChange);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->top, row.top);
        EXPECT_EQ(b->top, row.top);
        EXPECT_EQ(a->bottom, row.bottomA);
        EXPECT_EQ(b->bottom, row.bottomB);
    }
}

TEST(FrameRange, NoRangeForAnIntervalTheTabNeverAccepted) {
    // An unusable interval gives an empty result, which callers must test before use;
    // LoadDrawingRanges below then leaves the frame as it was.
    for (double t : {0.0, -5.0, kNaN, std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(AutomaticFrameRange(100, 0, t, FrameRangeVariant::kOnLoad)) << t;
    }
    EXPECT_FALSE(AutomaticFrameRange(kNaN, 0, 5, FrameRangeVariant::kOnLoad));
}

// The elevation range is computed in every row with points, but the frame follows it only when
// bFrameRange is 0 and the interval is usable. The first row shows the kOnLoad variant: a minimum
// of 12.4 gives a bottom of 10, not 5.
TEST(FrameRange, LoadedAsTheDrawingTabLoadsADocument) {
    struct Row {
        const char* name;
        std::vector<CDataStruct> points;
        Adesk::Int32 frameRangeSet;
        double t;
        double max, min, top, bottom;
    };
    const Row rows[] = {
        {"points from 12.4 to 97.3",
         {contour(0, 12.4), contour(1, 97.3)},
         0,
         5,
         97.3,
         12.4,
         100,
         10},
        {"an empty list keeps the last range", {}, 0, 5, 10, 0, 15, 0},
        {"a range set by hand is kept",
         {contour(0, 12.4), contour(1, 97.3)},
         1,
         5,
         97.3,
         12.4,
         -1,
         -2},
        {"an interval the tab never accepted", {contour(0, 12.4)}, 0, 0, 12.4, 12.4, -1, -2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDocData data;
        data.vecData = row.points;
        data.bFrameRange = row.frameRangeSet;
        data.txtY = row.t;
        // No automatic range of these rows gives -1 or -2, so finding them afterwards proves that
        // the frame was not written.
        data.dFrameTop = -1;
        data.dFrameBottom = -2;
        LoadDrawingRanges(data);
        EXPECT_EQ(data.dMaxHigh, row.max);
        EXPECT_EQ(data.dMinHigh, row.min);
        EXPECT_EQ(data.dFrameTop, row.top);
        EXPECT_EQ(data.dFrameBottom, row.bottom);
    }
}

// A scale is kept when above 0 and at most 1000000, otherwise the second argument replaces it. A
// tick interval is kept when above 0 and at most 100, otherwise it becomes 5.
TEST(SettingRules, ScalesAndIntervals) {
    EXPECT_EQ(CheckScale(0, 500), 500);
    EXPECT_EQ(CheckScale(-200, 500), 500);
    EXPECT_EQ(CheckScale(1000000, 500), 1000000);
    EXPECT_EQ(CheckScale(1000001, 500), 500);
    EXPECT_EQ(CheckScale(kNaN, 1000), 1000);
    EXPECT_EQ(CheckScale(0.04, 500), 0.04);

    EXPECT_EQ(CheckTickInterval(100), 100);
    EXPECT_EQ(CheckTickInterval(100.5), 5);
    EXPECT_EQ(CheckTickInterval(0), 5);
    EXPECT_EQ(CheckTickInterval(kNaN), 5);
    EXPECT_EQ(CheckTickInterval(0.5), 0.5);
}

TEST(SettingRules, RangeLabelHasOneDecimalAndTheDifference) {
    EXPECT_EQ(ElevationRangeLabel(97.3, 12.4), u"最高点:97.3m，最低点:12.4m，高差:84.9m");
    // -1.25 and the difference 18.75 are exact in binary, so both are true ties at one decimal and
    // go to the even digit: -1.2 and 18.8.
    EXPECT_EQ(ElevationRangeLabel(-1.25, -20), u"最高点:-1.2m，最低点:-20.0m，高差:18.8m");
}

// The horizontal factor is XYScale / XScale = 2, the vertical one XYScale / YScale = 1. W = (110 -
// 10) * 2 = 200 and H = (50 - 0 + 5) * 1 = 55. Starting at distance 10 instead of 0 shows that X
// counts from the first record.
TEST(ProfileLayout, ScalesWidthHeightAndDirection) {
    CDocData data;
    data.XYScale = 1000;
    data.XScale = 500;
    data.YScale = 1000;
    data.dFrameBottom = 0;
    data.dFrameTop = 50;
    data.txtY = 5;
    data.vecData = {endpoint(10, 0), endpoint(110, 0)};
    const ProfileLayoutResult forward = MakeProfileLayout(data);
    ASSERT_TRUE(forward.layout);
    EXPECT_EQ(forward.layout->kx, 2);
    EXPECT_EQ(forward.layout->ky, 1);
    EXPECT_EQ(forward.layout->W, 200);
    EXPECT_EQ(forward.layout->H, 55);
    EXPECT_EQ(forward.layout->X(10), 5);
    EXPECT_EQ(forward.layout->X(110), 205);
    EXPECT_EQ(forward.layout->Y(0), 5); // lo stands one interval above the origin
    EXPECT_EQ(forward.layout->Y(50), 55);

    data.bReverse = 1;
    const ProfileLayoutResult reverse = MakeProfileLayout(data);
    ASSERT_TRUE(reverse.layout);
    EXPECT_EQ(reverse.layout->X(110), 5);
    EXPECT_EQ(reverse.layout->X(10), 205);
    // Reversed, X measures back from the last record: 5 + (110 - 30) * 2 = 165.
    EXPECT_EQ(reverse.layout->X(30), 165);
}

// The drawing tab's long sections: 0.5 m ticks on a 20 km line and 1 m bands over 40 km of
// frame are the most one drawing makes; one interval more of either is refused.
TEST(ProfileLayout, TheIntervalLimitAllowsLongSectionsAndNoMore) {
    const auto settings = [](double length, double frame) {
        CDocData data;
        data.XYScale = 1000;
        data.XScale = 1000;
        data.YScale = 500;
        data.txtX = 0.5;
        data.txtY = 1;
        data.bXScale = 1;
        data.dFrameBottom = 0;
        data.dFrameTop = frame;
        data.vecData = {endpoint(0, 0), endpoint(length, 0)};
        return data;
    };
    EXPECT_TRUE(MakeProfileLayout(settings(5000, 100)).layout) << "0.5 m ticks on 5 km";
    // 20000 / 0.5 = 40000 distance intervals still pass, while 20001 m makes 40002. Each refusal
    // below keeps the other dimension small, so only the long one can cause it.
    EXPECT_TRUE(MakeProfileLayout(settings(20000, 39999)).layout) << "at the limit";
    EXPECT_EQ(MakeProfileLayout(settings(20001, 100)).refusal, kTooManyIntervalsMessage);
    EXPECT_EQ(MakeProfileLayout(settings(100, 40001)).refusal, kTooManyIntervalsMessage);
}

} // namespace
