// Crossing selection and picking over the database's spatial index.
#include "host/core/ed/Selection.h"

#include "host/core/db/BlockTable.h"
#include "host/core/db/Database.h"
#include "host/core/db/Entity.h"
#include "host/core/db/LayerTable.h"
#include "host/core/db/Open.h"
#include "host/core/db/RegionRuns.h"
#include "host/core/db/SpatialIndex.h"
#include "host/core/ed/EntityRegion.h"
#include "host/core/ge/Tol.h"

#include <algorithm>
#include <array>

namespace ed {

namespace {

// Precision of the pick's bisection, in pixels.
constexpr double kPickPrecision = 1e-6;
// How far ahead of the entity under test the crossing selection asks for the memory of the hits
// (db::prefetch): about as many loads as a core keeps under way; and for their objects, whose
// addresses the stubs asked for then hold.
constexpr std::size_t kPrefetchHits = 8;
constexpr std::size_t kPrefetchObjects = 4;

PlanPolygon viewRectangle(const Viewport& view) {
    const std::array<AcGePoint2d, 4> corners = view.planCorners();
    return PlanPolygon(std::vector<AcGePoint2d>(corners.begin(), corners.end()));
}

// The square of half-size `half` display units around the display point, in plan.
PlanPolygon pickSquare(const Viewport& view, const AcGePoint3d& display, double half) {
    std::vector<AcGePoint2d> corners;
    corners.reserve(4);
    const double dx[4] = {-half, half, half, -half};
    const double dy[4] = {-half, -half, half, half};
    for (int i = 0; i < 4; ++i) {
        corners.push_back(
            view.toWorld(AcGePoint3d(display.x + dx[i], display.y + dy[i], display.z)).convert2d());
    }
    return PlanPolygon(std::move(corners));
}

} // namespace

std::vector<AcDbObjectId> selectCrossing(const AcDbDatabase& database, const PlanPolygon& polygon,
                                         const Viewport& view, bool* cut) {
    std::vector<AcDbObjectId> selected;
    const PlanPolygon screen = viewRectangle(view);
    PlanPolygon region = polygon.isInsideConvex(screen) ? polygon : polygon.clippedTo(screen);
    if (region.isEmpty()) {
        return selected;
    }
    // An entity meets the region only if one of its boxes does: the boxes of the index (those
    // of the runs of long chains) reject most of the candidates that a slanted region's box
    // finds, before any is opened, and leave only the runs of pieces to look at.
    // The boxes are taken within twice the tolerance, the margin that the runs kept for the
    // intersections need (db::RegionRuns); the exact tests below decide as before.
    std::vector<db::SpatialHit> hits;
    database.spatialIndex().queryPieces(
        ge::Box2d(region.box()).expandBy(AcGeTol::equalPoint),
        [&region](const ge::Box2d& box) {
            return region.meetsBox(ge::Box2d(box).expandBy(AcGeTol::equalPoint));
        },
        hits);
    db::RegionRuns& kept = database.regionRuns();
    kept.clear();
    RegionSearch search;
    std::vector<ge::PieceRange> runs;
    std::vector<ge::PieceRange> near;
    std::size_t prefetched = 0;
    std::size_t objectsPrefetched = 0;
    for (std::size_t i = 0; i < hits.size();) {
        for (; prefetched < std::min(hits.size(), i + kPrefetchHits); ++prefetched) {
            db::prefetch(hits[prefetched]);
        }
        for (; objectsPrefetched < std::min(hits.size(), i + kPrefetchObjects);
             ++objectsPrefetched) {
            db::prefetchObject(hits[objectsPrefetched].id);
        }
        const AcDbObjectId id = hits[i].id;
        runs.clear();
        for (; i < hits.size() && hits[i].id == id; ++i) {
            runs.push_back(hits[i].pieces);
        }
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        if (isDrawn(*entity, search.layers) &&
            entityMeetsRegion(*entity, region, search, runs, near)) {
            selected.push_back(id);
            // The intersections look only at the pieces that may come near the region.
            if (region.isConvex()) {
                kept.add(id, near);
            }
        }
        entity->close();
    }
    if (cut != nullptr) {
        *cut = search.cut();
    }
    if (region.isConvex()) {
        kept.setRegion(
            [region = std::move(region)](const AcGePoint2d& p) { return region.contains(p); });
    }
    return selected;
}

std::vector<AcDbObjectId> selectWindow(const AcDbDatabase& database, const AcGePoint2d& a,
                                       const AcGePoint2d& b) {
    ge::Box2d window;
    window.add(a);
    window.add(b);
    std::vector<AcDbObjectId> candidates;
    database.spatialIndex().query(window, candidates);
    std::vector<AcDbObjectId> selected;
    LayerVisibility layers;
    for (const AcDbObjectId id : candidates) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        AcDbExtents extents;
        if (isDrawn(*entity, layers) && entity->getGeomExtents(extents) == Acad::eOk) {
            const ge::Box2d box = extents.box().plan();
            if (box.min.x >= window.min.x && box.min.y >= window.min.y &&
                box.max.x <= window.max.x && box.max.y <= window.max.y) {
                selected.push_back(id);
            }
        }
        entity->close();
    }
    return selected;
}

std::vector<AcDbObjectId> selectAll(const AcDbDatabase& database) {
    std::vector<AcDbObjectId> selected;
    AcDbBlockTableRecord* model = nullptr;
    if (acdbOpenObject(model, database.modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
        return selected;
    }
    std::unordered_map<AcDbObjectId, bool> frozen;
    for (const AcDbObjectId id : model->entityIds()) {
        AcDbEntity* entity = nullptr;
        if (id.isErased() || acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        auto known = frozen.find(entity->layerId());
        if (known == frozen.end()) {
            AcDbLayerTableRecord* layer = nullptr;
            bool isFrozen = false;
            if (acdbOpenObject(layer, entity->layerId(), AcDb::kForRead) == Acad::eOk) {
                isFrozen = layer->isFrozen();
                layer->close();
            }
            known = frozen.emplace(entity->layerId(), isFrozen).first;
        }
        if (!known->second && entity->visibility() == AcDb::kVisible) {
            selected.push_back(id);
        }
        entity->close();
    }
    model->close();
    return selected;
}

std::optional<AcDbObjectId> pickNearest(const AcDbDatabase& database, const AcGePoint3d& point,
                                        const Viewport& view, double halfSize, bool* cut) {
    const double upp = view.unitsPerPixel();
    const double half = std::max(0.0, halfSize) * upp;
    const AcGePoint3d display = view.toDisplay(point);
    const PlanPolygon box = pickSquare(view, display, half);
    std::vector<AcDbObjectId> candidates;
    database.spatialIndex().query(box.box(), candidates);

    std::optional<AcDbObjectId> best;
    double bestDistance = 0.0;
    RegionSearch search;
    for (const AcDbObjectId id : candidates) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        if (isDrawn(*entity, search.layers) && entityMeetsRegion(*entity, box, search)) {
            // The smallest square the entity meets: it meets every larger one.
            double lo = 0.0;
            double hi = half;
            while (hi - lo > kPickPrecision * upp) {
                const double mid = (lo + hi) / 2.0;
                if (entityMeetsRegion(*entity, pickSquare(view, display, mid), search)) {
                    hi = mid;
                } else {
                    lo = mid;
                }
            }
            if (!best || hi <= bestDistance) {
                best = id;
                bestDistance = hi;
            }
        }
        entity->close();
    }
    if (cut != nullptr) {
        *cut = search.cut();
    }
    return best;
}

} // namespace ed
