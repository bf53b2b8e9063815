// Kept-as-read entities.
#include "host/core/db/KeptEntity.h"

#include "host/core/db/BlockExtents.h"
#include "host/core/db/Database.h"
#include "host/core/db/EntityVisitor.h"

namespace db {

// Answers from the geometry set on the entity: its extents join its own shapes with those of the
// block it names, while a transform is refused and changes nothing.
Acad::ErrorStatus KeptEntity::getGeomExtents(AcDbExtents& extents) const {
    if (geometry_ == nullptr) {
        return Acad::eInvalidExtents;
    }
    ge::Box3d all = ownExtents(*geometry_);
    const AcDbDatabase* db = database();
    // The block is found by name through the database, so an entity outside one counts only its
    // own shapes.
    if (!geometry_->blockName.empty() && db != nullptr) {
        all.add(transformedBox(blockExtents(blockNamed(*db, geometry_->blockName)),
                               geometry_->blockTransform));
    }
    // The caller's extents are written only on success.
    if (all.isEmpty()) {
        return Acad::eInvalidExtents;
    }
    extents = AcDbExtents(all);
    return Acad::eOk;
}

Acad::ErrorStatus KeptEntity::transformBy(const AcGeMatrix3d& /*xform*/) {
    return Acad::eNotApplicable;
}

void KeptEntity::accept(EntityVisitor& visitor) const {
    visitor.visit(*this);
}

} // namespace db
