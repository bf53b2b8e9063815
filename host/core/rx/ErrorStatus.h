// Acad::ErrorStatus: the status values that host operations report instead of raising.
#pragma once

namespace Acad {

enum ErrorStatus {
    eOk = 0,
    eNotImplemented,         // the operation is not offered for these operands
    eNotApplicable,          // the operation has no meaning for this object or mode
    eInvalidInput,           // an argument out of its domain (a zero vector, a bad mode, ...)
    eInvalidIndex,           // an index outside [0, count)
    eInvalidExtents,         // the object has no geometric extents (empty, or no geometry)
    eNullObjectId,           // the id is the null id
    eNullObjectPointer,      // a null object was passed
    eKeyNotFound,            // no entry of that name, or no object of that id
    eDuplicateKey,           // an entry of that name or handle exists already
    eUnknownHandle,          // no object holds that handle
    eWasErased,              // the object is erased (and erased objects were not asked for)
    eWasNotErased,           // unerase of an object that is not erased
    eWasOpenedForWrite,      // open refused: the object is open for write
    eWasOpenedForRead,       // open for write refused: the object is open for read
    eNotOpenForWrite,        // a change to a database object that is not open for write
    eNotOpenForRead,         // close of an object that is not open at all
    eWasNotOpenedForWrite,   // an operation that needs the object open for write
    eLockViolation,          // the database refuses writes (no write lock)
    eNotThatKindOfClass,     // the object is not of the class asked for
    eNotInDatabase,          // the object is not database-resident
    eAlreadyInDb,            // the object is database-resident already
    eNoDatabase,             // no database to resolve a name in
    eWrongDatabase,          // the objects belong to different databases
    eCannotScaleNonUniformly // the transform would distort the object's shape
};

} // namespace Acad

// The enumerator's name ("eOk", "eWasErased", ...), for messages and test output.
const char* acadErrorStatusText(Acad::ErrorStatus status);
