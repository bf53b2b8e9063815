// The rules of the drawing settings: which points are drawn, their elevation range, the
// automatic elevation range of the frame, the checks of typed scales and tick intervals and the
// label that reports the range. The drawing tab calls them; they keep no state.
#pragma once

#include "plugin/frame/DocData.h"
#include "plugin/records/DataStruct.h"

#include <optional>
#include <string>

// A point that the profile line passes through: neither hidden by the layer filter nor a
// turning point, and not removed.
bool IsDrawablePoint(const CDataStruct& point);

// Sets dMaxHigh and dMinHigh of data from its points: seeded with the first record's dHigh
// whatever its kind, then widened by every drawable point. An empty point list changes nothing.
void ComputeElevationRange(CDocData& data);

// Variant A is used when the tab loads a document, variant B when the elevation tick interval
// changes; B puts the bottom one interval lower.
enum class FrameRangeVariant { kOnLoad, kOnTickChange };

struct FrameRange {
    double top = 0.0;
    double bottom = 0.0;
};

// The frame range for the elevation range [minHigh, maxHigh] and the tick interval t:
// top = ceil(max - fmod(max, t)) + t; bottom = floor(min - fmod(min, t)), minus t in variant B
// (fmod keeps the sign of its first operand, so a negative min is cut upwards). Nothing when t
// is not greater than 0 or a value is not finite (a stored setting the tab never accepted).
std::optional<FrameRange> AutomaticFrameRange(double maxHigh, double minHigh, double tickInterval,
                                              FrameRangeVariant variant);

// What the drawing tab's LoadFromDocument leaves in the document: the elevation range from its
// points (ComputeElevationRange), then, unless the user sets the frame's range (bFrameRange 1),
// the automatic frame range of variant A in dFrameTop and dFrameBottom (kept as they were when
// the tick interval allows none). Benchmarks and tests that stand in for the tab call it after
// setting the values the user would have typed.
void LoadDrawingRanges(CDocData& data);

// Rule S for a typed scale: accepted when greater than 0 and at most 1 000 000, otherwise
// fallback (the scale's default). NaN is not accepted.
double CheckScale(double value, double fallback);

// Rule T for a typed tick interval: accepted when greater than 0 and at most 100, otherwise 5.
double CheckTickInterval(double value);

// "最高点:%.1fm，最低点:%.1fm，高差:%.1fm" with max, min and max - min (the point as decimal
// separator, whatever the locale).
std::u16string ElevationRangeLabel(double maxHigh, double minHigh);
