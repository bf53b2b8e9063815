// AcDbSymbolTable and AcDbSymbolTableRecord: named records of a drawing (layers, styles, ...).
#pragma once

#include "host/core/db/IdListCursor.h"
#include "host/core/db/Object.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class AcDbSymbolTableIterator;

// A named record. Names compare as the CAD program compares them: letters A-Z equal a-z,
// every other character (CJK included) compares exactly.
class AcDbSymbolTableRecord : public rx::Members<AcDbSymbolTableRecord, AcDbObject> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbSymbolTableRecord";

    const std::u16string& name() const { return name_; }
    Acad::ErrorStatus getName(std::u16string& name) const;
    // eInvalidInput for an empty name; eDuplicateKey when another record of the table has it.
    Acad::ErrorStatus setName(std::u16string_view name);
    // The record's flags as DXF holds them (70), beyond the ones a subclass interprets.
    int flags() const { return flags_; }
    Acad::ErrorStatus setFlags(int flags);

protected:
    AcDbSymbolTableRecord() = default;

private:
    std::u16string name_;
    int flags_ = 0;
};

// The records of one kind, in the order they were added, found by name. Lookups skip erased
// records unless asked for them. A table must be open for write to add to it; add() makes
// the record resident (a new handle, the table its owner) and leaves it open for write.
class AcDbSymbolTable : public rx::Members<AcDbSymbolTable, AcDbObject> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbSymbolTable";

    ~AcDbSymbolTable() override;

    bool has(std::u16string_view name) const;
    bool has(AcDbObjectId id) const;
    // eKeyNotFound when no (non-erased, unless getErasedRecord) record has the name.
    Acad::ErrorStatus getAt(std::u16string_view name, AcDbObjectId& id,
                            bool getErasedRecord = false) const;
    // Finds and opens the record.
    Acad::ErrorStatus getAt(std::u16string_view name, AcDbSymbolTableRecord*& record,
                            AcDb::OpenMode mode, bool openErasedRecord = false) const;
    // Takes ownership of the record on eOk. eNotOpenForWrite (table not open for write),
    // eNotInDatabase (table not resident), eAlreadyInDb, eNotThatKindOfClass (a record of
    // another table), eInvalidInput (no name), eDuplicateKey (the name is taken); the record
    // stays the caller's on failure.
    Acad::ErrorStatus add(AcDbSymbolTableRecord* record);
    Acad::ErrorStatus add(AcDbObjectId& id, AcDbSymbolTableRecord* record);
    // The caller owns the iterator.
    Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;

    // Host side: every record id in order, erased ones included.
    const std::vector<AcDbObjectId>& recordIds() const { return records_; }
    // Host side: whether record belongs in this table (its class).
    virtual bool accepts(const AcDbSymbolTableRecord& record) const = 0;
    // Host side: the record of that name (the latest erased one when includeErased and no
    // other has it); null when none.
    AcDbObjectId find(std::u16string_view name, bool includeErased) const;
    // Host side: the name index no longer fits (a record renamed, erased or unerased).
    void nameIndexChanged() const { indexStale_ = true; }

protected:
    AcDbSymbolTable() = default;

private:
    friend class AcDbDatabase;

    // Adds an already resident record (the database's loading path).
    void appendRecord(AcDbObjectId id);
    void rebuildIndex() const;

    std::vector<AcDbObjectId> records_;
    mutable std::unordered_map<std::u16string, AcDbObjectId> index_;
    mutable bool indexStale_ = false;
};

// Walks the records of a table in order. The table must stay open while it is used.
class AcDbSymbolTableIterator {
public:
    AcDbSymbolTableIterator(const AcDbSymbolTable& table, bool atBeginning, bool skipDeleted);

    void start(bool atBeginning = true, bool skipDeleted = true);
    bool done() const;
    void step(bool forward = true, bool skipDeleted = true);
    Acad::ErrorStatus getRecordId(AcDbObjectId& id) const;
    Acad::ErrorStatus getRecord(AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                bool openErasedRecord = false) const;

private:
    db::IdListCursor cursor_;
};

namespace db {

// The CAD program's name comparison: A-Z fold to a-z, nothing else folds.
std::u16string foldSymbolName(std::u16string_view name);
bool sameSymbolName(std::u16string_view a, std::u16string_view b);

} // namespace db
