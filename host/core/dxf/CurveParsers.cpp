// The curve kinds: LINE, POINT, CIRCLE, ARC, ELLIPSE, LWPOLYLINE, SPLINE, POLYLINE.
#include "host/core/db/Arc.h"
#include "host/core/db/Circle.h"
#include "host/core/db/Ellipse.h"
#include "host/core/db/Line.h"
#include "host/core/db/Point.h"
#include "host/core/db/Polyline.h"
#include "host/core/db/Polyline2d.h"
#include "host/core/db/Polyline3d.h"
#include "host/core/db/Spline.h"
#include "host/core/dxf/KindParser.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace dxf::entities {
namespace {

// Turns the DXF groups of curve entities into host database objects, with one parser class per
// kind and one free function per parser as the way in. A parse drains the record's groups through
// next into local values, gives groups it does not know to the reader's keep, and then passes the
// values to the entity through setters whose status is collected in ok. finish runs on the filled
// entity, and a failure there or in a setter leads to refuse. Order matters most for POLYLINE: its
// VERTEX and SEQEND records come from the same scanner and reader after its own groups, so what
// the reader holds about the POLYLINE must be taken out first.
class LineParser : public KindParser {
public:
    using KindParser::KindParser;
    std::unique_ptr<AcDbEntity> parse() {
        PointGroups start;
        PointGroups end;
        PointGroups normal;
        double thickness = 0.0;
        Tag tag;
        while (next(tag)) {
            // accept takes a base code and claims that code with the y and z groups 10 and 20
            // above it, so 210 also covers 220 and 230. The chain stops at the first taker; a
            // group that none takes falls through to the thickness test or is kept.
            if (!start.accept(reader_, tag, 10) && !end.accept(reader_, tag, 11) &&
                !normal.accept(reader_, tag, 210)) {
                if (tag.code == 39) {
                    thickness = reader_.real(tag);
                } else {
                    reader_.keep(tag);
                }
            }
        }
        auto line = std::make_unique<AcDbLine>(start.point, end.point);
        // The normal is passed on only when the file gave one, so without group 210 the line keeps
        // the normal it was constructed with. Once ok is false, the && chain skips the setters
        // that follow.
        bool ok = !normal.seen || line->setNormal(normal.unit()) == Acad::eOk;
        ok = ok && line->setThickness(thickness) == Acad::eOk;
        // finish stands on the left of || so that it runs even when a setter has already failed;
        // either failure ends in refuse and a null result.
        if (!finish(*line) || !ok) {
            refuse(u"values the host refuses");
            return nullptr;
        }
        return line;
    }
};

class PointParser : public KindParser {
public:
    using KindParser::KindParser;
    std::unique_ptr<AcDbEntity> parse() {
        PointGroups position;
        PointGroups normal;
        double thickness = 0.0;
        double angle = 0.0;
        Tag tag;
        while (next(tag)) {
            if (!position.accept(reader_, tag, 10) && !normal.accept(reader_, tag, 210)) {
                if (tag.code == 39) {
                    thickness = reader_.real(tag);
                } else if (tag.code == 50) {
                    // Group 50 is in degrees in the file and the host takes radians: 90 becomes
                    // about 1.5708.
                    angle = reader_.real(tag) * kRadiansPerDegree;
                } else {
                    reader_.keep(tag);
                }
            }
        }
        auto point = std::make_unique<AcDbPoint>(position.point);
        bool ok = !normal.seen || point->setNormal(normal.unit()) == Acad::eOk;
        ok = ok && point->setThickness(thickness) == Acad::eOk &&
             point->setEcsRotation(angle) == Acad::eOk;
        if (!finish(*point) || !ok) {
            refuse(u"values the host refuses");
            return nullptr;
        }
        return point;
    }
};

// CIRCLE and ARC.
class ArcParser : public KindParser {
public:
    using KindParser::KindParser;
    // Reads both kinds in one loop, since they share centre, radius, thickness and normal. isArc
    // decides what groups 50 and 51 mean: start and end angle for an ARC, unknown groups to keep
    // for a CIRCLE. An absent radius stays 0 and is left for setRadius to judge.
    std::unique_ptr<AcDbEntity> parse(bool isArc) {
        PointGroups center;
        PointGroups normal;
        double radius = 0.0;
        double thickness = 0.0;
        double startAngle = 0.0;
        double endAngle = 0.0;
        Tag tag;
        while (next(tag)) {
            if (center.accept(reader_, tag, 10) || normal.accept(reader_, tag, 210)) {
                continue;
            }
            switch (tag.code) {
            case 40:
                radius = reader_.real(tag);
                break;
            case 39:
                thickness = reader_.real(tag);
                break;
            case 50:
                // A CIRCLE has no angles, so a 50 found on one is kept as read rather than lost.
                if (!isArc) {
                    reader_.keep(tag);
                    break;
                }
                startAngle = reader_.real(tag) * kRadiansPerDegree;
                break;
            case 51:
                if (!isArc) {
                    reader_.keep(tag);
                    break;
                }
                endAngle = reader_.real(tag) * kRadiansPerDegree;
                break;
            default:
                reader_.keep(tag);
            }
        }
        if (isArc) {
            auto arc = std::make_unique<AcDbArc>();
            // The normal goes first: the centre in groups 10, 20 and 30 is in object coordinates,
            // whose axes derive from the normal. The circle below follows the same order.
            bool ok = !normal.seen || arc->setNormal(normal.unit()) == Acad::eOk;
            ok = ok && arc->setOcsCenter(center.point) == Acad::eOk &&
                 arc->setRadius(radius) == Acad::eOk &&
                 arc->setStartAngle(startAngle) == Acad::eOk &&
                 arc->setEndAngle(endAngle) == Acad::eOk &&
                 arc->setThickness(thickness) == Acad::eOk;
            if (!finish(*arc) || !ok) {
                refuse(u"a radius or angles the host refuses");
                return nullptr;
            }
            return arc;
        }
        auto circle = std::make_unique<AcDbCircle>();
        bool ok = !normal.seen || circle->setNormal(normal.unit()) == Acad::eOk;
        ok = ok && circle->setOcsCenter(center.point) == Acad::eOk &&
             circle->setRadius(radius) == Acad::eOk && circle->setThickness(thickness) == Acad::eOk;
        if (!finish(*circle) || !ok) {
            refuse(u"a radius the host refuses");
            return nullptr;
        }
        return circle;
    }
};

class EllipseParser : public KindParser {
public:
    using KindParser::KindParser;
    std::unique_ptr<AcDbEntity> parse() {
        PointGroups center;
        PointGroups major;
        PointGroups normal;
        // Preset because unit() is used below without a look at seen: an ELLIPSE without group 210
        // gets the z axis, which both the cross product and the set call need.
        normal.point = {0.0, 0.0, 1.0};
        double ratio = 1.0;
        double startParam = 0.0;
        // The default range, 0 to 2π, is the whole ellipse. Groups 41 and 42 are already in
        // radians and get no conversion, unlike the angles of an ARC.
        double endParam = 2.0 * std::numbers::pi;
        Tag tag;
        while (next(tag)) {
            if (center.accept(reader_, tag, 10) || major.accept(reader_, tag, 11) ||
                normal.accept(reader_, tag, 210)) {
                continue;
            }
            switch (tag.code) {
            case 40:
                ratio = reader_.real(tag);
                break;
            case 41:
                startParam = reader_.real(tag);
                break;
            case 42:
                endParam = reader_.real(tag);
                break;
            default:
                reader_.keep(tag);
            }
        }
        AcGeVector3d majorAxis = major.vector();
        const AcGeVector3d unitNormal = normal.unit();
        // A ratio of 1 or less goes to the host as read. A major axis of zero length has no
        // perpendicular to swap with, so it is left for set to judge.
        if (ratio > 1.0 && std::isfinite(1.0 / ratio) && majorAxis.length() > 0.0) {
            // A minor axis longer than the major one: the same curve with the axes swapped
            // and the parameters a quarter turn back, so that the ratio is in (0, 1].
            reader_.warn(reader_.startLine(),
                         u"ELLIPSE with a ratio above 1: its axes are swapped");
            // The cross product points along the old minor axis with the length of the major one,
            // so times the ratio it is the old minor axis. With normal (0,0,1), major (2,0,0) and
            // ratio 3 it gives (0,6,0), and the new ratio 1/3 gives back a minor length of 2. The
            // product must be formed before the next line inverts the ratio.
            majorAxis = unitNormal.crossProduct(majorAxis) * ratio;
            ratio = 1.0 / ratio;
            // A full turn is recognised before the shift, because reducing both ends into one turn
            // would map 0 and 2π to the same 3π/2 and leave no sweep.
            const bool full = std::fabs(endParam - startParam - 2.0 * std::numbers::pi) < 1e-12;
            const double turn = 2.0 * std::numbers::pi;
            // The inner fmod can be negative, so a turn is added and fmod taken again to land in
            // the range from 0 up to 2π. A start of 0 becomes -π/2 and then 3π/2; an end of π
            // becomes π/2, and the arc then runs through 0.
            startParam =
                full ? 0.0
                     : std::fmod(std::fmod(startParam - std::numbers::pi / 2, turn) + turn, turn);
            endParam =
                full ? turn
                     : std::fmod(std::fmod(endParam - std::numbers::pi / 2, turn) + turn, turn);
        }
        auto ellipse = std::make_unique<AcDbEllipse>();
        bool ok = ellipse->set(center.point, unitNormal, majorAxis, ratio) == Acad::eOk;
        ok = ok && ellipse->setStartParam(startParam) == Acad::eOk &&
             ellipse->setEndParam(endParam) == Acad::eOk;
        if (!finish(*ellipse) || !ok) {
            refuse(u"axes the host refuses");
            return nullptr;
        }
        return ellipse;
    }
};

class LwPolylineParser : public KindParser {
public:
    using KindParser::KindParser;
    // Two paths share the loop: vertex groups are taken straight from the scanner, and a tag that
    // is not taken there is pushed back and fetched again through next, which also ends the
    // record. flush moves the vertex being built into the arrays, at each new group 10 and once
    // more after the loop.
    std::unique_ptr<AcDbEntity> parse() {
        auto polyline = std::make_unique<AcDbPolyline>();
        PointGroups normal;
        double elevation = 0.0;
        double thickness = 0.0;
        double constantWidth = 0.0;
        int flags = 0;
        // The vertices as they are read, handed to the polyline whole at the end. Bulges and
        // widths get an array only from the first non-zero one on, as addVertexAt keeps them.
        std::vector<AcGePoint2d> points;
        // After a flush this is either empty or exactly as long as points, and the same holds for
        // widths. takeVertices is handed the arrays in that shape.
        std::vector<double> bulges;
        std::vector<AcDbPolyline::Widths> widths;
        // The vertex being read: its 42, 40 and 41 follow its 10 and 20.
        bool pending = false;
        AcGePoint2d point;
        double bulge = 0.0;
        // -1 marks a width that the vertex did not give. flush turns it into 0, as it does with a
        // negative width from the file.
        double startWidth = -1.0;
        double endWidth = -1.0;
        const auto flush = [&] {
            if (!pending) {
                return;
            }
            // Once one bulge is non-zero, every later vertex adds an entry too, and resize fills
            // in those before it. If the third vertex is the first with a bulge, say 1, points
            // holds two entries and bulges becomes 0, 0, 1. On later vertices the resize changes
            // nothing.
            if (!bulges.empty() || bulge != 0.0) {
                bulges.reserve(points.capacity());
                bulges.resize(points.size(), 0.0);
                bulges.push_back(bulge);
            }
            const AcDbPolyline::Widths vertexWidths{std::max(startWidth, 0.0),
                                                    std::max(endWidth, 0.0)};
            if (!widths.empty() || vertexWidths.start != 0.0 || vertexWidths.end != 0.0) {
                // Taking over the capacity of points, which group 90 may have set, spares this
                // array repeated growth.
                widths.reserve(points.capacity());
                widths.resize(points.size());
                widths.push_back(vertexWidths);
            }
            // Pushed last, because points.size() above stands for the index of this very vertex.
            points.push_back(point);
            pending = false;
            bulge = 0.0;
            startWidth = -1.0;
            endWidth = -1.0;
        };
        // The vertex groups (10, 20, 42, 40, 41) come in runs of millions in a contour map:
        // they are taken from the scanner directly, the record reader sees the others.
        const auto vertexGroup = [&](const Tag& tag) {
            switch (tag.code) {
            case 10:
                // A group 10 opens the next vertex, so the one before it is complete and is stored
                // first. The new y is 0 and stays so if no group 20 follows.
                flush();
                point = {reader_.real(tag), 0.0};
                pending = true;
                return true;
            case 20:
                point.y = reader_.real(tag);
                return pending;
            case 42:
                bulge = reader_.real(tag);
                return pending;
            case 40:
                startWidth = reader_.real(tag);
                return pending;
            case 41:
                endWidth = reader_.real(tag);
                return pending;
            default:
                return false;
            }
        };
        TagScanner& scanner = reader_.scanner();
        Tag tag;
        while (scanner.next(tag)) {
            // Code 0 starts another record and must reach next, which ends this one. When
            // vertexGroup answers false the tag is still open and goes the slower way below.
            if (tag.code != 0 && reader_.plain() && vertexGroup(tag)) {
                continue;
            }
            // scanner.next has already consumed the tag; pushed back, it is what next reads again.
            scanner.pushBack(tag);
            if (!next(tag)) {
                break;
            }
            switch (tag.code) {
            case 90:
                // The declared count only sets the capacity. Vertices are counted as they arrive,
                // so a wrong group 90 changes no vertex.
                points.reserve(declaredCount(reader_, tag, kMinVertexBytes));
                break;
            case 70:
                flags = static_cast<int>(reader_.integer(tag));
                break;
            case 38:
                elevation = reader_.real(tag);
                break;
            case 39:
                thickness = reader_.real(tag);
                break;
            case 43:
                constantWidth = reader_.real(tag);
                break;
            case 210:
            case 220:
            case 230:
                normal.accept(reader_, tag, 210);
                break;
            case 20:
            case 40:
            case 41:
            case 42:
                // Before the first vertex: kept, they would join a vertex when read back.
                if (!vertexGroup(tag)) {
                    reader_.warn(tag.line, u"LWPOLYLINE group " + number(tag.code) +
                                               u" before any vertex is dropped");
                }
                break;
            default:
                // A vertex group right after common groups arrives here.
                if (!vertexGroup(tag)) {
                    reader_.keep(tag);
                }
            }
        }
        // The last vertex has no group 10 after it to store it. Without any vertex this does
        // nothing.
        flush();
        // A count above the vertices read leaves spare room: given back.
        points.shrink_to_fit();
        bulges.shrink_to_fit();
        widths.shrink_to_fit();
        // A count that does not fit an unsigned int is refused before the arrays are handed over,
        // since && then skips takeVertices.
        bool ok = points.size() <= std::numeric_limits<unsigned int>::max() &&
                  polyline->takeVertices(std::move(points), std::move(bulges), std::move(widths)) ==
                      Acad::eOk;
        ok = ok && (!normal.seen || polyline->setNormal(normal.unit()) == Acad::eOk);
        // Bit 1 of group 70 closes the polyline and bit 128 lets the linetype pattern run on
        // across the vertices; a value of 129 sets both.
        ok = ok && polyline->setElevation(elevation) == Acad::eOk &&
             polyline->setThickness(thickness) == Acad::eOk &&
             polyline->setConstantWidth(constantWidth) == Acad::eOk &&
             polyline->setClosed((flags & 1) != 0) == Acad::eOk &&
             polyline->setPlinegen((flags & 128) != 0) == Acad::eOk;
        if (!finish(*polyline) || !ok) {
            refuse(u"values the host refuses");
            return nullptr;
        }
        return polyline;
    }
};

class SplineParser : public KindParser {
public:
    using KindParser::KindParser;

