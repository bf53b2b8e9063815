// The engine's steps per segment, as the plug-in's CGetData takes them.
#include "SectionEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Width of the selection polygon, measured along x and not across the segment.
constexpr double kPolygonOffset = 0.1;
constexpr double kSameStation = 1e-7;

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Names a coordinate system for acedTrans by its code: 0 world, 1 user, 2 display.
resbuf systemCode(short code) {
    resbuf rb;
    rb.restype = RTSHORT;
    rb.resval.rint = code;
    return rb;
}

// The current viewport's view, from the system variables.
void captureCurrentView(AcDbViewTableRecord& view) {
    const resbuf ucs = systemCode(1);
    const resbuf wcs = systemCode(0);
    const resbuf dcs = systemCode(2);
    resbuf rb;
    acedGetVar(u"VIEWMODE", rb);
    view.setPerspectiveEnabled((rb.resval.rint & 1) != 0);
    view.setFrontClipEnabled((rb.resval.rint & 2) != 0);
    view.setBackClipEnabled((rb.resval.rint & 4) != 0);
    // Bit 16 means the front clip is not at the eye, hence the reversed test.
    view.setFrontClipAtEye((rb.resval.rint & 16) == 0);
    acedGetVar(u"VIEWCTR", rb);
    AcGePoint3d point;
    // VIEWCTR comes in user coordinates, while a view record keeps its centre in display
    // coordinates.
    acedTrans(rb.resval.rpoint, ucs, dcs, 0, point);
    view.setCenterPoint(point.convert2d());
    acedGetVar(u"LENSLENGTH", rb);
    view.setLensLength(rb.resval.rreal);
    acedGetVar(u"TARGET", rb);
    acedTrans(rb.resval.rpoint, ucs, wcs, 0, point);
    view.setTarget(point);
    acedGetVar(u"VIEWDIR", rb);
    // The 1 marks a displacement: a direction is turned but not shifted by the UCS origin, unlike
    // the target above.
    acedTrans(rb.resval.rpoint, ucs, wcs, 1, point);
    view.setViewDirection(point.asVector());
    acedGetVar(u"VIEWSIZE", rb);
    const double height = rb.resval.rreal;
    view.setHeight(height);
    acedGetVar(u"SCREENSIZE", rb);
    // The screen's proportions give the width: 1600 by 800 pixels and a height of 50 make 100.
    view.setWidth(rb.resval.rpoint.x / rb.resval.rpoint.y * height);
    acedGetVar(u"VIEWTWIST", rb);
    view.setViewTwist(rb.resval.rreal);
    acedGetVar(u"TILEMODE", rb);
    const short tilemode = rb.resval.rint;
    acedGetVar(u"CVPORT", rb);
    // With TILEMODE 0, viewport 1 is the paper space sheet itself; higher numbers are model views
    // on the layout.
    const bool paper = tilemode == 0 && rb.resval.rint == 1;
    view.setIsPaperspaceView(paper);
    if (!paper) {
        acedGetVar(u"FRONTZ", rb);
        view.setFrontClipDistance(rb.resval.rreal);
        acedGetVar(u"BACKZ", rb);
        view.setBackClipDistance(rb.resval.rreal);
    }
}

// Starts from the current view, so that direction, twist and clipping stay as they are and just
// the centre and size change.
void zoomToWindow(const AcGePoint3d& p, const AcGePoint3d& q) {
    AcDbViewTableRecord view;
    captureCurrentView(view);
    view.setCenterPoint({(p.x + q.x) / 2, (p.y + q.y) / 2});
    view.setWidth(std::abs(p.x - q.x));
    view.setHeight(std::abs(p.y - q.y));
    acedSetCurrentView(&view, nullptr);
}

// The contour's elevation by the engine's type table; false for a type it ignores.
bool elevationOf(const AcDbEntity& entity, double& elevation) {
    if (const auto* pline = AcDbPolyline::cast(&entity)) {
        elevation = pline->elevation();
        return true;
    }
    if (const auto* line = AcDbLine::cast(&entity)) {
        // The start point's z stands for the whole line.
        elevation = line->startPoint().z;
        return true;
    }
    return false;
}

