// AcDbBlockTable and AcDbBlockTableRecord: model space, paper space and block definitions.
#pragma once

#include "host/core/db/DxfTag.h"
#include "host/core/db/SymbolTable.h"
#include "host/core/ge/Point3d.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AcDbEntity;
class AcDbBlockTableRecordIterator;

inline constexpr std::u16string_view ACDB_MODEL_SPACE = u"*Model_Space";
inline constexpr std::u16string_view ACDB_PAPER_SPACE = u"*Paper_Space";

// A block: its entities in the order they were appended (the drawing order), its base point
// and, for the DXF round trip, the BLOCK and ENDBLK records that frame it in the BLOCKS
// section. Erased entities keep their place and are skipped by the iterator.
class AcDbBlockTableRecord : public rx::Members<AcDbBlockTableRecord, AcDbSymbolTableRecord> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbBlockTableRecord";
    static constexpr std::u16string_view kDxfName = u"BLOCK_RECORD";

    // Block flags (DXF 70 of BLOCK).
    static constexpr int kAnonymous = 1;
    static constexpr int kHasAttributes = 2;
    static constexpr int kExternal = 4;

    AcDbBlockTableRecord();
    ~AcDbBlockTableRecord() override;

    // Makes the entity resident in this block's database, appended at the end, and leaves it
    // open for write (the caller closes it); ownership passes on eOk. The entity takes layer
    // "0", linetype ByLayer and (texts) the current text style where it has none. Needs the
    // record open for write and resident (eNotOpenForWrite, eNotInDatabase); asks the
    // database's write guard (eLockViolation); eAlreadyInDb for a resident entity,
    // eNullObjectPointer for null.
    Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity);
    Acad::ErrorStatus appendAcDbEntity(AcDbEntity* entity);
    // The caller owns the iterator.
    Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;

    // Model space or a paper space (a layout).
    bool isLayout() const;
    bool isAnonymous() const { return (flags() & kAnonymous) != 0; }
    const AcGePoint3d& origin() const { return origin_; }
    Acad::ErrorStatus setOrigin(const AcGePoint3d& origin);
    // The external reference's path (DXF 1), empty for a block of this drawing.
    const std::u16string& pathName() const { return pathName_; }
    Acad::ErrorStatus setPathName(std::u16string_view path);
    const std::u16string& comments() const { return comments_; }
    Acad::ErrorStatus setComments(std::u16string_view comments);

    // Host side: the entity ids in order, erased ones included.
    const std::vector<AcDbObjectId>& entityIds() const { return entities_; }
    const db::SubRecord* blockBegin() const { return begin_ ? &*begin_ : nullptr; }
    void setBlockBegin(const db::SubRecord& begin);
    const db::SubRecord* blockEnd() const { return end_ ? &*end_ : nullptr; }
    void setBlockEnd(const db::SubRecord& end);

private:
    friend class AcDbDatabase;

    std::vector<AcDbObjectId> entities_;
    AcGePoint3d origin_;
    std::u16string pathName_;
    std::u16string comments_;
    std::optional<db::SubRecord> begin_;
    std::optional<db::SubRecord> end_;
};

// Walks the entities of a block in drawing order. The block must stay open while it is used;
// entities appended meanwhile are reached too.
class AcDbBlockTableRecordIterator {
public:
    AcDbBlockTableRecordIterator(const AcDbBlockTableRecord& block, bool atBeginning,
                                 bool skipDeleted);

    void start(bool atBeginning = true, bool skipDeleted = true);
    bool done() const;
    void step(bool forward = true, bool skipDeleted = true);
    Acad::ErrorStatus getEntityId(AcDbObjectId& id) const;
    Acad::ErrorStatus getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                                bool openErasedEntity = false) const;

private:
    db::IdListCursor cursor_;
};

class AcDbBlockTable : public rx::Members<AcDbBlockTable, AcDbSymbolTable> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbBlockTable";

    using AcDbSymbolTable::add;
    using AcDbSymbolTable::getAt;
    Acad::ErrorStatus getAt(std::u16string_view name, AcDbBlockTableRecord*& record,
                            AcDb::OpenMode mode, bool openErasedRecord = false) const;

    bool accepts(const AcDbSymbolTableRecord& record) const override {
        return record.isKindOf(AcDbBlockTableRecord::desc());
    }
};
