// The sections of a written drawing, with what the version needs and the drawing lacks.
#include "host/core/dxf/DrawingWriter.h"

#include "host/core/db/BlockReference.h"
#include "host/core/db/HeaderVariables.h"
#include "host/core/db/KeptEntity.h"
#include "host/core/db/LayerTable.h"
#include "host/core/db/LinetypeTable.h"
#include "host/core/db/Polyline2d.h"
#include "host/core/db/Polyline3d.h"
#include "host/core/db/TextStyleTable.h"
#include "host/core/dxf/KeptTables.h"
#include "host/core/dxf/Numbers.h"
#include "host/core/dxf/SectionStore.h"
#include "host/core/dxf/TableParser.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace dxf {
namespace {

// Angles are held in radians and written in degrees, as styles() does with the obliquing angle:
// 0.2618 rad becomes about 15.
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
// The tables the host keeps as read, which the writer makes when a drawing lacks them.
constexpr std::u16string_view kKeptTables[] = {u"VPORT", u"VIEW", u"UCS", u"APPID", u"DIMSTYLE"};

// The object behind id as a const T, or null when it is of another class. Callers test the result
// where an id may name something else, and go on without a test where the table or block has to be
// there.
template <class T>
const T* peekAs(AcDbObjectId id) {
    return T::cast(AcDbDatabase::peek(id));
}

// Returns a reference, so an object without kept tags gets the one static empty list, which
// outlives the call. Callers can loop over the result without a null test.
const std::vector<db::DxfTag>& tagsOf(const AcDbObject& object) {
    static const std::vector<db::DxfTag> kNone;
    const db::TagList* tags = object.keptTagsIfAny();
    return tags != nullptr ? tags->tags : kNone;
}

// The value of the first group with code in tags, or empty.
std::u16string_view valueOf(const std::vector<db::DxfTag>& tags, int code) {
    // The result is a view into tags and is valid only while that vector lives unchanged. A caller
    // that edits the tags has to do so before it asks for the value.
    for (const db::DxfTag& t : tags) {
        if (t.code == code) {
            return t.value;
        }
    }
    return {};
}

// A bound of the extents as a DXF real can hold it: a box beyond the doubles (a block inserted
// at a huge scale) becomes the largest box there is, since inf or nan would not read back.
AcGePoint3d finiteBound(const AcGePoint3d& p, double ifUndefined) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    const auto bound = [&](double v) {
        // The nan test comes first because clamp compares, and each comparison with nan is false,
        // so nan would pass through. An infinite coordinate is cut to the largest double with its
        // sign kept, so -inf becomes about -1.8e308.
        return std::isnan(v) ? ifUndefined : std::clamp(v, -kLargest, kLargest);
    };
    return {bound(p.x), bound(p.y), bound(p.z)};
}

// The TrueType face of a text style as the ACAD application's extended data (1001 ACAD, 1000
// the face, 1071 the flags), or nothing when the style has none. Written from R2000 on, and
// before when the style keeps other ACAD data, whose first 1000 would be read back as the face.
std::vector<db::DxfTag> faceData(const AcDbTextStyleTableRecord& style, const KeptLayout& kept,
                                 DxfVersion version) {
    std::u16string typeface;
    FontFlags flags;
    style.font(typeface, flags.bold, flags.italic, flags.charset, flags.pitchAndFamily);
    bool keptAcadData = false;
    // Extended data is a flat list in which a 1001 group names the application for the groups
    // after it, so finding one 1001 with ACAD is enough to know that the style keeps ACAD data.
    for (const db::DxfTag& t : kept.xdata()) {
        keptAcadData = keptAcadData || (t.code == 1001 && t.value == u"ACAD");
    }
    if (typeface.empty() || (version < DxfVersion::AC1015 && !keptAcadData)) {
        return {};
    }
    // The flags go out as decimal digits. These are plain ASCII, so widening each char to a
    // char16_t gives the right text.
    const std::string value = std::to_string(fontFlagsValue(flags));
    return {{1001, u"ACAD"}, {1000, typeface}, {1071, std::u16string(value.begin(), value.end())}};
}

