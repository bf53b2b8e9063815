// Entity records: the dispatch to each kind, and the records kept as read.
#include "host/core/dxf/EntityParser.h"

#include "host/core/db/KeptEntity.h"
#include "host/core/dxf/KeptGeometryParser.h"
#include "host/core/dxf/KindParser.h"
#include "host/core/dxf/Numbers.h"

namespace dxf {

using entities::isNamed;

// Copies a record's groups in file order while picking out the few that staging needs. It starts
// after the 0 group and is shared by kept entities, their sub-records and dropped records, so all
// of them leave the scanner at the same place: before the next record.
KeptGroups readAllGroups(RecordReader& reader, std::vector<db::DxfTag>& tags, int handleCode) {
    KeptGroups found;
    TagScanner& scanner = reader.scanner();
    bool inAppGroup = false;
    bool ownerSeen = false;
    Tag tag;
    while (scanner.next(tag)) {
        // Pushed back so that the caller's next() returns the following record's name.
        if (tag.code == 0) {
            scanner.pushBack(tag);
            break;
        }
        // Comment groups are not kept.
        if (tag.code == 999) {
            continue;
        }
        if (inAppGroup && tag.code >= 1000) {
            // An application group left open would swallow what follows it when read back.
            tags.push_back({102, u"}"});
            inAppGroup = false;
        }
        // A value such as "{ACAD_REACTORS" opens a group and any other 102 closes it. Groups
        // inside are kept but not interpreted: a 330 there names a reactor, not the owner.
        if (tag.code == 102) {
            inAppGroup = trimBlanks(tag.value).starts_with("{");
        } else if (!inAppGroup && tag.code < 1000) {
            // A handle that does not parse stays null, so a later group can still supply it. The
            // first 330 is final even when it does not parse, because ownerSeen is set before
            // parsing.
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
            // Called for its check alone. The tag keeps the number's text, so no digits change
            // through a conversion to double.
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
    // The record ended inside an application group: the closing tag keeps the stored groups
    // balanced.
    if (inAppGroup) {
        tags.push_back({102, u"}"});
    }
    return found;
}

namespace {

// A VERTEX, ATTRIB or SEQEND kept whole (every group, handle from 5).
db::SubRecord keptSubRecord(RecordReader& reader, const Tag& start) {
    db::SubRecord record;
    record.dxfName = reader.text(trimBlanks(start.value), start.line + 1);
    record.tags = std::make_shared<db::TagList>();
    record.handle = readAllGroups(reader, record.tags->tags, 5).handle;
    return record;
}

// The ATTRIB records and the SEQEND after an INSERT, kept whole.
void readAttributes(RecordReader& reader, StagedEntity& out) {
    TagScanner& scanner = reader.scanner();
    Tag tag;
    if (!scanner.next(tag)) {
        return;
    }
    // Attributes are recognised by the record that directly follows. A SEQEND right after the
    // INSERT is pushed back too, and parse() later drops it as a stray.
    if (!isNamed(tag, "ATTRIB")) {
        scanner.pushBack(tag);
        return;
    }
    do {
        out.attributes.push_back(keptSubRecord(reader, tag));
        // The text ended after an attribute; the caller learns that from the scanner, so no
        // warning is added here.
        if (!scanner.next(tag)) {
            return;
        }
    } while (isNamed(tag, "ATTRIB"));
    if (isNamed(tag, "SEQEND")) {
        out.seqEnd = std::make_unique<db::SubRecord>(keptSubRecord(reader, tag));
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
    // Taken before any vertices are read, so begin to end spans the entity's own groups only.
    out.end = reader.scanner().offset();
    // For a POLYLINE this sees the header groups alone, since the followers are added below.
    interpretKeptEntity(*entity);
    if (name == u"POLYLINE") {
        TagScanner& scanner = reader.scanner();
        Tag tag;
        while (scanner.next(tag)) {
            if (isNamed(tag, "VERTEX") || isNamed(tag, "SEQEND")) {
                entity->followers().push_back(keptSubRecord(reader, tag));
                if (isNamed(tag, "SEQEND")) {
                    // The SEQEND is itself stored as the last follower before the loop ends.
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

// Goes through the full reading, so a malformed number in a dropped record is still checked.
void skipRecord(RecordReader& reader) {
    std::vector<db::DxfTag> ignored;
    readAllGroups(reader, ignored, 5);
}

} // namespace

// Tries the typed parser for the record's name first and falls back to keeping the groups as read.
// Three outcomes must stay apart: a failed reader ends the parse, a null entity without a failure
// means the values were refused, and a name with no typed parser is kept straight away.
bool EntityParser::parse(const Tag& start, StagedEntity& out) {
    reader_.begin(start);
    const std::string_view name = trimBlanks(start.value);
    out.line = start.line;
    out.begin = reader_.startOffset();
    // An owner consumes its parts while it is parsed, so one that arrives here has none.
    if (name == "VERTEX" || name == "SEQEND" || name == "ATTRIB") {
        reader_.warn(start.line, ascii(name) + u" without its POLYLINE or INSERT is dropped");
        skipRecord(reader_);
        return false;
    }
    // Kept as an entity, a block's start or end would be written where a reader takes it for
    // the frame of a block.
    if (name == "BLOCK" || name == "ENDBLK") {
        reader_.warn(start.line, ascii(name) + u" among entities is dropped");
        skipRecord(reader_);
        return false;
    }
    std::unique_ptr<AcDbEntity> entity;
    bool typed = true;
    if (name == "LINE") {
        entity = entities::parseLine(reader_, out);
    } else if (name == "LWPOLYLINE") {
        entity = entities::parseLwPolyline(reader_, out);
    } else if (name == "POLYLINE") {
        bool isMesh = false;
        entity = entities::parsePolyline(reader_, out, isMesh);
        if (reader_.failed()) {
            return false;
        }
        // Returns without the common ending below: the scanner is now past the vertices, and its
        // offset no longer marks the end of the POLYLINE's own groups.
        if (entity) {
            out.entity = std::move(entity);
            return true;
        }
    } else if (name == "ARC" || name == "CIRCLE") {
        entity = entities::parseArc(reader_, out, name == "ARC");
    } else if (name == "ELLIPSE") {
        entity = entities::parseEllipse(reader_, out);
    } else if (name == "POINT") {
        entity = entities::parsePoint(reader_, out);
    } else if (name == "SPLINE") {
        entity = entities::parseSpline(reader_, out);
    } else if (name == "TEXT") {
        entity = entities::parseText(reader_, out);
    } else if (name == "MTEXT") {
        entity = entities::parseMText(reader_, out);
    } else if (name == "INSERT") {
        entity = entities::parseInsert(reader_, out);
        if (entity && !reader_.failed()) {
            // Must precede readAttributes(), which moves the same scanner on: end has to close the
            // INSERT's own groups, because keepInsertRecord() copies the text from begin to end.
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
        // The extra next() steps over the 0 group again, as keptEntity() expects to start at the
        // group after the name. An untyped record already stands there.
        reader_.scanner().seek(out.begin, start.line);
        Tag again;
        reader_.scanner().next(again);
    }
    // The refused parser may have filled these. keptEntity() sets the layer again but not the
    // linetype, text style or block, which would otherwise stay behind.
    out.layer = {};
    out.linetype = {};
    out.textStyle = {};
    out.block = {};
    out.attributes.clear();
    out.seqEnd.reset();
    out.entity = keptEntity(reader_, start, out);
    // A kept INSERT carries its attributes as followers, in file order with the SEQEND last. They
    // are collected in a separate StagedEntity so that out.attributes stays empty and they are not
    // held twice.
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
