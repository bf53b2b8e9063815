// Writes entities: one visit per entity class, with the records that belong to each.
#pragma once

#include "host/core/db/Entity.h"
#include "host/core/db/EntityVisitor.h"
#include "host/core/dxf/WriteContext.h"

namespace dxf {

// The DXF writer's side of db::EntityVisitor: whatever class a new entity has, it cannot be
// saved without a visit here. Groups equal to their DXF default are left out, as the CAD
// program leaves them.
class EntityWriter : public db::EntityVisitor {
public:
    explicit EntityWriter(WriteContext& context)
        : context_(context), out_(context.out), record_(context.out, context.version) {}

    void write(const AcDbEntity& entity) { entity.accept(*this); }

    void visit(const AcDbLine& line) override;
    void visit(const AcDbPolyline& polyline) override;
    void visit(const AcDb2dPolyline& polyline) override;
    void visit(const AcDb3dPolyline& polyline) override;
    void visit(const AcDbSpline& spline) override;
    void visit(const AcDbArc& arc) override;
    void visit(const AcDbCircle& circle) override;
    void visit(const AcDbEllipse& ellipse) override;
    void visit(const AcDbText& text) override;
    void visit(const AcDbMText& text) override;
    void visit(const AcDbPoint& point) override;
    void visit(const AcDbBlockReference& reference) override;
    void visit(const db::KeptEntity& entity) override;

private:
    // The record's name, handle, owner and the AcDbEntity groups.
    void begin(const AcDbEntity& entity, std::u16string_view name);
    void normal(const AcGeVector3d& normal);
    void seqEnd(const db::SubRecord* seqEnd, AcDbHandle owner, const std::u16string& layer);

    WriteContext& context_;
    TagWriter& out_;
    RecordWriter record_;
};

} // namespace dxf
