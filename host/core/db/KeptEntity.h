// db::KeptEntity: an entity of a kind the host does not interpret, kept exactly as read.
#pragma once

#include "host/core/db/DxfTag.h"
#include "host/core/db/Entity.h"
#include "host/core/db/KeptGeometry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// 3DFACE, DIMENSION, HATCH, LEADER, a polyface mesh, ...: its record name and every group of
// it are in keptTags(), in file order; the records that follow it (VERTEX ... SEQEND of a mesh)
// in followers(). The common entity groups may also be interpreted (layer, colour), so that
// layer filters and the display see them. What it shows, when the reader could tell (SOLID,
// TRACE, 3DFACE, HATCH, DIMENSION), is its geometry(): its extents are those of the geometry
// (a dimension's, those of its block's entities); others have none. It has no curve (no
// intersections); transformBy gives eNotApplicable, as the groups are kept as read.
class KeptEntity : public rx::Members<KeptEntity, AcDbEntity> {
public:
    static constexpr std::u16string_view kClassName = u"KeptEntity";

    KeptEntity() = default;
    explicit KeptEntity(std::u16string_view dxfName) : dxfName_(dxfName) {}

    const std::u16string& dxfName() const { return dxfName_; }
    void setDxfName(std::u16string_view name) { dxfName_ = name; }
    const std::vector<SubRecord>& followers() const { return followers_; }
    std::vector<SubRecord>& followers() { return followers_; }

    // Null when it shows nothing the host knows of.
    const KeptGeometry* geometry() const { return geometry_.get(); }
    void setGeometry(std::unique_ptr<const KeptGeometry> geometry) {
        geometry_ = std::move(geometry);
    }

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    void accept(EntityVisitor& visitor) const override;

private:
    std::u16string dxfName_;
    std::vector<SubRecord> followers_;
    // Shared, not owned alone: the geometry never changes once read, so a copy (the undo
    // journal's) may hold the same one.
    std::shared_ptr<const KeptGeometry> geometry_;
};

} // namespace db
