// Kept-as-read entities.
#include "host/core/db/KeptEntity.h"

#include "host/core/db/EntityVisitor.h"

namespace db {

Acad::ErrorStatus KeptEntity::getGeomExtents(AcDbExtents& /*extents*/) const {
    return Acad::eInvalidExtents;
}

Acad::ErrorStatus KeptEntity::transformBy(const AcGeMatrix3d& /*xform*/) {
    return Acad::eNotApplicable;
}

void KeptEntity::accept(EntityVisitor& visitor) const {
    visitor.visit(*this);
}

} // namespace db
