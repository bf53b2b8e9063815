// The coordinate system of one profile drawing and the checks of its settings.
#include "plugin/profile/ProfileLayout.h"

#include <cmath>

namespace {

// NaN fails the first comparison, infinity the second test.
bool positiveFinite(double value) {
    return value > 0.0 && std::isfinite(value);
}

bool withinRange(double coordinate) {
    return std::fabs(coordinate) <= kMaxProfileCoordinate; // false for NaN
}

ProfileLayoutResult refused(std::u16string_view message) {
    return {std::nullopt, message};
}

} // namespace

ProfileLayoutResult MakeProfileLayout(const CDocData& data) {
    for (double setting : {data.XYScale, data.XScale, data.YScale, data.txtX, data.txtY}) {
        if (!positiveFinite(setting)) {
            return refused(kInvalidScaleMessage);
        }
    }
    if (!std::isfinite(data.dFrameTop) || !std::isfinite(data.dFrameBottom)) {
        return refused(kInvalidFrameRangeMessage);
    }

    ProfileLayout layout;
    layout.kx = data.XYScale / data.XScale;
    layout.ky = data.XYScale / data.YScale;
    layout.tx = data.txtX;
    layout.ty = data.txtY;
    layout.lo = data.dFrameBottom;
    layout.hi = data.dFrameTop;
    layout.reverse = data.bReverse == 1;
    layout.d0 = data.vecData.front().dDist;
    layout.dN = data.vecData.back().dDist;
    // Example: distances 0 to 300, elevations 100 to 150, XYScale and XScale 1000, YScale 500 and
    // ty 5 give kx = 1, ky = 2, W = 300 and H = (50 + 5) * 2 = 110.
    layout.W = (layout.dN - layout.d0) * layout.kx;
    layout.H = (layout.hi - layout.lo + layout.ty) * layout.ky;

    // The intervals in drawing units step the loops; underflow would stop them from advancing.
    const double s = layout.tx * layout.kx;
    const double t = layout.ty * layout.ky;
    // Valid settings can still give an unusable quotient or product: 1e-200 / 1e200 underflows to
    // 0, and the opposite division overflows to infinity.
    if (!positiveFinite(layout.kx) || !positiveFinite(layout.ky) || !positiveFinite(s) ||
        !positiveFinite(t)) {
        return refused(kInvalidScaleMessage);
    }
    // Must precede the interval test: a NaN width or height would make its greater-than
    // comparisons false and pass.
    if (!withinRange(layout.W) || !withinRange(layout.H)) {
        return refused(kOutOfRangeMessage);
    }
    // With H = 110 and t = 10 the quotient is 5.5, and DrawFrame's loop makes 5 bands. The width
    // counts only when the distance row is drawn.
    if (layout.H / (2.0 * t) > kMaxIntervalsPerLoop ||
        (data.bXScale == 1 && layout.W / (2.0 * s) > kMaxIntervalsPerLoop)) {
        return refused(kTooManyIntervalsMessage);
    }
    // Points are tested whatever their type or bDelete, since labels are also placed for removed
    // points and an elevation may lie outside the frame's range.
    for (const CDataStruct& point : data.vecData) {
        if (!withinRange(layout.X(point.dDist)) || !withinRange(layout.Y(point.dHigh))) {
            return refused(kOutOfRangeMessage);
        }
    }
    return {layout, {}};
}
