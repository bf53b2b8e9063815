// The build pass: handles planned first, then tables, blocks, entities, objects and header.
#include "host/core/dxf/DatabaseBuilder.h"

#include "host/core/db/BlockReference.h"
#include "host/core/db/HeaderVariables.h"
#include "host/core/db/KeptEntity.h"
#include "host/core/db/LayerTable.h"
#include "host/core/db/LinetypeTable.h"
#include "host/core/db/MText.h"
#include "host/core/db/Polyline2d.h"
#include "host/core/db/Polyline3d.h"
#include "host/core/db/Text.h"
#include "host/core/db/TextStyleTable.h"
#include "host/core/dxf/EntityParser.h"
#include "host/core/dxf/KeptTables.h"
#include "host/core/dxf/Numbers.h"
#include "host/core/dxf/RecordReader.h"
#include "host/core/dxf/SectionStore.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace dxf {
namespace {

// Handles at or above this are taken as damage: new handles must fit above every handle kept.
constexpr std::uint64_t kHandleLimit = std::uint64_t{1} << 62;

// cast gives null for an object that is not a symbol table, and record tests for that.
AcDbSymbolTable* tableOf(AcDbObjectId id) {
    return AcDbSymbolTable::cast(AcDbDatabase::peek(id));
}

// Visits the entities of the runs in order with the objects a few entities ahead brought into
// the cache: they were made on the reader's threads and lie all over memory, so that the build,
// which touches each of them once, would otherwise wait on memory at every one.
template <class Visit>
void forEachStaged(std::vector<EntityRun>& runs, Visit visit) {
    // The look-ahead stays within one run, so the first eight entities of each run are visited
    // without having been fetched ahead.
    constexpr std::size_t kAhead = 8;
    for (EntityRun& run : runs) {
        for (std::size_t i = 0; i < run.size(); ++i) {
            if (i + kAhead < run.size()) {
                // Null for a staged entry that has no entity; addEntity skips such an entry too.
                if (const char* ahead =
                        reinterpret_cast<const char*>(run[i + kAhead].entity.get())) {
                    // Two addresses 64 bytes apart, to ask for about the first two cache lines of
                    // the object where a line has 64 bytes.
                    __builtin_prefetch(ahead);
                    __builtin_prefetch(ahead + 64);
                }
            }
            visit(run[i]);
        }
    }
}

// Consumes a staged drawing and fills one database. Handles are settled first for the whole
// drawing, so that a duplicate anywhere is known before an object is added. Then records go in
// ahead of what refers to them: linetypes, layers and styles, then blocks, then entities, and last
// objects and header. The members hold what the steps share: name caches, claimed handles and the
// insertions seen. One Builder serves one build, because the database is moved out at the end.
class Builder {
public:
    Builder(const ReadContext& context, Warnings& warnings)
        : context_(context), warnings_(warnings), db_(std::make_unique<AcDbDatabase>(false)) {}

    // Returns null, with error set, when a block inserts itself directly or through other blocks.
    // The drawing is taken apart on the way, as its records, entities and objects are moved into
    // the database.
    std::unique_ptr<AcDbDatabase> build(StagedDrawing&& drawing, std::optional<Diagnostic>& error);

private:
    // Handles.
    void planHandles(StagedDrawing& drawing);
    void takeHandle(AcDbHandle& handle, std::size_t line);
    void takeEntityHandles(StagedEntity& staged);

    // Names. A record that entities or layers name, by the name as the file has it: looked up
    // once in the table (each name decoded once), made with a warning when the table lacks it.
    struct NamedKind {
        // A reference, so that a result lands in the Builder's own map although the NamedKind
        // itself is a temporary.
        std::unordered_map<RawName, AcDbObjectId>& cache;
        AcDbObjectId table;
        std::u16string_view what;      // "layer"
        std::u16string_view tableName; // "LAYER"
    };
    std::u16string decode(RawName name, std::size_t line);
    template <class Record, class Prepare>
    AcDbObjectId recordNamed(RawName name, std::size_t line, const NamedKind& kind,
                             Prepare prepare);
    AcDbObjectId layerNamed(RawName name, std::size_t line);
    AcDbObjectId linetypeNamed(RawName name, std::size_t line);
    AcDbObjectId styleNamed(RawName name, std::size_t line);
    AcDbObjectId record(AcDbObjectId table, std::u16string_view name) const;

    // Parts.
    void addTables(StagedDrawing& drawing);
    void addTypedTable(StagedTable& table, AcDbObjectId tableId);
    void addKeptTable(StagedTable& table);
    void addDefaultLinetypes();
    void addDefaults();
    void addBlocks(StagedDrawing& drawing, StagedTable* blockRecords);
    void addEntity(StagedEntity& staged, AcDbObjectId owner);
    void addEntities(StagedDrawing& drawing);
    void addHeader(StagedDrawing& drawing);
    bool checkBlockCycles(std::optional<Diagnostic>& error);
    std::unique_ptr<AcDbEntity> keptInsert(StagedEntity& staged);
    void ensureDimensionBlock(const db::KeptEntity& dimension, std::size_t line);
    void ensureDimensionStyle(const db::KeptEntity& dimension, std::size_t line);