    // A y or z before any point: kept, it would join a point when read back.
    void strayCoordinate(const Tag& tag) {
        reader_.real(tag);
        reader_.warn(tag.line,
                     u"SPLINE group " + number(tag.code) + u" before any point is dropped");
    }
    // A knot vector of another length than the control points and the degree need (n + p + 1;
    // the usual fault: a count given and no knots) makes no curve, and other readers drop the
    // spline: it gets clamped uniform knots instead, with a warning. Too few control points for
    // the degree are left as they are.
    void repairKnots(std::vector<double>& knots, std::size_t points, int degree) {
        // This also protects the subtraction below from wrapping around: past this point there are
        // more points than the degree, so spans is at least 1.
        if (degree < 1 || points <= static_cast<std::size_t>(degree)) {
            return;
        }
        const std::size_t order = static_cast<std::size_t>(degree) + 1;
        if (knots.size() == points + order) {
            return;
        }
        reader_.warn(reader_.startLine(), u"SPLINE with " + number(knots.size()) +
                                              u" knots, where its " + number(points) +
                                              u" control points need " + number(points + order) +
                                              u": clamped uniform knots are given");
        // assign discards what was read, whether too few or too many. With 5 control points and
        // degree 3, order is 4 and spans is 2: four zeros, one inner knot at 0.5 and four ones
        // make the 9 needed. With 4 points spans is 1, there is no inner knot, and 8 remain.
        knots.assign(order, 0.0);
        const std::size_t spans = points - static_cast<std::size_t>(degree);
        for (std::size_t i = 1; i < spans; ++i) {
            knots.push_back(static_cast<double>(i) / static_cast<double>(spans));
        }
        knots.insert(knots.end(), order, 1.0);
    }

