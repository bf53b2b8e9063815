// Where the profiles of a series go: rows below the map, left to right, each profile's top-left
// corner at the row's top, a gap between neighbours and between rows.
#pragma once

#include "host/api/ge.h"

// Profiles of any size, placed in the order given. A row holds as many as fit within the row
// width (at least one); the next row starts below the tallest of the row before.
class SeriesLayout {
public:
    // left, top: the first row's top-left corner; rowWidth: the width a row may fill.
    SeriesLayout(double left, double top, double rowWidth, double gap);

    // The offset that moves a drawing whose extents are [low, high] to its place.
    AcGeVector2d place(const AcGePoint2d& low, const AcGePoint2d& high);

private:
    double left_;
    double rowTop_;
    double rowWidth_;
    double gap_;
    double cursor_;
    double rowHeight_ = 0.0;
    bool rowEmpty_ = true;
};
