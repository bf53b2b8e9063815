// The root run-time class.
#include "host/core/rx/RxObject.h"

#include "host/core/rx/RxClass.h"

// Supplies the root descriptor and the default answers that derived classes override: no clone,
// and copying not applicable. Class tests go through the virtual isA() and then the descriptor's
// parent chain.
AcRxClass* AcRxObject::desc() {
    static AcRxClass* const cls = rx::builtInClass(u"AcRxObject", nullptr, {});
    return cls;
}

AcRxClass* AcRxObject::isA() const {
    return desc();
}

bool AcRxObject::isKindOf(const AcRxClass* cls) const {
    // Null for a DynamicMembers class before rxInit(); such an object is of no kind.
    const AcRxClass* mine = isA();
    return mine != nullptr && mine->isDerivedFrom(cls);
}

AcRxObject* AcRxObject::clone() const {
    return nullptr;
}

Acad::ErrorStatus AcRxObject::copyFrom(const AcRxObject* /*other*/) {
    return Acad::eNotApplicable;
}

namespace rx {

const AcRxObject* ofClassOrNull(const AcRxObject* other, const AcRxClass* cls) {
    return other != nullptr && other->isA() == cls ? other : nullptr;
}

} // namespace rx
