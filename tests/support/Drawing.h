// Drawings made in code: lightweight polylines and the append of an entity to a block.
#pragma once

#include "host/api/db.h"

#include <initializer_list>
#include <vector>

namespace testsupport {

// A new lightweight polyline through the plan points at the elevation (bulges 0 unless given).
// The caller owns it until it is appended.
AcDbPolyline* polyline(std::initializer_list<AcGePoint2d> points, double elevation = 0,
                       std::vector<double> bulges = {}, bool closed = false);
AcDbPolyline* polyline(const std::vector<AcGePoint2d>& points, double elevation = 0);

// Appends the entity to the block, as the plug-in appends: the block opened for write, the
// entity appended, both closed. The entity's id; null when the block cannot be opened or takes
// no entity, and then the entity is deleted.
AcDbObjectId appendToBlock(AcDbObjectId block, AcDbEntity* entity);

} // namespace testsupport