    // This and warnings_ are references: both objects must outlive the Builder.
    const ReadContext& context_;
    Warnings& warnings_;
    std::unique_ptr<AcDbDatabase> db_;
    // The handles claimed so far; a second claim of the same value fails to insert in takeHandle.
    std::unordered_set<std::uint64_t> taken_;
    // The largest handle accepted so far. planHandles puts the seed one above it.
    std::uint64_t highest_ = 0;
    // Keyed by the name as the file spells it, before decoding, so that two spellings have an
    // entry each.
    std::unordered_map<RawName, AcDbObjectId> layers_;
    std::unordered_map<RawName, AcDbObjectId> linetypes_;
    std::unordered_map<RawName, AcDbObjectId> styles_;
    // Filled by addEntity for the blocks that INSERTs name; a null id stands for a block that was
    // not found.
    std::unordered_map<RawName, AcDbObjectId> blocks_;
    // Filled by addBlocks and read by addEntities, to find the layout that an entity's owner
    // handle names.
    std::unordered_map<AcDbHandle, AcDbObjectId> blockRecordsByHandle_;
    // The linetype of entities that name none.
    AcDbObjectId byLayer_;
    // INSERTs: the block they are in, the block they insert, their line.
    struct Insertion {
        AcDbObjectId from;
        AcDbObjectId block;
        std::size_t line;
    };
    // Only INSERTs whose block was found are recorded, since one that leads nowhere cannot close a
    // cycle.
    std::vector<Insertion> insertions_;
};

// Claims one handle of the file. It may come back null, which asks the database for a new one; a
// handle that is already null is left alone. The first claimant keeps the value, so the order of
// the calls in planHandles decides who that is.
void Builder::takeHandle(AcDbHandle& handle, std::size_t line) {
    if (handle.isNull()) {
        return;
    }
    // Checked before the insert, so that an out-of-range value touches neither taken_ nor
    // highest_.
    if (handle.value() >= kHandleLimit) {
        warnings_.add(line, u"handle " + handle.hex() + u" is out of range: a new one is given");
        handle = AcDbHandle();
        return;
    }
    if (!taken_.insert(handle.value()).second) {
        warnings_.add(line, u"duplicate handle " + handle.hex() + u": a new one is given");
        handle = AcDbHandle();
        return;
    }
    highest_ = std::max(highest_, handle.value());
}

// Claims the handles of an entity's parts; planHandles claims the entity's own. Polyline vertices
// and end records are copied and written back only when a handle changed, while followers,
// attributes and the SEQEND are changed in place.
void Builder::takeEntityHandles(StagedEntity& staged) {
    AcDbEntity* entity = staged.entity.get();
    if (auto* p2 = AcDb2dPolyline::cast(entity)) {
        std::vector<db::Vertex2d> vertices(p2->vertices().begin(), p2->vertices().end());
        bool changed = false;
        for (db::Vertex2d& v : vertices) {
            // takeHandle either leaves a handle as it is or makes it null, so a difference from
            // the earlier value means that the handle was refused.
            const AcDbHandle before = v.handle;
            takeHandle(v.handle, staged.line);
            // The call to takeHandle must stay outside this expression: || would stop evaluating
            // it after the first change, and the remaining vertices would claim nothing.
            changed = changed || v.handle != before;
        }
        if (changed) {
            p2->setVertices(std::move(vertices));
        }
        if (const db::SubRecord* end = p2->seqEnd()) {
            db::SubRecord copy = *end;
            takeHandle(copy.handle, staged.line);
            if (copy.handle != end->handle) {
                p2->setSeqEnd(copy);
            }
        }
    } else if (auto* p3 = AcDb3dPolyline::cast(entity)) {
        std::vector<db::Vertex3d> vertices(p3->vertices().begin(), p3->vertices().end());
        bool changed = false;
        for (db::Vertex3d& v : vertices) {
            const AcDbHandle before = v.handle;
            takeHandle(v.handle, staged.line);
            changed = changed || v.handle != before;
        }
        if (changed) {
            p3->setVertices(std::move(vertices));
        }
        if (const db::SubRecord* end = p3->seqEnd()) {
            db::SubRecord copy = *end;
            takeHandle(copy.handle, staged.line);
            if (copy.handle != end->handle) {
                p3->setSeqEnd(copy);
            }
        }
    } else if (auto* kept = db::KeptEntity::cast(entity)) {
        for (db::SubRecord& follower : kept->followers()) {
            takeHandle(follower.handle, staged.line);
        }
    }
    for (db::SubRecord& attribute : staged.attributes) {
        takeHandle(attribute.handle, staged.line);
    }
    if (staged.seqEnd) {
        takeHandle(staged.seqEnd->handle, staged.line);
    }
}

// Objects first, in the order they are added, so that the first of two objects with one
// handle keeps it; then the records that are not objects.
void Builder::planHandles(StagedDrawing& drawing) {
    // Only a size hint for the hash set; entities inside blocks, table records and parts are not
    // counted.
    std::size_t entities = 0;
    for (const EntityRun& run : drawing.entities) {
        entities += run.size();
    }
    taken_.reserve(entities + drawing.objects.size());
    // Tables and their records claim first, so they win a shared handle over an entity or an
    // object.
    for (StagedTable& table : drawing.tables) {
        takeHandle(table.handle, table.line);
        for (StagedRecord& r : table.records) {
            takeHandle(r.handle, r.line);
        }
    }
    for (EntityRun& run : drawing.entities) {
        for (StagedEntity& e : run) {
            takeHandle(e.handle, e.line);
        }
    }
    for (StagedBlock& b : drawing.blocks) {
        for (StagedEntity& e : b.entities) {
            takeHandle(e.handle, e.line);
        }
    }
    for (StagedObject& o : drawing.objects) {
        takeHandle(o.handle, o.line);
    }
    // The second pass starts once the objects have made their claims: block begins and ends,
    // vertices, attributes and SEQENDs. When a vertex shares its handle with an object, the vertex
    // gives way, wherever the two stand in the file.
    for (StagedBlock& b : drawing.blocks) {
        takeHandle(b.begin.handle, b.line);
        takeHandle(b.end.handle, b.line);
        for (StagedEntity& e : b.entities) {
            takeEntityHandles(e);
        }
    }
    for (EntityRun& run : drawing.entities) {
        for (StagedEntity& e : run) {
            // A plain entity is none of the kinds with parts, so the casts are spared for it.
            if (!e.plain) {
                takeEntityHandles(e);
            }
        }
    }
    // The sum cannot overflow, because an accepted handle is below 2 to the power of 62. With no
    // handles in the file the seed is 1.
    db_->setHandseed(AcDbHandle(highest_ + 1));
    // The file's seed too, before anything is made: records the reader adds take handles above
    // every handle the file gave out.
    for (const StagedVariable& v : drawing.header) {
        if (v.name == "$HANDSEED" && !v.groups.empty()) {
            const std::optional<AcDbHandle> seed = parseHandle(v.groups.front().value);
            if (seed && seed->value() < kHandleLimit) {
                db_->setHandseed(*seed);
            }
        }
    }
}

// Text that does not decode exactly is still returned, with a warning, so that the caller can go
// on with the name as far as it was understood.
std::u16string Builder::decode(RawName name, std::size_t line) {
    platform::Converted<std::u16string> text = context_.codec.decode(name);
    if (!text.exact()) {
        warnings_.add(line, u"a name does not decode in the drawing's code page");
    }
    return std::move(text.text);
}

// A null id means that the name is missing, or that the id given is not that of a symbol table.
AcDbObjectId Builder::record(AcDbObjectId table, std::u16string_view name) const {
    const AcDbSymbolTable* t = tableOf(table);
    return t != nullptr ? t->find(name, false) : AcDbObjectId();
}

template <class Record, class Prepare>
AcDbObjectId Builder::recordNamed(RawName name, std::size_t line, const NamedKind& kind,
                                  Prepare prepare) {
    // A hit saves the decoding and the table lookup, and it is also why a missing name is warned
    // about once per spelling and not once per entity.
    const auto it = kind.cache.find(name);
    if (it != kind.cache.end()) {
        return it->second;
    }
    const std::u16string decoded = decode(name, line);
    AcDbObjectId id = record(kind.table, decoded);
    if (id.isNull()) {
        auto created = std::make_unique<Record>();
        if (created->setName(decoded) == Acad::eOk) {
            // prepare has to run before addObject, which takes ownership of the record.
            prepare(*created);
            db_->addObject(std::move(created), kind.table, {}, &id);
            warnings_.add(line, std::u16string(kind.what) + u" \"" + decoded +
                                    u"\" is not in the " + std::u16string(kind.tableName) +
                                    u" table: created");
        }
    }
    // Stored even when id is still null because setName refused the name; later callers then get
    // null at once instead of trying again.
    kind.cache.emplace(name, id);
    return id;
}

AcDbObjectId Builder::layerNamed(RawName name, std::size_t line) {
    // An entity that names no layer is on layer 0, which addDefaults has made sure exists by the
    // time entities are added.
    if (name.empty()) {
        return db_->layerZero();
    }
    return recordNamed<AcDbLayerTableRecord>(
        name, line, {layers_, db_->layerTableId(), u"layer", u"LAYER"},
        [this](AcDbLayerTableRecord& layer) {
            // Continuous is there by now, since addTables calls addDefaultLinetypes before any
            // entity is added.
            layer.setLinetypeObjectId(db_->continuousLinetype());
        });
}

AcDbObjectId Builder::linetypeNamed(RawName name, std::size_t line) {
    // Both callers test for an empty name themselves and use a default of their own: Continuous
    // for a layer, ByLayer for an entity.
    if (name.empty()) {
        return {};
    }
    return recordNamed<AcDbLinetypeTableRecord>(
        name, line, {linetypes_, db_->linetypeTableId(), u"linetype", u"LTYPE"},
        [](AcDbLinetypeTableRecord&) {});
}

AcDbObjectId Builder::styleNamed(RawName name, std::size_t line) {
    if (name.empty()) {
        return {};
    }
    // A style made here gets the same font file as the Standard style that addDefaults makes.
    return recordNamed<AcDbTextStyleTableRecord>(
        name, line, {styles_, db_->textStyleTableId(), u"text style", u"STYLE"},
        [](AcDbTextStyleTableRecord& style) { style.setFileName(u"txt"); });
}

// Fills a table that the database already has: it takes over the file's handle and kept groups,
// then the records are moved in. A record that addObject refuses is reported as a second one of
// its name, and the first stays.
void Builder::addTypedTable(StagedTable& table, AcDbObjectId tableId) {
    if (!table.handle.isNull()) {
        db_->setObjectHandle(tableId, table.handle);
    }
    if (table.kept) {
        AcDbDatabase::peek(tableId)->keptTags() = std::move(*table.kept);
        table.kept.reset();
    }
    for (StagedRecord& staged : table.records) {
        if (auto* layer = AcDbLayerTableRecord::cast(staged.record.get())) {
            // linetypeNamed creates a linetype that the table lacks. The LTYPE table must
            // therefore be filled before the layers, or a linetype that the file does define would
            // be made here first and the real one refused.
            layer->setLinetypeObjectId(staged.linetype.empty()
                                           ? db_->continuousLinetype()
                                           : linetypeNamed(staged.linetype, staged.line));
        }
        const auto* named = AcDbSymbolTableRecord::cast(staged.record.get());
        // Copied for the warning before addObject moves the record away.
        const std::u16string name = named != nullptr ? named->name() : std::u16string();
        if (db_->addObject(std::move(staged.record), tableId, staged.handle) != Acad::eOk) {
            warnings_.add(staged.line,
                          u"second " + table.name + u" record \"" + name + u"\" is dropped");
        }
    }
}

void Builder::addKeptTable(StagedTable& table) {
    // A table that appears twice is one table: the entries of the second join the first.
    AcDbObjectId tableId;
    for (const AcDbObjectId id : db_->keptTables()) {
        const auto* kept = db::KeptObject::cast(AcDbDatabase::peek(id));
        if (kept != nullptr && kept->dxfName() == u"TABLE" && keptTableName(*kept) == table.name) {
            tableId = id;
            break;
        }
    }
    if (tableId.isNull()) {
        // Only the first table of a name brings its own object and handle. The records below go to
        // tableId in either case.
        db_->addKeptTable(std::move(table.keptTable), table.handle, &tableId);
    }
    for (StagedRecord& staged : table.records) {
        db_->addObject(std::move(staged.record), tableId, staged.handle);
    }
}

void Builder::addTables(StagedDrawing& drawing) {
    // The typed tables in the order their references need: linetypes (and the three every
    // drawing has) before layers.
    const auto addNamed = [&](std::u16string_view name, AcDbObjectId id) {
        for (StagedTable& table : drawing.tables) {
            if (table.name == name) {
                addTypedTable(table, id);
            }
        }
    };
    addNamed(u"LTYPE", db_->linetypeTableId());
    addDefaultLinetypes();
    // Looked up once ByLayer exists, either from the file or from addDefaultLinetypes. addEntity
    // uses it for entities that name no linetype.
    byLayer_ = db_->byLayerLinetype();
    addNamed(u"LAYER", db_->layerTableId());
    addNamed(u"STYLE", db_->textStyleTableId());
    // Runs after the file's own tables, so that a layer 0 or a Standard style from the file is
    // used and no second one is made.
    addDefaults();
    for (StagedTable& table : drawing.tables) {
        if (table.keptTable) {
            addKeptTable(table);
        }
    }
}

void Builder::addDefaultLinetypes() {
    for (const std::u16string_view name : {u"ByBlock", u"ByLayer", u"Continuous"}) {
        if (record(db_->linetypeTableId(), name).isNull()) {
            auto linetype = std::make_unique<AcDbLinetypeTableRecord>();
            linetype->setName(name);
            if (name == u"Continuous") {
                linetype->setComments(u"Solid line");
            }
            // The empty handle asks the database for a new one; the seed was set in planHandles so
            // that it does not meet a handle of the file.
            db_->addObject(std::move(linetype), db_->linetypeTableId(), {});
        }
    }
}

void Builder::addDefaults() {
    if (record(db_->layerTableId(), u"0").isNull()) {
        auto zero = std::make_unique<AcDbLayerTableRecord>();
        zero->setName(u"0");
        zero->setLinetypeObjectId(db_->continuousLinetype());
        db_->addObject(std::move(zero), db_->layerTableId(), {});
    }
    if (record(db_->textStyleTableId(), u"Standard").isNull()) {
        auto standard = std::make_unique<AcDbTextStyleTableRecord>();
        standard->setName(u"Standard");
        standard->setFileName(u"txt");
        db_->addObject(std::move(standard), db_->textStyleTableId(), {});
    }
}

// Works in three steps: it pairs each BLOCK with its record, adds the records to the block table,
// then adds the entities. pairs holds bare pointers into drawing.blocks, the table's records and
// created, so none of these may be reallocated while pairs is in use. blockRecords is null when
// the file has no such table.
void Builder::addBlocks(StagedDrawing& drawing, StagedTable* blockRecords) {
    if (blockRecords != nullptr && !blockRecords->handle.isNull()) {
        db_->setObjectHandle(db_->blockTableId(), blockRecords->handle);
    }
    if (blockRecords != nullptr && blockRecords->kept) {
        AcDbDatabase::peek(db_->blockTableId())->keptTags() = std::move(*blockRecords->kept);
    }
    // BLOCK_RECORD entries, and BLOCK definitions matched to them by the owner the BLOCK names
    // or else by name; a definition without an entry (R12 has no BLOCK_RECORD) gets one.
    std::vector<StagedRecord*> records;
    if (blockRecords != nullptr) {
        for (StagedRecord& r : blockRecords->records) {
            records.push_back(&r);
        }
    }
    std::vector<std::pair<StagedRecord*, StagedBlock*>> pairs;
    std::vector<StagedRecord> created;
    // Needed for correctness and not only for speed: pairs keeps addresses of elements of created,
    // and a reallocation would leave them dangling. At most one element is added per block, so
    // this capacity is enough.
    created.reserve(drawing.blocks.size());
    std::vector<bool> used(records.size(), false);
    for (StagedBlock& block : drawing.blocks) {
        // records.size() means that nothing matched yet, and both loops stop as soon as match
        // falls below it. The owner handle is tried first. The name decides only when no handle
        // matched, for example because planHandles took a duplicate handle away from the entry.
        std::size_t match = records.size();
        for (std::size_t i = 0; i < records.size() && match == records.size(); ++i) {
            if (!used[i] && !block.owner.isNull() && records[i]->handle == block.owner) {
                match = i;
            }
        }
        for (std::size_t i = 0; i < records.size() && match == records.size(); ++i) {
            const auto* r = AcDbBlockTableRecord::cast(records[i]->record.get());
            if (!used[i] && r != nullptr && db::sameSymbolName(r->name(), block.name)) {
                match = i;
            }
        }
        if (match < records.size()) {
            used[match] = true;
            pairs.emplace_back(records[match], &block);
            continue;
        }
        auto fresh = std::make_unique<AcDbBlockTableRecord>();
        if (fresh->setName(block.name) != Acad::eOk) {
            continue;
        }
        // Without a BLOCK_RECORD (R12 has none) the block's record is what its BLOCK stands
        // for: it takes the BLOCK's handle, which an R12 file writes back on the BLOCK.
        created.push_back(StagedRecord{std::move(fresh), block.begin.handle, {}, block.line});
        // The handle now belongs to the record; left on the BLOCK as well, it would be in use
        // twice.
        block.begin.handle = AcDbHandle();
        pairs.emplace_back(&created.back(), &block);
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        // An entry that no BLOCK defines still becomes a block, with no entities.
        if (!used[i]) {
            pairs.emplace_back(records[i], nullptr);
        }
    }
    std::vector<std::pair<StagedBlock*, AcDbObjectId>> filled;
    for (auto& [staged, block] : pairs) {
        auto* record = AcDbBlockTableRecord::cast(staged->record.get());
        if (record == nullptr) {
            continue;
        }
        if (block != nullptr) {
            record->setOrigin(block->origin);
            record->setFlags(block->flags);
            record->setPathName(block->pathName);
            record->setComments(block->description);
            record->setBlockBegin(block->begin);
            // Without an end in the file the record keeps the one it was constructed with.
            if (block->hasEnd) {
                record->setBlockEnd(block->end);
            }
        }
        // Taken now, because staged->record no longer holds the record after the move into
        // addObject.
        const std::u16string name = record->name();
        AcDbObjectId id;
        if (db_->addObject(std::move(staged->record), db_->blockTableId(), staged->handle, &id) !=
            Acad::eOk) {
            warnings_.add(block != nullptr ? block->line : staged->line,
                          u"second block \"" + name + u"\" is dropped");
            if (block != nullptr) {
                // The entities go with the dropped block; they are not added to the first block of
                // that name.
                block->entities.clear();
            }
            continue;
        }
        // A record whose handle was taken away or never given cannot be what an owner handle
        // names, so it gets no entry.
        if (!staged->handle.isNull()) {
            blockRecordsByHandle_[staged->handle] = id;
        }
        if (block != nullptr) {
            filled.emplace_back(block, id);
        }
    }
    // Entities once every block exists, so that an INSERT finds a block defined after its own.
    for (auto& [block, id] : filled) {
        for (StagedEntity& e : block->entities) {
            addEntity(e, id);
        }
        block->entities.clear();
    }
    const auto ensure = [&](std::u16string_view name) {
        if (record(db_->blockTableId(), name).isNull()) {
            auto space = std::make_unique<AcDbBlockTableRecord>();
            space->setName(name);
            db_->addObject(std::move(space), db_->blockTableId(), {});
        }
    };
    // Both spaces have to exist before addEntities asks the database for their ids.
    ensure(ACDB_MODEL_SPACE);
    ensure(ACDB_PAPER_SPACE);
}

// Rebuilds the INSERT as an entity that carries its groups as read, by scanning the record's text
// a second time. The attributes and then the SEQEND become its followers; they are moved, so
// staged is cleared of them afterwards.
std::unique_ptr<AcDbEntity> Builder::keptInsert(StagedEntity& staged) {
    // The record has been parsed once already, so what this second reading would warn about is
    // discarded instead of reported twice.
    Warnings ignored;
    ReadContext context = context_;
    TagScanner scanner(staged.recordText, staged.line);
    RecordReader reader(scanner, context, ignored);
    Tag start;
    // Takes the opening tag off the scanner, so that the reader begins with the groups of the
    // record's body.
    scanner.next(start);
    auto kept = std::make_unique<db::KeptEntity>(u"INSERT");
    readAllGroups(reader, kept->keptTags().tags, 5);
    for (db::SubRecord& a : staged.attributes) {
        kept->followers().push_back(std::move(a));
    }
    if (staged.seqEnd) {
        kept->followers().push_back(std::move(*staged.seqEnd));
    }
    staged.attributes.clear();
    staged.seqEnd.reset();
    return kept;
}

// Resolves the names that a staged entity carries as text, then moves the entity into owner.
// Everything set on the entity has to be set before addObject at the end, which takes it away. An
// entry without an entity is skipped.
void Builder::addEntity(StagedEntity& staged, AcDbObjectId owner) {
    AcDbEntity* entity = staged.entity.get();
    if (entity == nullptr) {
        return;
    }
    entity->setLayer(layerNamed(staged.layer, staged.line));
    // ByLayer given here spares the database a lookup by name per entity.
    entity->setLinetype(staged.linetype.empty() ? byLayer_
                                                : linetypeNamed(staged.linetype, staged.line));
    if (!staged.textStyle.empty()) {
        if (auto* text = AcDbText::cast(entity)) {
            text->setTextStyle(styleNamed(staged.textStyle, staged.line));
        } else if (auto* mtext = AcDbMText::cast(entity)) {
            mtext->setTextStyle(styleNamed(staged.textStyle, staged.line));
        }
    }
    // A plain entity is known to be none of the kinds below.
    if (auto* reference = staged.plain ? nullptr : AcDbBlockReference::cast(entity)) {
        // The result is cached under the name as read, null included, so a missing block is
        // searched for once however many INSERTs name it.
        const auto it = blocks_.find(staged.block);
        AcDbObjectId block;
        if (it != blocks_.end()) {
            block = it->second;
        } else {
            block = record(db_->blockTableId(), decode(staged.block, staged.line));
            blocks_.emplace(staged.block, block);
        }
        if (block.isNull()) {
            warnings_.add(staged.line, u"INSERT of block \"" + decode(staged.block, staged.line) +
                                           u"\", which does not exist, is kept as read");
            // The assignment destroys the block reference, so reference must not be used after it
            // and entity has to be fetched again. The layer is set a second time because the
            // replacement is a new object.
            staged.entity = keptInsert(staged);
            staged.entity->setLayer(layerNamed(staged.layer, staged.line));
            entity = staged.entity.get();
        } else {
            reference->setBlockTableRecord(block);
            for (const db::SubRecord& a : staged.attributes) {
                reference->appendAttribute(a);
            }
            if (staged.seqEnd) {
                reference->setSeqEnd(*staged.seqEnd);
            }
            // checkBlockCycles reads these at the end of the build. owner may be model or paper
            // space as well as an ordinary block.
            insertions_.push_back({owner, block, staged.line});
        }
    }
    // The cast is made on the current entity, which may be the kept INSERT from above; the test of
    // the name lets that one pass by.
    if (const auto* kept = staged.plain ? nullptr : db::KeptEntity::cast(entity);
        kept != nullptr && kept->dxfName() == u"DIMENSION") {
        ensureDimensionBlock(*kept, staged.line);
        ensureDimensionStyle(*kept, staged.line);
    }
    // The extents go in as a pointer, null when the staged entity carries none.
    db_->addObject(std::move(staged.entity), owner, staged.handle, nullptr,
                   staged.extents ? &*staged.extents : nullptr);
}

// The dimension style a DIMENSION names (3) is added to the DIMSTYLE table when missing, with
// the defaults, so that the reference holds.
void Builder::ensureDimensionStyle(const db::KeptEntity& dimension, std::size_t line) {
    const db::TagList* tags = dimension.keptTagsIfAny();
    if (tags == nullptr) {
        return;
    }
    const auto style = std::find_if(tags->tags.begin(), tags->tags.end(),
                                    [](const db::DxfTag& t) { return t.code == 3; });
    if (style == tags->tags.end() || style->value.empty()) {
        return;
    }
    // A view into the dimension's own tags, which is why a copy is made wherever the name is
    // stored.
    const std::u16string_view name = style->value;
    db::KeptObject* table = nullptr;
    for (const AcDbObjectId id : db_->keptTables()) {
        auto* kept = db::KeptObject::cast(AcDbDatabase::peek(id));
        if (kept != nullptr && kept->dxfName() == u"TABLE" && keptTableName(*kept) == u"DIMSTYLE") {
            table = kept;
            break;
        }
    }
    if (table == nullptr) {
        // No DIMSTYLE table at all: one is made for the style, as the writer would make one.
        auto fresh = std::make_unique<db::KeptObject>(u"TABLE");
        std::vector<db::DxfTag>& head = fresh->keptTags().tags;
        head.push_back({2, u"DIMSTYLE"});
        head.push_back({70, u"0"});
        // Subclass markers, group 100, are added only for file versions that have them; the entry
        // made further down follows the same rule.
        if (hasSubclassMarkers(context_.version)) {
            head.push_back({100, u"AcDbDimStyleTable"});
            head.push_back({71, u"0"});
        }
        AcDbObjectId id;
        db_->addKeptTable(std::move(fresh), {}, &id);
        // The table is looked up again by its id, because the unique_ptr was given up in the move
        // above.
        table = db::KeptObject::cast(AcDbDatabase::peek(id));
    }
    // Searched anew for each DIMENSION, so a style that was made for an earlier one is found here
    // and not made twice.
    for (const AcDbObjectId id : table->children()) {
        const auto* entry = db::KeptObject::cast(AcDbDatabase::peek(id));
        const db::TagList* entryTags = entry != nullptr ? entry->keptTagsIfAny() : nullptr;
        if (entryTags == nullptr) {
            continue;
        }
        for (const db::DxfTag& t : entryTags->tags) {
            if (t.code == 2 && db::sameSymbolName(t.value, name)) {
                return;
            }
        }
    }
    auto entry = std::make_unique<db::KeptObject>(u"DIMSTYLE");
    std::vector<db::DxfTag>& groups = entry->keptTags().tags;
    if (hasSubclassMarkers(context_.version)) {
        groups.push_back({100, u"AcDbSymbolTableRecord"});
        groups.push_back({100, u"AcDbDimStyleTableRecord"});
    }
    groups.push_back({2, std::u16string(name)});
    groups.push_back({70, u"0"});
    warnings_.add(line, u"dimension style \"" + std::u16string(name) +
                            u"\" is not in the DIMSTYLE table: created");
    db_->addObject(std::move(entry), table->objectId(), {});
}

// A DIMENSION draws through its block (2); one whose block is missing gets an empty one, which
// the CAD program fills again from the dimension's data, rather than a reference to nothing.
void Builder::ensureDimensionBlock(const db::KeptEntity& dimension, std::size_t line) {
    const db::TagList* tags = dimension.keptTagsIfAny();
    if (tags == nullptr) {
        return;
    }
    for (const db::DxfTag& t : tags->tags) {
        // Only the first group 2 counts: the loop returns after it, whether or not a block had to
        // be made.
        if (t.code != 2) {
            continue;
        }
        if (!t.value.empty() && record(db_->blockTableId(), t.value).isNull()) {
            auto block = std::make_unique<AcDbBlockTableRecord>();
            block->setName(t.value);
            // A name with a leading asterisk, such as *D12, is that of an anonymous block and gets
            // the matching flag.
            block->setFlags(t.value.starts_with(u"*") ? AcDbBlockTableRecord::kAnonymous : 0);
            db_->addObject(std::move(block), db_->blockTableId(), {});
            warnings_.add(line, u"DIMENSION block \"" + t.value +
                                    u"\" does not exist: an empty one is created");
        }
        return;
    }
}

void Builder::addEntities(StagedDrawing& drawing) {
    const AcDbObjectId model = db_->modelSpaceId();
    const AcDbObjectId paper = db_->paperSpaceId();
    // The layout block a handle names, if any: every entity names its owner, nearly always the
    // same one, so the answer for the last handle is kept.
    AcDbHandle lastHandle;
    AcDbObjectId lastLayout;
    const auto layoutOf = [&](AcDbHandle handle) {
        // The cache starts with a null handle and a null layout. As the caller asks only about
        // owners that are not null, the first question is always looked up.
        if (handle != lastHandle) {
            lastHandle = handle;
            lastLayout = AcDbObjectId();
            const auto it = blockRecordsByHandle_.find(handle);
            if (it != blockRecordsByHandle_.end()) {
                const auto* block = AcDbBlockTableRecord::cast(AcDbDatabase::peek(it->second));
                // An owner that is an ordinary block does not count; the entity then goes to model
                // or paper space by its own flag.
                if (block != nullptr && block->isLayout()) {
                    lastLayout = it->second;
                }
            }
        }
        return lastLayout;
    };
    std::size_t count = 0;
    for (const EntityRun& run : drawing.entities) {
        count += run.size();
    }
    // The full count is reserved for model space, even though some of the entities may go to a
    // paper space.
    db_->reserveEntities(model, count);
    forEachStaged(drawing.entities, [&](StagedEntity& staged) {
        AcDbObjectId owner = staged.paperSpace ? paper : model;
        // An owner given by handle that is a layout's block (another paper space) is kept.
        if (!staged.owner.isNull()) {
            if (const AcDbObjectId layout = layoutOf(staged.owner); !layout.isNull()) {
                owner = layout;
            }
        }
        addEntity(staged, owner);
    });
    drawing.entities.clear();
}

// Variables with a place of their own in the database are converted; the others are stored under
// their name. This has to follow the tables, because the values of $CLAYER and $TEXTSTYLE are
// resolved by name in them.
void Builder::addHeader(StagedDrawing& drawing) {
    db::HeaderVariables& header = db_->headerVariables();
    for (const StagedVariable& v : drawing.header) {
        const std::u16string name = decode(v.name, v.line);
        if (isSectionVariable(name)) {
            // The name of a kept section: taken for one, it would be written as that section.
            warnings_.add(v.line, u"header variable " + name + u" is dropped");
            continue;
        }
        const auto point = [&]() {
            AcGePoint3d p;
            for (const RawGroup& g : v.groups) {
                // A coordinate that does not parse counts as 0, and a code other than 10 or 20 is
                // taken as z.
                const double value = parseReal(g.value).value_or(0.0);
                (g.code == 10 ? p.x : g.code == 20 ? p.y : p.z) = value;
            }
            return p;
        };
        // Empty when the variable has no groups, so that front() is not called on an empty list.
        const std::string_view first =
            v.groups.empty() ? std::string_view() : trimBlanks(v.groups.front().value);
        if (name == u"$HANDSEED") {
            if (const std::optional<AcDbHandle> seed = parseHandle(first);
                seed && seed->value() < kHandleLimit) {
                db_->setHandseed(*seed);
            }
        } else if (name == u"$EXTMIN") {
            db_->setExtmin(point());
        } else if (name == u"$EXTMAX") {
            db_->setExtmax(point());
        } else if (name == u"$CLAYER") {
            // An unknown name leaves the current layer as it was. Unlike the layer of an entity,
            // it is not created.
            const AcDbObjectId layer = record(db_->layerTableId(), decode(first, v.line));
            if (!layer.isNull()) {
                db_->setClayer(layer);
            }
        } else if (name == u"$TEXTSTYLE") {
            const AcDbObjectId style = record(db_->textStyleTableId(), decode(first, v.line));
            if (!style.isNull()) {
                db_->setTextstyle(style);
            }
        } else {
            std::vector<db::DxfTag> values;
            values.reserve(v.groups.size());
            for (const RawGroup& g : v.groups) {
                // Only text depends on the drawing's code page and is decoded; other kinds are
                // turned into text by numberText.
                const ValueKind kind = valueKindOf(g.code);
                values.push_back({g.code, kind == ValueKind::text ? decode(g.value, g.line)
                                                                  : numberText(g.value)});
            }
            header.set(name, std::move(values));
        }
    }
}

bool Builder::checkBlockCycles(std::optional<Diagnostic>& error) {
    // Depth-first over "block contains an INSERT of block", with an explicit stack: a block met
    // again while it is still on the path inserts itself.
    std::unordered_map<AcDbObjectId, std::vector<const Insertion*>> edges;
    for (const Insertion& i : insertions_) {
        // The pointers stay valid because nothing is added to insertions_ once this check runs.
        edges[i.from].push_back(&i);
    }
    enum class State { unseen, onPath, done };
    // A block that is looked up for the first time gets the value 0, which is unseen, the first
    // enumerator.
    std::unordered_map<AcDbObjectId, State> state;
    // From the blocks in the order their INSERTs were read, so that the error names the same
    // INSERT on every run: the one that closes the first cycle found.
    for (const Insertion& first : insertions_) {
        const AcDbObjectId start = first.from;
        if (state[start] != State::unseen) {
            continue;
        }
        struct Frame {
            AcDbObjectId block;
            // The index of the next INSERT to follow, so that a block resumes where it stopped
            // when a nested one is finished.
            std::size_t next;
        };
        std::vector<Frame> path{{start, 0}};
        state[start] = State::onPath;
        while (!path.empty()) {
            Frame& top = path.back();
            const auto it = edges.find(top.block);
            // No INSERT is left to follow, so nothing reachable from this block leads back to the
            // path. Marked done, it is not walked again when another block inserts it.
            if (it == edges.end() || top.next >= it->second.size()) {
                state[top.block] = State::done;
                path.pop_back();
                continue;
            }
            // The index is advanced before the push_back below, which may move the frames and
            // leave top dangling.
            const Insertion* edge = it->second[top.next++];
            State& s = state[edge->block];
            // Say A inserts B and B inserts A. The path is A, B, and the edge out of B finds A
            // still on it, so the error names A and carries the line of the INSERT inside B.
            if (s == State::onPath) {
                const auto* block = AcDbBlockTableRecord::cast(AcDbDatabase::peek(edge->block));
                error =
                    Diagnostic{edge->line, u"block \"" + (block != nullptr ? block->name() : u"") +
                                               u"\" inserts itself"};
                return false;
            }
            if (s == State::unseen) {
                s = State::onPath;
                path.push_back({edge->block, 0});
            }
        }
    }
    return true;
}

std::unique_ptr<AcDbDatabase> Builder::build(StagedDrawing&& drawing,
                                             std::optional<Diagnostic>& error) {
    // Comes first, so that each object below is added either with its final handle or with a null
    // one that asks for a new handle.
    planHandles(drawing);
    addTables(drawing);
    StagedTable* blockRecords = nullptr;
    for (StagedTable& table : drawing.tables) {
        if (table.name == u"BLOCK_RECORD" && blockRecords == nullptr) {
            blockRecords = &table;
        }
    }
    addBlocks(drawing, blockRecords);
    addEntities(drawing);
    for (StagedObject& o : drawing.objects) {
        db_->addObject(std::move(o.object), {}, o.handle);
    }
    addHeader(drawing);
    for (StagedSection& section : drawing.sections) {
        // Kept sections share the store of the header variables, under names that sectionVariable
        // makes. addHeader drops variables of the file with such names, so the two cannot be
        // confused.
        db_->headerVariables().set(sectionVariable(section.name), std::move(section.tags));
    }
    // Runs last, when insertions_ holds the INSERTs found in blocks and in the spaces. On a cycle
    // the database is given up together with the Builder.
    if (!checkBlockCycles(error)) {
        return nullptr;
    }
    // db_ is a member, which a return statement does not move by itself, hence the explicit move.
    return std::move(db_);
}

} // namespace

std::unique_ptr<AcDbDatabase> buildDatabase(const ReadContext& context, StagedDrawing&& drawing,
                                            Warnings& warnings, std::optional<Diagnostic>& error) {
    return Builder(context, warnings).build(std::move(drawing), error);
}

} // namespace dxf
