// The extents of block definitions, computed once per block and transformed per reference.
#pragma once

#include "host/core/db/ObjectId.h"
#include "host/core/ge/Box.h"
#include "host/core/ge/Matrix3d.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace db {

// Which entities a block's extents count.
enum class ExtentsOf {
    everything, // every entity that is not erased (the geometry: spatial index, getGeomExtents)
    shown,      // only what can show: visible, and not on a frozen layer (a zoom to extents)
};

// The box of a block's entities in the block's own coordinates. A nested block reference counts
// as the box of its block's box through the reference's transform, never entity by entity, so
// that references nested deep and wide (ten levels of ten INSERTs stand for 10^10 entities) cost
// one pass over each block definition. Entities of a block on layer "0" take the reference's
// layer, which its own caller has judged, so they count as shown. Empty when nothing counts; a
// block that inserts itself (through others) adds nothing where it comes back. Kept by the
// database until something other than an entity of model space changes. Safe to call from
// several threads at once.
ge::Box3d blockExtents(AcDbObjectId block, ExtentsOf which = ExtentsOf::everything);

// The box of the eight corners of box through xform (empty for an empty box).
ge::Box3d transformedBox(const ge::Box3d& box, const AcGeMatrix3d& xform);

// What the database keeps of blockExtents: each block's box, valid for one generation of its
// content (AcDbDatabase::contentGeneration).
class BlockExtentsCache {
public:
    struct Entry {
        std::uint64_t generation = 0;
        ge::Box3d box;
    };

    std::mutex& mutex() { return mutex_; }
    // The box kept for the block, when it is of this generation.
    const ge::Box3d* find(AcDbObjectId block, ExtentsOf which, std::uint64_t generation) const;
    void keep(AcDbObjectId block, ExtentsOf which, std::uint64_t generation, const ge::Box3d& box);

private:
    std::mutex mutex_;
    std::unordered_map<AcDbObjectId, Entry> everything_;
    std::unordered_map<AcDbObjectId, Entry> shown_;
};

} // namespace db
