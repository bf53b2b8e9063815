// Run-time members of a class (desc, isA, cast) from one base-class line, without macros.
#pragma once

#include "host/core/rx/RxClass.h"

#include <string_view>

namespace rx {

// Base for a host class: `class AcDbLine : public rx::Members<AcDbLine, AcDbCurve>` with
// `static constexpr std::u16string_view kClassName = u"AcDbLine";` in the class (and
// optionally `kDxfName`). Gives desc() (created and entered in the class dictionary on first
// use), isA() and the checked casts. Base's constructors are inherited.
template <class Self, class Base>
class Members : public Base {
public:
    using Base::Base;

    static AcRxClass* desc() {
        if constexpr (requires { Base::kClassName; }) {
            static_assert(Self::kClassName != Base::kClassName,
                          "a run-time class needs a kClassName of its own");
        }
        static AcRxClass* const cls = builtInClass(Self::kClassName, Base::desc(), dxfName());
        return cls;
    }
    AcRxClass* isA() const override { return desc(); }
    // The object as a Self when it is one (derived classes included), otherwise null.
    static Self* cast(AcRxObject* obj) {
        return obj != nullptr && obj->isKindOf(desc()) ? static_cast<Self*>(obj) : nullptr;
    }
    static const Self* cast(const AcRxObject* obj) {
        return obj != nullptr && obj->isKindOf(desc()) ? static_cast<const Self*>(obj) : nullptr;
    }

private:
    // A name that Self only inherits from Base is Base's, not Self's (a class never shares
    // its parent's DXF name).
    static constexpr bool ownsDxfName() {
        if constexpr (!requires { Self::kDxfName; }) {
            return false;
        } else if constexpr (requires { Base::kDxfName; }) {
            return Self::kDxfName != Base::kDxfName;
        } else {
            return true;
        }
    }
    static constexpr std::u16string_view dxfName() {
        if constexpr (ownsDxfName()) {
            return Self::kDxfName;
        } else {
            return {};
        }
    }
};

// Base for a class that a module registers itself (the plug-in's reactor): `class CDocReactor
// : public rx::DynamicMembers<CDocReactor, AcApDocManagerReactor>` with kClassName. rxInit()
// registers the class (rx::registerClassOnce, parent Base's class name, pseudo-constructor
// `new Self()` when Self is default-constructible), rxUninit() deletes it again. Until rxInit
// runs desc() and isA() are null.
template <class Self, class Base>
class DynamicMembers : public Base {
public:
    using Base::Base;

    static AcRxClass* desc() { return slot(); }
    AcRxClass* isA() const override { return desc(); }
    static Self* cast(AcRxObject* obj) {
        return obj != nullptr && obj->isKindOf(desc()) ? static_cast<Self*>(obj) : nullptr;
    }
    static const Self* cast(const AcRxObject* obj) {
        return obj != nullptr && obj->isKindOf(desc()) ? static_cast<const Self*>(obj) : nullptr;
    }

    static void rxInit() {
        registerClassOnce(slot(), Self::kClassName, Base::desc()->name(), proxyFlags(),
                          pseudoConstructor());
    }
    static void rxUninit() {
        deleteAcRxClass(slot());
        slot() = nullptr;
    }

private:
    static AcRxClass*& slot() {
        static AcRxClass* cls = nullptr;
        return cls;
    }
    static constexpr int proxyFlags() {
        if constexpr (requires { Self::kProxyFlags; }) {
            return Self::kProxyFlags;
        } else {
            return 0;
        }
    }
    static AcRxPseudoConstructor pseudoConstructor() {
        if constexpr (requires { new Self(); }) {
            return []() -> AcRxObject* {
                return new Self();
            };
        } else {
            return nullptr;
        }
    }
};

} // namespace rx
