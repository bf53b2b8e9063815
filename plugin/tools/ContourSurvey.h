// What the drawing says about the contours of a section: the levels of each layer's contours and
// the contours that pass through given points of the section.
#pragma once

#include "plugin/records/DataStruct.h"
#include "plugin/records/PntList.h"
#include "plugin/tools/SectionCheck.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// Half the length of the probe laid along the section through a point: a contour within this
// distance of the point (drawing units) passes through it.
inline constexpr double kProbeTolerance = 1e-3;

// The distinct, finite levels (ascending) of the contour entities of model space on each of the
// layers, by the engine's rule for a contour's elevation (erased entities left out).
std::map<std::u16string, std::vector<double>>
ContourLevelsByLayer(const std::set<std::u16string>& layers);

// For each point whose probe flag is set, the contour entities that a short line along the
// section through it (kProbeTolerance either way, lifted to each entity's elevation) meets, as
// the engine would meet them: visible entities that the crossing selection finds. The section
// line itself (the line or polyline whose vertices are sectionLine's) is left out. The view is
// zoomed to the probed points for the selection and restored afterwards.
std::vector<std::vector<ContourAtPoint>> ContoursAtPoints(const std::vector<CDataStruct>& points,
                                                          const std::vector<CPntList>& sectionLine,
                                                          const std::vector<bool>& probe);