// Narrows text for parseHandle. A character beyond ASCII becomes '?', which is no hex digit,
// instead of being cut to its low byte, which could look like one: U+0141 would otherwise turn
// into 'A'.
std::string asciiOf(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

// A dictionary without an owner: its 330 is missing, 0, or no handle at all, which the writer
// writes as 0 (so that a drawing read back finds the same root).
bool isRootDictionary(const db::KeptObject& object, const std::vector<db::DxfTag>& tags) {
    if (object.dxfName() != u"DICTIONARY") {
        return false;
    }
    const std::optional<AcDbHandle> owner = parseHandle(asciiOf(valueOf(tags, 330)));
    return !owner || owner->isNull();
}

// In a dictionary's tags, group 3 holds the name of an entry and the group after it the handle.
// The comparison is exact, case included.
bool hasEntry(const std::vector<db::DxfTag>& dictionary, std::u16string_view name) {
    for (const db::DxfTag& t : dictionary) {
        if (t.code == 3 && t.value == name) {
            return true;
        }
    }
    return false;
}

// Copies the ids that are not erased, in their order. The table writers take the entry count for
// group 70 from the size of this list and then loop over the same list, so an erased record is
// neither counted nor written.
std::vector<AcDbObjectId> liveIds(const std::vector<AcDbObjectId>& ids) {
    std::vector<AcDbObjectId> live;
    live.reserve(ids.size());
    for (const AcDbObjectId id : ids) {
        if (!id.isErased()) {
            live.push_back(id);
        }
    }
    return live;
}

// The blocks that hold layouts, model space first, then paper spaces in table order.
std::vector<const AcDbBlockTableRecord*> layoutBlocks(const AcDbDatabase& db) {
    std::vector<const AcDbBlockTableRecord*> blocks;
    const auto* table = peekAs<AcDbBlockTable>(db.blockTableId());
    // Model space is put in by its id and left out of the loop below, so it comes first wherever
    // it stands in the table and is not listed twice. planObjects() numbers the layouts by this
    // order.
    if (const auto* model = peekAs<AcDbBlockTableRecord>(db.modelSpaceId())) {
        blocks.push_back(model);
    }
    for (const AcDbObjectId id : liveIds(table->recordIds())) {
        const auto* block = peekAs<AcDbBlockTableRecord>(id);
        if (block != nullptr && block->isLayout() && id != db.modelSpaceId()) {
            blocks.push_back(block);
        }
    }
    return blocks;
}

} // namespace

// Has to follow the same cases as the code that writes the records: a record that gets a fresh
// handle there and is not counted here pushes handles past $HANDSEED. An R2000 block without BLOCK
// and ENDBLK records that holds one 2D polyline of three vertices without handles and no SEQEND
// gives 2 + 3 + 1 = 6.
std::uint64_t recordsWithoutHandles(const AcDbDatabase& database, DxfVersion version) {
    const auto missing = [](const db::SubRecord* record) {
        return record == nullptr || record->handle.isNull() ? 1u : 0u;
    };
    std::uint64_t count = 0;
    const auto* table = peekAs<AcDbBlockTable>(database.blockTableId());
    for (const AcDbObjectId blockId : liveIds(table->recordIds())) {
        const auto* block = peekAs<AcDbBlockTableRecord>(blockId);
        // Before R13 the BLOCK carries the handle of the block's table record, so it never needs a
        // new one. ENDBLK takes its own in both cases, and the polyline above would then give 5.
        count += (hasSubclassMarkers(version) ? missing(block->blockBegin()) : 0) +
                 missing(block->blockEnd());
        for (const AcDbObjectId id : liveIds(block->entityIds())) {
            const AcDbObject* object = AcDbDatabase::peek(id);
            if (const auto* p2 = AcDb2dPolyline::cast(object)) {
                for (const db::Vertex2d& v : p2->vertices()) {
                    count += v.handle.isNull() ? 1 : 0;
                }
                count += missing(p2->seqEnd());
            } else if (const auto* p3 = AcDb3dPolyline::cast(object)) {
                for (const db::Vertex3d& v : p3->vertices()) {
                    count += v.handle.isNull() ? 1 : 0;
                }
                count += missing(p3->seqEnd());
            } else if (const auto* reference = AcDbBlockReference::cast(object);
                       reference != nullptr && !reference->attributes().empty()) {
                for (const db::SubRecord& a : reference->attributes()) {
                    count += a.handle.isNull() ? 1 : 0;
                }
                count += missing(reference->seqEnd());
            } else if (const auto* kept = db::KeptEntity::cast(object)) {
                // Followers are the records kept along with an entity the host does not model. No
                // SEQEND is added here, unlike in the branches above.
                for (const db::SubRecord& f : kept->followers()) {
                    count += f.handle.isNull() ? 1 : 0;
                }
            }
        }
    }
    return count;
}

// The body runs in a fixed order: the tables take their handles, the links are built, the fresh
// handles start at the database's seed, the objects are planned, and the rest is counted. Nothing
// is written yet. The context is initialised before the entity writer, which is built on it, so
// the member order in the class matters.
DrawingWriter::DrawingWriter(const AcDbDatabase& database, TagWriter& out, DxfVersion version)
    : db_(database), out_(out), version_(version), context_{out, version, AcDbHandle()},
      entities_(context_), record_(out, version) {
    // Tables that have no handle yet take theirs now, before the writer hands out its own; the
    // block table is written from R13 on only (R12 has no BLOCK_RECORD table).
    if (hasSubclassMarkers(version)) {
        database.blockTableId().handle();
    }
    database.layerTableId().handle();
    database.textStyleTableId().handle();
    database.linetypeTableId().handle();
    links_.emplace(database);
    context_.nextFresh = database.handseed();
    // Needs the links, to know which objects are dropped, and the start value of nextFresh, since
    // it draws handles at once. Those handles are already behind nextFresh when the seed is worked
    // out, so they are not counted again below.
    planObjects();
    // Every handle the writer will give out is counted now, so that $HANDSEED, written first,
    // lies just above the last of them and a file written twice is the same file.
    std::uint64_t more = recordsWithoutHandles(database, version);
    for (const std::u16string_view name : kKeptTables) {
        if (findKeptTable(name) == nullptr) {
            // A generated APPID or DIMSTYLE table comes with one record, which makes two handles;
            // the other three are empty and take one. If nextFresh is 0x100 here, six records lack
            // handles, and VPORT and APPID are missing, the seed is 0x100 + 6 + 1 + 2 = 0x109.
            more += name == u"APPID" || name == u"DIMSTYLE" ? 2 : 1;
        }
    }
    handseed_ = AcDbHandle(context_.nextFresh.value() + more);
}

