// Where the profiles of a series go: rows below the map, left to right, each profile's top-left
// corner at the row's top, a gap between neighbours and between rows.
#pragma once

#include "host/api/ge.h"

#include <cstddef>

// Profiles of any size, placed in the order given. A row holds as many as fit within the row
// width (at least one); the next row starts below the tallest of the row before. The row width
// is the map's, or when that is narrower, what the first profile says a row of about the
// square root of the count of profiles needs, so that a long series makes a grid, not a column.
class SeriesLayout {
public:
    // left, top: the first row's top-left corner; mapWidth: the width of what lies above;
    // count: how many profiles are coming (an estimate: a row may end up fuller or emptier).
    SeriesLayout(double left, double top, double mapWidth, std::size_t count, double gap);

    // The offset that moves a drawing whose extents are [low, high] to its place.
    AcGeVector2d place(const AcGePoint2d& low, const AcGePoint2d& high);

private:
    double left_;
    double rowTop_;
    double rowWidth_;
    std::size_t count_;
    double gap_;
    double cursor_;
    double rowHeight_ = 0.0;
    bool first_ = true;
};
