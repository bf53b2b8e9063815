// The intersection engine: every segment of the section line against the contours that a
// crossing polygon along it selects, then the vertex records and the normalisation.
#include "plugin/frame/DocData.h"
#include "plugin/section/ContourElevation.h"
#include "plugin/section/GetData.h"
#include "plugin/section/PointList.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The selection set of one segment, freed on every path.
class SelectionSet {
public:
    SelectionSet() = default;
    ~SelectionSet() {
        // Only a set that acedSSGet really delivered is freed, since name_ holds nothing usable
        // before that.
        if (live_) {
            acedSSFree(name_);
        }
    }
    // A copy would share the name, and both destructors would free the same set.
    SelectionSet(const SelectionSet&) = delete;
    SelectionSet& operator=(const SelectionSet&) = delete;

    // The entities meeting the polygon in the current view; false when nothing was selected.
    bool selectCrossing(const resbuf* polygon) {
        live_ = acedSSGet(u"CP", polygon, nullptr, nullptr, name_) == RTNORM;
        return live_;
    }
    const ads_name& name() const { return name_; }

private:
    ads_name name_;
    bool live_ = false;
};

// The crossing of one contour, as the engine records it.
CDataStruct crossingRecord(const AcGePoint3d& p, const AcGePoint3d& S, double startDist,
                           double elevation, const std::u16string& layer) {
    CDataStruct record;
    record.pt = p;
    record.dHigh = elevation;
    // Adding startDist puts the records of all segments on one scale, by which they are sorted
    // later: a crossing 5 units into a segment that begins at 20 gets 25.
    record.dDist = std::sqrt((S.x - p.x) * (S.x - p.x) + (S.y - p.y) * (S.y - p.y)) + startDist;
    record.strLayer = layer;
    return record;
}

// Leaves dHigh unset. For the first and last record NormalisePointList fills it from the
// neighbour.
CDataStruct vertexRecord(const CPntList& vertex, const char16_t* note, Adesk::Int32 mark,
                         PointType type) {
    CDataStruct record;
    record.pt = vertex.pt;
    record.dDist = vertex.dDist;
    record.strNote = note;
    record.bMark = mark;
    record.nType = type;
    return record;
}

} // namespace

void CGetData::IntersectSection(const ads_name& sectionLine) {
    // A copy: the segments are walked while the records grow.
    const std::vector<CPntList> vertices = docData().vecPnt;
    if (vertices.size() < 2) {
        return;
    }
    // Has to come before the loop, because each IntersectSegment call replaces the current view
    // through ZoomToWindow.
    AcDbViewTableRecord saved;
    CaptureCurrentView(saved);
    // Emptied only after the vertex count is accepted, so a rejected pick keeps the earlier
    // records.
    docData().vecData.clear();
    docData().vecLayer.clear();
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
        IntersectSegment(sectionLine, vertices[i].dDist, vertices[i].pt, vertices[i + 1].pt);
    }
    acedSetCurrentView(&saved, nullptr);
    if (AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase()) {
        database->updateExt(true);
    }
}

void CGetData::IntersectSegment(const ads_name& sectionLine, double startDist, AcGePoint3d S,
                                AcGePoint3d E) {
    // The crossing selection considers only what the view shows.
    ZoomToWindow(S, E);

    // R is the end with the larger x; at equal x it is E. For S (0, 0) and E (10, 5) the corners
    // run (10, 5), (0, 0), (0.1, 0), (10.1, 5), so the outline does not cross itself.
    const AcGePoint2d R = S.x > E.x ? S.convert2d() : E.convert2d();
    const AcGePoint2d L = S.x > E.x ? E.convert2d() : S.convert2d();
    const AcGeVector2d offset(kPolygonOffset, 0.0);
    resbuf* polygon =
        acutBuildList(RTPOINT, R, RTPOINT, L, RTPOINT, L + offset, RTPOINT, R + offset, RTNONE);
    SelectionSet selection;
    const bool found = selection.selectCrossing(polygon);
    // The list belongs to the caller and is needed only for the selection. Freeing it ahead of the
    // test covers the early return too.
    acutRelRb(polygon);
    if (!found) {
        return;
    }
    // The section line lies along its own polygon and would be selected with the contours. It is
    // removed before the length is read, so the loop never meets it.
    acedSSDel(sectionLine, selection.name());

    Adesk::Int32 length = 0;
    acedSSLength(selection.name(), length);
    for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name name;
        AcDbObjectId id;
        AcDbEntity* entity = nullptr;
        // Each call needs the result of the one before, and the entity is open only when the last
        // succeeds, so this path has nothing to close.
        if (acedSSName(selection.name(), i, name) != RTNORM ||
            acdbGetObjectId(id, name) != Acad::eOk ||
            acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        const std::optional<double> elevation = ContourElevation(entity);
        if (!elevation) {
            entity->close();
            continue;
        }
        // S and E are this call's own copies, and both heights are overwritten for each contour,
        // so nothing carries over from the previous one.
        S.z = *elevation;
        E.z = *elevation;
        // Kept as a string of its own because the records are built after the entity is closed.
        const std::u16string layer = entity->layer();
        AcGePoint3dArray points;
        {
            const AcDbLine segment(S, E);
            segment.intersectWith(entity, AcDb::kOnBothOperands, points);
            entity->close();
        }
        CDocData& data = docData();
        // A winding contour can cross the segment several times. Each crossing adds a record and
        // one more entry of the layer name; the repeats go in NormalisePointList.
        for (const AcGePoint3d& p : points) {
            data.vecData.push_back(crossingRecord(p, S, startDist, *elevation, layer));
            data.vecLayer.push_back(layer);
        }
    }
}

void CGetData::FinishPointList() {
    CDocData& data = docData();
    const std::vector<CPntList>& vertices = data.vecPnt;
    if (vertices.empty()) {
        return;
    }
    // The vertex records are appended behind the crossings, out of distance order; the sort in
    // NormalisePointList puts them in place.
    data.vecData.push_back(vertexRecord(vertices.front(), u"起点", 1, kEndpoint));
    // Covers the inner vertices only: a section line of two vertices gets no turning record.
    for (std::size_t i = 1; i + 1 < vertices.size(); ++i) {
        data.vecData.push_back(vertexRecord(vertices[i], u"拐点", 0, kTurning));
    }
    data.vecData.push_back(vertexRecord(vertices.back(), u"终点", 1, kEndpoint));
    // Runs last because numbering and end elevations depend on the complete list. A straight line
    // that met no contour has just its two end records here, and the list comes back empty.
    NormalisePointList(data.vecData, data.vecLayer);
}
