// The figures of one section: length, highest and lowest point, relief, grades and the area
// between the ground line and the frame's bottom.
#pragma once

#include "plugin/frame/DocData.h"

#include <optional>

struct SectionStatistics {
    std::size_t points = 0; // drawable points
    double length = 0.0;    // from the first drawable point to the last, along the section
    double highest = 0.0;   // the highest elevation and the distance of its first point
    double highestAt = 0.0;
    double lowest = 0.0; // the lowest elevation and the distance of its first point
    double lowestAt = 0.0;
    double relief = 0.0;        // highest - lowest
    double meanGrade = 0.0;     // the sum of |rise| over the length, in percent
    double steepestGrade = 0.0; // the grade of largest magnitude between neighbours, signed,
    double steepestFrom = 0.0;  // in percent, in the direction of the list, and where it is
    double steepestTo = 0.0;
    double frameBottom = 0.0; // the frame's bottom elevation the area is measured from
    double area = 0.0;        // between the ground line and the frame's bottom (below it: negative)
};

// The frame's bottom elevation of the profile the current settings would draw: dFrameBottom when
// the user sets the range (bFrameRange 1), else the automatic bottom the drawing tab computes
// when it loads the document (from the drawable points' range and the elevation interval).
// Nothing when the settings give none (an interval not above 0).
std::optional<double> ProfileFrameBottom(const CDocData& data);

// The figures of the drawable points of data, in list order, with the ground line as the
// polyline through them; nothing with fewer than two drawable points or no frame bottom.
// Neighbours at the same distance give no grade.
std::optional<SectionStatistics> ComputeSectionStatistics(const CDocData& data);
