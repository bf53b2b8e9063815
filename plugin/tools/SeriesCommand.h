// The series of sections along a centre line, as KZPSERIES runs it after its questions.
#pragma once

#include "host/api/db.h"
#include "plugin/tools/CentreLine.h"

#include <string_view>

// The layer of the cross-section lines, and the gap between the profiles and below the map
// (drawing units).
inline constexpr std::u16string_view kSeriesLineLayer = u"横断面线";
inline constexpr double kSeriesGap = 10.0;

struct SeriesResult {
    int sections = 0; // cross-section lines drawn
    int profiles = 0; // profiles drawn
};

// Under a write lock of the current document for its whole length, so that it is one step to
// take back: for every station (StationDistances) a cross-section line on kSeriesLineLayer,
// left to right, acquired by the engine into the current record, its frame range set as the
// drawing tab sets it, and drawn with the record's settings and the station
// (StationText(firstStation + s)) as its title, in rows below everything the drawing and the
// new lines cover (SeriesLayout, as wide as that). One line per station on the command line. A
// section that crosses nothing or whose drawing the settings refuse keeps its line and gets no
// profile. The centre line's own entity (centreId, may be null) is hidden while the sections are
// acquired, so that it does not count as a contour. The record's section and ranges are given
// back at the end.
SeriesResult RunSeries(const CentreLine& centre, AcDbObjectId centreId, double interval,
                       double left, double right, double firstStation, bool atVertices);
