// The rules of the drawing settings.
#include "plugin/profile/DrawingRules.h"

#include "plugin/numbers/NumberText.h"

#include <cmath>

// Decides which points count towards the drawing and derives its elevation range, frame limits and
// checked settings. LoadDrawingRanges chains the range steps on the document's record; the
// remaining functions work only on their arguments.
bool IsDrawablePoint(const CDataStruct& point) {
    return point.nType != kFiltered && point.nType != kTurning && point.bDelete != 1;
}

// The first point seeds both limits before any filtering, so they are set even when no point is
// drawable. An empty list leaves the stored limits alone.
void ComputeElevationRange(CDocData& data) {
    if (data.vecData.empty()) {
        return;
    }
    data.dMaxHigh = data.vecData.front().dHigh;
    data.dMinHigh = data.vecData.front().dHigh;
    for (const CDataStruct& point : data.vecData) {
        if (!IsDrawablePoint(point)) {
            continue;
        }
        if (point.dHigh < data.dMinHigh) {
            data.dMinHigh = point.dHigh;
        }
        if (point.dHigh > data.dMaxHigh) {
            data.dMaxHigh = point.dHigh;
        }
    }
}

std::optional<FrameRange> AutomaticFrameRange(double maxHigh, double minHigh, double tickInterval,
                                              FrameRangeVariant variant) {
    const double t = tickInterval;
    // Written as !(t > 0.0) so that NaN is refused along with zero and negative intervals.
    if (!(t > 0.0) || !std::isfinite(t) || !std::isfinite(maxHigh) || !std::isfinite(minHigh)) {
        return std::nullopt;
    }
    FrameRange range;
    // For heights 23.4 and 11.2 with t = 5, top is 20 + 5 = 25 and bottom is 10, or 5 for
    // kOnTickChange. A maximum exactly on a tick still gets a full interval above it.
    range.top = std::ceil(maxHigh - std::fmod(maxHigh, t)) + t;
    range.bottom = std::floor(minHigh - std::fmod(minHigh, t));
    if (variant == FrameRangeVariant::kOnTickChange) {
        range.bottom -= t;
    }
    return range;
}

void LoadDrawingRanges(CDocData& data) {
    ComputeElevationRange(data);
    // A value of 1 keeps the stored frame limits, though the elevation range above has already
    // been refreshed.
    if (data.bFrameRange == 1) {
        return;
    }
    if (const std::optional<FrameRange> range = AutomaticFrameRange(
            data.dMaxHigh, data.dMinHigh, data.txtY, FrameRangeVariant::kOnLoad)) {
        data.dFrameTop = range->top;
        data.dFrameBottom = range->bottom;
    }
}

// NaN fails both comparisons and gives the fallback, which is returned unchecked.
double CheckScale(double value, double fallback) {
    return value > 0.0 && value <= 1000000.0 ? value : fallback;
}

// 100 is kept, while 0 and 100.5 both become 5.
double CheckTickInterval(double value) {
    return value > 0.0 && value <= 100.0 ? value : 5.0;
}

std::u16string ElevationRangeLabel(double maxHigh, double minHigh) {
    return u"最高点:" + FormatFixed(maxHigh, 1) + u"m，最低点:" + FormatFixed(minHigh, 1) +
           u"m，高差:" + FormatFixed(maxHigh - minHigh, 1) + u"m";
}
