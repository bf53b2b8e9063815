// The contour entity types of the intersection engine and where each takes its elevation from.
#pragma once

#include "host/api/db.h"

#include <optional>

// The elevation of a contour entity, by the first of these types the entity is (derived classes
// included): a lightweight polyline its elevation; a spline the z of its fit point 0, or 0 when
// it has no fit point; a line the z of its start point; a 2D polyline its elevation; a 3D
// polyline, an arc or an ellipse the z of its start point (0 when that cannot be had). Nothing
// for every other entity (circles, texts, block references, points, ...) and for null.
std::optional<double> ContourElevation(const AcDbEntity* entity);
