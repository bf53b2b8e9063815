// AcRxObject: the root of every class that carries a run-time class descriptor.
#pragma once

#include "host/core/rx/ErrorStatus.h"

class AcRxClass;

// Every run-time class derives from AcRxObject and answers isA() with its descriptor, so that
// isKindOf() can test class membership (derived classes included) without RTTI. Classes
// declare their run-time members through rx::Members (RxMembers.h).
class AcRxObject {
public:
    virtual ~AcRxObject() = default;

    // The descriptor of AcRxObject itself, the root of the class tree.
    static AcRxClass* desc();
    // The descriptor of this object's most derived run-time class; null for an object of a
    // class whose registration has not run (see rx::DynamicMembers).
    virtual AcRxClass* isA() const;
    // True when this object's class is cls or derives from it; false for a null cls.
    bool isKindOf(const AcRxClass* cls) const;

    // A new object of this object's class holding a copy of its state (for a database object:
    // its fields, not its identity); the caller owns it. Null for a class that cannot be copied.
    virtual AcRxObject* clone() const;
    // Takes other's state. eNotThatKindOfClass when other is null or of another class than
    // this object's own; eNotApplicable for a class that cannot be copied.
    virtual Acad::ErrorStatus copyFrom(const AcRxObject* other);

    static AcRxObject* cast(AcRxObject* obj) { return obj; }
    static const AcRxObject* cast(const AcRxObject* obj) { return obj; }

protected:
    AcRxObject() = default;
    AcRxObject(const AcRxObject&) = default;
    AcRxObject& operator=(const AcRxObject&) = default;
};
