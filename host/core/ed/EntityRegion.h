// Whether an entity, as the screen draws it, meets a plan polygon; and whether it is drawn.
#pragma once

#include "host/core/db/ObjectId.h"
#include "host/core/ed/PlanPolygon.h"
#include "host/core/ge/PieceIndex.h"

#include <span>
#include <unordered_map>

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

// Whether the entity, as drawn, meets the polygon's region in plan (ed::meetsRegion):
// - curves by their geometry;
// - a block reference by the entities of its block that are drawn (those on layer "0" take the
//   reference's layer, which the caller has judged), under the reference's transform, nested
//   references to a depth of 16; transforms that keep plan positions independent of z (the
//   usual inserts: any plan rotation, scale or mirroring) are exact, others test the
//   flattened curves;
// - texts by their extents box (the host has no font outlines);
// - entities without geometry (kept as read) meet nothing.
// The block's records and entities are opened for read and closed again.
bool entityMeetsRegion(const AcDbEntity& entity, const PlanPolygon& polygon,
                       LayerVisibility& layers);
// The same for an entity of which only the pieces of `runs` may meet the polygon (the runs of a
// chain that the spatial index finds, see meetsRegion); no runs or an empty range (a whole entity)
// is the test above.
bool entityMeetsRegion(const AcDbEntity& entity, const PlanPolygon& polygon,
                       LayerVisibility& layers, std::span<const ge::PieceRange> runs);

} // namespace ed
