// Entity tests: layer visibility, curves, texts by their box, block references by their block.
#include "host/core/ed/EntityRegion.h"

#include "host/core/db/BlockExtents.h"
#include "host/core/db/BlockReference.h"
#include "host/core/db/BlockTable.h"
#include "host/core/db/Database.h"
#include "host/core/db/Entity.h"
#include "host/core/db/LayerTable.h"
#include "host/core/db/Open.h"
#include "host/core/db/Shape.h"
#include "host/core/ed/PlanCrossing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace ed {

namespace {

// Decides whether an entity touches a polygon in plan, and whether its layer lets it be seen.
// Curves are tested directly, block references by going into their block, and other entities by
// their box. Where a reference's transform keeps z out of the plan and can be inverted, the
// polygon is carried into the block's coordinates; otherwise the block's entities are carried out
// to the polygon, and everything nested below follows that second path. One RegionSearch goes
// through the whole descent, with the layer cache and the say on whether more block entities may
// be looked at.
constexpr int kMaxNesting = 16;
constexpr double kRelativeChordTol = 1e-9;

// The plan part of a transform whose plan result does not depend on z: x' = a x + b y + e,
// y' = c x + d y + f.
struct PlanAffine {
    double a, b, c, d, e, f;

    AcGePoint2d apply(const AcGePoint2d& p) const {
        return {a * p.x + b * p.y + e, c * p.x + d * p.y + f};
    }
};

std::optional<PlanAffine> planAffine(const AcGeMatrix3d& m) {
    // These two entries are what z adds to x' and y'. They are compared with exactly 0.0, so even
    // a slight tilt takes the general path instead of being dropped. A shift or scale along z
    // alone passes, as it does not show in plan.
    if (m.entry[0][2] != 0.0 || m.entry[1][2] != 0.0) {
        return std::nullopt;
    }
    return PlanAffine{m.entry[0][0], m.entry[0][1], m.entry[1][0],
                      m.entry[1][1], m.entry[0][3], m.entry[1][3]};
}

std::optional<PlanAffine> inverse(const PlanAffine& t) {
    const double det = t.a * t.d - t.b * t.c;
    const double scale = std::max({std::abs(t.a), std::abs(t.b), std::abs(t.c), std::abs(t.d)});
    // The determinant is a sum of products of two coefficients, so the limit grows with the square
    // of the largest. A uniform scale of 1e-9 has det 1e-18 against a limit of 1e-32 and passes,
    // where a fixed limit could refuse it. With all coefficients zero both sides are 0, and <=
    // refuses it.
    if (!std::isfinite(det) || std::abs(det) <= 1e-14 * scale * scale) {
        return std::nullopt;
    }
    const double a = t.d / det;
    const double b = -t.b / det;
    const double c = -t.c / det;
    const double d = t.a / det;
    // The shift must be undone after the inverse linear part, hence its negated product. For x' =
    // 2x + 6, a is 0.5 and the new shift is -3, so 10 goes back to 0.5 * 10 - 3 = 2.
    return PlanAffine{a, b, c, d, -(a * t.e + b * t.f), -(c * t.e + d * t.f)};
}

// Moving the corners is enough, because an affine map keeps straight edges straight.
PlanPolygon mapped(const PlanPolygon& polygon, const PlanAffine& t) {
    std::vector<AcGePoint2d> corners;
    corners.reserve(polygon.corners().size());
    for (const AcGePoint2d& p : polygon.corners()) {
        corners.push_back(t.apply(p));
    }
    return PlanPolygon(std::move(corners));
}

// Whether the box of the reference's block, through toCurrent (the reference's transform and
// whatever lies above it), can meet the polygon at all.
bool blockBoxMeets(const AcDbBlockReference& reference, const AcGeMatrix3d& toCurrent,
                   const PlanPolygon& polygon) {
    const ge::Box3d box =
        db::transformedBox(db::blockExtents(reference.blockTableRecord()), toCurrent);
    return !box.isEmpty() && polygon.meetsBox(box.plan());
}

// Calls test for each drawn entity of the reference's block until one answers true, as long as
// the search may look at more.
template <class Test>
bool anyBlockEntity(const AcDbBlockReference& reference, RegionSearch& search, Test&& test) {
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, reference.blockTableRecord(), AcDb::kForRead) != Acad::eOk) {
        return false;
    }
    const AcDbDatabase* database = block->database();
    const AcDbObjectId layerZero = database != nullptr ? database->layerZero() : AcDbObjectId();
    bool met = false;
    for (const AcDbObjectId id : block->entityIds()) {
        AcDbEntity* entity = nullptr;
        // Erased ids are passed over before the search is asked, so they do not take up its
        // allowance.
        if (id.isErased()) {
            continue;
        }
        // When the search allows no more, the loop ends with met still false, and the block is
        // still closed below.
        if (!search.lookAtBlockEntity()) {
            break;
        }
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        // Inside a block, entities on layer zero take the layer of the reference that shows them,
        // so that layer's own state is not asked. A nested reference is itself an entity here and
        // has its own layer checked.
        const bool drawn =
            entity->visibility() == AcDb::kVisible &&
            (entity->layerId() == layerZero || search.layers.isShown(entity->layerId()));
        // The test needs the entity open, so its answer is stored and the entity closed before the
        // loop may break.
        met = drawn && test(*entity);
        entity->close();
        if (met) {
            break;
        }
    }
    block->close();
    return met;
}