// Gives the first kept TABLE of that name, or null. The constructor's count and keptTable() both
// ask this method whether a table has to be generated, which keeps the two in step.
const db::KeptObject* DrawingWriter::findKeptTable(std::u16string_view name) const {
    for (const AcDbObjectId id : db_.keptTables()) {
        const auto* kept = peekAs<db::KeptObject>(id);
        if (kept != nullptr && kept->dxfName() == u"TABLE" && keptTableName(*kept) == name) {
            return kept;
        }
    }
    return nullptr;
}

// Decides which dictionaries and layouts have to be made and gives them handles, before any
// section goes out. Before R13 there is no OBJECTS section, so generated_ stays empty, and the
// other methods take its null handles and empty list as nothing to add.
void DrawingWriter::planObjects() {
    if (!hasSubclassMarkers(version_)) {
        return;
    }
    for (const AcDbObjectId id : liveIds(db_.objects())) {
        const auto* object = peekAs<db::KeptObject>(id);
        // Dropped objects are passed over because objects() does not write them, and a root that
        // is not written could not hold the layout entry. The first match wins.
        if (object != nullptr && !links_->dropped(*object) &&
            isRootDictionary(*object, links_->tags(*object))) {
            generated_.fileRoot = object;
            break;
        }
    }
    // Without a root in the drawing, one is made together with the group dictionary it names. Both
    // handles are set or neither is, so objects() tests only the root.
    if (generated_.fileRoot == nullptr) {
        generated_.root = context_.fresh();
        generated_.groups = context_.fresh();
    }
    // Layouts are made only for a version that has them, and only when the file's root does not
    // name ACAD_LAYOUT yet. A second entry of that name would compete with the layouts already in
    // the drawing.
    if (!hasLayouts(version_) || (generated_.fileRoot != nullptr &&
                                  hasEntry(links_->tags(*generated_.fileRoot), u"ACAD_LAYOUT"))) {
        return;
    }
    generated_.layouts = context_.fresh();
    int order = 0;
    for (const AcDbBlockTableRecord* block : layoutBlocks(db_)) {
        const bool model = block->objectId() == db_.modelSpaceId();
        // The number in the name is the tab order. With model space at 0, the first paper space
        // has order 1 and becomes Layout1, the next Layout2.
        std::u16string name =
            model ? u"Model" : u"Layout" + number(static_cast<std::size_t>(order));
        generated_.layoutObjects.push_back({context_.fresh(), block->objectId(), name, order});
        ++order;
    }
}

// A null handle means that no layout was made for this block, either because the drawing brings
// its own or because the version has none.
AcDbHandle DrawingWriter::layoutOf(AcDbObjectId block) const {
    for (const GeneratedObjects::Layout& layout : generated_.layoutObjects) {
        if (layout.block == block) {
            return layout.handle;
        }
    }
    return {};
}

// HEADER comes first and already holds the seed, though the fresh handles are drawn later, while
// the records are written. A writer is therefore meant for one call: a second would draw handles
// again for records that lack them and go past the seed. EOF has to be the last record.
void DrawingWriter::write() {
    header();
    if (hasSubclassMarkers(version_)) {
        classes();
    }
    tables();
    blocks();
    entities();
    if (hasSubclassMarkers(version_)) {
        objects();
    }
    keptSections();
    out_.raw(0, "EOF");
}

void DrawingWriter::header() {
    out_.raw(0, "SECTION");
    out_.raw(2, "HEADER");
    const db::HeaderVariables& variables = db_.headerVariables();
    out_.raw(9, "$ACADVER");
    out_.text(1, versionName(version_));
    out_.raw(9, "$DWGCODEPAGE");
    // The code page is written here, next to the version, because the loop below leaves both out.
    // A drawing that has none gets ANSI_1252.
    const std::vector<db::DxfTag>* codePage = variables.find(u"$DWGCODEPAGE");
    out_.text(3, codePage != nullptr && !codePage->empty()
                     ? std::u16string_view(codePage->front().value)
                     : u"ANSI_1252");
    for (const db::HeaderVariables::Variable& v : variables.variables()) {
        // Section variables are not header variables at all: each holds the groups of a whole
        // section, which classes() or keptSections() writes. $HANDLING is left out before R13
        // because its own value follows below, and it would otherwise appear twice.
        if (v.name == u"$ACADVER" || v.name == u"$DWGCODEPAGE" || isSectionVariable(v.name) ||
            (v.name == u"$HANDLING" && !hasSubclassMarkers(version_))) {
            continue;
        }
        out_.text(9, v.name);
        for (const db::DxfTag& t : v.values) {
            writeKeptTag(out_, t);
        }
    }
    out_.raw(9, "$EXTMIN");
    // An undefined coordinate becomes the lowest double in the minimum and the highest in the
    // maximum, so an undefined box reads back as the widest one and not as an inverted one.
    out_.point(10, finiteBound(db_.extmin(), -std::numeric_limits<double>::max()));
    out_.raw(9, "$EXTMAX");
    out_.point(10, finiteBound(db_.extmax(), std::numeric_limits<double>::max()));
    const auto* layer = peekAs<AcDbSymbolTableRecord>(db_.clayer());
    out_.raw(9, "$CLAYER");
    // Layer 0 and the style Standard are the names that stand in when the current layer or text
    // style cannot be found, so the header still names one.
    out_.text(8, layer != nullptr ? std::u16string_view(layer->name()) : u"0");
    const auto* style = peekAs<AcDbSymbolTableRecord>(db_.textstyle());
    out_.raw(9, "$TEXTSTYLE");
    out_.text(7, style != nullptr ? std::u16string_view(style->name()) : u"Standard");
    if (!hasSubclassMarkers(version_)) {
        // Before R13 handles are optional: this drawing has them.
        out_.raw(9, "$HANDLING");
        out_.integer(70, 1);
    }
    out_.raw(9, "$HANDSEED");
    out_.handle(5, handseed_);
    out_.raw(0, "ENDSEC");
}