    // Collects the two ways in which a spline may be given, fit points and NURBS data, and sets
    // both when both are there. Repeated groups grow the arrays: a 10 or 11 opens a point with y
    // and z at 0, and the 20, 30, 21 or 31 after it fill in the point opened last.
    std::unique_ptr<AcDbEntity> parse() {
        PointGroups normal;
        PointGroups startTangent;
        PointGroups endTangent;
        int flags = 0;
        // A record without group 71 is taken as cubic.
        int degree = 3;
        double knotTolerance = 1e-10;
        double controlTolerance = 1e-10;
        double fitTolerance = 0.0;
        std::vector<double> knots;
        std::vector<double> weights;
        AcGePoint3dArray controlPoints;
        AcGePoint3dArray fitPoints;
        Tag tag;
        while (next(tag)) {
            switch (tag.code) {
            case 70:
                flags = reader_.int32(tag);
                break;
            case 71:
                degree = reader_.int32(tag);
                break;
            case 72:
                // The counts in 72, 73 and 74 only reserve room. A mismatch between knots and
                // control points is judged later, in repairKnots, by what was really read.
                knots.reserve(declaredCount(reader_, tag, kMinRealBytes));
                break;
            case 73:
                controlPoints.reserve(declaredCount(reader_, tag, kMinPointBytes));
                break;
            case 74:
                fitPoints.reserve(declaredCount(reader_, tag, kMinPointBytes));
                break;
            case 42:
                knotTolerance = reader_.real(tag);
                break;
            case 43:
                controlTolerance = reader_.real(tag);
                break;
            case 44:
                fitTolerance = reader_.real(tag);
                break;
            case 40:
                knots.push_back(reader_.real(tag));
                break;
            case 41:
                weights.push_back(reader_.real(tag));
                break;
            case 10:
                controlPoints.push_back({reader_.real(tag), 0.0, 0.0});
                break;
            case 20:
            case 30:
                // back() on an empty array is undefined, so a coordinate with no point to join has
                // to be caught first.
                if (controlPoints.empty()) {
                    strayCoordinate(tag);
                    break;
                }
                (tag.code == 20 ? controlPoints.back().y : controlPoints.back().z) =
                    reader_.real(tag);
                break;
            case 11:
                fitPoints.push_back({reader_.real(tag), 0.0, 0.0});
                break;
            case 21:
            case 31:
                if (fitPoints.empty()) {
                    strayCoordinate(tag);
                    break;
                }
                (tag.code == 21 ? fitPoints.back().y : fitPoints.back().z) = reader_.real(tag);
                break;
            default:
                if (!startTangent.accept(reader_, tag, 12) &&
                    !endTangent.accept(reader_, tag, 13) && !normal.accept(reader_, tag, 210)) {
                    reader_.keep(tag);
                }
            }
        }
        auto spline = std::make_unique<AcDbSpline>();
        // Left empty when the file gives no tangent, so that an absent tangent differs from one
        // given as a zero vector.
        std::optional<AcGeVector3d> start;
        std::optional<AcGeVector3d> end;
        if (startTangent.seen) {
            start = startTangent.vector();
        }
        if (endTangent.seen) {
            end = endTangent.vector();
        }
        // Fit data first: the NURBS data, when there is any, keeps it and defines the curve.
        bool ok = fitPoints.empty() ||
                  spline->setFitData(fitPoints, degree, fitTolerance, start, end) == Acad::eOk;
        if (!controlPoints.empty()) {
            repairKnots(knots, controlPoints.size(), degree);
            ok = ok && spline->setNurbsData(degree, (flags & AcDbSpline::kRational) != 0,
                                            (flags & AcDbSpline::kClosed) != 0,
                                            (flags & AcDbSpline::kPeriodic) != 0, controlPoints,
                                            knots, weights) == Acad::eOk;
        } else if (!knots.empty() || !weights.empty()) {
            // Knots or weights alone define no curve, and the record is refused even if it has fit
            // points. One with nothing but fit points has both arrays empty and does not come
            // here.
            refuse(u"knots but no control points");
            return nullptr;
        }
        // The whole of group 70 is stored here; setNurbsData was given only its rational, closed
        // and periodic bits.
        ok = ok && spline->setFlags(flags) == Acad::eOk && spline->setDegree(degree) == Acad::eOk &&
             spline->setTolerances(knotTolerance, controlTolerance, fitTolerance) == Acad::eOk;
        if (normal.seen) {
            // The normal goes in with the length the file gave it, where the other parsers here
            // pass a unit vector.
            ok = ok && spline->setNormal(normal.vector()) == Acad::eOk;
        }
        if (!finish(*spline) || !ok) {
            refuse(u"values the host refuses");
            return nullptr;
        }
        return spline;
    }
};

// The groups of a part of a typed polyline or insert (a VERTEX, a SEQEND) that repeat the
// owner's layer are not kept: the writer gives the part its owner's layer.
void keepUnlessOwnerLayer(RecordReader& reader, const Tag& tag, RawName ownerLayer) {
    // An owner that names no layer is on layer "0".
    const RawName layer = ownerLayer.empty() ? RawName("0") : ownerLayer;
    // A group 8 that names some other layer fails this test and is kept, so the difference
    // survives.
    if (tag.code == 8 && trimBlanks(tag.value) == layer) {
        return;
    }
    reader.keep(tag);
}

// Reads a SEQEND whose opening tag the caller has already taken. begin restarts the shared reader,
// so from here on its handle and kept groups are those of the SEQEND and no longer those of the
// record read before.
db::SubRecord seqEndRecord(RecordReader& reader, const Tag& start, RawName ownerLayer) {
    reader.begin(start);
    Tag tag;
    while (reader.next(tag)) {
        keepUnlessOwnerLayer(reader, tag, ownerLayer);
    }
    return db::SubRecord{u"SEQEND", reader.handle(), reader.takeKept()};
}

// POLYLINE: a 2D or 3D polyline with its vertices; meshes are kept as read.
class PolylineParser : public KindParser {
public:
    using KindParser::KindParser;

