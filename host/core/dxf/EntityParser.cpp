// Entity records: the common groups, each typed kind, and the kept-as-read fallback.
#include "host/core/dxf/EntityParser.h"

#include "host/core/db/Arc.h"
#include "host/core/db/BlockReference.h"
#include "host/core/db/Circle.h"
#include "host/core/db/Ellipse.h"
#include "host/core/db/KeptEntity.h"
#include "host/core/db/Line.h"
#include "host/core/db/MText.h"
#include "host/core/db/Point.h"
#include "host/core/db/Polyline.h"
#include "host/core/db/Polyline2d.h"
#include "host/core/db/Polyline3d.h"
#include "host/core/db/Spline.h"
#include "host/core/db/Text.h"
#include "host/core/dxf/Numbers.h"

#include <cmath>
#include <numbers>

namespace dxf {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The fewest bytes one repeated item can take in the file ("10\n0\n20\n0\n" for a 2D vertex,
// "40\n0\n" for a knot, three groups for a point).
constexpr std::size_t kMinVertexBytes = 10;
constexpr std::size_t kMinRealBytes = 5;
constexpr std::size_t kMinPointBytes = 15;

// A count the file declares (vertices, knots, points), as much as the rest of the text can
// hold. A count that the rest of the file could not hold even at the fewest bytes per item is
// damage: the read fails there, before anything is reserved for it.
std::size_t declaredCount(RecordReader& reader, const Tag& tag, std::size_t minBytes) {
    const std::int64_t declared = reader.integer(tag);
    if (declared <= 0) {
        return 0;
    }
    const std::size_t most = reader.bytesLeft() / minBytes;
    if (static_cast<std::uint64_t>(declared) > most) {
        reader.fail(tag, u"is more items than the rest of the file can hold");
        return 0;
    }
    return static_cast<std::size_t>(declared);
}

// The groups every entity has (AcDbEntity).
struct Common {
    RawName layer;
    RawName linetype;
    std::optional<int> color;
    std::optional<std::int32_t> trueColor;
    std::optional<int> lineWeight;
    std::optional<double> linetypeScale;
    bool invisible = false;
    bool paperSpace = false;

    // Takes the group when it is a common one.
    bool accept(RecordReader& reader, const Tag& tag) {
        switch (tag.code) {
        case 8:
            layer = trimBlanks(tag.value);
            return true;
        case 6:
            linetype = trimBlanks(tag.value);
            return true;
        case 62: {
            const std::int64_t v = reader.integer(tag);
            if (v < 0 || v > 257) {
                return false;
            }
            color = static_cast<int>(v);
            return true;
        }
        case 420:
            trueColor = reader.int32(tag) & 0xFFFFFF;
            return true;
        case 370: {
            const std::int64_t v = reader.integer(tag);
            if (v < -3 || v > 211) {
                return false;
            }
            lineWeight = static_cast<int>(v);
            return true;
        }
        case 48: {
            const double v = reader.real(tag);
            if (!(v > 0.0)) {
                return false;
            }
            linetypeScale = v;
            return true;
        }
        case 60:
            invisible = reader.integer(tag) != 0;
            return true;
        case 67:
            paperSpace = reader.integer(tag) != 0;
            return true;
        default:
            return false;
        }
    }

    bool apply(AcDbEntity& entity) const {
        bool ok = true;
        if (color || trueColor) {
            AcCmColor c;
            c.setColorIndex(static_cast<std::uint16_t>(color.value_or(AcCmColor::kByLayer)));
            if (trueColor) {
                c.setRGB(static_cast<std::uint8_t>(*trueColor >> 16),
                         static_cast<std::uint8_t>(*trueColor >> 8),
                         static_cast<std::uint8_t>(*trueColor));
            }
            ok = ok && entity.setColor(c) == Acad::eOk;
        }
        if (lineWeight) {
            ok =
                ok && entity.setLineWeight(static_cast<AcDb::LineWeight>(*lineWeight)) == Acad::eOk;
        }
        if (linetypeScale) {
            ok = ok && entity.setLinetypeScale(*linetypeScale) == Acad::eOk;
        }
        if (invisible) {
            ok = ok && entity.setVisibility(AcDb::kInvisible) == Acad::eOk;
        }
        return ok;
    }
};

// Collects x, y, z of a point given by the groups base, base + 10, base + 20.
struct PointGroups {
    AcGePoint3d point;
    bool seen = false;

    bool accept(RecordReader& reader, const Tag& tag, int base) {
        if (tag.code == base) {
            point.x = reader.real(tag);
        } else if (tag.code == base + 10) {
            point.y = reader.real(tag);
        } else if (tag.code == base + 20) {
            point.z = reader.real(tag);
        } else {
            return false;
        }
        seen = true;
        return true;
    }
    AcGeVector3d vector() const { return point.asVector(); }
    // The direction as a unit vector that normalising leaves unchanged: the entities keep
    // their normals and directions normalised, and a drawing read, written and read again must
    // keep them to the last bit (one normalisation may move a vector of length 1 - 1e-16 by an
    // ulp; a second one then leaves it).
    AcGeVector3d unit() const {
        AcGeVector3d v = point.asVector();
        for (int i = 0; i < 4; ++i) {
            const AcGeVector3d u = v.normal();
            if (u == v) {
                break;
            }
            v = u;
        }
        return v;
    }
};

// The parsing of one record of a typed kind: the common groups and the kind's own, the
// kept groups, and the entity made from them (null to keep the record as read).
class KindParser {
public:
    KindParser(RecordReader& reader, StagedEntity& out) : reader_(reader), out_(out) {}

protected:
    // The next group for the kind's own switch; common groups are taken here.
    bool next(Tag& tag) {
        while (reader_.next(tag)) {
            if (!common_.accept(reader_, tag)) {
                return true;
            }
        }
        return false;
    }
    // Gives the entity its common properties and kept groups; false when it refuses them.
    bool finish(AcDbEntity& entity) {
        out_.layer = common_.layer;
        out_.linetype = common_.linetype;
        out_.paperSpace = common_.paperSpace;
        if (std::unique_ptr<db::TagList> kept = reader_.takeKeptUnique()) {
            entity.keptTags() = std::move(*kept);
        }
        return common_.apply(entity);
    }
    void refuse(std::u16string_view what) {
        reader_.warn(reader_.startLine(), ascii(reader_.name()) + u" with " + std::u16string(what) +
                                              u" is kept as read");
    }

    RecordReader& reader_;
    StagedEntity& out_;
    Common common_;
};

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
        bool ok = !normal.seen || line->setNormal(normal.unit()) == Acad::eOk;
        ok = ok && line->setThickness(thickness) == Acad::eOk;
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
        normal.point = {0.0, 0.0, 1.0};
        double ratio = 1.0;
        double startParam = 0.0;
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
        if (ratio > 1.0 && std::isfinite(1.0 / ratio) && majorAxis.length() > 0.0) {
            // A minor axis longer than the major one: the same curve with the axes swapped
            // and the parameters a quarter turn back, so that the ratio is in (0, 1].
            reader_.warn(reader_.startLine(),
                         u"ELLIPSE with a ratio above 1: its axes are swapped");
            majorAxis = unitNormal.crossProduct(majorAxis) * ratio;
            ratio = 1.0 / ratio;
            const bool full = std::fabs(endParam - startParam - 2.0 * std::numbers::pi) < 1e-12;
            const double turn = 2.0 * std::numbers::pi;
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
    std::unique_ptr<AcDbEntity> parse() {
        auto polyline = std::make_unique<AcDbPolyline>();
        PointGroups normal;
        double elevation = 0.0;
        double thickness = 0.0;
        double constantWidth = 0.0;
        int flags = 0;
        bool refused = false;
        // The vertex being read: its 42, 40 and 41 follow its 10 and 20.
        bool pending = false;
        AcGePoint2d point;
        double bulge = 0.0;
        double startWidth = -1.0;
        double endWidth = -1.0;
        const auto flush = [&] {
            if (pending) {
                refused = refused || polyline->addVertexAt(polyline->numVerts(), point, bulge,
                                                           startWidth, endWidth) != Acad::eOk;
                pending = false;
                bulge = 0.0;
                startWidth = -1.0;
                endWidth = -1.0;
            }
        };
        // The vertex groups (10, 20, 42, 40, 41) come in runs of millions in a contour map:
        // they are taken from the scanner directly, the record reader sees the others.
        const auto vertexGroup = [&](const Tag& tag) {
            switch (tag.code) {
            case 10:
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
            if (tag.code != 0 && reader_.plain() && vertexGroup(tag)) {
                continue;
            }
            scanner.pushBack(tag);
            if (!next(tag)) {
                break;
            }
            switch (tag.code) {
            case 90:
                polyline->reserveVertices(
                    static_cast<unsigned int>(declaredCount(reader_, tag, kMinVertexBytes)));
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
        flush();
        polyline->shrinkToFit();
        bool ok = !refused;
        ok = ok && (!normal.seen || polyline->setNormal(normal.unit()) == Acad::eOk);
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
    std::unique_ptr<AcDbEntity> parse() {
        PointGroups normal;
        PointGroups startTangent;
        PointGroups endTangent;
        int flags = 0;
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
            ok = ok && spline->setNurbsData(degree, (flags & AcDbSpline::kRational) != 0,
                                            (flags & AcDbSpline::kClosed) != 0,
                                            (flags & AcDbSpline::kPeriodic) != 0, controlPoints,
                                            knots, weights) == Acad::eOk;
        } else if (!knots.empty() || !weights.empty()) {
            refuse(u"knots but no control points");
            return nullptr;
        }
        ok = ok && spline->setFlags(flags) == Acad::eOk && spline->setDegree(degree) == Acad::eOk &&
             spline->setTolerances(knotTolerance, controlTolerance, fitTolerance) == Acad::eOk;
        if (normal.seen) {
            ok = ok && spline->setNormal(normal.vector()) == Acad::eOk;
        }
        if (!finish(*spline) || !ok) {
            refuse(u"values the host refuses");
            return nullptr;
        }
        return spline;
    }
};

class TextParser : public KindParser {
public:
    using KindParser::KindParser;
    std::unique_ptr<AcDbEntity> parse() {
        PointGroups position;
        PointGroups alignment;
        PointGroups normal;
        double height = 0.0;
        double rotation = 0.0;
        double widthFactor = 1.0;
        double oblique = 0.0;
        double thickness = 0.0;
        int generation = 0;
        int horizontal = 0;
        int vertical = 0;
        std::u16string content;
        Tag tag;
        while (next(tag)) {
            if (position.accept(reader_, tag, 10) || alignment.accept(reader_, tag, 11) ||
                normal.accept(reader_, tag, 210)) {
                continue;
            }
            switch (tag.code) {
            case 1:
                content = reader_.text(tag);
                break;
            case 7:
                out_.textStyle = trimBlanks(tag.value);
                break;
            case 40:
                height = reader_.real(tag);
                break;
            case 50:
                rotation = reader_.real(tag) * kRadiansPerDegree;
                break;
            case 41:
                widthFactor = reader_.real(tag);
                break;
            case 51:
                oblique = reader_.real(tag) * kRadiansPerDegree;
                break;
            case 39:
                thickness = reader_.real(tag);
                break;
            case 71:
                generation = reader_.int32(tag);
                break;
            case 72:
                horizontal = reader_.int32(tag);
                break;
            case 73:
                vertical = reader_.int32(tag);
                break;
            default:
                reader_.keep(tag);
            }
        }
        if (horizontal < AcDb::kTextLeft || horizontal > AcDb::kTextFit ||
            vertical < AcDb::kTextBase || vertical > AcDb::kTextTop) {
            refuse(u"an alignment the host does not know");
            return nullptr;
        }
        auto text = std::make_unique<AcDbText>();
        bool ok = !normal.seen || text->setNormal(normal.unit()) == Acad::eOk;
        ok = ok && text->setOcsPosition(position.point) == Acad::eOk &&
             text->setOcsAlignmentPoint(alignment.seen ? alignment.point : position.point) ==
                 Acad::eOk &&
             text->setTextString(content) == Acad::eOk && text->setHeight(height) == Acad::eOk &&
             text->setRotation(rotation) == Acad::eOk &&
             text->setWidthFactor(widthFactor) == Acad::eOk &&
             text->setOblique(oblique) == Acad::eOk && text->setThickness(thickness) == Acad::eOk &&
             text->setGenerationFlags(generation) == Acad::eOk &&
             text->setHorizontalMode(static_cast<AcDb::TextHorzMode>(horizontal)) == Acad::eOk &&
             text->setVerticalMode(static_cast<AcDb::TextVertMode>(vertical)) == Acad::eOk;
        if (!finish(*text) || !ok) {
            refuse(u"values the host refuses");
            return nullptr;
        }
        return text;
    }
};

class MTextParser : public KindParser {
public:
    using KindParser::KindParser;
    std::unique_ptr<AcDbEntity> parse() {
        PointGroups location;
        PointGroups direction;
        PointGroups normal;
        double height = 1.0;
        double width = 0.0;
        double lineSpacing = 1.0;
        std::optional<double> rotation;
        int attachment = AcDbMText::kTopLeft;
        int flow = 1;
        // The contents come in chunks (3 ... 3, then 1); the bytes are joined before decoding,
        // since a writer may cut a chunk inside a multi-byte character.
        std::string contents;
        std::string last;
        std::size_t contentLine = reader_.startLine();
        bool embedded = false;
        Tag tag;
        while (next(tag)) {
            // An embedded object (101) repeats codes of the text's own; it is kept whole.
            embedded = embedded || tag.code == 101;
            if (embedded) {
                reader_.keep(tag);
                continue;
            }
            if (location.accept(reader_, tag, 10) || direction.accept(reader_, tag, 11) ||
                normal.accept(reader_, tag, 210)) {
                continue;
            }
            switch (tag.code) {
            case 3:
                contents += last;
                last.clear();
                contents += tag.value;
                break;
            case 1:
                last = tag.value;
                contentLine = tag.line + 1;
                break;
            case 7:
                out_.textStyle = trimBlanks(tag.value);
                break;
            case 40:
                height = reader_.real(tag);
                break;
            case 41:
                width = reader_.real(tag);
                break;
            case 44:
                lineSpacing = reader_.real(tag);
                break;
            case 50:
                rotation = reader_.real(tag) * kRadiansPerDegree;
                break;
            case 71:
                attachment = reader_.int32(tag);
                break;
            case 72:
                flow = reader_.int32(tag);
                break;
            default:
                reader_.keep(tag);
            }
        }
        contents += last;
        if (attachment < AcDbMText::kTopLeft || attachment > AcDbMText::kBottomRight) {
            refuse(u"an attachment the host does not know");
            return nullptr;
        }
        auto text = std::make_unique<AcDbMText>();
        bool ok = !normal.seen || text->setNormal(normal.unit()) == Acad::eOk;
        ok =
            ok && text->setLocation(location.point) == Acad::eOk &&
            text->setContents(reader_.text(contents, contentLine)) == Acad::eOk &&
            text->setTextHeight(height) == Acad::eOk && text->setWidth(width) == Acad::eOk &&
            text->setLineSpacingFactor(lineSpacing) == Acad::eOk &&
            text->setAttachment(static_cast<AcDbMText::AttachmentPoint>(attachment)) == Acad::eOk &&
            text->setFlowDirection(flow) == Acad::eOk;
        if (direction.seen) {
            ok = ok && text->setDirection(direction.unit()) == Acad::eOk;
        } else if (rotation) {
            ok = ok && text->setRotation(*rotation) == Acad::eOk;
        }
        if (!finish(*text) || !ok) {
            refuse(u"values the host refuses");
            return nullptr;
        }
        return text;
    }
};

} // namespace

KeptGroups readAllGroups(RecordReader& reader, std::vector<db::DxfTag>& tags, int handleCode) {
    KeptGroups found;
    TagScanner& scanner = reader.scanner();
    bool inAppGroup = false;
    bool ownerSeen = false;
    Tag tag;
    while (scanner.next(tag)) {
        if (tag.code == 0) {
            scanner.pushBack(tag);
            break;
        }
        if (tag.code == 999) {
            continue;
        }
        if (inAppGroup && tag.code >= 1000) {
            // An application group left open would swallow what follows it when read back.
            tags.push_back({102, u"}"});
            inAppGroup = false;
        }
        if (tag.code == 102) {
            inAppGroup = trimBlanks(tag.value).starts_with("{");
        } else if (!inAppGroup && tag.code < 1000) {
            if (tag.code == handleCode && found.handle.isNull()) {
                found.handle = parseHandle(tag.value).value_or(AcDbHandle());
            } else if (tag.code == 330 && !ownerSeen) {
                ownerSeen = true;
                found.owner = parseHandle(tag.value).value_or(AcDbHandle());
            } else if (tag.code == 8 && found.layer.empty()) {
                found.layer = trimBlanks(tag.value);
            } else if (tag.code == 67) {
                found.paperSpace = parseInteger(tag.value).value_or(0) != 0;
            }
        }
        switch (valueKindOf(tag.code)) {
        case ValueKind::real:
            reader.real(tag);
            tags.push_back({tag.code, numberText(tag.value)});
            break;
        case ValueKind::integer:
            reader.integer(tag);
            tags.push_back({tag.code, numberText(tag.value)});
            break;
        case ValueKind::handle:
            tags.push_back({tag.code, numberText(tag.value)});
            break;
        case ValueKind::text:
            tags.push_back({tag.code, reader.text(tag)});
            break;
        }
    }
    if (inAppGroup) {
        tags.push_back({102, u"}"});
    }
    return found;
}

namespace {

bool isNamed(const Tag& tag, std::string_view name) {
    return tag.code == 0 && trimBlanks(tag.value) == name;
}

// A VERTEX, ATTRIB or SEQEND kept whole (every group, handle from 5).
db::SubRecord keptSubRecord(RecordReader& reader, const Tag& start) {
    db::SubRecord record;
    record.dxfName = reader.text(trimBlanks(start.value), start.line + 1);
    record.tags = std::make_shared<db::TagList>();
    record.handle = readAllGroups(reader, record.tags->tags, 5).handle;
    return record;
}

// The groups of a part of a typed polyline or insert (a VERTEX, a SEQEND) that repeat the
// owner's layer are not kept: the writer gives the part its owner's layer.
void keepUnlessOwnerLayer(RecordReader& reader, const Tag& tag, RawName ownerLayer) {
    // An owner that names no layer is on layer "0".
    const RawName layer = ownerLayer.empty() ? RawName("0") : ownerLayer;
    if (tag.code == 8 && trimBlanks(tag.value) == layer) {
        return;
    }
    reader.keep(tag);
}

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
        isMesh = (flags & (16 | 64)) != 0;
        if (isMesh || reader_.failed()) {
            return nullptr;
        }
        out_.handle = reader_.handle();
        out_.owner = reader_.owner();
        out_.end = reader_.scanner().offset();
        if ((flags & AcDb3dPolyline::k3dPolyline) != 0) {
            auto polyline = std::make_unique<AcDb3dPolyline>();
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
        if (!scanner.next(tag)) {
            return false;
        }
        if (isNamed(tag, "VERTEX")) {
            return true;
        }
        if (isNamed(tag, "SEQEND")) {
            seqEnd = seqEndRecord(reader_, tag, out_.layer);
            hasSeqEnd = true;
            return false;
        }
        scanner.pushBack(tag);
        reader_.warn(tag.line, u"POLYLINE without SEQEND: its vertices end here");
        return false;
    }

    void readVertices2d(AcDb2dPolyline& polyline, double startWidth, double endWidth) {
        std::vector<db::Vertex2d> vertices;
        db::SubRecord seqEnd{u"SEQEND", {}, nullptr};
        bool hasSeqEnd = false;
        Tag tag;
        while (nextVertex(tag, seqEnd, hasSeqEnd)) {
            reader_.begin(tag);
            db::Vertex2d vertex;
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

class InsertParser : public KindParser {
public:
    using KindParser::KindParser;
    std::unique_ptr<AcDbEntity> parse() {
        PointGroups position;
        PointGroups normal;
        AcGeScale3d scale;
        double rotation = 0.0;
        Tag tag;
        while (next(tag)) {
            if (position.accept(reader_, tag, 10) || normal.accept(reader_, tag, 210)) {
                continue;
            }
            switch (tag.code) {
            case 2:
                out_.block = trimBlanks(tag.value);
                break;
            case 41:
                scale.sx = reader_.real(tag);
                break;
            case 42:
                scale.sy = reader_.real(tag);
                break;
            case 43:
                scale.sz = reader_.real(tag);
                break;
            case 50:
                rotation = reader_.real(tag) * kRadiansPerDegree;
                break;
            case 66:
                reader_.integer(tag);
                break;
            default:
                reader_.keep(tag);
            }
        }
        auto reference = std::make_unique<AcDbBlockReference>();
        bool ok = !normal.seen || reference->setNormal(normal.unit()) == Acad::eOk;
        ok = ok && reference->setOcsPosition(position.point) == Acad::eOk &&
             reference->setScaleFactors(scale) == Acad::eOk &&
             reference->setRotation(rotation) == Acad::eOk;
        if (!finish(*reference) || !ok) {
            refuse(u"a scale the host refuses");
            return nullptr;
        }
        return reference;
    }
};

// The ATTRIB records and the SEQEND after an INSERT, kept whole.
void readAttributes(RecordReader& reader, StagedEntity& out) {
    TagScanner& scanner = reader.scanner();
    Tag tag;
    if (!scanner.next(tag)) {
        return;
    }
    if (!isNamed(tag, "ATTRIB")) {
        scanner.pushBack(tag);
        return;
    }
    do {
        out.attributes.push_back(keptSubRecord(reader, tag));
        if (!scanner.next(tag)) {
            return;
        }
    } while (isNamed(tag, "ATTRIB"));
    if (isNamed(tag, "SEQEND")) {
        out.seqEnd = keptSubRecord(reader, tag);
    } else {
        scanner.pushBack(tag);
        reader.warn(tag.line, u"INSERT attributes without SEQEND: they end here");
    }
}

// An entity of a kind the host does not interpret (or refused), every group as read; a mesh
// POLYLINE with its VERTEX and SEQEND records.
std::unique_ptr<AcDbEntity> keptEntity(RecordReader& reader, const Tag& start, StagedEntity& out) {
    const std::u16string name = reader.text(trimBlanks(start.value), start.line + 1);
    auto entity = std::make_unique<db::KeptEntity>(name);
    const KeptGroups found = readAllGroups(reader, entity->keptTags().tags, 5);
    out.handle = found.handle;
    out.owner = found.owner;
    out.layer = found.layer;
    out.paperSpace = found.paperSpace;
    out.end = reader.scanner().offset();
    if (name == u"POLYLINE") {
        TagScanner& scanner = reader.scanner();
        Tag tag;
        while (scanner.next(tag)) {
            if (isNamed(tag, "VERTEX") || isNamed(tag, "SEQEND")) {
                entity->followers().push_back(keptSubRecord(reader, tag));
                if (isNamed(tag, "SEQEND")) {
                    break;
                }
            } else {
                scanner.pushBack(tag);
                reader.warn(tag.line, u"POLYLINE without SEQEND: its vertices end here");
                break;
            }
        }
    }
    return entity;
}

void skipRecord(RecordReader& reader) {
    std::vector<db::DxfTag> ignored;
    readAllGroups(reader, ignored, 5);
}

} // namespace

bool EntityParser::parse(const Tag& start, StagedEntity& out) {
    reader_.begin(start);
    const std::string_view name = trimBlanks(start.value);
    out.line = start.line;
    out.begin = reader_.startOffset();
    if (name == "VERTEX" || name == "SEQEND" || name == "ATTRIB") {
        reader_.warn(start.line, ascii(name) + u" without its POLYLINE or INSERT is dropped");
        skipRecord(reader_);
        return false;
    }
    std::unique_ptr<AcDbEntity> entity;
    bool typed = true;
    if (name == "LINE") {
        entity = LineParser(reader_, out).parse();
    } else if (name == "LWPOLYLINE") {
        entity = LwPolylineParser(reader_, out).parse();
    } else if (name == "POLYLINE") {
        bool isMesh = false;
        entity = PolylineParser(reader_, out).parse(isMesh);
        if (reader_.failed()) {
            return false;
        }
        if (entity) {
            out.entity = std::move(entity);
            return true;
        }
    } else if (name == "ARC" || name == "CIRCLE") {
        entity = ArcParser(reader_, out).parse(name == "ARC");
    } else if (name == "ELLIPSE") {
        entity = EllipseParser(reader_, out).parse();
    } else if (name == "POINT") {
        entity = PointParser(reader_, out).parse();
    } else if (name == "SPLINE") {
        entity = SplineParser(reader_, out).parse();
    } else if (name == "TEXT") {
        entity = TextParser(reader_, out).parse();
    } else if (name == "MTEXT") {
        entity = MTextParser(reader_, out).parse();
    } else if (name == "INSERT") {
        entity = InsertParser(reader_, out).parse();
        if (entity && !reader_.failed()) {
            out.handle = reader_.handle();
            out.owner = reader_.owner();
            out.end = reader_.scanner().offset();
            readAttributes(reader_, out);
            out.entity = std::move(entity);
            return !reader_.failed();
        }
    } else {
        typed = false;
    }
    if (reader_.failed()) {
        return false;
    }
    if (typed && entity) {
        out.handle = reader_.handle();
        out.owner = reader_.owner();
        out.end = reader_.scanner().offset();
        out.entity = std::move(entity);
        return true;
    }
    // Kept as read: a kind the host does not interpret, or a typed one it refused, read again
    // from its first group.
    if (typed) {
        reader_.scanner().seek(out.begin, start.line);
        Tag again;
        reader_.scanner().next(again);
    }
    out.layer = {};
    out.linetype = {};
    out.textStyle = {};
    out.block = {};
    out.attributes.clear();
    out.seqEnd.reset();
    out.entity = keptEntity(reader_, start, out);
    if (name == "INSERT" && !reader_.failed()) {
        auto* kept = static_cast<db::KeptEntity*>(out.entity.get());
        StagedEntity parts;
        readAttributes(reader_, parts);
        for (db::SubRecord& attribute : parts.attributes) {
            kept->followers().push_back(std::move(attribute));
        }
        if (parts.seqEnd) {
            kept->followers().push_back(std::move(*parts.seqEnd));
        }
    }
    return !reader_.failed();
}

} // namespace dxf