void DrawingWriter::classes() {
    out_.raw(0, "SECTION");
    out_.raw(2, "CLASSES");
    bool hasLayoutClass = false;
    if (const std::vector<db::DxfTag>* kept =
            db_.headerVariables().find(sectionVariable(u"CLASSES"))) {
        for (const db::DxfTag& t : *kept) {
            // Looks for a LAYOUT class while the kept classes are copied through, because
            // declaring the same class again would leave two records with one name.
            hasLayoutClass = hasLayoutClass || (t.code == 1 && t.value == u"LAYOUT");
            writeKeptTag(out_, t);
        }
    }
    // The class is declared only when objects() will write LAYOUT objects of the writer's own.
    // Layouts that came with the drawing rely on the classes kept from it.
    if (!generated_.layoutObjects.empty() && !hasLayoutClass) {
        out_.raw(0, "CLASS");
        out_.raw(1, "LAYOUT");
        out_.raw(2, "AcDbLayout");
        out_.raw(3, "ObjectDBX Classes");
        out_.integer(90, 0);
        if (version_ >= DxfVersion::AC1018) {
            out_.integer(91, 0);
        }
        out_.integer(280, 0);
        out_.integer(281, 0);
    }
    out_.raw(0, "ENDSEC");
}

void DrawingWriter::keptTable(std::u16string_view name, int handleCode) {
    const db::KeptObject* table = findKeptTable(name);
    if (table == nullptr) {
        generatedTable(name);
        return;
    }
    writeKeptTable(*table, name, handleCode);
}

void DrawingWriter::writeKeptTable(const db::KeptObject& kept, std::u16string_view name,
                                   int handleCode) {
    const db::KeptObject* table = &kept;
    const AcDbHandle handle = table->handle();
    // The count in the head is that of the entries still live, not the one that was read. A table
    // read with 70 = 3 and one entry erased since then is written with 70 = 2.
    const std::vector<AcDbObjectId> entries = liveIds(table->children());
    keptTableHead(*table, name, entries.size());
    for (const AcDbObjectId id : entries) {
        const auto* entry = peekAs<db::KeptObject>(id);
        if (entry != nullptr) {
            // The owner passed for each entry is the handle of this table, whatever owner the
            // entry's kept tags name.
            writeKeptRecord(out_, version_, entry->dxfName(), tagsOf(*entry), entry->handle(),
                            handle, {}, handleCode, KeptKind::tableEntry);
        }
    }
    out_.raw(0, "ENDTAB");
}

// The TABLE record of a kept table: name, handle, owner and marker first, as readers expect,
// the entry count of now, then the groups that follow (a DIMSTYLE table's own subclass).
void DrawingWriter::keptTableHead(const db::KeptObject& table, std::u16string_view name,
                                  std::size_t count) {
    const bool markers = hasSubclassMarkers(version_);
    const std::vector<db::DxfTag>& tags = tagsOf(table);
    out_.raw(0, "TABLE");
    out_.text(2, name);
    out_.handle(5, table.handle());
    std::size_t i = 0;
    bool nameSeen = false;
    bool handleSeen = false;
    // Application groups stand before the owner.
    std::vector<const db::DxfTag*> rest;
    bool inAppGroup = false;
    // Sorts the kept tags in one pass. Application groups go out at once, groups that are written
    // anew are dropped, and the others wait in rest until the owner, marker and count are out. For
    // DIMSTYLE, 100 AcDbDimStyleTable and 71 end up in rest and so follow the count.
    for (; i < tags.size(); ++i) {
        const db::DxfTag& t = tags[i];
        if (t.code == 102) {
            // A 102 group opens an application group when its value starts with a brace and closes
            // it otherwise. A 330 between the two is a reactor or the like, not the owner, and so
            // must not reach the tests below. Before R13 the whole group is dropped.
            inAppGroup = t.value.starts_with(u"{");
            if (markers) {
                writeKeptTag(out_, t);
            }
            continue;
        }
        if (inAppGroup) {
            if (markers) {
                writeKeptTag(out_, t);
            }
            continue;
        }
        // Only the first name and the first handle are dropped, since they were written at the
        // top. A later 2 or 5 belongs to other data and is kept.
        if ((t.code == 2 && !nameSeen) || (t.code == 5 && !handleSeen)) {
            nameSeen = nameSeen || t.code == 2;
            handleSeen = handleSeen || t.code == 5;
            continue;
        }
        if (t.code == 330 || t.code == 70 || (t.code == 100 && t.value == u"AcDbSymbolTable")) {
            continue;
        }
        // Versions before R13 know no subclass markers. Only the marker goes; the groups behind it
        // stay in rest.
        if (t.code == 100 && !markers) {
            continue;
        }
        rest.push_back(&t);
    }
    if (markers) {
        out_.handle(330, AcDbHandle());
        out_.raw(100, "AcDbSymbolTable");
    }
    out_.integer(70, static_cast<std::int64_t>(count));
    for (const db::DxfTag* t : rest) {
        writeKeptTag(out_, *t);
    }
}

