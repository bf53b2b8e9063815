// AcDbObject: the base of everything a database holds, with its id, handle and open state.
#pragma once

#include "host/core/db/Enums.h"
#include "host/core/db/Handle.h"
#include "host/core/db/ObjectId.h"
#include "host/core/rx/ErrorStatus.h"
#include "host/core/rx/RxMembers.h"

#include <memory>
#include <string_view>
#include <utility>

class AcDbDatabase;
namespace db {
struct TagList;
}

// An object is either new (made with new, owned by its creator, freely changed) or
// database-resident (owned by its database through its stub from the moment it is added).
// A resident object is used between an open (acdbOpenObject, a table's getAt, an append) and
// its close(): several readers or one writer at a time. Every setter of a resident object
// asks that it be open for write and otherwise returns eNotOpenForWrite and changes nothing;
// a new object may always be changed. The pointer to a resident object stays valid for the
// database's life (the host never pages objects out), but using it while closed is a fault.
class AcDbObject : public rx::Members<AcDbObject, AcRxObject> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbObject";

    ~AcDbObject() override;

    // The id of a resident object; the null id for a new one.
    AcDbObjectId objectId() const { return AcDbObjectId(stub_); }
    AcDbObjectId ownerId() const { return owner_; }
    AcDbHandle handle() const;
    void getAcDbHandle(AcDbHandle& handle) const { handle = this->handle(); }
    AcDbDatabase* database() const;
    bool isDatabaseResident() const { return stub_ != nullptr; }

    bool isErased() const;
    // Open for read or write; always true for a new object.
    bool isReadEnabled() const;
    // Open for write; always true for a new object.
    bool isWriteEnabled() const;

    // Ends one open: a reader's or the writer's. Closing a writer tells the database, which
    // brings the spatial index up to date with the object's new extents. eNotOpenForRead when
    // the object is not open; eNotInDatabase for a new object.
    Acad::ErrorStatus close();
    // Marks the object erased (true) or brings it back (false); needs the object open for
    // write. Erased objects keep their id and handle, are skipped by iterators and lookups, and
    // can be opened only with openErased. eWasErased / eWasNotErased when there is nothing to
    // do; eNotApplicable for objects the drawing cannot lose (the symbol tables, layer "0",
    // model and paper space).
    Acad::ErrorStatus erase(bool erasing = true);
    // A sole reader becomes the writer (asking the database's write guard); eWasOpenedForRead
    // when other readers have it open, eWasOpenedForWrite when it is open for write already.
    Acad::ErrorStatus upgradeOpen();
    // The writer becomes a reader (closing the write as close() would).
    Acad::ErrorStatus downgradeOpen();

    // Host side. The tags the DXF layer keeps for this object (created empty on first use).
    db::TagList& keptTags();
    // The kept tags, or null when there are none.
    const db::TagList* keptTagsIfAny() const { return keptTags_.get(); }
    // Host side. The owner (the block of an entity, the table of a record); set when the object
    // is added.
    void setOwnerId(AcDbObjectId owner) { owner_ = owner; }

protected:
    AcDbObject();
    // A copy of the state (the owner and the kept tags), never of the identity: a copy is a new
    // object, and assigning to a resident object keeps its id and open state. The undo journal
    // keeps objects' states so (clone, copyFrom).
    AcDbObject(const AcDbObject& other);
    AcDbObject& operator=(const AcDbObject& other);
    // eOk when the object may be changed now: it is new, or resident and open for write. Every
    // setter asks it before it changes anything: the undo journal keeps the object's state
    // then (once per group).
    Acad::ErrorStatus assertWriteEnabled() const;
    // eOk when the object may be read now: it is new, or resident and open.
    Acad::ErrorStatus assertReadEnabled() const;
    // Sets field to value when the object may be changed (assertWriteEnabled); the status.
    template <class T, class U>
    Acad::ErrorStatus writeField(T& field, U&& value) {
        const Acad::ErrorStatus status = assertWriteEnabled();
        if (status == Acad::eOk) {
            field = std::forward<U>(value);
        }
        return status;
    }

private:
    friend class AcDbDatabase;

    db::ObjectStub* stub_ = nullptr;
    AcDbObjectId owner_;
    std::unique_ptr<db::TagList> keptTags_;
};
