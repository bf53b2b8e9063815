// Opening database objects by id: acdbOpenObject and acdbOpenAcDbEntity.
#pragma once

#include "host/core/db/Entity.h"
#include "host/core/db/Object.h"

// Opens the object of id for read or write; the caller closes it (AcDbObject::close). The
// status when it cannot be opened (object is then null):
// - eNullObjectId for the null id;
// - eWasErased for an erased object unless openErased;
// - eWasOpenedForWrite when it is open for write (for read or write alike);
// - eWasOpenedForRead when write is asked while readers have it open;
// - the write guard's status (eLockViolation) when the database refuses writes.
// Several readers may hold an object at once (kForNotify counts as read).
Acad::ErrorStatus acdbOpenObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                 bool openErased = false);
Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);
// As acdbOpenObject; eNotThatKindOfClass (nothing left open) when the object is not an entity.
Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);

// Opens the object as a T; eNotThatKindOfClass (nothing left open) when it is not one.
template <class T>
Acad::ErrorStatus acdbOpenObject(T*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                 bool openErased = false) {
    object = nullptr;
    AcDbObject* opened = nullptr;
    const Acad::ErrorStatus status = acdbOpenObject(opened, id, mode, openErased);
    if (status != Acad::eOk) {
        return status;
    }
    object = T::cast(opened);
    if (object == nullptr) {
        opened->close();
        return Acad::eNotThatKindOfClass;
    }
    return Acad::eOk;
}
