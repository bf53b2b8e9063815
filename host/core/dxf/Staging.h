// What the reader collects from a file before it builds the database in one pass.
#pragma once

#include "host/core/db/BlockTable.h"
#include "host/core/db/DxfTag.h"
#include "host/core/db/Entity.h"
#include "host/core/db/Handle.h"
#include "host/core/db/KeptObject.h"
#include "host/core/dxf/NamePool.h"
#include "host/core/dxf/TagScanner.h"
#include "host/core/ge/Box.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dxf {

// Names as the file spells them: views into the reader's text of the file or into a NamePool,
// decoded once per distinct name when the drawing is built (a drawing names a few layers a
// million times).
using RawName = std::string_view;

// An entity parsed but not yet in a database: its references are still names and handles.
struct StagedEntity {
    std::unique_ptr<AcDbEntity> entity;
    AcDbHandle handle;
    // The owner the file gives (330), null when none.
    AcDbHandle owner;
    RawName layer;
    RawName linetype;
    RawName textStyle;
    RawName block;
    bool paperSpace = false;
    // Set on the reader's threads for an entity that is no block reference, heavy polyline or
    // entity kept as read, and has no records of its own after it (vertices, attributes, a
    // SEQEND): the build only gives it its handle, layer, linetype and text style, without
    // asking the entity (which lies in another thread's memory) what it is.
    bool plain = false;
    std::size_t line = 0;
    // Offsets of the record in the text it was parsed from (its own groups, without followers).
    std::size_t begin = 0;
    std::size_t end = 0;
    // A typed INSERT's record as read, for keeping it so when its block does not exist.
    std::string recordText;
    // An INSERT's attributes and SEQEND, added when the block reference is resolved (the SEQEND
    // by pointer: a contour map stages tens of thousands of entities without one).
    std::vector<db::SubRecord> attributes;
    std::unique_ptr<db::SubRecord> seqEnd;
    // The extents of an entity whose curve is all its geometry, measured on the reader's thread
    // while its vertices are at hand (the database keeps them for model space).
    std::optional<ge::Box3d> extents;
};

// A record of a typed table (LAYER, LTYPE, STYLE, BLOCK_RECORD) or of a kept one.
struct StagedRecord {
    std::unique_ptr<AcDbObject> record;
    AcDbHandle handle;
    // A layer's linetype, by name.
    RawName linetype;
    std::size_t line = 0;
};

struct StagedTable {
    // LAYER, LTYPE, STYLE, BLOCK_RECORD, VPORT, ...
    std::u16string name;
    AcDbHandle handle;
    std::size_t line = 0;
    // The TABLE record's other groups: kept groups of a typed table, or the kept table itself.
    std::unique_ptr<db::TagList> kept;
    std::unique_ptr<db::KeptObject> keptTable;
    std::vector<StagedRecord> records;
};

// A block definition of the BLOCKS section: BLOCK, its entities, ENDBLK.
struct StagedBlock {
    std::u16string name;
    AcDbHandle handle;
    // The BLOCK_RECORD the BLOCK names as its owner (330), null when none.
    AcDbHandle owner;
    std::size_t line = 0;
    int flags = 0;
    AcGePoint3d origin;
    std::u16string pathName;
    std::u16string description;
    db::SubRecord begin;
    db::SubRecord end;
    bool hasEnd = false;
    std::vector<StagedEntity> entities;
};

struct StagedObject {
    std::unique_ptr<db::KeptObject> object;
    AcDbHandle handle;
    std::size_t line = 0;
};

// One group of a header variable, raw until the code page is known.
struct RawGroup {
    int code = 0;
    std::string_view value;
    std::size_t line = 0;
};

struct StagedVariable {
    RawName name;
    std::vector<RawGroup> groups;
    std::size_t line = 0;
};

// A section kept as read: its name and groups (see SectionStore.h).
struct StagedSection {
    std::u16string name;
    std::vector<db::DxfTag> tags;
};

// Entities in file order, as one chunk of the file gave them.
using EntityRun = std::vector<StagedEntity>;

struct StagedDrawing {
    std::vector<StagedVariable> header;
    std::vector<StagedTable> tables;
    std::vector<StagedBlock> blocks;
    // The entities of ENTITIES in file order: the runs one after the other.
    std::vector<EntityRun> entities;
    std::vector<StagedObject> objects;
    // CLASSES and sections the host does not know (THUMBNAILIMAGE, ACDSDATA, ...), kept.
    std::vector<StagedSection> sections;
    // The names the entities of ENTITIES refer to.
    std::vector<std::unique_ptr<NamePool>> names;
};

} // namespace dxf
