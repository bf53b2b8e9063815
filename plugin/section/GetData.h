// CGetData: the acquisition engine: the section-line pick, the intersection of its segments with
// the contours of the drawing, and the points the user adds by hand.
#pragma once

#include "host/api/db.h"
#include "host/api/ed.h"

// Width, along +X, of the crossing polygon built on a segment (drawing units).
inline constexpr double kPolygonOffset = 0.1;

// Holds no state: every operation works on the current document's vecPnt, vecData and vecLayer
// (docData(), looked up at the moment of use), on the working database and on the current view,
// and runs on the host's main thread. Messages go to the command line, each beginning with
// "\n命令:". Every entity opened is closed and every selection set freed on every path; the
// temporary lines are never added to the drawing.
class CGetData {
public:
    // Step one of the workflow: gives the drawing the focus, locks the current document for
    // writing, asks for a line or a lightweight polyline and, when one is picked and accepted,
    // builds vecPnt and runs IntersectSection and FinishPointList; unlocks on every path. When
    // the user cancels or picks nothing all three lists stay as they were; when the pick is
    // rejected vecPnt is left empty and vecData and vecLayer keep the previous acquisition.
    void GetSectionLine();

    // Fills vecPnt from the picked entity (open for read; null when opening failed, which prints
    // "\n命令:某处有错误出现\n" and leaves vecPnt untouched). A line gives its two ends; a
    // lightweight polyline of two or more vertices one vertex each, in its order, read as
    // straight chords (bulges ignored, a closed polyline's closing edge left out); dDist is the
    // cumulative plan (XY) length. Everything else empties vecPnt and prints why. Does not close
    // the entity.
    void BuildVertexList(const AcDbEntity* entity);

    // Intersects every segment of vecPnt with the drawing's contours into vecData and vecLayer
    // (emptied first), each segment searched in a view zoomed to it; the view current before
    // the run is made current again afterwards and the extents are updated. Nothing happens
    // when vecPnt has fewer than two vertices. sectionLine is never counted as a contour.
    void IntersectSection(const ads_name& sectionLine);

    // Appends the crossings of the segment S-E with the contour entities that a crossing
    // polygon along it selects in the current view: each entity's segment is lifted to its
    // elevation and met in space, on both operands (the ends included); dDist = startDist + the
    // plan distance from S. Entities that cannot be opened or are not contours are skipped.
    void IntersectSegment(const ads_name& sectionLine, double startDist, AcGePoint3d S,
                          AcGePoint3d E);

    // Appends the start, turning and end records of vecPnt and normalises the lists; nothing
    // when vecPnt is empty.
    void FinishPointList();

    // "加点": two picks draw the user's line; the first segment of the section line (in vertex
    // order) that it crosses gets a new point at the crossing, with the first pick's z as its
    // elevation, inserted at its place by distance. The new point's nIndex (at least 1), or -1
    // when nothing was added (a pick cancelled or failed, fewer than two vertices, no crossing,
    // or a crossing before the first point). The document is locked throughout.
    int AddPointByPick();

    // The crossing of userLine with the segment S-E lifted to userLine's start height, inserted
    // into vecData by distance (InsertOrdered); the result as AddPointByPick's, for this segment.
    int InsertAddedPoint(const AcDbLine& userLine, double startDist, AcGePoint3d S, AcGePoint3d E);

    // The current viewport's view, read from the system variables (VIEWMODE, VIEWCTR,
    // LENSLENGTH, TARGET, VIEWDIR, VIEWSIZE, SCREENSIZE, VIEWTWIST, TILEMODE, CVPORT, FRONTZ,
    // BACKZ); a paper-space view has both clip distances 0.
    void CaptureCurrentView(AcDbViewTableRecord& view);

    // Makes the current view show the plan rectangle with the corners P and Q (z not used),
    // keeping its direction and the rest.
    void ZoomToWindow(const AcGePoint3d& P, const AcGePoint3d& Q);
};
