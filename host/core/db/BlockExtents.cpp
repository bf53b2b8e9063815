// Block extents: one pass over each block definition, kept per generation of the database.
#include "host/core/db/BlockExtents.h"

#include "host/core/db/BlockReference.h"
#include "host/core/db/BlockTable.h"
#include "host/core/db/Database.h"
#include "host/core/db/Entity.h"
#include "host/core/db/KeptEntity.h"
#include "host/core/db/LayerTable.h"
#include "host/core/db/ObjectStub.h"

#include <unordered_set>
#include <vector>

namespace db {
namespace {

// The boxes of one block and of the blocks it nests that are not kept yet, depth first with a
// stack of its own (a chain of nested blocks may be as long as the drawing has blocks).
class Computation {
public:
    Computation(const AcDbDatabase& database, ExtentsOf which, std::uint64_t generation)
        : database_(database), cache_(database.blockExtentsCache()), which_(which),
          generation_(generation), layerZero_(database.layerZero()) {}

    ge::Box3d run(AcDbObjectId block) {
        // The outermost frame's matrix is never applied, since the loop returns as soon as the
        // stack is empty, so the identity only fills the field.
        enter(block, AcGeMatrix3d());
        for (;;) {
            Frame& frame = stack_.back();
            // A block whose record did not resolve ends at once with an empty box, and that empty
            // result is kept like a computed one.
            if (frame.record == nullptr || frame.next == frame.record->entityIds().size()) {
                // Moved out before the pop, which destroys the element that frame refers to; from
                // here on only done may be used.
                const Frame done = std::move(frame);
                stack_.pop_back();
                open_.erase(done.block);
                cache_.keep(done.block, which_, generation_, done.box);
                if (stack_.empty()) {
                    return done.box;
                }
                // The finished child goes to its parent as one box, carried over by the matrix
                // that nest() was given for the reference.
                stack_.back().box.add(transformedBox(done.box, done.toParent));
                continue;
            }
            // The index moves on before the entity is handled, so a frame resumed after a nested
            // block continues with the entity that follows the reference.
            const AcDbObjectId id = frame.record->entityIds()[frame.next++];
            const auto* entity = AcDbEntity::cast(AcDbDatabase::peek(id));
            if (entity == nullptr || id.isErased() || !counts(*entity)) {
                continue;
            }
            // References must be caught before the general getGeomExtents call below: theirs asks
            // blockExtents, which would lock the mutex this thread already holds.
            if (const auto* reference = AcDbBlockReference::cast(entity)) {
                nest(frame, reference->blockTableRecord(), reference->blockTransform());
                continue;
            }
            // A dimension shows its own block: nested like a reference (its getGeomExtents
            // would ask for the block's box again, under the lock held here).
            if (const auto* kept = KeptEntity::cast(entity)) {
                // Such an entity can count twice over: its own extents first, then the block it
                // names, if it names one.
                if (const KeptGeometry* geometry = kept->geometry()) {
                    frame.box.add(ownExtents(*geometry));
                    if (!geometry->blockName.empty()) {
                        nest(frame, blockNamed(database_, geometry->blockName),
                             geometry->blockTransform);
                    }
                }
                continue;
            }
            // An entity that cannot give its extents is left out, and the pass goes on.
            AcDbExtents extents;
            if (entity->getGeomExtents(extents) == Acad::eOk) {
                frame.box.add(extents.box());
            }
        }
    }

private:
    // One block being measured: next is the entity to look at on return, box what has been
    // gathered so far in the block's own coordinates, and toParent maps that box into the block
    // below on the stack.
    struct Frame {
        AcDbObjectId block;
        const AcDbBlockTableRecord* record = nullptr;
        std::size_t next = 0;
        ge::Box3d box;
        AcGeMatrix3d toParent;
    };