// A table the drawing does not have: empty, except for the entries every drawing has (the
// application ACAD, the dimension style Standard).
void DrawingWriter::generatedTable(std::u16string_view name) {
    const bool markers = hasSubclassMarkers(version_);
    const bool appid = name == u"APPID";
    const bool dimstyle = name == u"DIMSTYLE";
    // One handle is drawn here and one more below for the record of APPID or DIMSTYLE. The
    // constructor reckons with exactly these numbers, so an entry added here has to be added there
    // too.
    const AcDbHandle handle = context_.fresh();
    out_.raw(0, "TABLE");
    out_.text(2, name);
    out_.handle(5, handle);
    if (markers) {
        out_.handle(330, AcDbHandle());
        out_.raw(100, "AcDbSymbolTable");
    }
    out_.integer(70, appid || dimstyle ? 1 : 0);
    if (dimstyle && markers) {
        out_.raw(100, "AcDbDimStyleTable");
        out_.integer(71, 1);
    }
    if (appid || dimstyle) {
        out_.text(0, name);
        // A DIMSTYLE record carries its handle in group 105, because group 5 is a dimension
        // variable in that record.
        out_.handle(dimstyle ? 105 : 5, context_.fresh());
        if (markers) {
            out_.handle(330, handle);
            out_.raw(100, "AcDbSymbolTableRecord");
            out_.raw(100, appid ? "AcDbRegAppTableRecord" : "AcDbDimStyleTableRecord");
        }
        out_.raw(2, appid ? "ACAD" : "Standard");
        out_.integer(70, 0);
    }
    out_.raw(0, "ENDTAB");
}

// Serves the tables the host models itself. The caller writes the records after it, as many as
// count says, and then ENDTAB.
void DrawingWriter::typedTableHead(const AcDbSymbolTable& table, std::u16string_view name,
                                   std::size_t count) {
    const KeptLayout kept(table.keptTagsIfAny());
    out_.raw(0, "TABLE");
    out_.text(2, name);
    out_.handle(5, table.handle());
    if (hasSubclassMarkers(version_)) {
        writeKeptTags(out_, version_, kept.head());
        out_.handle(330, AcDbHandle());
        out_.raw(100, "AcDbSymbolTable");
    }
    out_.integer(70, static_cast<std::int64_t>(count));
    for (const KeptLayout::Run& run : kept.runs()) {
        // The AcDbSymbolTable marker is already out, so a run under it adds only its groups.
        // Another run brings its own marker, except before R13, where its groups follow without
        // one.
        if (run.marker != u"AcDbSymbolTable" && !run.marker.empty() &&
            hasSubclassMarkers(version_)) {
            out_.text(100, run.marker);
        }
        writeKeptTags(out_, version_, run.tags);
    }
    writeKeptTags(out_, version_, kept.xdata());
}

void DrawingWriter::linetypes() {
    const auto* table = peekAs<AcDbLinetypeTable>(db_.linetypeTableId());
    const std::vector<AcDbObjectId> ids = liveIds(table->recordIds());
    typedTableHead(*table, u"LTYPE", ids.size());
    const bool markers = hasSubclassMarkers(version_);
    for (const AcDbObjectId id : ids) {
        const auto* linetype = peekAs<AcDbLinetypeTableRecord>(id);
        record_.begin(u"LTYPE", linetype->handle(), table->handle(), linetype->keptTagsIfAny());
        record_.subclass(u"AcDbSymbolTableRecord");
        record_.subclass(u"AcDbLinetypeTableRecord");
        out_.text(2, linetype->name());
        out_.integer(70, linetype->flags());
        out_.text(3, linetype->comments());
        out_.integer(72, 65);
        // A pattern with shapes or texts is written from its kept groups.
        std::size_t keptDashes = 0;
        for (const KeptLayout::Run& run : record_.kept().runs()) {
            for (const db::DxfTag& t : run.tags) {
                // Each 49 group is one element of the pattern. If any are kept, group 73 gives
                // their number and the dashes of the linetype are left out below: with three kept
                // and three in dashes(), writing both would give six elements under a count of 3.
                keptDashes += t.code == 49 ? 1 : 0;
            }
        }
        out_.integer(
            73, static_cast<std::int64_t>(keptDashes > 0 ? keptDashes : linetype->dashes().size()));
        out_.real(40, linetype->patternLength());
        if (keptDashes == 0) {
            for (const double dash : linetype->dashes()) {
                out_.real(49, dash);
                if (markers) {
                    out_.integer(74, 0);
                }
            }
        }
        record_.end();
    }
    out_.raw(0, "ENDTAB");
}

