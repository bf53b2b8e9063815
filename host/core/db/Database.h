// AcDbDatabase: one drawing's objects, symbol tables, header variables and extents.
#pragma once

#include "host/core/db/Enums.h"
#include "host/core/db/Handle.h"
#include "host/core/db/ObjectId.h"
#include "host/core/ge/Box.h"
#include "host/core/ge/Point3d.h"
#include "host/core/rx/ErrorStatus.h"
#include "host/core/rx/RxMembers.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class AcDbObject;
class AcDbEntity;
class AcDbBlockTable;
class AcDbLayerTable;
class AcDbLinetypeTable;
class AcDbTextStyleTable;
class AcDbSymbolTable;
class AcDbSymbolTableRecord;
class AcDbBlockTableRecord;
namespace db {
class BlockExtentsCache;
class HeaderVariables;
class KeptObject;
class ModelExtents;
class RegionRuns;
class SpatialIndex;
class UndoJournal;
struct ObjectStub;
enum class Place : std::uint8_t;
} // namespace db

// The database owns every resident object through its stub (see ObjectId.h); stubs are
// never freed before the database, so ids stay valid for its life. See README.md for the
// open/close discipline, ids and handles, the write guard and the undo journal.
class AcDbDatabase : public rx::Members<AcDbDatabase, AcRxObject> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbDatabase";

    // Asked before any object of the database is opened for write and before anything is
    // added to it; a status other than eOk refuses the write with that status (the document
    // layer answers eLockViolation while the document is not locked for write).
    using WriteGuard = std::function<Acad::ErrorStatus()>;

    // The symbol tables always exist. buildDefaultDrawing adds what every drawing has: layer
    // "0", linetypes "ByBlock", "ByLayer" and "Continuous", text style "Standard", and the
    // blocks "*Model_Space" and "*Paper_Space". A reader that fills the database from a file
    // builds none of them and adds them as it reads them.
    explicit AcDbDatabase(bool buildDefaultDrawing = true);
    ~AcDbDatabase() override;
    AcDbDatabase(const AcDbDatabase&) = delete;
    AcDbDatabase& operator=(const AcDbDatabase&) = delete;

    // Opens a symbol table (as acdbOpenObject would).
    Acad::ErrorStatus getSymbolTable(AcDbBlockTable*& table, AcDb::OpenMode mode);
    Acad::ErrorStatus getSymbolTable(AcDbLayerTable*& table, AcDb::OpenMode mode);
    Acad::ErrorStatus getSymbolTable(AcDbTextStyleTable*& table, AcDb::OpenMode mode);
    Acad::ErrorStatus getSymbolTable(AcDbLinetypeTable*& table, AcDb::OpenMode mode);
    Acad::ErrorStatus getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode) {
        return getSymbolTable(table, mode);
    }
    Acad::ErrorStatus getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode) {
        return getSymbolTable(table, mode);
    }
    Acad::ErrorStatus getTextStyleTable(AcDbTextStyleTable*& table, AcDb::OpenMode mode) {
        return getSymbolTable(table, mode);
    }
    Acad::ErrorStatus getLinetypeTable(AcDbLinetypeTable*& table, AcDb::OpenMode mode) {
        return getSymbolTable(table, mode);
    }

    AcDbObjectId blockTableId() const { return blockTable_; }
    AcDbObjectId layerTableId() const { return layerTable_; }
    AcDbObjectId textStyleTableId() const { return textStyleTable_; }
    AcDbObjectId linetypeTableId() const { return linetypeTable_; }
    // The named records (null ids while the database has none of that name).
    AcDbObjectId modelSpaceId() const;
    AcDbObjectId paperSpaceId() const;
    AcDbObjectId layerZero() const;
    AcDbObjectId byLayerLinetype() const;
    AcDbObjectId byBlockLinetype() const;
    AcDbObjectId continuousLinetype() const;
    // The current layer and text style ($CLAYER, $TEXTSTYLE): layer "0" and "Standard"
    // unless set. Setting them is a change the undo journal records.
    AcDbObjectId clayer() const;
    Acad::ErrorStatus setClayer(AcDbObjectId layer);
    AcDbObjectId textstyle() const;
    Acad::ErrorStatus setTextstyle(AcDbObjectId style);

    // The id of the object with that handle. eUnknownHandle when there is none (an id is never
    // made up for an unknown handle: createIfNotFound is ignored).
    Acad::ErrorStatus getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound,
                                      const AcDbHandle& handle) const;
    // The next handle to be given out ($HANDSEED); above every handle in use or reserved.
    AcDbHandle handseed() const { return handseed_; }
    // Raises the seed (a lower value is ignored: handles are never given out twice).
    void setHandseed(const AcDbHandle& seed);

    // Drawing extents ($EXTMIN, $EXTMAX). updateExt recomputes them from what model space shows:
    // its entities that are not erased, visible, and not on a frozen layer (a block reference
    // by the shown extents of its block, db::blockExtents); with none, extmin is
    // (1e20, 1e20, 1e20) and extmax its negative, as the CAD program leaves an empty drawing.
    // The union is kept up to date as entities change (db::ModelExtents): after no change it
    // costs nothing, after one a pass over the boxes that curves keep.
    const AcGePoint3d& extmin() const { return extmin_; }
    const AcGePoint3d& extmax() const { return extmax_; }
    void setExtmin(const AcGePoint3d& point) { extmin_ = point; }
    void setExtmax(const AcGePoint3d& point) { extmax_ = point; }
    Acad::ErrorStatus updateExt(bool doBestFit = false);

    // How many opens are not closed yet (each reader counts, the writer counts once).
    std::size_t numOpenObjects() const { return openCount_; }
    // Replaces the write guard; an empty function allows every write.
    void setWriteGuard(WriteGuard guard) { writeGuard_ = std::move(guard); }
    // eOk when a write may start now.
    Acad::ErrorStatus checkWrite() const;

    // Host side (the DXF layer). Adds a closed object read from a file. handle 0 takes a new
    // one; a handle in use gives eDuplicateKey (the caller picks another or 0). The owner
    // decides where it goes: an entity under a block record is appended to it, a record under
    // a symbol table is added to it (eDuplicateKey for a name in use), an object under a
    // db::KeptObject becomes its child, and an object without an owner goes to the OBJECTS
    // section (objects()). The spatial index is rebuilt in one pass at the next query.
    // extents, for an entity of model space whose curve is all its geometry, are its extents
    // as the reader measured them (getGeomExtents): kept as if measured at its close, so that
    // the first updateExt does not measure the drawing again.
    Acad::ErrorStatus addObject(std::unique_ptr<AcDbObject> object, AcDbObjectId owner,
                                AcDbHandle handle, AcDbObjectId* id = nullptr,
                                const ge::Box3d* extents = nullptr);
    // Room for count more entities under the block record, and their handles, before a reader
    // adds them one by one.
    void reserveEntities(AcDbObjectId block, std::size_t count);
    // Adds a table the host does not interpret (VPORT, VIEW, ...), in file order.
    Acad::ErrorStatus addKeptTable(std::unique_ptr<db::KeptObject> table, AcDbHandle handle,
                                   AcDbObjectId* id = nullptr);
    // Gives an object its handle from the file (a symbol table, a record built by default);
    // eDuplicateKey when another object holds it.
    Acad::ErrorStatus setObjectHandle(AcDbObjectId id, AcDbHandle handle);
    // Keeps a handle of a record that is not an object (a VERTEX, an ATTRIB, a SEQEND) from
    // being given out: raises the seed above it. eDuplicateKey when an object holds it (the
    // database does not remember reserved handles: the reader keeps those unique itself).
    Acad::ErrorStatus reserveHandle(AcDbHandle handle);
    const std::vector<AcDbObjectId>& objects() const { return objects_; }
    const std::vector<AcDbObjectId>& keptTables() const { return keptTables_; }
    db::HeaderVariables& headerVariables() { return *headerVariables_; }
    const db::HeaderVariables& headerVariables() const { return *headerVariables_; }

    // Host side. The record of changes that undo and redo them (UndoJournal.h): every change
    // made through the database while a group of it is open.
    db::UndoJournal& undoJournal() { return *journal_; }
    const db::UndoJournal& undoJournal() const { return *journal_; }

    // Host side. The index of model space's entities by plan box; rebuilt in one pass
    // (packed) when objects were added through addObject since the last query.
    const db::SpatialIndex& spatialIndex() const;
    void rebuildSpatialIndex() const;
    // Host side. The runs of pieces that the last crossing selection found near its region
    // (for the intersections that follow it); forgotten at every write open.
    db::RegionRuns& regionRuns() const { return *regionRuns_; }
    // Host side. Counts the changes that may change a block's extents: every object added,
    // closed after a write, erased or unerased, unless it is an entity of model space (which
    // no block holds). db::blockExtents keeps its boxes for one count.
    std::uint64_t contentGeneration() const { return contentGeneration_; }
    db::BlockExtentsCache& blockExtentsCache() const { return *blockExtents_; }
    // Host side. The object of a stub without opening it (for the database's own bookkeeping
    // and for symbol tables resolving their records).
    static AcDbObject* peek(AcDbObjectId id);
    // The handle of a resident object. Objects that were made without one (the tables of a
    // database built for reading, when the file names none) get the next one when first
    // asked.
    AcDbHandle handleOf(db::ObjectStub& stub);

