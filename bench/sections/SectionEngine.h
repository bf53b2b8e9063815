// The intersection engine's work on one section line, through the host operations exactly as
// the plug-in calls them: zoom to each segment, select by crossing polygon, lift the segment
// to each contour's elevation and intersect.
#pragma once

#include "host/api/db.h"
#include "host/api/ed.h"

#include <string>
#include <vector>

namespace bench {

struct Crossing {
    double station; // plan distance from the section's start
    AcGePoint3d point;
    double level;
    AcDbHandle contour;
};

// Where the time of the runs went, in seconds.
struct PhaseTimes {
    double selection = 0.0;    // saving and changing the view, acedSSGet
    double intersection = 0.0; // opening the selected entities and intersecting
};

struct SegmentCounts {
    long segments = 0;
    long selected = 0;
};

// Finds the crossings of the section line with the contours of one layer (the engine takes
// every contour type; the benchmark keeps those on `layer`, as its peer reads only them).
// The crossings are sorted by station, and a crossing that two segments (or two pieces of a
// contour) report at the same place is kept once: same contour, stations within 1e-7.
std::vector<Crossing> intersectSection(const std::vector<AcGePoint2d>& vertices,
                                       const std::u16string& layer, PhaseTimes& times,
                                       SegmentCounts& counts);

} // namespace bench