// Takes `s` and `e` by value because their z is overwritten for each contour. Appends to `out` and
// adds to `times` and `counts`, which run on over all segments.
void intersectSegment(double startDist, AcGePoint3d s, AcGePoint3d e, const std::u16string& layer,
                      std::vector<Crossing>& out, PhaseTimes& times, SegmentCounts& counts) {
    const Clock::time_point begin = Clock::now();
    zoomToWindow(s, e);
    // The polygon goes from the right end to the left and back, shifted by the offset: (0,0) to
    // (10,5) gives (10,5), (0,0), (0.1,0), (10.1,5).
    const AcGePoint3d r = s.x > e.x ? s : e;
    const AcGePoint3d l = s.x > e.x ? e : s;
    resbuf* points =
        acutBuildList(RTPOINT, AcGePoint3d(r.x, r.y, 0), RTPOINT, AcGePoint3d(l.x, l.y, 0), RTPOINT,
                      AcGePoint3d(l.x + kPolygonOffset, l.y, 0), RTPOINT,
                      AcGePoint3d(r.x + kPolygonOffset, r.y, 0), RTNONE);
    ads_name set;
    const int selected = acedSSGet(u"CP", points, nullptr, nullptr, set);
    // The list belongs to the caller, so it is released before the early return below.
    acutRelRb(points);
    const Clock::time_point chosen = Clock::now();
    times.selection += seconds(begin, chosen);
    ++counts.segments;
    if (selected != RTNORM) {
        return;
    }
    Adesk::Int32 length = 0;
    acedSSLength(set, length);
    // Counted before the type and layer filter, so it includes entities that are then skipped.
    counts.selected += length;
    AcGePoint3dArray hits;
    for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name name;
        AcDbObjectId id;
        AcDbEntity* entity = nullptr;
        if (acedSSName(set, i, name) != RTNORM || acdbGetObjectId(id, name) != Acad::eOk ||
            acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        double elevation = 0.0;
        // From here on the entity is open, and each way out of the loop body has to close it.
        if (!elevationOf(*entity, elevation) || entity->layer() != layer) {
            entity->close();
            continue;
        }
        // Lifting the segment to the contour's elevation makes the two coplanar; at z 0 it would
        // miss a contour at 120.
        s.z = elevation;
        e.z = elevation;
        const AcDbLine segment(s, e);
        // intersectWith appends to the array, so hits left from the previous contour would be
        // recorded again under this one.
        hits.clear();
        segment.intersectWith(entity, AcDb::kOnBothOperands, hits);
        // Read while the entity is still open; the pointer is not used after close.
        const AcDbHandle contour = entity->handle();
        entity->close();
        for (const AcGePoint3d& p : hits) {
            // Plan distance within the segment plus the length before it: with `startDist` 30, a
            // hit 3 by 4 from the start has station 35.
            out.push_back({std::hypot(s.x - p.x, s.y - p.y) + startDist, p, elevation, contour});
        }
    }
    acedSSFree(set);
    times.intersection += seconds(chosen, Clock::now());
}

} // namespace

std::vector<Crossing> intersectSection(const std::vector<AcGePoint2d>& vertices,
                                       const std::u16string& layer, PhaseTimes& times,
                                       SegmentCounts& counts) {
    std::vector<Crossing> crossings;
    // Without a segment the view, times and counts stay untouched.
    if (vertices.size() < 2) {
        return crossings;
    }
    const Clock::time_point begin = Clock::now();
    AcDbViewTableRecord saved;
    // Each segment's zoom replaces the current view, so it is saved once here and put back after
    // the loop.
    captureCurrentView(saved);
    times.selection += seconds(begin, Clock::now());
    double dist = 0.0;
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
        const AcGePoint3d s(vertices[i], 0.0);
        const AcGePoint3d e(vertices[i + 1], 0.0);
        intersectSegment(dist, s, e, layer, crossings, times, counts);
        // Advanced after the call, so vertices (0,0), (30,0), (30,40) start their segments at 0
        // and 30.
        dist += vertices[i].distanceTo(vertices[i + 1]);
    }
    const Clock::time_point restore = Clock::now();
    acedSetCurrentView(&saved, nullptr);
    times.selection += seconds(restore, Clock::now());

    // The contour's handle breaks ties, which makes the order of equal stations repeatable.
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
        return a.station != b.station ? a.station < b.station : a.contour < b.contour;
    });
    std::vector<Crossing> kept;
    kept.reserve(crossings.size());
    for (const Crossing& c : crossings) {
        // Compares with the last crossing kept, not the last one read: for one contour at 0,
        // 0.6e-7 and 1.2e-7 the second is dropped and the third stays. Different contours at the
        // same station both stay.
        if (!kept.empty() && kept.back().contour == c.contour &&
            std::abs(kept.back().station - c.station) < kSameStation) {
            continue;
        }
        kept.push_back(c);
    }
    return kept;
}

} // namespace bench
