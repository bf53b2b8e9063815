// The current view: captured from the system variables, and zoomed to a segment's window.
#include "plugin/section/GetData.h"

#include <cmath>

namespace {

// Copies the current view from the system variables into a view record, and zooms by changing such
// a record. CaptureCurrentView converts points and directions from user coordinates to those the
// record expects. ZoomToWindow starts from a fresh capture and replaces only centre, width and
// height, so direction, twist and clipping carry over.
resbuf coordinateSystem(short code) {
    resbuf system;
    system.restype = RTSHORT;
    system.resval.rint = code;
    return system;
}

// The variable's real, point or short (0 when it cannot be read).
resbuf variable(std::u16string_view name) {
    resbuf value;
    acedGetVar(name, value);
    return value;
}

} // namespace

void CGetData::CaptureCurrentView(AcDbViewTableRecord& view) {
    const resbuf world = coordinateSystem(0);
    const resbuf user = coordinateSystem(1);
    const resbuf display = coordinateSystem(2);

    const short mode = variable(u"VIEWMODE").resval.rint;
    view.setPerspectiveEnabled((mode & 1) != 0);
    view.setFrontClipEnabled((mode & 2) != 0);
    view.setBackClipEnabled((mode & 4) != 0);
    // Bit 16 means that the front clip is not at the eye, hence the inverted test.
    view.setFrontClipAtEye((mode & 16) == 0);

    // VIEWCTR is in user coordinates, whereas the record keeps its centre in display coordinates.
    AcGePoint3d center;
    acedTrans(variable(u"VIEWCTR").resval.rpoint, user, display, 0, center);
    view.setCenterPoint(center.convert2d());
    view.setLensLength(variable(u"LENSLENGTH").resval.rreal);
    AcGePoint3d target;
    acedTrans(variable(u"TARGET").resval.rpoint, user, world, 0, target);
    view.setTarget(target);
    AcGePoint3d direction;
    // The 1 marks a displacement: the direction is rotated but not shifted by the user origin.
    // TARGET is a point and passes 0.
    acedTrans(variable(u"VIEWDIR").resval.rpoint, user, world, 1, direction);
    view.setViewDirection(direction.asVector());

    const double height = variable(u"VIEWSIZE").resval.rreal;
    const AcGePoint3d screen = variable(u"SCREENSIZE").resval.rpoint;
    view.setHeight(height);
    // The screen's proportions give the width: 1600 by 800 pixels at height 10 make 20.
    view.setWidth(screen.x / screen.y * height);
    view.setViewTwist(variable(u"VIEWTWIST").resval.rreal);

    // With TILEMODE 0, CVPORT 1 is the paper sheet itself; an active floating viewport has another
    // number.
    const bool paperSpace =
        variable(u"TILEMODE").resval.rint == 0 && variable(u"CVPORT").resval.rint == 1;
    view.setIsPaperspaceView(paperSpace);
    view.setFrontClipDistance(paperSpace ? 0.0 : variable(u"FRONTZ").resval.rreal);
    view.setBackClipDistance(paperSpace ? 0.0 : variable(u"BACKZ").resval.rreal);
}

void CGetData::ZoomToWindow(const AcGePoint3d& P, const AcGePoint3d& Q) {
    AcDbViewTableRecord view;
    CaptureCurrentView(view);
    view.setCenterPoint(AcGePoint2d((P.x + Q.x) / 2, (P.y + Q.y) / 2));
    view.setWidth(std::fabs(P.x - Q.x));
    view.setHeight(std::fabs(P.y - Q.y));
    acedSetCurrentView(&view, nullptr);
}
