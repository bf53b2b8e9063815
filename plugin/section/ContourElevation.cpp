// The type table of contour entities.
#include "plugin/section/ContourElevation.h"

#include <array>

namespace {

struct ContourType {
    AcRxClass* (*desc)();
    double (*elevation)(const AcDbEntity& entity);
};

double startPointZ(const AcDbEntity& entity) {
    AcGePoint3d start;
    static_cast<const AcDbCurve&>(entity).getStartPoint(start);
    return start.z;
}

// The level of a contour kept in the plane of its normal (DXF 210) at its elevation (DXF 38):
// the height at which the drawing shows it, the world z of its plane at its start point. For
// the usual normal (0, 0, 1) that is the elevation; for (0, 0, -1), which a mirror gives, its
// negative. A contour without vertices lies at the elevation along its normal.
template <class Planar>
double planeLevel(const AcDbEntity& entity) {
    const auto& curve = static_cast<const Planar&>(entity);
    AcGePoint3d start;
    if (curve.getStartPoint(start) == Acad::eOk) {
        return start.z;
    }
    return curve.elevation() * curve.normal().z;
}

// Tested in this order; the first type the entity is wins.
const std::array<ContourType, 7> kContourTypes{{
    {&AcDbPolyline::desc, &planeLevel<AcDbPolyline>},
    {&AcDbSpline::desc,
     [](const AcDbEntity& e) {
         // The point stays at the origin when the spline has no fit point.
         AcGePoint3d fit;
         static_cast<const AcDbSpline&>(e).getFitPointAt(0, fit);
         return fit.z;
     }},
    {&AcDbLine::desc,
     [](const AcDbEntity& e) {
         return static_cast<const AcDbLine&>(e).startPoint().z;
     }},
    {&AcDb2dPolyline::desc, &planeLevel<AcDb2dPolyline>},
    {&AcDb3dPolyline::desc, &startPointZ},
    {&AcDbArc::desc, &startPointZ},
    {&AcDbEllipse::desc, &startPointZ},
}};

} // namespace

std::optional<double> ContourElevation(const AcDbEntity* entity) {
    if (entity == nullptr) {
        return std::nullopt;
    }
    for (const ContourType& type : kContourTypes) {
        if (entity->isKindOf(type.desc())) {
            return type.elevation(*entity);
        }
    }
    return std::nullopt;
}
