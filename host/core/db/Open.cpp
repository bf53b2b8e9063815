// Opening objects by id.
#include "host/core/db/Open.h"

#include "host/core/db/Database.h"
#include "host/core/db/ObjectStub.h"

// Opening is left to the stub's own database, which judges the mode and the erased flag; the
// object is handed out only on eOk, so a refused open gives the caller nothing to close.
Acad::ErrorStatus acdbOpenObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                 bool openErased) {
    object = nullptr;
    if (id.isNull()) {
        return Acad::eNullObjectId;
    }
    db::ObjectStub* stub = id.stub();
    const Acad::ErrorStatus status = stub->database->open(*stub, mode, openErased);
    if (status == Acad::eOk) {
        object = stub->object.get();
    }
    return status;
}

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased) {
    return acdbOpenObject(object, id, mode, openErased);
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased) {
    // An entity pointer selects the header's template, which casts the opened object and closes it
    // again when the cast fails.
    return acdbOpenObject(entity, id, mode, openErased);
}