    // Null with reader.failed() on a failure; null otherwise for a mesh (the caller keeps it).
    std::unique_ptr<AcDbEntity> parse(bool& isMesh) {
        // Only the z of this point is used, as the elevation of a 2D polyline.
        PointGroups elevationPoint;
        PointGroups normal;
        int flags = 0;
        int curveType = 0;
        double thickness = 0.0;
        double startWidth = 0.0;
        double endWidth = 0.0;
        Tag tag;
        while (next(tag)) {
            if (elevationPoint.accept(reader_, tag, 10) || normal.accept(reader_, tag, 210)) {
                continue;
            }
            switch (tag.code) {
            case 66:
                // Read but not stored: the vertices are found by looking at the records that
                // follow, not by this flag.
                reader_.integer(tag);
                break;
            case 70:
                flags = reader_.int32(tag);
                break;
            case 75:
                curveType = reader_.int32(tag);
                break;
            case 39:
                thickness = reader_.real(tag);
                break;
            case 40:
                startWidth = reader_.real(tag);
                break;
            case 41:
                endWidth = reader_.real(tag);
                break;
            default:
                reader_.keep(tag);
            }
        }
        // 16 marks a polygon mesh and 64 a polyface mesh. The result is set before the early
        // return below, so that the caller can tell a mesh from a failure.
        isMesh = (flags & (16 | 64)) != 0;
        if (isMesh || reader_.failed()) {
            return nullptr;
        }
        // Copied out now, because begin restarts the reader for each VERTEX and handle() and
        // owner() then speak of that vertex. The end offset is also taken before the scanner moves
        // on through the vertices.
        out_.handle = reader_.handle();
        out_.owner = reader_.owner();
        out_.end = reader_.scanner().offset();
        if ((flags & AcDb3dPolyline::k3dPolyline) != 0) {
            auto polyline = std::make_unique<AcDb3dPolyline>();
            // finish comes last in the chain, and before the vertices, while the reader is still
            // on the POLYLINE's own record.
            bool ok = polyline->setFlags(flags) == Acad::eOk &&
                      polyline->setCurveType(curveType) == Acad::eOk && finish(*polyline);
            if (!ok) {
                refuse(u"values the host refuses");
            }
            readVertices3d(*polyline);
            return polyline;
        }
        auto polyline = std::make_unique<AcDb2dPolyline>();
        bool ok = !normal.seen || polyline->setNormal(normal.unit()) == Acad::eOk;
        ok = ok && polyline->setFlags(flags) == Acad::eOk &&
             polyline->setCurveType(curveType) == Acad::eOk &&
             polyline->setElevation(elevationPoint.point.z) == Acad::eOk &&
             polyline->setThickness(thickness) == Acad::eOk &&
             polyline->setDefaultWidths(startWidth, endWidth) == Acad::eOk && finish(*polyline);
        if (!ok) {
            refuse(u"values the host refuses");
        }
        readVertices2d(*polyline, startWidth, endWidth);
        return polyline;
    }

private:
    // The next record when it is a VERTEX; at a SEQEND (or anything else, with a warning) the
    // list ends.
    bool nextVertex(Tag& tag, db::SubRecord& seqEnd, bool& hasSeqEnd) {
        TagScanner& scanner = reader_.scanner();
        // The end of the input ends the list without a warning.
        if (!scanner.next(tag)) {
            return false;
        }
        if (isNamed(tag, "VERTEX")) {
            return true;
        }
        if (isNamed(tag, "SEQEND")) {
            // The SEQEND is read whole here, so the scanner stands at the following record when
            // the list ends.
            seqEnd = seqEndRecord(reader_, tag, out_.layer);
            hasSeqEnd = true;
            return false;
        }
        // This record belongs to whatever follows the polyline, so it goes back to the scanner
        // unread.
        scanner.pushBack(tag);
        reader_.warn(tag.line, u"POLYLINE without SEQEND: its vertices end here");
        return false;
    }

