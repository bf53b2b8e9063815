// Polyline approximations of curves within a chordal tolerance, for drawing and export.
#pragma once

#include "host/core/ge/Chain2d.h"
#include "host/core/ge/Chain3d.h"
#include "host/core/ge/CircArc3d.h"
#include "host/core/ge/EllipArc3d.h"
#include "host/core/ge/LineSeg3d.h"
#include "host/core/ge/NurbCurve3d.h"

#include <vector>

namespace ge {

// Each function appends to out the vertices of a polyline from the curve's start to its end,
// both included (a closed curve ends where it started), whose every chord lies within
// chordTol of the curve: the distance between a chord and the curve between its two vertices
// is at most chordTol. Every vertex lies on the curve.
//
// Tolerance floor: a chordTol below 1e-9 times the curve's size (radius, major radius, or the
// box diagonal of a NURBS span) is raised to it, so that no curve yields more than about 1e5
// points per full turn. An invalid curve appends nothing.
//
// Arcs and ellipses use equal steps of angle (ellipses: of parameter; the chord error of an
// ellipse is at most that of its major circle at the same step). A NURBS is split into its
// Bezier spans and each span is halved until its control polygon lies within chordTol of its
// chord; the curve lies inside the hull of the polygon, so that bound holds for the curve.
// Chains append their pieces in order: a straight piece adds its end, a bulge arc its
// flattening, a zero-length piece nothing; points are in world coordinates.
void flatten(const AcGeLineSeg3d& seg, double chordTol, std::vector<AcGePoint3d>& out);
void flatten(const AcGeCircArc3d& arc, double chordTol, std::vector<AcGePoint3d>& out);
void flatten(const AcGeEllipArc3d& arc, double chordTol, std::vector<AcGePoint3d>& out);
void flatten(const AcGeNurbCurve3d& curve, double chordTol, std::vector<AcGePoint3d>& out);
void flatten(const Chain2d& chain, double chordTol, std::vector<AcGePoint3d>& out);
void flatten(const Chain3d& chain, double chordTol, std::vector<AcGePoint3d>& out);

} // namespace ge
