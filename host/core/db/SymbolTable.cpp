// Symbol tables: records by name (folded as the CAD program folds), in order, with iterators.
#include "host/core/db/SymbolTable.h"

#include "host/core/db/Database.h"
#include "host/core/db/Open.h"

#include <algorithm>

namespace db {

// Finds named records through a hash index keyed by folded name, while a vector of ids keeps them
// in the order they were added. Lookups by name end in find(), which rebuilds the index first if
// it is marked stale. Renaming a record marks it stale, and appending updates it in place unless
// it is stale already. Adding a record is handed to the owning database, and iterators walk the id
// list through a cursor, opening a record only when asked.
std::u16string foldSymbolName(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return folded;
}

bool sameSymbolName(std::u16string_view a, std::u16string_view b) {
    // Folding maps each code unit to exactly one, so names of different length cannot match and
    // the size test spares two string copies.
    return a.size() == b.size() && foldSymbolName(a) == foldSymbolName(b);
}

} // namespace db

Acad::ErrorStatus AcDbSymbolTableRecord::getName(std::u16string& name) const {
    name = name_;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::setName(std::u16string_view name) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status != Acad::eOk) {
        return status;
    }
    if (name.empty()) {
        return Acad::eInvalidInput;
    }
    // The uniqueness check applies only when the owner resolves to a symbol table; a record
    // without one takes any non-empty name.
    auto* table = AcDbSymbolTable::cast(AcDbDatabase::peek(ownerId()));
    if (table != nullptr) {
        const AcDbObjectId holder = table->find(name, false);
        // The holder may be this very record: renaming "Wall" to "WALL" finds its own id and must
        // pass.
        if (!holder.isNull() && holder != objectId()) {
            return Acad::eDuplicateKey;
        }
        // This only sets a flag; the rebuild waits for the next find(), by which time name_ holds
        // the new name.
        table->nameIndexChanged();
    }
    name_ = name;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::setFlags(int flags) {
    return writeField(flags_, flags);
}

AcDbSymbolTable::~AcDbSymbolTable() = default;

bool AcDbSymbolTable::has(std::u16string_view name) const {
    return !find(name, false).isNull();
}

bool AcDbSymbolTable::has(AcDbObjectId id) const {
    // A linear scan over the ids, unlike the hashed lookup by name.
    return !id.isErased() && std::find(records_.begin(), records_.end(), id) != records_.end();
}

Acad::ErrorStatus AcDbSymbolTable::getAt(std::u16string_view name, AcDbObjectId& id,
                                         bool getErasedRecord) const {
    // On failure id is overwritten with a null id, so the caller's old value is lost.
    id = find(name, getErasedRecord);
    return id.isNull() ? Acad::eKeyNotFound : Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(std::u16string_view name, AcDbSymbolTableRecord*& record,
                                         AcDb::OpenMode mode, bool openErasedRecord) const {
    record = nullptr;
    AcDbObjectId id;
    const Acad::ErrorStatus status = getAt(name, id, openErasedRecord);
    if (status != Acad::eOk) {
        return status;
    }
    return acdbOpenObject(record, id, mode, openErasedRecord);
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* record) {
    AcDbObjectId id;
    return add(id, record);
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& id, AcDbSymbolTableRecord* record) {
    // Cleared first, so the early return below leaves a null id.
    id = AcDbObjectId();
    AcDbDatabase* db = database();
    if (db == nullptr) {
        return Acad::eNotInDatabase;
    }
    return db->addTableRecord(*this, id, record);
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                               bool skipDeleted) const {
    iterator = new AcDbSymbolTableIterator(*this, atBeginning, skipDeleted);
    return Acad::eOk;
}

void AcDbSymbolTable::appendRecord(AcDbObjectId id) {
    records_.push_back(id);
    // A stale index is rebuilt whole from records_ at the next lookup, so the push above is enough
    // then. Otherwise the entry goes in now, which needs the record to be resident and already
    // named.
    if (!indexStale_) {
        const auto* record = AcDbSymbolTableRecord::cast(AcDbDatabase::peek(id));
        index_.insert_or_assign(db::foldSymbolName(record->name()), id);
    }
}

AcDbObjectId AcDbSymbolTable::find(std::u16string_view name, bool includeErased) const {
    if (indexStale_) {
        rebuildIndex();
    }
    // The index is tried before any erased record, so a live record wins over an erased one of the
    // same name.
    const auto it = index_.find(db::foldSymbolName(name));
    if (it != index_.end()) {
        return it->second;
    }
    if (includeErased) {
        // Erased records are not indexed; the latest of that name is the one asked for.
        for (auto rit = records_.rbegin(); rit != records_.rend(); ++rit) {
            const auto* record = AcDbSymbolTableRecord::cast(AcDbDatabase::peek(*rit));
            if (db::sameSymbolName(record->name(), name)) {
                return *rit;
            }
        }
    }
    return AcDbObjectId();
}

// Const because find() is; only the mutable index changes. Should two records fold to the same
// name, the one added later wins.
void AcDbSymbolTable::rebuildIndex() const {
    index_.clear();
    for (const AcDbObjectId id : records_) {
        if (!id.isErased()) {
            const auto* record = AcDbSymbolTableRecord::cast(AcDbDatabase::peek(id));
            index_.insert_or_assign(db::foldSymbolName(record->name()), id);
        }
    }
    indexStale_ = false;
}

AcDbSymbolTableIterator::AcDbSymbolTableIterator(const AcDbSymbolTable& table, bool atBeginning,
                                                 bool skipDeleted)
    : cursor_(table.recordIds()) {
    start(atBeginning, skipDeleted);
}

void AcDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted) {
    cursor_.start(atBeginning, skipDeleted);
}

bool AcDbSymbolTableIterator::done() const {
    return cursor_.done();
}

void AcDbSymbolTableIterator::step(bool forward, bool skipDeleted) {
    cursor_.step(forward, skipDeleted);
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const {
    id = cursor_.id();
    return done() ? Acad::eInvalidIndex : Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecord(AcDbSymbolTableRecord*& record,
                                                     AcDb::OpenMode mode,
                                                     bool openErasedRecord) const {
    record = nullptr;
    AcDbObjectId id;
    const Acad::ErrorStatus status = getRecordId(id);
    if (status != Acad::eOk) {
        return status;
    }
    return acdbOpenObject(record, id, mode, openErasedRecord);
}