    // Reads VERTEX records until nextVertex ends the list. Each has its own begin, then its
    // groups, and then its handle and kept groups are taken from the reader before the next begin.
    // The polyline receives the finished array in one call.
    void readVertices2d(AcDb2dPolyline& polyline, double startWidth, double endWidth) {
        std::vector<db::Vertex2d> vertices;
        // Stands in when no SEQEND is found: the polyline then gets one with a null handle and no
        // groups.
        db::SubRecord seqEnd{u"SEQEND", {}, nullptr};
        bool hasSeqEnd = false;
        Tag tag;
        while (nextVertex(tag, seqEnd, hasSeqEnd)) {
            reader_.begin(tag);
            db::Vertex2d vertex;
            // A vertex without a 40 or 41 of its own takes the polyline's default. With defaults
            // of 0.5 and a vertex that gives only 41 as 0, the segment tapers from 0.5 to 0.
            vertex.startWidth = startWidth;
            vertex.endWidth = endWidth;
            PointGroups position;
            Tag group;
            while (reader_.next(group)) {
                if (position.accept(reader_, group, 10)) {
                    continue;
                }
                switch (group.code) {
                case 40:
                    vertex.startWidth = reader_.real(group);
                    break;
                case 41:
                    vertex.endWidth = reader_.real(group);
                    break;
                case 42:
                    vertex.bulge = reader_.real(group);
                    break;
                case 50:
                    vertex.tangent = reader_.real(group) * kRadiansPerDegree;
                    break;
                case 70:
                    vertex.flags = reader_.int32(group);
                    break;
                default:
                    keepUnlessOwnerLayer(reader_, group, out_.layer);
                }
            }
            vertex.position = position.point;
            vertex.handle = reader_.handle();
            vertex.tags = reader_.takeKept();
            vertices.push_back(std::move(vertex));
        }
        polyline.setVertices(std::move(vertices));
        polyline.setSeqEnd(seqEnd);
    }

