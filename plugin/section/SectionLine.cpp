// Picking the section line and building its vertex list.
#include "plugin/frame/DocData.h"
#include "plugin/frame/DocumentLock.h"
#include "plugin/section/GetData.h"

#include <cmath>

namespace {

// Turns one picked entity into the vertex list that the rest of the acquisition reads.
// GetSectionLine opens the entity, BuildVertexList stores its vertices with their running plan
// length in the document's vecPnt, and IntersectSection and FinishPointList then work from that
// list, in this order. A rejected entity leaves the list empty, on which both later steps return
// at once.
double planDistance(const AcGePoint3d& a, const AcGePoint3d& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

} // namespace

void CGetData::GetSectionLine() {
    acedGetAcadDwgView()->SetFocus();
    const DocumentLock lock;
    acedInitGet(0, nullptr);
    ads_name picked;
    AcGePoint3d pickPoint;
    const int result = acedEntSel(u"\n命令:请选择直线或多段线\n", picked, pickPoint);
    if (result == RTCAN) {
        acutPrintf(u"\n命令:用户取消\n ");
        return;
    }
    if (result == RTERROR) {
        acutPrintf(u"\n命令:没选任何线段!!\n");
        return;
    }
    if (result != RTNORM) {
        return;
    }
    AcDbObjectId id;
    AcDbEntity* entity = nullptr;
    if (acdbGetObjectId(id, picked) != Acad::eOk ||
        acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
        BuildVertexList(nullptr);
        return;
    }
    BuildVertexList(entity);
    // The vertices are already copied, so the entity need not stay open; the engine gets only its
    // name, to take it out of the selections.
    entity->close();
    IntersectSection(picked);
    FinishPointList();
}

void CGetData::BuildVertexList(const AcDbEntity* entity) {
    if (entity == nullptr) {
        acutPrintf(u"\n命令:某处有错误出现\n");
        return;
    }
    std::vector<CPntList>& vecPnt = docData().vecPnt;
    // Cleared ahead of the type tests, so every rejection below leaves an empty list.
    vecPnt.clear();
    if (entity->isKindOf(AcDbPolyline::desc()) || entity->isKindOf(AcDb2dPolyline::desc())) {
        // An AcDb2dPolyline passes the test above but is not an AcDbPolyline, so the cast yields
        // null and the pick is refused with its own message.
        const AcDbPolyline* polyline = AcDbPolyline::cast(entity);
        if (polyline == nullptr) {
            acutPrintf(u"\n命令:不是合适的多段线\n");
            return;
        }
        const unsigned int n = polyline->numVerts();
        if (n <= 1) {
            acutPrintf(u"\n命令:未拾取到数据\n");
            return;
        }
        for (unsigned int i = 0; i < n; ++i) {
            AcGePoint3d point;
            polyline->getPointAt(i, point);
            // Each vertex adds its chord to the previous total: (0, 0), (3, 4), (3, 10) give 0, 5
            // and 11. The first is handled apart because back() needs an element.
            const double dist =
                i == 0 ? 0.0 : vecPnt.back().dDist + planDistance(vecPnt.back().pt, point);
            vecPnt.emplace_back(static_cast<Adesk::Int32>(i), point, dist);
        }
        return;
    }
    if (const AcDbLine* line = AcDbLine::cast(entity)) {
        vecPnt.emplace_back(0, line->startPoint(), 0.0);
        vecPnt.emplace_back(1, line->endPoint(),
                            planDistance(line->startPoint(), line->endPoint()));
        return;
    }
    acutPrintf(u"\n命令:请选择直线或多段线\n");
}