void DrawingWriter::layers() {
    const auto* table = peekAs<AcDbLayerTable>(db_.layerTableId());
    const std::vector<AcDbObjectId> ids = liveIds(table->recordIds());
    typedTableHead(*table, u"LAYER", ids.size());
    for (const AcDbObjectId id : ids) {
        const auto* layer = peekAs<AcDbLayerTableRecord>(id);
        record_.begin(u"LAYER", layer->handle(), table->handle(), layer->keptTagsIfAny());
        record_.subclass(u"AcDbSymbolTableRecord");
        record_.subclass(u"AcDbLayerTableRecord");
        out_.text(2, layer->name());
        // The states are added as bits to the stored flags: 1 for frozen, 2 for frozen in new
        // viewports, 4 for locked. A layer with flags 0 that is frozen and locked gives 5.
        out_.integer(70, layer->flags() | (layer->isFrozen() ? 1 : 0) | (layer->VPDFLT() ? 2 : 0) |
                             (layer->isLocked() ? 4 : 0));
        // An index outside 1 to 255 becomes 7. The sign of group 62 tells whether the layer is
        // off, so the index must not be 0, which has no negative: index 3 is written as 3 when on
        // and as -3 when off.
        const int color = layer->color().colorIndex() >= 1 && layer->color().colorIndex() <= 255
                              ? layer->color().colorIndex()
                              : 7;
        out_.integer(62, layer->isOff() ? -color : color);
        // The true colour goes out beside the index, not instead of it, so a reader that knows
        // only group 62 still finds a colour.
        if (layer->color().hasRGB() && version_ >= DxfVersion::AC1018) {
            out_.integer(420, layer->color().rgb());
        }
        const auto* linetype = peekAs<AcDbSymbolTableRecord>(layer->linetypeObjectId());
        out_.text(6, linetype != nullptr ? std::u16string_view(linetype->name()) : u"Continuous");
        if (version_ >= DxfVersion::AC1015) {
            // Plotting is the default, so only a layer that is not plotted needs the group.
            if (!layer->isPlottable()) {
                out_.integer(290, 0);
            }
            out_.integer(370, layer->lineWeight());
        }
        record_.end();
    }
    out_.raw(0, "ENDTAB");
}

void DrawingWriter::styles() {
    const auto* table = peekAs<AcDbTextStyleTable>(db_.textStyleTableId());
    const std::vector<AcDbObjectId> ids = liveIds(table->recordIds());
    typedTableHead(*table, u"STYLE", ids.size());
    for (const AcDbObjectId id : ids) {
        const auto* style = peekAs<AcDbTextStyleTableRecord>(id);
        record_.begin(u"STYLE", style->handle(), table->handle(), style->keptTagsIfAny());
        record_.subclass(u"AcDbSymbolTableRecord");
        record_.subclass(u"AcDbTextStyleTableRecord");
        out_.text(2, style->name());
        out_.integer(70, style->flags());
        out_.real(40, style->textSize());
        out_.real(41, style->xScale());
        out_.real(50, style->obliquingAngle() * kDegreesPerRadian);
        out_.integer(71, style->textGenerationFlags());
        out_.real(42, style->priorSize());
        out_.text(3, style->fileName());
        out_.text(4, style->bigFontFileName());
        // The face data depends on the kept extended data of this style, which record_ holds from
        // begin() to end(), so it has to be worked out between the two.
        record_.end(faceData(*style, record_.kept(), version_));
    }
    out_.raw(0, "ENDTAB");
}

void DrawingWriter::blockRecords() {
    const auto* table = peekAs<AcDbBlockTable>(db_.blockTableId());
    const std::vector<AcDbObjectId> ids = liveIds(table->recordIds());
    typedTableHead(*table, u"BLOCK_RECORD", ids.size());
    for (const AcDbObjectId id : ids) {
        const auto* block = peekAs<AcDbBlockTableRecord>(id);
        record_.begin(u"BLOCK_RECORD", block->handle(), table->handle(), block->keptTagsIfAny());
        record_.subclass(u"AcDbSymbolTableRecord");
        record_.subclass(u"AcDbBlockTableRecord");
        out_.text(2, block->name());
        const AcDbHandle layout = layoutOf(id);
        // Links the block to the layout planned for it, whose LAYOUT object comes later in
        // OBJECTS. A 340 among the kept groups takes precedence, so the record does not carry two.
        if (!layout.isNull() && !record_.kept().has(340)) {
            out_.handle(340, layout);
        }
        record_.end();
    }
    out_.raw(0, "ENDTAB");
}