    // The same walk as for 2D vertices, but only position and flags have a field here. Other
    // groups, widths and bulges among them, go through keepUnlessOwnerLayer.
    void readVertices3d(AcDb3dPolyline& polyline) {
        std::vector<db::Vertex3d> vertices;
        db::SubRecord seqEnd{u"SEQEND", {}, nullptr};
        bool hasSeqEnd = false;
        Tag tag;
        while (nextVertex(tag, seqEnd, hasSeqEnd)) {
            reader_.begin(tag);
            db::Vertex3d vertex;
            PointGroups position;
            Tag group;
            while (reader_.next(group)) {
                if (position.accept(reader_, group, 10)) {
                    continue;
                }
                if (group.code == 70) {
                    vertex.flags = reader_.int32(group);
                } else {
                    keepUnlessOwnerLayer(reader_, group, out_.layer);
                }
            }
            vertex.position = position.point;
            vertex.handle = reader_.handle();
            vertex.tags = reader_.takeKept();
            vertices.push_back(std::move(vertex));
        }
        polyline.setVertices(std::move(vertices));
        polyline.setSeqEnd(seqEnd);
    }
};

} // namespace

// Like the functions after it, this makes a new parser for a single record, so no parser state
// passes from one entity to the next.
std::unique_ptr<AcDbEntity> parseLine(RecordReader& reader, StagedEntity& out) {
    return LineParser(reader, out).parse();
}

std::unique_ptr<AcDbEntity> parsePoint(RecordReader& reader, StagedEntity& out) {
    return PointParser(reader, out).parse();
}

// isArc chooses what is built: an AcDbArc when true, an AcDbCircle when false.
std::unique_ptr<AcDbEntity> parseArc(RecordReader& reader, StagedEntity& out, bool isArc) {
    return ArcParser(reader, out).parse(isArc);
}

std::unique_ptr<AcDbEntity> parseEllipse(RecordReader& reader, StagedEntity& out) {
    return EllipseParser(reader, out).parse();
}

std::unique_ptr<AcDbEntity> parseLwPolyline(RecordReader& reader, StagedEntity& out) {
    return LwPolylineParser(reader, out).parse();
}

std::unique_ptr<AcDbEntity> parseSpline(RecordReader& reader, StagedEntity& out) {
    return SplineParser(reader, out).parse();
}

std::unique_ptr<AcDbEntity> parsePolyline(RecordReader& reader, StagedEntity& out, bool& isMesh) {
    return PolylineParser(reader, out).parse(isMesh);
}

} // namespace dxf::entities
