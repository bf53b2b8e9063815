// The rows of a series' profiles.
#include "plugin/tools/SeriesLayout.h"

#include <algorithm>
#include <cmath>

// Hands out places for profiles one after another. Each place() call returns the offset for one
// profile and moves the cursor past it, so the calls must follow the drawing order.
SeriesLayout::SeriesLayout(double left, double top, double mapWidth, std::size_t count, double gap)
    : left_(left), rowTop_(top), rowWidth_(mapWidth), count_(std::max<std::size_t>(count, 1)),
      gap_(gap), cursor_(left) {}

AcGeVector2d SeriesLayout::place(const AcGePoint2d& low, const AcGePoint2d& high) {
    const double width = high.x - low.x;
    const double height = high.y - low.y;
    if (first_) {
        // Seven profiles, the first 90 wide, with a gap of 10 make 3 columns and a row at least
        // 290 wide.
        const double columns = std::ceil(std::sqrt(static_cast<double>(count_)));
        rowWidth_ = std::max(rowWidth_, columns * (width + gap_) - gap_);
    } else if (cursor_ > left_ && cursor_ + width > left_ + rowWidth_) {
        // Reached only when the row already holds a profile, so one wider than the row still gets
        // a place.
        rowTop_ -= rowHeight_ + gap_;
        cursor_ = left_;
        rowHeight_ = 0.0;
    }
    first_ = false;
    const AcGeVector2d offset(cursor_ - low.x, rowTop_ - high.y);
    cursor_ += width + gap_;
    rowHeight_ = std::max(rowHeight_, height);
    return offset;
}
