// The contour entity types of the intersection engine and where each takes its elevation from.
#pragma once

#include "host/api/db.h"

#include <optional>

// The elevation of a contour entity, by the first of these types the entity is (derived classes
// included): a lightweight polyline and a 2D polyline the level of their plane, the world z of
// their start point (the elevation when the normal is (0, 0, 1), its negative when it is
// (0, 0, -1), as after a mirror; elevation times the normal's z without vertices); a spline the
// z of its fit point 0, or 0 when it has no fit point; a line the z of its start point; a 3D
// polyline, an arc or an ellipse the z of its start point (0 when that cannot be had). Nothing
// for every other entity (circles, texts, block references, points, ...) and for null.
std::optional<double> ContourElevation(const AcDbEntity* entity);
