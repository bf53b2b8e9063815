// The text kinds and block references: TEXT, MTEXT, INSERT.
#include "host/core/db/BlockReference.h"
#include "host/core/db/MText.h"
#include "host/core/db/Text.h"
#include "host/core/dxf/KindParser.h"

namespace dxf::entities {
namespace {

// Turns the tags of one text, multi-line text or block reference record into a host entity. Each
// parser reads its record to the end with next() and gathers the values in locals that start at
// the defaults for absent groups; only then does it create the entity and pass the values to the
// setters. Style and block names go into the staged entity out_ as names, and tags that no case
// claims go to reader_.keep(). Bad values end in refuse() and a null result, so a caller never
// gets a half-filled entity.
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
            // A tag that one of the points accepts never reaches the switch, so the default case
            // keeps only tags that nothing else consumed.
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
                // Angles are converted as they are read, so the setters get radians: 90 in the
                // file becomes about 1.571.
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
        // The range test must come before the casts to the enums below, which would let any
        // integer through.
        if (horizontal < AcDb::kTextLeft || horizontal > AcDb::kTextFit ||
            vertical < AcDb::kTextBase || vertical > AcDb::kTextTop) {
            refuse(u"an alignment the host does not know");
            return nullptr;
        }
        auto text = std::make_unique<AcDbText>();
        // The normal goes first because it defines the object coordinate system (OCS) in which the
        // next two points are given. Without a normal in the record the entity keeps its own. The
        // && chain stops at the first refusal, so later setters may not have run when ok is false.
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
        // finish() stands left of the ||, so it runs even when a setter has already failed. On
        // refusal the unique_ptr frees the entity.
        if (!finish(*text) || !ok) {
            refuse(u"values the host refuses");
            return nullptr;
        }
        return text;
    }
};

// Reads multi-line text. It differs from the single-line parser in three ways: the contents are
// collected as raw bytes and decoded once after the loop, an embedded object at the end is passed
// through unread, and the text's direction can come from either a vector or an angle.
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
        // Optional, so that a record without an angle can be told from one that gives 0; only a
        // given angle is passed to setRotation.
        std::optional<double> rotation;
        int attachment = AcDbMText::kTopLeft;
        int flow = 1;
        // The contents come in chunks (3 ... 3, then 1); the bytes are joined before decoding,
        // since a writer may cut a chunk inside a multi-byte character.
        std::string contents;
        // Holds the latest group 1 value apart from the joined chunks. Chunks 3 "ab", 3 "cd", 1
        // "ef" give "abcdef"; a second group 1 directly after the first replaces it, while a group
        // 3 after it first moves it into contents, which keeps the file's order.
        std::string last;
        // Stays at the record's start when there is no group 1, so the decoding below has a line
        // to work with in that case too.
        std::size_t contentLine = reader_.startLine();
        bool embedded = false;
        Tag tag;
        while (next(tag)) {
            // An embedded object (101) repeats codes of the text's own; it is kept whole.
            embedded = embedded || tag.code == 101;
            // The flag is never reset, and this test comes before the points and the switch. A 10
            // or 40 after the 101 therefore cannot overwrite the text's own location or height.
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
        // The closing chunk is still in last when the loop ends; without this line a short text,
        // which has only a group 1, would come out empty.
        contents += last;
        // As with the alignments of TEXT, the value has to be in range before it is cast to the
        // enum.
        if (attachment < AcDbMText::kTopLeft || attachment > AcDbMText::kBottomRight) {
            refuse(u"an attachment the host does not know");
            return nullptr;
        }
        auto text = std::make_unique<AcDbMText>();
        bool ok = !normal.seen || text->setNormal(normal.unit()) == Acad::eOk;
        // Decoding waits until here, when all the chunks are joined. The flow direction is passed
        // on as the integer that was read, so only the setter's status judges it.
        ok =
            ok && text->setLocation(location.point) == Acad::eOk &&
            text->setContents(reader_.text(contents, contentLine)) == Acad::eOk &&
            text->setTextHeight(height) == Acad::eOk && text->setWidth(width) == Acad::eOk &&
            text->setLineSpacingFactor(lineSpacing) == Acad::eOk &&
            text->setAttachment(static_cast<AcDbMText::AttachmentPoint>(attachment)) == Acad::eOk &&
            text->setFlowDirection(flow) == Acad::eOk;
        // A direction vector wins over an angle, whatever their order in the record. With neither,
        // the entity keeps the direction it was created with.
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

// Reads a block reference. The block is known here only by its name, which is left in out_.block;
// the entity itself receives just the placement: normal, position, scale and rotation.
class InsertParser : public KindParser {
public:
    using KindParser::KindParser;
    std::unique_ptr<AcDbEntity> parse() {
        PointGroups position;
        PointGroups normal;
        // The three factors arrive in separate groups, so an axis whose group is absent keeps the
        // value that AcGeScale3d starts with.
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
                // The flag that attributes follow is read and its value dropped; having its own
                // case keeps it from going to keep() with the unclaimed tags.
                reader_.integer(tag);
                break;
            default:
                reader_.keep(tag);
            }
        }
        auto reference = std::make_unique<AcDbBlockReference>();
        // The normal is set before the position here too, since the position is an OCS point.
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

} // namespace

// The style name is written to out during reading, before the values are judged, so a null result
// does not mean that out was left untouched.
std::unique_ptr<AcDbEntity> parseText(RecordReader& reader, StagedEntity& out) {
    return TextParser(reader, out).parse();
}

std::unique_ptr<AcDbEntity> parseMText(RecordReader& reader, StagedEntity& out) {
    return MTextParser(reader, out).parse();
}

std::unique_ptr<AcDbEntity> parseInsert(RecordReader& reader, StagedEntity& out) {
    return InsertParser(reader, out).parse();
}

} // namespace dxf::entities
