// The cubic spline through fit points that a CAD program builds when a spline has only fit points.
#pragma once

#include "host/core/ge/NurbCurve3d.h"

#include <optional>
#include <span>

namespace ge {

struct FitSplineOptions {
    // End tangent directions (DXF 12/22/32 and 13/23/33); only their direction counts. A zero
    // vector counts as not given.
    std::optional<AcGeVector3d> startTangent;
    std::optional<AcGeVector3d> endTangent;
    // Close the curve even when the last fit point is not the first.
    bool closed = false;
};

// The C2 cubic (order 4) interpolating spline through the fit points with fit tolerance 0:
// the curve passes through every fit point, at chord-length parameters (the parameter is the
// cumulative distance between fit points, so the domain is [0, total chord length]).
//
// End conditions. A given end tangent fixes the direction of the end derivative; its length
// is 1 (the parameter runs at about unit speed). Without a tangent, the end derivative is
// estimated from the parabola through the three fit points at that end, in chord-length
// parameters (Bessel's end condition); with two fit points the curve is their segment.
// Closed: when the first and last fit points coincide (within AcGeTol::equalPoint) or
// options.closed asks for it, the curve is closed and C2 also where it closes, and the
// tangents are ignored.
//
// Representation: a clamped cubic B-spline whose inner knots have multiplicity 3 at the
// parameters of the fit points (its control points are the fit points and the Bezier points
// between them), so every fit point is a control point and is interpolated exactly.
//
// Degenerate input: consecutive coincident fit points (within AcGeTol::equalPoint) are taken
// once; fewer than two distinct points give an invalid curve (status tooFewPoints). A closed
// curve through two distinct points is the segment there and back.
AcGeNurbCurve3d splineThroughFitPoints(std::span<const AcGePoint3d> fitPoints,
                                       const FitSplineOptions& options = {});

} // namespace ge
