// The parts the typed entity parsers share: common groups, points, the parser base, and the
// parser of each kind.
#pragma once

#include "host/core/db/BlockReference.h"
#include "host/core/db/Entity.h"
#include "host/core/dxf/RecordReader.h"
#include "host/core/dxf/Staging.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>

namespace dxf::entities {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The fewest bytes one repeated item can take in the file ("10\n0\n20\n0\n" for a 2D vertex,
// "40\n0\n" for a knot, three groups for a point).
constexpr std::size_t kMinVertexBytes = 10;
constexpr std::size_t kMinRealBytes = 5;
constexpr std::size_t kMinPointBytes = 15;

// A count the file declares (vertices, knots, points), as much as the rest of the text can
// hold. A count that the rest of the file could not hold even at the fewest bytes per item is
// damage: the read fails there, before anything is reserved for it.
inline std::size_t declaredCount(RecordReader& reader, const Tag& tag, std::size_t minBytes) {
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
    // The direction as a unit vector, kept to the last bit when it is one already: the
    // entities keep their normals and directions normalised, and a drawing read, written and
    // read again must keep them. Normalising again and again does not settle every vector (some
    // move between two neighbours an ulp apart), so a vector of length 1 to within a few ulps is
    // taken as it is (AcGeVector3d::unitKeepingUnits).
    AcGeVector3d unit() const { return point.asVector().unitKeepingUnits(); }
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

inline bool isNamed(const Tag& tag, std::string_view name) {
    return tag.code == 0 && trimBlanks(tag.value) == name;
}

// The parser of each typed kind, called after the record's 0 group: the entity, or null to keep
// the record as read (the kind refused a value; a warning says so) or on a failure
// (reader.failed()). A POLYLINE reads its VERTEX and SEQEND records too and is null for a mesh.
std::unique_ptr<AcDbEntity> parseLine(RecordReader& reader, StagedEntity& out);
std::unique_ptr<AcDbEntity> parsePoint(RecordReader& reader, StagedEntity& out);
std::unique_ptr<AcDbEntity> parseArc(RecordReader& reader, StagedEntity& out, bool isArc);
std::unique_ptr<AcDbEntity> parseEllipse(RecordReader& reader, StagedEntity& out);
std::unique_ptr<AcDbEntity> parseLwPolyline(RecordReader& reader, StagedEntity& out);
std::unique_ptr<AcDbEntity> parseSpline(RecordReader& reader, StagedEntity& out);
std::unique_ptr<AcDbEntity> parsePolyline(RecordReader& reader, StagedEntity& out, bool& isMesh);
std::unique_ptr<AcDbEntity> parseText(RecordReader& reader, StagedEntity& out);
std::unique_ptr<AcDbEntity> parseMText(RecordReader& reader, StagedEntity& out);
std::unique_ptr<AcDbEntity> parseInsert(RecordReader& reader, StagedEntity& out);

} // namespace dxf::entities