private:
    friend class AcDbObject;
    friend class db::UndoJournal;
    friend class AcDbSymbolTable;
    friend class AcDbBlockTableRecord;
    friend Acad::ErrorStatus acdbOpenObject(AcDbObject*& object, AcDbObjectId id,
                                            AcDb::OpenMode mode, bool openErased);

    Acad::ErrorStatus open(db::ObjectStub& stub, AcDb::OpenMode mode, bool openErased);
    Acad::ErrorStatus close(db::ObjectStub& stub);
    Acad::ErrorStatus upgrade(db::ObjectStub& stub);
    Acad::ErrorStatus setErased(db::ObjectStub& stub, bool erased);
    // Makes object resident with handle (0: the next one, or none when !giveHandle).
    db::ObjectStub* adopt(std::unique_ptr<AcDbObject> object, AcDbHandle handle,
                          bool giveHandle = true);
    Acad::ErrorStatus appendEntity(AcDbBlockTableRecord& block, AcDbObjectId& id,
                                   AcDbEntity* entity);
    // Whether object may join table (class, name, name free).
    Acad::ErrorStatus checkRecord(const AcDbSymbolTable& table, const AcDbObject& object) const;
    Acad::ErrorStatus addRecord(AcDbSymbolTable& table, AcDbObjectId& id,
                                std::unique_ptr<AcDbObject> record, AcDbHandle handle,
                                bool leaveOpen);
    Acad::ErrorStatus addTableRecord(AcDbSymbolTable& table, AcDbObjectId& id,
                                     AcDbSymbolTableRecord* record);
    void entityChanged(db::ObjectStub& stub);
    // A change of the object: block extents kept so far may no longer hold.
    void contentChanged(const db::ObjectStub& stub);
    // The undo journal's side: setting the erased flag with its indexes; taking an added
    // object out of its list (erased, without a handle in the table) and putting it back;
    // freeing the object of one that will not come back; an object whose state was put back;
    // the handle seed lowered to before when nothing took a handle since after; a late handle
    // taken back and given again; the current layer or style put back.
    void applyErased(db::ObjectStub& stub, bool erased);
    std::vector<AcDbObjectId>& placeOf(const db::ObjectStub& stub, db::Place place);
    void detach(db::ObjectStub& stub, db::Place place);
    void reattach(db::ObjectStub& stub, db::Place place);
    void release(db::ObjectStub& stub);
    void stateRestored(db::ObjectStub& stub);
    void lowerHandseed(AcDbHandle before, AcDbHandle after);
    void takeHandleBack(db::ObjectStub& stub);
    void giveHandleAgain(db::ObjectStub& stub, AcDbHandle handle);
    void restoreCurrent(bool textStyle, AcDbObjectId record);
    // Asked by a setter of a resident object open for write, before it changes anything.
    void objectToBeModified(db::ObjectStub& stub);
    void unindex(db::ObjectStub& stub);
    bool inModelSpace(const db::ObjectStub& stub) const;
    bool isPermanent(const db::ObjectStub& stub) const;
    AcDbObjectId findRecord(AcDbObjectId table, std::u16string_view name) const;
    void buildDefaultDrawing();

    // The stubs, in blocks that never move: one allocation per block rather than per object (a
    // contour map has tens of thousands). Their objects go in the order they were added.
    class StubBlocks {
    public:
        StubBlocks() = default;
        StubBlocks(const StubBlocks&) = delete;
        StubBlocks& operator=(const StubBlocks&) = delete;
        ~StubBlocks();
        db::ObjectStub& add();
        std::size_t size() const;
        // Frees the objects of a large drawing on several threads (those of a small one go
        // with the blocks); the stubs stay for the members that go after.
        void releaseObjects();

    private:
        static constexpr std::size_t kStubsPerBlock = 512;
        std::vector<std::unique_ptr<db::ObjectStub[]>> blocks_;
        // Stubs used in the last block.
        std::size_t usedInLast_ = kStubsPerBlock;
    };

    StubBlocks stubs_;
    std::unordered_map<AcDbHandle, db::ObjectStub*> byHandle_;
    AcDbHandle handseed_{1};
    std::uint64_t nextOrder_ = 0;
    std::size_t openCount_ = 0;
    WriteGuard writeGuard_;

    AcDbObjectId blockTable_;
    AcDbObjectId layerTable_;
    AcDbObjectId textStyleTable_;
    AcDbObjectId linetypeTable_;
    mutable AcDbObjectId modelSpace_;
    AcDbObjectId clayer_;
    AcDbObjectId textstyle_;
    std::vector<AcDbObjectId> objects_;
    std::vector<AcDbObjectId> keptTables_;
    std::unique_ptr<db::HeaderVariables> headerVariables_;
    AcGePoint3d extmin_{1e20, 1e20, 1e20};
    AcGePoint3d extmax_{-1e20, -1e20, -1e20};

    std::uint64_t contentGeneration_ = 0;
    std::unique_ptr<db::BlockExtentsCache> blockExtents_;
    mutable std::unique_ptr<db::SpatialIndex> spatialIndex_;
    mutable bool spatialIndexStale_ = false;
    std::unique_ptr<db::RegionRuns> regionRuns_;
    std::unique_ptr<db::ModelExtents> modelExtents_;
    // How many objects are open for write.
    std::size_t writers_ = 0;
    std::unique_ptr<db::UndoJournal> journal_;
};
