// db::KeptGeometry: what an entity kept as read shows (SOLID, TRACE, 3DFACE, HATCH, DIMENSION),
// decoded from its groups by the DXF layer, for the extents and the painters.
#pragma once

#include "host/core/db/ObjectId.h"
#include "host/core/ge/Box.h"
#include "host/core/ge/HatchLines.h"
#include "host/core/ge/Loop2d.h"
#include "host/core/ge/Matrix3d.h"
#include "host/core/ge/Ocs.h"
#include "host/core/ge/Point3d.h"

#include <string>
#include <vector>

class AcDbDatabase;

namespace db {

// A filled or hatched area in a plane: its boundary loops in plane coordinates (those the
// hatch style draws: the islands it leaves out are among them), taken together by the even-odd
// rule. Solid: filled in the entity's colour; else drawn by the lines of its pattern (plane
// coordinates, placed at the hatch's scale and angle).
struct KeptArea {
    ge::OcsPlane plane;
    std::vector<ge::Loop2d> loops;
    bool solid = true;
    std::vector<ge::PatternLine> pattern;
};

// What the entity shows: polylines in world coordinates (a face's visible edges), areas, and a
// block drawn through a transform in place of the entity (a dimension's picture), named as the
// entity names it (empty: none).
struct KeptGeometry {
    std::vector<std::vector<AcGePoint3d>> strokes;
    std::vector<KeptArea> areas;
    std::u16string blockName;
    AcGeMatrix3d blockTransform;

    bool isEmpty() const { return strokes.empty() && areas.empty() && blockName.empty(); }
};

// The box of the strokes and of the areas' boundaries, in world coordinates.
ge::Box3d ownExtents(const KeptGeometry& geometry);

// The block of that name in database (a model space or layout is none); null when none.
AcDbObjectId blockNamed(const AcDbDatabase& database, std::u16string_view name);

} // namespace db
