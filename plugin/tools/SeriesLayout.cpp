// The rows of a series' profiles.
#include "plugin/tools/SeriesLayout.h"

#include <algorithm>

SeriesLayout::SeriesLayout(double left, double top, double rowWidth, double gap)
    : left_(left), rowTop_(top), rowWidth_(rowWidth), gap_(gap), cursor_(left) {}

AcGeVector2d SeriesLayout::place(const AcGePoint2d& low, const AcGePoint2d& high) {
    const double width = high.x - low.x;
    const double height = high.y - low.y;
    if (!rowEmpty_ && cursor_ + width > left_ + rowWidth_) {
        rowTop_ -= rowHeight_ + gap_;
        cursor_ = left_;
        rowHeight_ = 0.0;
    }
    const AcGeVector2d offset(cursor_ - low.x, rowTop_ - high.y);
    cursor_ += width + gap_;
    rowHeight_ = std::max(rowHeight_, height);
    rowEmpty_ = false;
    return offset;
}
