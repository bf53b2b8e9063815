// The database: stubs, handles, open and close, erasure, adding objects, extents and the
// spatial index's upkeep.
#include "host/core/db/Database.h"

#include "host/core/db/BlockExtents.h"
#include "host/core/db/BlockReference.h"
#include "host/core/db/BlockTable.h"
#include "host/core/db/Classes.h"
#include "host/core/db/Entity.h"
#include "host/core/db/HeaderVariables.h"
#include "host/core/db/KeptObject.h"
#include "host/core/db/LayerTable.h"
#include "host/core/db/LinetypeTable.h"
#include "host/core/db/ModelExtents.h"
#include "host/core/db/ObjectStub.h"
#include "host/core/db/Open.h"
#include "host/core/db/RegionRuns.h"
#include "host/core/db/SpatialIndex.h"
#include "host/core/db/TextStyleTable.h"
#include "host/core/db/UndoJournal.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

namespace {

// Keeps a drawing's objects in stubs that stubs_ owns; ids point at the stubs, so an id stays
// usable after its object is freed. Objects enter through adopt, called by the append and add
// methods, which also list the id with its owner and tell the journal. Work on an object runs
// between open and close, counted in the stub, and closing a writer passes the change on to the
// model extents and the spatial index. Detach, reattach and the other restoring methods step back
// and forth without checks or journal entries. A stale index is rebuilt when next asked for.
template <class T>
T* peekAs(AcDbObjectId id) {
    return T::cast(AcDbDatabase::peek(id));
}

// The plan box of extents, when they are finite.
bool planBox(const ge::Box3d& extents, ge::Box2d& box) {
    // An empty box is turned away before its plan is taken; box is then left untouched.
    if (extents.isEmpty()) {
        return false;
    }
    box = extents.plan();
    // One infinite or NaN coordinate is enough to refuse the box, which keeps such entities out of
    // the spatial index. The box has been written by then, so callers must go by the result.
    return std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.max.x) &&
           std::isfinite(box.max.y);
}

// Frees the objects of a large drawing on several threads: millions of heap blocks, most of
// them long out of the caches, take one thread tens of milliseconds at every close and exit.
// The stubs stay for the members that go after.
void releaseObjects(std::vector<std::unique_ptr<db::ObjectStub>>& stubs) {
    constexpr std::size_t kMinPerThread = 8192;
    constexpr std::size_t kMaxThreads = 8;
    // The smallest of three limits wins. With 20000 stubs, 20000 / 8192 gives 2 threads on a
    // machine with two or more cores; below 16384 stubs the quotient is under 2 and the function
    // leaves the work to the ordinary destructors. hardware_concurrency() may return 0 when it
    // can't tell, hence the floor of 1.
    const std::size_t threads =
        std::min({kMaxThreads, std::size_t{std::max(1U, std::thread::hardware_concurrency())},
                  stubs.size() / kMinPerThread});
    if (threads < 2) {
        return;
    }
    const auto release = [&stubs, threads](std::size_t slice) {
        // Multiplying before dividing makes each slice end exactly where the next begins, with no
        // stub missed or freed twice. For 20000 stubs and 3 threads the bounds are 0, 6666, 13333
        // and 20000.
        const std::size_t end = stubs.size() * (slice + 1) / threads;
        for (std::size_t i = stubs.size() * slice / threads; i < end; ++i) {
            stubs[i]->object.reset();
        }
    };
    std::vector<std::jthread> workers;
    for (std::size_t slice = 1; slice < threads; ++slice) {
        workers.emplace_back(release, slice);
    }
    // The calling thread takes slice 0 itself. The jthreads join when workers goes out of scope,
    // so the function doesn't return before the last object is freed.
    release(0);
}

} // namespace

