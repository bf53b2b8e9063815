// The boxes of kept entities' geometry, and the blocks they are drawn through.
#include "host/core/db/KeptGeometry.h"

#include "host/core/db/BlockTable.h"
#include "host/core/db/Database.h"

namespace db {

// Boxes kept geometry in world coordinates and resolves block names to ids. The box takes in
// stroke points and area boundaries only: a picture named by blockName adds nothing to it, so that
// block has to be found through blockNamed and measured separately.
ge::Box3d ownExtents(const KeptGeometry& geometry) {
    ge::Box3d box;
    for (const std::vector<AcGePoint3d>& stroke : geometry.strokes) {
        for (const AcGePoint3d& p : stroke) {
            box.add(p);
        }
    }
    for (const KeptArea& area : geometry.areas) {
        ge::Box2d plane;
        for (const ge::Loop2d& loop : area.loops) {
            plane.add(ge::extents(loop));
        }
        if (plane.isEmpty()) {
            continue;
        }
        // All four corners go in because the plane may be tilted: (0,0)-(2,1) gives (0,0), (0,1),
        // (2,0), (2,1). The box encloses the boundary but may be larger.
        for (const double x : {plane.min.x, plane.max.x}) {
            for (const double y : {plane.min.y, plane.max.y}) {
                box.add(area.plane.toWorld(AcGePoint2d(x, y)));
            }
        }
    }
    return box;
}

AcDbObjectId blockNamed(const AcDbDatabase& database, std::u16string_view name) {
    const auto* table = AcDbBlockTable::cast(AcDbDatabase::peek(database.blockTableId()));
    if (table == nullptr || name.empty()) {
        return {};
    }
    const AcDbObjectId id = table->find(name, false);
    const auto* block = AcDbBlockTableRecord::cast(AcDbDatabase::peek(id));
    return block != nullptr && !block->isLayout() ? id : AcDbObjectId{};
}

} // namespace db
