// The contour survey of the checks: model space walked for the levels, and short probes across
// the section's points for the contours through them.
#include "plugin/tools/ContourSurvey.h"

#include "host/api/db.h"
#include "host/api/ed.h"
#include "plugin/section/ContourElevation.h"
#include "plugin/section/GetData.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Gathers contour data from model space in two separate ways. ContourLevelsByLayer walks the whole
// block once and collects sorted levels by layer; ContoursAtPoints frames the flagged points in
// the view, makes a tiny crossing selection at each and tests what it caught with short probe
// lines. Both take the level from ContourElevation and pass over an entity that has none. An
// opened entity is closed within the same turn of its loop, while ModelSpace and Selection release
// the block and the selection sets on every way out.
double planDistance(const AcGePoint3d& a, const AcGePoint3d& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Model space of the working database open for read, closed when this goes.
class ModelSpace {
public:
    // On any failure block_ stays null, so block() has to be tested before use.
    ModelSpace() {
        AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
        AcDbBlockTable* table = nullptr;
        if (database == nullptr || database->getBlockTable(table, AcDb::kForRead) != Acad::eOk) {
            return;
        }
        if (table->getAt(ACDB_MODEL_SPACE, block_, AcDb::kForRead) != Acad::eOk) {
            block_ = nullptr;
        }
        // The table is closed whether or not the record opened; the record stays open by itself
        // until the destructor.
        table->close();
    }
    ~ModelSpace() {
        if (block_ != nullptr) {
            block_->close();
        }
    }
    // A copy would close the same record a second time.
    ModelSpace(const ModelSpace&) = delete;
    ModelSpace& operator=(const ModelSpace&) = delete;

    const AcDbBlockTableRecord* block() const { return block_; }

private:
    AcDbBlockTableRecord* block_ = nullptr;
};

// A selection set freed on every path.
class Selection {
public:
    ~Selection() {
        // Only a successful selection fills name_, so nothing else may be freed.
        if (live_) {
            acedSSFree(name_);
        }
    }
    // Takes whatever lies in or crosses a square of side 2 * half around the point, 0.002 units
    // for a half of 0.001. Call it once per object: a second call would overwrite name_ before the
    // first set is freed.
    bool selectAround(const AcGePoint3d& point, double half) {
        resbuf* polygon =
            acutBuildList(RTPOINT, AcGePoint2d(point.x - half, point.y - half), RTPOINT,
                          AcGePoint2d(point.x + half, point.y - half), RTPOINT,
                          AcGePoint2d(point.x + half, point.y + half), RTPOINT,
                          AcGePoint2d(point.x - half, point.y + half), RTNONE);
        live_ = acedSSGet(u"CP", polygon, nullptr, nullptr, name_) == RTNORM;
        acutRelRb(polygon);
        return live_;
    }
    const ads_name& name() const { return name_; }

private:
    ads_name name_;
    bool live_ = false;
};

// The plan directions of the section at point i: along its neighbours in the list, and for a
// turning vertex the directions of both segments that meet there.
std::vector<AcGeVector2d> directionsAt(const std::vector<CDataStruct>& points, std::size_t i) {
    std::vector<AcGeVector2d> directions;
    const auto towards = [&](std::size_t from, std::size_t to) {
        const AcGeVector2d d(points[to].pt.x - points[from].pt.x,
                             points[to].pt.y - points[from].pt.y);
        // Coinciding neighbours give no direction, and dividing by their zero distance must be
        // avoided.
        if (d.length() > 0.0) {
            directions.push_back(d / d.length());
        }
    };
    if (i > 0) {
        towards(i - 1, i);
    }
    if (i + 1 < points.size()) {
        towards(i, i + 1);
    }
    // Away from a turning vertex one direction is enough, and the one from the previous point is
    // kept. The first and last points have a single neighbour and so at most one direction.
    if (points[i].nType != kTurning && directions.size() == 2) {
        directions.pop_back();
    }
    return directions;
}

// Recognises the section line by its geometry, not by an id: the same number of vertices, in the
// same order, each within 1e-9 in plan. z plays no part.
bool isSectionLine(const AcDbEntity* entity, const std::vector<CPntList>& sectionLine) {
    if (sectionLine.size() < 2) {
        return false;
    }
    const auto same = [](const AcGePoint3d& a, const AcGePoint3d& b) {
        return planDistance(a, b) < 1e-9;
    };
    if (const AcDbLine* line = AcDbLine::cast(entity)) {
        return sectionLine.size() == 2 && same(line->startPoint(), sectionLine[0].pt) &&
               same(line->endPoint(), sectionLine[1].pt);
    }
    const AcDbPolyline* polyline = AcDbPolyline::cast(entity);
    // Equal counts also keep sectionLine[v] in range in the loop below.
    if (polyline == nullptr || polyline->numVerts() != sectionLine.size()) {
        return false;
    }
    for (unsigned int v = 0; v < polyline->numVerts(); ++v) {
        AcGePoint3d vertex;
        if (polyline->getPointAt(v, vertex) != Acad::eOk || !same(vertex, sectionLine[v].pt)) {
            return false;
        }
    }
    return true;
}

// Whether a probe along one of the directions, lifted to the level, meets the entity.
bool probeMeets(const AcDbEntity* entity, const AcGePoint3d& point, double level,
                const std::vector<AcGeVector2d>& directions) {
    for (const AcGeVector2d& d : directions) {
        // A direction of (0.6, 0.8) gives (0.0006, 0.0008, 0), so the probe is 0.002 long with the
        // point at its middle.
        const AcGeVector3d along(d.x * kProbeTolerance, d.y * kProbeTolerance, 0.0);
        // The intersection is computed in space: a probe left at z = 0 would miss a contour lying
        // at 50.
        const AcGePoint3d centre(point.x, point.y, level);
        const AcDbLine probe(centre - along, centre + along);
        AcGePoint3dArray met;
        // Neither operand is extended, so a contour beyond the ends of the probe does not count.
        probe.intersectWith(entity, AcDb::kOnBothOperands, met);
        if (!met.empty()) {
            return true;
        }
    }
    return false;
}

// The selection only proposes candidates. Its square also catches a contour that clips a corner
// without crossing the section, and the probe sorts such ones out.
std::vector<ContourAtPoint> contoursThrough(const std::vector<CDataStruct>& points, std::size_t i,
                                            const std::vector<CPntList>& sectionLine) {
    std::vector<ContourAtPoint> found;
    Selection selection;
    if (!selection.selectAround(points[i].pt, kProbeTolerance)) {
        return found;
    }
    const std::vector<AcGeVector2d> directions = directionsAt(points, i);
    Adesk::Int32 length = 0;
    acedSSLength(selection.name(), length);
    for (Adesk::Int32 k = 0; k < length; ++k) {
        ads_name name;
        AcDbObjectId id;
        AcDbEntity* entity = nullptr;
        if (acedSSName(selection.name(), k, name) != RTNORM ||
            acdbGetObjectId(id, name) != Acad::eOk ||
            acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        const std::optional<double> level = ContourElevation(entity);
        if (level && !isSectionLine(entity, sectionLine) &&
            probeMeets(entity, points[i].pt, *level, directions)) {
            found.push_back({*level, entity->layer()});
        }
        entity->close();
    }
    return found;
}

} // namespace

std::map<std::u16string, std::vector<double>>
ContourLevelsByLayer(const std::set<std::u16string>& layers) {
    std::map<std::u16string, std::vector<double>> levels;
    // Declared before the iterator, so that the iterator is destroyed first and the block closes
    // after it.
    const ModelSpace model;
    if (model.block() == nullptr || layers.empty()) {
        return levels;
    }
    AcDbBlockTableRecordIterator* raw = nullptr;
    if (model.block()->newIterator(raw) != Acad::eOk) {
        return levels;
    }
    const std::unique_ptr<AcDbBlockTableRecordIterator> walk(raw);
    for (; !walk->done(); walk->step()) {
        AcDbEntity* entity = nullptr;
        if (walk->getEntity(entity, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        const std::u16string layer = entity->layer();
        if (layers.count(layer) != 0) {
            const std::optional<double> level = ContourElevation(entity);
            // A NaN has no place in an ordering and would upset the sort below.
            if (level && std::isfinite(*level)) {
                levels[layer].push_back(*level);
            }
        }
        entity->close();
    }
    for (auto& [layer, values] : levels) {
        // unique drops only adjacent equals, hence the sort first: 20, 10, 20 becomes 10, 20. A
        // layer on which no level was found has no entry in the map.
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
    }
    return levels;
}

std::vector<std::vector<ContourAtPoint>> ContoursAtPoints(const std::vector<CDataStruct>& points,
                                                          const std::vector<CPntList>& sectionLine,
                                                          const std::vector<bool>& probe) {
    // Kept parallel to points: a point that is not probed keeps an empty list at its own index.
    std::vector<std::vector<ContourAtPoint>> found(points.size());
    // The box starts inside out, so the first probed point sets both corners; if it is still
    // inside out after the loop, nothing was probed and the view is left alone.
    AcGePoint3d low(1e300, 1e300, 0.0);
    AcGePoint3d high(-1e300, -1e300, 0.0);
    for (std::size_t i = 0; i < points.size() && i < probe.size(); ++i) {
        if (probe[i]) {
            low =
                AcGePoint3d(std::min(low.x, points[i].pt.x), std::min(low.y, points[i].pt.y), 0.0);
            high = AcGePoint3d(std::max(high.x, points[i].pt.x), std::max(high.y, points[i].pt.y),
                               0.0);
        }
    }
    if (low.x > high.x) {
        return found;
    }
    // The crossing selection sees only what the view shows: one view holding every probe.
    CGetData view;
    AcDbViewTableRecord saved;
    // Must come before the zoom, as this is the view put back at the end.
    view.CaptureCurrentView(saved);
    // Probed points spanning 200 by 100 get a margin of 1 + 0.05 * 200 = 11 on each side; the
    // constant 1 keeps the window from collapsing when there is a single point.
    const double margin = 1.0 + 0.05 * std::max(high.x - low.x, high.y - low.y);
    view.ZoomToWindow(low - AcGeVector3d(margin, margin, 0.0),
                      high + AcGeVector3d(margin, margin, 0.0));
    for (std::size_t i = 0; i < points.size() && i < probe.size(); ++i) {
        if (probe[i]) {
            found[i] = contoursThrough(points, i, sectionLine);
        }
    }
    acedSetCurrentView(&saved, nullptr);
    return found;
}
