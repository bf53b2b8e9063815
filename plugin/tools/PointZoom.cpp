// Zooming to a section point with a temporary X over it.
#include "plugin/tools/PointZoom.h"

#include "host/api/ed.h"
#include "plugin/section/GetData.h"

#include <algorithm>

// Centres the view on one point, at a scale taken from the spread of the point and its list
// neighbours, then draws two temporary diagonals over it.
void ZoomToPoint(const std::vector<CDataStruct>& points, std::size_t index) {
    if (index >= points.size()) {
        return;
    }
    const AcGePoint3d& at = points[index].pt;
    double low_x = at.x, high_x = at.x, low_y = at.y, high_y = at.y;
    // Index 0 is handled apart because index - 1 would wrap round in an unsigned type.
    for (std::size_t i = index == 0 ? 0 : index - 1; i <= index + 1 && i < points.size(); ++i) {
        low_x = std::min(low_x, points[i].pt.x);
        high_x = std::max(high_x, points[i].pt.x);
        low_y = std::min(low_y, points[i].pt.y);
        high_y = std::max(high_y, points[i].pt.y);
    }
    const double size = std::max({1.0, 1.4 * (high_x - low_x), 1.4 * (high_y - low_y)});
    CGetData view;
    view.ZoomToWindow(AcGePoint3d(at.x - size / 2, at.y - size / 2, 0.0),
                      AcGePoint3d(at.x + size / 2, at.y + size / 2, 0.0));
    resbuf height;
    acedGetVar(u"VIEWSIZE", height);
    // Read after the zoom, so the mark fits the new view: at a height of 200, h is 5 and the X is
    // 10 wide.
    const double h = height.resval.rreal * 0.025;
    acedGrDraw(AcGePoint3d(at.x - h, at.y + h, 0.0), AcGePoint3d(at.x + h, at.y - h, 0.0), 100, 0);
    acedGrDraw(AcGePoint3d(at.x - h, at.y - h, 0.0), AcGePoint3d(at.x + h, at.y + h, 0.0), 100, 0);
    acedUpdateDisplay();
}
