// Kept-as-read entities.
#include "host/core/db/KeptEntity.h"

#include "host/core/db/BlockReference.h"
#include "host/core/db/Database.h"
#include "host/core/db/EntityVisitor.h"

namespace db {

Acad::ErrorStatus KeptEntity::getGeomExtents(AcDbExtents& extents) const {
    return extentsAt(0, extents);
}

Acad::ErrorStatus KeptEntity::extentsAt(int depth, AcDbExtents& extents) const {
    if (geometry_ == nullptr) {
        return Acad::eInvalidExtents;
    }
    AcDbExtents all(ownExtents(*geometry_));
    const AcDbDatabase* db = database();
    if (!geometry_->blockName.empty() && db != nullptr) {
        AcDbExtents block;
        if (blockExtents(blockNamed(*db, geometry_->blockName), geometry_->blockTransform,
                         depth + 1, block) == Acad::eOk) {
            all.addExt(block);
        }
    }
    if (all.isEmpty()) {
        return Acad::eInvalidExtents;
    }
    extents = all;
    return Acad::eOk;
}

Acad::ErrorStatus KeptEntity::transformBy(const AcGeMatrix3d& /*xform*/) {
    return Acad::eNotApplicable;
}

void KeptEntity::accept(EntityVisitor& visitor) const {
    visitor.visit(*this);
}

} // namespace db
