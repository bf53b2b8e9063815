// The companion's groups of new entities.
#include "plugin/tools/EntityGroup.h"

#include "host/api/ge.h"

namespace {

// Opens member i of the set; null when it cannot be opened.
AcDbEntity* openMember(const ads_name& set, Adesk::Int32 i, AcDb::OpenMode mode) {
    ads_name member;
    AcDbObjectId id;
    AcDbEntity* entity = nullptr;
    if (acedSSName(set, i, member) != RTNORM || acdbGetObjectId(id, member) != Acad::eOk ||
        acdbOpenAcDbEntity(entity, id, mode) != Acad::eOk) {
        return nullptr;
    }
    return entity;
}

} // namespace

// If the host gives no set, live_ stays false and size() reports 0, so the loops over members and
// the moves do nothing.
EntityGroup::EntityGroup() : live_(acedSSAdd(nullptr, nullptr, set_) == RTNORM) {}

EntityGroup::~EntityGroup() {
    if (live_) {
        acedSSFree(set_);
    }
}

Adesk::Int32 EntityGroup::size() const {
    Adesk::Int32 length = 0;
    if (live_) {
        acedSSLength(set_, length);
    }
    return length;
}

AcDbExtents EntityGroup::extents() const {
    AcDbExtents all;
    for (Adesk::Int32 i = 0; i < size(); ++i) {
        if (AcDbEntity* entity = openMember(set_, i, AcDb::kForRead)) {
            AcDbExtents one;
            // Members without extents are skipped, so they cannot distort the union.
            if (entity->getGeomExtents(one) == Acad::eOk && !one.isEmpty()) {
                all.addExt(one);
            }
            entity->close();
        }
    }
    return all;
}

void EntityGroup::moveBy(const AcGeVector3d& offset) {
    if (live_ && size() > 0) {
        acedXformSS(set_, AcGeMatrix3d::translation(offset));
    }
}

// Dragging only previews the group under the cursor; the entities themselves move afterwards,
// through moveBy. Any answer other than a point erases the members, so a cancelled drawing leaves
// nothing behind.
bool EntityGroup::dragFrom(const AcGePoint3d& base, std::u16string_view prompt) {
    if (!live_) {
        return false;
    }
    AcGePoint3d placed;
    const int answer = acedDragGen(
        set_, prompt, 0,
        [base](const AcGePoint3d& cursor, AcGeMatrix3d& transform) {
            // The shift is measured from base: with base (10, 0) and the cursor at (15, 3) the
            // group shows moved by (5, 3).
            transform.setToTranslation(cursor - base);
            return RTNORM;
        },
        placed);
    if (answer != RTNORM) {
        erase();
        return false;
    }
    // The same difference as in the preview, so the group lands where it was last shown.
    moveBy(placed - base);
    return true;
}

// Erases the entities but does not free the set, which remains the destructor's task.
void EntityGroup::erase() {
    for (Adesk::Int32 i = 0; i < size(); ++i) {
        if (AcDbEntity* entity = openMember(set_, i, AcDb::kForWrite)) {
            entity->erase();
            entity->close();
        }
    }
}