void DrawingWriter::tables() {
    out_.raw(0, "SECTION");
    out_.raw(2, "TABLES");
    keptTable(u"VPORT", 5);
    linetypes();
    layers();
    styles();
    keptTable(u"VIEW", 5);
    keptTable(u"UCS", 5);
    keptTable(u"APPID", 5);
    keptTable(u"DIMSTYLE", 105);
    // Tables of other names, as read.
    for (const AcDbObjectId id : db_.keptTables()) {
        const auto* kept = peekAs<db::KeptObject>(id);
        if (kept == nullptr || kept->dxfName() != u"TABLE") {
            continue;
        }
        const std::u16string_view name = keptTableName(*kept);
        // The five names in kKeptTables were written above, from the drawing or generated, so they
        // are skipped here.
        if (std::find(std::begin(kKeptTables), std::end(kKeptTables), name) ==
            std::end(kKeptTables)) {
            writeKeptTable(*kept, name, 5);
        }
    }
    if (hasSubclassMarkers(version_)) {
        blockRecords();
    }
    out_.raw(0, "ENDSEC");
}

// R12 has names of its own for model space and the active paper space. Other paper spaces keep
// their names, since R12 knows only one. blocks() writes the result in both groups 2 and 3, which
// have to agree.
std::u16string DrawingWriter::blockNameForVersion(const AcDbBlockTableRecord& block) const {
    if (!hasSubclassMarkers(version_)) {
        if (block.objectId() == db_.modelSpaceId()) {
            return u"$MODEL_SPACE";
        }
        if (block.objectId() == db_.paperSpaceId()) {
            return u"$PAPER_SPACE";
        }
    }
    return block.name();
}

void DrawingWriter::blocks() {
    out_.raw(0, "SECTION");
    out_.raw(2, "BLOCKS");
    const auto* table = peekAs<AcDbBlockTable>(db_.blockTableId());
    for (const AcDbObjectId id : liveIds(table->recordIds())) {
        const auto* block = peekAs<AcDbBlockTableRecord>(id);
        const bool paper = block->isLayout() && id != db_.modelSpaceId();
        const std::u16string name = blockNameForVersion(*block);
        const db::SubRecord* begin = block->blockBegin();
        // R12 has no block records: the BLOCK carries the record's handle.
        const AcDbHandle beginHandle =
            !hasSubclassMarkers(version_)
                ? block->handle()
                : context_.orFresh(begin != nullptr ? begin->handle : AcDbHandle());
        // The owner is the block's table record, not the table. A handle the record already has is
        // kept, and only a missing one is drawn fresh, which is the case recordsWithoutHandles()
        // counts.
        record_.begin(u"BLOCK", beginHandle, block->handle(),
                      begin != nullptr ? begin->tags.get() : nullptr);
        record_.subclass(u"AcDbEntity");
        if (paper) {
            out_.integer(67, 1);
        }
        // An entity needs a layer. A kept group 8 supplies it, and layer 0 stands in only when
        // there is none, here and for the ENDBLK below.
        if (!record_.kept().has(8)) {
            out_.raw(8, "0");
        }
        record_.subclass(u"AcDbBlockBegin");
        out_.text(2, name);
        out_.integer(70, block->flags());
        out_.point(10, block->origin());
        out_.text(3, name);
        out_.text(1, block->pathName());
        if (!block->comments().empty() && version_ >= DxfVersion::AC1015) {
            out_.text(4, block->comments());
        }
        record_.end();
        // The entities of model space and of the active paper space go in ENTITIES.
        if (id != db_.modelSpaceId() && id != db_.paperSpaceId()) {
            for (const AcDbObjectId e : liveIds(block->entityIds())) {
                entities_.write(*peekAs<AcDbEntity>(e));
            }
        }
        const db::SubRecord* end = block->blockEnd();
        record_.begin(u"ENDBLK", context_.orFresh(end != nullptr ? end->handle : AcDbHandle()),
                      block->handle(), end != nullptr ? end->tags.get() : nullptr);
        record_.subclass(u"AcDbEntity");
        if (paper) {
            out_.integer(67, 1);
        }
        if (!record_.kept().has(8)) {
            out_.raw(8, "0");
        }
        record_.subclass(u"AcDbBlockEnd");
        record_.end();
    }
    out_.raw(0, "ENDSEC");
}

void DrawingWriter::entities() {
    out_.raw(0, "SECTION");
    out_.raw(2, "ENTITIES");
    // Model space goes first, then the active paper space. A drawing that lacks one of them just
    // adds nothing for it.
    for (const AcDbObjectId space : {db_.modelSpaceId(), db_.paperSpaceId()}) {
        const auto* block = peekAs<AcDbBlockTableRecord>(space);
        if (block == nullptr) {
            continue;
        }
        for (const AcDbObjectId id : block->entityIds()) {
            if (!id.isErased()) {
                entities_.write(*peekAs<AcDbEntity>(id));
            }
        }
    }
    out_.raw(0, "ENDSEC");
}

