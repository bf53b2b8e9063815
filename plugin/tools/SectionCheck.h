// The checks of a section's points against the contours they came from: what looks wrong,
// row by row. They read and change nothing; the command gathers what they need from the drawing.
#pragma once

#include "plugin/records/DataStruct.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// A contour entity that passes through a point of the section (within the probe's tolerance).
struct ContourAtPoint {
    double level = 0.0;
    std::u16string layer;
};

// What the checks read: the points (vecData), the distinct levels of the contour entities of
// each layer in the drawing (ascending), and for every point (same index) the contours through
// it. Contour points and turning points are probed; for the others the list may be empty.
struct SectionCheckInput {
    const std::vector<CDataStruct>* points = nullptr;
    std::map<std::u16string, std::vector<double>> levelsByLayer;
    std::vector<std::vector<ContourAtPoint>> contoursAt;
};

enum class FindingKind {
    kZeroElevation,    // a contour point at elevation 0: an unlabelled contour
    kOddLevel,         // a level that no neighbouring level of its layer has: a mistyped contour
    kStep,             // a step between neighbouring contour points beyond the contour interval
    kSpike,            // a point out of order with both neighbours (neither ridge nor hollow)
    kCoincident,       // two contours at the point's plan position
    kEndpointFromTurn, // a start or end point that took elevation 0 from a turning vertex
};

// One finding: the record (its list number No is index + 1) and the text that says what is
// wrong and why it matters.
struct Finding {
    std::size_t index = 0;
    FindingKind kind = FindingKind::kZeroElevation;
    std::u16string text;
};

// The most frequent gap between neighbouring distinct levels (ties: the smaller), levels that
// differ by less than 1e-6 counting as one; nothing for fewer than two distinct levels.
std::optional<double> ContourInterval(std::vector<double> levels);

// The findings, in list order (a point may have several). The contour points considered are
// the records of kind kContour that are not deleted; points hidden by the layer filter, added,
// turning and end points are not contours.
// - kZeroElevation: a contour point whose elevation is 0.
// - kOddLevel: a contour point whose elevation has no level of its layer one interval above or
//   below it (the layer's own interval; a layer with a single level is judged against the
//   levels of every layer of the section).
// - kStep: two neighbouring contour points whose elevations differ by more than the drawing's
//   contour interval (inferred from the levels of the section's layers), unless a turning
//   vertex between them lies on a contour whose level fills the gap (the vertex's record hides
//   that crossing); named on the second point.
// - kSpike: a contour point higher or lower than both neighbouring contour points, which differ
//   from each other (a ridge or a hollow has equal neighbours).
// - kCoincident: contours of two or more levels through the point: the list keeps one of them
//   and loses the others. Contours of one level on top of each other (a copy, or the pieces of
//   a contour that folds back on itself) leave the section as it should be and are not found.
// - kEndpointFromTurn: the first or last record, at elevation 0, beside a turning vertex.
// A step or spike that involves a point with another finding is not reported again: that
// finding explains it.
std::vector<Finding> CheckSection(const SectionCheckInput& input);
