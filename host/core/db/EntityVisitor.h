// db::EntityVisitor: the one interface through which every consumer reads entities.
#pragma once

class AcDbLine;
class AcDbPolyline;
class AcDb2dPolyline;
class AcDb3dPolyline;
class AcDbSpline;
class AcDbArc;
class AcDbCircle;
class AcDbEllipse;
class AcDbText;
class AcDbMText;
class AcDbPoint;
class AcDbBlockReference;

namespace db {

class KeptEntity;

// One visit per entity class; AcDbEntity::accept calls the one of the entity's class. The DXF
// writer, the screen painter and the picture export each implement all of them, so a new
// entity class cannot be shown without being saved, or saved without being shown.
class EntityVisitor {
public:
    virtual ~EntityVisitor() = default;

    virtual void visit(const AcDbLine& line) = 0;
    virtual void visit(const AcDbPolyline& polyline) = 0;
    virtual void visit(const AcDb2dPolyline& polyline) = 0;
    virtual void visit(const AcDb3dPolyline& polyline) = 0;
    virtual void visit(const AcDbSpline& spline) = 0;
    virtual void visit(const AcDbArc& arc) = 0;
    virtual void visit(const AcDbCircle& circle) = 0;
    virtual void visit(const AcDbEllipse& ellipse) = 0;
    virtual void visit(const AcDbText& text) = 0;
    virtual void visit(const AcDbMText& text) = 0;
    virtual void visit(const AcDbPoint& point) = 0;
    virtual void visit(const AcDbBlockReference& reference) = 0;
    virtual void visit(const KeptEntity& entity) = 0;
};

} // namespace db