AcDbDatabase::AcDbDatabase(bool buildDefaultDrawing)
    : headerVariables_(std::make_unique<db::HeaderVariables>()),
      blockExtents_(std::make_unique<db::BlockExtentsCache>()),
      spatialIndex_(std::make_unique<db::SpatialIndex>()),
      regionRuns_(std::make_unique<db::RegionRuns>()),
      modelExtents_(std::make_unique<db::ModelExtents>()),
      journal_(std::make_unique<db::UndoJournal>(*this)) {
    // Set in the body, once the journal exists, because the notice calls into it with the header
    // variables.
    headerVariables_->setChangeNotice([this] { journal_->headerToBeChanged(*headerVariables_); });
    db::registerClasses();
    // A database built for reading leaves its tables without handles until the file names
    // them (setObjectHandle), so that the file's handles are free for them.
    const bool giveHandles = buildDefaultDrawing;
    // The four tables are adopted straight, without an owner or a journal entry. They must exist
    // before buildDefaultDrawing, which adds records to them.
    blockTable_ = AcDbObjectId(adopt(std::make_unique<AcDbBlockTable>(), {}, giveHandles));
    layerTable_ = AcDbObjectId(adopt(std::make_unique<AcDbLayerTable>(), {}, giveHandles));
    textStyleTable_ = AcDbObjectId(adopt(std::make_unique<AcDbTextStyleTable>(), {}, giveHandles));
    linetypeTable_ = AcDbObjectId(adopt(std::make_unique<AcDbLinetypeTable>(), {}, giveHandles));
    if (buildDefaultDrawing) {
        this->buildDefaultDrawing();
    }
}

AcDbDatabase::~AcDbDatabase() {
    // Runs while the members are still whole; the stubs themselves go with stubs_ afterwards.
    releaseObjects(stubs_);
}

// Fills a new drawing with the records that the lookups by name below rely on: three linetypes,
// layer 0, the Standard text style and the two space blocks. Linetypes come first because layer 0
// refers to Continuous.
void AcDbDatabase::buildDefaultDrawing() {
    AcDbObjectId id;
    const auto addLinetype = [&](std::u16string_view name, std::u16string_view comments) {
        auto record = std::make_unique<AcDbLinetypeTableRecord>();
        record->setName(name);
        record->setComments(comments);
        // Goes to addRecord directly, so neither the write guard nor the open state of the table
        // is asked.
        addRecord(*peekAs<AcDbSymbolTable>(linetypeTable_), id, std::move(record), {}, false);
        return id;
    };
    addLinetype(u"ByBlock", u"");
    addLinetype(u"ByLayer", u"");
    const AcDbObjectId continuous = addLinetype(u"Continuous", u"Solid line");

    auto layer = std::make_unique<AcDbLayerTableRecord>();
    layer->setName(u"0");
    layer->setLinetypeObjectId(continuous);
    // The id is written straight into clayer_, which makes layer 0 current without going through
    // setClayer; textstyle_ is filled the same way below.
    addRecord(*peekAs<AcDbSymbolTable>(layerTable_), clayer_, std::move(layer), {}, false);

    auto style = std::make_unique<AcDbTextStyleTableRecord>();
    style->setName(u"Standard");
    style->setFileName(u"txt");
    addRecord(*peekAs<AcDbSymbolTable>(textStyleTable_), textstyle_, std::move(style), {}, false);

    for (const std::u16string_view name : {ACDB_MODEL_SPACE, ACDB_PAPER_SPACE}) {
        auto block = std::make_unique<AcDbBlockTableRecord>();
        block->setName(name);
        addRecord(*peekAs<AcDbSymbolTable>(blockTable_), id, std::move(block), {}, false);
    }
}

Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbBlockTable*& table, AcDb::OpenMode mode) {
    return acdbOpenObject(table, blockTable_, mode);
}

Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbLayerTable*& table, AcDb::OpenMode mode) {
    return acdbOpenObject(table, layerTable_, mode);
}

Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbTextStyleTable*& table, AcDb::OpenMode mode) {
    return acdbOpenObject(table, textStyleTable_, mode);
}

Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbLinetypeTable*& table, AcDb::OpenMode mode) {
    return acdbOpenObject(table, linetypeTable_, mode);
}

AcDbObjectId AcDbDatabase::findRecord(AcDbObjectId table, std::u16string_view name) const {
    const auto* symbols = peekAs<AcDbSymbolTable>(table);
    // Gives a null id both when the table is not a symbol table and when the name isn't found.
    return symbols != nullptr ? symbols->find(name, false) : AcDbObjectId();
}

AcDbObjectId AcDbDatabase::modelSpaceId() const {
    // The id is cached because inModelSpace asks for it at each change. A null result is not kept
    // as an answer: while a file is still being read the lookup is repeated until the block
    // exists. detach clears the cache when it takes that block away.
    if (modelSpace_.isNull()) {
        modelSpace_ = findRecord(blockTable_, ACDB_MODEL_SPACE);
    }
    return modelSpace_;
}

AcDbObjectId AcDbDatabase::paperSpaceId() const {
    return findRecord(blockTable_, ACDB_PAPER_SPACE);
}

AcDbObjectId AcDbDatabase::layerZero() const {
    return findRecord(layerTable_, u"0");
}

