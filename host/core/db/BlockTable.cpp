// Blocks: model space, paper space and block definitions, with their entity lists.
#include "host/core/db/BlockTable.h"

#include "host/core/db/Database.h"
#include "host/core/db/DxfTag.h"
#include "host/core/db/Entity.h"
#include "host/core/db/Open.h"

AcDbBlockTableRecord::AcDbBlockTableRecord() = default;
AcDbBlockTableRecord::~AcDbBlockTableRecord() = default;

// The id is cleared first, so a record outside a database hands back a null id with its error. The
// database does the rest, as it alone is a friend that may extend the entity list.
Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity) {
    id = AcDbObjectId();
    AcDbDatabase* db = database();
    if (db == nullptr) {
        return Acad::eNotInDatabase;
    }
    return db->appendEntity(*this, id, entity);
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* entity) {
    AcDbObjectId id;
    return appendAcDbEntity(id, entity);
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& iterator,
                                                    bool atBeginning, bool skipDeleted) const {
    iterator = new AcDbBlockTableRecordIterator(*this, atBeginning, skipDeleted);
    return Acad::eOk;
}

// Names are compared folded. Model space must match in full, while paper space matches by its
// beginning, so that *Paper_Space0 counts as a layout too.
bool AcDbBlockTableRecord::isLayout() const {
    const std::u16string folded = db::foldSymbolName(name());
    return folded == db::foldSymbolName(ACDB_MODEL_SPACE) ||
           folded.starts_with(db::foldSymbolName(ACDB_PAPER_SPACE));
}

// blockTransform() subtracts this point, so changing it shifts what the references to this block
// show.
Acad::ErrorStatus AcDbBlockTableRecord::setOrigin(const AcGePoint3d& origin) {
    return writeField(origin_, origin);
}

Acad::ErrorStatus AcDbBlockTableRecord::setPathName(std::u16string_view path) {
    return writeField(pathName_, path);
}

Acad::ErrorStatus AcDbBlockTableRecord::setComments(std::u16string_view comments) {
    return writeField(comments_, comments);
}

void AcDbBlockTableRecord::setBlockBegin(const db::SubRecord& begin) {
    begin_ = begin;
}

void AcDbBlockTableRecord::setBlockEnd(const db::SubRecord& end) {
    end_ = end;
}

// The cursor works on the block's own id list, which is why the block has to outlive the iterator.
// It is placed here, so a new iterator can be read without calling start().
AcDbBlockTableRecordIterator::AcDbBlockTableRecordIterator(const AcDbBlockTableRecord& block,
                                                           bool atBeginning, bool skipDeleted)
    : cursor_(block.entityIds()) {
    start(atBeginning, skipDeleted);
}

void AcDbBlockTableRecordIterator::start(bool atBeginning, bool skipDeleted) {
    cursor_.start(atBeginning, skipDeleted);
}

bool AcDbBlockTableRecordIterator::done() const {
    return cursor_.done();
}

void AcDbBlockTableRecordIterator::step(bool forward, bool skipDeleted) {
    cursor_.step(forward, skipDeleted);
}

// The id is assigned in either case; past the end only the status tells that it is not to be used.
Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& id) const {
    id = cursor_.id();
    return done() ? Acad::eInvalidIndex : Acad::eOk;
}

// The pointer is nulled before anything can fail, so at the end of the list the caller gets null
// with eInvalidIndex. Otherwise the entity is opened in the given mode, and closing it is up to
// the caller.
Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                                                          bool openErasedEntity) const {
    entity = nullptr;
    AcDbObjectId id;
    const Acad::ErrorStatus status = getEntityId(id);
    return status != Acad::eOk ? status : acdbOpenAcDbEntity(entity, id, mode, openErasedEntity);
}

// Two steps: the inherited lookup turns the name into an id, then the record is opened by it. The
// same openErasedRecord goes to both, so they agree on whether an erased record is acceptable.
Acad::ErrorStatus AcDbBlockTable::getAt(std::u16string_view name, AcDbBlockTableRecord*& record,
                                        AcDb::OpenMode mode, bool openErasedRecord) const {
    record = nullptr;
    AcDbObjectId id;
    const Acad::ErrorStatus status = getAt(name, id, openErasedRecord);
    return status != Acad::eOk ? status : acdbOpenObject(record, id, mode, openErasedRecord);
}