bool boxMeets(const AcDbEntity& entity, const PlanPolygon& polygon) {
    AcDbExtents extents;
    return entity.getGeomExtents(extents) == Acad::eOk && !extents.isEmpty() &&
           polygon.meetsBox(extents.box().plan());
}

// The entity under a transform that mixes z into the plan: flattened curves, transformed boxes.
bool transformedMeets(const AcDbEntity& entity, const PlanPolygon& polygon,
                      const AcGeMatrix3d& toWorld, RegionSearch& search, int depth) {
    if (depth > kMaxNesting) {
        return false;
    }
    if (const auto* reference = AcDbBlockReference::cast(&entity)) {
        // The block's own transform applies first and whatever lies above it second; the order of
        // the product matters.
        const AcGeMatrix3d inner = toWorld * reference->blockTransform();
        if (!blockBoxMeets(*reference, inner, polygon)) {
            return false;
        }
        return anyBlockEntity(*reference, search, [&](const AcDbEntity& child) {
            return transformedMeets(child, polygon, inner, search, depth + 1);
        });
    }
    const db::Shape shape = entity.shape();
    if (shape.isEmpty()) {
        AcDbExtents extents;
        if (entity.getGeomExtents(extents) != Acad::eOk || extents.isEmpty()) {
            return false;
        }
        const ge::Box3d& box = extents.box();
        ge::Box2d plan;
        // The bits of i choose max or min per axis: i = 5 takes max x, min y, max z. All eight
        // corners are needed, since under a tilt any of them may lie outermost in plan.
        for (int i = 0; i < 8; ++i) {
            const AcGePoint3d corner((i & 1) ? box.max.x : box.min.x,
                                     (i & 2) ? box.max.y : box.min.y,
                                     (i & 4) ? box.max.z : box.min.z);
            plan.add(toWorld.apply(corner).convert2d());
        }
        return polygon.meetsBox(plan);
    }
    const ge::Box3d box = db::extents(shape);
    const double size = box.isEmpty() ? 0.0 : (box.max - box.min).length();
    std::vector<AcGePoint3d> points;
    // The chord tolerance follows the curve's size: a box diagonal of 1000 gives 1e-6, unless
    // equalPoint is larger. Flattening comes before the transform, so the tolerance is in the
    // entity's own units.
    db::flatten(shape, std::max(size * kRelativeChordTol, AcGeTol::equalPoint), points);
    for (AcGePoint3d& p : points) {
        p = toWorld.apply(p);
    }
    return meetsRegion(points, polygon);
}