AcDbObjectId AcDbDatabase::byLayerLinetype() const {
    return findRecord(linetypeTable_, u"ByLayer");
}

AcDbObjectId AcDbDatabase::byBlockLinetype() const {
    return findRecord(linetypeTable_, u"ByBlock");
}

AcDbObjectId AcDbDatabase::continuousLinetype() const {
    return findRecord(linetypeTable_, u"Continuous");
}

AcDbObjectId AcDbDatabase::clayer() const {
    // The current layer may have been erased since it was set; layer 0 then stands in, and clayer_
    // keeps its value, so unerasing the layer makes it current again.
    return !clayer_.isNull() && !clayer_.isErased() ? clayer_ : layerZero();
}

Acad::ErrorStatus AcDbDatabase::setClayer(AcDbObjectId layer) {
    if (layer.database() != this || peekAs<AcDbLayerTableRecord>(layer) == nullptr) {
        return Acad::eInvalidInput;
    }
    // The journal needs the old value as well as the new, so it is told before clayer_ is
    // overwritten.
    journal_->currentLayerChanged(clayer_, layer);
    clayer_ = layer;
    return Acad::eOk;
}

AcDbObjectId AcDbDatabase::textstyle() const {
    return !textstyle_.isNull() && !textstyle_.isErased()
               ? textstyle_
               : findRecord(textStyleTable_, u"Standard");
}

Acad::ErrorStatus AcDbDatabase::setTextstyle(AcDbObjectId style) {
    if (style.database() != this || peekAs<AcDbTextStyleTableRecord>(style) == nullptr) {
        return Acad::eInvalidInput;
    }
    journal_->currentTextStyleChanged(textstyle_, style);
    textstyle_ = style;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& id, bool /*createIfNotFound*/,
                                                const AcDbHandle& handle) const {
    const auto it = byHandle_.find(handle);
    if (it == byHandle_.end()) {
        id = AcDbObjectId();
        return Acad::eUnknownHandle;
    }
    id = AcDbObjectId(it->second);
    return Acad::eOk;
}

void AcDbDatabase::setHandseed(const AcDbHandle& seed) {
    // The seed only moves up here: with the seed at 20, asking for 30 sets it, while asking for 10
    // changes nothing. Callers can therefore pass handles in any order.
    if (seed > handseed_) {
        handseed_ = seed;
    }
}

AcDbHandle AcDbDatabase::handleOf(db::ObjectStub& stub) {
    // Hands out a handle late, for objects adopted without one such as the tables of a database
    // built for reading. Later calls return the same handle.
    if (stub.handle.isNull()) {
        const AcDbHandle before = handseed_;
        stub.handle = handseed_;
        handseed_ = handseed_.next();
        byHandle_[stub.handle] = &stub;
        // Passes the seed from before and after, the pair that lowerHandseed takes to put it back.
        journal_->handleGiven(stub, before, handseed_);
    }
    return stub.handle;
}

