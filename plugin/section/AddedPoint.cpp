// Adding a section point by hand: the user's line across the section line.
#include "plugin/frame/DocData.h"
#include "plugin/frame/DocumentLock.h"
#include "plugin/section/GetData.h"
#include "plugin/section/PointList.h"

#include <cmath>
#include <vector>

// Turns two picks into an extra record of the current document's vecData. AddPointByPick makes a
// level line from the picks and offers it to each segment of vecPnt in vertex order, stopping at
// the first that yields a record. InsertAddedPoint tests one segment, builds the record and leaves
// its placing to InsertOrdered.
int CGetData::AddPointByPick() {
    acedGetAcadDwgView()->SetFocus();
    const DocumentLock lock;
    acedInitGet(0, nullptr);
    AcGePoint3d first;
    AcGePoint3d second;
    if (acedGetPoint(nullptr, u"选择起点:\n", first) != RTNORM ||
        acedGetPoint(&first, u" 选择终点:\n", second) != RTNORM) {
        acutPrintf(u"\n命令:用户取消\n ");
        return -1;
    }
    acedGrDraw(first, second, 100, 0);
    // The second pick takes the first one's z because the crossing is sought in space:
    // InsertAddedPoint lifts its segment to that same height, and a sloping line could pass over
    // or under it.
    const AcDbLine userLine(first, AcGePoint3d(second.x, second.y, first.z));

    const std::vector<CPntList> vertices = docData().vecPnt;
    int result = -1;
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
        result = InsertAddedPoint(userLine, vertices[i].dDist, vertices[i].pt, vertices[i + 1].pt);
        if (result > 0) {
            break;
        }
    }
    return result;
}

int CGetData::InsertAddedPoint(const AcDbLine& userLine, double startDist, AcGePoint3d S,
                               AcGePoint3d E) {
    const double h = userLine.startPoint().z;
    S.z = h;
    E.z = h;
    AcGePoint3dArray points;
    {
        const AcDbLine segment(S, E);
        segment.intersectWith(&userLine, AcDb::kOnBothOperands, points);
    }
    if (points.empty()) {
        return -1;
    }
    const AcGePoint3d& p = points.front();
    CDataStruct record;
    record.pt = p;
    // Distance within the segment plus the segment's own start: S (0, 0), p (3, 4) and startDist
    // 10 give 15.
    record.dDist = std::sqrt((S.x - p.x) * (S.x - p.x) + (S.y - p.y) * (S.y - p.y)) + startDist;
    record.dHigh = h;
    record.strNote = u"加点";
    record.strLayer = u"加点层";
    record.nType = kAdded;
    std::vector<CDataStruct>& vecData = docData().vecData;
    if (vecData.empty()) {
        return -1;
    }
    return InsertOrdered(vecData, std::move(record));
}
