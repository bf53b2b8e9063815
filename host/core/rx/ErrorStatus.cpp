// Names of the status values.
#include "host/core/rx/ErrorStatus.h"

// Maps each enumerator of Acad::ErrorStatus to its own spelling, so a message or a test can print
// a status by name. The returned pointers refer to string literals, so they stay valid for the
// whole run and the caller must not free them. The function keeps no state.
const char* acadErrorStatusText(Acad::ErrorStatus status) {
    switch (status) {
    case Acad::eOk:
        return "eOk";
    case Acad::eNotImplemented:
        return "eNotImplemented";
    case Acad::eNotApplicable:
        return "eNotApplicable";
    case Acad::eInvalidInput:
        return "eInvalidInput";
    case Acad::eInvalidIndex:
        return "eInvalidIndex";
    case Acad::eInvalidExtents:
        return "eInvalidExtents";
    case Acad::eNullObjectId:
        return "eNullObjectId";
    case Acad::eNullObjectPointer:
        return "eNullObjectPointer";
    case Acad::eKeyNotFound:
        return "eKeyNotFound";
    case Acad::eDuplicateKey:
        return "eDuplicateKey";
    case Acad::eUnknownHandle:
        return "eUnknownHandle";
    case Acad::eWasErased:
        return "eWasErased";
    case Acad::eWasNotErased:
        return "eWasNotErased";
    case Acad::eWasOpenedForWrite:
        return "eWasOpenedForWrite";
    case Acad::eWasOpenedForRead:
        return "eWasOpenedForRead";
    case Acad::eNotOpenForWrite:
        return "eNotOpenForWrite";
    case Acad::eNotOpenForRead:
        return "eNotOpenForRead";
    case Acad::eWasNotOpenedForWrite:
        return "eWasNotOpenedForWrite";
    case Acad::eLockViolation:
        return "eLockViolation";
    case Acad::eNotThatKindOfClass:
        return "eNotThatKindOfClass";
    case Acad::eNotInDatabase:
        return "eNotInDatabase";
    case Acad::eAlreadyInDb:
        return "eAlreadyInDb";
    case Acad::eNoDatabase:
        return "eNoDatabase";
    case Acad::eWrongDatabase:
        return "eWrongDatabase";
    case Acad::eCannotScaleNonUniformly:
        return "eCannotScaleNonUniformly";
    }
    // Reached only for a value outside the enumeration, such as an integer cast to it. The switch
    // has no default label, so a compiler that checks enum switches can point out an enumerator
    // added without a case here.
    return "unknown status";
}
