// Drawings made in code for the tests that need a few entities.
#include "tests/support/Drawing.h"

namespace testsupport {

// Builds lightweight polylines and hands entities over to a block. A polyline belongs to the
// caller until appendToBlock takes it. After that the pointer must not be used, as the entity has
// been either closed or deleted, and only the returned id tells which.
AcDbPolyline* polyline(std::initializer_list<AcGePoint2d> points, double elevation,
                       std::vector<double> bulges, bool closed) {
    auto* pline = new AcDbPolyline();
    unsigned int i = 0;
    for (const AcGePoint2d& p : points) {
        // A bulge list shorter than the points is filled up with 0: three points with bulges {0.5}
        // get 0.5, 0 and 0.
        pline->addVertexAt(i, p, i < bulges.size() ? bulges[i] : 0.0);
        ++i;
    }
    pline->setElevation(elevation);
    pline->setClosed(closed);
    return pline;
}

AcDbPolyline* polyline(const std::vector<AcGePoint2d>& points, double elevation) {
    auto* pline = new AcDbPolyline(static_cast<unsigned int>(points.size()));
    for (unsigned int i = 0; i < points.size(); ++i) {
        pline->addVertexAt(i, points[i]);
    }
    pline->setElevation(elevation);
    return pline;
}

AcDbObjectId appendToBlock(AcDbObjectId block, AcDbEntity* entity) {
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, block, AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        return {};
    }
    AcDbObjectId id;
    const Acad::ErrorStatus appended = record->appendAcDbEntity(id, entity);
    record->close();
    if (appended != Acad::eOk) {
        delete entity;
        return {};
    }
    entity->close();
    return id;
}

} // namespace testsupport
