// Showing one section point in the drawing, as a finding or a list row asks.
#pragma once

#include "plugin/records/DataStruct.h"

#include <vector>

// Makes the current view show points[index] with its neighbours in the list (the window that
// holds the three, with a margin, at least 1 unit high), and marks the point with a temporary
// X in colour 100 as wide as 5 % of the view's height, which goes at the next regeneration.
// Nothing for an index outside the list.
void ZoomToPoint(const std::vector<CDataStruct>& points, std::size_t index);
