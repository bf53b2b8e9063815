// db::Shape: an entity's world geometry as ge values, for painting, selection and intersection.
#pragma once

#include "host/core/ge/Box.h"
#include "host/core/ge/Chain2d.h"
#include "host/core/ge/Chain3d.h"
#include "host/core/ge/CircArc3d.h"
#include "host/core/ge/EllipArc3d.h"
#include "host/core/ge/LineSeg3d.h"
#include "host/core/ge/NurbCurve3d.h"
#include "host/core/ge/PieceIndex.h"
#include "host/core/ge/Point3d.h"

#include <cstddef>
#include <span>
#include <variant>
#include <vector>

namespace db {

// The curve of an entity in world coordinates. Small curves are held by value; chains and
// splines are borrowed from the entity and valid while it is open and unchanged. A chain may
// come with its piece index (borrowed likewise). No curve (std::monostate) for entities that
// have none (texts, block references, kept entities).
struct Shape {
    using Curve =
        std::variant<std::monostate, AcGePoint3d, AcGeLineSeg3d, AcGeCircArc3d, AcGeEllipArc3d,
                     const AcGeNurbCurve3d*, const ge::Chain2d*, const ge::Chain3d*>;

    Curve curve;
    const ge::ChainIndex2d* index2d = nullptr;
    const ge::ChainIndex3d* index3d = nullptr;

    bool isEmpty() const { return std::holds_alternative<std::monostate>(curve); }
};

// Chains of fewer pieces go without a piece index: scanning their pieces' boxes costs about as
// much as descending an index, whose fixed size would add a few bytes per vertex to the ~100
// vertex contours of a survey drawing.
inline constexpr std::size_t kPieceIndexMinPieces = 256;

// The exact box of the shape (a NURBS: the box of its control points); empty for none.
ge::Box3d extents(const Shape& shape);
// The shape's polyline within chordTol (see ge::flatten); a point gives one vertex.
void flatten(const Shape& shape, double chordTol, std::vector<AcGePoint3d>& out);
// Where the segment meets the shape (see ge::intersect), appended to out; the count appended.
std::size_t intersect(const AcGeLineSeg3d& seg, const Shape& shape, std::vector<AcGePoint3d>& out);
// The same, looking only at the pieces of `runs` when the shape is a chain (see ge::intersect);
// other shapes, or no runs, as above.
std::size_t intersect(const AcGeLineSeg3d& seg, const Shape& shape, std::vector<AcGePoint3d>& out,
                      std::span<const ge::PieceRange> runs);
// The ends of the shape; false for none, an empty chain or an invalid curve.
bool endPoints(const Shape& shape, AcGePoint3d& start, AcGePoint3d& end);

} // namespace db
