// Test fixture: reads the entities of a DXF file (or a snippet) into ge values.
#pragma once

#include "host/core/ge/Chain2d.h"
#include "host/core/ge/Chain3d.h"
#include "host/core/ge/NurbCurve3d.h"

#include <string>
#include <vector>

namespace getest {

struct Group {
    int code;
    std::string value;
};

// One entity of the ENTITIES section: its type and its groups up to the next entity. A heavy
// POLYLINE also holds the location groups of its VERTEX entities, in order.
struct Entity {
    std::string type;
    std::vector<Group> groups;

    std::string text(int code) const;
    double real(int code, double fallback = 0.0) const;
    std::vector<double> reals(int code) const;
    int integer(int code, int fallback = 0) const;
};

// The path of a file below the shared data folder.
std::string sharedPath(const std::string& relative);

// Entities of a DXF text (the whole file or only an ENTITIES body).
std::vector<Entity> parseEntities(const std::string& text);
std::vector<Entity> readEntities(const std::string& path);

// LWPOLYLINE: 10/20 vertices with their 42 bulges, 70 bit 1 closed, 38 elevation, 210 normal.
ge::Chain2d lwpolyline(const Entity& e);
// Heavy 3D POLYLINE: the vertices' 10/20/30, 70 bit 1 closed.
ge::Chain3d polyline3d(const Entity& e);
// SPLINE from control points and knots: 71 degree, 40 knots, 10/20/30 points, 41 weights.
AcGeNurbCurve3d splineFromControlPoints(const Entity& e);
// The fit points (11/21/31) of a SPLINE.
std::vector<AcGePoint3d> fitPoints(const Entity& e);

} // namespace getest
