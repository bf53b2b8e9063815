// Run-time members of a class (desc, isA, cast) from one base-class line, without macros.
#pragma once

#include "host/core/rx/RxClass.h"

#include <string_view>
#include <type_traits>

namespace rx {

// clone() and copyFrom() of a class Self by its copy constructor and copy assignment; null and
// eNotApplicable when Self has none (or is abstract). Only an object whose class is Self
// itself is copied: a copy of a derived object's Self part would lose the rest.
template <class Self>
AcRxObject* cloneAs(const Self& object) {
    if constexpr (std::is_copy_constructible_v<Self> && !std::is_abstract_v<Self>) {
        return object.isA() == Self::desc() ? new Self(object) : nullptr;
    } else {
        return nullptr;
    }
}

// other when it is of class cls itself (not of a derived class), otherwise null.
const AcRxObject* ofClassOrNull(const AcRxObject* other, const AcRxClass* cls);

template <class Self>
Acad::ErrorStatus copyAs(Self& object, const AcRxObject* other) {
    if constexpr (std::is_copy_assignable_v<Self> && !std::is_abstract_v<Self>) {
        const AcRxObject* source =
            object.isA() == Self::desc() ? ofClassOrNull(other, Self::desc()) : nullptr;
        if (source == nullptr) {
            return Acad::eNotThatKindOfClass;
        }
        object = *static_cast<const Self*>(source);
        return Acad::eOk;
    } else {
        return Acad::eNotApplicable;
    }
}

// Base for a host class: `class AcDbLine : public rx::Members<AcDbLine, AcDbCurve>` with
// `static constexpr std::u16string_view kClassName = u"AcDbLine";` in the class (and
// optionally `kDxfName`). Gives desc() (created and entered in the class dictionary on first
// use), isA(), the checked casts, and clone() and copyFrom() through Self's copy constructor
// and copy assignment where it has them. Base's constructors are inherited.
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
    AcRxObject* clone() const override { return cloneAs(static_cast<const Self&>(*this)); }
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override {
        return copyAs(static_cast<Self&>(*this), other);
    }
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
    AcRxObject* clone() const override { return cloneAs(static_cast<const Self&>(*this)); }
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override {
        return copyAs(static_cast<Self&>(*this), other);
    }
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
