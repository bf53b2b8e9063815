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

// Tested in this order; the first type the entity is wins.
const std::array<ContourType, 7> kContourTypes{{
    {&AcDbPolyline::desc,
     [](const AcDbEntity& e) {
         return static_cast<const AcDbPolyline&>(e).elevation();
     }},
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
    {&AcDb2dPolyline::desc,
     [](const AcDbEntity& e) {
         return static_cast<const AcDb2dPolyline&>(e).elevation();
     }},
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