Acad::ErrorStatus AcDbDatabase::setObjectHandle(AcDbObjectId id, AcDbHandle handle) {
    if (id.isNull()) {
        return Acad::eNullObjectId;
    }
    if (id.database() != this) {
        return Acad::eWrongDatabase;
    }
    if (handle.isNull()) {
        return Acad::eInvalidInput;
    }
    db::ObjectStub* stub = id.stub();
    const auto it = byHandle_.find(handle);
    if (it != byHandle_.end()) {
        // Setting the handle an object already has succeeds and changes nothing; a handle held by
        // another object is refused.
        return it->second == stub ? Acad::eOk : Acad::eDuplicateKey;
    }
    if (!stub->handle.isNull()) {
        // Drops the old entry first, or the old handle would still lead to this object.
        byHandle_.erase(stub->handle);
    }
    stub->handle = handle;
    byHandle_[handle] = stub;
    // Moves the seed past the handle just set, so that adopt and handleOf don't give it out a
    // second time.
    setHandseed(handle.next());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::reserveHandle(AcDbHandle handle) {
    if (handle.isNull()) {
        return Acad::eOk;
    }
    if (byHandle_.count(handle) != 0) {
        return Acad::eDuplicateKey;
    }
    // The handle isn't entered in byHandle_, as no object has it yet; moving the seed past it is
    // what keeps it from being given out.
    setHandseed(handle.next());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::updateExt(bool /*doBestFit*/) {
    // Also tells the extents whether some object is open for write at this moment, since the
    // changes of an open writer are only reported at its close.
    const ge::Box3d& all =
        modelExtents_->current(peekAs<AcDbBlockTableRecord>(modelSpaceId()), writers_ > 0);
    if (all.isEmpty()) {
        // Minimum above maximum marks a drawing with nothing to measure.
        extmin_ = {1e20, 1e20, 1e20};
        extmax_ = {-1e20, -1e20, -1e20};
    } else {
        extmin_ = all.min;
        extmax_ = all.max;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::checkWrite() const {
    // With no guard installed, writing is allowed.
    return writeGuard_ ? writeGuard_() : Acad::eOk;
}

AcDbObject* AcDbDatabase::peek(AcDbObjectId id) {
    // Reaches the object without opening it: no count changes, and erased objects are returned
    // too. The result is null for a null id or once release has freed the object.
    return id.isNull() ? nullptr : id.stub()->object.get();
}

db::ObjectStub* AcDbDatabase::adopt(std::unique_ptr<AcDbObject> object, AcDbHandle handle,
                                    bool giveHandle) {
    auto stub = std::make_unique<db::ObjectStub>();
    stub->database = this;
    stub->order = nextOrder_++;
    // A given handle is used as it stands. Callers check for duplicates beforehand, because the
    // map entry below is overwritten without a test. With giveHandle false the stub stays without
    // a handle and out of the map.
    if (handle.isNull() && giveHandle) {
        handle = handseed_;
    }
    if (!handle.isNull()) {
        byHandle_[handle] = stub.get();
        setHandseed(handle.next());
    }
    stub->handle = handle;
    // The back pointer is what ties the object to this database; the methods that add objects
    // refuse one that is already resident.
    object->stub_ = stub.get();
    stub->object = std::move(object);
    stubs_.push_back(std::move(stub));
    // Each stub has its own heap block, so this pointer stays good when stubs_ grows and moves its
    // elements.
    return stubs_.back().get();
}

Acad::ErrorStatus AcDbDatabase::open(db::ObjectStub& stub, AcDb::OpenMode mode, bool openErased) {
    // A detached object can't be opened either way: with openErased it ends here, and without it
    // the erased flag that detach also sets gives eWasErased below.
    if (!stub.object || (stub.detached && openErased)) {
        return Acad::eKeyNotFound;
    }
    if (stub.erased && !openErased) {
        return Acad::eWasErased;
    }
    // One writer or many readers: a writer shuts out both modes, while readers shut out only a
    // writer.
    if (stub.writer) {
        return Acad::eWasOpenedForWrite;
    }
    if (mode == AcDb::kForWrite) {
        if (stub.readers > 0) {
            return Acad::eWasOpenedForRead;
        }
        // The guard is asked before any count changes, so a refusal leaves the stub as it was.
        const Acad::ErrorStatus allowed = checkWrite();
        if (allowed != Acad::eOk) {
            return allowed;
        }
        stub.writer = true;
        ++writers_;
        // Cleared at opening rather than at close, since the object may change from here on.
        regionRuns_->clear();
    } else {
        ++stub.readers;
    }
    ++openCount_;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::close(db::ObjectStub& stub) {
    if (stub.writer) {
        stub.writer = false;
        // The counts go down before the change is reported, so that this writer no longer counts
        // as open.
        --writers_;
        --openCount_;
        contentChanged(stub);
        entityChanged(stub);
        return Acad::eOk;
    }
    // Closes one reader of possibly several; nothing can have changed, so nothing is reported.
    if (stub.readers > 0) {
        --stub.readers;
        --openCount_;
        return Acad::eOk;
    }
    return Acad::eNotOpenForRead;
}

Acad::ErrorStatus AcDbDatabase::upgrade(db::ObjectStub& stub) {
    if (stub.writer) {
        return Acad::eWasOpenedForWrite;
    }
    if (stub.readers == 0) {
        return Acad::eNotOpenForRead;
    }
    // Only a sole reader may become the writer, as others would see the object change under them.
    if (stub.readers > 1) {
        return Acad::eWasOpenedForRead;
    }
    const Acad::ErrorStatus allowed = checkWrite();
    if (allowed != Acad::eOk) {
        return allowed;
    }
    // openCount_ stays as it is: the one opening goes on in another mode and still needs exactly
    // one close.
    stub.readers = 0;
    stub.writer = true;
    ++writers_;
    regionRuns_->clear();
    return Acad::eOk;
}

bool AcDbDatabase::isPermanent(const db::ObjectStub& stub) const {
    // The const_cast is only there to build an id for comparing; the stub isn't changed. Layer 0
    // and the two spaces are found by name, so it is the records now bearing those names that are
    // protected.
    const AcDbObjectId id(const_cast<db::ObjectStub*>(&stub));
    return id == blockTable_ || id == layerTable_ || id == textStyleTable_ ||
           id == linetypeTable_ || id == layerZero() || id == modelSpaceId() ||
           id == paperSpaceId();
}

Acad::ErrorStatus AcDbDatabase::setErased(db::ObjectStub& stub, bool erased) {
    if (stub.erased == erased) {
        return erased ? Acad::eWasErased : Acad::eWasNotErased;
    }
    if (erased && isPermanent(stub)) {
        return Acad::eNotApplicable;
    }
    // While a record was erased, another may have taken its name. Bringing it back would put the
    // same name in the table twice, so unerasing is refused then.
    const auto* table = AcDbSymbolTable::cast(peek(stub.object->ownerId()));
    const auto* record = AcDbSymbolTableRecord::cast(stub.object.get());
    if (table != nullptr && record != nullptr && !erased &&
        !table->find(record->name(), false).isNull()) {
        return Acad::eDuplicateKey;
    }
    // The checks end here. applyErased makes the change itself and neither checks nor journals.
    journal_->erasedChanged(stub, erased);
    applyErased(stub, erased);
    return Acad::eOk;
}

void AcDbDatabase::applyErased(db::ObjectStub& stub, bool erased) {
    if (const auto* table = AcDbSymbolTable::cast(peek(stub.object->ownerId()));
        table != nullptr && AcDbSymbolTableRecord::cast(stub.object.get()) != nullptr) {
        // Whether a record counts under its name depends on the erased flag, so the table is told
        // in both directions.
        table->nameIndexChanged();
    }
    // Must be set before entityChanged runs, which takes a stub still marked erased out of the
    // index instead of entering it.
    stub.erased = erased;
    regionRuns_->clear();
    contentChanged(stub);
    if (erased) {
        unindex(stub);
        if (inModelSpace(stub)) {
            modelExtents_->entityErased(stub);
        }
    } else {
        entityChanged(stub);
    }
}

// Finds the list that holds the object's id. The owner must be of the kind that place names, as
// the cast result is used without a test; the last two places have no owner and use the database's
// own lists.
std::vector<AcDbObjectId>& AcDbDatabase::placeOf(const db::ObjectStub& stub, db::Place place) {
    const AcDbObjectId owner = stub.object->ownerId();
    switch (place) {
    case db::Place::block:
        return peekAs<AcDbBlockTableRecord>(owner)->entities_;
    case db::Place::table:
        return peekAs<AcDbSymbolTable>(owner)->records_;
    case db::Place::keptChild:
        return peekAs<db::KeptObject>(owner)->children();
    case db::Place::keptTable:
        return keptTables_;
    case db::Place::objects:
        break;
    }
    return objects_;
}

void AcDbDatabase::detach(db::ObjectStub& stub, db::Place place) {
    std::vector<AcDbObjectId>& list = placeOf(stub, place);
    const AcDbObjectId id(&stub);
    // Steps are undone newest first, so the object is nearly always the list's last.
    if (const auto it = std::find(list.rbegin(), list.rend(), id); it != list.rend()) {
        // A reverse iterator's base() lies one element after the one it refers to, so it is
        // stepped on first. For a match at index 4 of 5, base() is 5 and next(it).base() is 4, the
        // element to erase.
        list.erase(std::next(it).base());
    }
    if (place == db::Place::table) {
        peekAs<AcDbSymbolTable>(stub.object->ownerId())->nameIndexChanged();
    }
    // The entry goes only if it still leads to this stub, as the handle may belong to another
    // object by now. The stub keeps its handle, which lets reattach enter it again.
    if (const auto it = byHandle_.find(stub.handle); it != byHandle_.end() && it->second == &stub) {
        byHandle_.erase(it);
    }
    // Without this modelSpaceId() would go on returning a block that is no longer in the table.
    if (modelSpace_ == id) {
        modelSpace_ = AcDbObjectId();
    }
    unindex(stub);
    regionRuns_->clear();
    modelExtents_->forget();
    stub.erased = true;
    // Marks the stub as out of the drawing, not merely erased; release frees the object of such a
    // stub only. The stub stays in stubs_, so ids that point at it remain valid to ask.
    stub.detached = true;
    contentChanged(stub);
}

void AcDbDatabase::reattach(db::ObjectStub& stub, db::Place place) {
    // Puts the id at the end of the list, where the object stood when it was added, provided steps
    // are redone in their first order.
    placeOf(stub, place).push_back(AcDbObjectId(&stub));
    if (place == db::Place::table) {
        peekAs<AcDbSymbolTable>(stub.object->ownerId())->nameIndexChanged();
    }
    if (!stub.handle.isNull()) {
        byHandle_[stub.handle] = &stub;
    }
    // Both flags are cleared before entityChanged, or it would treat the entity as erased and
    // leave it out of the index.
    stub.erased = false;
    stub.detached = false;
    contentChanged(stub);
    entityChanged(stub);
}

void AcDbDatabase::release(db::ObjectStub& stub) {
    // An object that has been reattached is in use again and is left alone.
    if (stub.detached) {
        stub.object.reset();
    }
}

void AcDbDatabase::stateRestored(db::ObjectStub& stub) {
    if (const auto* table = AcDbSymbolTable::cast(peek(stub.object->ownerId()));
        table != nullptr && AcDbSymbolTableRecord::cast(stub.object.get()) != nullptr) {
        table->nameIndexChanged();
    }
    // The restored object may itself be a table, whose list of records could differ from before;
    // the step above covers a record whose name may have changed.
    if (auto* table = AcDbSymbolTable::cast(stub.object.get())) {
        table->nameIndexChanged();
    }
    regionRuns_->clear();
    contentChanged(stub);
    entityChanged(stub);
}

// Takes back one advance of the seed. With before 20 and after 21, a seed of 21 returns to 20,
// while a seed of 25 stays.
void AcDbDatabase::lowerHandseed(AcDbHandle before, AcDbHandle after) {
    // A handle given out since (a table's late one, outside any group) keeps the seed above it.
    if (handseed_ == after) {
        handseed_ = before;
    }
}

void AcDbDatabase::takeHandleBack(db::ObjectStub& stub) {
    if (const auto it = byHandle_.find(stub.handle); it != byHandle_.end() && it->second == &stub) {
        byHandle_.erase(it);
    }
    // A null handle puts the stub back to the state in which handleOf gives a new one.
    stub.handle = AcDbHandle();
}

// Leaves the seed alone; moving it is up to the caller.
void AcDbDatabase::giveHandleAgain(db::ObjectStub& stub, AcDbHandle handle) {
    stub.handle = handle;
    byHandle_[handle] = &stub;
}

// Writes the member directly: setClayer and setTextstyle would enter the change in the journal
// again.
void AcDbDatabase::restoreCurrent(bool textStyle, AcDbObjectId record) {
    (textStyle ? textstyle_ : clayer_) = record;
}

void AcDbDatabase::objectToBeModified(db::ObjectStub& stub) {
    journal_->objectToBeModified(stub);
}

bool AcDbDatabase::inModelSpace(const db::ObjectStub& stub) const {
    // The test for a null model space matters while there is none: an object without an owner has
    // a null owner id too, and would otherwise match.
    return AcDbEntity::cast(stub.object.get()) != nullptr &&
           stub.object->ownerId() == modelSpaceId() && !modelSpaceId().isNull();
}

void AcDbDatabase::contentChanged(const db::ObjectStub& stub) {
    // Counts changes outside model space, so an unchanged number means blocks, tables and styles
    // are as they were, whatever happened to model space's entities. The stub's owner must be set
    // before this is called.
    if (!inModelSpace(stub)) {
        ++contentGeneration_;
    }
}

void AcDbDatabase::unindex(db::ObjectStub& stub) {
    // The flag spares a search for entities that were never entered.
    if (stub.indexed) {
        spatialIndex_->remove(stub);
    }
}

void AcDbDatabase::entityChanged(db::ObjectStub& stub) {
    if (!inModelSpace(stub)) {
        // A block's entity, a style or a table may change what references and texts measure;
        // model space's own record holds nothing that an entity measures.
        if (&stub != modelSpaceId().stub()) {
            modelExtents_->forget();
        }
        return;
    }
    // Comes before stub.extents is read below, and runs even when the index is stale, since the
    // model extents are kept apart from it.
    modelExtents_->entityChanged(stub, *AcDbEntity::cast(stub.object.get()));
    // The coming rebuild goes through all of model space, so single updates would be wasted.
    if (spatialIndexStale_) {
        return;
    }
    ge::Box2d box;
    if (stub.erased || !planBox(stub.extents, box)) {
        unindex(stub);
        return;
    }
    // Many closes leave the box as it was; the entry is then kept.
    if (spatialIndex_->isCurrent(stub, box)) {
        return;
    }
    // The old entry has to go before the new box is entered, or the entity would stand in the
    // index twice.
    unindex(stub);
    spatialIndex_->insert(stub, box);
}

Acad::ErrorStatus AcDbDatabase::appendEntity(AcDbBlockTableRecord& block, AcDbObjectId& id,
                                             AcDbEntity* entity) {
    // The id is null after any failure. Until adopt is reached the entity stays the caller's; from
    // there the database owns it.
    id = AcDbObjectId();
    if (entity == nullptr) {
        return Acad::eNullObjectPointer;
    }
    if (entity->isDatabaseResident()) {
        return Acad::eAlreadyInDb;
    }
    if (!block.stub_->writer) {
        return Acad::eNotOpenForWrite;
    }
    const Acad::ErrorStatus allowed = checkWrite();
    if (allowed != Acad::eOk) {
        return allowed;
    }
    entity->setDatabaseDefaults(this);
    // Read before adopt moves the seed, so that the journal gets the value to go back to.
    const AcDbHandle seed = handseed_;
    db::ObjectStub* stub = adopt(std::unique_ptr<AcDbObject>(entity), {});
    entity->setOwnerId(block.objectId());
    block.entities_.push_back(AcDbObjectId(stub));
    journal_->added(*stub, db::Place::block, seed, handseed_);
    // Appending leaves the entity open for write; its close enters it in the spatial index.
    stub->writer = true;
    ++writers_;
    ++openCount_;
    id = AcDbObjectId(stub);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::checkRecord(const AcDbSymbolTable& table,
                                            const AcDbObject& object) const {
    const auto* record = AcDbSymbolTableRecord::cast(&object);
    if (record == nullptr || !table.accepts(*record)) {
        return Acad::eNotThatKindOfClass;
    }
    if (record->name().empty()) {
        return Acad::eInvalidInput;
    }
    // Needed before addRecord, which appends without looking for the same name.
    if (!table.find(record->name(), false).isNull()) {
        return Acad::eDuplicateKey;
    }
    return Acad::eOk;
}

// The shared last step of adding a record. It checks nothing, so callers must have settled kind,
// name, handle and write permission.
Acad::ErrorStatus AcDbDatabase::addRecord(AcDbSymbolTable& table, AcDbObjectId& id,
                                          std::unique_ptr<AcDbObject> record, AcDbHandle handle,
                                          bool leaveOpen) {
    const AcDbHandle seed = handseed_;
    db::ObjectStub* stub = adopt(std::move(record), handle);
    // The owner is set before contentChanged, which reads it.
    stub->object->setOwnerId(table.objectId());
    id = AcDbObjectId(stub);
    table.appendRecord(id);
    contentChanged(*stub);
    journal_->added(*stub, db::Place::table, seed, handseed_);
    if (leaveOpen) {
        stub->writer = true;
        ++writers_;
        ++openCount_;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::addTableRecord(AcDbSymbolTable& table, AcDbObjectId& id,
                                               AcDbSymbolTableRecord* record) {
    id = AcDbObjectId();
    if (record == nullptr) {
        return Acad::eNullObjectPointer;
    }
    if (record->isDatabaseResident()) {
        return Acad::eAlreadyInDb;
    }
    if (!table.stub_->writer) {
        return Acad::eNotOpenForWrite;
    }
    // The checks run on the raw pointer, and the unique_ptr is made only after they pass; made
    // sooner, it would delete the caller's record on a refusal.
    Acad::ErrorStatus status = checkRecord(table, *record);
    if (status == Acad::eOk) {
        status = checkWrite();
    }
    if (status != Acad::eOk) {
        return status;
    }
    return addRecord(table, id, std::unique_ptr<AcDbObject>(record), {}, true);
}

// Adds an object by the kind of its owner: a block takes entities, a symbol table its own records,
// a kept object children, and a null owner means the database's own list. Unlike appendEntity it
// takes ownership at once, so a refused object is destroyed, and the added object is not left
// open.
Acad::ErrorStatus AcDbDatabase::addObject(std::unique_ptr<AcDbObject> object, AcDbObjectId owner,
                                          AcDbHandle handle, AcDbObjectId* id) {
    if (!object) {
        return Acad::eNullObjectPointer;
    }
    if (object->isDatabaseResident()) {
        return Acad::eAlreadyInDb;
    }
    // Checked here because adopt would redirect the handle to the new object.
    if (!handle.isNull() && byHandle_.count(handle) != 0) {
        return Acad::eDuplicateKey;
    }
    if (!owner.isNull() && owner.database() != this) {
        return Acad::eWrongDatabase;
    }
    const Acad::ErrorStatus allowed = checkWrite();
    if (allowed != Acad::eOk) {
        return allowed;
    }
    regionRuns_->clear();
    modelExtents_->forget();
    AcDbObject* ownerObject = peek(owner);
    const AcDbHandle seed = handseed_;
    AcDbObjectId added;
    if (owner.isNull()) {
        added = AcDbObjectId(adopt(std::move(object), handle));
        objects_.push_back(added);
        journal_->added(*added.stub(), db::Place::objects, seed, handseed_);
    } else if (auto* block = AcDbBlockTableRecord::cast(ownerObject)) {
        // The plain pointer is kept because object is moved away two steps later, while the owner
        // is still to be set.
        auto* entity = AcDbEntity::cast(object.get());
        if (entity == nullptr) {
            return Acad::eNotThatKindOfClass;
        }
        entity->setDatabaseDefaults(this);
        added = AcDbObjectId(adopt(std::move(object), handle));
        entity->setOwnerId(owner);
        block->entities_.push_back(added);
        journal_->added(*added.stub(), db::Place::block, seed, handseed_);
        if (owner == modelSpaceId()) {
            // Marks the index instead of inserting, so that reading a drawing with many entities
            // costs one rebuild at the first query.
            spatialIndexStale_ = true;
        }
    } else if (auto* table = AcDbSymbolTable::cast(ownerObject)) {
        const Acad::ErrorStatus status = checkRecord(*table, *object);
        if (status != Acad::eOk) {
            return status;
        }
        addRecord(*table, added, std::move(object), handle, false);
    } else if (auto* kept = db::KeptObject::cast(ownerObject)) {
        added = AcDbObjectId(adopt(std::move(object), handle));
        added.stub()->object->setOwnerId(owner);
        kept->appendChild(added);
        journal_->added(*added.stub(), db::Place::keptChild, seed, handseed_);
    } else {
        return Acad::eInvalidInput;
    }
    if (id != nullptr) {
        *id = added;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::addKeptTable(std::unique_ptr<db::KeptObject> table,
                                             AcDbHandle handle, AcDbObjectId* id) {
    if (!table) {
        return Acad::eNullObjectPointer;
    }
    if (table->isDatabaseResident()) {
        return Acad::eAlreadyInDb;
    }
    if (!handle.isNull() && byHandle_.count(handle) != 0) {
        return Acad::eDuplicateKey;
    }
    const Acad::ErrorStatus allowed = checkWrite();
    if (allowed != Acad::eOk) {
        return allowed;
    }
    const AcDbHandle seed = handseed_;
    const AcDbObjectId added(adopt(std::move(table), handle));
    // These tables have no owner object; this list is the place that detach and reattach find them
    // by.
    keptTables_.push_back(added);
    contentChanged(*added.stub());
    journal_->added(*added.stub(), db::Place::keptTable, seed, handseed_);
    if (id != nullptr) {
        *id = added;
    }
    return Acad::eOk;
}

const db::SpatialIndex& AcDbDatabase::spatialIndex() const {
    // The rebuild is put off to the first query after the index went stale; later queries use it
    // as it is.
    if (spatialIndexStale_) {
        rebuildSpatialIndex();
    }
    return *spatialIndex_;
}

void AcDbDatabase::rebuildSpatialIndex() const {
    std::vector<std::pair<ge::Box2d, db::ObjectStub*>> entries;
    if (const auto* space = peekAs<AcDbBlockTableRecord>(modelSpaceId())) {
        entries.reserve(space->entityIds().size());
        for (const AcDbObjectId id : space->entityIds()) {
            db::ObjectStub* stub = id.stub();
            // Cleared for every entity, including those left out below, so that unindex won't look
            // for an entry from before the rebuild.
            stub->indexed = false;
            ge::Box2d box;
            const auto* entity = AcDbEntity::cast(stub->object.get());
            // Erased entities and those without a finite box are left out, the same rule
            // entityChanged follows for a single one.
            if (entity != nullptr && !stub->erased &&
                planBox(db::ModelExtents::extentsOf(*stub, *entity), box)) {
                entries.emplace_back(box, stub);
            }
        }
    }
    spatialIndex_->rebuild(std::move(entries));
    // From here on entityChanged keeps the index up to date entity by entity.
    spatialIndexStale_ = false;
}
