// Model space's extents from the boxes kept in the stubs.
#include "host/core/db/ModelExtents.h"

#include "host/core/db/BlockExtents.h"
#include "host/core/db/BlockReference.h"
#include "host/core/db/BlockTable.h"
#include "host/core/db/Database.h"
#include "host/core/db/Entity.h"
#include "host/core/db/LayerTable.h"
#include "host/core/db/ObjectStub.h"
#include "host/core/db/Shape.h"

namespace db {

namespace {

// How far ahead of the entity measured the next ones are brought into the cache.
constexpr std::size_t kAhead = 32;

// The entity's extents now (an empty box for none), kept in the stub when they are its curve's.
ge::Box3d measure(ObjectStub& stub, const AcDbEntity& entity, bool keep) {
    AcDbExtents extents;
    const ge::Box3d box = entity.getGeomExtents(extents) == Acad::eOk ? extents.box() : ge::Box3d();
    stub.extentsKnown = keep && !entity.shape().isEmpty();
    stub.extents = box;
    return box;
}

// Whether inner lies inside outer without touching its sides: taking it away leaves outer as
// it is.
bool strictlyInside(const ge::Box3d& inner, const ge::Box3d& outer) {
    return outer.min.x < inner.min.x && outer.min.y < inner.min.y && outer.min.z < inner.min.z &&
           inner.max.x < outer.max.x && inner.max.y < outer.max.y && inner.max.z < outer.max.z;
}

// Whether model space shows the entity: visible, and not on a frozen layer.
bool isShown(const AcDbEntity& entity) {
    if (entity.visibility() != AcDb::kVisible) {
        return false;
    }
    const auto* layer = AcDbLayerTableRecord::cast(AcDbDatabase::peek(entity.layerId()));
    return layer == nullptr || !layer->isFrozen();
}

bool contains(const ge::Box3d& outer, const ge::Box3d& inner) {
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.min.z <= inner.min.z &&
           inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

} // namespace

const ge::Box3d& ModelExtents::current(const AcDbBlockTableRecord* modelSpace, bool anyWriter) {
    if (known_ && !anyWriter) {
        return box_;
    }
    box_ = ge::Box3d();
    if (modelSpace != nullptr) {
        const std::vector<AcDbObjectId>& ids = modelSpace->entityIds();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // The entities lie all over memory (a reader's threads made them): those a few ahead
            // are brought into the cache while this one is measured.
            if (i + kAhead < ids.size()) {
                const char* ahead =
                    reinterpret_cast<const char*>(ids[i + kAhead].stub()->object.get());
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
            }
            ObjectStub* stub = ids[i].stub();
            if (stub->extentsKnown && !stub->writer && stub->object != nullptr) {
                // A curve measured before (only curves keep a box): no reference, no kind to ask.
                if (!stub->erased && isShown(static_cast<const AcDbEntity&>(*stub->object))) {
                    box_.add(stub->extents);
                }
                continue;
            }
            const auto* entity = AcDbEntity::cast(stub->object.get());
            if (entity == nullptr || stub->erased || !isShown(*entity)) {
                continue;
            }
            // A reference shows what its block shows (db::blockExtents, kept per definition).
            if (const auto* reference = AcDbBlockReference::cast(entity)) {
                box_.add(
                    transformedBox(blockExtents(reference->blockTableRecord(), ExtentsOf::shown),
                                   reference->blockTransform()));
                continue;
            }
            box_.add(extentsOf(*stub, *entity));
        }
    }
    known_ = !anyWriter;
    return box_;
}

ge::Box3d ModelExtents::extentsOf(ObjectStub& stub, const AcDbEntity& entity) {
    return stub.extentsKnown && !stub.writer ? stub.extents : measure(stub, entity, !stub.writer);
}

bool ModelExtents::entityChanged(ObjectStub& stub, const AcDbEntity& entity) {
    const bool wasKnown = stub.extentsKnown;
    const ge::Box3d before = stub.extents;
    const ge::Box3d box = measure(stub, entity, true);
    if (known_) {
        // A box that shrinks off the union's edge, or an entity measured afresh every time,
        // leaves the union to be measured again.
        const bool shrinksOff = wasKnown && !before.isEmpty() && !contains(box, before) &&
                                !strictlyInside(before, box_);
        if (!stub.extentsKnown || shrinksOff || !isShown(entity)) {
            known_ = false;
        } else if (!stub.erased) {
            box_.add(box);
        }
    }
    return !box.isEmpty();
}

void ModelExtents::entityErased(const ObjectStub& stub) {
    if (known_ &&
        !(stub.extentsKnown && (stub.extents.isEmpty() || strictlyInside(stub.extents, box_)))) {
        known_ = false;
    }
}

} // namespace db