void DrawingWriter::objects() {
    out_.raw(0, "SECTION");
    out_.raw(2, "OBJECTS");
    // Writes only the start of a dictionary. The record stays open, and pairs of 3 and 350 written
    // after it are its entries, until the next group 0. The group dictionary gets no pairs and so
    // is empty.
    const auto dictionaryHead = [&](AcDbHandle handle, AcDbHandle owner) {
        out_.raw(0, "DICTIONARY");
        out_.handle(5, handle);
        out_.handle(330, owner);
        out_.raw(100, "AcDbDictionary");
        out_.integer(281, 1);
    };
    // A generated root is written before the other objects, because readers take the first
    // dictionary of OBJECTS for the root.
    if (!generated_.root.isNull()) {
        dictionaryHead(generated_.root, AcDbHandle());
        out_.raw(3, "ACAD_GROUP");
        out_.handle(350, generated_.groups);
        if (!generated_.layouts.isNull()) {
            out_.raw(3, "ACAD_LAYOUT");
            out_.handle(350, generated_.layouts);
        }
        dictionaryHead(generated_.groups, generated_.root);
    }
    for (const AcDbObjectId id : liveIds(db_.objects())) {
        const auto* object = peekAs<db::KeptObject>(id);
        if (object == nullptr || links_->dropped(*object)) {
            continue;
        }
        // A copy, since the layout entry may be added to it and the drawing itself is const.
        std::vector<db::DxfTag> tags = links_->tags(*object);
        if (object == generated_.fileRoot && !generated_.layouts.isNull()) {
            // The root dictionary names the layout dictionary made for it.
            std::size_t at = tags.size();
            for (std::size_t i = 0; i < tags.size(); ++i) {
                // Codes from 1000 up are extended data, which has to stay at the end of the
                // record, so the new entry goes in before the first of them. With the codes 330,
                // 100, 3, 350, 1001, 1000 it goes in at index 4; without extended data it goes at
                // the end.
                if (tags[i].code >= 1000) {
                    at = i;
                    break;
                }
            }
            tags.insert(tags.begin() + static_cast<std::ptrdiff_t>(at),
                        {db::DxfTag{3, u"ACAD_LAYOUT"}, db::DxfTag{350, generated_.layouts.hex()}});
        }
        // Read after the insertion, which can move the strings that the view would point into. An
        // owner that is missing or no handle is written as 0.
        const std::u16string_view owner = valueOf(tags, 330);
        writeKeptRecord(out_, version_, object->dxfName(), tags, object->handle(),
                        AcDbHandle(parseHandle(asciiOf(owner)).value_or(AcDbHandle())));
    }
    if (!generated_.layouts.isNull()) {
        // The layout dictionary belongs to whichever root is in the file, the one read or the one
        // made, and that root already names it.
        const AcDbHandle root =
            generated_.fileRoot != nullptr ? generated_.fileRoot->handle() : generated_.root;
        dictionaryHead(generated_.layouts, root);
        for (const GeneratedObjects::Layout& layout : generated_.layoutObjects) {
            out_.text(3, layout.name);
            out_.handle(350, layout.handle);
        }
        // A second loop, because the first LAYOUT record ends the dictionary: the names and
        // handles have to be complete before it starts.
        for (const GeneratedObjects::Layout& layout : generated_.layoutObjects) {
            const bool model = layout.block == db_.modelSpaceId();
            out_.raw(0, "LAYOUT");
            out_.handle(5, layout.handle);
            out_.handle(330, generated_.layouts);
            out_.raw(100, "AcDbPlotSettings");
            out_.raw(1, "");
            out_.raw(4, "");
            out_.raw(6, "");
            for (int code = 40; code <= 49; ++code) {
                out_.real(code, 0.0);
            }
            out_.real(140, 0.0);
            out_.real(141, 0.0);
            out_.real(142, 1.0);
            out_.real(143, 1.0);
            out_.integer(70, model ? 1712 : 688);
            out_.integer(72, 0);
            out_.integer(73, 0);
            out_.integer(74, 5);
            out_.raw(7, "");
            out_.integer(75, 16);
            out_.real(147, 1.0);
            out_.real(148, 0.0);
            out_.real(149, 0.0);
            out_.raw(100, "AcDbLayout");
            out_.text(1, layout.name);
            out_.integer(70, 1);
            out_.integer(71, layout.order);
            out_.point2(10, 0.0, 0.0);
            out_.point2(11, 420.0, 297.0);
            out_.point(12, AcGePoint3d::kOrigin);
            // The minimum lies above the maximum, which makes the extents an empty box that the
            // first real point would replace.
            out_.point(14, AcGePoint3d(1e20, 1e20, 1e20));
            out_.point(15, AcGePoint3d(-1e20, -1e20, -1e20));
            out_.real(146, 0.0);
            out_.point(13, AcGePoint3d::kOrigin);
            out_.point(16, AcGePoint3d(1.0, 0.0, 0.0));
            out_.point(17, AcGePoint3d(0.0, 1.0, 0.0));
            out_.integer(76, 0);
            // This second 330 stands under AcDbLayout and names the block record of the layout,
            // while the first one names the owner. It is the way back from the 340 that
            // blockRecords() writes.
            out_.handle(330, peekAs<AcDbObject>(layout.block)->handle());
        }
    }
    out_.raw(0, "ENDSEC");
}

void DrawingWriter::keptSections() {
    for (const db::HeaderVariables::Variable& v : db_.headerVariables().variables()) {
        // CLASSES is left out because classes() has its own place for it after HEADER; before R13
        // it is not written at all. The section's name is the variable's name without its first
        // character.
        if (!isSectionVariable(v.name) || v.name == sectionVariable(u"CLASSES")) {
            continue;
        }
        out_.raw(0, "SECTION");
        out_.text(2, std::u16string_view(v.name).substr(1));
        for (const db::DxfTag& t : v.values) {
            writeKeptTag(out_, t);
        }
        out_.raw(0, "ENDSEC");
    }
}

} // namespace dxf
