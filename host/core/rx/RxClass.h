// AcRxClass: a run-time class descriptor, and the operations that register and remove them.
#pragma once

#include "host/core/rx/RxObject.h"

#include <string>
#include <string_view>

class AcRxClass;

// Creates an object of a registered class (a class's "pseudo-constructor"). The caller owns
// the result.
using AcRxPseudoConstructor = AcRxObject* (*)();

// The descriptor of one run-time class: its name, its parent's name and, once the hierarchy
// is built, its parent. A parent may be registered after its child: the child keeps the
// parent's name and is linked to it by acrxBuildClassHierarchy(); until then myParent() is
// null and isDerivedFrom() sees only the class itself.
class AcRxClass : public AcRxObject {
public:
    // Use newAcRxClass (or rx::Members for the host's own classes); the descriptor is owned by
    // the class registry.
    AcRxClass(std::u16string_view name, std::u16string_view parentName, int proxyFlags,
              AcRxPseudoConstructor constructor, std::u16string_view dxfName, bool builtIn);
    AcRxClass(const AcRxClass&) = delete;
    AcRxClass& operator=(const AcRxClass&) = delete;

    static AcRxClass* desc();
    AcRxClass* isA() const override;
    static AcRxClass* cast(AcRxObject* obj);
    static const AcRxClass* cast(const AcRxObject* obj);

    const std::u16string& name() const { return name_; }
    const std::u16string& parentName() const { return parentName_; }
    // The DXF record name of objects of this class ("LINE", "LWPOLYLINE"), empty when none.
    const std::u16string& dxfName() const { return dxfName_; }
    int proxyFlags() const { return proxyFlags_; }
    AcRxPseudoConstructor constructor() const { return constructor_; }
    // True for the host's own classes, which live as long as the process.
    bool isBuiltIn() const { return builtIn_; }
    AcRxClass* myParent() const { return parent_; }
    // True when this class is cls or one of its linked ancestors is; false for a null cls.
    bool isDerivedFrom(const AcRxClass* cls) const;
    // A new object from the pseudo-constructor; null when the class has none.
    AcRxObject* create() const;

    // Links this class to its parent (the registry's business; null unlinks).
    void setParent(AcRxClass* parent) { parent_ = parent; }

private:
    std::u16string name_;
    std::u16string parentName_;
    std::u16string dxfName_;
    AcRxPseudoConstructor constructor_ = nullptr;
    AcRxClass* parent_ = nullptr;
    int proxyFlags_ = 0;
    bool builtIn_ = false;
};

// Registers a class under className in the class dictionary and returns its descriptor. The
// parent is linked at once when the dictionary holds parentClassName, otherwise by the next
// acrxBuildClassHierarchy().
//
// A class of that name registered already: when it has the same parent name and the same
// pseudo-constructor it is the same class and is returned unchanged (registering twice does
// nothing); any other class of that name stops the process with acrx_abort("Class mismatch").
AcRxClass* newAcRxClass(std::u16string_view className, std::u16string_view parentClassName,
                        int proxyFlags = 0, AcRxPseudoConstructor constructor = nullptr,
                        std::u16string_view dxfName = {});

// Removes a class registered by newAcRxClass from the class dictionary and frees its
// descriptor. Classes whose parent it was keep the parent's name and lose the link, so that a
// later registration of the parent and acrxBuildClassHierarchy() link them again. Null, and
// the host's built-in classes, are left alone.
void deleteAcRxClass(AcRxClass* cls);

// Links every registered class whose parent is not linked to the class of its parent's name,
// where the dictionary holds one.
void acrxBuildClassHierarchy();

// Prints the message on the standard error stream and stops the process (std::abort): the
// host's reaction to a state it cannot continue from.
[[noreturn]] void acrx_abort(std::u16string_view message);

namespace rx {

// The descriptor of one of the host's own classes, created and entered in the class dictionary
// on first use; rx::Members calls it once per class.
AcRxClass* builtInClass(std::u16string_view name, AcRxClass* parent, std::u16string_view dxfName);

// The registration of a class that a module (the plug-in) declares: nothing when slot already
// holds the dictionary's class of that name; acrx_abort("Class mismatch") when the dictionary
// holds another class of that name while slot is set; otherwise newAcRxClass, whose descriptor
// is stored in slot.
void registerClassOnce(AcRxClass*& slot, std::u16string_view className,
                       std::u16string_view parentClassName, int proxyFlags,
                       AcRxPseudoConstructor constructor);

} // namespace rx
