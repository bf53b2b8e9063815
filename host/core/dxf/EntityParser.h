// Parses one entity record of the ENTITIES or BLOCKS section into a typed entity or a kept one.
#pragma once

#include "host/core/dxf/RecordReader.h"
#include "host/core/dxf/Staging.h"

namespace dxf {

// Touches no database: several parsers run at once on chunks of one file (each with its own
// scanner, reader and warnings), and references stay names and handles (StagedEntity).
//
// Kinds read into typed entities: LINE, POINT, CIRCLE, ARC, ELLIPSE, LWPOLYLINE, POLYLINE (2D
// and 3D, with their VERTEX and SEQEND records), SPLINE, TEXT, MTEXT and INSERT (with ATTRIB and
// SEQEND records). Every other kind, polygon and polyface meshes, and a typed kind whose values
// the entity refuses (a circle of radius 0, a zero scale) are kept as read (db::KeptEntity),
// with a warning for the refused ones. A VERTEX, ATTRIB or SEQEND without its owner is dropped
// with a warning.
class EntityParser {
public:
    explicit EntityParser(RecordReader& reader) : reader_(reader) {}

    // Parses the record whose 0 group (start) was just read, with the records that follow it
    // as its parts. Returns false when there is no entity to add (a stray record, or a failure:
    // then reader.failed()).
    bool parse(const Tag& start, StagedEntity& out);

private:
    RecordReader& reader_;
};

// What readAllGroups finds among the groups it keeps: the handle (handleCode: 5, 105 for a
// DIMSTYLE), the owner (the first 330 outside an application group), the layer (8, raw) and the
// paper-space flag (67).
struct KeptGroups {
    AcDbHandle handle;
    AcDbHandle owner;
    RawName layer;
    bool paperSpace = false;
};

// Reads every group of a record into tags, as the kept-as-read kinds keep them (handle and owner
// groups included). Values are checked as the typed parsers check them. Stops before the next
// 0 group.
KeptGroups readAllGroups(RecordReader& reader, std::vector<db::DxfTag>& tags, int handleCode);

} // namespace dxf