    // The child's kept box, or the child entered; frame is not used after this, as the stack
    // may move.
    void nest(Frame& frame, AcDbObjectId child, const AcGeMatrix3d& toBlock) {
        // The cache is asked first, then the blocks still on the stack. If A inserts B and B
        // inserts A, then A is open but not yet kept when B reaches it, so nothing is added and
        // the walk ends.
        if (const ge::Box3d* kept = cache_.find(child, which_, generation_)) {
            frame.box.add(transformedBox(*kept, toBlock));
        } else if (!open_.contains(child)) {
            enter(child, toBlock);
        }
    }

    void enter(AcDbObjectId block, const AcGeMatrix3d& toParent) {
        const AcDbBlockTableRecord* record =
            block.isNull() || block.isErased()
                ? nullptr
                : AcDbBlockTableRecord::cast(AcDbDatabase::peek(block));
        // A null or erased block is pushed as well, with a null record, so that run() finishes it
        // by the same path as the others.
        stack_.push_back(Frame{block, record, 0, ge::Box3d(), toParent});
        open_.insert(block);
    }

    bool counts(const AcDbEntity& entity) const {
        if (which_ == ExtentsOf::everything) {
            return true;
        }
        if (entity.visibility() != AcDb::kVisible) {
            return false;
        }
        if (entity.layerId() == layerZero_) {
            return true;
        }
        // A layer id that leads to no layer record does not hide the entity.
        const auto* layer = AcDbLayerTableRecord::cast(AcDbDatabase::peek(entity.layerId()));
        return layer == nullptr || !layer->isFrozen();
    }

    const AcDbDatabase& database_;
    BlockExtentsCache& cache_;
    ExtentsOf which_;
    std::uint64_t generation_;
    AcDbObjectId layerZero_;
    std::vector<Frame> stack_;
    // The blocks now on the stack, for a quick test whether a child is one of its own ancestors.
    std::unordered_set<AcDbObjectId> open_;
};

} // namespace

// All eight corners are needed because a rotation can make a different one the extreme: a unit
// square turned by 45 degrees about z spans about 1.414 in x and y. The bits of corner pick max or
// min per axis, so 5 (binary 101) takes max x, min y, max z.
ge::Box3d transformedBox(const ge::Box3d& box, const AcGeMatrix3d& xform) {
    ge::Box3d result;
    if (box.isEmpty()) {
        return result;
    }
    for (int corner = 0; corner < 8; ++corner) {
        result.add(xform.apply(AcGePoint3d((corner & 1) != 0 ? box.max.x : box.min.x,
                                           (corner & 2) != 0 ? box.max.y : box.min.y,
                                           (corner & 4) != 0 ? box.max.z : box.min.z)));
    }
    return result;
}

ge::Box3d blockExtents(AcDbObjectId block, ExtentsOf which) {
    if (block.isNull() || block.stub()->database == nullptr) {
        return {};
    }
    const AcDbDatabase& database = *block.stub()->database;
    BlockExtentsCache& cache = database.blockExtentsCache();
    // Read once, so that the lookup and the boxes kept by the run carry the same generation.
    const std::uint64_t generation = database.contentGeneration();
    // Held for the whole computation, as Computation reads and writes the cache without locking. A
    // second thread asking for the same block waits and then finds the box kept.
    const std::lock_guard lock(cache.mutex());
    if (const ge::Box3d* kept = cache.find(block, which, generation)) {
        return *kept;
    }
    return Computation(database, which, generation).run(block);
}

const ge::Box3d* BlockExtentsCache::find(AcDbObjectId block, ExtentsOf which,
                                         std::uint64_t generation) const {
    const auto& kept = which == ExtentsOf::everything ? everything_ : shown_;
    const auto it = kept.find(block);
    // An entry of another generation reads as missing and stays until keep() overwrites it. The
    // pointer leads into the map, so it is to be used under the cache's mutex.
    return it != kept.end() && it->second.generation == generation ? &it->second.box : nullptr;
}

void BlockExtentsCache::keep(AcDbObjectId block, ExtentsOf which, std::uint64_t generation,
                             const ge::Box3d& box) {
    (which == ExtentsOf::everything ? everything_ : shown_)[block] = Entry{generation, box};
}

} // namespace db
