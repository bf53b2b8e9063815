// True 3D intersections of a bounded segment with each curve of the host.
#pragma once

#include "host/core/ge/Chain2d.h"
#include "host/core/ge/Chain3d.h"
#include "host/core/ge/CircArc3d.h"
#include "host/core/ge/EllipArc3d.h"
#include "host/core/ge/LineSeg3d.h"
#include "host/core/ge/NurbCurve3d.h"
#include "host/core/ge/PieceIndex.h"

#include <cstddef>
#include <span>
#include <vector>

namespace ge {

// Every function finds where the segment `seg` meets the curve, on both operands (neither is
// extended; the ends of both are included), in space: a point is reported where the distance
// between the segment and the curve is at most AcGeTol::equalPoint (tol below).
//
// What that means for planar curves (arcs, ellipses, Chain2d, a planar NURBS): when both ends
// of the segment lie within tol of the curve's plane, the segment lies in that plane and the
// points are the plane crossings of the two (a horizontal segment at height h meets a contour
// at elevation h where their plans cross; at h + 1e-3 it meets nothing). When the segment
// passes through the plane, the only candidate is its one crossing point with the plane, and
// it is reported when it lies on the curve. A sloped 3D curve is met only where it passes
// through the segment itself.
//
// Output. The points are appended to out (whose earlier contents are kept) and the number
// appended is returned. They are ordered along the segment, from its start to its end, and
// points within tol of one another are reported once: a crossing at a vertex shared by two
// pieces, at a NURBS knot, or at an end shared by the segment and the curve, is one point.
// Each point lies on the curve (for a NURBS, on the exact curve, refined by Newton's method
// from a bracket found by subdivision) and within tol of the segment. A crossing within tol of
// a vertex of a chain or of an end of a segment or arc is reported at that vertex or end.
//
// Special cases:
// - Tangency: a segment that touches a circle or ellipse (closest approach within tol) gives
//   one point, the point of closest approach on the curve. On a NURBS, crossings joined by a
//   stretch of curve that stays within tol of the segment are one touch, reported once (at
//   survey coordinates a "tangent" line is tangent only to rounding and may cross twice, a
//   hair apart).
// - Overlap: where a straight piece runs along the segment (both ends of the piece, or both
//   ends of the segment, within tol of the other's line), the two end points of the
//   overlapping part are reported (one point when the overlap is shorter than tol); for a
//   NURBS, the ends of the stretch covered by whole knot spans lying along the segment (these
//   two lie on the segment, within tol of the curve). An arc cannot overlap a segment and
//   gives its crossings.
// - A zero-length segment (ends within tol) is a point: it is reported, as the nearest point
//   of the curve, when the curve passes within tol of it.
// - Zero-length pieces of a chain are points and are reported when they lie on the segment
//   (and are then merged with the crossings of their neighbours).
// - Invalid curves (isValid() false) and empty chains give nothing.
//
// Precision: the points are computed in coordinates relative to the operands, so a crossing at
// coordinates of 1e6..1e7 is placed within a few units of rounding of the true position
// (better than 1e-8 m), which keeps distances along a section line good to 1e-6 m.
//
// Speed: the common contour case (a horizontal segment against a chain whose normal is
// (0, 0, 1)) runs on plan coordinates without any transform; a chain at another height is
// rejected by two comparisons. None of these functions allocates beyond the growth of out.
std::size_t intersect(const AcGeLineSeg3d& seg, const AcGeLineSeg3d& other,
                      std::vector<AcGePoint3d>& out);
std::size_t intersect(const AcGeLineSeg3d& seg, const AcGeCircArc3d& arc,
                      std::vector<AcGePoint3d>& out);
std::size_t intersect(const AcGeLineSeg3d& seg, const AcGeEllipArc3d& arc,
                      std::vector<AcGePoint3d>& out);
// Allocates a little working memory per call (the Bezier form of the spans near the segment).
std::size_t intersect(const AcGeLineSeg3d& seg, const AcGeNurbCurve3d& curve,
                      std::vector<AcGePoint3d>& out);
// With an index (built from this chain and current: same piece count), only the runs of
// pieces whose boxes the segment passes within tol of are examined; without one, every piece
// is examined after a box test of its own. An index of another piece count is ignored.
std::size_t intersect(const AcGeLineSeg3d& seg, const Chain2d& chain, std::vector<AcGePoint3d>& out,
                      const ChainIndex2d* index = nullptr);
std::size_t intersect(const AcGeLineSeg3d& seg, const Chain3d& chain, std::vector<AcGePoint3d>& out,
                      const ChainIndex3d* index = nullptr);
// The same, examining only the pieces of `runs` (cut at the chain's end): for a caller that
// knows every piece within tol of the segment to lie in them. No runs examine every piece.
std::size_t intersect(const AcGeLineSeg3d& seg, const Chain2d& chain, std::vector<AcGePoint3d>& out,
                      std::span<const PieceRange> runs);
std::size_t intersect(const AcGeLineSeg3d& seg, const Chain3d& chain, std::vector<AcGePoint3d>& out,
                      std::span<const PieceRange> runs);

} // namespace ge
