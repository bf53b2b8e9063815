// The groups of each entity class, in the order the CAD program writes them.
#include "host/core/dxf/EntityWriter.h"

#include "host/core/db/Arc.h"
#include "host/core/db/BlockReference.h"
#include "host/core/db/BlockTable.h"
#include "host/core/db/Circle.h"
#include "host/core/db/Database.h"
#include "host/core/db/Ellipse.h"
#include "host/core/db/KeptEntity.h"
#include "host/core/db/Line.h"
#include "host/core/db/MText.h"
#include "host/core/db/Point.h"
#include "host/core/db/Polyline.h"
#include "host/core/db/Polyline2d.h"
#include "host/core/db/Polyline3d.h"
#include "host/core/db/Spline.h"
#include "host/core/db/SymbolTable.h"
#include "host/core/db/Text.h"

#include <numbers>

namespace dxf {
namespace {

// Writes drawing entities as DXF records, one visit overload per entity class. For typed entities,
// begin opens the record in record_ and writes the common properties, the overload adds its
// class's groups through out_, and record_.end() closes it. Polylines with vertices and inserts
// with attributes continue with further records owned by the entity, closed by a SEQEND. Kept
// entities skip begin and go through writeKeptRecord with their stored tags. The order of calls is
// the order of groups in the output, and many groups are left out when the value is the one a
// reader assumes without them.
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
// MTEXT carries its contents in chunks of at most 250 characters (3 ... 3, then 1).
constexpr std::size_t kMTextChunk = 250;

// True only for an entity whose owner is a layout block other than model space. An entity inside
// an ordinary block definition gives false, as does one whose owner can't be resolved to a block
// record.
bool inPaperSpace(const AcDbEntity& entity) {
    const auto* block = AcDbBlockTableRecord::cast(AcDbDatabase::peek(entity.ownerId()));
    return block != nullptr && block->isLayout() &&
           !db::sameSymbolName(block->name(), ACDB_MODEL_SPACE);
}

// Turns an id into the name DXF refers to it by. When the id doesn't lead to a symbol table
// record, the caller's fallback is used, so the group is still written.
std::u16string recordName(AcDbObjectId id, std::u16string_view fallback) {
    const auto* record = AcDbSymbolTableRecord::cast(AcDbDatabase::peek(id));
    return record != nullptr ? record->name() : std::u16string(fallback);
}

} // namespace

// Leaves the record open: the caller must add its own subclass and groups and then call
// record_.end(). Group 67 and the properties below belong to the AcDbEntity part, so they have to
// come before the class's own subclass marker.
void EntityWriter::begin(const AcDbEntity& entity, std::u16string_view name) {
    record_.begin(name, entity.handle(), entity.ownerId().handle(), entity.keptTagsIfAny());
    record_.subclass(u"AcDbEntity");
    if (inPaperSpace(entity)) {
        out_.integer(67, 1);
    }
    out_.text(8, entity.layer());
    const std::u16string linetype = entity.linetype();
    // ByLayer is what a reader assumes when group 6 is missing, so only another linetype is named.
    // The comparison uses the symbol name rule rather than plain string equality.
    if (!db::sameSymbolName(linetype, u"ByLayer")) {
        out_.text(6, linetype);
    }
    const AcCmColor& color = entity.color();
    if (!color.isByLayer()) {
        out_.integer(62, color.colorIndex());
    }
    // Written in addition to the index in group 62, not instead of it. A file for a version before
    // AC1018 gets the index alone.
    if (color.hasRGB() && context_.version >= DxfVersion::AC1018) {
        out_.integer(420, color.rgb());
    }
    if (entity.lineWeight() != AcDb::kLnWtByLayer && context_.version >= DxfVersion::AC1015) {
        out_.integer(370, entity.lineWeight());
    }
    if (entity.linetypeScale() != 1.0) {
        out_.real(48, entity.linetypeScale());
    }
    if (entity.visibility() == AcDb::kInvisible) {
        out_.integer(60, 1);
    }
}

// Z is the DXF default extrusion, so group 210 is left out for it and an entity in the XY plane
// stays short.
void EntityWriter::normal(const AcGeVector3d& n) {
    if (n != AcGeVector3d::kZAxis) {
        out_.point(210, AcGePoint3d(n.x, n.y, n.z));
    }
}

void EntityWriter::visit(const AcDbLine& line) {
    begin(line, u"LINE");
    record_.subclass(u"AcDbLine");
    if (line.thickness() != 0.0) {
        out_.real(39, line.thickness());
    }
    out_.point(10, line.startPoint());
    out_.point(11, line.endPoint());
    normal(line.normal());
    record_.end();
}

void EntityWriter::visit(const AcDbPoint& point) {
    begin(point, u"POINT");
    record_.subclass(u"AcDbPoint");
    out_.point(10, point.position());
    if (point.thickness() != 0.0) {
        out_.real(39, point.thickness());
    }
    normal(point.normal());
    if (point.ecsRotation() != 0.0) {
        out_.real(50, point.ecsRotation() * kDegreesPerRadian);
    }
    record_.end();
}

void EntityWriter::visit(const AcDbCircle& circle) {
    begin(circle, u"CIRCLE");
    record_.subclass(u"AcDbCircle");
    if (circle.thickness() != 0.0) {
        out_.real(39, circle.thickness());
    }
    // The centre is written in the entity's own coordinate system, the one that the normal in
    // group 210 defines. The two must stay in step: a world centre beside a tilted normal would
    // read back in another place. LINE differs, as its end points are world coordinates.
    out_.point(10, circle.ocsCenter());
    out_.real(40, circle.radius());
    normal(circle.normal());
    record_.end();
}

void EntityWriter::visit(const AcDbArc& arc) {
    begin(arc, u"ARC");
    // An ARC record has two class parts: centre, radius and normal under AcDbCircle, then the
    // angles under AcDbArc. Moving the angles above the second marker would put them in the wrong
    // part.
    record_.subclass(u"AcDbCircle");
    if (arc.thickness() != 0.0) {
        out_.real(39, arc.thickness());
    }
    out_.point(10, arc.ocsCenter());
    out_.real(40, arc.radius());
    normal(arc.normal());
    record_.subclass(u"AcDbArc");
    // The angles are converted from radians to the degrees DXF uses, so a start angle of pi/2 is
    // written as 90.
    out_.real(50, arc.startAngle() * kDegreesPerRadian);
    out_.real(51, arc.endAngle() * kDegreesPerRadian);
    record_.end();
}

void EntityWriter::visit(const AcDbEllipse& ellipse) {
    begin(ellipse, u"ELLIPSE");
    record_.subclass(u"AcDbEllipse");
    out_.point(10, ellipse.center());
    const AcGeVector3d& major = ellipse.majorAxis();
    // The major axis is a vector from the centre, not a position; AcGePoint3d only carries its
    // three numbers. With centre (10,0,0) and axis (5,0,0), group 11 is 5,0,0 and not 15,0,0.
    out_.point(11, AcGePoint3d(major.x, major.y, major.z));
    normal(ellipse.normal());
    out_.real(40, ellipse.radiusRatio());
    // The parameters go out in radians as they are, unlike the angles of an ARC, which are in
    // degrees.
    out_.real(41, ellipse.startParam());
    out_.real(42, ellipse.endParam());
    record_.end();
}

void EntityWriter::visit(const AcDbPolyline& polyline) {
    begin(polyline, u"LWPOLYLINE");
    record_.subclass(u"AcDbPolyline");
    const ge::Chain2d& chain = polyline.chain();
    // The count has to match the number of group 10 points written by the loop below.
    out_.integer(90, static_cast<std::int64_t>(chain.numVertices()));
    // Bit 1 is closed and bit 128 is plinegen, so a closed polyline with plinegen gives 129.
    out_.integer(70, (polyline.isClosed() ? 1 : 0) | (polyline.hasPlinegen() ? 128 : 0));
    double constantWidth = 0.0;
    polyline.getConstantWidth(constantWidth);
    if (constantWidth != 0.0) {
        out_.real(43, constantWidth);
    }
    if (polyline.elevation() != 0.0) {
        out_.real(38, polyline.elevation());
    }
    if (polyline.thickness() != 0.0) {
        out_.real(39, polyline.thickness());
    }
    const bool widths = polyline.hasWidth();
    for (std::size_t i = 0; i < chain.numVertices(); ++i) {
        const AcGePoint2d& p = chain.vertex(i);
        // Group 10 starts a vertex, and the widths and bulge that follow belong to it until the
        // next group 10, so the point must come first.
        out_.point2(10, p.x, p.y);
        if (widths) {
            double start = 0.0;
            double end = 0.0;
            polyline.getWidthsAt(static_cast<unsigned int>(i), start, end);
            // The widths go out as a pair as soon as one of them isn't zero: a vertex tapering
            // from 0 to 2 writes 40 as 0 and 41 as 2.
            if (start != 0.0 || end != 0.0) {
                out_.real(40, start);
                out_.real(41, end);
            }
        }
        if (chain.bulge(i) != 0.0) {
            out_.real(42, chain.bulge(i));
        }
    }
    normal(polyline.normal());
    record_.end();
}

// Closes the sequence of records that follows a polyline or insert. end may be null, in which case
// a null handle goes to orFresh and there are no kept tags. The owner's layer is written only when
// the kept tags have no group 8, so the layer isn't given twice.
void EntityWriter::seqEnd(const db::SubRecord* end, AcDbHandle owner, const std::u16string& layer) {
    record_.begin(u"SEQEND", context_.orFresh(end != nullptr ? end->handle : AcDbHandle()), owner,
                  end != nullptr ? end->tags.get() : nullptr);
    record_.subclass(u"AcDbEntity");
    if (!record_.kept().has(8)) {
        out_.text(8, layer);
    }
    record_.end();
}

void EntityWriter::visit(const AcDb2dPolyline& polyline) {
    begin(polyline, u"POLYLINE");
    record_.subclass(u"AcDb2dPolyline");
    out_.integer(66, 1);
    // Only z means something here: it holds the elevation, and x and y are zero. The vertices
    // carry the real positions.
    out_.point(10, AcGePoint3d(0.0, 0.0, polyline.elevation()));
    if (polyline.thickness() != 0.0) {
        out_.real(39, polyline.thickness());
    }
    out_.integer(70, polyline.flags());
    if (polyline.defaultStartWidth() != 0.0 || polyline.defaultEndWidth() != 0.0) {
        out_.real(40, polyline.defaultStartWidth());
        out_.real(41, polyline.defaultEndWidth());
    }
    if (polyline.curveType() != 0) {
        out_.integer(75, polyline.curveType());
    }
    normal(polyline.normal());
    // The header record must be closed before the first VERTEX, since vertices are records of
    // their own and use the same record_.
    record_.end();
    const AcDbHandle owner = polyline.handle();
    const std::u16string layer = polyline.layer();
    for (const db::Vertex2d& v : polyline.vertices()) {
        record_.begin(u"VERTEX", context_.orFresh(v.handle), owner, v.tags.get());
        record_.subclass(u"AcDbEntity");
        if (!record_.kept().has(8)) {
            out_.text(8, layer);
        }
        record_.subclass(u"AcDbVertex");
        record_.subclass(u"AcDb2dVertex");
        out_.point(10, v.position);
        // A vertex without widths takes the polyline's defaults when read.
        if (v.startWidth != 0.0 || v.endWidth != 0.0 ||
            v.startWidth != polyline.defaultStartWidth() ||
            v.endWidth != polyline.defaultEndWidth()) {
            // Zero widths are written out when the defaults aren't zero. With defaults of 2 and 2,
            // a vertex with 0 and 0 gets both groups, or it would read back 2 wide; with defaults
            // of 0 it gets none.
            out_.real(40, v.startWidth);
            out_.real(41, v.endWidth);
        }
        if (v.bulge != 0.0) {
            out_.real(42, v.bulge);
        }
        out_.integer(70, v.flags);
        // The tangent is meaningful only when its flag is set, so a zero tangent with the flag is
        // still written.
        if ((v.flags & db::Vertex2d::kTangent) != 0) {
            out_.real(50, v.tangent * kDegreesPerRadian);
        }
        record_.end();
    }
    seqEnd(polyline.seqEnd(), owner, layer);
}

void EntityWriter::visit(const AcDb3dPolyline& polyline) {
    begin(polyline, u"POLYLINE");
    record_.subclass(u"AcDb3dPolyline");
    out_.integer(66, 1);
    out_.point(10, AcGePoint3d::kOrigin);
    // The 3D bit is forced on, because 2D and 3D polylines share the record name POLYLINE and a
    // reader tells them apart by this flag.
    out_.integer(70, polyline.flags() | AcDb3dPolyline::k3dPolyline);
    if (polyline.curveType() != 0) {
        out_.integer(75, polyline.curveType());
    }
    record_.end();
    const AcDbHandle owner = polyline.handle();
    const std::u16string layer = polyline.layer();
    for (const db::Vertex3d& v : polyline.vertices()) {
        record_.begin(u"VERTEX", context_.orFresh(v.handle), owner, v.tags.get());
        record_.subclass(u"AcDbEntity");
        if (!record_.kept().has(8)) {
            out_.text(8, layer);
        }
        record_.subclass(u"AcDbVertex");
        record_.subclass(u"AcDb3dPolylineVertex");
        out_.point(10, v.position);
        out_.integer(70, v.flags);
        record_.end();
    }
    seqEnd(polyline.seqEnd(), owner, layer);
}

void EntityWriter::visit(const AcDbSpline& spline) {
    begin(spline, u"SPLINE");
    record_.subclass(u"AcDbSpline");
    // A zero-length normal stands for a spline without one, and then the group is left out. The
    // helper normal() wouldn't do here: it drops the Z axis, which this record states, and would
    // write a zero vector.
    if (spline.normal().length() > 0.0) {
        const AcGeVector3d& n = spline.normal();
        out_.point(210, AcGePoint3d(n.x, n.y, n.z));
    }
    out_.integer(70, spline.flags());
    out_.integer(71, spline.degree());
    // Groups 72, 73 and 74 announce the numbers of knots, control points and fit points, and must
    // agree with the lists written at the end of the record. The weights have no count of their
    // own.
    out_.integer(72, static_cast<std::int64_t>(spline.knots().size()));
    out_.integer(73, spline.numControlPoints());
    out_.integer(74, spline.numFitPoints());
    out_.real(42, spline.knotTolerance());
    out_.real(43, spline.controlPointTolerance());
    if (spline.hasFitData()) {
        out_.real(44, spline.fitTolerance());
        // Either tangent may be absent, independently of the other, and is then skipped.
        if (spline.startTangent()) {
            const AcGeVector3d& t = *spline.startTangent();
            out_.point(12, AcGePoint3d(t.x, t.y, t.z));
        }
        if (spline.endTangent()) {
            const AcGeVector3d& t = *spline.endTangent();
            out_.point(13, AcGePoint3d(t.x, t.y, t.z));
        }
    }
    for (const double k : spline.knots()) {
        out_.real(40, k);
    }
    for (const double w : spline.weights()) {
        out_.real(41, w);
    }
    for (const AcGePoint3d& p : spline.controlPoints()) {
        out_.point(10, p);
    }
    for (const AcGePoint3d& p : spline.fitPoints()) {
        out_.point(11, p);
    }
    record_.end();
}

void EntityWriter::visit(const AcDbText& text) {
    begin(text, u"TEXT");
    record_.subclass(u"AcDbText");
    if (text.thickness() != 0.0) {
        out_.real(39, text.thickness());
    }
    out_.point(10, text.ocsPosition());
    out_.real(40, text.height());
    out_.text(1, text.textString());
    if (text.rotation() != 0.0) {
        out_.real(50, text.rotation() * kDegreesPerRadian);
    }
    if (text.widthFactor() != 1.0) {
        out_.real(41, text.widthFactor());
    }
    if (text.oblique() != 0.0) {
        out_.real(51, text.oblique() * kDegreesPerRadian);
    }
    out_.text(7, recordName(text.textStyle(), u"Standard"));
    if (text.generationFlags() != 0) {
        out_.integer(71, text.generationFlags());
    }
    if (text.horizontalMode() != AcDb::kTextLeft) {
        out_.integer(72, text.horizontalMode());
    }
    // The second point is written only for text that isn't in the default alignment; otherwise the
    // position in group 10 places it.
    if (!text.isDefaultAlignment()) {
        out_.point(11, text.ocsAlignmentPoint());
    }
    normal(text.normal());
    // The AcDbText marker appears twice in a TEXT record, and the vertical mode in group 73
    // belongs after the second one.
    record_.subclass(u"AcDbText");
    if (text.verticalMode() != AcDb::kTextBase) {
        out_.integer(73, text.verticalMode());
    }
    record_.end();
}

void EntityWriter::visit(const AcDbMText& text) {
    begin(text, u"MTEXT");
    record_.subclass(u"AcDbMText");
    out_.point(10, text.location());
    out_.real(40, text.textHeight());
    out_.real(41, text.width());
    out_.integer(71, text.attachment());
    out_.integer(72, text.flowDirection());
    const std::u16string& contents = text.contents();
    std::size_t at = 0;
    // Contents of exactly 250 characters don't enter the loop and go whole into group 1. For 600
    // characters, two chunks of 250 go out as group 3 and the last 100 as group 1. A chunk that
    // would end on a high surrogate is cut to 249, and the pair starts the next one.
    while (contents.size() - at > kMTextChunk) {
        std::size_t n = kMTextChunk;
        // A surrogate pair stays in one chunk.
        if (contents[at + n - 1] >= 0xD800 && contents[at + n - 1] <= 0xDBFF) {
            --n;
        }
        out_.text(3, std::u16string_view(contents).substr(at, n));
        at += n;
    }
    // Written even for empty contents, as group 1 marks the end of the text. The loop leaves at
    // most 250 characters for it.
    out_.text(1, std::u16string_view(contents).substr(at));
    out_.text(7, recordName(text.textStyle(), u"Standard"));
    normal(text.normal());
    const AcGeVector3d& d = text.direction();
    // The direction is written as a vector rather than an angle, so no conversion to degrees is
    // needed.
    out_.point(11, AcGePoint3d(d.x, d.y, d.z));
    if (text.lineSpacingFactor() != 1.0) {
        out_.real(44, text.lineSpacingFactor());
    }
    record_.end();
}

void EntityWriter::visit(const AcDbBlockReference& reference) {
    begin(reference, u"INSERT");
    record_.subclass(u"AcDbBlockReference");
    const bool attributes = !reference.attributes().empty();
    // Group 66 promises that attribute records and a SEQEND follow. It is tied to the same test as
    // the early return below, so an insert without attributes has neither.
    if (attributes) {
        out_.integer(66, 1);
    }
    std::u16string name = recordName(reference.blockTableRecord(), u"");
    out_.text(2, name);
    out_.point(10, reference.ocsPosition());
    const AcGeScale3d& scale = reference.scaleFactors();
    // The three factors are written together if any differs from 1: a scale of 1, 1, 2 writes all
    // three groups.
    if (scale.sx != 1.0 || scale.sy != 1.0 || scale.sz != 1.0) {
        out_.real(41, scale.sx);
        out_.real(42, scale.sy);
        out_.real(43, scale.sz);
    }
    if (reference.rotation() != 0.0) {
        out_.real(50, reference.rotation() * kDegreesPerRadian);
    }
    normal(reference.normal());
    record_.end();
    if (!attributes) {
        return;
    }
    const AcDbHandle owner = reference.handle();
    for (const db::SubRecord& a : reference.attributes()) {
        const std::vector<db::DxfTag> none;
        // Attributes are written back from their stored tags under their stored record name, with
        // the insert as owner. One without tags uses the empty list.
        writeKeptRecord(out_, context_.version, a.dxfName, a.tags ? a.tags->tags : none,
                        context_.orFresh(a.handle), owner, {}, 5, KeptKind::entity);
    }
    const db::SubRecord* end = reference.seqEnd();
    // A SEQEND that was read with tags is written back from them; without tags a plain one is
    // built on the insert's layer.
    if (end != nullptr && end->tags) {
        writeKeptRecord(out_, context_.version, u"SEQEND", end->tags->tags,
                        context_.orFresh(end->handle), owner, {}, 5, KeptKind::entity);
    } else {
        seqEnd(nullptr, owner, reference.layer());
    }
}

void EntityWriter::visit(const db::KeptEntity& entity) {
    const AcDbHandle handle = entity.handle();
    const std::vector<db::DxfTag> none;
    const db::TagList* tags = entity.keptTagsIfAny();
    // The entity's own handle is used as it is, since the followers name it as their owner. The
    // layer and the paper space state are passed along because begin isn't called here.
    writeKeptRecord(out_, context_.version, entity.dxfName(), tags != nullptr ? tags->tags : none,
                    handle, entity.ownerId().handle(), entity.layer(), 5, KeptKind::entity,
                    inPaperSpace(entity));
    // Followers come straight after their entity in stored order, which is what ties them to it in
    // the file.
    for (const db::SubRecord& f : entity.followers()) {
        writeKeptRecord(out_, context_.version, f.dxfName, f.tags ? f.tags->tags : none,
                        context_.orFresh(f.handle), handle, {}, 5, KeptKind::entity);
    }
}

} // namespace dxf
