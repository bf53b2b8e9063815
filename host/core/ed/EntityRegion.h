// Whether an entity, as the screen draws it, meets a plan polygon; and whether it is drawn.
#pragma once

#include "host/core/db/ObjectId.h"
#include "host/core/ed/PlanPolygon.h"
#include "host/core/ge/PieceIndex.h"

#include <cstddef>
#include <span>
#include <unordered_map>
#include <vector>

class AcDbEntity;

namespace ed {

// Whether entities on a layer are drawn: the layer is on and thawed. Each layer record is
// opened once (for read, and closed again) and its answer kept for the life of this object,
// which is one selection or one pick. A layer that cannot be opened counts as shown.
class LayerVisibility {
public:
    bool isShown(AcDbObjectId layer);

private:
    std::unordered_map<AcDbObjectId, bool> known_;
    AcDbObjectId lastLayer_;
    bool lastShown_ = true;
};

// Whether the entity is drawn at all: visible, on a layer that is shown.
bool isDrawn(const AcDbEntity& entity, LayerVisibility& layers);

// What one selection or one pick keeps while it tests entities: the layers' visibility, and
// how many entities of blocks it has looked at. Block references nested deep and wide stand
// for more entities than any search can look at (a few kilobytes of INSERTs, ten levels of ten,
// are 10^10 lines), so a search looks at no more than kMaxBlockEntities of them; the rest of
// the blocks count as not met, and cut() says so, for the caller to tell the user.
class RegionSearch {
public:
    static constexpr std::size_t kMaxBlockEntities = 200000;

    LayerVisibility layers;

    // Counts one entity of a block about to be looked at; false (and cut() from then on) when
    // the search has looked at as many as it may.
    bool lookAtBlockEntity() {
        if (blockEntities_ >= kMaxBlockEntities) {
            cut_ = true;
            return false;
        }
        ++blockEntities_;
        return true;
    }
    bool cut() const { return cut_; }

private:
    std::size_t blockEntities_ = 0;
    bool cut_ = false;
};

// Whether the entity, as drawn, meets the polygon's region in plan (ed::meetsRegion):
// - curves by their geometry;
// - a block reference by the entities of its block that are drawn (those on layer "0" take the
//   reference's layer, which the caller has judged), under the reference's transform, nested
//   references to a depth of 16; transforms that keep plan positions independent of z (the
//   usual inserts: any plan rotation, scale or mirroring) are exact, others test the
//   flattened curves; a reference whose block's box (db::blockExtents) misses the polygon is
//   not looked into, and a search looks at no more entities of blocks than RegionSearch allows;
// - texts by their extents box (the host has no font outlines);
// - entities without geometry (kept as read) meet nothing.
// The block's records and entities are opened for read and closed again.
bool entityMeetsRegion(const AcDbEntity& entity, const PlanPolygon& polygon, RegionSearch& search);
// The same for an entity of which only the pieces of `runs` may meet the polygon (the runs of a
// chain that the spatial index finds, see meetsRegion); no runs or an empty range (a whole entity)
// is the test above.
bool entityMeetsRegion(const AcDbEntity& entity, const PlanPolygon& polygon, RegionSearch& search,
                       std::span<const ge::PieceRange> runs);
// The same, putting into `near` the pieces of the runs that may come near the region (see
// meetsRegion); left empty for a whole entity.
bool entityMeetsRegion(const AcDbEntity& entity, const PlanPolygon& polygon, RegionSearch& search,
                       std::span<const ge::PieceRange> runs, std::vector<ge::PieceRange>& near);

} // namespace ed