bool meetsAt(const AcDbEntity& entity, const PlanPolygon& polygon, RegionSearch& search,
             int depth) {
    // Depth starts at 0 and levels up to 16 are tested; anything deeper counts as not met. This
    // also ends the descent into a block that contains itself.
    if (depth > kMaxNesting) {
        return false;
    }
    // Curves first: they are nearly all of a drawing, and a block reference has no curve.
    const db::Shape shape = entity.shape(true);
    if (!shape.isEmpty()) {
        return meetsRegion(shape, polygon);
    }
    const auto* reference = AcDbBlockReference::cast(&entity);
    if (reference == nullptr) {
        return boxMeets(entity, polygon);
    }
    const AcGeMatrix3d toWorld = reference->blockTransform();
    if (!blockBoxMeets(*reference, toWorld, polygon)) {
        return false;
    }
    const std::optional<PlanAffine> plan = planAffine(toWorld);
    // Empty in two cases, when z enters the plan or when the plan part is flattened, such as by a
    // zero x scale. Both go to transformedMeets below.
    const std::optional<PlanAffine> back = plan ? inverse(*plan) : std::nullopt;
    if (back) {
        // Mapped once per reference, after which the block's entities are tested where they lie. A
        // nested reference maps this local polygon again by its own transform.
        const PlanPolygon local = mapped(polygon, *back);
        return anyBlockEntity(*reference, search, [&](const AcDbEntity& child) {
            return meetsAt(child, local, search, depth + 1);
        });
    }
    return anyBlockEntity(*reference, search, [&](const AcDbEntity& child) {
        return transformedMeets(child, polygon, toWorld, search, depth + 1);
    });
}

} // namespace

// Entities in a row often share a layer, so the last answer is tried before the map, and the layer
// record is opened only when the map has no entry. A stored answer is not refreshed here: a layer
// switched off afterwards still reads as shown while its entry stands.
bool LayerVisibility::isShown(AcDbObjectId layer) {
    if (layer == lastLayer_ && !layer.isNull()) {
        return lastShown_;
    }
    auto it = known_.find(layer);
    if (it == known_.end()) {
        // A layer that cannot be opened counts as shown, and that answer is stored like any other.
        bool shown = true;
        AcDbLayerTableRecord* record = nullptr;
        if (acdbOpenObject(record, layer, AcDb::kForRead) == Acad::eOk) {
            shown = !record->isOff() && !record->isFrozen();
            record->close();
        }
        it = known_.emplace(layer, shown).first;
    }
    lastLayer_ = layer;
    lastShown_ = it->second;
    return lastShown_;
}

// Unlike the test inside blocks, this makes no exception for layer zero: an entity on it is hidden
// when that layer is off or frozen.
bool isDrawn(const AcDbEntity& entity, LayerVisibility& layers) {
    return entity.visibility() == AcDb::kVisible && layers.isShown(entity.layerId());
}

bool entityMeetsRegion(const AcDbEntity& entity, const PlanPolygon& polygon, RegionSearch& search) {
    return meetsAt(entity, polygon, search, 0);
}

bool entityMeetsRegion(const AcDbEntity& entity, const PlanPolygon& polygon, RegionSearch& search,
                       std::span<const ge::PieceRange> runs) {
    // No runs, or an empty first one, means there is nothing to narrow the test with, so the
    // entity gets the full test, block references included.
    if (runs.empty() || runs.front().isEmpty()) {
        return meetsAt(entity, polygon, search, 0);
    }
    // The runs stand in for the chain's own piece index.
    return meetsRegion(entity.shape(), polygon, runs);
}

bool entityMeetsRegion(const AcDbEntity& entity, const PlanPolygon& polygon, RegionSearch& search,
                       std::span<const ge::PieceRange> runs, std::vector<ge::PieceRange>& near) {
    // Cleared first so that no ranges of an earlier call remain. On the full test below it stays
    // empty even when the answer is true, so an empty near does not mean a miss.
    near.clear();
    if (runs.empty() || runs.front().isEmpty()) {
        return meetsAt(entity, polygon, search, 0);
    }
    return meetsRegion(entity.shape(), polygon, runs, near);
}

} // namespace ed
