// Class descriptors, their registry and the class hierarchy.
#include "host/core/rx/RxClass.h"

#include "host/core/rx/RxDictionary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every descriptor, built-in or registered, is owned here; the class dictionary borrows them.
std::vector<std::unique_ptr<AcRxClass>>& ownedClasses() {
    // A local static is built on the first call, so a descriptor can be created during another
    // file's static initialisation. Holding unique_ptr keeps each descriptor's address fixed when
    // the vector grows, which the dictionary and the parent links rely on.
    static std::vector<std::unique_ptr<AcRxClass>> classes;
    return classes;
}

AcRxClass* adopt(std::unique_ptr<AcRxClass> cls) {
    // The raw pointer is taken first because cls is null after the move.
    AcRxClass* raw = cls.get();
    ownedClasses().push_back(std::move(cls));
    acrxClassDictionary()->atPut(raw->name(), raw);
    return raw;
}

// Linking cls under parent must not close a loop of parent names (A under B under A).
bool wouldLoop(const AcRxClass* cls, const AcRxClass* parent) {
    // The walk starts at parent itself, so a class that names itself as its parent counts as a
    // loop too.
    for (const AcRxClass* c = parent; c != nullptr; c = c->myParent()) {
        if (c == cls) {
            return true;
        }
    }
    return false;
}

// Does nothing for a class that is already linked or names no parent. When the parent is not in
// the dictionary yet, the link stays null and a later call can try again.
void linkToNamedParent(AcRxClass* cls) {
    if (cls->myParent() != nullptr || cls->parentName().empty()) {
        return;
    }
    AcRxClass* parent = AcRxClass::cast(acrxClassDictionary()->at(cls->parentName()));
    if (parent != nullptr && !wouldLoop(cls, parent)) {
        cls->setParent(parent);
    }
}

// Encodes one code point in one to four bytes, with six payload bits in each continuation byte.
// For example U+00E9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The message for the terminal; a lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra increment below skips the low half, which would otherwise be read again as
            // a lone surrogate.
            appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

} // namespace

AcRxClass::AcRxClass(std::u16string_view name, std::u16string_view parentName, int proxyFlags,
                     AcRxPseudoConstructor constructor, std::u16string_view dxfName, bool builtIn)
    : name_(name), parentName_(parentName), dxfName_(dxfName), constructor_(constructor),
      proxyFlags_(proxyFlags), builtIn_(builtIn) {}

AcRxClass* AcRxClass::desc() {
    // The argument AcRxObject::desc() is evaluated first, so the root class is registered before
    // this one.
    static AcRxClass* const cls = rx::builtInClass(u"AcRxClass", AcRxObject::desc(), {});
    return cls;
}

AcRxClass* AcRxClass::isA() const {
    return desc();
}

// The class dictionary stores plain AcRxObject pointers, so the class is checked before the
// static_cast.
AcRxClass* AcRxClass::cast(AcRxObject* obj) {
    return obj != nullptr && obj->isKindOf(desc()) ? static_cast<AcRxClass*>(obj) : nullptr;
}

const AcRxClass* AcRxClass::cast(const AcRxObject* obj) {
    return obj != nullptr && obj->isKindOf(desc()) ? static_cast<const AcRxClass*>(obj) : nullptr;
}

bool AcRxClass::isDerivedFrom(const AcRxClass* cls) const {
    if (cls == nullptr) {
        return false;
    }
    // Follows linked parents only, not parent names. The walk ends because linkToNamedParent
    // refuses a link that would close a loop.
    for (const AcRxClass* c = this; c != nullptr; c = c->parent_) {
        if (c == cls) {
            return true;
        }
    }
    return false;
}

AcRxObject* AcRxClass::create() const {
    return constructor_ != nullptr ? constructor_() : nullptr;
}

AcRxClass* newAcRxClass(std::u16string_view className, std::u16string_view parentClassName,
                        int proxyFlags, AcRxPseudoConstructor constructor,
                        std::u16string_view dxfName) {
    if (AcRxClass* existing = AcRxClass::cast(acrxClassDictionary()->at(className))) {
        // Only the parent name and the constructor are compared. Different proxy flags or another
        // DXF name do not count as a mismatch, and the values of the first registration stay.
        if (existing->parentName() == parentClassName && existing->constructor() == constructor) {
            return existing;
        }
        acrx_abort(u"Class mismatch");
    }
    AcRxClass* cls = adopt(std::make_unique<AcRxClass>(className, parentClassName, proxyFlags,
                                                       constructor, dxfName, false));
    // Links this class upwards only. Children registered earlier under this name stay unlinked
    // until acrxBuildClassHierarchy() runs.
    linkToNamedParent(cls);
    return cls;
}

void deleteAcRxClass(AcRxClass* cls) {
    if (cls == nullptr || cls->isBuiltIn()) {
        return;
    }
    auto& classes = ownedClasses();
    const auto owned = std::find_if(classes.begin(), classes.end(),
                                    [cls](const auto& c) { return c.get() == cls; });
    if (owned == classes.end()) {
        return;
    }
    AcRxDictionary* dict = acrxClassDictionary();
    // The entry is removed only while it still refers to this descriptor, so another object put
    // under the same name is kept.
    if (dict->at(cls->name()) == cls) {
        dict->remove(cls->name());
    }
    // Children must drop their pointer before the erase below frees the descriptor, or their
    // parent walks would read freed memory.
    for (const auto& c : classes) {
        if (c->myParent() == cls) {
            c->setParent(nullptr);
        }
    }
    // From here on cls dangles, which is why DynamicMembers::rxUninit() clears its slot after the
    // call.
    classes.erase(owned);
}

void acrxBuildClassHierarchy() {
    // By index: a first use of a built-in descriptor while linking adds to the list.
    auto& classes = ownedClasses();
    for (std::size_t i = 0; i < classes.size(); ++i) {
        linkToNamedParent(classes[i].get());
    }
}

void acrx_abort(std::u16string_view message) {
    const std::string text = toUtf8(message);
    std::fprintf(stderr, "%s\n", text.c_str());
    // std::abort() need not flush open streams, so the message is flushed first.
    std::fflush(stderr);
    std::abort();
}

namespace rx {

AcRxClass* builtInClass(std::u16string_view name, AcRxClass* parent, std::u16string_view dxfName) {
    const std::u16string_view parentName =
        parent != nullptr ? std::u16string_view(parent->name()) : std::u16string_view();
    AcRxClass* cls =
        adopt(std::make_unique<AcRxClass>(name, parentName, 0, nullptr, dxfName, true));
    // The parent is set directly from the pointer, with no lookup by name. For the root it is null
    // and the parent name is empty, so linkToNamedParent later leaves it alone.
    cls->setParent(parent);
    return cls;
}

void registerClassOnce(AcRxClass*& slot, std::u16string_view className,
                       std::u16string_view parentClassName, int proxyFlags,
                       AcRxPseudoConstructor constructor) {
    AcRxObject* entry = acrxClassDictionary()->at(className);
    if (slot != nullptr && entry != nullptr) {
        if (entry == slot) {
            return;
        }
        acrx_abort(u"Class mismatch");
    }
    // Reached when slot is empty or the dictionary no longer has the name. With an empty slot and
    // a matching class already registered, newAcRxClass returns that class and slot shares it.
    slot = newAcRxClass(className, parentClassName, proxyFlags, constructor);
}

} // namespace rx
