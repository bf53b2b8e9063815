// The figures of one section from its drawable points.
#include "plugin/tools/SectionStatistics.h"

#include "plugin/profile/DrawingRules.h"

#include <cmath>
#include <vector>

// Measures a section from the points that IsDrawablePoint accepts, against the bottom of the
// profile's frame. ComputeSectionStatistics collects those points, takes the baseline from
// ProfileFrameBottom, and then accumulates area, rise, run and steepest grade in one pass over
// neighbouring pairs.
std::optional<double> ProfileFrameBottom(const CDocData& data) {
    if (data.bFrameRange == 1) {
        return data.dFrameBottom;
    }
    // The range is computed on a scratch record, so the caller's stays unchanged.
    CDocData ranges;
    ranges.vecData = data.vecData;
    ranges.dMaxHigh = data.dMaxHigh;
    ranges.dMinHigh = data.dMinHigh;
    ComputeElevationRange(ranges);
    const std::optional<FrameRange> frame = AutomaticFrameRange(
        ranges.dMaxHigh, ranges.dMinHigh, data.txtY, FrameRangeVariant::kOnLoad);
    if (!frame) {
        return std::nullopt;
    }
    return frame->bottom;
}

std::optional<SectionStatistics> ComputeSectionStatistics(const CDocData& data) {
    std::vector<const CDataStruct*> drawn;
    for (const CDataStruct& point : data.vecData) {
        if (IsDrawablePoint(point)) {
            drawn.push_back(&point);
        }
    }
    const std::optional<double> bottom = ProfileFrameBottom(data);
    if (drawn.size() < 2 || !bottom) {
        return std::nullopt;
    }
    SectionStatistics s;
    s.points = drawn.size();
    s.frameBottom = *bottom;
    s.length = drawn.back()->dDist - drawn.front()->dDist;
    // Starting from the first point, the strict comparisons below keep the first of several equal
    // extremes.
    s.highest = s.lowest = drawn.front()->dHigh;
    s.highestAt = s.lowestAt = drawn.front()->dDist;
    double rises = 0.0;
    double run = 0.0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const CDataStruct& p = *drawn[i];
        if (p.dHigh > s.highest) {
            s.highest = p.dHigh;
            s.highestAt = p.dDist;
        }
        if (p.dHigh < s.lowest) {
            s.lowest = p.dHigh;
            s.lowestAt = p.dDist;
        }
        if (i == 0) {
            continue;
        }
        const CDataStruct& q = *drawn[i - 1];
        const double dd = p.dDist - q.dDist;
        const double dh = p.dHigh - q.dHigh;
        // A trapezoid above the frame bottom: elevations 100 and 110 over 20 with the bottom at 90
        // add (210 - 180) / 2 * 20 = 300.
        s.area += (q.dHigh + p.dHigh - 2.0 * s.frameBottom) / 2.0 * dd;
        rises += std::fabs(dh);
        run += std::fabs(dd);
        if (dd != 0.0) {
            const double grade = 100.0 * dh / dd;
            // Of equally steep grades the first stays; a level section keeps 0 for the grade and
            // both distances.
            if (std::fabs(grade) > std::fabs(s.steepestGrade)) {
                s.steepestGrade = grade;
                s.steepestFrom = q.dDist;
                s.steepestTo = p.dDist;
            }
        }
    }
    s.relief = s.highest - s.lowest;
    // When all points share one distance, the run is 0 and so is the mean grade.
    s.meanGrade = run > 0.0 ? 100.0 * rises / run : 0.0;
    return s;
}
